#!/usr/bin/env python3
"""Lists every test a CTest run skipped or did not run, by name, with the
reason it gave, from the run's JUnit record (ctest --output-junit FILE).

A run of a test program (area:Suite, several tests in one process) that
holds skipped tests names each as "SKIPPED Suite.Name: reason"
(tests/support/test_run.sh); any other test gives its last line of output
as its reason.

usage: list-skipped.py LABEL FILE..."""
import sys
import xml.etree.ElementTree as ET


def main():
    label = sys.argv[1]
    lines = []
    for path in sys.argv[2:]:
        try:
            root = ET.parse(path).getroot()
        except (OSError, ET.ParseError) as error:
            lines.append(f"(no record of the run: {path}: {error})")
            continue
        for case in root.iter("testcase"):
            status = case.get("status", "")
            if status not in ("skipped", "notrun", "disabled") and case.find("skipped") is None:
                continue
            name = case.get("name", "?")
            out = case.findtext("system-out") or ""
            named = [l[len("SKIPPED "):] for l in out.splitlines() if l.startswith("SKIPPED ") and ": " in l]
            if named:
                lines += [f"{name}: {n}" for n in named]
            else:
                said = [l.strip() for l in out.splitlines() if l.strip()]
                reason = said[-1] if said else (case.find("skipped").get("message", "") if case.find("skipped") is not None else "")
                lines.append(f"{name}: {status or 'skipped'}: {reason or '(no reason given)'}")
    print(f"{label}: {len(lines)} skipped or not run" + (":" if lines else "."))
    for line in lines:
        print("  " + line)


if __name__ == "__main__":
    main()
