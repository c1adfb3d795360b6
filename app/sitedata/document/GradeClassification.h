#pragma once
// Whether a cut/fill value or a thickness is on grade. A value outside its tolerance counts as
// out of tolerance only when the excess still shows at the display precision, so that a value
// the operator reads as exactly the tolerance is on grade.

// -1 below the low tolerance, +1 above the high one, 0 on grade. `low` is a magnitude: a
// negative value is out when its magnitude passes it. `decimals` is the display precision.
int ClassifyAgainstTolerances(double value, double high, double low, int decimals);

// The grade tolerances in force: the work order's, or, when its high tolerance is null, both
// installation defaults.
void GetGradeTolerances(double& high, double& low);
// The decimals of the classification: the feet display precision in a feet project, else 3.
int GetClassificationDecimals();

// A cut/fill value against the grade tolerances.
int ClassifyGrade(double value);
// A thickness against the work order's thickness tolerances (no defaults); a thickness of
// magnitude below 0.0001 is on grade.
int ClassifyThickness(double value);
