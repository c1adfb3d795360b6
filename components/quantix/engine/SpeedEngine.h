#pragma once
// The speed engine: the unit layer with five speed units, metres per second as base unit;
// kilometres per hour, miles per hour and knots are chains of two factors applied in turn.

#include "components/quantix/engine/UnitConverterBase.h"

namespace quantix {

enum qtxSpeedUnits : LONG {
  qtxCustomSpeedUnit = -1,
  qtxMetersPerSecond = 0,
  qtxFeetPerSecond,
  qtxKilometersPerHour,
  qtxMilesPerHour,
  qtxKnots,
};

class SpeedEngine : public UnitConverterBase {
 public:
  static constexpr int kUnits = 5;
  SpeedEngine();

 protected:
  const std::vector<std::vector<double>>& Factors() const override;
};

using SpeedConverterCore = SpeedEngine;

}  // namespace quantix
