/*
 * Turns a file's version into "a.b.c.d" text and a path into its canonical form, with failures
 * reported as HRESULTs. GetFileVersionText first rules out missing and non-regular files, then
 * uses the version entry read from the ELF file or, when there is no entry, the numbers in the
 * file's real name, and formats the result once per output buffer. Between parsing and formatting,
 * a version travels as two 32-bit halves. ReadFileVersions wraps this for fixed buffers, and
 * IsMissingFileResult sorts its results.
 */
#include "tools/healthlog/VersionText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/CString.h"
#include "platform/core/WinErrors.h"
#include "platform/core/files/Paths.h"
#include "tools/healthlog/ElfVersion.h"

namespace marvek::healthlog {
namespace {

constexpr DWORD kErrorPathNotFound = 3;
constexpr DWORD kErrorNotEnoughMemory = 8;
constexpr DWORD kErrorNoResourceSection = 1812;  // 0x714: the file has no version information

struct VersionQuad {
  DWORD mostSignificant = 0;
  DWORD leastSignificant = 0;
};

// Reads up to four dot-separated numbers of 0-65535 that make the whole of `text`.
std::optional<VersionQuad> ParseDottedNumbers(std::string_view text, int most) {
  // Numbers the text does not give stay 0, so "1.2.13" becomes 0x00010002 and 0x000D0000.
  DWORD parts[4] = {};
  int count = 0;
  std::size_t at = 0;
  while (count < most) {
    std::size_t end = at;
    std::uint32_t value = 0;
    // Six digits are enough to show a value above 65535, and stopping there keeps `value` at
    // 999999 or less, so it cannot wrap around.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 6)
      value = value * 10 + static_cast<std::uint32_t>(text[end++] - '0');
    if (end == at || value > 0xFFFF) return std::nullopt;
    parts[count++] = value;
    at = end;
    if (at == text.size()) break;
    if (text[at] != '.') return std::nullopt;
    ++at;
  }
  // Text left over after `most` numbers spoils the whole: "1.2.3" read with a limit of 2 gives
  // nothing rather than 1.2.
  if (at != text.size()) return std::nullopt;
  return VersionQuad{(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

// "<major>.<minor> Build <patch>", the version entry of our modules: major.minor.patch.0.
std::optional<VersionQuad> ParseVersionEntry(std::string_view text) {
  const std::size_t build = text.find(" Build ");
  if (build == std::string_view::npos) return std::nullopt;
  const auto head = ParseDottedNumbers(text.substr(0, build), 2);
  const auto patch = ParseDottedNumbers(text.substr(build + 7), 1);
  if (!head || !patch || text.substr(0, build).find('.') == std::string_view::npos) return std::nullopt;
  // The lone patch number was parsed as a first number, so it already sits in the high 16 bits,
  // where the third number of the quad belongs.
  return VersionQuad{head->mostSignificant, patch->mostSignificant};
}

// The numbers after ".so." in a shared library's real name: libz.so.1.2.13 is 1.2.13.0.
std::optional<VersionQuad> VersionFromName(const std::filesystem::path& path) {
  std::error_code error;
  const std::string name = std::filesystem::canonical(path, error).filename().string();
  if (error) return std::nullopt;
  const std::size_t so = name.rfind(".so.");
  if (so == std::string::npos) return std::nullopt;
  return ParseDottedNumbers(std::string_view(name).substr(so + 4), 4);
}

// The error of a path that does not name an existing file: 2 when its folder exists, else 3.
HRESULT MissingPathResult(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has no parent path; it refers to the current folder, which counts as
  // existing.
  const bool folderExists = folder.empty() || std::filesystem::is_directory(folder, error);
  return HRESULT_FROM_WIN32(folderExists ? ERROR_FILE_NOT_FOUND : kErrorPathNotFound);
}

int DigitCount(DWORD value) {
  // Starts at 1 because 0 is still printed as one digit.
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

HRESULT ResultFromErrno(int error) {
  switch (error) {
    case 0:
      return S_OK;
    case ENOENT:
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
      return HRESULT_FROM_WIN32(kErrorPathNotFound);
    case EACCES:
    case EPERM:
      return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case ENOMEM:
      return HRESULT_FROM_WIN32(kErrorNotEnoughMemory);
    case ENAMETOOLONG:
      return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    default:
      return E_FAIL;
  }
}

HRESULT FormatVersionQuad(DWORD mostSignificant, DWORD leastSignificant, std::size_t size, char16_t* buffer) {
  // Returns before `buffer` is used, so a caller that wants just one of the two version texts can
  // pass size 0 and null for the other.
  if (size == 0) return S_OK;
  const DWORD parts[4] = {mostSignificant >> 16, mostSignificant & 0xFFFF, leastSignificant >> 16,
                          leastSignificant & 0xFFFF};
  int digits = 0;
  for (DWORD part : parts) digits += DigitCount(part);
  if (size < static_cast<std::size_t>(digits) + 3 + 1) return E_INVALIDARG;
  CString text;
  text.Format(u"%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  std::memcpy(buffer, text.GetString(), (static_cast<std::size_t>(text.GetLength()) + 1) * sizeof(char16_t));
  return S_OK;
}

HRESULT GetFileVersionText(const char16_t* path, char16_t* fileVersion, std::size_t fileVersionSize,
                           char16_t* productVersion, std::size_t productVersionSize) {
  const std::filesystem::path file = NativePath(std::u16string_view(path ? path : u""));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return MissingPathResult(file);
  // Only a regular file is opened (a pipe's open would wait for a writer).
  if (!std::filesystem::is_regular_file(status)) return HRESULT_FROM_WIN32(kErrorNoResourceSection);

  const ElfVersionEntry entry = ReadElfVersionEntry(file);
  if (entry.error != 0) return ResultFromErrno(entry.error);
  std::optional<VersionQuad> version;
  if (entry.text) version = ParseVersionEntry(*entry.text);
  // The name is a fallback for ELF files without an entry. An entry that is present but malformed
  // means no version, whatever the file is called.
  if (!version && entry.isElf && !entry.text) version = VersionFromName(file);
  if (!version) return HRESULT_FROM_WIN32(kErrorNoResourceSection);

  const HRESULT product =
      FormatVersionQuad(version->mostSignificant, version->leastSignificant, productVersionSize, productVersion);
  if (FAILED(product)) return product;
  return FormatVersionQuad(version->mostSignificant, version->leastSignificant, fileVersionSize, fileVersion);
}

HRESULT GetLongPath(const char16_t* source, char16_t* destination, std::size_t size) {
  const std::filesystem::path path = NativePath(std::u16string_view(source ? source : u""));
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(path, error);
  // ENOENT does not tell whether the file or its folder is missing, so the parent folder is looked
  // up to choose the code.
  if (error) return error.value() == ENOENT ? MissingPathResult(path) : ResultFromErrno(error.value());
  const CString text(canonical.string());
  if (static_cast<std::size_t>(text.GetLength()) + 1 > size) return E_INVALIDARG;
  std::memcpy(destination, text.GetString(), (static_cast<std::size_t>(text.GetLength()) + 1) * sizeof(char16_t));
  return S_OK;
}

FileVersions ReadFileVersions(const char16_t* path) {
  FileVersions v;
  v.result = GetFileVersionText(path, v.file, kVersionTextChars, v.product, kVersionTextChars);
  if (FAILED(v.result)) v.file[0] = v.product[0] = 0;
  return v;
}

// A file that exists but has no version (1812) or cannot be read gives false here.
bool IsMissingFileResult(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(3);  // the path not found
}

}  // namespace marvek::healthlog
