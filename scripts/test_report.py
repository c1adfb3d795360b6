#!/usr/bin/env python3
"""Reads the cases' results that the test programs wrote (Testing/gtest/<program>.json, see
cmake/Marvek.cmake) and prints the failed cases by program and the slowest cases.

usage: test_report.py <build folder> <ctest log> [limit seconds]

A program that failed without a failed case in its results crashed or ran out of time: its
output in the ctest log ends with the case it was running ("[ RUN      ] Suite.Case")."""

import json
import pathlib
import re
import sys


def case_seconds(case):
    # GoogleTest writes times as "0.123s".
    return float(case.get("time", "0s").rstrip("s") or 0)


def main():
    build, log = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    cases, failed = [], {}
    for path in sorted((build / "Testing" / "gtest").glob("*.json")):
        try:
            results = json.loads(path.read_text(errors="replace"))
        except (OSError, ValueError):
            continue
        for suite in results.get("testsuites", []):
            for case in suite.get("testsuite", []):
                name = f"{suite['name']}.{case['name']}"
                cases.append((case_seconds(case), path.stem, name))
                if case.get("failures"):
                    failed.setdefault(path.stem, []).append(name)

    text = log.read_text(errors="replace") if log.exists() else ""
    # ctest's summary: "  12 - app_shell_tests (Failed)".
    failed_programs = re.findall(r"^\s*\d+ - (\S+) \([^)]*\)", text, re.M)
    if failed_programs:
        print("== failed test programs and their failed cases")
        for program in failed_programs:
            names = failed.get(program)
            if names:
                for name in names:
                    print(f"  {program}: {name}")
            else:
                print(f"  {program}: crashed or timed out; the last '[ RUN      ]' line of its output above "
                      "names the case")
        print("  (the order is in the line 'Randomizing tests' orders with a seed of N' of each output;"
              " run the program with --gtest_shuffle --gtest_random_seed=N to repeat it)")

    print(f"== slowest test cases (limit {limit:g} s each)")
    for seconds, program, name in sorted(cases, reverse=True)[:10]:
        mark = f"   <- over {limit:g} s" if seconds > limit else ""
        print(f"  {seconds:8.2f} s  {program}: {name}{mark}")


if __name__ == "__main__":
    main()
