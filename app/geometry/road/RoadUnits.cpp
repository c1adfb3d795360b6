/*
 * Converts lengths between metres and the unit of one process-wide code, which is read anew at
 * each conversion, so numbers converted earlier do not follow a change of code.
 */
#include "app/geometry/road/RoadUnits.h"

#include <atomic>

#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace {

constexpr double kEngineNull = -9.99e29;
std::atomic<int> g_code{kRoadUnitMetres};

}  // namespace

int GetRoadUnitCode() noexcept { return g_code.load(); }

int SetRoadUnitCode(int code) noexcept { return g_code.exchange(code); }

double MetresToRoadUnits(double metres) noexcept {
  if (!IsValidValue(metres)) return kEngineNull;
  switch (g_code.load()) {
    case kRoadUnitFeet: return metres * 3.280839895013123;
    case kRoadUnitSurveyFeet: return metres * 3.280833333333333;
    case kRoadUnitDocument: return ToProjectUnits(metres);
    default: return metres;
  }
}

double RoadUnitsToMetres(double value) noexcept {
  // Tested before scaling, since a factor would turn the null into a length; NaN, unequal to
  // itself, counts as null too.
  if (value <= -9.99e27 || !(value == value)) return kNullValue;
  switch (g_code.load()) {
    case kRoadUnitFeet: return value * 0.3048;
    case kRoadUnitSurveyFeet: return value * 0.30480060960121924;
    case kRoadUnitDocument: return FromProjectUnits(value);
    default: return value;
  }
}
