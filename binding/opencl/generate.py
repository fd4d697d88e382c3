#!/usr/bin/env python3
"""Writes the six version namespaces binding/opencl/opencl_X_Y/ from templates/.

Every file of a version directory is generated: templates/version.h.in gives the version's
traits, and each family listed in templates/families.txt gives <family>.h from
templates/<family>.h.in and, when that template exists, <family>.cpp from
templates/<family>.cpp.in. sources.cmake lists the generated .cpp files for the build;
versions.h carries VERSIONS below to C++ and version_traits.h names every version's traits.
Output goes through clang-format, so it is in the tree's one format.

  python3 binding/opencl/generate.py           rewrite what differs, remove what is stale
  python3 binding/opencl/generate.py --check   change nothing; fail on any difference

See README.md beside this script for the template language.
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TEMPLATES = HERE / "templates"
COMMAND = "python3 binding/opencl/generate.py"
COLUMN_LIMIT = 100
# The tree's one format; the generated files are held to it like every other file.
STYLE = HERE.parents[1] / ".clang-format"

# The one list of the OpenCL versions, oldest first; everything that names each version, in
# the binding and in the runtime, comes from here through versions.h.
# (name, dotted name, index): index is the version's position, as generic::version<index>.
VERSIONS = [
    ("1_0", "1.0", 0),
    ("1_1", "1.1", 1),
    ("1_2", "1.2", 2),
    ("2_0", "2.0", 3),
    ("2_1", "2.1", 4),
    ("2_2", "2.2", 5),
]
VERSION_INDEX = {name: index for name, _, index in VERSIONS}


class TemplateError(Exception):
    pass


def version_index(name, where):
    if name not in VERSION_INDEX:
        raise TemplateError(f"{where}: unknown version {name!r}")
    return VERSION_INDEX[name]


def read_families():
    """The rows of families.txt: (family, the indexes of its versions, its classes)."""
    path = TEMPLATES / "families.txt"
    families = []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        where = f"families.txt:{number}"
        fields = line.split()
        if len(fields) < 3:
            raise TemplateError(f"{where}: expected: family first-version classes (or -)")
        family, versions, classes = fields[0], fields[1], fields[2:]
        if not (TEMPLATES / f"{family}.h.in").is_file():
            raise TemplateError(f"{where}: templates/{family}.h.in is missing")
        if any(row[0] == family for row in families):
            raise TemplateError(f"{where}: family {family!r} is listed twice")
        first, _, last = versions.partition("..")
        first_index = version_index(first, where)
        last_index = version_index(last, where) if last else VERSIONS[-1][2]
        if last_index < first_index:
            raise TemplateError(f"{where}: {versions} names no version")
        families.append((family, range(first_index, last_index + 1),
                         [] if classes == ["-"] else classes))
    return families


DIRECTIVE = re.compile(r"^\s*@@(\w+)\s*(.*?)\s*$")
PLACEHOLDER = re.compile(r"@(\w+)@")


def render(template_name, values, lists):
    """The template with its @@ lines applied and its @name@ placeholders filled in."""
    text = (TEMPLATES / template_name).read_text()
    out = []
    # Each open block: (its directive, whether it keeps its lines).
    blocks = []
    each = None  # (list name, lines collected) while inside @@each

    def keeping():
        return all(keep for _, keep in blocks)

    for number, line in enumerate(text.splitlines(), 1):
        where = f"templates/{template_name}:{number}"
        directive = DIRECTIVE.match(line)
        if directive:
            word, argument = directive.groups()
            if word in ("from", "before"):
                first = version_index(argument, where)
                keep = values["index"] >= first if word == "from" else values["index"] < first
                blocks.append((word, keep))
            elif word == "else":
                if not blocks or blocks[-1][0] not in ("from", "before"):
                    raise TemplateError(f"{where}: @@else without @@from or @@before")
                _, keep = blocks.pop()
                blocks.append(("else", not keep))
            elif word == "each":
                if each is not None:
                    raise TemplateError(f"{where}: @@each inside @@each")
                if argument not in lists:
                    raise TemplateError(f"{where}: no list named {argument!r}")
                each = (argument, [])
                blocks.append(("each", True))
            elif word == "end":
                if not blocks:
                    raise TemplateError(f"{where}: @@end without a block")
                kind, _ = blocks.pop()
                if kind == "each":
                    name, lines = each
                    each = None
                    if keeping():
                        for item in lists[name]:
                            out.extend(fill(l, {**values, name: item}, where) for l in lines)
            else:
                raise TemplateError(f"{where}: unknown directive @@{word}")
            continue
        if not keeping():
            continue
        if each is not None:
            each[1].append(line)
        else:
            out.append(fill(line, values, where))
    if blocks:
        raise TemplateError(f"templates/{template_name}: @@{blocks[-1][0]} without @@end")
    return "\n".join(out) + "\n"


def fill(line, values, where):
    def value(match):
        if match.group(1) not in values:
            raise TemplateError(f"{where}: unknown placeholder @{match.group(1)}@")
        return str(values[match.group(1)])

    return PLACEHOLDER.sub(value, line)


def formatted(files):
    """The files, each through clang-format, in one run: one start per file cost minutes.

    The files are written under their own relative paths, so clang-format sees the same names
    (which decide the language and the main include) as it would in the tree."""
    with tempfile.TemporaryDirectory() as directory:
        paths = []
        for relative, text in files.items():
            path = pathlib.Path(directory) / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
            paths.append(str(path))
        subprocess.run(["clang-format", f"--style=file:{STYLE}", "-i", *paths],
                       check=True)
        return {relative: (pathlib.Path(directory) / relative).read_text() for relative in files}


def generated_files():
    """Every generated file, relative to this directory, with its content."""
    families = read_families()
    files = {}
    sources = []
    for name, dotted, index in VERSIONS:
        present = [row for row in families if index in row[1]]
        values = {"version": name, "dotted": dotted, "index": index}
        lists = {"class": [c for _, _, classes in present for c in classes]}
        outputs = [("version.h.in", "version.h")]
        for family, _, _ in present:
            outputs.append((f"{family}.h.in", f"{family}.h"))
            if (TEMPLATES / f"{family}.cpp.in").is_file():
                outputs.append((f"{family}.cpp.in", f"{family}.cpp"))
        for template, output in outputs:
            relative = f"opencl_{name}/{output}"
            banner = f"// Generated from templates/{template} by {COMMAND}; do not edit."
            if len(banner) > COLUMN_LIMIT:
                banner = f"// Generated from templates/{template} by {COMMAND}."
            if len(banner) > COLUMN_LIMIT:
                raise TemplateError(f"templates/{template}: name too long for the first line")
            text = banner + "\n" + render(template, values, lists)
            files[relative] = text
            if output.endswith(".cpp"):
                sources.append(relative)
    files["versions.h"] = versions_header()
    files["version_traits.h"] = version_traits_header()
    files = formatted(files)
    files["sources.cmake"] = (
        f"# Generated by {COMMAND}; do not edit.\n"
        "# The compiled parts of the version namespaces, one per class family and version.\n"
        "set(NORVEL_OPENCL_VERSION_SOURCES\n"
        + "".join(f"  {s}\n" for s in sources)
        + ")\n")
    return files


def versions_header():
    """VERSIONS for C++: the index constants, the names by index and the two X-macros."""
    names = [name for name, _, _ in VERSIONS]
    return (
        f"// Generated by {COMMAND}; do not edit.\n"
        "// The OpenCL versions, oldest first, from the one list in generate.py. Code written over\n"
        "// every version reads them from here; generic/version.h gives each its version<index>.\n"
        "#pragma once\n\n"
        "namespace norvel::quarn::generic {\n\n"
        f"inline constexpr int version_count = {len(VERSIONS)};\n\n"
        "// The versions by index, for the tables of what each version has.\n"
        + "".join(f"inline constexpr int v{name} = {index};\n" for name, _, index in VERSIONS)
        + "// The newest: the last version of a row that no version has dropped.\n"
        f"inline constexpr int newest = {VERSIONS[-1][2]};\n"
        + "\n// By index: the dotted number and the name of the version's namespace.\n"
        "inline constexpr const char* version_numbers[] = {"
        + ", ".join(f'"{dotted}"' for _, dotted, _ in VERSIONS) + "};\n"
        "inline constexpr const char* version_namespaces[] = {"
        + ", ".join(f'"opencl_{name}"' for name in names) + "};\n\n"
        "}  // namespace norvel::quarn::generic\n\n"
        "// X(name) for every version, oldest first, name as in the namespace opencl_<name>: for the\n"
        "// few files that name each version's namespace, such as explicit instantiations.\n"
        "#define NORVEL_QUARN_FOR_EACH_VERSION(X) " + " ".join(f"X({n})" for n in names) + "\n"
        "// The same, separated by commas: a list of types or values, one per version.\n"
        "#define NORVEL_QUARN_VERSION_LIST(X) " + ", ".join(f"X({n})" for n in names) + "\n")


def version_traits_header():
    """Every version's traits: what NORVEL_QUARN_FOR_EACH_VERSION needs to name them."""
    return (
        f"// Generated by {COMMAND}; do not edit.\n"
        "// The traits of every version, oldest first, for code that names each version through\n"
        "// NORVEL_QUARN_FOR_EACH_VERSION. Only the traits and their forward declarations: the\n"
        "// headers of the classes come where a version is instantiated.\n"
        "#pragma once\n\n"
        '#include "opencl/versions.h"\n'
        + "".join(f'#include "opencl/opencl_{name}/version.h"\n' for name, _, _ in VERSIONS))


def existing_files():
    """What the version directories and sources.cmake hold now."""
    paths = [p for name, _, _ in VERSIONS for p in (HERE / f"opencl_{name}").glob("*")
             if p.is_file()]
    for name in ("sources.cmake", "versions.h", "version_traits.h"):
        if (HERE / name).is_file():
            paths.append(HERE / name)
    return {str(p.relative_to(HERE)): p.read_text() for p in paths}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true",
                        help="change nothing; exit 1 if any generated file differs")
    arguments = parser.parse_args()
    try:
        wanted = generated_files()
    except TemplateError as error:
        print(f"generate.py: {error}", file=sys.stderr)
        return 2
    present = existing_files()
    changed = sorted(p for p in wanted if present.get(p) != wanted[p])
    stale = sorted(p for p in present if p not in wanted)
    if arguments.check:
        for path in changed:
            print(f"binding/opencl/{path}: differs from its template", file=sys.stderr)
        for path in stale:
            print(f"binding/opencl/{path}: generated by no template", file=sys.stderr)
        if changed or stale:
            print(f"Run {COMMAND} and commit the result.", file=sys.stderr)
            return 1
        return 0
    for path in changed:
        (HERE / path).parent.mkdir(exist_ok=True)
        (HERE / path).write_text(wanted[path])
    for path in stale:
        (HERE / path).unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
