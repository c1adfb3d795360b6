#pragma once
// The delimited-field parser under every text-file reader, the string tokenizer, and the number
// reader of typed fields.

#include <string_view>

#include "platform/core/CString.h"

namespace marvek {
struct LocaleInfo;
}

class CFieldParser {
 public:
  CFieldParser() { ResetOptions(); }
  CFieldParser(const CString& text, const CString& delimiters, bool throwOnError);

  // Delimiters ",", every flag off.
  void ResetOptions();
  void SetText(const CString& text) { m_remaining = text; }
  void SetDelimiters(const CString& delimiters) { m_delimiters = delimiters; }
  void SetThrowOnError(bool on) { m_throwOnError = on; }
  // A white-space delimiter followed by another delimiter counts as one.
  void SetCollapse(bool on = true) { m_collapse = on; }
  void SetTrimLeft() { m_trimLeft = true; }
  void SetTrimBoth() { m_trimLeft = m_trimRight = true; }

  // Each returns false when no field is left or the field does not convert, or throws the user
  // exception with throw-on-error; the field is consumed either way.
  bool NextField(CString& field);
  bool NextDouble(double& value);
  bool NextLocaleDouble(double& value);  // the user's decimal and thousands separators
  bool NextLong(long& value);            // 32-bit range
  bool NextInt(int& value);
  bool NextULong(unsigned long& value);  // 32-bit range
  bool NextUShort(unsigned short& value);

  const CString& Remaining() const { return m_remaining; }

 private:
  bool Fail();

  CString m_remaining;
  CString m_delimiters;
  bool m_throwOnError = false;
  bool m_collapse = false;
  bool m_trimLeft = false;
  bool m_trimRight = false;
};

class CStringTokenizer {
 public:
  CStringTokenizer(const CString& text, const CString& delimiter);
  virtual ~CStringTokenizer();
  // The next token; empty when none is left.
  virtual CString NextToken();
  virtual bool HasMoreTokens();
  int CountTokens() const { return m_count; }

 private:
  CString m_text;
  CString m_remaining;
  CString m_delimiter;
  int m_count = 0;
  int m_returned = 0;
};

// A number typed in the user's locale: every thousands separator removed, every decimal separator
// read as a point, then read as a C-locale number with only blanks and tabs around it.
bool ParseLocaleNumber(const CString& text, double& value);
// The same against a given locale, for readers of many fields that fetch the locale once.
bool ParseLocaleNumber(std::u16string_view text, const marvek::LocaleInfo& locale, double& value);
// A C-locale decimal number (sign, digits, ".", exponent) with only blanks and tabs around it;
// "inf", "nan", hexadecimal forms and values beyond the double range fail.
bool ParseNumberC(const CString& text, double& value);
