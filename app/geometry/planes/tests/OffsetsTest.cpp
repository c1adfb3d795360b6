/*
 * Checks how the three kinds of offsets record keep their value and type in a section of the work
 * order's settings. The tests open a work order with given text, act on a record, then compare
 * both the members and the exact section text, so key names, key order and the six decimals are
 * all pinned. The last tests cover the case with no work order open and the shared grade and
 * thickness records that are filled while one opens.
 */
#include "app/geometry/planes/Offsets.h"

#include <gtest/gtest.h>

#include "app/geometry/planes/tests/PlaneTestSupport.h"
#include "common/values/NullValue.h"

namespace {

using marvek::geometry::LoadWorkOrderOffsets;
using marvek::geometry::WorkOrderGradeOffsets;
using marvek::geometry::WorkOrderThicknessOffsets;
using plane_test::WorkOrderTest;

class Offsets : public WorkOrderTest {};

TEST_F(Offsets, StateAfterConstruction) {
  // A plain record starts with type 1 and a null value, unlike the one inside FSPlane, whose
  // constructor sets type 0 and value 0.
  const CFSOffsets plain;
  EXPECT_EQ(plain.GetType(), 1);
  EXPECT_EQ(plain.GetValue(), kNullValue);
  EXPECT_TRUE(plain.GetName().IsEmpty());
  const FSLevelPlaneOffsets level;
  EXPECT_EQ(level.GetType(), 1);
  EXPECT_EQ(level.GetValue(), 0);
}

// Each record keeps its own keys: the plain record value and type, the thickness record the
// desired thickness and its type, the level plane's record only the value.
TEST_F(Offsets, EachRecordKeepsItsOwnKeys) {
  CFSOffsets plain;
  FSThicknessOffsets thickness;
  FSLevelPlaneOffsets level;
  struct Case {
    const char* name;
    CFSOffsets& record;
    const char* saved;
    // The level plane's record has no type key, so loading an empty section leaves its type at 1
    // where the other two fall back to 0.
    int typeAfterLoad;  // from an empty section
  } const cases[] = {
      {"plain", plain, "[S]\r\nSurfaceOffset=0.125000\r\nSurfaceOffsetType=1\r\n", 0},
      {"thickness", thickness, "[S]\r\nDesiredThickness=0.125000\r\nThicknessOffsetType=1\r\n", 0},
      {"level plane", level, "[S]\r\nSurfaceOffset=0.125000\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    c.record.SetValue(0.125);
    c.record.SetType(1);
    ASSERT_TRUE(c.record.Save(u"S"));
    EXPECT_EQ(Section("S"), c.saved);
    EXPECT_TRUE(c.record.IsStored(u"S"));
    // Replaces the saved value, so the 0.125 expected below can come only from the section.
    c.record.SetValue(9);
    ASSERT_TRUE(c.record.Load(u"S"));
    EXPECT_DOUBLE_EQ(c.record.GetValue(), 0.125);
    EXPECT_EQ(c.record.GetType(), 1);
    // Loading a section without the keys still succeeds and gives value 0; IsStored is what tells
    // a missing record from a stored zero.
    ASSERT_TRUE(c.record.Load(u"Empty"));
    EXPECT_EQ(c.record.GetValue(), 0);
    EXPECT_EQ(c.record.GetType(), c.typeAfterLoad);
    EXPECT_FALSE(c.record.IsStored(u"Empty"));
    CloseWorkOrderSettings();
  }
}

TEST_F(Offsets, ResetWritesZeroOrClears) {
  for (const bool thickness : {false, true}) {
    SCOPED_TRACE(thickness ? "thickness" : "plain");
    const char* stored = thickness ? "[S]\r\nDesiredThickness=0.5\r\nThicknessOffsetType=1\r\nOther=1\r\n"
                                   : "[S]\r\nSurfaceOffset=0.5\r\nSurfaceOffsetType=1\r\nOther=1\r\n";
    FSThicknessOffsets thicknessRecord;
    CFSOffsets plainRecord;
    // Binds to the object itself, so calls through the base reference reach the thickness record's
    // own keys.
    CFSOffsets& record = thickness ? static_cast<CFSOffsets&>(thicknessRecord) : plainRecord;
    Open(stored);
    // With false the keys stay and hold zero; with true, further down, they are removed and the
    // value becomes null. The unrelated key Other must survive both.
    ASSERT_TRUE(record.Reset(u"S", false));
    EXPECT_EQ(record.GetType(), 0);
    EXPECT_EQ(record.GetValue(), 0);
    EXPECT_EQ(Section("S"), thickness ? "[S]\r\nDesiredThickness=0.000000\r\nThicknessOffsetType=0\r\nOther=1\r\n"
                                : "[S]\r\nSurfaceOffset=0.000000\r\nSurfaceOffsetType=0\r\nOther=1\r\n");
    EXPECT_TRUE(record.IsStored(u"S"));
    ASSERT_TRUE(record.Reset(u"S", true));
    EXPECT_EQ(record.GetValue(), kNullValue);
    EXPECT_EQ(Section("S"), "[S]\r\nOther=1\r\n");
    EXPECT_FALSE(record.IsStored(u"S"));
    CloseWorkOrderSettings();
  }
}

TEST_F(Offsets, NothingIsReadOrWrittenWithoutAWorkOrder) {
  CFSOffsets plain;
  FSThicknessOffsets thickness;
  FSLevelPlaneOffsets level;
  // The calls must fail without touching the members: even Reset with true, which otherwise makes
  // the value null, leaves 0.75 and type 1.
  for (CFSOffsets* record : std::initializer_list<CFSOffsets*>{&plain, &thickness, &level}) {
    record->SetValue(0.75);
    record->SetType(1);
    EXPECT_FALSE(record->Save(u"Grade"));
    EXPECT_FALSE(record->Load(u"Grade"));
    EXPECT_FALSE(record->Reset(u"Grade", true));
    EXPECT_FALSE(record->IsStored(u"Grade"));
    EXPECT_EQ(record->GetValue(), 0.75);
    EXPECT_EQ(record->GetType(), 1);
  }
  EXPECT_FALSE(LoadWorkOrderOffsets());
}

// Opening a work order loads its grade and thickness records through the document's hooks.
TEST_F(Offsets, WorkOrderRecordsLoadWithTheWorkOrder) {
  class Hooks : public marvek::settings::WorkOrderHooks {
   public:
    void LoadWorkOrderObjects(CIniFile&) override { loaded = LoadWorkOrderOffsets(); }
    bool loaded = false;
  } hooks;
  // Must be set before Open, because the records are loaded while the work order opens. The
  // pointer is cleared afterwards since hooks is a local object that ends with this test.
  marvek::settings::SetWorkOrderHooks(&hooks);
  // Each section also holds the other record's value key, with 9 and 7 as decoys, so a record
  // reading the wrong key would show at once.
  Open("[Grade]\r\nSurfaceOffset=-0.2\r\nSurfaceOffsetType=1\r\nDesiredThickness=9\r\n"
       "[Thickness]\r\nSurfaceOffset=7\r\nDesiredThickness=0.15\r\nThicknessOffsetType=1\r\n");
  marvek::settings::SetWorkOrderHooks(nullptr);
  EXPECT_TRUE(hooks.loaded);
  EXPECT_DOUBLE_EQ(WorkOrderGradeOffsets().GetValue(), -0.2);
  EXPECT_EQ(WorkOrderGradeOffsets().GetType(), 1);
  EXPECT_DOUBLE_EQ(WorkOrderThicknessOffsets().GetValue(), 0.15);
  EXPECT_EQ(WorkOrderThicknessOffsets().GetType(), 1);
}

}  // namespace
