/*
 * Supplies the unit layer with the symbols and conversion factors of the five speed units.
 */
#include "components/quantix/engine/SpeedEngine.h"

#include "components/quantix/engine/UnitConstants.h"

namespace quantix {

SpeedEngine::SpeedEngine() : UnitConverterBase(kUnits) { put_UnitSymbols(u"m/s\nft/s\nkm/h\nmph\nkts"); }

const std::vector<std::vector<double>>& SpeedEngine::Factors() const {
  // Built once, on first use. The rows must keep the order of the symbol list above and of
  // qtxSpeedUnits.
  static const std::vector<std::vector<double>> factors = [] {
    const UnitConstants& c = Constants();
    return std::vector<std::vector<double>>{
        {1},
        {c.feetPerMetre},
        {0.001, c.secondsPerHour},
        {c.milesPerMetre, c.secondsPerHour},
        {0.0005399568034557236, c.secondsPerHour},
    };
  }();
  return factors;
}

}  // namespace quantix
