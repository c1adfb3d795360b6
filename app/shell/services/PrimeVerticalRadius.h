#pragma once
// The radius of curvature in the prime vertical of the WGS 84 ellipsoid (semi-major axis
// 6378137 m, squared eccentricity 0.006694380004260835), from the sine of the latitude, in metres.

double PrimeVerticalRadius(double sinLatitude);
