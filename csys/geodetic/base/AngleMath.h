#pragma once
// Angle operations of the geodetic code. Every function passes the null value 1e308 through.

// x (radians) reduced into [0, 2pi); a result within 1e-7 rad below 2pi becomes 0.
double WrapAngleTwoPi(double x);

// Unit factors of the angle converter.
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
double ArcSecondsToRadians(double arcSeconds);
double RadiansToArcSeconds(double radians);
double GonsToRadians(double gons);
double RadiansToGons(double radians);
double MilsToRadians(double mils);
double RadiansToMils(double radians);
