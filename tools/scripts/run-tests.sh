#!/usr/bin/env bash
# Builds everything and runs the whole test suite: every unit and host test under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threading stress tests under
# ThreadSanitizer, a bounded libFuzzer run on the state readers, and the release build with every
# unit and host test.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

"$root/tools/scripts/install-deps.sh" || exit 1

# Every stage runs even when an earlier one failed, so one run shows everything; the exit status
# is non-zero when any stage failed.
failed_stages=()
stage_failed() { failed_stages+=("$1"); echo "!! stage failed: $1"; }

# Tests never touch the real home folder: settings, presets and samples go to a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"

# The interface tests open real windows: every stage's tests run with a virtual X server of their
# own (one per ctest call), on a free display number that is never :0, which programs without
# DISPLAY guess.
with_display() {
    "$root/tools/scripts/own-display.sh" "$@"
}

# A compiler cache, where one is installed, lets a second run (or the four builds' shared JUCE
# sources) skip what was compiled before; paths below the checkout are hashed relative to it.
launcher=()
if command -v ccache > /dev/null; then
    export CCACHE_BASEDIR="$root"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure_and_build DIR TARGET CMAKE-ARGS...
configure_and_build() {
    local dir=$1 target=$2; shift 2
    cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" --target "$target" -j"$jobs" > "$dir.build.log" 2>&1 \
        || { grep -E "error|Error" -A5 "$dir.build.log" | head -100; return 1; }
}

# The sanitizer builds optimise less and keep line tables only: stack traces still name every
# file and line, and JUCE's largest sources compile in half the time, which bounds the whole run.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DKLANGMOR_BUILD_BENCH=OFF)

# Tools built with sanitizers run during the build; their exit-time leaks are not the plug-in's.
export ASAN_OPTIONS=detect_leaks=0

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
if configure_and_build "$root/build-asan" all "${sanitizer_flags[@]}" -DKLANGMOR_SANITIZE=address; then
    # GCC 12's sanitizer runtime takes some dynamic TLS blocks (those of the plug-in files the
    # host tests load) for an old glibc layout by coincidence of their address, and the leak
    # checker's tracer then dies at exit with "Tracer caught signal 11" after the test passed.
    # Not intercepting __tls_get_addr avoids it; the leak checks stay on.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        with_display ctest --test-dir "$root/build-asan" -j"$jobs" --timeout 900 --output-on-failure || stage_failed "sanitizer tests"
else
    stage_failed "sanitizer build"
fi

echo "== Thread sanitizer stress tests"
if configure_and_build "$root/build-tsan" klangmor_stress_tests "${sanitizer_flags[@]}" -DKLANGMOR_SANITIZE=thread \
    -DKLANGMOR_STRESS_TESTS_ONLY=ON; then
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        with_display ctest --test-dir "$root/build-tsan" -j"$jobs" --timeout 900 --output-on-failure || stage_failed "thread sanitizer tests"
else
    stage_failed "thread sanitizer build"
fi

echo "== Fuzzing the state, snapshot, clipboard and preset readers (bounded)"
if CC=clang CXX=clang++ configure_and_build "$root/build-fuzz" klangmor_fuzzers "${sanitizer_flags[@]}" \
    -DKLANGMOR_SANITIZE=fuzzer; then
    corpus="$scratch/corpus"
    mkdir -p "$corpus"
    cp "$root"/tests/fuzz/corpus/* "$corpus"/
    if (cd "$scratch" && ASAN_OPTIONS=detect_leaks=0 "$root/build-fuzz/tests/fuzz/fuzz_state" -max_total_time=60 \
            -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$corpus" > "$scratch/fuzz.log" 2>&1); then
        grep -E "^stat::number_of_executed_units" "$scratch/fuzz.log" || true
    else
        tail -60 "$scratch/fuzz.log"
        stage_failed "fuzzing"
    fi
else
    stage_failed "fuzz build"
fi

echo "== Release build"
if configure_and_build "$root/build" all -DCMAKE_BUILD_TYPE=Release; then
    with_display ctest --test-dir "$root/build" -j"$jobs" --timeout 900 --output-on-failure || stage_failed "release tests"
else
    stage_failed "release build"
fi

if [ ${#failed_stages[@]} -gt 0 ]; then
    echo "Failed stages: ${failed_stages[*]}"
    exit 1
fi
