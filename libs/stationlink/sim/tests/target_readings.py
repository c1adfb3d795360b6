#!/usr/bin/env python3
"""The raw readings of a 360 degree prism (the field program's target type 6: constant 0.002 m
and the model of its optical centre) whose centre is at (x, y, z) from the instrument: the zenith
angle v and slope distance s for which the program's correction gives the centre back,
horizontal = s sin v - across(v), vertical = s cos v - up(v). Solved by bisection on v (the
distance then follows), independently of the simulator's own substitution. Prints one line a
case: x y z v s, for the table of SimulatorTest's TargetTypes case."""
import math

K = 0.002


def across(v):
    return 0.0171017019896531 * v - 0.00544364081387558 * v * v - 0.013424821050095 - K


def up(v):
    return 0.0286590444629203 - 0.0182449143622567 * v


def raw(x, y, z):
    h, w = math.hypot(x, y), z
    # The raw direction points at (h + across(v), w + up(v)): f(v) = 0 on the angle between them.
    f = lambda v: math.atan2(h + across(v), w + up(v)) - v
    lo, hi = 0.01, math.pi - 0.01
    for _ in range(200):
        mid = (lo + hi) / 2
        if (f(lo) > 0) == (f(mid) > 0):
            lo = mid
        else:
            hi = mid
    v = (lo + hi) / 2
    return v, math.hypot(h + across(v), w + up(v))


for x, y, z in ((0.0, 14.0, 0.4), (35.0, 65.0, 1.5), (120.0, 0.0, -0.3), (-3.0, -4.0, -2.0)):
    v, s = raw(x, y, z)
    print("%.3f %.3f %.3f %.12f %.9f" % (x, y, z, v, s))
