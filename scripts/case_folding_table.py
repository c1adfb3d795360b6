#!/usr/bin/python3
"""Writes the Unicode simple case folding table of platform/core/locale (CaseFoldingTable.inc).

Usage: case_folding_table.py [CASEFOLDING_TXT] > platform/core/locale/CaseFoldingTable.inc

Reads CaseFolding.txt (default: Debian's unicode-data, /usr/share/unicode/CaseFolding.txt) and
keeps the mappings of status C (common) and S (simple): the simple folding, one character to one.
The full foldings (F, "ß" to "ss") and the Turkic ones (T) are left out. Python's unicodedata has
no simple folding (str.casefold is the full one), hence the file.
"""

import sys


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt"
    version = ""
    pairs = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# CaseFolding-") and not version:
                version = line[2:].strip()
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, mapping = [field.strip() for field in line.split(";")[:3]]
            if status in ("C", "S"):
                pairs.append((int(code, 16), int(mapping, 16)))
    pairs.sort()
    out = sys.stdout
    out.write("// Unicode simple case folding (statuses C and S of %s), written by\n" % version)
    out.write("// scripts/case_folding_table.py: {character, folded}, in character order.\n")
    for code, folded in pairs:
        out.write("{0x%04X, 0x%04X},\n" % (code, folded))


if __name__ == "__main__":
    main()
