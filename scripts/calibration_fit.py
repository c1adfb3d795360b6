#!/usr/bin/python3
"""Independent least-squares site calibration for the calibration solver's tests.

Input: one point per line, "plainN plainE plainH knownN knownE knownH" (the site grid without
any adjustment, and the control point's grid). The horizontal fit is the four-parameter
similarity N = a n - b e + tN, E = b n + a e + tE solved as one linear least-squares problem;
the vertical fit is the plane dh = c + sN N + sE E through the horizontally adjusted positions,
dh = knownH - plainH. Output: "rotation scale", "slopeNorth slopeEast", then per point its north,
east and vertical residuals.
"""
import sys

import numpy as np


def main(path):
    data = np.loadtxt(path, ndmin=2)
    n, e, h, kn, ke, kh = data.T
    rows = []
    values = []
    for i in range(len(n)):
        rows.append([n[i], -e[i], 1.0, 0.0])
        values.append(kn[i])
        rows.append([e[i], n[i], 0.0, 1.0])
        values.append(ke[i])
    (a, b, tn, te), *_ = np.linalg.lstsq(np.array(rows), np.array(values), rcond=None)
    an = a * n - b * e + tn
    ae = b * n + a * e + te
    dh = kh - h
    plane = np.column_stack([np.ones_like(an), an - an.mean(), ae - ae.mean()])
    (c, sn, se), *_ = np.linalg.lstsq(plane, dh, rcond=None)
    print(f"{np.arctan2(b, a):.15e} {np.hypot(a, b):.15e}")
    print(f"{sn:.15e} {se:.15e}")
    fitted = plane @ np.array([c, sn, se])
    for i in range(len(n)):
        print(f"{kn[i] - an[i]:.9f} {ke[i] - ae[i]:.9f} {dh[i] - fitted[i]:.9f}")


if __name__ == "__main__":
    main(sys.argv[1])
