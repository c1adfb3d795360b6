/*
 * Splits a path at its last separator and tests the name part, either against the disk or by its
 * lengths alone.
 */
#include "csys/database/FileChecks.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/files/Paths.h"

namespace {

// The name part after the last "\" or "/".
std::u16string_view NamePart(const tWString& path) {
  const std::u16string_view text(path.GetString(), path.GetLength());
  const std::size_t slash = text.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? text : text.substr(slash + 1);
}

}  // namespace

bool FileExistsAsPlainFile(const tWString& path) {
  if (path.IsEmpty()) return false;
  const std::u16string_view name = NamePart(path);
  // A path ending in a separator has an empty name part and is refused like a dot-file, before the
  // disk is asked.
  if (name.empty() || name.front() == u'.') return false;
  std::error_code error;
  const std::filesystem::path native = marvek::NativePath(std::u16string_view(path.GetString(), path.GetLength()));
  return std::filesystem::is_regular_file(native, error);
}

bool IsShortFileName(const tWString& path) {
  if (path.IsEmpty()) return false;
  const std::u16string_view name = NamePart(path);
  // The last dot decides: "AB.CD.EXT" has a stem of 5 and an extension of 4.
  const std::size_t dot = name.find_last_of(u'.');
  const std::size_t stem = dot == std::u16string_view::npos ? name.size() : dot;
  const std::size_t extension = name.size() - stem;
  return stem >= 1 && stem <= 8 && extension <= 4;
}
