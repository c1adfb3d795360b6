#pragma once
// Character classes, case mapping, comparison and number parsing for UTF-16 text in char16_t.
//
// These are overloads in the global namespace of the names the Windows C library gives its
// wide-character functions, taking char16_t where that library takes wchar_t. The C library's
// own wchar_t functions are never used for our text (wchar_t is 32-bit here). Pass a char16_t:
// an int argument is ambiguous between the two on purpose.
//
// Everything here is locale-independent (the user's locale is applied by the locale service).
//
// Which characters count as what (one fixed table, the same on every machine):
// - digits (iswdigit): only '0'-'9'; iswxdigit adds 'a'-'f' and 'A'-'F'.
// - letters (iswalpha): 'A'-'Z', 'a'-'z'; U+00AA, U+00B5, U+00BA; U+00C0-U+00FF except U+00D7
//   and U+00F7; Latin Extended-A and -B and IPA (U+0100-U+02AF); Greek letters (U+0386,
//   U+0388-U+03FF except U+038B, U+038D, U+03A2, U+03F6); Cyrillic letters (U+0400-U+0481,
//   U+048A-U+052F).
// - iswalnum: a letter or a digit.
// - white space (iswspace): U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
//   U+2028, U+2029, U+202F, U+205F, U+3000.
// - printable (iswprint): everything except the control codes U+0000-U+001F and
//   U+007F-U+009F, the line and paragraph separators U+2028 and U+2029, the surrogate code
//   units U+D800-U+DFFF and the non-characters U+FFFE and U+FFFF.
// - case (towupper/towlower): ASCII; Latin-1 (U+00E0-U+00FE <-> U+00C0-U+00DE except the
//   signs, U+00FF <-> U+0178); the pairs of Latin Extended-A; Greek (U+03B1-U+03C9 <->
//   U+0391-U+03A9, final sigma uppercases to U+03A3, accented vowels); Cyrillic (U+0430-U+044F
//   <-> U+0410-U+042F, U+0450-U+045F <-> U+0400-U+040F). U+00DF, U+0131 and U+0130 have no
//   single-unit partner and stay as they are. Other characters are unchanged.

#include <cstddef>
// The C library's declarations come first, so that its std:: aliases name only its own functions.
#include <cwchar>
#include <cwctype>

#include "platform/core/WinTypes.h"

inline namespace marvek_platform {

int iswalpha(char16_t ch);
int iswdigit(char16_t ch);
int iswxdigit(char16_t ch);
int iswalnum(char16_t ch);
int iswspace(char16_t ch);
int iswprint(char16_t ch);
int iswupper(char16_t ch);
int iswlower(char16_t ch);
char16_t towupper(char16_t ch);
char16_t towlower(char16_t ch);

// Ordinal comparison after folding both sides to lower case: <0, 0 or >0 (as -1, 0, 1).
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t count);
// Ordinal comparison by code unit.
int wcscmp(const char16_t* a, const char16_t* b);
std::size_t wcslen(const char16_t* s);

// Number parsing. Each skips leading white space, takes an optional sign and as many digits as
// form a number, and stops at the first character that cannot continue it; `end` (when given)
// receives the position after the number, or `text` itself when there is none (the result is
// then 0). A value beyond the result type saturates at its limit and sets errno to ERANGE.
// The decimal point of wcstod is always '.'. nullptr counts as an empty text.
//
// `base` is 2..36, or 0 to read a "0x" prefix as hexadecimal and a leading 0 as octal; 16
// accepts an optional "0x". Another base gives 0 with errno EINVAL.
int _wtoi(const char16_t* text);     // 32-bit
LONG _wtol(const char16_t* text);    // 32-bit, as the Windows long
INT64 _wtoi64(const char16_t* text);
double _wtof(const char16_t* text);
LONG wcstol(const char16_t* text, char16_t** end, int base);
// A leading '-' negates in unsigned arithmetic ("-1" gives 0xFFFFFFFF), as the C library does.
ULONG wcstoul(const char16_t* text, char16_t** end, int base);
INT64 _wcstoi64(const char16_t* text, char16_t** end, int base);
UINT64 _wcstoui64(const char16_t* text, char16_t** end, int base);
// Decimal and hexadecimal ("0x1.8p3") forms, "inf", "infinity" and "nan", in any case.
// Overflow gives +-HUGE_VAL, underflow the nearest representable value; both set ERANGE.
double wcstod(const char16_t* text, char16_t** end);

}  // inline namespace marvek_platform
