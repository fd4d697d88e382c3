#!/usr/bin/env bash
# Fails when a test of the build tree has no CTest label (so that ctest -L <area> runs all of
# an area) or a name that is not UpperCamelCase (Suite.Name; the case names of parameterised
# and typed tests are data and free): check-test-names.sh <build dir>
set -euo pipefail
cd "$1"
ctest --show-only=json-v1 | python3 -c '
import json, re, sys
camel = r"[A-Z][A-Za-z0-9]*"
name_case = re.compile(rf"({camel}/)?{camel}(\.{camel})?(/.*|<.*)?")
faults = []
for test in json.load(sys.stdin)["tests"]:
    name = test["name"].split("  #")[0]
    if not any(p["name"] == "LABELS" and p["value"] for p in test.get("properties", [])):
        faults.append(f"test without a label: {name}")
    if not name_case.fullmatch(name):
        faults.append(f"test name not in UpperCamelCase: {name}")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
'
