// Layers and records of the design-model engine: names, information, deletion.

#include <gtest/gtest.h>

#include <string>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Layers = EngineTest;
using Records = EngineTest;
using RecordNames = EngineTest;

TEST_F(Layers, AreMadeFoundAndRenamedByUniqueNames) {
  char current[17] = "";
  ASSERT_EQ(GM_GetCurrentLayer(current), 0);
  EXPECT_STREQ(current, "0");

  const int pile = MakeLayer("Measured Pile");
  const int design = MakeLayer("Design");
  EXPECT_EQ(pile, 1);
  EXPECT_EQ(design, 2);
  int found = -1;
  ASSERT_EQ(GM_GetLayerIndex("Design", &found), 0);
  EXPECT_EQ(found, design);
  EXPECT_EQ(GM_GetLayerIndex("design", &found), GM_E_NOT_FOUND) << "names compare byte for byte";

  int layer = -1;
  EXPECT_EQ(GM_NewLayer(1, 1, 0, 1, 0, 1, 0, "Design", &layer), GM_E_EXISTS);
  EXPECT_EQ(GM_SetLayerName(pile, "Design"), GM_E_EXISTS);
  ASSERT_EQ(GM_SetLayerName(pile, "MERGED"), 0);
  EXPECT_EQ(GM_GetLayerIndex("Measured Pile", &found), GM_E_NOT_FOUND);
  ASSERT_EQ(GM_GetLayerIndex("MERGED", &found), 0);
  EXPECT_EQ(found, pile);
  EXPECT_EQ(GM_SetLayerName(pile, "MERGED"), 0) << "a layer may keep its own name";

  struct Case {
    std::string name;
    int expected;
  } names[] = {{std::string(16, 'L'), 0}, {std::string(17, 'L'), GM_E_ARGUMENT}, {"", GM_E_ARGUMENT},
               {"Fl\xE4" "che", 0}};
  for (const Case& c : names) EXPECT_EQ(GM_NewLayer(1, 1, 0, 1, 0, 1, 0, c.name.c_str(), &layer), c.expected) << c.name;
  EXPECT_EQ(GM_NewLayer(1, 1, 0, 1, 0, 1, 0, nullptr, &layer), GM_E_ARGUMENT);
}

TEST_F(Layers, GoWithTheirRecordsAndLeaveTheirNumbersToTheNextLayer) {
  const int pile = MakeLayer("Measured Pile");
  const int design = MakeLayer("Design");
  const int a = MakePoint(pile, 0, 0, 1), b = MakePoint(pile, 1, 0, 1);
  const int kept = MakePoint(design, 5, 5, 5);
  const int members[] = {a, b};
  int set = 0;
  ASSERT_EQ(GM_NewSetRec(pile, 0, 2, members, &set), 0);

  ASSERT_EQ(GM_DeleteLayer(pile), 0);
  for (int record : {a, b, set}) EXPECT_EQ(GM_ValidRec(record), GM_E_NOT_FOUND) << record;
  EXPECT_EQ(GM_ValidRec(kept), 0);
  int found = -1;
  EXPECT_EQ(GM_GetLayerIndex("Measured Pile", &found), GM_E_NOT_FOUND);
  int record = 0;
  EXPECT_EQ(GM_NewPtRec(0, 0, 0, pile, 0, 0, &record, nullptr), GM_E_NOT_FOUND) << "no record on a deleted layer";
  EXPECT_EQ(GM_DeleteLayer(pile), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_DeleteLayer(0), GM_E_ARGUMENT) << "layer 0 stays";

  EXPECT_EQ(MakeLayer("ISOPATCH"), pile) << "the lowest free number";
  EXPECT_EQ(MakeLayer("Other"), 3);
}

TEST_F(Layers, ObjectsOfOneRecordCodeAreDeletedAndTheLayerStays) {
  const int layer = MakeLayer("Design");
  const int coded = MakePoint(layer, 0, 0, 0, 7);
  const int plain = MakePoint(layer, 1, 1, 1, 0);
  const int elsewhere = MakePoint(0, 2, 2, 2, 7);
  ASSERT_EQ(GM_DeleteObjectsOnLayer(7, layer), 0);
  EXPECT_EQ(GM_ValidRec(coded), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_ValidRec(plain), 0);
  EXPECT_EQ(GM_ValidRec(elsewhere), 0);
  int found = -1;
  EXPECT_EQ(GM_GetLayerIndex("Design", &found), 0);
  EXPECT_EQ(GM_DeleteObjectsOnLayer(0, 99), GM_E_NOT_FOUND);
}

TEST_F(Records, InformationTellsKindLayerFlagsCountAndPointNumber) {
  const int layer = MakeLayer("Design");
  int first = 0, firstNumber = 0, second = 0, secondNumber = 0;
  ASSERT_EQ(GM_NewPtRec(10, 20, 30, layer, 4, 0, &first, &firstNumber), 0);
  ASSERT_EQ(GM_PutPtRec(11, 21, 31, layer, 4, 0, 0, 1, &second, &secondNumber), 0);
  EXPECT_EQ(firstNumber, 1);
  EXPECT_EQ(secondNumber, 2);
  const int members[] = {first, second};
  int set = 0, polyline = 0;
  ASSERT_EQ(GM_NewSetRec(layer, 4, 2, members, &set), 0);
  ASSERT_EQ(GM_PutSetSmoothFlag(set, 1), 0);
  const double pairs[] = {0, 100, 50, 101, 90, 99};
  ASSERT_EQ(GM_NewPlineRec(layer, 1, 3, pairs, &polyline), 0);

  struct Case {
    int record, kind, code, flags, count, smooth, lineKind, number;
  } cases[] = {
      {first, 1, 4, GM_POINT_FLAG, 1, 0, 0, 1},
      {second, 1, 4, GM_POINT_FLAG, 1, 0, 0, 2},
      {set, 2, 4, 0, 2, 1, 0, 0},
      {polyline, 3, 0, 0, 3, 0, 1, 0},
  };
  for (const Case& c : cases) {
    int kind, onLayer, code, flags, count, smooth, lineKind, number;
    ASSERT_EQ(GM_GetRecInfo(c.record, &kind, &onLayer, &code, &flags, &count, &smooth, &lineKind, &number), 0);
    EXPECT_EQ(kind, c.kind) << c.record;
    EXPECT_EQ(onLayer, layer) << c.record;
    EXPECT_EQ(code, c.code) << c.record;
    EXPECT_EQ(flags, c.flags) << c.record;
    EXPECT_EQ(count, c.count) << c.record;
    EXPECT_EQ(smooth, c.smooth) << c.record;
    EXPECT_EQ(lineKind, c.lineKind) << c.record;
    EXPECT_EQ(number, c.number) << c.record;
  }
  EXPECT_EQ(GM_ValidRec(set, 1), 0);
  EXPECT_EQ(GM_ValidRec(polyline, 1), 0);
  EXPECT_EQ(GM_ValidRec(first, 1), GM_E_ARGUMENT) << "a point is no line record";

  // Moving a point keeps its record and number.
  ASSERT_EQ(GM_PutPtRec(12, 22, 32, layer, 4, 0, 0, 0, &first, &firstNumber), 0);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(GM_GetPtXyz(first, &x, &y, &z), 0);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(z, 32);
  EXPECT_EQ(firstNumber, 1);
}

TEST_F(Records, DeletionIsAllOrNothingAndNumbersAreNeverReused) {
  const int a = MakePoint(0, 0, 0, 0), b = MakePoint(0, 1, 0, 0), c = MakePoint(0, 2, 0, 0);
  const int members[] = {a, b, c};
  int set = 0;
  ASSERT_EQ(GM_NewSetRec(0, 0, 3, members, &set), 0);

  const int withDead[] = {a, 999};
  EXPECT_EQ(GM_DeleteRecs(2, withDead), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_ValidRec(a), 0) << "nothing was deleted";
  const int twice[] = {b, b};
  ASSERT_EQ(GM_DeleteRecs(2, twice), 0);
  EXPECT_EQ(GM_ValidRec(b), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_ValidRec(set), 0) << "the set keeps the number of its deleted point";
  EXPECT_EQ(GM_GetPtXyz(b, nullptr, nullptr, nullptr), GM_E_NOT_FOUND);

  int record = 0, number = 0;
  ASSERT_EQ(GM_NewPtRec(1, 0, 0, 0, 0, 0, &record, &number), 0);
  EXPECT_EQ(record, set + 1);
  EXPECT_EQ(number, 4);

  int unmade = 0;
  EXPECT_EQ(GM_NewSetRec(0, 0, 3, members, &unmade), GM_E_NOT_FOUND) << "a set of a deleted point";
  EXPECT_EQ(GM_NewPtRec(GM_NULL, 0, 0, 0, 0, 0, &unmade, nullptr), GM_E_ARGUMENT);
  EXPECT_EQ(GM_NewPtRec(0, 0, 0, 0, 0, 1, &unmade, nullptr), GM_E_ARGUMENT);
  EXPECT_EQ(unmade, 0);
}

TEST_F(RecordNames, HoldEightyBytesAndRefuseMore) {
  const int record = MakePoint(0, 0, 0, 0);
  struct Case {
    std::string name;
    int size, expected;
  } cases[] = {
      {std::string(80, 'N'), 81, 0},
      {std::string(81, 'N'), 81, GM_E_ARGUMENT},   // no terminating zero within the buffer
      {std::string(81, 'N'), 200, GM_E_ARGUMENT},  // longer than 80
      {"Ausfahrt Nord \xC4\xD6\xDC \x80", 81, 0},  // bytes of the code page as they are
      {"", 81, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(GM_PutRecName(record, 81, "before"), 0);
    EXPECT_EQ(GM_PutRecName(record, c.size, c.name.c_str()), c.expected) << c.name;
    char read[81];
    ASSERT_EQ(GM_GetRecName(record, sizeof read, read), 0);
    EXPECT_EQ(std::string(read), c.expected == 0 ? c.name : "before");
  }
  ASSERT_EQ(GM_PutRecName(record, 81, std::string(80, 'N').c_str()), 0);
  char small[80];
  EXPECT_EQ(GM_GetRecName(record, sizeof small, small), GM_E_ARGUMENT) << "80 bytes and the zero do not fit 80";
  EXPECT_EQ(GM_PutRecName(999, 81, "x"), GM_E_NOT_FOUND);
}

}  // namespace
}  // namespace marvek::designengine::testing
