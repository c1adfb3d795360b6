#pragma once
// The unit symbols, angle symbols and hemisphere letters of the converters in twelve languages,
// compiled in, and their lookup by language.
//
// Strings: 102 length symbols, 104 degree, 105 arc minute, 106 arc second, 107 angle units,
// 108 to 111 the hemisphere letters N, S, E, W, 112 area, 113 speed and 114 duration units;
// lists hold one item a line (LF between them; the duration list ends with one). Strings 96 to
// 111 form one block, 112 to 127 the next: a language whose block holds no such string answers
// "name not found", a language without the block "language not found".

#include "platform/com/Automation.h"
#include "platform/core/locale/LocaleTypes.h"

namespace quantix {

inline constexpr HRESULT kStringNotFound = MakeHResult(0x80070716);    // the block, not the string
inline constexpr HRESULT kLanguageNotFound = MakeHResult(0x80070717);  // no block for the language

// A new BSTR of string `id` in `language` (the low 16 bits of a locale identifier count), exactly
// as stored. 0, 1024 and 2048 take the user's language (2048: the system's) from the locale
// defaults and, when no table holds it, its primary language, then English (1033). Another
// identifier takes its own table, then the one of its primary language with sub-language 1,
// then the one under the primary language alone (7 answers 1031, 10 answers 3082).
HRESULT LoadLocalizedString(UINT id, LCID language, BSTR* text);

// Tests: hide (or show again) the table of one language.
void SetStringTableHiddenForTesting(LANGID language, bool hidden);

}  // namespace quantix
