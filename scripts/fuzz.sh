#!/usr/bin/env bash
# Runs fuzz targets for longer than the test run does, one after another, from
# the AddressSanitizer build, through the same ctest entries (seeds, dictionary,
# findings folder). Usage: scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
# TARGET is state, preset, catalogue, midi or audio (all of them by default).
# A crash leaves its input as TARGET-crash-* in build-asan/fuzz-findings; once
# fixed, add it to tests/fuzz/corpus/TARGET so that every test run replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state preset catalogue midi audio)

"$root/scripts/deps.sh"
source "$root/scripts/sanitizer-env.sh"
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVEK_SANITIZER=address \
    -DMORVEK_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$root/build-asan" -j"${JOBS:-2}" --target "${targets[@]/#/morvek_fuzz_}"

pattern="^fuzz_($(IFS='|'; echo "${targets[*]}"))\$"
status=0
(cd "$root/build-asan" && ctest -V --timeout $((seconds + 600)) -R "$pattern") 2>&1 \
    | grep -E "Test command|#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|FUZZ CHECK|Passed|Failed" || status=1
# Short runs again for the test builds that follow.
cmake -S "$root" -B "$root/build-asan" -DMORVEK_FUZZ_SECONDS=60 >/dev/null
exit $status
