#!/usr/bin/python3
"""Writes large drawings for the benchmarks with ezdxf (R2000, ASCII).

dxf_big_drawing.py <file>
    The DXF reader's drawing: 150,000 LWPOLYLINE of 12 vertices, 150,000 POINT and 50,000 LINE
    on 20 layers.
dxf_big_drawing.py --map <file>
    The map's drawing of 100,000 entities over 10 km by 10 km on 20 layers, of the kinds a site
    plan holds: 30,000 LWPOLYLINE of 6 vertices (a third with bulges), 20,000 LINE, 20,000 ARC,
    15,000 TEXT and 15,000 INSERT of a small block (a square, a diagonal and a circle).
"""
import math
import random
import sys

import ezdxf


def reader_drawing(path):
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


def map_drawing(path):
    random.seed(11)
    doc = ezdxf.new("R2000")
    layers = [f"LAYER{i:02d}" for i in range(20)]
    for i, name in enumerate(layers):
        doc.layers.add(name, color=1 + i)
    block = doc.blocks.new("MARK")
    block.add_lwpolyline([(-1, -1), (1, -1), (1, 1), (-1, 1)], close=True)
    block.add_line((-1, -1), (1, 1))
    block.add_circle((0, 0), 0.7)
    msp = doc.modelspace()

    def spot():
        return random.uniform(0, 10000), random.uniform(0, 10000)

    for i in range(30_000):
        x, y = spot()
        bulged = i % 3 == 0
        pts = [(x + k * 4.1, y + (k % 2) * 2.3, 0, 0, 0.4 if bulged and k % 2 else 0) for k in range(6)]
        msp.add_lwpolyline(pts, format="xyseb", dxfattribs={"layer": layers[i % 20]})
    for i in range(20_000):
        x, y = spot()
        a = random.uniform(0, 2 * math.pi)
        msp.add_line((x, y), (x + 12 * math.cos(a), y + 12 * math.sin(a)), dxfattribs={"layer": layers[i % 20]})
    for i in range(20_000):
        x, y = spot()
        start = random.uniform(0, 360)
        msp.add_arc((x, y), random.uniform(1, 15), start, start + random.uniform(20, 300),
                    dxfattribs={"layer": layers[i % 20]})
    for i in range(15_000):
        x, y = spot()
        msp.add_text(f"P{i}", dxfattribs={"layer": layers[i % 20], "height": 1.5, "insert": (x, y),
                                          "rotation": random.uniform(0, 360)})
    for i in range(15_000):
        x, y = spot()
        msp.add_blockref("MARK", (x, y), dxfattribs={"layer": layers[i % 20], "rotation": random.uniform(0, 360)})
    doc.saveas(path)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--map":
        map_drawing(sys.argv[2])
    else:
        reader_drawing(sys.argv[1])
