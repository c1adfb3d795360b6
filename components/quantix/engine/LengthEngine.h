#pragma once
// The length engine: the unit layer with the thirteen length units, the metre as base unit.

#include "components/quantix/engine/UnitConverterBase.h"

namespace quantix {

enum qtxLengthUnits : LONG {
  qtxCustomLengthUnit = -1,
  qtxMeters = 0,
  qtxFeet,
  qtxInches,
  qtxYards,
  qtxKilometers,
  qtxMiles,
  qtxNauticalMiles,
  qtxUSSurveyFeet,
  qtxMillimeters,
  qtxNamibianMeters,
  qtxChains,
  qtxLinks,
  qtxCentimeters,
};

class LengthEngine : public UnitConverterBase {
 public:
  static constexpr int kUnits = 13;
  LengthEngine();

 protected:
  const std::vector<std::vector<double>>& Factors() const override;
};

using LengthConverterCore = LengthEngine;

}  // namespace quantix
