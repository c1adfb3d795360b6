#pragma once
// Small angle, number, text and file helpers used around the receiver library.

#include "platform/core/PlatformNames.h"  // CString

namespace roverlink {

// Degrees folded into 0..360 and written as degrees with the minutes as hundredths
// (12.5 degrees -> 12.30). A result within 1e-6 of 360 becomes 0.
double DegreesToDegMin(double degrees);
// Radians to the degrees-and-minutes form; a negative angle gives the negated form of its size.
double RadiansToDegMin(double radians);
// NMEA's degrees * 100 + minutes to radians.
double DegMinToRadians(double value);
// The plotting direction of a satellite: pi/2 - degrees, in radians, reduced into [0, 2 pi).
double PlotAngle(double degrees);
// `value` raised to `n` by repeated squaring; a negative n gives 1 over the power of |n|.
double IntPower(double value, int n);
// True when `a` orders before `b`.
bool TextLess(const CString& a, const CString& b);

// A file exists at `path` and is not a folder.
bool IsExistingFile(const CString& path);
// The folder of the host program, ending in "/".
CString HostProgramFolder();
// The user's documents folder, without a trailing "/"; empty when there is none.
CString DocumentsFolder();

}  // namespace roverlink
