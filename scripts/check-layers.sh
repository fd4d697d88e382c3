#!/usr/bin/env bash
# Fails when a file of runtime/ includes a header of a higher layer than its own, unless the
# header is listed as one a lower layer may include, or when the layers table and the runtime's
# CMake libraries disagree. The tables are the "Layers" section of runtime/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - <<'CHECK'
import fnmatch, os, re, subprocess, sys

readme = open("runtime/README.md").read()
section = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", readme, re.S | re.M)
if not section:
    sys.exit("runtime/README.md has no Layers section")
tables, rows = [], None
for line in section.group(1).splitlines():
    if line.startswith("|"):
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if rows is None:
            rows = []
            tables.append(rows)
        elif not set("".join(cells)) <= set("-: "):
            rows.append([re.findall(r"`([^`]+)`", cell) for cell in cells])
    else:
        rows = None
if len(tables) != 2:
    sys.exit("the Layers section of runtime/README.md needs its two tables")

# Bottom-up: a library, then its folders ("objects/") and files ("objects/error_object.*").
layer_of_library, patterns = {}, []
for layer, (library, paths) in enumerate((row[0][0], row[1]) for row in tables[0]):
    layer_of_library[library] = layer
    patterns += [(path, library) for path in paths]
# A header and the lowest library that may include it from below the header's own layer.
allowed_from = {row[0][0]: layer_of_library[row[1][0]] for row in tables[1]}

def library_of(path):
    files = [lib for pattern, lib in patterns
             if not pattern.endswith("/") and fnmatch.fnmatch(path, pattern)]
    folders = [lib for pattern, lib in patterns
               if pattern.endswith("/") and path.startswith(pattern)]
    matches = files or folders
    if len(matches) != 1:
        return None
    return matches[0]

faults = []
listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "runtime"],
                        capture_output=True, text=True, check=True).stdout.split()
sources = [line[len("runtime/"):] for line in listed
           if re.search(r"\.(h|cpp|def)$", line) and os.path.exists(line)]
folders = {path.split("/")[0] + "/" for path in sources if "/" in path}
for path in sources:
    library = library_of(path)
    if library is None:
        faults.append(f"runtime/{path}: in no row, or in two rows, of the layers table")
        continue
    for number, line in enumerate(open("runtime/" + path), 1):
        found = re.match(r"\s*#\s*include\s+\"([^\"]+)\"", line)
        if not found:
            continue
        header = found.group(1)
        if "/" not in header:
            header = os.path.join(os.path.dirname(path), header)
        if not any(header.startswith(folder) for folder in folders):
            continue
        included = library_of(header)
        where = f"runtime/{path}:{number}: {header}"
        if included is None:
            faults.append(f"{where}: in no row, or in two rows, of the layers table")
        elif layer_of_library[included] > layer_of_library[library] and \
                allowed_from.get(header, len(layer_of_library)) > layer_of_library[library]:
            faults.append(f"{where}: {library} includes a header of {included}, above it")

# Every source a runtime library compiles sits in that library's row, and the table names
# exactly these libraries.
built = set()
for folder in sorted(folders):
    cmake = open(f"runtime/{folder}CMakeLists.txt").read()
    for library, body in re.findall(r"add_library\((\w+) STATIC([^)]*)\)", cmake):
        built.add(library)
        for source in body.split():
            if library_of(folder + source) != library:
                faults.append(f"runtime/{folder}{source}: built into {library}, "
                              f"not in its row of the layers table")
for library in sorted(built ^ set(layer_of_library)):
    faults.append(f"library {library}: in the layers table or in CMake, not both")

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
CHECK
