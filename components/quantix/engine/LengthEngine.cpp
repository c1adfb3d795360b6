/*
 * Supplies the length units to the shared unit converter as a list of symbols and a table of
 * factors.
 */
#include "components/quantix/engine/LengthEngine.h"

#include "components/quantix/engine/UnitConstants.h"

namespace quantix {

LengthEngine::LengthEngine() : UnitConverterBase(kUnits) {
  // The order must match the rows of Factors(): a symbol and its factor share a position.
  put_UnitSymbols(u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm");
}

const std::vector<std::vector<double>>& LengthEngine::Factors() const {
  // Units per metre; the computed ones come from the shared constants.
  static const std::vector<std::vector<double>> factors = [] {
    // Built once, on the first call, and then shared by all instances. Each row holds a single
    // multiplier from metres: 2.5 m * 100 = 250 cm.
    const UnitConstants& c = Constants();
    return std::vector<std::vector<double>>{
        {1},
        {c.feetPerMetre},
        {c.inchesPerMetre},
        {c.yardsPerMetre},
        {0.001},
        {c.milesPerMetre},
        {0.0005399568034557236},
        {c.usSurveyFeetPerMetre},
        {1000},
        {0.999986403685},
        {c.chainsPerMetre},
        {c.linksPerMetre},
        {100},
    };
  }();
  return factors;
}

}  // namespace quantix
