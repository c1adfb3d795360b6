#pragma once
// Angle helpers shared by the quantities built on angles.

namespace metrica {

struct Quantity;

Quantity& AngleQuantity();

// Brings `value`, in the validated angle unit `unit`, into one period of that unit (one turn;
// one degree for minutes, one minute for seconds). A unit-1 value stays in decimal degrees.
double Normalise(int unit, double value);

}  // namespace metrica
