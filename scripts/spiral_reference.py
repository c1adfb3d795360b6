#!/usr/bin/python3
"""Reference values of clothoid spirals and Fresnel integrals from scipy.special.fresnel.

Reads lines from standard input and answers one line per input line, 17 significant digits:
  fresnel T                        ->  C(T) S(T)   (integrals of cos and sin of pi u^2 / 2)
  spiral START_RADIUS END_RADIUS LENGTH
                                   ->  deflection_degrees x y tangent1 tangent2
A radius of 0 is infinite. An outgoing spiral (start radius not 0, end radius 0) is described
reversed, from its straight end. x runs along the start tangent, y toward the turning side;
tangent1 is from the start to the intersection of the end tangents, tangent2 from there on.

Usage: spiral_reference.py < cases
"""

import math
import sys

from scipy.special import fresnel


def spiral(r1, r2, length):
    if r1 != 0 and r2 == 0:
        r1, r2 = r2, r1
    k1 = 0.0 if r1 == 0 else 1.0 / r1
    k2 = 0.0 if r2 == 0 else 1.0 / r2
    rate = (k2 - k1) / length
    a = 1.0 / math.sqrt(abs(rate))
    sigma0 = k1 / rate
    scale = a * math.sqrt(math.pi)
    sa, ca = fresnel(sigma0 / scale)
    sb, cb = fresnel((sigma0 + length) / scale)
    span = complex(cb - ca, sb - sa)
    if rate < 0:
        span = span.conjugate()
    offset = -k1 * sigma0 / 2
    end = scale * span * complex(math.cos(offset), math.sin(offset))
    turned = length * (k1 + k2) / 2
    x, y = end.real, end.imag
    return (math.degrees(turned), x, y, x - y / math.tan(turned), y / math.sin(turned))


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "fresnel":
            s, c = fresnel(float(words[1]))
            values = (c, s)
        elif words[0] == "spiral":
            values = spiral(*(float(w) for w in words[1:4]))
        else:
            raise SystemExit("unknown case: " + line.strip())
        print(" ".join("%.17g" % v for v in values))


if __name__ == "__main__":
    main()
