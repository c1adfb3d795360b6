#pragma once
// The cursor over a private copy of a text that every parse runs over. Characters compare
// without regard to case: by the locale's rules (the platform's case-insensitive comparison)
// when the scanner has a locale, by folding the ASCII capitals alone when it has none.

#include <string>

#include "components/quantix/engine/StringProperties.h"
#include "platform/core/locale/LocaleTypes.h"

namespace quantix {

class TextScanner {
 public:
  // A null text stays null (callers never scan one).
  TextScanner(const OLECHAR* text, LCID locale);

  // The character at the cursor; NUL at the end.
  char16_t Peek() const { return position_ < text_.size() ? text_[position_] : u'\0'; }
  // The character `offset` places past the cursor; NUL past the end.
  char16_t PeekAt(std::size_t offset) const {
    return position_ + offset < text_.size() ? text_[position_ + offset] : u'\0';
  }
  bool AtEnd() const { return Peek() == u'\0'; }
  void Advance(std::size_t count = 1) { position_ += count; }
  std::size_t Position() const { return position_; }

  bool CharsEqual(char16_t a, char16_t b) const;
  // Consumes `c` when it stands at the cursor.
  bool MatchChar(char16_t c);
  // A null or empty `s` matches at once without moving; else `s` is consumed when the text at the
  // cursor holds it.
  bool MatchText(const OLECHAR* s);
  // False for a null or empty `s`, else MatchText.
  bool MatchString(const OLECHAR* s);
  bool MatchText(const OwnedString& s) { return MatchText(s ? s->c_str() : nullptr); }
  bool MatchString(const OwnedString& s) { return MatchString(s ? s->c_str() : nullptr); }
  // Consumes blanks (U+0020 only).
  void SkipSpaces();
  // Follows up to `count` keywords at once (nulls allowed) and flags those whose complete match
  // reaches the end of the longest run: mode 0 flags a null keyword too (when nothing matched),
  // mode 1 only non-null ones, mode 2 only those that matched at least one character. The cursor
  // moves past the run when any keyword is flagged; the result says whether one is.
  bool MatchKeywords(const OLECHAR* const* keywords, bool* matched, long* lengths, int count, int mode);
  // Deletes the first character of the text equal to `c`; the cursor stays.
  void RemoveChar(char16_t c);

 private:
  std::u16string text_;
  std::size_t position_ = 0;
  LCID locale_;
};

}  // namespace quantix
