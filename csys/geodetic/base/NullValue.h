#pragma once
// The null value of a double in the geodetic library and the coordinate-system records:
// 1e308 (not the field program's -9.99e27). Converters format it as their null text and
// every conversion passes it through.

constexpr double kGeodeticNull = 1e308;
