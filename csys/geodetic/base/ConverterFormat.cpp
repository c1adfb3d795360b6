#include "csys/geodetic/base/ConverterFormat.h"

namespace {

// Defaults, in the order of tConverterFormat::Text; narrow, widened through the ANSI code page.
constexpr const char* kDefaults[tConverterFormat::kTextCount] = {
    ".", ",", "-", "+", "\x01", "'", "\"", "N", "E", "W", "S", ":", "%",
    "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December",
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
    "am", "pm", "", "",
    "m", "cm", "ft", "in", "yd", "km", "mm", "Nam", "ch", "l", "mi", "nm", "USft",
    "sq.meters", "acres", "sq.ft", "ha", "sq.km", "sq.mi",
    "m/s", "kts", "ft/s", "km/h", "mph",
    "w", "d", "h", "m", "s", "ms", ":",
    "\x01" "C", "\x01" "K", "\x01" "F",
    "Pa", "mmHg", "inHg", "mBar",
    "vert", "horiz", ":", "-vert",
};

// Position of each length unit's abbreviation among texts 37-49, by unit code.
constexpr int kLengthAbbreviationIndex[13] = {
    0,   // 0 metre "m"
    2,   // 1 international foot "ft"
    3,   // 2 inch "in"
    4,   // 3 yard "yd"
    5,   // 4 kilometre "km"
    10,  // 5 statute mile "mi"
    11,  // 6 nautical mile "nm"
    12,  // 7 US survey foot "USft"
    6,   // 8 millimetre "mm"
    7,   // 9 German legal metre "Nam"
    8,   // 10 chain "ch"
    9,   // 11 link "l"
    1,   // 12 centimetre "cm"
};

}  // namespace

tConverterFormat::tConverterFormat() {
  for (int i = 0; i < kTextCount; ++i) texts_[i] = tWString(kDefaults[i]);
}

tConverterFormat::tConverterFormat(const tConverterFormat& other) : baseYear_(other.baseYear_) {
  for (int i = 0; i < kTextCount; ++i) texts_[i] = other.texts_[i];
}

tConverterFormat& tConverterFormat::operator=(const tConverterFormat& other) {
  for (int i = 0; i < kTextCount; ++i) texts_[i] = other.texts_[i];
  baseYear_ = other.baseYear_;
  return *this;
}

const tWString& tConverterFormat::GetLengthAbbreviation(int32_t unit) const {
  static const tWString kNone;
  if (unit < 0 || unit > 12) return kNone;
  return texts_[kFirstLengthAbbreviation + kLengthAbbreviationIndex[unit]];
}
