#include "tools/healthlog/LanguageName.h"

#include <initializer_list>
#include <string>

namespace marvek::healthlog {
namespace {

struct Language {
  unsigned primary;
  const char16_t* word;
  // Names of sub-languages 1, 2, ...; empty: sub-language 1 is "<word> (Default)".
  std::initializer_list<const char16_t*> subLanguages;
};

// Languages with only a default sub-language.
const Language kLanguages[] = {
    {0x02, u"Bulgarian", {}}, {0x03, u"Catalan", {}}, {0x05, u"Czech", {}}, {0x06, u"Danish", {}},
    {0x08, u"Greek", {}}, {0x0b, u"Finnish", {}}, {0x0d, u"Hebrew", {}}, {0x0e, u"Hungarian", {}},
    {0x0f, u"Icelandic", {}}, {0x15, u"Polish", {}}, {0x18, u"Romanian", {}}, {0x1b, u"Slovak", {}},
    {0x1c, u"Albanian", {}}, {0x1e, u"Thai", {}}, {0x1f, u"Turkish", {}}, {0x21, u"Indonesian", {}},
    {0x22, u"Ukrainian", {}}, {0x23, u"Belarusian", {}}, {0x24, u"Slovenian", {}}, {0x25, u"Estonian", {}},
    {0x26, u"Latvian", {}}, {0x29, u"Farsi", {}}, {0x2a, u"Vietnamese", {}}, {0x2b, u"Armenian", {}},
    {0x2d, u"Basque", {}}, {0x2f, u"Macedonian", {}}, {0x36, u"Afrikaans", {}}, {0x37, u"Georgian", {}},
    {0x38, u"Faeroese", {}}, {0x39, u"Hindi", {}}, {0x3f, u"Kazak", {}}, {0x41, u"Swahili", {}},
    {0x44, u"Tatar", {}}, {0x45, u"Bengali", {}}, {0x46, u"Punjabi", {}}, {0x47, u"Gujarati", {}},
    {0x48, u"Oriya", {}}, {0x49, u"Tamil", {}}, {0x4a, u"Telugu", {}}, {0x4b, u"Kannada", {}},
    {0x4c, u"Malayalam", {}}, {0x4d, u"Assamese", {}}, {0x4e, u"Marathi", {}}, {0x4f, u"Sanskrit", {}},
    {0x57, u"Konkani", {}}, {0x58, u"Manipuri", {}}, {0x59, u"Sindhi", {}},
    // Languages with names of their own for their first sub-languages.
    {0x10, u"Italian", {u"Italian", u"Italian (Swiss)"}},
    {0x11, u"Japanese", {u"Japanese (Japanese)"}},
    {0x12, u"Korean", {u"Korean (Extended Wansung)"}},
    {0x13, u"Dutch", {u"Dutch", u"Dutch (Belgian)"}},
    {0x14, u"Norwegian", {u"Norwegian (Bokmal)", u"Norwegian (Nynorsk)"}},
    {0x16, u"Portuguese", {u"Portuguese (Brazilian)", u"Portuguese"}},
    {0x19, u"Russian", {u"Russian (Russian)"}},
    {0x1d, u"Swedish", {u"Swedish (Sweden)", u"Swedish (Finland)"}},
    {0x20, u"Urdu", {u"Urdu (Pakistan)", u"Urdu (India)"}},
    {0x27, u"Lithuanian", {u"Lithuanian (Lithuanian)"}},
    {0x2c, u"Azeri", {u"Azeri (Latin)", u"Azeri (Cyrillic)"}},
    {0x3e, u"Malay", {u"Malay (Malaysia)", u"Malay (Brunei Darussalam)"}},
    {0x43, u"Uzbek", {u"Uzbek (Latin)", u"Uzbek (Cyrillic)"}},
    {0x60, u"Kashmiri", {u"Kashmiri (Default)", u"Kashmiri (India)"}},
    {0x61, u"Nepali", {u"Nepali (Default)", u"Nepali (India)"}},
    {0x01, u"Arabic",
     {u"Arabic (Saudi Arabia)", u"Arabic (Iraq)", u"Arabic (Egypt)", u"Arabic (Libya)", u"Arabic (Algeria)",
      u"Arabic (Morocco)", u"Arabic (Tunisia)", u"Arabic (Oman)", u"Arabic (Yemen)", u"Arabic (Syria)",
      u"Arabic (Jordan)", u"Arabic (Lebanon)", u"Arabic (Kuwait)", u"Arabic (U.A.E)", u"Arabic (Bahrain)",
      u"Arabic (Qatar)"}},
    {0x04, u"Chinese",
     {u"Chinese (Taiwan)", u"Chinese (PR China)", u"Chinese (Hong Kong S.A.R., P.R.C.)", u"Chinese (Singapore)",
      u"Chinese (Macau)"}},
    {0x07, u"German",
     {u"German (German)", u"German (Swiss)", u"German (Austrian)", u"German (Luxembourg)",
      u"German (Liechtenstein)"}},
    {0x09, u"English",
     {u"English (USA)", u"English (UK)", u"English (Australian)", u"English (Canadian)", u"English (New Zealand)",
      u"English (Irish)", u"English (South Africa)", u"English (Jamaica)", u"English (Caribbean)",
      u"English (Belize)", u"English (Trinidad)", u"English (Zimbabwe)", u"English (Philippines)"}},
    {0x0a, u"Spanish",
     {u"Spanish (Castilian)", u"Spanish (Mexican)", u"Spanish (Modern)", u"Spanish (Guatemala)",
      u"Spanish (Costa Rica)", u"Spanish (Panama)", u"(Dominican Republic)", u"Spanish (Venezuela)",
      u"Spanish (Colombia)", u"Spanish (Peru)", u"Spanish (Argentina)", u"Spanish (Ecuador)", u"Spanish (Chile)",
      u"Spanish (Uruguay)", u"Spanish (Paraguay)", u"Spanish (Bolivia)", u"Spanish (El Salvador)",
      u"Spanish (Honduras)", u"Spanish (Nicaragua)", u"Spanish (Puerto Rico)"}},
    {0x0c, u"French",
     {u"French (French)", u"French (Belgian)", u"French (Canadian)", u"French (Swiss)", u"French (Luxembourg)",
      u"French (Monaco)"}},
    {0x1a, u"Croatian or Serbian", {u"Croatian or Serbian (Default)", u"Serbian (Latin)", u"Serbian (Cyrillic)"}},
};

}  // namespace

CString LanguageName(DWORD languageId) {
  const unsigned primary = languageId & 0x3FF;
  const unsigned sub = (languageId & 0xFFFF) >> 10;
  CString text;
  text.Format(u"%02x,%02x : ", primary, sub);
  for (const Language& language : kLanguages) {
    if (language.primary != primary) continue;
    const std::u16string word = language.word;
    if (sub == 0) {
      text += (word + u" (Neutral)").c_str();
    } else if (language.subLanguages.size() == 0 && sub == 1) {
      text += (word + u" (Default)").c_str();
    } else if (sub <= language.subLanguages.size()) {
      text += language.subLanguages.begin()[sub - 1];
    } else {
      text += (word + u" (Unknown sub-language)").c_str();
    }
    break;
  }
  return text;
}

}  // namespace marvek::healthlog
