#pragma once
// Number text in the C locale, as the converters read and write it. Internal to csys/geodetic.

#include <cstdint>
#include <string>

class tWString;

namespace geodetic_number {

// Scans text as sscanf's "%lf%1s" does, in the C locale: returns 0 when no number starts the
// text (after blanks), 1 for a number alone, 2 when something follows it. Only decimal numbers
// are taken (no hexadecimal, infinity or NaN).
int ScanDouble(const tWString& text, double& value);

// Scans text as "%ld%1s" for a 32-bit long. outOfRange is set when the digits pass 32 bits.
int ScanLong(const tWString& text, int32_t& value, bool& outOfRange);

// Prints a non-negative value with precision decimals, fixed-point ("%.*f") or exponential
// ("%.*E", upper-case E, at least two exponent digits).
std::string PrintFixed(double value, int precision);
std::string PrintExponential(double value, int precision);

}  // namespace geodetic_number
