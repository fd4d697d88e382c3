#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a plain build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the runtime's tests (its threads,
# locks and notifiers) under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/check-generated.sh"
"$root/scripts/check-layers.sh"

jobs=$(nproc)
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

"$root/scripts/build.sh" "$root/build-sanitize" -DNORVEL_SANITIZE=ON
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs")

"$root/scripts/build.sh" "$root/build-tsan" -DNORVEL_TSAN=ON
(cd "$root/build-tsan" &&
    TSAN_OPTIONS="halt_on_error=1:suppressions=$root/tests/tsan.supp:print_suppressions=0" \
        ctest --output-on-failure -j "$jobs" -L runtime)

"$root/scripts/build.sh" "$root/build"
"$root/scripts/check-test-names.sh" "$root/build"
cd "$root/build" && ctest --output-on-failure -j "$jobs"
