#pragma once
// The library's own reader of delimited fields over a text (the library carries its own build
// so that it depends on no reader of the field program). Fields are cut at any character of the
// delimiter set ("," by default).

#include "platform/core/CString.h"

namespace roverlink {

class CFieldParser {
 public:
  CFieldParser() = default;
  explicit CFieldParser(const CString& text, const CString& delimiters = CString(u",")) {
    Reset(text, delimiters);
  }
  void Reset(const CString& text, const CString& delimiters = CString(u","));

  // The next field; false when the remaining text is empty.
  bool NextField(CString* field);
  // The next field as a decimal real or integer; false when no number can be read from it.
  bool NextDouble(double* value);
  bool NextInt(int* value);
  const CString& Remaining() const { return remaining_; }

  bool trimLeft = false;
  bool trimRight = false;

 private:
  CString remaining_;
  CString delimiters_{u","};
};

}  // namespace roverlink
