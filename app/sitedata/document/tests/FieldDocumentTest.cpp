// The field document's open and close sequences on a site folder tree, the work order that
// opens without job records, and the points it collects, names and stakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/segments/DesignFileObject.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/document/tests/SiteTestSupport.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "common/files/WindowsFile.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::RecordingDocumentServices;

// A data root with the site "North" holding the design "Pad", and the work order "Day1".
// Each tree has a data root of its own.
struct SiteTree {
  // Shared by all trees of the process and raised before use, so the roots are data1, data2 and so
  // on. Without it a later fixture would find the sites and jobs of an earlier one.
  static inline int count = 0;
  fs::path root = marvek::testing::TempDir() / ("data" + std::to_string(++count));
  fs::path site = root / "North";
  fs::path workOrder = site / "Work Orders" / "Day1";
  SiteTree() {
    fs::create_directories(site / "Designs" / "Pad");
    fs::create_directories(workOrder);
    std::ofstream(site / "Site.ini") << "[Units]\r\n";
  }
  // Ends in a separator, so that callers can append "North/..." directly.
  CString Root() const { return marvek::PathToCString(root) + u"/"; }
  fs::path Job() const { return workOrder / "internal.fsj"; }
};

// The order of the members matters. The tree comes before the services, which take its root, and
// the document comes last, so it is destroyed first, while the services, the message recorder and
// the texts still exist.
struct Fixture {
  SiteTree tree;
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  RecordingDocumentServices services{tree.Root()};
  CFSDocument doc;

  bool Open(const char16_t* workOrder = u"Day1", const char16_t* design = u"Pad", const char16_t* second = u"") {
    return doc.OpenSite(CString(u"North"), CString(design), CString(second), CString(workOrder), false);
  }
  // The calls from `first` on, each once, in order.
  ::testing::AssertionResult CallsInOrder(const std::vector<std::string>& expected) const {
    // Looks for the expected calls as a subsequence: other calls may lie between them. Recorded
    // calls A, X, B satisfy {A, B} but not {B, A}.
    auto at = services.calls.begin();
    for (const std::string& call : expected) {
      at = std::find(at, services.calls.end(), call);
      if (at == services.calls.end()) return ::testing::AssertionFailure() << "missing or out of order: " << call;
      // Moves past the match, so a call that is expected twice needs two recorded entries.
      ++at;
    }
    return ::testing::AssertionSuccess();
  }
};

// Follows one document through its whole life: open, look at the state and the files on disk,
// close, close again.
TEST(FieldDocument, OpensSiteDesignAndWorkOrderInOrder) {
  Fixture f;
  // Constructing the document is enough to make it the current one; no site has to be open for
  // that.
  ASSERT_EQ(GetDocument(), &f.doc);
  ASSERT_TRUE(f.Open());
  EXPECT_TRUE(f.CallsInOrder({"BeginGpsUpdatePause", "ResetProjection", "ClearTsStation", "SetParserPointDatabase",
                              "LoadRoad", "LoadSurfaceDrawing internal.dxf", "ResetDisplayPrecisions",
                              "ApplyMapAxisDirections", "ResumeDetectors", "ZoomMapToSite",
                              "PostMainWindowMessage 32781", "EndGpsUpdatePause"}));
  // Compares addresses: the parser has to work on the document's own database, not on a copy. On
  // closing it is given null instead.
  EXPECT_EQ(f.services.parserPoints, &f.doc.GetPointDatabase());
  EXPECT_EQ(f.doc.GetSiteName(), CString(u"North"));
  EXPECT_EQ(f.doc.GetDesignName(), CString(u"Pad"));
  EXPECT_EQ(f.doc.GetWorkOrderName(), CString(u"Day1"));
  EXPECT_TRUE(f.doc.GetJobFile().IsOpen());
  EXPECT_FALSE(f.doc.IsJobMissing());
  // A new job, the output folder and the record file.
  EXPECT_TRUE(fs::exists(f.tree.Job()));
  EXPECT_TRUE(fs::exists(f.tree.workOrder / "Output" / "Day1-Record.txt"));
  EXPECT_TRUE(fs::is_directory(f.tree.workOrder / "Output"));
  EXPECT_EQ(f.doc.GetReportPath(), f.tree.Root() + u"North/Work Orders/Day1/Output/Day1-Report.txt");
  EXPECT_FALSE(f.app.loadStatusOpen());
  EXPECT_TRUE(f.app.messages().empty());

  // Emptied so that calls recorded during the opening cannot satisfy the closing sequence.
  f.services.calls.clear();
  f.doc.DeleteContents();
  EXPECT_TRUE(f.CallsInOrder({"PauseDetectors", "ClearWorkOrderLists", "SetCoverageSurfaceKind 0",
                              "ClearDesignBackgroundLayers", "CloseSurface 0", "CloseSurface 1",
                              "DropCalibrationDrawing", "SetParserPointDatabase null"}));
  EXPECT_TRUE(f.doc.GetSiteName().IsEmpty());
  EXPECT_TRUE(f.doc.GetDesignName().IsEmpty());
  EXPECT_TRUE(f.doc.GetWorkOrderName().IsEmpty());
  EXPECT_FALSE(f.doc.GetJobFile().IsOpen());
  EXPECT_TRUE(f.doc.GetOutputFolder().IsEmpty());
  // A second close does nothing more.
  f.services.calls.clear();
  // DeleteContents has closed the work order already, so this call must find nothing left to
  // release and reach no service.
  f.doc.CloseWorkOrder();
  EXPECT_TRUE(f.services.calls.empty());
}

// Each block has a fixture of its own, so a failure played in one leaves no files, messages or
// calls for the next.
TEST(FieldDocument, FailedStepsLeaveTheDocumentAsTheyShould) {
  {
    SCOPED_TRACE("site folder not read: nothing stays open");
    Fixture f;
    std::ofstream(f.tree.site / "one.dc") << "x";  // two calibration files: the site is refused
    std::ofstream(f.tree.site / "two.dc") << "x";
    EXPECT_FALSE(f.Open());
    EXPECT_TRUE(f.doc.GetSiteName().IsEmpty());
    // The pause of the GPS updates has to end on the failing path too, and as the very last step,
    // after all clean-up.
    EXPECT_EQ(f.services.calls.back(), "EndGpsUpdatePause");
    EXPECT_FALSE(f.app.loadStatusOpen());
  }
  {
    SCOPED_TRACE("record file not opened: the document is emptied");
    Fixture f;
    // A directory at the path of the record file makes opening it as a file fail, whatever rights
    // the user running the test has.
    fs::create_directories(f.tree.workOrder / "Output" / "Day1-Record.txt");  // a folder in its place
    EXPECT_FALSE(f.Open());
    ASSERT_FALSE(f.app.messages().empty());
    EXPECT_NE(f.app.messages().back().text.Find(u"record file"), -1);
    EXPECT_TRUE(f.doc.GetSiteName().IsEmpty());
    EXPECT_FALSE(f.doc.GetJobFile().IsOpen());
  }
  {
    SCOPED_TRACE("missing design folder: the site opens without design");
    Fixture f;
    ASSERT_TRUE(f.Open(u"Day1", u"Gone"));
    EXPECT_TRUE(f.doc.GetDesignName().IsEmpty());
    // The open itself succeeds; the single message is the only sign that the design was left out.
    ASSERT_EQ(f.app.messages().size(), 1u);
    EXPECT_NE(f.app.messages()[0].text.Find(u"Gone"), -1);
    // The type may carry bits for the buttons as well, so only the bits of the icon are compared.
    EXPECT_EQ(f.app.messages()[0].type & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  }
  {
    SCOPED_TRACE("no work order: the site alone");
    Fixture f;
    ASSERT_TRUE(f.Open(u""));
    EXPECT_TRUE(f.doc.IsSiteOpen());
    EXPECT_FALSE(f.doc.IsWorkOrderOpen());
    EXPECT_FALSE(f.doc.GetJobFile().IsOpen());
    // Counted, because CallsInOrder can show that a call was made but not that it is absent.
    EXPECT_EQ(std::count(f.services.calls.begin(), f.services.calls.end(), "ResumeDetectors"), 0);
  }
  {
    SCOPED_TRACE("the same design again is not read again; an equal sub-grade design shares it");
    Fixture f;
    // "pad" and "Pad" differ only in case and count as one design, so the second surface is copied
    // from the first instead of being loaded again.
    ASSERT_TRUE(f.Open(u"Day1", u"Pad", u"pad"));
    EXPECT_TRUE(f.CallsInOrder({"LoadRoad", "CopyDesignSurfaceToSecond"}));
    f.services.calls.clear();
    // A third spelling of the open design returns true at once, without any call to the services.
    EXPECT_TRUE(f.doc.OpenDesign(CString(u"PAD")));
    EXPECT_TRUE(f.services.calls.empty());
  }
  {
    SCOPED_TRACE("a simulated position service stops for another site");
    Fixture f;
    // Set before the opening, which is when the document asks for it. The position service has to
    // stop before the projection is reset.
    f.services.simulation = true;
    ASSERT_TRUE(f.Open());
    EXPECT_TRUE(f.CallsInOrder({"StopPositionService", "ResetProjection"}));
  }
}

// Writes a job file that opens as version 5 but is refused for another reason.
void MakeJob(const fs::path& path, const std::string& kind) {
  fs::create_directories(path.parent_path());
  const fs::path fixtures = job_test::MakeJobFixtures();
  if (kind == "garbage") {
    std::ofstream(path, std::ios::binary) << "not a job file at all";
    return;
  }
  // Apart from "older", the kinds that get here start as a copy of the version 5 fixture. "newer"
  // and "read-only" are altered below, and any other name, such as "current", leaves the copy as
  // it is.
  fs::copy_file(fixtures / (kind == "older" ? "v4.fsj" : "v5.fsj"), path, fs::copy_options::overwrite_existing);
  if (kind == "newer") {
    // Opened for reading and writing, which patches the file in place; opened for output alone it
    // would be truncated.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(28);
    // The version is two bytes with the low byte first: 6, 0 reads as 6, one above the version 5
    // of the fixture.
    const char version[2] = {6, 0};
    f.write(version, 2);
  }
  // The call replaces the whole mode, so no write permission is left for anyone.
  if (kind == "read-only") fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Each kind is refused for a different reason, yet the outcome has to be the same: the work order
// opens, its job does not, and the file on disk keeps its bytes.
TEST(FieldDocument, WorkOrderWithoutJobRecordsTellsTheOperator) {
  for (const std::string kind : {"read-only", "older", "newer", "garbage"}) {
    SCOPED_TRACE(kind);
    Fixture f;
    MakeJob(f.tree.Job(), kind);
    // Taken before the opening and in binary mode, so the comparison at the end covers every byte.
    const std::string before = [&] {
      std::ifstream in(f.tree.Job(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    ASSERT_TRUE(f.Open());
    EXPECT_TRUE(f.doc.IsWorkOrderOpen());
    EXPECT_TRUE(f.doc.IsJobMissing());
    EXPECT_FALSE(f.doc.GetJobFile().IsOpen());
    EXPECT_EQ(f.doc.GetPointDatabase().GetCount(), 0);
    ASSERT_EQ(f.app.messages().size(), 1u);
    EXPECT_NE(f.app.messages()[0].text.Find(u"Day1"), -1);
    EXPECT_EQ(f.app.sounds(), std::vector<int>{6});

    // Each store into the job is refused and told again.
    int32_t survey = -1;
    // Layers can still be made without a job file, so the operator can go on collecting points.
    ASSERT_TRUE(f.doc.GetSurveyLayerId(true, survey));
    for (int i = 0; i < 2; ++i) {
      // A record comes back although it was not stored; the refusal shows in the messages and in
      // the count of failed writes, not in the return value.
      EXPECT_NE(f.doc.AddPoint(survey, CLocation(1, 2, 3), CString(), CString()), nullptr);
    }
    // One message from the opening and at least one for each of the two points make three. It is a
    // lower bound, so further messages do not fail the test.
    EXPECT_GE(f.app.messages().size(), 3u);
    EXPECT_NE(f.app.messages().back().text.Find(u"not stored"), -1);
    EXPECT_GE(f.doc.GetFailedWriteCount(), 2);
    f.doc.DeleteContents();
    // Read again only after closing, so that anything written while the document empties itself
    // would show as well.
    std::ifstream in(f.tree.Job(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
  }
}

// The work order's job lost the end of its last write (the program was killed while it stored a
// point): the work order opens with every whole record, tells the operator once where the cut-off
// bytes went, and stores on.
TEST(FieldDocument, WorkOrderWhoseJobWasCutOffStoresOn) {
  Fixture f;
  int32_t survey = -1;
  ASSERT_TRUE(f.Open());
  ASSERT_TRUE(f.doc.GetSurveyLayerId(true, survey));
  for (int i = 0; i < 3; ++i) ASSERT_NE(f.doc.AddPoint(survey, CLocation(i, 2, 3), CString(), CString()), nullptr);
  f.doc.DeleteContents();
  const auto size = fs::file_size(f.tree.Job());
  // Cuts into the last of the three point records, which is longer than 30 bytes. Two whole
  // records and the beginning of a third remain.
  fs::resize_file(f.tree.Job(), size - 30);
  // Messages are counted from here, so the checks below see only what the later openings and
  // stores add.
  const size_t told = f.app.messages().size();

  ASSERT_TRUE(f.Open());
  EXPECT_FALSE(f.doc.IsJobMissing());
  EXPECT_EQ(f.doc.GetPointDatabase().GetCount(), 2);
  ASSERT_EQ(f.app.messages().size(), told + 1);
  CString expected;
  // The number in the text is the rest of the damaged record: its head plus the point data, less
  // the 30 bytes cut off. A record of 100 bytes would leave 70.
  expected.Format(u"The last write to the job file internal.fsj was cut off. Every complete record was kept and the "
                  u"job stores again; the %u unreadable bytes are kept in internal.fsj.torn for support.",
                  kJobRecordHeadSize + kJobPointLength - 30);
  EXPECT_EQ(f.app.messages().back().text, expected);
  EXPECT_TRUE(fs::exists(f.tree.workOrder / "internal.fsj.torn"));
  // Uses the layer id from before the cut, so this also relies on the layer having the same id
  // after reopening.
  EXPECT_NE(f.doc.AddPoint(survey, CLocation(5, 2, 3), CString(), CString()), nullptr);
  EXPECT_EQ(f.doc.GetFailedWriteCount(), 0);
  EXPECT_EQ(f.app.messages().size(), told + 1);
  f.doc.DeleteContents();
  ASSERT_TRUE(f.Open());
  // Two points kept and one added make three. The message count stays the same, so the repaired
  // file opens like any whole one and the damage is told just once.
  EXPECT_EQ(f.doc.GetPointDatabase().GetCount(), 3);
  EXPECT_EQ(f.app.messages().size(), told + 1);
}

TEST(FieldDocument, SiteUnitsWinOverTheJobsStoredUnits) {
  Fixture f;
  MakeJob(f.tree.Job(), "current");  // stores feet (1) and degrees
  // The settings are global and outlast this test, so the value is put back as soon as the
  // opening, which reads it, is done.
  const int saved = gAllSites.Units.DefaultDistance;
  gAllSites.Units.DefaultDistance = 0;
  ASSERT_TRUE(f.Open());
  gAllSites.Units.DefaultDistance = saved;
  // The job holds 1 and the site's default is 0; the document ends up with 0.
  EXPECT_EQ(f.doc.GetDistanceUnit(), 0);
  EXPECT_EQ(f.doc.GetPointDatabase().GetCount(), 3);
  // The drawing is read for a new job, as the opening test shows, but not for one that already
  // holds points.
  EXPECT_EQ(std::count(f.services.calls.begin(), f.services.calls.end(), "LoadSurfaceDrawing internal.dxf"), 0);
}

TEST(FieldDocument, CollectsPointsByKind) {
  Fixture f;
  ASSERT_TRUE(f.Open());
  const double kNull = -9.99e27;
  // This point has no elevation. Collecting must not drop it for that, so it appears in the
  // expected lists below.
  CPointRecord* xy = RecordingDocumentServices::AddListPoint(f.doc.GetControlPoints(), u"C1", CLocation(1, 1, kNull));
  CPointRecord* xyz = RecordingDocumentServices::AddListPoint(f.doc.GetControlPoints(), u"C2", CLocation(2, 2, 2));
  CPointRecord* s1 = RecordingDocumentServices::AddListPoint(f.doc.GetStakeoutPoints(), u"S1", CLocation(3, 3, 3));
  int32_t survey = -1, staked = -1;
  // With false the function only looks the layer up; with true, as in the next call, it makes a
  // missing one. Nothing has been staked yet, so the lookup fails.
  ASSERT_FALSE(f.doc.GetStakedLayerId(false, staked));
  ASSERT_TRUE(f.doc.GetSurveyLayerId(true, survey));
  CPointRecord* job = f.doc.AddPoint(survey, CLocation(5, 5, 5), CString(u"J1"), CString());
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->IsStored());

  struct Case {
    uint32_t mask;
    std::vector<CPointRecord*> expected;
  };
  // The order in each row counts too: control points come first, then stakeout points, then job
  // points. A mask whose layer does not exist gives an empty list.
  const Case cases[] = {
      {kPointsControl, {xy, xyz}},
      {kPointsStakeout, {s1}},
      {kPointsSurvey, {job}},
      {kPointsStaked, {}},
      {kPointsAll, {xy, xyz, s1, job}},
      {kPointsFileLists, {xy, xyz, s1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    CPointArray out;
    f.doc.CollectPoints(c.mask, out);
    // Compares pointers, so the array has to hold the document's own records and not copies with
    // equal values.
    EXPECT_EQ(std::vector<CPointRecord*>(out.GetData(), out.GetData() + out.GetSize()), c.expected);
  }
  EXPECT_FALSE(f.doc.GetStakedLayerId(false, staked));  // collecting made no layer
  // The site lists are searched without regard to case as well: "s1" finds "S1".
  EXPECT_EQ(f.doc.FindPoint(kPointsAll, CString(u"s1")), s1);
  // An empty name matches nothing, even with every kind of point allowed.
  EXPECT_EQ(f.doc.FindPoint(kPointsAll, CString()), nullptr);
  // Job points by name: any case, only in the layers asked for, and only the name itself (the
  // name order takes "J01" and "J1" as one place, the name does not).
  struct Lookup {
    uint32_t mask;
    const char16_t* name;
    CPointRecord* expected;
  };
  const Lookup lookups[] = {
      {kPointsAll, u"j1", job},        {kPointsSurvey, u"J1", job},       {kPointsStaked, u"J1", nullptr},
      {kPointsFileLists, u"J1", nullptr}, {kPointsAll, u"J01", nullptr},   {kPointsAll, u"J2", nullptr},
      {kPointsAll, u"not a valid name!", nullptr},
  };
  for (const Lookup& l : lookups)
    EXPECT_EQ(f.doc.FindPoint(l.mask, CString(l.name)), l.expected) << CString(l.name).ToUtf8() << " " << l.mask;
}

TEST(FieldDocument, NamesSkipThoseOfTheSiteLists) {
  Fixture f;
  ASSERT_TRUE(f.Open());
  // Lower case on purpose: it has to block "A101" as well, since names that differ only in case
  // count as the same.
  RecordingDocumentServices::AddListPoint(f.doc.GetControlPoints(), u"a101", CLocation(1, 1, 1));
  RecordingDocumentServices::AddListPoint(f.doc.GetStakeoutPoints(), u"A102", CLocation(2, 2, 2));
  RecordingDocumentServices::AddListPoint(f.doc.GetControlPoints(), u"100", CLocation(1, 1, 1));
  // The points above went straight into the lists, so the index has to be rebuilt before the
  // document can avoid their names.
  f.doc.RebuildNameIndex();
  // "A101" is taken by the control point "a101" and "A102" by the stakeout point, so "A103" is the
  // first free name.
  EXPECT_EQ(f.doc.NextPointName(CString(u"A101")), CString(u"A103"));
  EXPECT_EQ(f.doc.NextPointName(CString()), CString(u"101"));  // the first name "100" is a control point
  int32_t survey = -1;
  ASSERT_TRUE(f.doc.GetSurveyLayerId(true, survey));
  CPointRecord* p = f.doc.AddPoint(survey, CLocation(5, 5, 5), CString(u"A101"), CString());
  ASSERT_NE(p, nullptr);
  // A taken name does not make AddPoint fail: the point is stored under the next free one, here
  // "A103" instead of "A101".
  EXPECT_EQ(CString(p->GetPointName()), CString(u"A103"));
  // "A103" now belongs to the job point just added, so the search moves on to "A104".
  EXPECT_EQ(f.doc.GetUniquePointName(CString(u"A103"), &f.doc.GetControlPoints()), CString(u"A104"));
}

TEST(FieldDocument, StakedTwins) {
  Fixture f;
  ASSERT_TRUE(f.Open());
  CPointRecord* design = RecordingDocumentServices::AddListPoint(f.doc.GetStakeoutPoints(), u"K7", CLocation(1, 2, 3));
  auto* fsDesign = static_cast<CFSPointRecord*>(design);
  // The first staking makes the staked layer, adds the twin under the design point's name with "~"
  // in front, and links the two.
  ASSERT_TRUE(f.doc.StoreStakedPoint(*design, CLocation(1.01, 2.02, 3.03), CLocation(4, 5, 6)));
  int32_t staked = -1;
  ASSERT_TRUE(f.doc.GetStakedLayerId(false, staked));
  CPointRecord* twin = f.doc.FindPoint(kPointsStaked, CString(u"~K7"));
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(fsDesign->GetStakedPoint(), twin);
  EXPECT_EQ(twin->GetLayerId(), staked);
  // Staked again: the same twin moves.
  ASSERT_TRUE(f.doc.StoreStakedPoint(*design, CLocation(7, 8, 9), CLocation(4, 5, 6)));
  // The same pointer shows that the existing record was changed and no second "~K7" was added.
  EXPECT_EQ(f.doc.FindPoint(kPointsStaked, CString(u"~K7")), twin);
  EXPECT_EQ(twin->GetPosition().x, 7);
  // The link comes back after the work order opens again.
  fsDesign->SetStakedPoint(nullptr);
  f.doc.LinkStakedPoints();
  EXPECT_EQ(fsDesign->GetStakedPoint(), twin);

  // This name has 16 characters and would have 17 with the "~" in front. It is refused rather than
  // shortened, and the message gives 15 as the longest name.
  CPointRecord* longName = RecordingDocumentServices::AddListPoint(f.doc.GetStakeoutPoints(), u"ABCDEFGHIJKLMNOP", CLocation(1, 2, 3));
  EXPECT_FALSE(f.doc.StoreStakedPoint(*longName, CLocation(1, 2, 3), CLocation(4, 5, 6)));
  ASSERT_FALSE(f.app.messages().empty());
  EXPECT_NE(f.app.messages().back().text.Find(u"15"), -1);

  // Without a work order nothing is stored, and the operator is told so.
  const size_t told = f.app.messages().size();
  f.doc.CloseWorkOrder();
  EXPECT_FALSE(f.doc.StoreStakedPoint(*design, CLocation(1, 2, 3), CLocation(4, 5, 6)));
  ASSERT_EQ(f.app.messages().size(), told + 1);
  EXPECT_NE(f.app.messages().back().text.Find(u"~K7"), -1) << f.app.messages().back().text.ToUtf8();
}

}  // namespace

namespace {

TEST(FieldDocument, StateQueries) {
  Fixture f;
  // Has to be set before the opening, since the document finds out about the road while it reads
  // the design.
  f.services.roadPresent = true;  // the design "Pad" has a road
  ASSERT_TRUE(f.Open());
  EXPECT_TRUE(f.doc.IsRoadDesign());
  EXPECT_TRUE(f.doc.HasDesignSurface());
  // The whole structure is kept and put back later, because these settings are global and shared
  // with the other tests.
  const WorkOrderSettings saved = gWorkOrder;
  struct Case {
    double subgrade;
    int direction;
    double expected;
  };
  // Direction 1 turns the sub-grade of 0.15 into -0.15 and direction 0 leaves it positive. The
  // last row may yield negative zero, which compares equal to 0.0.
  for (const Case& c : {Case{0.15, 1, -0.15}, Case{0.15, 0, 0.15}, Case{0.0, 1, 0.0}}) {
    gWorkOrder.Roadway.Subgrade = c.subgrade;
    gWorkOrder.Roadway.OffsetDirection = c.direction;
    EXPECT_EQ(f.doc.GetVerticalOffset(), c.expected);
  }
  gWorkOrder = saved;

  // Selecting redraws the map only for a new object, and only while contours are drawn.
  const bool contours = gSite.Display.DrawContours;
  gSite.Display.DrawContours = true;
  // Only the address of this variable is used, as the identity of a selected object.
  int object = 0;
  f.services.calls.clear();
  f.doc.SetSelectedObject(&object);
  f.doc.SetSelectedObject(&object);
  // The second selection names the same object, so two calls give one redraw.
  EXPECT_EQ(std::count(f.services.calls.begin(), f.services.calls.end(), "RedrawMap"), 1);
  gSite.Display.DrawContours = contours;
  EXPECT_EQ(f.doc.GetSelectedObject(), &object);

  f.doc.UpdateDesignValues();
  EXPECT_TRUE(f.CallsInOrder({"RefreshCoverageMap"}));
  f.doc.CloseDesign();
  EXPECT_TRUE(f.CallsInOrder({"CloseRoad"}));
  // The services still report a road at this point, so the false answers come from the design
  // being closed.
  EXPECT_FALSE(f.doc.HasDesignSurface());
  EXPECT_FALSE(f.doc.HasRoadCrossSections());
}

}  // namespace

namespace {

TEST(FieldDocument, CopiesFilesIntoANewSite) {
  Fixture f;
  const fs::path sources = marvek::testing::TempDir() / "sources";
  fs::create_directories(sources);
  std::ofstream(sources / "Control.csv") << "1,0,0,0\r\n";
  // The unit line has to survive the copy, while the value behind the password key has to vanish
  // and the key itself stays.
  std::ofstream(sources / "Site.ini") << "[Units]\r\nDistance=1\r\n[ZORL]\r\nPassword=link-secret\r\n";
  SiteFilesToCopy files;
  files.first = marvek::PathToCString(sources / "Control.csv");
  files.settings = marvek::PathToCString(sources / "Site.ini");
  files.useOptional = true;
  ASSERT_TRUE(f.doc.CopyFilesToSite(CString(u"South"), files));
  const fs::path site = f.tree.root / "South";
  EXPECT_TRUE(fs::exists(site / "Control.csv"));
  EXPECT_TRUE(fs::exists(site / "Site.ini"));
  EXPECT_TRUE(fs::is_directory(site / "Work Orders"));
  EXPECT_TRUE(fs::is_directory(site / "Designs"));
  // A copied file keeps the time of its source.
  EXPECT_EQ(fs::last_write_time(site / "Control.csv"), fs::last_write_time(sources / "Control.csv"));
  // This holds for the settings file as well, although its content is rewritten on the way; the
  // time therefore has to be set after the writing.
  EXPECT_EQ(fs::last_write_time(site / "Site.ini"), fs::last_write_time(sources / "Site.ini"));
  // The new site's settings come without the other site's secrets.
  EXPECT_EQ(marvek::testing::ReadFile(site / "Site.ini"), "[Units]\r\nDistance=1\r\n[ZORL]\r\nPassword=\r\n");
  EXPECT_NE(f.services.helpText.Find(u"South/Control.csv"), -1);
  EXPECT_NE(f.services.helpText.Find(u"South/Site.ini"), -1);

  // Without the flag the settings file stays behind; a source that is missing stops the copy.
  files.useOptional = false;
  // The first file and the settings are still set here, so the missing second file alone makes the
  // copy fail.
  files.second = marvek::PathToCString(sources / "missing.dxf");
  EXPECT_FALSE(f.doc.CopyFilesToSite(CString(u"West"), files));
  ASSERT_FALSE(f.app.messages().empty());
  // The message gives the path the file would have had in the new site, not the path of its
  // source.
  EXPECT_NE(f.app.messages().back().text.Find(u"West/missing.dxf"), -1);
  EXPECT_FALSE(fs::exists(f.tree.root / "West" / "Site.ini"));
  // Without a site name there is no target folder, so the copy is refused.
  EXPECT_FALSE(f.doc.CopyFilesToSite(CString(), files));
}

// A card that fills up in the middle of copying a site's settings over the ones it has leaves
// the old Site.ini byte for byte, and the failure is told.
TEST(FieldDocument, FailedCopyIntoASiteKeepsItsFiles) {
  Fixture f;
  const fs::path sources = marvek::testing::TempDir() / "sources";
  fs::create_directories(sources);
  // The long run of semicolons makes the new file much bigger than the old one, so a half-written
  // file could not pass for it.
  std::ofstream(sources / "Site.ini") << "[Units]\r\nDistance=1\r\n" << std::string(20000, ';') << "\r\n";
  const fs::path site = f.tree.root / "South";
  fs::create_directories(site);
  const std::string old = "[Units]\r\nDistance=2\r\n";
  std::ofstream(site / "Site.ini") << old;
  SiteFilesToCopy files;
  files.settings = marvek::PathToCString(sources / "Site.ini");
  files.useOptional = true;
  {
    marvek::FaultInjectingFileOps faults;
    // The faults end with this block, so the checks after it read the folder through the normal
    // file operations.
    marvek::ScopedFileOps inject(faults);
    // The settings are copied without their secrets in one write: the card fills during it.
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true, 100);
    EXPECT_FALSE(f.doc.CopyFilesToSite(CString(u"South"), files));
    // Shows that the injected fault was really reached; otherwise the copy could have failed for
    // another reason and proved nothing.
    EXPECT_GE(faults.FailureCount(marvek::FileOps::Call::kWrite), 1);
  }
  EXPECT_EQ(marvek::testing::ReadFile(site / "Site.ini"), old);
  ASSERT_FALSE(f.app.messages().empty());
  EXPECT_NE(f.app.messages().back().text.Find(u"South/Site.ini"), -1);
  // Site.ini, "Work Orders" and "Designs" make three entries. A fourth would be a temporary file
  // left behind by the failed write.
  EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 3);  // and the two folders
}

}  // namespace

namespace {

TEST(FieldDocument, ReferenceJobWithATakenNameIsToldAndLeavesNothing) {
  Fixture f;
  // The open job is a copy of the same fixture that is loaded as reference below, so the names in
  // the reference job are already taken.
  MakeJob(f.tree.Job(), "current");
  ASSERT_TRUE(f.Open());
  // Drops whatever the opening reported, so the single message counted below can only come from
  // loading the reference job.
  f.app.Clear();
  EXPECT_FALSE(f.doc.LoadReferenceJob(CString((job_test::MakeJobFixtures() / "v5.fsj").string())));
  ASSERT_EQ(f.app.messages().size(), 1u);
  EXPECT_NE(f.app.messages()[0].text.Find(u"v5.fsj"), -1);
  EXPECT_FALSE(f.doc.IsReferenceJobLoaded());
  // Still the three points of the open job: a refused reference job must not leave some of its
  // points in the database.
  EXPECT_EQ(f.doc.GetPointDatabase().GetCount(), 3);
}

}  // namespace

namespace {

// A design that writes one line, or reports that it could not.
class LineDesign : public CDesignFileObject {
 public:
  explicit LineDesign(bool succeeds) : m_succeeds(succeeds) {}
  bool WriteDesignFile(RDXFile& file) override {
    if (!file.IsOpen()) return false;
    // Copied out during the call, so the test can look at the name after the export has finished
    // with the file.
    designName = file.header.designName;
    file.WriteLine(u"PLANE 1.000000");
    // A false result comes after the line has been written. The exporter then has a file with
    // content that it must not keep as the finished design.
    return m_succeeds;
  }

  CString designName;  // as the file's header gave it

 private:
  bool m_succeeds;
};

// The design file names the design that is open.
TEST(FieldDocument, DesignFileHeaderNamesTheOpenDesign) {
  Fixture f;
  ASSERT_TRUE(f.Open(u"Day1", u"Pad"));
  // The folder and the file are called "Plane" while the open design is "Pad", so the name in the
  // header cannot have come from the path.
  const fs::path folder = f.tree.site / "Designs" / "Plane";
  fs::create_directories(folder);
  LineDesign design(true);
  ASSERT_TRUE(f.doc.ExportSiteDesign(marvek::PathToCString(folder / "Plane.rdx"), design));
  EXPECT_EQ(design.designName, u"Pad");
}

TEST(FieldDocument, ExportsASiteDesignAndTellsHowItWent) {
  struct Case {
    const char* name;
    bool designSucceeds;
    bool folderExists;
    bool diskFull;
    bool expected;
    const char16_t* message;
  };
  // A null message stands for the text that contains the path, which is put together in the loop.
  // The disk-full row lets the design report success, so the error has to be noticed when the file
  // is flushed.
  const Case cases[] = {
      {"written", true, true, false, true, u"The design was saved."},
      {"design fails", false, true, false, false, u"The design could not be saved completely."},
      {"disk full at the flush", true, true, true, false, u"The design could not be saved completely."},
      {"no folder", true, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const fs::path folder = f.tree.site / "Designs" / (c.folderExists ? "Plane" : "Missing");
    if (c.folderExists) fs::create_directories(folder);
    const CString path = marvek::PathToCString(folder / "Plane.rdx");
    LineDesign design(c.designSucceeds);
    marvek::FaultInjectingFileOps faults;
    if (c.diskFull) faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    bool result = false;
    {
      // The faults cover the export alone; setting up the site and reading the result use the
      // normal file operations.
      marvek::ScopedFileOps useFaults(faults);
      result = f.doc.ExportSiteDesign(path, design);
    }
    EXPECT_EQ(result, c.expected);
    // Every outcome gives exactly one message, success included, so a failure is not reported
    // twice.
    ASSERT_EQ(f.app.messages().size(), 1u);
    if (c.message != nullptr) {
      EXPECT_EQ(f.app.messages()[0].text, CString(c.message));
    } else {
      EXPECT_EQ(f.app.messages()[0].text, u"The design file " + path + u" cannot be created.");
    }
    if (c.expected) {
      // Line ends are a carriage return and a line feed. The header's design name is not part of
      // the text, which holds just the line the design wrote.
      EXPECT_EQ(marvek::testing::ReadFile(folder / "Plane.rdx"), "PLANE 1.000000\r\n");
    }
  }
}

// A design saved over an existing file that cannot be written whole leaves the old file.
TEST(FieldDocument, FailedDesignExportKeepsTheOldFile) {
  const std::string old = "PLANE 2.000000\r\n";
  for (const bool diskFull : {false, true}) {
    SCOPED_TRACE(diskFull ? "disk full" : "design fails");
    Fixture f;
    const fs::path folder = f.tree.site / "Designs" / "Plane";
    fs::create_directories(folder);
    marvek::testing::WriteFile(folder / "Plane.rdx", old);
    LineDesign design(diskFull);  // succeeds only where the disk then fails
    marvek::FaultInjectingFileOps faults;
    if (diskFull) faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    {
      marvek::ScopedFileOps useFaults(faults);
      EXPECT_FALSE(f.doc.ExportSiteDesign(marvek::PathToCString(folder / "Plane.rdx"), design));
    }
    EXPECT_EQ(marvek::testing::ReadFile(folder / "Plane.rdx"), old);
    // One entry means that only the old file is there, with no partial or temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

TEST(FieldDocument, SiteCalibrationThatCannotBeAppliedResetsTheProjection) {
  Fixture f;
  ASSERT_TRUE(f.Open());
  alignas(8) const unsigned char description[8] = {};
  // The content of the record plays no part here: projectionOpens decides whether the projection
  // opens, and only the calls are compared.
  const auto& calibration = *reinterpret_cast<const CSProProjectionRecord*>(description);

  f.services.calls.clear();
  f.services.projectionOpens = true;
  EXPECT_TRUE(f.doc.ApplySiteCalibration(calibration));
  EXPECT_EQ(f.services.calls, (std::vector<std::string>{"OpenSiteProjection"}));

  f.services.calls.clear();
  f.services.projectionOpens = false;
  EXPECT_FALSE(f.doc.ApplySiteCalibration(calibration));
  // After a failed opening the projection is reset, so coordinates are not computed with a
  // calibration that was only partly applied.
  EXPECT_EQ(f.services.calls, (std::vector<std::string>{"OpenSiteProjection", "ResetProjection"}));
}

TEST(FieldDocument, ProjectionAndRoadAreTheOpenSitesOnly) {
  int projection = 0, road = 0;  // stand-ins: only their addresses are compared
  {
    Fixture f;
    f.services.projection = reinterpret_cast<CHdwProjection*>(&projection);
    f.services.road = reinterpret_cast<CVexlibRoad*>(&road);
    EXPECT_EQ(GetSiteProjection(), f.services.projection);
    // The services hold a road already, but the function returns it only once an open design has
    // loaded it.
    EXPECT_EQ(GetCurrentRoad(), nullptr);  // no road open yet

    f.services.roadPresent = true;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(GetCurrentRoad(), f.services.road);
    f.doc.CloseDesign();
    // Closing the design is enough to hide the road, although the services still hold the pointer.
    EXPECT_EQ(GetCurrentRoad(), nullptr);
  }
  // The fixture and its document are gone after the block, and the free functions have to answer
  // null instead of reaching for them.
  EXPECT_EQ(GetSiteProjection(), nullptr);  // no document
  EXPECT_EQ(GetCurrentRoad(), nullptr);
}

TEST(FieldDocument, SurfaceOutlinesAndExtentsOnlyOfLoadedModels) {
  Fixture f;
  f.services.outline.Add(CTriVertex{0, 0, 10});
  f.services.outline.Add(CTriVertex{50, 0, 11});
  f.services.outline.Add(CTriVertex{50, 40, 12});
  f.services.lowest = CTriVertex{-5, -8, 9};
  f.services.highest = CTriVertex{55, 42, 13};
  f.services.surfaceLoaded = true;
  // The text is no real surface model. The file only gives the design something to load, and the
  // services answer whether that worked.
  std::ofstream(f.tree.site / "Designs" / "Pad" / "Pad.gxr") << "model";
  ASSERT_TRUE(f.Open(u"Day1", u"Pad", u""));
  ASSERT_TRUE(f.doc.IsSurfaceLoaded(SurfaceSlot::kDesign));

  CTriVertexArray outline;
  EXPECT_TRUE(f.doc.GetDesignSurfaceOutline(outline));
  ASSERT_EQ(outline.GetSize(), 3);
  EXPECT_EQ(outline[2].y, 40.0);
  Extents2D box;
  // The box starts at one point outside the surface to show that it is extended, not replaced.
  // Adding (-5, -8) and (55, 42) to (100, 100) moves left and bottom to -5 and -8, while right and
  // top stay at 100.
  box.AddPoint(100, 100);
  EXPECT_TRUE(f.doc.AddDesignSurfaceExtents(box));
  EXPECT_EQ(box.left, -5.0);
  EXPECT_EQ(box.bottom, -8.0);
  EXPECT_EQ(box.right, 100.0);
  EXPECT_EQ(box.top, 100.0);

  // The second slot holds nothing: no outline, the box stays as it was, the surfaces are not asked.
  f.services.calls.clear();
  CTriVertexArray none;
  // The services would still hand out their three vertices, so the empty result shows that the
  // document checks the slot first.
  EXPECT_FALSE(f.doc.GetSecondSurfaceOutline(none));
  EXPECT_TRUE(none.IsEmpty());
  const Extents2D before = box;
  EXPECT_FALSE(f.doc.AddSecondSurfaceExtents(box));
  EXPECT_EQ(box.left, before.left);
  EXPECT_EQ(box.top, before.top);
  EXPECT_TRUE(f.services.calls.empty());
}

}  // namespace

namespace {

TEST(FieldDocument, DesignElevationAsksTheRoadFirst) {
  Fixture f;
  f.services.roadElevation = 12.5;
  f.services.surfaceElevation = 34.0;  // as if a design surface were loaded too
  f.services.subgradeElevation = 30.0;
  ASSERT_TRUE(f.Open());
  const CLocation at(100, 200, 0);
  // The services have a road elevation of 12.5 ready, but this design has no road, so the surface
  // answers with 34.
  EXPECT_EQ(GetDesignElevationAt(at, f.doc), 34.0);  // no road in this design
  // Without a sub-grade model the sub-grade slot is not asked.
  EXPECT_TRUE(IsNullValue(GetSubgradeElevationAt(at, f.doc, true)));
  EXPECT_EQ(std::count(f.services.calls.begin(), f.services.calls.end(), "SubgradeElevationAt with offset"), 0);
  // The document is closed and opened again because the road is looked for while a design is being
  // read.
  f.doc.DeleteContents();

  f.services.roadPresent = true;
  ASSERT_TRUE(f.Open());
  ASSERT_TRUE(f.doc.IsRoadLoaded());
  EXPECT_EQ(GetDesignElevationAt(at, f.doc), 12.5);
  EXPECT_EQ(f.doc.GetDesignElevationAt(at.x, at.y), 12.5);  // the record store's question
  // With a road loaded its answer is final: a null from the road is not replaced by the 34 of the
  // surface, which would mix two designs.
  f.services.roadElevation = kNullValue;
  EXPECT_TRUE(IsNullValue(GetDesignElevationAt(at, f.doc))) << "the road's answer, even when it has none";
}

TEST(FieldDocument, DesignPointsInMetresAndBack) {
  struct Case {
    const char* name;
    int unit;
    double z;
    bool keep;
    double metres;
  };
  constexpr double kFoot = 0.3048;
  // Without the keep flag, 0 and -999 mean no elevation, and they are tested in the project's unit
  // before scaling: -999 feet gives null and not -304.4952 metres. With the flag they are scaled
  // like any number, and only a real null stays null.
  const Case cases[] = {
      {"metres", 0, 12.5, false, 12.5},
      {"feet", 1, 100.0, false, 100 * kFoot},
      {"0 is no elevation", 0, 0.0, false, kNullValue},
      {"-999 is no elevation", 0, -999.0, false, kNullValue},
      {"-999 feet is no elevation", 1, -999.0, false, kNullValue},
      {"-999 kept, in metres", 1, -999.0, true, -999 * kFoot},
      {"0 kept", 1, 0.0, true, 0.0},
      {"null stays null", 1, kNullValue, true, kNullValue},
      {"null without the flag", 0, kNullValue, false, kNullValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    marvek::testing::FixedUnits units(c.unit);
    const CLocation metres = DesignPointToMetres(CLocation(10, 20, c.z), c.keep);
    EXPECT_DOUBLE_EQ(metres.x, c.unit == 0 ? 10 : 10 * kFoot);
    EXPECT_DOUBLE_EQ(metres.y, c.unit == 0 ? 20 : 20 * kFoot);
    // Rows that expect no elevation are checked with IsNullValue, the others by their number.
    if (IsValidValue(c.metres)) {
      EXPECT_DOUBLE_EQ(metres.z, c.metres);
    } else {
      EXPECT_TRUE(IsNullValue(metres.z));
    }
  }

  // Back into the project's units: -999 for a point that is not valid in x, y or z.
  marvek::testing::FixedUnits feet(1);
  CFSDocument doc;
  // The document converts with the current unit context, so it has to be set before the calls
  // below.
  SetCurrentUnitContext(&feet);
  // Divided by 0.3048 the values are 10, 20 and 100 feet.
  const CLocation back = doc.MetresToDesignPoint(CLocation(3.048, 6.096, 30.48));
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.z, 100, 1e-9);
  // One location each without a valid z, x and y. A single missing coordinate is enough to turn
  // the elevation into -999.
  for (const CLocation& invalid : {CLocation(3.048, 6.096), CLocation(kNullValue, 1, 1), CLocation(1, kNullValue, 1)}) {
    EXPECT_EQ(doc.MetresToDesignPoint(invalid).z, -999.0);
  }
  // Cleared while the units object still exists, so that no later test finds a pointer to a
  // destroyed one.
  SetCurrentUnitContext(nullptr);
}

}  // namespace

namespace {

TEST(FieldDocument, WorkOrderFoldersAreMadeBesideExistingOnesButNeverTwice) {
  Fixture f;
  struct Case {
    const char16_t* site;
    const char16_t* workOrder;
    bool made;
  } cases[] = {
      {u"North", u"Day2", true},   // beside Day1, in the existing "Work Orders"
      {u"north", u"DAY1", false},  // exists, whatever the case
      {u"South", u"Day1", true},   // a new site's "Work Orders" is made first
      {u"North", u"", false},
      {u"", u"Day3", false},
  };
  // The rows run in order on the same tree, so each sees the folders made before it. "north" with
  // "DAY1" is refused because "North" already has "Day1", also on a file system that distinguishes
  // case.
  for (const Case& c : cases)
    EXPECT_EQ(f.doc.CreateWorkOrderFolder(c.site, c.workOrder), c.made) << CString(c.workOrder).ToUtf8();
  EXPECT_TRUE(fs::is_directory(f.tree.site / "Work Orders" / "Day2"));
  EXPECT_TRUE(fs::is_directory(f.tree.root / "South" / "Work Orders" / "Day1"));
}

}  // namespace
