#include "tools/healthlog/LocalizedDialog.h"

#include "platform/core/locale/LocaleTable.h"

namespace marvek::healthlog {
namespace {

constexpr unsigned kChinese = 0x04, kJapanese = 0x11, kKorean = 0x12, kRussian = 0x19;
unsigned Primary(LANGID language) { return language & 0x3FF; }
unsigned Sub(LANGID language) { return language >> 10; }

}  // namespace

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
