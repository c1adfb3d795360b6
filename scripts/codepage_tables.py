#!/usr/bin/python3
"""Writes conversion tables of Windows code pages from Python's codecs, for the tests of
platform/core/codepage.

Usage: codepage_tables.py [--identity-private] CODEPAGE OUTPUT

The table has one mapping a line, "0x<code>,0x<unicode>,", the form of the program's code-page
files: <code> is a single byte (0x00-0xFF) or a lead byte and a trail byte (0x8140); <unicode> the
UTF-16 character it reads as. Lines come in code order. A single byte the code page leaves
undefined maps to the character of the same value. Where several codes read as the same
character, the code Python writes that character as is repeated at the end, so that a reader
for which later lines override earlier ones writes every character with Python's code.

With --identity-private, a single byte that Python reads as a private-use character (0xA0 and
0xFD-0xFF of code page 932) counts as undefined and maps to itself: the form of the code-page
files shipped beside the program (common/files/CodePageTable.h).
"""

import sys


def single_and_lead_bytes(codec, identity_private=False):
    singles, leads = {}, []
    for b in range(256):
        raw = bytes([b])
        try:
            text = raw.decode(codec)
        except UnicodeDecodeError as error:
            # A lead byte is one that some trail byte completes.
            if any(_decodes_to_one(bytes([b, t]), codec) for t in range(0x40, 0x100)):
                leads.append(b)
            else:
                singles[b] = b  # undefined: identity
            continue
        if len(text) == 1 and ord(text) < 0x10000:
            private = 0xE000 <= ord(text) <= 0xF8FF
            singles[b] = b if identity_private and private else ord(text)
    return singles, leads


def _decodes_to_one(raw, codec):
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError:
        return False
    return len(text) == 1 and ord(text) < 0x10000


def main():
    args = sys.argv[1:]
    identity_private = "--identity-private" in args
    args = [a for a in args if a != "--identity-private"]
    code_page, output = int(args[0]), args[1]
    codec = "cp%d" % code_page
    singles, leads = single_and_lead_bytes(codec, identity_private)
    entries = sorted(singles.items())
    for lead in leads:
        for trail in range(0x40, 0x100):
            raw = bytes([lead, trail])
            if _decodes_to_one(raw, codec):
                entries.append((lead * 256 + trail, ord(raw.decode(codec))))
    by_char = {}
    for code, char in entries:
        by_char.setdefault(char, []).append(code)
    with open(output, "w", newline="\n") as out:
        for code, char in entries:
            out.write("0x%02X,0x%04X,\n" % (code, char))
        for char, codes in sorted(by_char.items()):
            if len(codes) < 2:
                continue
            try:
                preferred = chr(char).encode(codec)
            except UnicodeEncodeError:
                continue
            value = int.from_bytes(preferred, "big")
            if value in codes:
                out.write("0x%02X,0x%04X,\n" % (value, char))


if __name__ == "__main__":
    main()
