// Templates of a roadway: saved at stations (through station equations), found by the four modes
// at and around their stations, renamed, deleted.

#include <gtest/gtest.h>

#include <string>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

// A road on a straight alignment of 1000 from station 0 with an equation at 500 (ahead 2000);
// templates at 100 ("A"), 300 ("B") and station 2200 of zone 2, length 700 ("C").
class Templates : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const int alignment = SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 1000}});
    ASSERT_GE(alignment, 0);
    {
      // The lock lives only in this block, so it is released before the GM_ calls that follow.
      auto lock = Engine::Lock();
      // Length 500 is where station 2000 of zone 2 begins, so station 2200 there lies at length
      // 500 + (2200 - 2000) = 700.
      ASSERT_EQ(Engine::Current()->SetStationEquations(alignment, {{500, 2000}}), Result::Ok);
    }
    int roadway = -1, index = -1;
    ASSERT_EQ(GM_SaveRoad("Main", "", alignment, &m_road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(m_road, -1, alignment, -1, "Main", &roadway), 0);
    // The last template along the road is saved first, so that position and order of saving
    // differ. An index is a place in rising length, not an identity: C gets 0 here and stands at 2
    // once A and B are in.
    ASSERT_EQ(GM_SaveTemplate(2200, m_road, 0, 0, 2, "C", &index, nullptr), 0);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(GM_SaveTemplate(100, m_road, 0, 0, 1, "A", &index, nullptr), 0);
    EXPECT_EQ(index, 0) << "in rising lengths";
    ASSERT_EQ(GM_SaveTemplate(300, m_road, 0, 0, 1, "B", &index, nullptr), 0);
    EXPECT_EQ(index, 1);
  }
  // The index found, -1 for none.
  int Find(double station, int zone, int mode) {
    // -2 is a value the engine does not give for "none", so a call that leaves the index unset can
    // be told from one that finds nothing and sets -1.
    int index = -2, found = -1;
    EXPECT_EQ(GM_FindTemplate(station, m_road, 0, 0, mode, zone, &index, &found), 0) << station;
    EXPECT_EQ(found, index >= 0 ? 1 : 0);
    return index;
  }
  int m_road = -1;
};

TEST_F(Templates, HeadersInRisingLengths) {
  int count = 0;
  ASSERT_EQ(GM_GetNumberTemplates(m_road, 0, 0, &count), 0);
  ASSERT_EQ(count, 3);
  // C was saved first and keeps number 1 although it now stands last; the numbers do not follow
  // the indices.
  const struct {
    double length;
    const char* name;
    int number;
  } expected[] = {{100, "A", 2}, {300, "B", 3}, {700, "C", 1}};
  for (int i = 0; i < 3; ++i) {
    double length = 0;
    int number = 0, left = -1, right = -1;
    // Room for 16 characters and the terminator; a name of 17 is refused on saving.
    char name[17] = {};
    ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, i, &length, &number, &left, &right, name), 0);
    EXPECT_EQ(length, expected[i].length);
    EXPECT_STREQ(name, expected[i].name);
    EXPECT_EQ(number, expected[i].number) << "its own number, in order of saving";
    // The fixture links no shapes into its templates.
    EXPECT_EQ(left, 0);
  }
  EXPECT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, 3, nullptr, nullptr, nullptr, nullptr, nullptr), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_GetNumberTemplates(m_road, 1, 0, &count), GM_E_NOT_FOUND) << "no second roadway";
}

TEST_F(Templates, FourFindModesAtAndAroundTemplateStations) {
  // Before the first template, "at or before" finds none while "in force" falls back to the first.
  // "After" is strict: at A it gives B. The 0.0001 tolerance counts for all modes, so 99.99995 is
  // already at A and its next template is B, not A.
  constexpr int kAtOrBefore = 0, kInForce = 1, kAt = 2, kAfter = 5;
  struct Case {
    double station;
    int zone;
    int atOrBefore, inForce, at, after;
  } cases[] = {
      {50, 1, -1, 0, -1, 0},          // before every template
      {100, 1, 0, 0, 0, 1},           // at A
      {100.00005, 1, 0, 0, 0, 1},     // within 0.0001 of A
      {99.99995, 1, 0, 0, 0, 1},
      {100.001, 1, 0, 0, -1, 1},      // just after A
      {299.99, 1, 0, 0, -1, 1},       // just before B
      {300, 1, 1, 1, 1, 2},           // at B
      {2199, 2, 1, 1, -1, 2},         // zone 2, before C
      {2200, 2, 2, 2, 2, -1},         // at C, through the equation
      {2400, 2, 2, 2, -1, -1},        // past the last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.station, c.zone, kAtOrBefore), c.atOrBefore) << c.station;
    EXPECT_EQ(Find(c.station, c.zone, kInForce), c.inForce) << c.station;
    EXPECT_EQ(Find(c.station, c.zone, kAt), c.at) << c.station;
    EXPECT_EQ(Find(c.station, c.zone, kAfter), c.after) << c.station;
  }
  int index = -2, found = -1;
  // Refused calls must leave the outputs alone, which the -2 still in the index shows after both.
  // Zone 2 starts at station 2000, so 1000 is not in it.
  EXPECT_EQ(GM_FindTemplate(100, m_road, 0, 0, 3, 1, &index, &found), GM_E_ARGUMENT) << "no mode 3";
  EXPECT_EQ(GM_FindTemplate(1000, m_road, 0, 0, 0, 2, &index, &found), GM_E_ARGUMENT) << "a station in no zone";
  EXPECT_EQ(index, -2);
}

TEST_F(Templates, SavedAgainAtItsStationRenamesDeletedMovesTheRestDown) {
  int index = -1, count = 0;
  // 0.00004 from B is within the tolerance, so this replaces B's name in place instead of adding a
  // fourth template.
  ASSERT_EQ(GM_SaveTemplate(300.00004, m_road, 0, 0, 1, "B2", &index, nullptr), 0);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(GM_GetNumberTemplates(m_road, 0, 0, &count), 0);
  EXPECT_EQ(count, 3) << "the same place";
  char name[17] = {};
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, 1, nullptr, nullptr, nullptr, nullptr, name), 0);
  EXPECT_STREQ(name, "B2");
  // Removes index 0, which is A; B2 moves to 0 and C to 1. Any index kept from before a deletion
  // is therefore stale.
  ASSERT_EQ(GM_DeleteTemplate(m_road, nullptr, 0, 0, nullptr), 0);
  ASSERT_EQ(GM_GetHeaderTemplate(m_road, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, name), 0);
  EXPECT_STREQ(name, "B2");
  EXPECT_EQ(Find(150, 1, 1), 0) << "before every template now: the first is in force";
  // Two templates are left, so index 2 is one past the last.
  EXPECT_EQ(GM_DeleteTemplate(m_road, nullptr, 0, 2, nullptr), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_SaveTemplate(100, m_road, 0, 0, 1, "SeventeenLetters!", &index, nullptr), GM_E_ARGUMENT);
  EXPECT_EQ(GM_SaveTemplate(1000, m_road, 0, 0, 2, "X", &index, nullptr), GM_E_ARGUMENT) << "in no zone";
}

}  // namespace
}  // namespace marvek::designengine::testing
