#include "app/foundation/util/FieldParser.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/WideChar.h"
#include "platform/core/locale/LocaleInfo.h"

CFieldParser::CFieldParser(const CString& text, const CString& delimiters, bool throwOnError) {
  ResetOptions();
  m_remaining = text;
  m_delimiters = delimiters;
  m_throwOnError = throwOnError;
}

void CFieldParser::ResetOptions() {
  m_delimiters = u",";
  m_throwOnError = m_collapse = m_trimLeft = m_trimRight = false;
}

bool CFieldParser::Fail() {
  if (m_throwOnError) AfxThrowUserException();
  return false;
}

bool CFieldParser::NextField(CString& field) {
  if (m_trimLeft) m_remaining.TrimLeft();
  if (m_remaining.IsEmpty()) return Fail();
  const int at = m_remaining.FindOneOf(m_delimiters.GetString());
  if (at < 0) {
    field = m_remaining;
    m_remaining.Empty();
  } else {
    const char16_t delimiter = m_remaining[at];
    field = m_remaining.Left(at);
    m_remaining = m_remaining.Mid(at + 1);
    if (m_collapse && !m_remaining.IsEmpty()) {
      m_remaining.TrimLeft();
      if (iswspace(delimiter) && !m_remaining.IsEmpty() && m_delimiters.Find(m_remaining[0]) >= 0) {
        m_remaining = m_remaining.Mid(1);
        m_remaining.TrimLeft();
      }
    }
  }
  if (m_trimLeft) field.TrimLeft();
  if (m_trimRight) field.TrimRight();
  return true;
}

bool CFieldParser::NextDouble(double& value) {
  CString field;
  if (!NextField(field)) return false;
  char16_t* end = nullptr;
  const double v = wcstod(field.GetString(), &end);
  if (v == HUGE_VAL || v == -HUGE_VAL || (v == 0 && end == field.GetString())) return Fail();
  value = v;
  return true;
}

bool CFieldParser::NextLocaleDouble(double& value) {
  CString field;
  if (!NextField(field)) return false;
  double v = 0;
  if (!ParseLocaleNumber(field, v)) return Fail();
  value = v;
  return true;
}

bool CFieldParser::NextLong(long& value) {
  CString field;
  if (!NextField(field)) return false;
  char16_t* end = nullptr;
  const LONG v = wcstol(field.GetString(), &end, 10);
  if ((v == 0 && end == field.GetString()) || v == INT_MAX || v == INT_MIN) return Fail();
  value = v;
  return true;
}

bool CFieldParser::NextInt(int& value) {
  long v = 0;
  if (!NextLong(v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool CFieldParser::NextULong(unsigned long& value) {
  CString field;
  if (!NextField(field)) return false;
  char16_t* end = nullptr;
  const ULONG v = wcstoul(field.GetString(), &end, 10);
  if ((v == 0 && end == field.GetString()) || v == UINT_MAX) return Fail();
  value = v;
  return true;
}

bool CFieldParser::NextUShort(unsigned short& value) {
  unsigned long v = 0;
  if (!NextULong(v)) return false;
  value = static_cast<unsigned short>(v & 0xFFFF);
  return true;
}

CStringTokenizer::CStringTokenizer(const CString& text, const CString& delimiter)
    : m_text(text), m_delimiter(delimiter) {
  m_text.Trim();
  m_remaining = m_text;
  if (m_delimiter.IsEmpty()) {
    m_count = m_text.IsEmpty() ? 0 : 1;
    return;
  }
  CString rest = m_text;
  for (int at; (at = rest.Find(m_delimiter.GetString())) >= 0;) {
    ++m_count;
    rest = rest.Mid(at + m_delimiter.GetLength());
    rest.TrimLeft();
  }
  if (!rest.IsEmpty()) ++m_count;
}

CStringTokenizer::~CStringTokenizer() = default;

bool CStringTokenizer::HasMoreTokens() { return m_returned < m_count; }

CString CStringTokenizer::NextToken() {
  if (!HasMoreTokens()) return CString();
  const int at = m_delimiter.IsEmpty() ? -1 : m_remaining.Find(m_delimiter.GetString());
  CString token;
  if (at < 0) {
    token = m_remaining;
    m_remaining.Empty();
  } else {
    token = m_remaining.Left(at);
    m_remaining = m_remaining.Mid(at + m_delimiter.GetLength());
    m_remaining.TrimLeft();
  }
  ++m_returned;
  return token;
}

bool ParseNumberC(const CString& text, double& value) {
  const char16_t* s = text.GetString();
  while (*s == u' ' || *s == u'\t') ++s;
  char16_t* end = nullptr;
  const double v = wcstod(s, &end);
  if (end == s) return false;
  // Only the decimal form is a number here: the C library also reads "inf", "nan" and
  // hexadecimal forms, and a value beyond the double range reads as infinite.
  for (const char16_t* c = s; c != end; ++c) {
    if (!((*c >= u'0' && *c <= u'9') || *c == u'.' || *c == u'+' || *c == u'-' || *c == u'e' || *c == u'E'))
      return false;
  }
  if (!std::isfinite(v)) return false;
  while (*end == u' ' || *end == u'\t') ++end;
  if (*end != 0) return false;
  value = v;
  return true;
}

namespace {

bool IsPlainNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

// A plain number: an optional sign, digits, and at most one decimal separator followed by
// digits, nothing else. It reads the same with or without the separators' rewriting, so it is
// read at once; every other form takes the full path.
bool ParsePlainNumber(std::u16string_view text, const marvek::LocaleInfo& locale, double& value) {
  if (locale.decimalSeparator.size() != 1 || text.empty() || text.size() > 64) return false;
  const char16_t decimal = locale.decimalSeparator[0];
  if (IsPlainNumberChar(decimal)) return false;
  for (char16_t c : locale.thousandsSeparator)
    if (IsPlainNumberChar(c) || c == decimal) return false;
  char ascii[64];
  std::size_t size = 0;
  std::size_t at = 0;
  if (text[0] == u'-') ascii[size++] = '-';
  if (text[0] == u'-' || text[0] == u'+') ++at;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits)
    ascii[size++] = static_cast<char>(text[at]);
  if (digits == 0) return false;
  if (at < text.size()) {
    if (text[at] != decimal) return false;
    ascii[size++] = '.';
    digits = 0;
    for (++at; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits)
      ascii[size++] = static_cast<char>(text[at]);
    if (digits == 0 || at != text.size()) return false;
  }
  double v = 0.0;
  const auto [end, error] = std::from_chars(ascii, ascii + size, v);
  if (error != std::errc() || end != ascii + size || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseLocaleNumber(std::u16string_view text, const marvek::LocaleInfo& locale, double& value) {
  if (text.empty()) return false;
  if (ParsePlainNumber(text, locale, value)) return true;
  CString plain(text);
  if (!locale.thousandsSeparator.empty())
    plain.Replace(CString(locale.thousandsSeparator).GetString(), u"");
  if (!locale.decimalSeparator.empty() && locale.decimalSeparator != u".")
    plain.Replace(CString(locale.decimalSeparator).GetString(), u".");
  return ParseNumberC(plain, value);
}

bool ParseLocaleNumber(const CString& text, double& value) {
  if (text.IsEmpty()) return false;
  return ParseLocaleNumber(text.view(), marvek::UserLocale(), value);
}
