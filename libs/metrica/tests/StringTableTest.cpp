// Every text the library shows or reads has its words in the string table: the names and
// abbreviations of the unit tables, the entries of the unit lists, the built-in unit words, the
// messages of the parsers and the hemisphere letters.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/parse/Machinery.h"
#include "libs/metrica/quantities/UnitLists.h"

namespace {

using metrica::StringText;

// The two texts the unit tables leave empty on purpose: the abbreviation of the length table's
// placeholder entry (1000, not held) and the alternate abbreviation of "Feet Inches" (1064).
bool EmptyByDesign(std::uintptr_t number) { return number == 1000 || number == 1064; }

TEST(StringTable, UnitTablesFindEveryText) {
  int texts = 0;
  for (int kind = UNITS_KIND_ANGULAR; kind <= UNITS_KIND_COORDINATE; ++kind) {
    const metrica::Quantity* q = metrica::QuantityOf(kind);
    ASSERT_NE(q, nullptr) << kind;
    for (int i = 0; i < q->count; ++i) {
      const metrica::UNIT_RECORD& unit = q->table[i];
      for (std::uintptr_t ref : {unit.prefix, unit.abbreviation, unit.name, unit.alternate}) {
        if (ref == 0 || ref > 0xFFFF) continue;  // no text, or one the library owns
        ++texts;
        const int number = static_cast<int>(ref);
        if (EmptyByDesign(ref))
          EXPECT_STREQ(StringText(number), "") << number;
        else
          EXPECT_STRNE(StringText(number), "") << "kind " << kind << " entry " << i << " text " << number;
      }
    }
  }
  EXPECT_GT(texts, 300);
}

TEST(StringTable, UnitListsAndUnitWordsFindEveryText) {
  for (int kind : {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    for (const metrica::lists::Entry& entry : metrica::lists::Entries(kind, nullptr, 0))
      EXPECT_FALSE(entry.name.empty()) << "list of kind " << kind << ", code " << entry.code;
  }
  int words = 0;
  for (int kind = 0; kind <= UNITS_KIND_COORDINATE; ++kind) {
    for (const metrica::parse::UnitWord& word : metrica::parse::BuiltInUnitWords(kind)) {
      ++words;
      EXPECT_STRNE(StringText(word.text), "") << "word " << word.text << " of kind " << kind;
    }
  }
  EXPECT_GT(words, 80);
}

// The texts the parsers report and the coordinate reader's hemisphere letters, by the numbers
// the code names.
TEST(StringTable, MessagesAndLettersFindTheirTexts) {
  const int numbers[] = {1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297,
                         1298, 1299, 1300, 1301, 1302, 1211, 1113, 1313, 1314};
  for (int number : numbers) EXPECT_STRNE(StringText(number), "") << number;
  EXPECT_STREQ(StringText(999), "");  // a number the table does not hold reads as empty
}

}  // namespace
