#pragma once
// The integer engine: a 32-bit signed value with the integer subset of the number settings
// (prefixes, suffixes, grouping, leading zeros and signs; no decimals, no exponent). Its getters
// write through the out pointer without testing it (callers pass valid ones).

#include "components/quantix/engine/ConverterBase.h"

namespace quantix {

class IntegerEngine : public LongConverterBase {
 public:
  IntegerEngine() = default;
  IntegerEngine(const IntegerEngine& other) { *this = other; }
  IntegerEngine& operator=(const IntegerEngine& other);

  HRESULT LoadRegionalSettings(LCID locale) override;
  HRESULT ParseFrom(TextScanner& scanner, LONG* value, VARIANT_BOOL* success) override;
  HRESULT FormatTo(LONG value, TextBuilder& builder) override;

  virtual HRESULT get_PositivePrefix(BSTR* value);
  virtual HRESULT put_PositivePrefix(const OLECHAR* value);
  virtual HRESULT get_NegativePrefix(BSTR* value);
  virtual HRESULT put_NegativePrefix(const OLECHAR* value);
  virtual HRESULT get_PositiveSuffix(BSTR* value);
  virtual HRESULT put_PositiveSuffix(const OLECHAR* value);
  virtual HRESULT get_NegativeSuffix(BSTR* value);
  virtual HRESULT put_NegativeSuffix(const OLECHAR* value);
  virtual HRESULT get_GroupingSeparator(BSTR* value);
  virtual HRESULT put_GroupingSeparator(const OLECHAR* value);
  virtual HRESULT get_GroupingSize(LONG* value);
  virtual HRESULT put_GroupingSize(LONG value);
  virtual HRESULT get_LeadingZeros(LONG* value);
  virtual HRESULT put_LeadingZeros(LONG value);
  virtual HRESULT get_NegativeSign(BSTR* value);
  virtual HRESULT get_PositiveSign(BSTR* value);
  virtual HRESULT put_NegativeSign(const OLECHAR* value);
  virtual HRESULT put_PositiveSign(const OLECHAR* value);

 private:
  // The number with these negative affixes in place of the engine's.
  HRESULT FormatWith(LONG value, TextBuilder& builder, const OwnedString& negativePrefix,
                     const OwnedString& negativeSuffix);

  OwnedString m_positivePrefix;
  OwnedString m_negativePrefix = u"-";
  OwnedString m_positiveSuffix;
  OwnedString m_negativeSuffix;
  OwnedString m_groupingSeparator = u",";
  OwnedString m_negativeSign = u"-";
  OwnedString m_positiveSign = u"+";
  LONG m_groupingSize = 0;
  LONG m_leadingZeros = 1;
};

// A decimal text ("+", "-" or a digit first, then digits) as a 32-bit value: false, with nothing
// written, when it does not fit (2147483647 and -2147483648 do; 2147483648 does not).
bool StrToLongChecked(const char* text, LONG* out);

}  // namespace quantix
