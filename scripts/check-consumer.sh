#!/usr/bin/env bash
# Builds tests/consumer, a CMake project that adds this tree with add_subdirectory, into
# build-consumer/ and runs what it built on PoCL through the OpenCL test layer of a build that
# has it: check-consumer.sh <build dir>
set -euo pipefail
layer_build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root/tests/consumer" -B "$root/build-consumer" -G Ninja -DNORVEL_SOURCE_DIR="$root" >/dev/null
cmake --build "$root/build-consumer" -j "$(nproc)"
export LD_LIBRARY_PATH="$layer_build/opencl-layer"
export NORVEL_OPENCL_LAYER_CONFIG="$root/demo/opencl-1.2.conf"
"$root/build-consumer/c_interface_user"
"$root/build-consumer/binding_user"
