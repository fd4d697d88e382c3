#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a plain build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/check-generated.sh"

jobs=$(nproc)
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"

"$root/scripts/build.sh" "$root/build-sanitize" -DNORVEL_SANITIZE=ON
(cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs")

"$root/scripts/build.sh" "$root/build"
"$root/scripts/check-test-names.sh" "$root/build"
cd "$root/build" && ctest --output-on-failure -j "$jobs"
