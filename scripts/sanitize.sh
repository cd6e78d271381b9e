#!/usr/bin/env bash
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan: every test plus a short run of each fuzz target) and under
# ThreadSanitizer (build-tsan: the tests that run the audio thread against the
# message thread, and the renderer's batches, which render on several threads),
# and runs them. Usage: scripts/sanitize.sh [asan|tsan]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
which="${1:-all}"

"$root/scripts/deps.sh"
export CCACHE_BASEDIR="$root"
source "$root/scripts/sanitizer-env.sh"

configure() {
    cmake -S "$root" -B "$root/$1" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVEK_SANITIZER="$2" "${@:3}" >/dev/null
}

if [ "$which" = all ] || [ "$which" = asan ]; then
    configure build-asan address -DMORVEK_FUZZ_SECONDS=60
    # Plug-in bundles are shared libraries without the sanitizer runtime, which
    # only a host executable brings: the thread tests and the gesture tests of
    # the bundles load them here, the other tests of the bundles in hosts run in
    # the plain build.
    # Everything else is built and run here.
    cmake --build "$root/build-asan" -j"${JOBS:-2}" --target \
        morvek_tests morvek_editor_tests morvek_realtime_tests morvek_render_tests morvek_survey_tests morvek_docs_tests \
        morvek_lv2_thread_tests morvek_vst3_thread_tests morvek_vst3_gesture_tests \
        morvek-soak morvek-survey-presets \
        generate-console-curves generate-factory-presets generate-artwork generate-host-presets morvek_build_resources \
        morvek_fuzz_state morvek_fuzz_preset morvek_fuzz_catalogue morvek_fuzz_midi morvek_fuzz_audio
    # Of the resting engine's comparisons, the default sound at 64-sample
    # blocks runs here, beside its other tests: the factory presets' shards
    # and the other block lengths would take most of an hour under the
    # sanitizers (the plain build runs them all).
    (cd "$root/build-asan" && xvfb-run -a -s '-screen 0 2560x1600x24' \
        ctest --output-on-failure -j"${JOBS:-2}" -E 'RestingFactoryPresetsTest|RestingBlockLengthTest\..*/(Preset.*|Default_(1|512|4096))$')
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
    configure build-tsan thread
    # The allocation-counting tests replace operator new, as ThreadSanitizer's runtime does: not built here.
    cmake --build "$root/build-tsan" -j"${JOBS:-2}" --target morvek_tests morvek_lv2_thread_tests morvek_vst3_thread_tests \
        morvek_render_tests
    (cd "$root/build-tsan" && ctest --output-on-failure -R 'Concurrency|RendererCliTest.ABatch')
fi
