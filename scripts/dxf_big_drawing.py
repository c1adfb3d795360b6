#!/usr/bin/python3
"""Writes the large drawing of the DXF reader benchmark with ezdxf (R2000, ASCII):
150,000 LWPOLYLINE of 12 vertices, 150,000 POINT and 50,000 LINE on 20 layers."""
import random
import sys

import ezdxf


def main(path):
    random.seed(7)
    doc = ezdxf.new("R2000")
    layers = [f"LAYER{i:02d}" for i in range(20)]
    for name in layers:
        doc.layers.add(name)
    msp = doc.modelspace()
    for i in range(150_000):
        x, y = random.uniform(0, 10000), random.uniform(0, 10000)
        pts = [(x + k * 1.37, y + (k % 3) * 0.91) for k in range(12)]
        msp.add_lwpolyline(pts, dxfattribs={"layer": layers[i % 20]})
    for i in range(150_000):
        msp.add_point((random.uniform(0, 10000), random.uniform(0, 10000), random.uniform(0, 100)),
                      dxfattribs={"layer": layers[i % 20]})
    for i in range(50_000):
        x, y = random.uniform(0, 10000), random.uniform(0, 10000)
        msp.add_line((x, y, 0), (x + 3.3, y + 1.1, 0), dxfattribs={"layer": layers[i % 20]})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
