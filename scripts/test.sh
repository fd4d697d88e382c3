#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, phase by phase: the format,
# generated-code and runtime-layer checks; the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; the runtime's tests (its threads, locks and notifiers) under ThreadSanitizer; every test in a
# plain build, then the test-name check; and a project of its own that adds this tree with
# add_subdirectory. Every phase runs; the script ends with one line per phase and fails with the
# status of the first phase that failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" || exit

jobs=$(nproc)
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
ctest_output=$(mktemp)
rerun_output=$(mktemp)
failure_excerpts=$(mktemp)
trap 'rm -f "$ctest_output" "$rerun_output" "$failure_excerpts"' EXIT
summary=()
first_failure=0

# failed_tests <ctest output>: the names ctest lists under "The following tests FAILED:" as
# "<tab>N - Name (Failed)", so that a cut log still tells which failed.
failed_tests() {
    sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$1" |
        sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) .*/\1/p' | paste -sd ' '
}

# record <phase> <status> <line>: keeps the phase's summary line and its first failure.
record() {
    summary+=("$1: $3")
    if [ "$2" -ne 0 ] && [ "$first_failure" -eq 0 ]; then
        first_failure=$2
    fi
}

# check_phase <phase> <command...>: a phase that passes or fails as a whole.
check_phase() {
    local phase=$1 status=0
    shift
    "$@" || status=$?
    record "$phase" "$status" "$([ "$status" -eq 0 ] && echo passed || echo "failed ($status)")"
}

# only_tracer_crashes <ctest output>: whether some test failed, and every failed test's output
# ends in LeakSanitizer's tracer crashing ("Tracer caught signal", then its fatal error).
only_tracer_crashes() {
    awk '
        function close_block() { if (failed && !(caught && fatal)) other = 1; failed = 0 }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ || /^ *Start +[0-9]+:/ || /^The following tests/ {
            close_block()
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ && !/ Passed / && !/Not Run|Skipped/ {
            failed = 1; caught = 0; fatal = 0; any = 1; next
        }
        failed && /^Tracer caught signal/ { caught = 1 }
        failed && /LeakSanitizer has encountered a fatal error/ { fatal = 1 }
        END { close_block(); exit !(any && !other) }' "$1"
}

# ctest_phase <phase> <build dir> <build arguments> -- <ctest arguments...>: builds the tree
# (build.sh's arguments up to --), then runs ctest there and counts its tests.
ctest_phase() {
    local phase=$1 dir=$2 status=0 counts failed_names
    shift 2
    local build_arguments=()
    while [ "$1" != -- ]; do
        build_arguments+=("$1")
        shift
    done
    shift
    if ! "$root/scripts/build.sh" "$dir" "${build_arguments[@]}"; then
        record "$phase" 1 "build failed"
        return
    fi
    (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$ctest_output" ||
        status=$?
    # ctest ends with "N% tests passed, M tests failed out of T".
    counts=$(sed -nE 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$ctest_output")
    # ...and names the failed ones, which the summary repeats.
    failed_names=$(failed_tests "$ctest_output")
    # LeakSanitizer's exit scan stops every thread of the process under ptrace, and its tracer
    # itself crashes at times while PoCL's threads are still about (in some tests more often than
    # not): the test then fails with nothing found. When that is how every failed test failed,
    # those tests run once more without the leak scan, every other check kept, and their second
    # result counts; the summary names them.
    local rerun=""
    if [ "$status" -ne 0 ] && [ -n "$counts" ] && only_tracer_crashes "$ctest_output"; then
        rerun=$failed_names
        status=0
        (cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            ctest --output-on-failure --rerun-failed "$@") 2>&1 | tee "$rerun_output" ||
            status=$?
        failed_names=$(failed_tests "$rerun_output")
        local failed_again
        failed_again=$(sed -nE 's/.* ([0-9]+) tests? failed out of .*/\1/p' "$rerun_output")
        [ -z "$failed_again" ] || counts="$failed_again ${counts#* }"
        cat "$rerun_output" >>"$ctest_output"
    fi
    # A failed test's output follows its result line up to the next test's line; its last lines
    # (where a sanitizer's report or a failed assertion ends up) are kept for the end of the log,
    # which is what a short view of a CI run shows.
    awk -v phase="$phase" '
        function flush(  i) {
            for (i = (kept > 20 ? kept - 20 : 0); i < kept; i++) print "    " lines[i % 20]
            kept = 0; failed = 0
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ || /^ *Start +[0-9]+:/ || /^The following tests/ {
            if (failed) flush()
        }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ && !/ Passed / && !/Not Run|Skipped/ {
            print phase ": " $0; failed = 1; next
        }
        failed { lines[kept % 20] = $0; kept++ }
        END { if (failed) flush() }' "$ctest_output" >>"$failure_excerpts"
    if [ -n "$counts" ]; then
        set -- $counts
        record "$phase" "$status" "$(($2 - $1)) passed, $1 failed${failed_names:+: $failed_names}${rerun:+ (run again without the leak scan, whose tracer crashed: $rerun)}"
    else
        record "$phase" "$status" "no tests ran (ctest status $status)"
    fi
}

check_phase format "$root/scripts/check-format.sh"
check_phase generated "$root/scripts/check-generated.sh"
check_phase layers "$root/scripts/check-layers.sh"
ctest_phase sanitize "$root/build-sanitize" -DNORVEL_SANITIZE=ON --
TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/tsan.supp:print_suppressions=0" \
    ctest_phase tsan "$root/build-tsan" -DNORVEL_TSAN=ON -- -L runtime
ctest_phase plain "$root/build" --
check_phase test-names "$root/scripts/check-test-names.sh" "$root/build"
check_phase consumer "$root/scripts/check-consumer.sh" "$root/build"

echo
head -n 120 "$failure_excerpts"
printf '%s\n' "${summary[@]}"
exit "$first_failure"
