/*
 * Shows a length held in metres in a chosen unit and reads typed lengths back into metres. Both
 * directions use one factor table, Format multiplying by an entry and Parse by its reciprocal.
 * Parse eats the text from the front: sign, number, and whatever is left must be a unit
 * abbreviation. The digits themselves are handled by the base class.
 */
#include "csys/geodetic/base/LengthConverter.h"

#include "csys/geodetic/base/ConverterFormat.h"
#include "csys/geodetic/base/NullValue.h"

namespace {

// Units per metre, indexed by unit code: 2 m times entry 12 gives 200 cm.
constexpr double kFormatFactors[13] = {
    1.0,                     // metre
    3.28083989501,           // international foot
    39.37007874012,          // inch
    1.0936132983366667,      // yard
    0.001,                   // kilometre
    0.0006213711922367424,   // statute mile
    0.0005399568034557236,   // nautical mile
    3.28083333333,           // US survey foot
    1000.0,                  // millimetre
    0.999986403685,          // German legal metre
    0.0497096953789394,      // chain
    4.97096953789394,        // link
    100.0,                   // centimetre
};

// The order in which a typed abbreviation is matched against the units.
constexpr int32_t kParseOrder[13] = {0, 12, 1, 2, 3, 4, 8, 9, 10, 11, 5, 6, 7};

}  // namespace

tLengthConverter::tLengthConverter(double metres) : tRealConverter(metres) {}

tConverter* tLengthConverter::IsKindOf(uint32_t code) {
  if (tConverter* self = AnswerKind(code, kType)) return self;
  return tRealConverter::IsKindOf(code);
}

tConverter* tLengthConverter::Clone() const {
  return new tLengthConverter(*this);
}

double tLengthConverter::FormatFactor(int32_t unit) {
  return unit >= 0 && unit < 13 ? kFormatFactors[unit] : 0.0;
}

double tLengthConverter::ParseFactor(int32_t unit) {
  return unit >= 0 && unit < 13 ? 1.0 / kFormatFactors[unit] : 0.0;
}

tWString& tLengthConverter::Format(tWString& out) {
  tConverterFormat* format = GetFormat();
  // Null has to be caught before scaling, since 1e308 times a factor other than 1 is no longer the
  // null value.
  if (IsNull()) {
    out = format->GetNullText();
    return out;
  }
  out = FormatNumber(GetValue() * FormatFactor(unit_));
  if (GetShowUnit() && GetBlankBeforeUnit()) out += u' ';
  if (GetShowUnit()) out += format->GetLengthAbbreviation(unit_);
  return out;
}

tConvertResult tLengthConverter::Parse(const tWString& text) {
  tConverterFormat* format = GetFormat();
  // Removing the blanks first lets the unit follow the number directly: "12.5 ft" becomes
  // "12.5ft", splits into "12.5" and "ft", and ends as about 3.81 m.
  tWString rest = text.Strip(4, tWString(u" ") + format->GetGroupingSeparator(), 1);
  if (IsNullText(rest)) {
    SetValue(kGeodeticNull);
    return tConvertResult();
  }
  const bool negative = TakeSign(rest) != 0;
  const tWString number = TakeNumber(rest);
  const tWString unitText = rest.ToUpper();
  int32_t unit = unit_;
  if (!unitText.IsEmpty()) {
    unit = -1;
    for (int32_t candidate : kParseOrder) {
      // The whole remainder must match, so "USFT" is not taken for "FT" and "ftx" is refused.
      if (format->GetLengthAbbreviation(candidate).ToUpper() == unitText) {
        unit = candidate;
        break;
      }
    }
    if (unit < 0) return tConvertResult(tConvertResult::kResidualRubbish);
  }
  double value = 0.0;
  const int32_t code = ParseNumber(number, value);
  if (code != tConvertResult::kOk) return tConvertResult(code);
  // A unit without a number, such as "ft", gives null, which must be neither scaled nor negated.
  if (value != kGeodeticNull) {
    value *= ParseFactor(unit);
    if (negative) value = -value;
  }
  // A length beyond the range is refused, and the refusal is reported.
  if (SetValue(value) != 0) return tConvertResult(tConvertResult::kNumberTooLarge);
  return tConvertResult();
}
