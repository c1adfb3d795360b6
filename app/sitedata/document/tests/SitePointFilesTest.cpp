/*
 * Checks how the control, stake-out and reference lists are saved, how repeated names are
 * resolved, and how points are collected and looked up. Points are made by `Point`, put into a
 * list and handed to a FakeSiteDocument, after which the tests compare its lists, the CSV files on
 * disk and the recorded `calls`. Ownership differs by list: saved control points pass to the
 * document, while a stake-out save leaves the caller's objects with the caller. PositionsMatch and
 * PointNames are tested on their own at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sitedata/document/PointNames.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/document/tests/SiteTestSupport.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::FakeSiteDocument;
using marvek::testing::PathText;
using marvek::testing::Names;
using ::testing::ElementsAre;

class SitePointFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A global setting that fixes the column order, so it is set for every test: with false, x 1
    // and y 2 are written as "1.000,2.000".
    gSite.Display.CoordsAreNorthEast = false;
    site = marvek::testing::MakeTempSubdir("Site");
    design = site / "Designs" / "Road";
    std::filesystem::create_directories(design);
    doc.siteFolder = PathText(site) + u"/";
    doc.designFolder = PathText(design) + u"/";
    // Names the stake-out file: saves into the design folder go to WO1.csv.
    doc.workOrder = u"WO1";
  }
  // Returns a new object that the test must either give to a list of the document or delete
  // itself.
  CPointRecord* Point(const char16_t* name, double x, double y, double z = 1.0) {
    return doc.NewPointRecord(name, u"", CLocation(x, y, z));
  }
  std::string Disk(const std::filesystem::path& path) { return marvek::testing::ReadFile(path); }

  marvek::testing::ScopedSiteTexts texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  FakeSiteDocument doc;
  std::filesystem::path site, design;
};

TEST_F(SitePointFilesTest, ControlSaveWritesDeletesAndRecreatesControlCsv) {
  CPointList list;
  list.Add(Point(u"C1", 1, 2));
  CPointRecord* leaving = Point(u"C2", 3, 4);
  list.Add(leaving);
  ASSERT_TRUE(doc.SaveControlPoints(list));
  EXPECT_EQ(Disk(site / "Control.csv"), "C1,1.000,2.000,1.000\r\nC2,3.000,4.000,1.000\r\n");
  EXPECT_EQ(doc.ControlFilePath(), PathText(site) + u"/Control.csv");

  // The twin is a job point named after the point with a ~ in front. When C2 leaves the list its
  // twin goes too; C1 stays, so no other call is recorded.
  doc.AddTwin(leaving);
  CPointList fewer;
  fewer.Add(list[0]);
  ASSERT_TRUE(doc.SaveControlPoints(fewer));
  EXPECT_THAT(Names(doc.GetControlPoints()), ElementsAre("C1"));
  EXPECT_THAT(doc.calls, ElementsAre("DeleteJobPoint ~C2"));

  // Saving an empty list removes the file instead of leaving an empty one, and clears the path
  // with it.
  ASSERT_TRUE(doc.SaveControlPoints(CPointList()));
  EXPECT_FALSE(std::filesystem::exists(site / "Control.csv"));
  EXPECT_TRUE(doc.ControlFilePath().IsEmpty());
  EXPECT_TRUE(doc.GetControlPoints().IsEmpty());

  // The path is empty by now, so the add has to build it again from the site folder.
  EXPECT_NE(doc.AddControlPoint(CLocation(7, 8, 9), u"C9", u"PEG"), nullptr);
  EXPECT_EQ(Disk(site / "Control.csv"), "C9,7.000,8.000,9.000,PEG\r\n");
  // Three saves and one added point, with one rebuild each.
  EXPECT_EQ(doc.indexRebuilds, 4);
}

TEST_F(SitePointFilesTest, FailedSaveLeavesListsAndPathUnchanged) {
  CPointList list;
  list.Add(Point(u"C1", 1, 2));
  ASSERT_TRUE(doc.SaveControlPoints(list));
  CPointList other;
  other.Add(Point(u"C5", 5, 5));
  {
    // The failing file operations are limited to this block, so that `Disk` below reads through
    // the normal ones.
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    marvek::ScopedFileOps use(faults);
    EXPECT_FALSE(doc.SaveControlPoints(other));
  }
  EXPECT_THAT(Names(doc.GetControlPoints()), ElementsAre("C1"));
  // The first write fails for lack of space, yet the old file is still whole.
  EXPECT_EQ(Disk(site / "Control.csv"), "C1,1.000,2.000,1.000\r\n");
  // A failed save does not take the points over, so C5 is still the test's to delete.
  CFSSiteData::DeletePoints(other);

  // Without a site folder there is nowhere to write, and the save is refused.
  doc.siteFolder.Empty();
  EXPECT_FALSE(doc.SaveControlPoints(list));
}

// Stake-out points keep their identity across saves unless name or position changed.
TEST_F(SitePointFilesTest, StakeoutSaveKeepsPointsWhoseNameAndPositionStay) {
  CPointList first;
  // All four share one place, so that the name alone tells them apart.
  for (const char16_t* name : {u"S1", u"S2", u"S3", u"S4"}) first.Add(Point(name, 0, 20));
  ASSERT_TRUE(doc.SaveStakeoutPoints(first));
  EXPECT_EQ(doc.StakeoutFilePath(), PathText(design) + u"/WO1.csv");
  CFSSiteData::DeletePoints(first);  // the caller's objects stay the caller's
  CPointRecord* s1 = doc.GetStakeoutPoints()[0];
  CPointRecord* s2 = doc.GetStakeoutPoints()[1];
  CPointRecord* s3 = doc.GetStakeoutPoints()[2];
  CPointRecord* s4 = doc.GetStakeoutPoints()[3];
  // A twin for each old point makes `calls` show which of them the next save let go.
  for (CPointRecord* p : {s1, s2, s3, s4}) doc.AddTwin(p);

  s1->SetPointName(u"S1-MOVED");  // the old object itself: kept whatever changed on it
  CPointList next;
  next.Add(s1);
  next.Add(Point(u"s2", 0, 20));            // another object, same name (any case) and place: old kept
  next[1]->SetName(u"KERB");                // with a code of its own, which the kept point takes
  // The file's three decimals would show the same 0.000 for this x, so the comparison has to use
  // the value in memory.
  next.Add(Point(u"S3", 0.0001, 20));       // moved by 0.0001: a fresh object
  next.Add(Point(u"S4-NEW", 0, 20));        // renamed: a fresh object
  ASSERT_TRUE(doc.SaveStakeoutPoints(next));

  const CPointList& now = doc.GetStakeoutPoints();
  // The second name is S2, not s2: the kept object takes the new code but holds on to its own
  // spelling.
  EXPECT_THAT(Names(now), ElementsAre("S1-MOVED", "S2", "S3", "S4-NEW"));
  EXPECT_EQ(now[0], s1);
  EXPECT_EQ(now[1], s2);
  EXPECT_EQ(CString(now[1]->GetName()), CString(u"KERB"));
  // Even a fresh point is a copy, never the caller's object.
  EXPECT_NE(now[2], next[2]);
  EXPECT_NE(now[3], next[3]);
  // S1 and S2 keep their twins. The two that go are recorded from the end of the old list
  // forwards, S4 before S3.
  EXPECT_THAT(doc.calls, ElementsAre("DeleteJobPoint ~S4", "DeleteJobPoint ~S3"));
  // Starts at 1 because next[0] is s1, which belongs to the document.
  for (INT_PTR i = 1; i < next.GetSize(); ++i) delete next[i];
}

TEST_F(SitePointFilesTest, StakeoutSaveWithoutDesignAsksForOne) {
  doc.designFolder.Empty();
  CPointList list;
  list.Add(Point(u"S1", 1, 2));
  EXPECT_FALSE(doc.SaveStakeoutPoints(list));  // the operator cancelled the new design
  EXPECT_TRUE(doc.GetStakeoutPoints().IsEmpty());

  // Lets the fake's next request for a design succeed, where the first one was cancelled.
  doc.newDesignFolder = PathText(design) + u"/";
  ASSERT_TRUE(doc.SaveStakeoutPoints(list));
  EXPECT_THAT(doc.calls, ElementsAre("CreateDesignForStakeout", "CreateDesignForStakeout"));
  EXPECT_EQ(Disk(design / "WO1.csv"), "S1,1.000,2.000,1.000\r\n");

  ASSERT_TRUE(doc.SaveStakeoutPoints(CPointList()));
  EXPECT_FALSE(std::filesystem::exists(design / "WO1.csv"));
  EXPECT_TRUE(doc.StakeoutFilePath().IsEmpty());

  doc.workOrder.Empty();  // no work order: the design's own stake-out file, not a hidden ".csv"
  ASSERT_TRUE(doc.SaveStakeoutPoints(list));
  EXPECT_EQ(doc.StakeoutFilePath(), PathText(design) + u"/Stakeout.csv");
  CFSSiteData::DeletePoints(list);
}

TEST_F(SitePointFilesTest, ReferencePointsCarryTheirReferenceColumns) {
  CPointRecord* added = doc.AddReferencePoint(CLocation(1, 2, 3), u"R1", u"BASE", CLocation(4, 5, 6));
  ASSERT_NE(added, nullptr);
  // The position is written with three decimals and the reference position with six. The code
  // comes last, and a point without one, such as R2 below, gets no trailing comma.
  EXPECT_EQ(Disk(site / "reference.csv"), "R1,1.000,2.000,3.000,4.000000,5.000000,6.000000,BASE\r\n");
  doc.AddReferencePoint(CLocation(7, 8, 9), u"R2", u"", CLocation(0, 0, 0));

  EXPECT_TRUE(doc.RemoveReferencePoint(added));
  EXPECT_THAT(Names(doc.GetReferencePoints()), ElementsAre("R2"));
  EXPECT_EQ(Disk(site / "reference.csv"), "R2,7.000,8.000,9.000,0.000000,0.000000,0.000000\r\n");
  // The pointer is still valid but no longer in the list, so a second removal reports false.
  EXPECT_FALSE(doc.RemoveReferencePoint(added));
  delete added;  // taken out of the list, not deleted

  ASSERT_TRUE(doc.SaveReferencePoints(CPointList()));
  EXPECT_FALSE(std::filesystem::exists(site / "reference.csv"));
  EXPECT_TRUE(doc.GetReferencePoints().IsEmpty());
}

// Every change of a point list gives the lists a new version, and no two documents share one:
// the map's tap search rebuilds its index of the lists by it.
TEST_F(SitePointFilesTest, EveryListChangeGivesANewVersion) {
  // The changes run in this order on one document and build on each other: the removal takes the
  // reference point that the step before it added.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"control point added", [&] { doc.AddControlPoint(CLocation(1, 2, 3), u"C1", u""); }},
      {"reference point added", [&] { doc.AddReferencePoint(CLocation(1, 2, 3), u"R1", u"", CLocation(0, 0, 0)); }},
      {"reference point removed",
       [&] {
         // The const getter is used because the other one hands out a list that can be changed and
         // so gives a new version by itself, which would hide whether the removal does.
         CPointRecord* point = std::as_const(doc).GetReferencePoints()[0];
         doc.RemoveReferencePoint(point);
         delete point;
       }},
      {"stake-out points saved",
       [&] {
         CPointList list;
         list.Add(Point(u"S1", 5, 6));
         doc.SaveStakeoutPoints(list);
         CFSSiteData::DeletePoints(list);
       }},
      {"control points saved empty", [&] { doc.SaveControlPoints(CPointList()); }},
      {"drawing list handed out", [&] { doc.GetDesignDrawingPoints().Add(Point(u"D1", 0, 0)); }},
  };
  // Holds every version seen so far. A failed insert means that a version came back, which a
  // comparison with `before` alone would miss after a few changes.
  std::set<std::uint64_t> seen = {doc.GetPointListsVersion()};
  for (const auto& [what, change] : changes) {
    const std::uint64_t before = doc.GetPointListsVersion();
    std::as_const(doc).GetControlPoints();  // looking changes nothing
    EXPECT_EQ(doc.GetPointListsVersion(), before) << what;
    change();
    EXPECT_TRUE(seen.insert(doc.GetPointListsVersion()).second) << what;
  }
  FakeSiteDocument other;
  EXPECT_TRUE(seen.insert(other.GetPointListsVersion()).second);
}

// Adds file paths to the fixture, because these tests fill the lists directly instead of through a
// save that would set the paths, and accepted renames are written back to both files.
class ResolveDuplicatesTest : public SitePointFilesTest {
 protected:
  void SetUp() override {
    SitePointFilesTest::SetUp();
    doc.ControlFilePath() = PathText(site / "Control.csv");
    doc.StakeoutFilePath() = PathText(design / "Stakeout.csv");
  }
};

TEST_F(ResolveDuplicatesTest, RenamesLaterPointsInPairOrder) {
  doc.GetControlPoints().Add(Point(u"A", 0, 0));
  doc.GetControlPoints().Add(Point(u"a", 5, 5));                // same name in another case and place
  doc.GetControlPoints().Add(Point(u"ABCDEFGHIJKLMN", 1, 1));   // 14 characters
  doc.GetStakeoutPoints().Add(Point(u"B", 1, 1));
  doc.GetStakeoutPoints().Add(Point(u"A", 0, 0));               // same place as the first A: no pair
  doc.GetStakeoutPoints().Add(Point(u"B", 2, 2));
  // The control point it equals is the first A, at 0, 0.
  doc.GetDesignDrawingPoints().Add(Point(u"a", 0, 0));          // equals a control point: dropped
  doc.GetDesignDrawingPoints().Add(Point(u"D", 3, 3));
  doc.AddJobPoint(u"abcdefghijklmn", CLocation(9, 9, 1.0));
  doc.AddJobPoint(u"D", CLocation(3, 3, 1.0));                  // same place: no conflict
  app.Answer(IDYES);

  ASSERT_TRUE(doc.ResolveDuplicatePointNames());
  // Pairs (A, a), (a, A of the stake-out list), (B, B); then the job point's name.
  EXPECT_THAT(Names(doc.GetControlPoints()), ElementsAre("A", "DUP1-a", "DUP4-ABCDEFGHIJ"));
  EXPECT_THAT(Names(doc.GetStakeoutPoints()), ElementsAre("B", "DUP2-A", "DUP3-B"));
  EXPECT_THAT(Names(doc.GetDesignDrawingPoints()), ElementsAre("D"));
  ASSERT_EQ(app.messages().size(), 1u);
  // The 4 is the number of points to be renamed, asked about once for all of them.
  EXPECT_EQ(app.messages()[0].text, CString(u"137 4"));
  EXPECT_EQ(app.messages()[0].type, static_cast<unsigned>(MB_YESNO));
  EXPECT_EQ(Disk(site / "Control.csv"),
            "A,0.000,0.000,1.000\r\nDUP1-a,5.000,5.000,1.000\r\nDUP4-ABCDEFGHIJ,1.000,1.000,1.000\r\n");
  EXPECT_EQ(Disk(design / "Stakeout.csv"), "B,1.000,1.000,1.000\r\nDUP2-A,0.000,0.000,1.000\r\nDUP3-B,2.000,2.000,1.000\r\n");
}

TEST_F(ResolveDuplicatesTest, NoKeepsEveryNameAndNothingRepeatedAsksNothing) {
  doc.GetControlPoints().Add(Point(u"A", 0, 0));
  // Same name and same place is no conflict, so the drawing point is dropped without a question.
  doc.GetDesignDrawingPoints().Add(Point(u"A", 0, 0));
  ASSERT_TRUE(doc.ResolveDuplicatePointNames());
  EXPECT_TRUE(app.messages().empty());
  EXPECT_TRUE(doc.GetDesignDrawingPoints().IsEmpty());

  // Same name one unit away is a conflict, so now the question comes. After No the result is
  // false, the names stay and no file is written.
  doc.GetStakeoutPoints().Add(Point(u"A", 1, 0));
  app.Answer(IDNO);
  EXPECT_FALSE(doc.ResolveDuplicatePointNames());
  EXPECT_THAT(Names(doc.GetStakeoutPoints()), ElementsAre("A"));
  EXPECT_FALSE(std::filesystem::exists(site / "Control.csv"));
}

TEST_F(SitePointFilesTest, SiteDataIsAnyListDrawingJobDataOrSurface) {
  EXPECT_FALSE(doc.HasSiteData());
  for (bool FakeSiteDocument::*flag :
       {&FakeSiteDocument::jobHasData, &FakeSiteDocument::hasSurface, &FakeSiteDocument::hasSecondSurface}) {
    doc.*flag = true;
    EXPECT_TRUE(doc.HasSiteData());
    // Switched off again so that each flag is shown to be enough alone.
    doc.*flag = false;
  }
  doc.GetReferencePoints().Add(Point(u"R", 1, 2));  // reference points do not count
  EXPECT_FALSE(doc.HasSiteData());
  EXPECT_FALSE(doc.HasControlPoints());
  doc.GetDesignDrawingPoints().Add(Point(u"D", 1, 2));
  EXPECT_TRUE(doc.HasSiteData());
  // An elevation without x and y is enough to count as a control point.
  doc.GetControlPoints().Add(Point(u"BM", kNullValue, kNullValue, 5));
  EXPECT_TRUE(doc.HasControlPoints());
}

TEST_F(SitePointFilesTest, CollectsControlPointsByKindOnceEach) {
  const double N = kNullValue;
  doc.GetControlPoints().Add(Point(u"XYZ", 1, 2, 3));
  doc.GetControlPoints().Add(Point(u"XY", 1, 2, N));
  doc.GetControlPoints().Add(Point(u"Z", N, N, 3));
  doc.GetControlPoints().Add(Point(u"X", 1, N, N));  // no kind takes it
  doc.GetStakeoutPoints().Add(Point(u"S", 1, 2));
  doc.GetReferencePoints().Add(Point(u"R", 1, 2));
  struct {
    uint32_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {kPointsControlElevationOnly, {"Z"}},
      {kPointsControlXY, {"XYZ", "XY"}},
      {kPointsControlXYZ, {"XYZ"}},
      {kPointsControl, {"XYZ", "XY", "Z"}},
      {kPointsControlStakeout | kPointsReference, {"XYZ", "XY", "Z", "S", "R"}},
  };
  for (const auto& c : cases) {
    CPointList out;
    doc.CollectSitePoints(c.mask, out);
    EXPECT_EQ(Names(out), c.names) << c.mask;
  }
}

// A difference of 0.00009 still matches and 0.0001 no longer does. A null coordinate matches
// another null but not 0.
TEST(PositionsMatchTest, NullsAndTolerance) {
  const double N = kNullValue;
  struct {
    CLocation a, b;
    bool match;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true},
      {{0, 2, 3}, {0.00009, 2, 3}, true},
      {{0, 2, 3}, {0.0001, 2, 3}, false},
      {{1, 2, N}, {1, 2, N}, true},
      {{1, 2, N}, {1, 2, 0}, false},
      {{N, N, 5}, {N, N, 5}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(PositionsMatch(c.a, c.b), c.match) << c.b.x << " " << c.b.z;
}

// Names of any length and case are found at their first position in the list's order that the
// caller wants; a point without a name has the empty one.
TEST(PointNamesTest, FindsEveryNameInAnyCaseInTheListsOrder) {
  // PointNames works with any list that has GetSize and an index operator whose items have
  // GetPointName, so plain structs do here.
  struct Named {
    const char16_t* name;
    const char16_t* GetPointName() const { return name; }
  };
  struct List {
    std::vector<Named> items;
    INT_PTR GetSize() const { return static_cast<INT_PTR>(items.size()); }
    const Named* operator[](INT_PTR i) const { return &items[static_cast<std::size_t>(i)]; }
  };
  // The three long names have 71 characters each and differ in case alone, so they count as one
  // name.
  const std::u16string longLower = std::u16string(70, u'x') + u"1";
  const std::u16string longUpper = std::u16string(70, u'X') + u"1";
  const std::u16string longMixed = u"xX" + std::u16string(68, u'x') + u"1";
  List list;
  // The positions expected below follow from this order: p1 at 0 and 2, the long name at 1 and 5,
  // the nameless points at 3 and 4, and N0 at 6.
  list.items = {{u"p1"}, {longLower.c_str()}, {u"P1"}, {nullptr}, {u""}, {longUpper.c_str()}};
  std::vector<std::u16string> many;
  for (int i = 0; i < 3000; ++i) {
    CString name;
    name.Format(u"N%d", i);
    many.emplace_back(name.view());
  }
  // A second loop, because the list stores bare pointers into `many`: adding to that vector can
  // move its strings and leave earlier pointers dangling.
  for (const std::u16string& name : many) list.items.push_back({name.c_str()});

  const PointNames names(list);
  const auto all = [](INT_PTR) { return true; };
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(names.First(u"P1", all), 0);
  EXPECT_EQ(names.First(u"p1", [](INT_PTR j) { return j > 0; }), 2);
  // Both places of p1, 0 and 2, are turned down by the caller, which gives -1.
  EXPECT_EQ(names.First(u"p1", [](INT_PTR j) { return j > 2; }), -1);
  EXPECT_EQ(names.First(longMixed.c_str(), all), 1);
  EXPECT_EQ(names.First(longUpper.c_str(), [](INT_PTR j) { return j != 1; }), 5);
  EXPECT_EQ(names.First(u"", all), 3);
  // A null name is looked up as the empty one; with 3 turned down, the next is 4.
  EXPECT_EQ(names.First(nullptr, [](INT_PTR j) { return j != 3; }), 4);
  // Whole names are compared: neither the beginning of P1 nor the long name with one more
  // character is found.
  EXPECT_FALSE(names.Contains(u"P"));
  EXPECT_FALSE(names.Contains((longUpper + u"1").c_str()));
  for (std::size_t i = 0; i < many.size(); ++i) {
    const CString lower = CString(many[i]).MakeLower();
    ASSERT_EQ(names.First(lower.GetString(), all), static_cast<INT_PTR>(6 + i)) << i;
  }
  EXPECT_FALSE(names.Contains(u"N3000"));

  // A default-built object can be searched too and finds nothing.
  const PointNames none;
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(none.Contains(u"P1"));
}

}  // namespace
