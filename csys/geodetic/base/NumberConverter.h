#pragma once
// Number converters: tNumberConverter (width, sign mode, grouping), tLongConverter (a signed
// 32-bit value) and tRealConverter (a double with decimals, rounding and notation; null 1e308).
// Number text is read and written in the C locale; separators and signs come only from the
// converter's format (tConverterFormat).

#include <cstdint>

#include "csys/geodetic/base/Converter.h"
#include "csys/geodetic/base/String.h"

class tNumberConverter : public tConverter {
 public:
  static constexpr uint16_t kType = 25;

  tConverter* IsKindOf(uint32_t code) override;
  uint16_t GetType() const override { return kType; }

  tConvertResult ParseText(const tString& text) override;
  tString& FormatText(tString& out) override;
  // Widens text through the ANSI code page and parses it.
  tConvertResult ParseAnsi(const tString& text) override;
  // Formats, then converts to the ANSI code page.
  tString& FormatAnsi(tString& out) override;

  // Sets the value from UTF-16 text; a non-zero code leaves the value unchanged.
  virtual tConvertResult Parse(const tWString& text) = 0;
  // The value as UTF-16 text.
  virtual tWString& Format(tWString& out) = 0;
  virtual int IsNull() const = 0;

  // Minimum total width; shorter output is padded with '0' after the sign.
  int32_t GetWidth() const { return width_; }
  void SetWidth(int32_t width) { width_ = width; }
  // 0: always a sign; 1: the negative sign only; any other value: no sign.
  int32_t GetSignMode() const { return signMode_; }
  void SetSignMode(int32_t mode) { signMode_ = mode; }
  // Insert the grouping separator between groups of three integer digits.
  int32_t GetGrouping() const { return grouping_; }
  void SetGrouping(int32_t on) { grouping_ = on; }

  // "1234567" with ',' becomes "1,234,567"; a zero c inserts nothing.
  static tWString InsertGrouping(const tWString& digits, char16_t c);

 protected:
  explicit tNumberConverter(int32_t width) : width_(width) {}
  tNumberConverter(const tNumberConverter&) = default;

  // The sign character by the sign mode: negative asks for the negative sign; 0 for none.
  char16_t SignCharacter(bool negative);

 private:
  int32_t width_;
  int32_t signMode_ = 1;
  int32_t grouping_ = 0;
};

class tLongConverter : public tNumberConverter {
 public:
  static constexpr uint16_t kType = 2;

  explicit tLongConverter(int32_t value = 0);
  tLongConverter(const tLongConverter&) = default;

  tConverter* IsKindOf(uint32_t code) override;
  uint16_t GetType() const override { return kType; }
  tConverter* Clone() const override;

  tConvertResult Parse(const tWString& text) override;
  tWString& Format(tWString& out) override;
  int IsNull() const override { return 0; }

  int32_t GetValue() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

 private:
  int32_t value_;
};

class tRealConverter : public tNumberConverter {
 public:
  static constexpr uint16_t kType = 4;
  // Decimals: as many as are meaningful.
  static constexpr int32_t kAllDecimals = 10000;

  explicit tRealConverter(double value = 1e308);
  tRealConverter(const tRealConverter&) = default;

  tConverter* IsKindOf(uint32_t code) override;
  uint16_t GetType() const override { return kType; }
  tConverter* Clone() const override;

  tConvertResult Parse(const tWString& text) override;
  tWString& Format(tWString& out) override;
  // The value is exactly the null value 1e308.
  int IsNull() const override;

  // Stores x unless it is out of range; returns 1 when refused, 0 when stored.
  int SetValue(double x);
  double GetValue() const { return value_; }

  // 1 when x is not the null value and |x| > 1e101 (or x is not a number).
  static int IsOutOfRange(double x);

  int32_t GetMinimumIntegerDigits() const { return minimumIntegerDigits_; }
  void SetMinimumIntegerDigits(int32_t digits) { minimumIntegerDigits_ = digits; }
  // Largest number of decimals printed (kAllDecimals: as many as are meaningful). With fixed
  // decimals set, the minimum decimals follow (kAllDecimals giving 0).
  int32_t GetDecimals() const { return decimals_; }
  void SetDecimals(int32_t decimals);
  int32_t GetFixedDecimals() const { return fixedDecimals_; }
  void SetFixedDecimals(int32_t on);
  // Decimals always shown.
  int32_t GetMinimumDecimals() const { return minimumDecimals_; }
  void SetMinimumDecimals(int32_t decimals) { minimumDecimals_ = decimals; }
  // 0 fixed-point, 1 exponential.
  int32_t GetNotation() const { return notation_; }
  void SetNotation(int32_t notation) { notation_ = notation; }
  // 0 truncate, 1 round half up, 2 to a multiple of 5 in the last decimal, 3 of 25 in the last two.
  int32_t GetRounding() const { return rounding_; }
  void SetRounding(int32_t rounding) { rounding_ = rounding; }

  // x as text by this converter's settings (the null value gives the null text).
  tWString FormatNumber(double x);
  // Reads a number from text (blanks and grouping separators removed, the decimal separator
  // taken as '.'); an empty text or the null text gives the null value. Returns the code.
  int32_t ParseNumber(const tWString& text, double& x);
  // |x| rounded to the decimals by the rounding rule, nudged up against binary representation.
  double RoundForDisplay(double x) const;

 protected:
  // The text is empty or equals the null text, compared without case.
  int IsNullText(const tWString& text);
  // Removes a leading negative sign (returns 1) or positive sign (returns 0).
  int TakeSign(tWString& text);
  // Remove and return the leading run of ASCII digits / of other characters.
  static tWString TakeLeadingDigits(tWString& text);
  static tWString TakeLeadingNonDigits(tWString& text);
  // Removes and returns leading digits and, when the decimal separator follows, it and the
  // digits after it.
  tWString TakeNumber(tWString& text);

 private:
  int32_t minimumIntegerDigits_ = 0;
  int32_t decimals_ = 3;
  int32_t fixedDecimals_ = 0;
  int32_t minimumDecimals_ = 0;
  int32_t notation_ = 0;
  int32_t rounding_ = 1;
  double value_;
};
