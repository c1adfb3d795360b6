#pragma once
// Lengths: kept in metres, shown and typed in one of thirteen units.
//
// Unit codes: 0 metre "m", 1 international foot "ft", 2 inch "in", 3 yard "yd", 4 kilometre
// "km", 5 statute mile "mi", 6 nautical mile "nm", 7 US survey foot "USft", 8 millimetre "mm",
// 9 German legal metre "Nam", 10 chain "ch", 11 link "l", 12 centimetre "cm". Another code
// formats 0 and parses every number to 0.

#include <cstdint>

#include "csys/geodetic/base/NumberConverter.h"

class tLengthConverter : public tRealConverter {
 public:
  static constexpr uint16_t kType = 28;

  // value in metres (null by default).
  explicit tLengthConverter(double metres = 1e308);
  tLengthConverter(const tLengthConverter&) = default;

  tConverter* IsKindOf(uint32_t code) override;
  uint16_t GetType() const override { return kType; }
  tConverter* Clone() const override;

  // The value in the unit, with the unit's abbreviation when show unit is set.
  tWString& Format(tWString& out) override;
  // A number with an optional sign and unit abbreviation (any case; blanks and grouping
  // separators ignored): "12.5 ft", "-5FT", "1 234 m". Without an abbreviation the converter's
  // unit applies; the abbreviation does not change the converter's unit. Codes: 1 for an unknown
  // unit or text after it, 18 for a malformed number, 19 for a length beyond 1e101 m.
  tConvertResult Parse(const tWString& text) override;

  int32_t GetUnits() const { return unit_; }
  void SetUnits(int32_t unit) { unit_ = unit; }

  // Metres to the unit, and the unit to metres (1 / the first); 0 for an unknown unit.
  static double FormatFactor(int32_t unit);
  static double ParseFactor(int32_t unit);

 private:
  int32_t unit_ = 0;
};
