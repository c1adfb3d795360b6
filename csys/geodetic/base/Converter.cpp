/*
 * Settles which format a converter works with: one that it owns and deletes, or the process-wide
 * one that it only points to.
 */
#include "csys/geodetic/base/Converter.h"

#include "csys/geodetic/base/ConverterFormat.h"

namespace {
tConverterFormat* g_sharedFormat = nullptr;
}

// The copy gets a format object of its own, so that both destructors can delete theirs.
tConverter::tConverter(const tConverter& other)
    : format_(other.format_ == nullptr ? nullptr : new tConverterFormat(*other.format_)),
      showUnit_(other.showUnit_),
      blankBeforeUnit_(other.showUnit_ && other.blankBeforeUnit_ ? 1 : 0) {}

tConverter::~tConverter() {
  delete format_;
}

tConverter* tConverter::IsKindOf(uint32_t code) {
  return (code & 0xFFFF) == kType ? this : nullptr;
}

tConverter* tConverter::AnswerKind(uint32_t code, uint16_t own) {
  return (code & 0xFFFF) == own ? this : nullptr;
}

tConverterFormat* tConverter::GetFormat() {
  if (format_ != nullptr) return format_;
  if (g_sharedFormat != nullptr) return g_sharedFormat;
  // From here on the converter keeps this format, even if a shared one is installed later.
  format_ = new tConverterFormat();
  return format_;
}

void tConverter::SetFormat(const tConverterFormat* format) {
  if (format == g_sharedFormat) return;
  // Copied before the delete, because format may be the converter's own object as returned by
  // GetFormat.
  tConverterFormat* copy = format == nullptr ? nullptr : new tConverterFormat(*format);
  delete format_;
  format_ = copy;
}

// Neither the previous nor the new format is deleted here, so the new one must stay alive as long
// as converters can reach it.
tConverterFormat* tConverter::SetSharedFormat(tConverterFormat* format) {
  tConverterFormat* previous = g_sharedFormat;
  g_sharedFormat = format;
  return previous;
}

tConverterFormat* tConverter::GetSharedFormat() {
  return g_sharedFormat;
}
