#pragma once
// The null value: one double that marks an unset coordinate, distance, elevation, angle or
// setting in place, instead of a separate "is set" flag.

// The null double (bit pattern 0xC5C023C464940881).
inline constexpr double kNullValue = -9.99e27;

// Values at or below this bound are unset. Validity is always this comparison, never an
// equality test with kNullValue, so that values damaged by arithmetic still read as unset.
inline constexpr double kValidLimit = -9.99e7;

// True when `v` holds a value (is greater than -9.99e7).
constexpr bool IsValidValue(double v) noexcept { return v > kValidLimit; }

// True when `v` is exactly the null value.
constexpr bool IsNullValue(double v) noexcept { return v == kNullValue; }
