#include "tools/healthlog/LocalizedDialog.h"

#include <algorithm>

#include "platform/core/lang/LanguageFile.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/locale/LocaleTable.h"

namespace marvek::healthlog {
namespace {

constexpr unsigned kChinese = 0x04, kJapanese = 0x11, kKorean = 0x12, kRussian = 0x19;
unsigned Primary(LANGID language) { return language & 0x3FF; }
unsigned Sub(LANGID language) { return language >> 10; }

// The language part of a locale name ("pt" of "pt_BR").
std::string LanguageOf(const std::string& posixName) { return posixName.substr(0, posixName.find('_')); }

}  // namespace

std::vector<std::string> ReportLanguageAbbreviations(LANGID language) {
  std::vector<std::string> out;
  const auto add = [&out](const std::u16string& abbreviation) {
    const std::string text(abbreviation.begin(), abbreviation.end());
    if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  };
  const std::optional<LocaleRow> row = FindLocaleRow(language);
  if (row) add(row->languageAbbreviation);
  if (Primary(language) == kChinese) {
    // Taiwan 1, Hong Kong 3, Macao 5 and the Traditional neutral 0x1F write Traditional Chinese.
    const unsigned sub = Sub(language);
    add(sub == 1 || sub == 3 || sub == 5 || sub == 0x1F ? u"CHT" : u"CHS");
  } else if (const std::optional<LocaleRow> neutral = row ? row : FindLocaleRow(Primary(language))) {
    add(LanguageAbbreviation(LanguageOf(neutral->posixName)));
  }
  return out;
}

std::unique_ptr<LanguageFile> LoadReportLanguageFile(const std::filesystem::path& programPath, LANGID language,
                                                     int* error) {
  if (language == 0) language = GetUserDefaultUILanguage();
  std::vector<std::string> abbreviations = ReportLanguageAbbreviations(language);
  if (abbreviations.empty()) abbreviations.push_back("ENU");
  std::unique_ptr<LanguageFile> fallback;
  for (const std::string& abbreviation : abbreviations) {
    int failure = 0;
    // A file of this abbreviation, else the English one.
    std::unique_ptr<LanguageFile> file = LoadLanguageResourceFile(programPath, "_PC", "", abbreviation, &failure);
    if (error) *error = failure;
    if (!file) {
      if (failure != 0) return nullptr;
      continue;
    }
    if (file->language() == abbreviation) return file;
    fallback = std::move(file);
  }
  return fallback;
}

BYTE CLocalizedDialog::CharsetForLanguage(LANGID language) {
  switch (Primary(language)) {
    case kChinese: return Sub(language) == 2 ? 134 : Sub(language) == 1 ? 136 : 1;
    case kJapanese: return 128;
    case kKorean: return 129;
    case kRussian: return 204;
    default: return 1;
  }
}

bool CLocalizedDialog::ChooseInterfaceFont(BYTE& charset, std::u16string& face, int& pointSize) {
  pointSize = 8;
  const LANGID system = GetSystemDefaultLangID();
  // Chosen once: the user's interface language, which stands before the thread's locale.
  if (m_language == 0) m_language = GetUserDefaultUILanguage();
  if (Primary(system) == Primary(m_language)) return false;
  const BYTE own = CharsetForLanguage(m_language);
  if (own == CharsetForLanguage(system)) return false;
  charset = own;
  switch (Primary(m_language)) {
    case kChinese:
      pointSize = 9;
      if (Sub(m_language) == 2) face = u"SimSun";
      else if (Sub(m_language) == 1) face = u"MingLiU";
      else return false;
      return true;
    case kJapanese: face = u"MS PGothic"; pointSize = 9; return true;
    case kKorean: face = u"Dotum"; pointSize = 9; return true;
    case kRussian: face = u"Microsoft Sans Serif"; pointSize = 8; return true;
    default: return false;
  }
}

}  // namespace marvek::healthlog
