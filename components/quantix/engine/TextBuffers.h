#pragma once
// The growable buffers of formatting and parsing: `TextBuilder` collects the wide characters of
// a formatted value, `DigitBuffer` the narrow characters of a number for the decimal conversion.
// Both grow geometrically and hold up to kMaxTextLength characters; past that, or when memory
// runs out, an append fails and the buffer stays failed (the caller answers E_OUTOFMEMORY).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/com/Automation.h"

namespace quantix {

// The longest text a converter writes or reads: 16 Mi characters.
inline constexpr std::size_t kMaxTextLength = std::size_t{1} << 24;

class TextBuilder {
 public:
  TextBuilder();
  explicit TextBuilder(std::u16string_view initial);

  void Append(char16_t c);
  void Append(std::u16string_view text);
  // A null or empty text appends nothing.
  void Append(const OLECHAR* text);
  void AppendRepeated(char16_t c, std::size_t count);

  bool Failed() const { return failed_; }
  std::size_t Length() const { return text_.size(); }
  const std::u16string& Text() const { return text_; }
  // A BSTR of exactly the built characters; E_OUTOFMEMORY when the builder failed or the copy
  // cannot be made (the out text is then null).
  HRESULT TakeBSTR(BSTR* result) const;

 private:
  bool Room(std::size_t more);
  std::u16string text_;
  bool failed_ = false;
};

class DigitBuffer {
 public:
  DigitBuffer();
  explicit DigitBuffer(std::string_view initial);

  void Append(char c);
  bool Failed() const { return failed_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool failed_ = false;
};

}  // namespace quantix
