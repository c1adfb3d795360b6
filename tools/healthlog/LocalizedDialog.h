#pragma once
// The language choices of the diagnostics program's dialogs: the character set a language needs,
// and the font a dialog gives its controls when the user's interface language needs other glyphs
// than the system's language.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/core/locale/LocaleTypes.h"

namespace marvek {
class LanguageFile;
}

namespace marvek::healthlog {

// The abbreviations of the report's language files that serve `language`, best first: its own
// ("DEA" for German (Austria)), then its language's ("DEU"; Traditional Chinese "CHT" for
// Taiwan, Hong Kong and Macao, else "CHS"). English, the file without an abbreviation, is last
// and not listed.
std::vector<std::string> ReportLanguageAbbreviations(LANGID language);

// The report's language file for `language` (0: the user's interface language) beside the
// program: the first of ReportLanguageAbbreviations that is there, else the English file; null
// when none loads or a lookup fails (its errno in `error`).
std::unique_ptr<LanguageFile> LoadReportLanguageFile(const std::filesystem::path& programPath, LANGID language,
                                                     int* error = nullptr);

class CLocalizedDialog {
 public:
  // The character set of a language: 134 Simplified and 136 Traditional Chinese, 128 Japanese,
  // 129 Korean, 204 Russian, else 1 (the default).
  static BYTE CharsetForLanguage(LANGID language);

  // The language the dialog's layout was loaded in (0: not yet chosen).
  LANGID Language() const { return m_language; }
  void SetLanguage(LANGID language) { m_language = language; }

  // Whether the dialog needs a font of its own: the interface language (the dialog's language,
  // else the thread's, else the user's interface language, chosen once) differs from the system's
  // in its primary language and its character set, and is one of Chinese, Japanese, Korean and
  // Russian. Fills the character set, the face and the point size (8 unless chosen).
  bool ChooseInterfaceFont(BYTE& charset, std::u16string& face, int& pointSize);

 private:
  LANGID m_language = 0;
};

}  // namespace marvek::healthlog
