#pragma once
// The texts every converter shares: separators, signs, angle symbols, hemisphere letters, the
// null text and the unit abbreviations. The application installs one shared instance
// (tConverter::SetSharedFormat); a converter may own a copy of its own.

#include <cstdint>

#include "csys/geodetic/base/String.h"

class tConverterFormat {
 public:
  // The 78 texts, in their fixed order.
  enum Text : int {
    kDecimalSeparator = 0,
    kGroupingSeparator,
    kNegativeSign,
    kPositiveSign,
    kDegreeSymbol,
    kMinutesSymbol,
    kSecondsSymbol,
    kNorthLetter,
    kEastLetter,
    kWestLetter,
    kSouthLetter,
    kTimeSeparator,
    kPercentSymbol,
    kFirstMonth,                      // 14-25: "January" ... "December"
    kFirstWeekday = kFirstMonth + 12,  // 26-32: "Monday" ... "Sunday"
    kAm = kFirstWeekday + 7,
    kPm,
    kUnused35,
    kNullText,
    kFirstLengthAbbreviation,  // 37-49: "m", "cm", "ft", "in", "yd", "km", "mm", "Nam", "ch", "l", "mi", "nm", "USft"
    kFirstAreaAbbreviation = kFirstLengthAbbreviation + 13,
    kFirstSpeedAbbreviation = kFirstAreaAbbreviation + 6,
    kFirstDurationText = kFirstSpeedAbbreviation + 5,
    kFirstTemperatureText = kFirstDurationText + 7,
    kFirstPressureText = kFirstTemperatureText + 3,
    kFirstGradeText = kFirstPressureText + 4,
    kTextCount = kFirstGradeText + 4,
  };
  static_assert(kTextCount == 78);

  tConverterFormat();
  tConverterFormat(const tConverterFormat& other);
  tConverterFormat& operator=(const tConverterFormat& other);
  virtual ~tConverterFormat() = default;

  const tWString& GetText(Text which) const { return texts_[which]; }

  const tWString& GetDecimalSeparator() const { return texts_[kDecimalSeparator]; }
  const tWString& GetGroupingSeparator() const { return texts_[kGroupingSeparator]; }
  const tWString& GetNegativeSign() const { return texts_[kNegativeSign]; }
  const tWString& GetPositiveSign() const { return texts_[kPositiveSign]; }
  const tWString& GetDegreeSymbol() const { return texts_[kDegreeSymbol]; }
  const tWString& GetMinutesSymbol() const { return texts_[kMinutesSymbol]; }
  const tWString& GetSecondsSymbol() const { return texts_[kSecondsSymbol]; }
  const tWString& GetNorthLetter() const { return texts_[kNorthLetter]; }
  const tWString& GetEastLetter() const { return texts_[kEastLetter]; }
  const tWString& GetWestLetter() const { return texts_[kWestLetter]; }
  const tWString& GetSouthLetter() const { return texts_[kSouthLetter]; }
  void SetDecimalSeparator(const tWString& text) { texts_[kDecimalSeparator] = text; }
  void SetGroupingSeparator(const tWString& text) { texts_[kGroupingSeparator] = text; }
  void SetNegativeSign(const tWString& text) { texts_[kNegativeSign] = text; }
  void SetPositiveSign(const tWString& text) { texts_[kPositiveSign] = text; }
  void SetDegreeSymbol(const tWString& text) { texts_[kDegreeSymbol] = text; }
  void SetMinutesSymbol(const tWString& text) { texts_[kMinutesSymbol] = text; }
  void SetSecondsSymbol(const tWString& text) { texts_[kSecondsSymbol] = text; }
  void SetNorthLetter(const tWString& text) { texts_[kNorthLetter] = text; }
  void SetEastLetter(const tWString& text) { texts_[kEastLetter] = text; }
  void SetWestLetter(const tWString& text) { texts_[kWestLetter] = text; }
  void SetSouthLetter(const tWString& text) { texts_[kSouthLetter] = text; }

  // What Format gives for the null value; Parse takes it, compared without case, as null.
  const tWString& GetNullText() const { return texts_[kNullText]; }
  // The abbreviation of a length unit code 0 to 12 (the empty text for another code).
  const tWString& GetLengthAbbreviation(int32_t unit) const;

 private:
  tWString texts_[kTextCount];
  int32_t baseYear_ = 1960;
};
