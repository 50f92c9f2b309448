#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the release build with every unit and host
# test, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the threading
# stress tests under ThreadSanitizer.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

"$root/tools/scripts/install-deps.sh"

# Tests never touch the real home folder: settings, presets and samples go to a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"

# configure_and_build DIR TARGET CMAKE-ARGS...
configure_and_build() {
    local dir=$1 target=$2; shift 2
    cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" --target "$target" -j"$jobs" > "$dir.build.log" 2>&1 \
        || { grep -E "error|Error" -A5 "$dir.build.log" | head -100; return 1; }
}

# Tools built with sanitizers run during the build; their exit-time leaks are not the plug-in's.
export ASAN_OPTIONS=detect_leaks=0

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
configure_and_build "$root/build-asan" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKLANGMOR_SANITIZE=address -DKLANGMOR_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" -j"$jobs" --timeout 600 --output-on-failure

echo "== Thread sanitizer stress tests"
configure_and_build "$root/build-tsan" klangmor_stress_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKLANGMOR_SANITIZE=thread \
    -DKLANGMOR_BUILD_BENCH=OFF -DKLANGMOR_STRESS_TESTS_ONLY=ON
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$root/build-tsan" -j"$jobs" --timeout 600 --output-on-failure

echo "== Fuzzing the state, snapshot, clipboard and preset readers (bounded)"
CC=clang CXX=clang++ configure_and_build "$root/build-fuzz" klangmor_fuzzers -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKLANGMOR_SANITIZE=fuzzer -DKLANGMOR_BUILD_BENCH=OFF
corpus="$scratch/corpus"
mkdir -p "$corpus"
cp "$root"/tests/fuzz/corpus/* "$corpus"/
(cd "$scratch" && ASAN_OPTIONS=detect_leaks=0 "$root/build-fuzz/tests/fuzz/fuzz_state" -max_total_time=60 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 "$corpus" > "$scratch/fuzz.log" 2>&1) \
    || { tail -60 "$scratch/fuzz.log"; echo "fuzzing found a failure"; exit 1; }
grep -E "^stat::number_of_executed_units" "$scratch/fuzz.log" || true

echo "== Release build"
configure_and_build "$root/build" all -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$root/build" -j"$jobs" --timeout 600 --output-on-failure
