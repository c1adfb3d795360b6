#!/usr/bin/python3
"""Reference values along a horizontal alignment of lines, arcs and clothoid spirals.

Positions come from integrating the heading numerically (scipy.integrate.quad, relative tolerance
1e-12): x east, y north, azimuths clockwise from north, turn +1 clockwise. Reads lines from
standard input and answers one line per "at" or "locate", 17 significant digits:
  alignment X Y AZIMUTH_DEGREES START   starts an alignment at (X, Y), heading AZIMUTH, station START
  element K1 K2 TURN LENGTH             appends an element: curvature K1 to K2 over LENGTH
  at LENGTH                             ->  x y nx ny   (position and unit normal right of travel)
  locate X Y                            ->  length offset  (offset positive right of travel), or
                                            "none" where the nearest place is the start or the end
                                            with the point beyond it
The nearest place comes from samples every 0.25 m refined by scipy.optimize.minimize_scalar.

Usage: alignment_reference.py < cases
"""

import math
import sys

import numpy
from scipy.integrate import quad
from scipy.optimize import minimize_scalar


class Alignment:
    def __init__(self, x, y, azimuth, start):
        self.start = start
        self.states = [(x, y, math.radians(azimuth))]  # at each element's start
        self.elements = []  # (k1, k2, turn, length, from)
        self.length = 0.0
        self.samples = None

    def heading(self, element, u):
        k1, k2, turn, length, _ = element
        return turn * (k1 * u + (k2 - k1) * u * u / (2 * length))

    def local(self, index, u):
        """Position and heading at u along element `index`."""
        x0, y0, h0 = self.states[index]
        e = self.elements[index]
        opts = dict(epsrel=1e-12, epsabs=1e-13, limit=200)
        dx = quad(lambda t: math.sin(h0 + self.heading(e, t)), 0, u, **opts)[0] if u > 0 else 0.0
        dy = quad(lambda t: math.cos(h0 + self.heading(e, t)), 0, u, **opts)[0] if u > 0 else 0.0
        return x0 + dx, y0 + dy, h0 + self.heading(e, u)

    def add(self, k1, k2, turn, length):
        self.elements.append((k1, k2, turn, length, self.length))
        self.length += length
        self.states.append(self.local(len(self.elements) - 1, length))
        self.samples = None

    def at(self, s):
        s = min(max(s, 0.0), self.length)
        for i, e in enumerate(self.elements):
            if s <= e[4] + e[3] or i == len(self.elements) - 1:
                return self.local(i, s - e[4])

    def sample(self):
        count = max(2, int(math.ceil(self.length / 0.25)) + 1)
        self.positions = numpy.linspace(0.0, self.length, count)
        self.samples = numpy.array([self.at(s)[:2] for s in self.positions])

    def locate(self, px, py):
        if self.samples is None:
            self.sample()
        d = numpy.hypot(self.samples[:, 0] - px, self.samples[:, 1] - py)
        j = int(numpy.argmin(d))
        lo = self.positions[max(j - 1, 0)]
        hi = self.positions[min(j + 1, len(self.positions) - 1)]

        def distance(s):
            x, y, _ = self.at(s)
            return math.hypot(px - x, py - y)

        best = minimize_scalar(distance, bounds=(lo, hi), method="bounded", options={"xatol": 1e-10})
        s = best.x
        for end in (0.0, self.length):
            if distance(end) <= best.fun:
                s = end
        x, y, h = self.at(s)
        ahead = (px - x) * math.sin(h) + (py - y) * math.cos(h)
        if (s <= 1e-9 and ahead < 0) or (s >= self.length - 1e-9 and ahead > 0):
            return None
        cross = math.sin(h) * (py - y) - math.cos(h) * (px - x)
        offset = math.hypot(px - x, py - y)
        return s, (-offset if cross > 0 else offset)


def main():
    alignment = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "alignment":
            alignment = Alignment(*(float(w) for w in words[1:5]))
        elif words[0] == "element":
            k1, k2, turn, length = (float(w) for w in words[1:5])
            alignment.add(k1, k2, int(turn), length)
        elif words[0] == "at":
            x, y, h = alignment.at(float(words[1]) - alignment.start)
            values = (x, y, math.cos(h), -math.sin(h))
            print(" ".join("%.17g" % v for v in values))
        elif words[0] == "locate":
            found = alignment.locate(float(words[1]), float(words[2]))
            if found is None:
                print("none")
            else:
                print("%.17g %.17g" % (alignment.start + found[0], found[1]))
        else:
            raise SystemExit("unknown case: " + line.strip())
        sys.stdout.flush()


if __name__ == "__main__":
    main()
