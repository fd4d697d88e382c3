#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo (a kernel through the runtime's C interface
# on every device it serves), through the OpenCL test layer that presents PoCL (OpenCL 3.0) as
# OpenCL 1.2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The layer is built with the tests, so testing stays on; only the two targets are built.
cmake -S "$root" -B "$root/build" -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target norvel-demo opencl_layer
export LD_LIBRARY_PATH="$root/build/opencl-layer${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export NORVEL_OPENCL_LAYER_CONFIG="$root/demo/opencl-1.2.conf"
exec "$root/build/bin/norvel-demo"
