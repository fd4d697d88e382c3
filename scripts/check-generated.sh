#!/usr/bin/env bash
# Fails when a generated file of the version namespaces differs from what its template makes.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 binding/opencl/generate.py --check
