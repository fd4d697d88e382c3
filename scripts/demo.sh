#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo on this machine's OpenCL devices.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DBUILD_TESTING=OFF
exec "$root/build/bin/norvel-demo"
