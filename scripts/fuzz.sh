#!/usr/bin/env bash
# Runs each fuzz target for longer than the test run does, one after another,
# from the AddressSanitizer build. Usage: scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
# TARGET is state, preset, catalogue or midi (all of them by default). A crash
# leaves its input as crash-* in build-asan/fuzz-findings; once fixed, add it
# to tests/fuzz/corpus/TARGET so that every test run replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state preset catalogue midi)

"$root/scripts/deps.sh"
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVEK_SANITIZER=address >/dev/null
cmake --build "$root/build-asan" -j"${JOBS:-2}" --target "${targets[@]/#/morvek_fuzz_}"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
export HOME="$root/build-asan/tests/home"
findings="$root/build-asan/fuzz-findings"
mkdir -p "$findings" "$HOME"
for target in "${targets[@]}"; do
    corpus="$root/build-asan/tests/fuzz-corpus/$target"
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    "$root/build-asan/bin/morvek_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 "$corpus" "$root/tests/fuzz/corpus/$target" 2>&1 \
        | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|FUZZ CHECK)" || true
done
