#pragma once
// The real-number engine: the number settings every double-valued converter shares (decimal
// places, prefixes, suffixes, separators, signs, leading and trailing zeros, grouping, the real
// format and scientific parsing), the number formatter and the number parser. The unit-bearing
// engines each hold one and reach its settings through these operations.
//
// Digits come from the exact binary value, correctly rounded to the digits asked for, exact ties
// to even (0.125 to two decimals is "0.12"): the rounding glibc's printf does, so the libraries
// of the set write the same digits for the same double.

#include <string>

#include "components/quantix/engine/ConverterBase.h"

namespace quantix {

struct Affixes;

enum qtxRealFormats : LONG { qtxNormal = 0, qtxScientific = 1 };

class RealEngine : public DoubleConverterBase {
 public:
  RealEngine() = default;
  RealEngine(const RealEngine& other) { *this = other; }
  // Copies the lenient flag, the locale and every setting; assigning to itself does nothing.
  RealEngine& operator=(const RealEngine& other);

  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT ParseFrom(TextScanner& scanner, double* value, VARIANT_BOOL* success) override;
  HRESULT FormatTo(double value, TextBuilder& builder) override;

  // Getters answer E_INVALIDARG for a null out pointer; text getters give a new BSTR copy (null
  // for a null setting). Puts outside the accepted values give E_INVALIDARG and change nothing.
  virtual HRESULT get_ParseScientific(VARIANT_BOOL* value);
  virtual HRESULT put_ParseScientific(VARIANT_BOOL value);
  virtual HRESULT get_RealFormat(LONG* value);
  virtual HRESULT put_RealFormat(LONG value);
  virtual HRESULT get_DecimalPlaces(LONG* value);
  virtual HRESULT put_DecimalPlaces(LONG value);
  virtual HRESULT get_PositivePrefix(BSTR* value);
  virtual HRESULT put_PositivePrefix(const OLECHAR* value);
  virtual HRESULT get_NegativePrefix(BSTR* value);
  virtual HRESULT put_NegativePrefix(const OLECHAR* value);
  virtual HRESULT get_PositiveSuffix(BSTR* value);
  virtual HRESULT put_PositiveSuffix(const OLECHAR* value);
  virtual HRESULT get_NegativeSuffix(BSTR* value);
  virtual HRESULT put_NegativeSuffix(const OLECHAR* value);
  virtual HRESULT get_DecimalSeparator(BSTR* value);
  virtual HRESULT put_DecimalSeparator(const OLECHAR* value);
  virtual HRESULT get_GroupingSeparator(BSTR* value);
  virtual HRESULT put_GroupingSeparator(const OLECHAR* value);
  virtual HRESULT get_GroupingSize(LONG* value);
  virtual HRESULT put_GroupingSize(LONG value);
  virtual HRESULT get_LeadingZeros(LONG* value);
  virtual HRESULT put_LeadingZeros(LONG value);
  virtual HRESULT get_TrailingZeros(LONG* value);
  virtual HRESULT put_TrailingZeros(LONG value);
  virtual HRESULT get_NegativeSign(BSTR* value);
  virtual HRESULT get_PositiveSign(BSTR* value);
  virtual HRESULT put_NegativeSign(const OLECHAR* value);
  virtual HRESULT put_PositiveSign(const OLECHAR* value);
  // Digits with grouping and one decimal separator, without sign, prefix, suffix or exponent;
  // `sawDecimal` tells whether the separator came. Always S_OK but when memory runs out.
  virtual HRESULT ParseUnsigned(TextScanner& scanner, double* value, VARIANT_BOOL* success, bool* sawDecimal);

  const OwnedString& ExponentSymbol() const { return m_exponentSymbol; }
  const OwnedString& NegativePrefixText() const { return m_negativePrefix; }
  const OwnedString& NegativeSuffixText() const { return m_negativeSuffix; }
  // Exchanges the positive affixes with the caller's for the length of a call (nothing copied).
  void SwapPositiveAffixes(OwnedString& prefix, OwnedString& suffix) {
    m_positivePrefix.swap(prefix);
    m_positiveSuffix.swap(suffix);
  }
  // Exchanges all four affixes with the caller's (nothing copied).
  void SwapAffixes(OwnedString& positivePrefix, OwnedString& negativePrefix, OwnedString& positiveSuffix,
                   OwnedString& negativeSuffix) {
    m_positivePrefix.swap(positivePrefix);
    m_negativePrefix.swap(negativePrefix);
    m_positiveSuffix.swap(positiveSuffix);
    m_negativeSuffix.swap(negativeSuffix);
  }
  // The prefix, sign and suffix texts the sign rules read.
  Affixes Signs() const;
  VARIANT_BOOL ParseScientific() const { return m_parseScientific; }

 private:
  LONG m_decimalPlaces = -1;
  OwnedString m_positivePrefix;
  OwnedString m_negativePrefix = u"-";
  OwnedString m_positiveSuffix;
  OwnedString m_negativeSuffix;
  OwnedString m_decimalSeparator = u".";
  OwnedString m_groupingSeparator = u",";
  OwnedString m_negativeSign = u"-";
  OwnedString m_positiveSign = u"+";
  OwnedString m_exponentSymbol = u"e";
  LONG m_realFormat = qtxNormal;
  VARIANT_BOOL m_parseScientific = VARIANT_TRUE;
  LONG m_groupingSize = 0;
  LONG m_leadingZeros = 1;
  LONG m_trailingZeros = 0;
};

// The digits of |value| and the place of the decimal point: `SignificantDigits` gives `count`
// (1 to 17) significant digits, `FixedDigits` the digits with `fraction` (0 or more) digits after
// the point, leading zeros dropped. `point` is the number of digits before the point (zero or
// negative below 1). Zero gives `count` zeros, and no digits for `FixedDigits` (a value rounding
// to zero as well), with point 0.
struct DecimalDigits {
  std::string digits;
  int point = 0;
  bool negative = false;
};
DecimalDigits SignificantDigits(double value, int count);
DecimalDigits FixedDigits(double value, int fraction);

}  // namespace quantix
