#pragma once
// The check of a set-up on a known point: a shot's grid point (or, angles only, the direction the
// instrument points to) compared with the point's stored coordinates, the differences written to
// the work report and judged against the set-up tolerances, with the circle reset offered for an
// angular error over one degree.
//
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "common/values/NullValue.h"
#include "platform/core/CString.h"

// The differences of a check; each null where the check does not give it.
struct TsSetupCheckResult {
  double angle = kNullValue;     // [0, pi]: the measured direction against the point's
  double distance = kNullValue;  // plan distance to the point less the measured one
  double vertical = kNullValue;  // height difference, with elevations on both
  double dE = kNullValue, dN = kNullValue, dZ = kNullValue;  // absolute coordinate differences
};

// A shot's grid point from the station against the check point (an elevation-only point
// compared at the station's plan position, vertically only).
TsSetupCheckResult CompareCheckShot(const CLocation& checkPoint, const CLocation& measured);
// The grid direction (math angle) the instrument points to against the check point.
TsSetupCheckResult CompareCheckDirection(const CLocation& checkPoint, double measuredDirection);

// The judgement: a difference over its tolerance asks 5907 (true for Yes: choose another point);
// within them and more than one degree off, 5908 offers to reset the circle so that
// `measuredReading` reads the point's azimuth (a refusal goes through HandleTsFailure, else shows
// the instrument's error text); otherwise 5909. The result goes to the work report first.
bool EvaluateSetupCheck(const CString& name, const CLocation& checkPoint, const TsSetupCheckResult& result,
                        double measuredReading);
