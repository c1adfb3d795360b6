/*
 * Collects characters in growable strings with a failure flag that is never cleared: after a
 * failed append, later ones do nothing. Formatting code can therefore append many pieces without
 * testing each, then check Failed or the result of TakeBSTR once at the end.
 */
#include "components/quantix/engine/TextBuffers.h"

#include <new>

namespace quantix {

namespace {

constexpr std::size_t kInitialRoom = 256;

}  // namespace

TextBuilder::TextBuilder() { text_.reserve(kInitialRoom); }

TextBuilder::TextBuilder(std::u16string_view initial) : TextBuilder() { Append(initial); }

bool TextBuilder::Room(std::size_t more) {
  if (failed_) return false;
  // Subtracting from the limit, not adding to the size, keeps a huge `more` from wrapping around.
  // The difference cannot go below zero because no append takes the text past the limit.
  if (more > kMaxTextLength - text_.size()) {
    failed_ = true;
    return false;
  }
  return true;
}

void TextBuilder::Append(char16_t c) {
  if (!Room(1)) return;
  try {
    text_.push_back(c);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void TextBuilder::Append(std::u16string_view text) {
  if (text.empty() || !Room(text.size())) return;
  try {
    text_.append(text);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void TextBuilder::Append(const OLECHAR* text) {
  if (text) Append(std::u16string_view(text));
}

void TextBuilder::AppendRepeated(char16_t c, std::size_t count) {
  if (count == 0 || !Room(count)) return;
  try {
    text_.append(count, c);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

HRESULT TextBuilder::TakeBSTR(BSTR* result) const {
  *result = nullptr;
  // Text built before the failure is withheld, so a caller never receives a cut-off value.
  if (failed_) return E_OUTOFMEMORY;
  BSTR text = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
  if (!text) return E_OUTOFMEMORY;
  *result = text;
  return S_OK;
}

DigitBuffer::DigitBuffer() { text_.reserve(kInitialRoom); }

DigitBuffer::DigitBuffer(std::string_view initial) : DigitBuffer() {
  for (char c : initial) Append(c);
}

void DigitBuffer::Append(char c) {
  if (failed_) return;
  if (text_.size() >= kMaxTextLength) {
    failed_ = true;
    return;
  }
  try {
    text_.push_back(c);
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

}  // namespace quantix
