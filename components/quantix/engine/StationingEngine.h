#pragma once
// The stationing engine: a length written as a count of whole hundreds or thousands of the
// display unit, a separator and the remainder ("12+34.5m"), or as a plain length.

#include "components/quantix/engine/LengthEngine.h"

namespace quantix {

enum qtxStationingFormat : LONG {
  qtxStandard = 1,
  qtxHundredsSlash = 2,
  qtxThousandsSlash = 3,
  qtxHundredsPlus = 4,
  qtxThousandsPlus = 5,
};

class StationingEngine : public LengthEngine {
 public:
  // Standard format, the unit shown, one decimal, no grouping (the grouping separator is a text
  // no station holds, so the parser never takes a comma for one).
  StationingEngine();

  HRESULT LoadRegionalSettings(LCID locale) override;
  // Station count and remainder; a value whose remainder, as it will be written, reaches the
  // divisor carries into the count (1299.96 m with one decimal is "13+00m", never "12+100m"). The
  // count is kept in double precision, so counts past 2^31 are written as they are.
  HRESULT FormatTo(double value, TextBuilder& builder) override;
  // Drops the first "+", then the first "/", and reads the rest as a length.
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;

  // The number in the display unit with `number`'s settings, then the unit symbol when `shown`.
  HRESULT FormatNumberAndSymbol(RealEngine& number, bool shown, double value, TextBuilder& builder);
  // Stored without a check; a format outside 1 to 5 writes plain lengths.
  HRESULT get_OutputFormat(LONG* format);
  HRESULT put_OutputFormat(LONG format);

 private:
  LONG m_outputFormat = qtxStandard;
};

}  // namespace quantix
