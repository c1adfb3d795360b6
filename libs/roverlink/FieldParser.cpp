#include "libs/roverlink/FieldParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace roverlink {

void CFieldParser::Reset(const CString& text, const CString& delimiters) {
  remaining_ = text;
  delimiters_ = delimiters.IsEmpty() ? CString(u",") : delimiters;
}

bool CFieldParser::NextField(CString* field) {
  if (trimLeft) remaining_.TrimLeft();
  if (remaining_.IsEmpty()) return false;
  const int cut = remaining_.FindOneOf(delimiters_);
  CString result;
  if (cut < 0) {
    result = remaining_;
    remaining_.Empty();
  } else {
    result = remaining_.Left(cut);
    remaining_ = remaining_.Mid(cut + 1);
  }
  if (trimLeft) result.TrimLeft();
  if (trimRight) result.TrimRight();
  if (field != nullptr) *field = result;
  return true;
}

namespace {

std::string Narrow(const CString& text) {
  std::string s;
  for (int i = 0; i < text.GetLength(); ++i) s += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return s;
}

}  // namespace

bool CFieldParser::NextDouble(double* value) {
  CString field;
  if (!NextField(&field)) return false;
  const std::string s = Narrow(field);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || errno == ERANGE) return false;
  *value = v;
  return true;
}

bool CFieldParser::NextInt(int* value) {
  CString field;
  if (!NextField(&field)) return false;
  const std::string s = Narrow(field);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || errno == ERANGE || v <= INT_MIN || v >= INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace roverlink
