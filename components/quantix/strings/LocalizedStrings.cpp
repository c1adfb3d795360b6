/*
 * Answers a request for a unit symbol or symbol list with a new BSTR, taken from a constant array
 * of per-language rows. The low 16 bits of the locale choose one of two search orders: the one for
 * default locales falls back to English, the explicit one stays within the primary language. Both
 * go through TableOf, which skips hidden languages, so hiding a row makes the search move on to
 * its next candidate. The row found is tested first for the block of the id and then for the
 * string itself, which decides between the two error codes.
 */
#include "components/quantix/strings/LocalizedStrings.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "components/quantix/engine/StringProperties.h"
#include "platform/core/locale/LocaleTable.h"

namespace quantix {

namespace {

// One row per language, made of pointers to string literals, so nothing here is allocated or
// freed. A line position means the same unit in every row: the third length is "in" in German,
// "pcs" in French and "pl" in Italian. A new row has to keep that order.
struct StringTable {
  LANGID language;
  const char16_t* lengths;  // 102
  const char16_t* degree;   // 104, null where the language has none
  const char16_t* angles;   // 107
  // Indexed by id - 108, so the order is north, south, east, west whatever the letters are: "O" is
  // east in the German row (third) and west in the Spanish one (fourth).
  const char16_t* hemispheres[4];  // 108 to 111
  const char16_t* areas;      // 112
  const char16_t* speeds;     // 113
  const char16_t* durations;  // 114
};

// As stored: in the Russian lists the first letters of the centimetre and acre symbols are the
// Latin c and a.
const StringTable kTables[] = {
    // German (neutral) (7)
    {7, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"Rad\nGrad\nGon\nMils\nMin.\nSek.",
     {u"N", u"S", u"O", u"W"},
     u"m²\nMorgen\nft²\nha\nkm²\nmi²", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nMin.\nSek.\nms\n"},
    // English (neutral) (9)
    {9, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"W"},
     u"sq m\nacre\nsq ft\nha\nsq km\nsq mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
    // Spanish (neutral) (10)
    {10, u"m\nps\nin\nyd\nkm\nmi\nmi(naút)\nps(USA)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"rad\ngrado\ngra\nmil\nmin\nseg",
     {u"N", u"S", u"E", u"O"},
     u"m2\nacre\nps2\nha\nkm2\nmi2", u"m/s\nps/s\nkm/h\nmph\nnuds",
     u"s\nd\nh\nm\nseg\nmseg\n"},
    // French (neutral) (12)
    {12, u"m\npds\npcs\nyd\nkm\nmi\nmi(naut)\npd(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"O"},
     u"m2\nacre\npds2\nha\nkm2\nmi2", u"m/s\npds/s\nkm/h\nmph\nnds",
     u"s\nj\nh\nm\ns\nms\n"},
    // Portuguese (neutral) (22)
    {22, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"rad\ngra\ngra\nmil\nmin\nseg",
     {u"N", u"s", u"L", u"O"},
     u"m qd\nacre\npés qd\nhec\nkm qd\nmi qd", u"m/s\npés/s\nkm/h\nmph\nkts",
     u"s\nd\nh\nm\ns\nms\n"},
    // Chinese (Taiwan) (1028)
    {1028, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     nullptr, u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"W"},
     u"sq m\nacre\nsq ft\nha\nsq km\nsq mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
    // English (United States) (1033)
    {1033, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\u00B0", u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"W"},
     u"sq m\nacre\nsq ft\nha\nsq km\nsq mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
    // Italian (Italy) (1040)
    {1040, u"m\npd\npl\nyd\nkm\nmi\nmi(naut)\npd(US)\nmm\nm(AN)\nch\nli\ncm",
     u"\u00B0", u"rad\ngrad\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"O"},
     u"mq\nacre\npd q\nha\nkm q\nmi q", u"m/s\npd/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
    // Japanese (1041)
    {1041, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     u"\uFF70", u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"W"},
     u"平方m\nacre\n平方ft\nha\n平方km\n平方mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
    // Korean (1042)
    {1042, u"m\nft\n인치\n야드\nkm\n마일\n마일(해리)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     nullptr, u"라디안\n도\ngra\nmil\n분\n초",
     {u"N", u"S", u"E", u"W"},
     u"sq m\nacre\nsq ft\nha\nsq km\nsq mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"주\n일\n시\n분\n초\n밀리초\n"},
    // Russian (1049)
    {1049, u"м\nфт\nдюйм\nярд\nкм\nмл\nмл(мор)\nфт(США)\nмм\nм(НМБ)\nцп\nзв\ncм",
     u"\u00B0", u"рад\nград\nгон\nмл\nмин\nсек",
     {u"С", u"Ю", u"В", u"З"},
     u"кв м\naкр\nкв фт\nга\nкв км\nкв миль", u"м/с\nфт/с\nкм/ч\nмл/ч\nузл",
     u"нед\nдн\nч\nмин\nсек\nмлс\n"},
    // Chinese (PRC) (2052)
    {2052, u"m\nft\nin\nyd\nkm\nmi\nmi(naut)\nft(US)\nmm\nm(NA)\nch\nli\ncm",
     nullptr, u"rad\ndeg\ngra\nmil\nmin\nsec",
     {u"N", u"S", u"E", u"W"},
     u"sq m\nacre\nsq ft\nha\nsq km\nsq mi", u"m/s\nft/s\nkm/h\nmph\nkts",
     u"w\nd\nh\nm\ns\nms\n"},
};

std::mutex g_hiddenLock;
std::set<LANGID> g_hidden;

const StringTable* TableOf(LANGID language) {
  {
    // Held for the set only; kTables is constant and is scanned without it. One lookup can come
    // here three times and locks anew each time, so a caller must not already hold this
    // non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_hiddenLock);
    if (g_hidden.count(language)) return nullptr;
  }
  for (const StringTable& table : kTables) {
    if (table.language == language) return &table;
  }
  return nullptr;
}

// The string of a table; null when the table does not hold it.
const char16_t* StringOf(const StringTable& table, UINT id) {
  switch (id) {
    case 102: return table.lengths;
    case 104: return table.degree;
    // The arc minute and arc second marks do not depend on the row, so every table has something
    // in the block 96 to 111, even one whose degree is null.
    case 105: return u"'";
    case 106: return u"\"";
    case 107: return table.angles;
    case 108:
    case 109:
    case 110:
    case 111: return table.hemispheres[id - 108];
    case 112: return table.areas;
    case 113: return table.speeds;
    case 114: return table.durations;
    default: return nullptr;
  }
}

// Whether a table holds any string of the block of `id` (blocks of sixteen).
bool HasBlock(const StringTable& table, UINT id) {
  // Integer division rounds down to a multiple of sixteen: 104 / 16 * 16 = 96 and 120 / 16 * 16 =
  // 112. For the last block of the UINT range first + 16 wraps to 0, the loop does not run and the
  // answer is false, which is right since no string lies there.
  const UINT first = id / 16 * 16;
  for (UINT i = first; i < first + 16; ++i) {
    if (StringOf(table, i)) return true;
  }
  return false;
}

// Austrian German, 3079, has no row, but 3079 & 0x3FF = 7 does. 3076 reduces to 4, which has none,
// and ends in English. Null comes back only if 1033 is hidden too.
const StringTable* DefaultLanguageTable(LANGID language) {
  if (const StringTable* table = TableOf(language)) return table;
  if (const StringTable* table = TableOf(static_cast<LANGID>(language & 0x3FF))) return table;
  return TableOf(1033);
}

// Sub-language 1 is tried before the bare primary language: 3076 gives 4 | 0x400 = 1028, the
// Taiwan row, where the default search would answer in English. 3079 gives 1031, which has no row,
// and then 7. There is no English fallback, so the result can be null.
const StringTable* ExplicitLanguageTable(LANGID language) {
  if (const StringTable* table = TableOf(language)) return table;
  if (const StringTable* table = TableOf(static_cast<LANGID>((language & 0x3FF) | 0x400))) return table;
  return TableOf(static_cast<LANGID>(language & 0x3FF));
}

}  // namespace

HRESULT LoadLocalizedString(UINT id, LCID locale, BSTR* text) {
  *text = nullptr;
  // Drops the sort order held in the upper bits: 0x10407 is looked up as 0x0407.
  const LANGID language = static_cast<LANGID>(locale & 0xFFFF);
  const StringTable* table = nullptr;
  if (language == 0 || language == LOCALE_USER_DEFAULT) {
    table = DefaultLanguageTable(GetUserDefaultLangID());
  } else if (language == LOCALE_SYSTEM_DEFAULT) {
    table = DefaultLanguageTable(GetSystemDefaultLangID());
  } else {
    table = ExplicitLanguageTable(language);
  }
  // An id outside both blocks, such as 95, ends here even when the language has a row. Id 120
  // passes, because its block holds 112 to 114, and fails below as a missing string; so does 104
  // in a row without a degree symbol.
  if (!table || !HasBlock(*table, id)) return kLanguageNotFound;
  const char16_t* found = StringOf(*table, id);
  if (!found || !*found) return kStringNotFound;
  return StringToBSTR(std::u16string(found), text);
}

// Works on the exact identifier of a row. The set keeps no count, so one call with false undoes
// any number of hides, and showing a language that was not hidden does nothing.
void SetStringTableHiddenForTesting(LANGID language, bool hidden) {
  std::lock_guard<std::mutex> lock(g_hiddenLock);
  if (hidden) {
    g_hidden.insert(language);
  } else {
    g_hidden.erase(language);
  }
}

}  // namespace quantix
