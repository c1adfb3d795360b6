#!/usr/bin/python3
"""Reads a machine-control configuration file on its own and checks its framing.

Usage: read_mc_config.py <file> [<block file>] [--out <path>]
Prints "ok <pages> <block length> <transmission>" when the length word, every page's framing
(STX, status 0, type 0x64, length n + 3, page index, last index, checksum, ETX), element 41 and
the chunk chain of element 15 hold, and, with a block file, the reassembled block equals it;
otherwise "bad <reason>" and exit status 1. With --out, the reassembled block is also written
to <path>.
"""
import sys


def fail(reason):
    print("bad", reason)
    sys.exit(1)


def main(path, block_path=None, out_path=None):
    data = open(path, "rb").read()
    if len(data) < 2:
        fail("no length word")
    length = data[0] | (data[1] << 8)
    stream = data[2:]
    if len(stream) != length:
        fail("length word %d, stream %d" % (length, len(stream)))
    payload = bytearray()
    at, index, last, transmission = 0, 0, None, None
    while at < len(stream):
        page = stream[at:]
        if len(page) < 9 or page[0] != 0x02 or page[1] != 0x00 or page[2] != 0x64:
            fail("page %d head" % index)
        n = page[3] - 3
        if n < 0 or n > 245 or len(page) < n + 9:
            fail("page %d length" % index)
        if transmission is None:
            transmission = page[4]
        elif page[4] != transmission:
            fail("page %d transmission" % index)
        if page[5] != index:
            fail("page %d index" % index)
        if last is None:
            last = page[6]
        elif page[6] != last:
            fail("page %d last index" % index)
        if sum(page[1:7 + n]) % 256 != page[7 + n]:
            fail("page %d checksum" % index)
        if page[8 + n] != 0x03:
            fail("page %d ETX" % index)
        payload += page[7:7 + n]
        at += n + 9
        index += 1
    if last is None or index != last + 1:
        fail("page count")
    if bytes(payload[:4]) != b"\x03\x00\x01\x00":
        fail("element 41")
    block = bytearray()
    at = 4
    while True:
        if at + 2 > len(payload) or payload[at] != 0x0F:
            fail("chunk at %d" % at)
        n = payload[at + 1]
        block += payload[at + 2:at + 2 + n]
        at += 2 + n
        if n < 246:
            break
    if at != len(payload):
        fail("bytes after the last chunk")
    if block_path is not None and bytes(block) != open(block_path, "rb").read():
        fail("block differs")
    if out_path is not None:
        open(out_path, "wb").write(bytes(block))
    print("ok", index, len(block), transmission)


if __name__ == "__main__":
    args = sys.argv[1:]
    out = None
    if "--out" in args:
        at = args.index("--out")
        if at + 1 >= len(args):
            fail("--out without a path")
        out = args[at + 1]
        del args[at:at + 2]
    main(*args, out_path=out)
