#!/usr/bin/env python3
"""The functions each test file keeps to itself, in its unnamed namespace,
named by no other file of its area.

A test program's sources are compiled four to an object (docs/ci-time.md).
Two files' own constants, types or functions of one signature clash there at
the build; two functions of one name and other parameters do not: a call of
the one could take the other. This names every such function.

  tools/test-local-names.py TESTS_FOLDER
Exit 0 when none is shared; 1, with each shared name, its area and its
files, otherwise.
"""
import collections
import os
import re
import sys

# gtest's printer of a type: chosen by the type it prints, never by a call.
EXEMPT = {"PrintTo"}
# Folders of a test folder that are not a test program's sources.
NOT_AREAS = {"support", "reference"}

OPEN = re.compile(r"^(?:namespace\s+\w+\s*\{\s*)?namespace\s*\{")
CLOSE = re.compile(r"^\}\s*//\s*namespace\b")
# A definition at the namespace's own level: the code is formatted, so it
# starts in the first column. The name is the last word before the first
# parenthesis, past the return type.
FUNCTION = re.compile(
    r"^(?:template\s*<.*>\s*)?(?:(?:static|inline|constexpr|\[\[nodiscard\]\])\s+)*"
    r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
NOT_FUNCTION = re.compile(r"^(?:TEST|INSTANTIATE|class |struct |enum |using |namespace|typedef |return |#)")


def own_functions(path):
    names = set()
    inside = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if OPEN.match(line):
                inside = True
                continue
            if inside and CLOSE.match(line):
                inside = False
                continue
            if not inside or not line[:1].isalpha() or NOT_FUNCTION.match(line):
                continue
            if "=" in line.split("(", 1)[0]:
                continue  # a variable with an initialiser that calls
            m = FUNCTION.match(line)
            if m and m.group(1) != "operator" and m.group(1) not in EXEMPT:
                names.add(m.group(1))
    return names


def main(tests):
    shared = []
    for area in sorted(os.listdir(tests)):
        top = os.path.join(tests, area)
        if area in NOT_AREAS or not os.path.isdir(top):
            continue
        where = collections.defaultdict(list)
        for folder, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if d != "programs"]
            for name in sorted(files):
                if name.endswith(".cpp"):
                    path = os.path.join(folder, name)
                    for fn in own_functions(path):
                        where[fn].append(os.path.relpath(path, tests))
        for fn, paths in sorted(where.items()):
            if len(paths) > 1:
                shared.append(f"{area}: {fn} in {', '.join(sorted(paths))}")
    for line in shared:
        print(line)
    return 1 if shared else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
