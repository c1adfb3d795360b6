#pragma once
// Conversion functions of the built-in units, as the unit tables hold them.

namespace metrica {

double Unchanged(double x);

// Angles, to and from radians. Unit 1 is read as decimal degrees and written packed (D.MMSSsss).
double DmsToRadians(double x);
double RadiansToDms(double r);
double DegreesToRadians(double x);
double RadiansToDegrees(double r);
double GradsToRadians(double x);
double RadiansToGrads(double r);
double MilsToRadians(double x);
double RadiansToMils(double r);
double MinutesToRadians(double x);
double RadiansToMinutes(double r);
double SecondsToRadians(double x);
double RadiansToSeconds(double r);

// Horizontal angles in degrees: counter-clockwise to and from clockwise.
double FullTurnMinus(double x);

}  // namespace metrica
