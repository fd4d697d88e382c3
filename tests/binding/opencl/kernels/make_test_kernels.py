#!/usr/bin/env python3
"""Makes the intermediate-language test kernels from one OpenCL C source:

  <name>.bc   SPIR 1.2 bitcode (clang-15, 64-bit SPIR: PoCL's builder crashes on 32-bit)
  <name>.spv  SPIR-V (llvm-spirv-15), its constant 1000 turned into specialization constant 7

  make_test_kernels.py <source.cl> <output directory>
"""

import pathlib
import re
import subprocess
import sys

SPEC_VALUE = "1000"
SPEC_ID = "7"


def run(*arguments):
    subprocess.run(arguments, check=True)


def main():
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    name = source.stem
    bitcode, text, spirv = out / f"{name}.bc", out / f"{name}.spt", out / f"{name}.spv"
    run("clang-15", "-cc1", "-emit-llvm-bc", "-triple", "spir64-unknown-unknown",
        "-cl-std=CL1.2", "-finclude-default-header", "-o", str(bitcode), str(source))
    run("llvm-spirv-15", "--spirv-text", str(bitcode), "-o", str(text))

    # In llvm-spirv's text form a line is: word count, instruction, operands.
    lines = text.read_text().splitlines()
    constant = re.compile(r"^(\d+) Constant (\d+) (\d+) " + SPEC_VALUE + r" ?$")
    matches = [i for i, line in enumerate(lines) if constant.match(line)]
    if len(matches) != 1:
        sys.exit(f"{source}: expected one constant {SPEC_VALUE}, found {len(matches)}")
    count, type_id, result_id = constant.match(lines[matches[0]]).groups()
    lines[matches[0]] = f"{count} SpecConstant {type_id} {result_id} {SPEC_VALUE} "
    last_decoration = max(i for i, line in enumerate(lines) if " Decorate " in line)
    lines.insert(last_decoration + 1, f"4 Decorate {result_id} SpecId {SPEC_ID} ")
    text.write_text("\n".join(lines) + "\n")
    run("llvm-spirv-15", "--to-binary", str(text), "-o", str(spirv))


if __name__ == "__main__":
    main()
