#!/usr/bin/python3
"""The truth of the field day's volume: the cut and fill between the ground the rover stood on
and a surface design, inside the boundary through the rover's stands, worked out exactly.

Usage: field_day_volume.py <rover script> <surface drawing> <stand> <stand> <stand> [...]

The rover script is roverlink-sim's (scripts/demo_site.py writes it): each stand after the first
is an "at" line after the "cue <name>" line that names it. The surface drawing is a design's
".surface.dxf", its ground as 3DFACE triangles. The stands named, in order, are the corners of
the boundary and the only points of the measured ground inside it, so the ground is a plane
over a triangle of three of them (more corners: a fan from the first, as a convex boundary's
surface is triangulated). Over each design face the height of the ground above the design is
linear; the part of each piece of the boundary above the design is cut, the part below is fill,
each the exact integral (a polygon's area times the height at its centroid).
Prints "cut C", "fill F", "area A" (the boundary's plan area), "slope S" (the area of the
height difference, ground less design, along its slope: the surface area that the volume
computation gives) and "perimeter P", in metres.
"""
import sys

import ezdxf


def read_stands(path):
    """The rover's stands by name: (east, north, elevation) of the "at" line after each cue."""
    stands = {}
    cue = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0] == "cue":
                cue = words[1]
            elif len(words) >= 5 and words[0] == "at" and cue:
                stands[cue] = tuple(float(w) for w in words[2:5])
                cue = None
    return stands


def read_faces(path):
    """The design's triangles: three (x, y, z) corners each."""
    faces = []
    for face in ezdxf.readfile(path).modelspace().query("3DFACE"):
        corners = [tuple(face.dxf.get(name)) for name in ("vtx0", "vtx1", "vtx2")]
        faces.append([(c[0], c[1], c[2]) for c in corners])
    return faces


def plane(a, b, c):
    """z = p x + q y + r through three points."""
    (x1, y1, z1), (x2, y2, z2), (x3, y3, z3) = a, b, c
    det = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)
    p = ((z2 - z1) * (y3 - y1) - (z3 - z1) * (y2 - y1)) / det
    q = ((x2 - x1) * (z3 - z1) - (x3 - x1) * (z2 - z1)) / det
    return p, q, z1 - p * x1 - q * y1


def clip(polygon, inside, crossing):
    """The part of a convex polygon where inside(point) holds (Sutherland-Hodgman)."""
    out = []
    for i, a in enumerate(polygon):
        b = polygon[(i + 1) % len(polygon)]
        if inside(a):
            out.append(a)
            if not inside(b):
                out.append(crossing(a, b))
        elif inside(b):
            out.append(crossing(a, b))
    return out


def linear(f):
    """Half-plane tests and edge crossings for a linear function f of (x, y)."""
    def crossing(a, b):
        fa, fb = f(a), f(b)
        t = fa / (fa - fb)
        return (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))
    return crossing


def area_and_centroid(polygon):
    twice = cx = cy = 0.0
    for i, (x0, y0) in enumerate(polygon):
        x1, y1 = polygon[(i + 1) % len(polygon)]
        cross = x0 * y1 - x1 * y0
        twice += cross
        cx += (x0 + x1) * cross
        cy += (y0 + y1) * cross
    if abs(twice) < 1e-12:
        return 0.0, (0.0, 0.0)
    return abs(twice) / 2, (cx / (3 * twice), cy / (3 * twice))


def volumes(corners, faces):
    cut = fill = slope = 0.0
    for k in range(1, len(corners) - 1):
        ground = plane(corners[0], corners[k], corners[k + 1])
        piece0 = [corners[0][:2], corners[k][:2], corners[k + 1][:2]]
        if area_and_centroid(piece0)[0] == 0:
            continue
        for face in faces:
            design = plane(*face)
            piece = piece0
            # Inside the face: on the same side of each of its edges as its third corner.
            for i in range(3):
                a, b, c = face[i], face[(i + 1) % 3], face[(i + 2) % 3]
                side = lambda p, a=a, b=b: (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
                sign = 1 if side(c) > 0 else -1
                piece = clip(piece, lambda p, s=side, g=sign: g * s(p) >= 0, linear(side))
                if len(piece) < 3:
                    break
            if len(piece) < 3:
                continue

            slope += area_and_centroid(piece)[0] * (1 + (ground[0] - design[0]) ** 2 + (ground[1] - design[1]) ** 2) ** 0.5

            def height(p):
                return (ground[0] - design[0]) * p[0] + (ground[1] - design[1]) * p[1] + ground[2] - design[2]
            for sign in (1, -1):
                part = clip(piece, lambda p, g=sign: g * height(p) >= 0, linear(height))
                if len(part) < 3:
                    continue
                area, centroid = area_and_centroid(part)
                if sign > 0:
                    cut += area * height(centroid)
                else:
                    fill -= area * height(centroid)
    return cut, fill, slope


def main(argv):
    if len(argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    stands = read_stands(argv[1])
    missing = [name for name in argv[3:] if name not in stands]
    if missing:
        print("no stand %s in %s" % (", ".join(missing), argv[1]), file=sys.stderr)
        return 1
    corners = [stands[name] for name in argv[3:]]
    cut, fill, slope = volumes(corners, read_faces(argv[2]))
    area = area_and_centroid([c[:2] for c in corners])[0]
    perimeter = sum(((corners[i][0] - corners[i - 1][0]) ** 2 + (corners[i][1] - corners[i - 1][1]) ** 2) ** 0.5
                    for i in range(len(corners)))
    print("cut %.4f\nfill %.4f\narea %.4f\nslope %.4f\nperimeter %.4f" % (cut, fill, area, slope, perimeter))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
