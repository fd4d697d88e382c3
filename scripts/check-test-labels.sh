#!/usr/bin/env bash
# Fails when a test of the build tree has no CTest label, so that ctest -L <area> runs all of
# an area: check-test-labels.sh <build dir>
set -euo pipefail
cd "$1"
ctest --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
unlabelled = [t["name"] for t in tests
              if not any(p["name"] == "LABELS" and p["value"] for p in t.get("properties", []))]
for name in unlabelled:
    print(f"test without a label: {name}", file=sys.stderr)
sys.exit(1 if unlabelled else 0)
'
