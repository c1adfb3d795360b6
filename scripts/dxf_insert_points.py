#!/usr/bin/python3
"""Places points through nested block inserts with ezdxf and prints the world coordinates.

Usage: dxf_insert_points.py x y z [ix iy iz sx sy sz rot_degrees]...
The first insert given is the innermost one. Prints "x y z" with 12 decimals.
"""
import sys

import ezdxf


def main(argv):
    x, y, z = (float(v) for v in argv[1:4])
    inserts = [argv[i:i + 7] for i in range(4, len(argv), 7)]
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    names = [f"B{i}" for i in range(len(inserts))]
    inner = doc.blocks.new(names[0])
    inner.add_point((x, y, z))
    for i, (name, values) in enumerate(zip(names, inserts)):
        ix, iy, iz, sx, sy, sz, rot = (float(v) for v in values)
        host = doc.blocks.new(names[i + 1]) if i + 1 < len(names) else msp
        host.add_blockref(name, (ix, iy, iz), dxfattribs={
            "xscale": sx, "yscale": sy, "zscale": sz, "rotation": rot})
    # Walk outwards: the innermost insert's matrix first.
    chain = list(iter_chain(doc, next(iter(msp))))
    p = ezdxf.math.Vec3(x, y, z)
    for ref in reversed(chain):
        p = ref.matrix44().transform(p)
    print(f"{p.x:.12f} {p.y:.12f} {p.z:.12f}")


def iter_chain(doc, ref):
    """The inserts from the outermost to the innermost."""
    while ref is not None and ref.dxftype() == "INSERT":
        yield ref
        block = doc.blocks.get(ref.dxf.name)
        ref = next((e for e in block if e.dxftype() == "INSERT"), None)


if __name__ == "__main__":
    main(sys.argv)
