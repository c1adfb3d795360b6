// Contents and selection of unit-choice lists.

#include <gtest/gtest.h>

#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/quantities/UnitLists.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;
namespace lists = metrica::lists;

std::vector<lists::Entry> ShortForm(int kind, int flags) {
  std::vector<int> codes;
  if (!lists::Candidates(kind, flags, codes)) return {};
  return lists::Entries(kind, codes.data(), static_cast<int>(codes.size()));
}

int ProjectFeet(int kind) { return kind == 8 ? 8 : kind == 4 ? 3 : 0; }

TEST_F(MetricaTest, AngleListWithAsPerProject) {
  auto entries = ShortForm(4, 0x20000);
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].name, "Degrees Minutes Seconds");
  EXPECT_EQ(entries[1].name, "Degrees");
  EXPECT_EQ(entries[7].name, "-- As per project --");
  EXPECT_EQ(entries[7].code, 0x20000);
  EXPECT_EQ(lists::SelectedIndex(4, entries, 2, false), 1);
  EXPECT_EQ(lists::SelectedIndex(4, entries, 0x40000, false), 4);  // radians
  EXPECT_EQ(lists::SelectedIndex(4, entries, 0x20000, false), 7);
  UNITS_SetGeneralCallbacks(nullptr, ProjectFeet, nullptr, nullptr);
  EXPECT_EQ(lists::SelectedIndex(4, entries, 0x20000, true), 2);  // a list box selects the project's unit
  EXPECT_EQ(lists::SelectedIndex(4, entries, 9, false), -1);
}

TEST_F(MetricaTest, LengthListsAndFallBacks) {
  auto entries = ShortForm(8, 1);
  ASSERT_EQ(entries.size(), 12u);
  int index = lists::SelectedIndex(8, entries, 7, false);
  ASSERT_GE(index, 0);
  EXPECT_EQ(entries[index].name, "Feet (As Project)");
  EXPECT_EQ(ShortForm(8, 2).size(), 14u);
  auto area = ShortForm(9, 0);
  EXPECT_EQ(area[lists::SelectedIndex(9, area, 7, false)].name, "Square Feet (US Survey)");
}

TEST_F(MetricaTest, KindsAndSpecialLists) {
  auto kinds = ShortForm(0, 0);
  ASSERT_EQ(kinds.size(), 11u);
  EXPECT_EQ(kinds[0].name, "None");
  EXPECT_EQ(kinds[9].name, "Double");
  EXPECT_EQ(kinds[9].code, 1);
  EXPECT_EQ(kinds[10].code, 13);
  std::vector<int> codes;
  EXPECT_FALSE(lists::Candidates(1, 0, codes));
  EXPECT_TRUE(ShortForm(1, 0).empty());
  // A null candidate list admits every unit and all three special entries.
  auto all = lists::Entries(12, nullptr, 0);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[3].name, "-- As observed --");
  EXPECT_EQ(all[5].name, "-- As per template --");
  // The vertical distance type has its name, coordinates are admitted by type number.
  auto vertical = lists::Entries(7, nullptr, 0);
  EXPECT_EQ(vertical[6].name, "Vertical distance");
  EXPECT_EQ(vertical[6].code, 0x700);
  auto coordinates = ShortForm(13, 1);
  ASSERT_EQ(coordinates.size(), 3u);
  EXPECT_EQ(coordinates[2].code, 0x300);
  // The user-defined length unit has no name until it is set, and is left out.
  EXPECT_EQ(lists::Entries(8, nullptr, 0).size(), 16u + 3u);
}

}  // namespace
