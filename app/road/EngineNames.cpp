/*
 * Converts names between CString and the program code page's bytes, giving an empty result when
 * the conversion makes nothing or the bytes do not fit.
 */
#include "app/road/EngineNames.h"

#include <cstring>

#include "app/foundation/util/TextLayout.h"
#include "platform/core/codepage/CodePages.h"

std::string EngineName(const CString& name) {
  const std::u16string wide = name.GetString();
  char buffer[64] = {};
  const int made = WideCharToMultiByte(marvek::ProgramCodePage(), 0, wide.data(), static_cast<int>(wide.size()), buffer,
                                       static_cast<int>(sizeof buffer), nullptr, nullptr);
  // The limit counts bytes, not characters: nine characters of two bytes each make 18 and give an
  // empty string.
  if (made <= 0 || made > 16) return {};
  return std::string(buffer, static_cast<std::size_t>(made));
}

CString FromEngineName(const char* name) {
  const int length = static_cast<int>(strnlen(name, 4096));
  std::u16string wide(static_cast<std::size_t>(length), u'\0');
  const int made = MultiByteToWideChar(marvek::ProgramCodePage(), 0, name, length, wide.data(), length);
  wide.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return CString(wide);
}
