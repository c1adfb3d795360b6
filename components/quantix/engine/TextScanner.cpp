/*
 * Walks a cursor through a copied text and matches characters, symbols or sets of keywords there.
 * A matcher consumes its whole match or leaves the cursor alone, so callers can try alternatives
 * from the same place. Comparisons go through CharsEqual, which applies the locale, and a NUL ends
 * the text wherever it stands.
 */
#include "components/quantix/engine/TextScanner.h"

#include "platform/core/locale/LocaleInfo.h"

namespace quantix {

TextScanner::TextScanner(const OLECHAR* text, LCID locale) : locale_(locale) {
  if (text) text_ = text;
}

bool TextScanner::CharsEqual(char16_t a, char16_t b) const {
  if (locale_ != 0) return CompareStringW(locale_, NORM_IGNORECASE, &a, 1, &b, 1) == CSTR_EQUAL;
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return fold(a) == fold(b);
}

bool TextScanner::MatchChar(char16_t c) {
  if (AtEnd() || !CharsEqual(Peek(), c)) return false;
  ++position_;
  return true;
}

bool TextScanner::MatchText(const OLECHAR* s) {
  if (!s || !*s) return true;
  std::size_t i = 0;
  for (; s[i]; ++i) {
    const std::size_t at = position_ + i;
    if (at >= text_.size() || text_[at] == u'\0' || !CharsEqual(text_[at], s[i])) return false;
  }
  position_ += i;
  return true;
}

bool TextScanner::MatchString(const OLECHAR* s) {
  if (!s || !*s) return false;
  return MatchText(s);
}

void TextScanner::SkipSpaces() {
  while (MatchChar(u' ')) {
  }
}

bool TextScanner::MatchKeywords(const OLECHAR* const* keywords, bool* matched, long* lengths, int count, int mode) {
  for (int k = 0; k < count; ++k) lengths[k] = 0;
  std::size_t i = 0;
  while (position_ + i < text_.size() && text_[position_ + i] != u'\0') {
    const char16_t c = text_[position_ + i];
    bool advanced = false;
    for (int k = 0; k < count; ++k) {
      const OLECHAR* keyword = keywords[k];
      // A keyword advances while its count equals `i`, so one miss drops it for good. On "mm2",
      // "m" stops at 1 and "mm" reaches 2.
      if (keyword && static_cast<std::size_t>(lengths[k]) == i && keyword[i] != u'\0' && CharsEqual(keyword[i], c)) {
        ++lengths[k];
        advanced = true;
      }
    }
    if (!advanced) break;
    ++i;
  }
  bool any = false;
  for (int k = 0; k < count; ++k) {
    const OLECHAR* keyword = keywords[k];
    // Just the longest run counts: for "mmq" the keywords "m" and "mmx" give a run of 2 that
    // neither completes, so nothing is flagged and the cursor stays.
    const bool complete = static_cast<std::size_t>(lengths[k]) == i;
    bool flag = false;
    switch (mode) {
      case 0: flag = complete && (!keyword || keyword[lengths[k]] == u'\0'); break;
      case 1: flag = complete && keyword && keyword[lengths[k]] == u'\0'; break;
      default: flag = complete && keyword && keyword[lengths[k]] == u'\0' && lengths[k] != 0; break;
    }
    matched[k] = flag;
    any = any || flag;
  }
  if (any) position_ += i;
  return any;
}

void TextScanner::RemoveChar(char16_t c) {
  // The search starts at the beginning of the text, not at the cursor; a deletion before the
  // cursor shifts the text beneath it by one.
  for (std::size_t i = 0; i < text_.size() && text_[i] != u'\0'; ++i) {
    if (CharsEqual(text_[i], c)) {
      text_.erase(i, 1);
      return;
    }
  }
}

}  // namespace quantix
