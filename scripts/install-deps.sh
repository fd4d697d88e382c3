#!/usr/bin/env bash
# Installs whatever of the build and test dependencies a Debian 12 machine is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  libspdlog-dev libfmt-dev
  ocl-icd-opencl-dev ocl-icd-libopencl1 opencl-headers pocl-opencl-icd clinfo
  libgtest-dev libgmock-dev clang-format python3
  clang-15 llvm-spirv-15
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
