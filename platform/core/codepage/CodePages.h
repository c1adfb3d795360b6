#pragma once
// Conversion between UTF-16 and the code pages the program meets: the Windows code pages
// 1250-1258, 874, 932, 936, 949 and 950, the ISO-8859 sets, ISO-2022-JP, US-ASCII, UTF-7 and
// UTF-8, by their Windows numbers, through the C library's iconv.
//
// Which code pages the system "provides" is a set that tests can replace, so that the fall-back
// rules for code pages a device lacks can be exercised; a code page outside that set does not
// convert. Characters that do not convert become "?" (and count as replaced). In the Windows
// code pages a single byte the code page leaves undefined reads as the character of the same
// value (and that character writes back as the byte), as Windows does; code page 932 reads its
// four private bytes 0xA0, 0xFD, 0xFE and 0xFF as U+F8F0 to U+F8F3.
//
// The fixed ANSI code page (Windows-1252) of platform/core/Ansi.h works without this table.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"

namespace marvek {

inline constexpr unsigned kCodePageAnsi = 1252;
inline constexpr unsigned kCodePageIso2022Jp = 50220;
inline constexpr unsigned kCodePageUtf7 = 65000;
inline constexpr unsigned kCodePageUtf8 = 65001;

// The iconv name of a code page number, or nullptr when the program has none for it.
const char* CodePageIconvName(unsigned codePage);

// Whether the code page converts here: the program knows it, the C library can convert it, and
// it is in the provided set.
bool IsCodePageProvided(unsigned codePage);

// Replaces the provided set; nullopt restores the default (every code page the program knows
// and the C library converts).
void SetProvidedCodePages(std::optional<std::vector<unsigned>> codePages);

// Bytes of `codePage` to UTF-16; nullopt when the code page is not provided. `replaced`, when
// given, receives the number of characters that became "?".
std::optional<std::u16string> CodePageToUtf16(unsigned codePage, std::string_view bytes,
                                              std::size_t* replaced = nullptr);
// UTF-16 to bytes of `codePage`; nullopt when the code page is not provided. Characters that do
// not convert become `substitute`.
std::optional<std::string> Utf16ToCodePage(unsigned codePage, std::u16string_view text,
                                           std::size_t* replaced = nullptr, char substitute = '?');

}  // namespace marvek

// ---- the Windows conversion calls, for the code that is written against them ------------------

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

inline namespace marvek_platform {

// CP_ACP, CP_OEMCP and CP_THREAD_ACP are the ANSI code page (1252), always valid.
BOOL IsValidCodePage(UINT codePage);

// As on Windows: `sourceLength` -1 converts up to and including the terminating null; a
// `destinationSize` of 0 returns the size needed. Returns the units written, or 0 on failure (a
// code page not provided, a destination too small, or with MB_ERR_INVALID_CHARS an invalid
// byte sequence).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, char16_t* destination,
                        int destinationSize);
// The same the other way; characters that do not convert become the first byte of `defaultChar`
// (or "?") and set `*usedDefault` when given. The ANSI aliases use the fixed "?".
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* source, int sourceLength, char* destination,
                        int destinationSize, const char* defaultChar, BOOL* usedDefault);

}  // inline namespace marvek_platform
