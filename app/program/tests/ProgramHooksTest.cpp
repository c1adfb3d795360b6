// The lower layers' hooks as the program's assembly answers them: each work order that opens
// brings its own grade and thickness offsets and working alignment, a work order without a state
// holds measured data when the job has points, a boundary whose closing edge would cross it is not
// closed, a segment added to a stored line redraws the map, and the geoid chooser and the
// calibration job files look in the geodata folder that start-up fills.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/coordsys/database/GeoDataFolders.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/planes/Offsets.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/program/ProgramServices.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/FSApp.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "app/sitewizards/ChangeModes.h"
#include "common/files/IniFile.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::geometry::WorkOrderGradeOffsets;
using marvek::geometry::WorkOrderThicknessOffsets;

// Runs the program's assembly around each test and checks what the lower layers' hooks do through
// it. A test writes small ini files or builds a job, opens it through the ordinary load calls,
// then reads the shared state those calls should have changed: offsets, display mode, working
// alignment, work order state and map. That state is global and outlives a test, so the fixture
// records the offsets and the document services first and puts them back at the end. Tests that
// touch the site settings or the current alignment clear those themselves.
class ProgramHooksTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the work order is closed while the assembly
  // still exists. The document services go back here too, because the installed ones belong to the
  // assembly and must not stay in use after it is gone. The offsets come last, so that neither the
  // close nor the reset can change the restored values.
  ~ProgramHooksTest() override {
    CloseWorkOrderSettings();
    marvek::SetDocumentServices(previousServices);
    ResetWorkOrderSettings();
    WorkOrderGradeOffsets().SetValue(gradeBefore);
    WorkOrderGradeOffsets().SetType(gradeTypeBefore);
    WorkOrderThicknessOffsets().SetValue(thicknessBefore);
    WorkOrderThicknessOffsets().SetType(thicknessTypeBefore);
  }

  // These four are declared ahead of the assembly, and members are initialised in order of
  // declaration, so they hold the values from before the assembly was built. Moving them below it
  // could record values the assembly has already changed.
  const double gradeBefore = WorkOrderGradeOffsets().GetValue();
  const int gradeTypeBefore = WorkOrderGradeOffsets().GetType();
  const double thicknessBefore = WorkOrderThicknessOffsets().GetValue();
  const int thicknessTypeBefore = WorkOrderThicknessOffsets().GetType();
  // The subfolder carries the running test's name, so tests that write the same file name, such as
  // WorkOrder.ini, do not share a file.
  const fs::path folder = marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  // Refers to `app`, so it must stay declared after it: it is then set up later and destroyed
  // earlier.
  marvek::ScopedAppServices useApp{app};
  // Appends a new point of the survey layer at `at` to `line`; the points are named 1, 2, ...
  bool AppendNewPoint(CFSDocument& document, CPolyRecord* line, const CLocation& at) {
    int32_t layer = -1;
    if (!document.FindOrAddLayer(CString(u"Survey"), layer, true)) return false;
    // The name is a single character counted up from '1', so it is a digit for the first nine
    // points of a test. The counter belongs to the fixture and runs on across lines and documents.
    CPointRecord* point = document.AddPoint(layer, at, CString(std::u16string(1, u'1' + points++)), CString());
    return AppendPointToLine(point, line, document);
  }

  int points = 0;
  marvek::program::ProgramAssembly assembly;
  // The program's document services, as start-up installs them.
  marvek::DocumentServices* previousServices = marvek::SetDocumentServices(&assembly.DocumentServices());
};

TEST_F(ProgramHooksTest, EachWorkOrderOpensWithItsOwnOffsets) {
  const fs::path first = marvek::testing::WriteFile(
      folder / "First.ini", "[Grade]\r\nSurfaceOffset=0.15\r\nSurfaceOffsetType=1\r\n"
                            "[Thickness]\r\nDesiredThickness=0.3\r\nThicknessOffsetType=2\r\n");
  const fs::path second =
      marvek::testing::WriteFile(folder / "Second.ini", "[Grade]\r\nSurfaceOffset=-0.05\r\nSurfaceOffsetType=0\r\n");
  // The first work order is not closed before the second is loaded below, so the load itself has
  // to replace all four values. The thickness goes from 0.3 with type 2 to 0 with type 0, although
  // Second.ini says nothing about it.
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(first)));
  EXPECT_DOUBLE_EQ(WorkOrderGradeOffsets().GetValue(), 0.15);
  EXPECT_EQ(WorkOrderGradeOffsets().GetType(), 1);
  EXPECT_DOUBLE_EQ(WorkOrderThicknessOffsets().GetValue(), 0.3);
  EXPECT_EQ(WorkOrderThicknessOffsets().GetType(), 2);
  // The second work order has no thickness record: none, not the first one's.
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(second)));
  EXPECT_DOUBLE_EQ(WorkOrderGradeOffsets().GetValue(), -0.05);
  EXPECT_EQ(WorkOrderGradeOffsets().GetType(), 0);
  EXPECT_DOUBLE_EQ(WorkOrderThicknessOffsets().GetValue(), 0.0);
  EXPECT_EQ(WorkOrderThicknessOffsets().GetType(), 0);
}

TEST_F(ProgramHooksTest, TheCutFillDisplayComesFromTheSiteAndThenTheWorkOrder) {
  const fs::path site = marvek::testing::WriteFile(folder / "Site.ini",
                                                   "[LightbarDefaults]\r\nDISPLAYMODE=1\r\nModeBeep=0\r\n");
  const fs::path workOrder = marvek::testing::WriteFile(folder / "WorkOrder.ini", "[Grade]\r\nDISPLAYMODE=0\r\n");
  const fs::path bare = marvek::testing::WriteFile(folder / "Bare.ini", "[Units]\r\nDistance=0\r\n");
  // A reference to the one shared object, so each check below sees what the latest load left in
  // it.
  FSCutFillModeTolerances& mode = CutFillModeTolerances();
  ASSERT_TRUE(LoadSiteSettings(marvek::PathToCString(site)));
  EXPECT_EQ(mode.GetDisplayMode(), 1);
  EXPECT_FALSE(mode.GetModeBeep());
  // The site has to be loaded first: the work order lays its own keys over the site's. Display
  // mode 1 becomes 0 here, while the beep stays off.
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(workOrder)));
  EXPECT_EQ(mode.GetDisplayMode(), 0);
  EXPECT_FALSE(mode.GetModeBeep()) << "the work order has no beep key: the site's stays";
  CloseWorkOrderSettings();
  ASSERT_TRUE(LoadSiteSettings(marvek::PathToCString(bare)));
  EXPECT_EQ(mode.GetDisplayMode(), 2) << "a site without the section: the defaults";
  EXPECT_TRUE(mode.GetModeBeep());
  // The fixture's destructor restores work order settings but no site settings, so this test
  // closes and resets them, and the display mode, itself.
  CloseSiteSettings();
  ResetSiteSettings();
  mode.ResetCutFillMode();
}

TEST_F(ProgramHooksTest, TheWorkingAlignmentIsFieldWorksEverywhere) {
  const fs::path settings = marvek::testing::WriteFile(folder / "WorkOrder.ini", "[Grade]\r\nSurfaceOffset=0\r\n");
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(settings)));
  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  // The plan distance is 50 (30 and 40 are the legs of a right triangle). With the 2 m rise
  // counted it would be about 50.04, so the end station of 50 checked below also shows that
  // stations are measured in plan.
  line->SetFromTwoPoints(CLocation(0, 0, 10), CLocation(30, 40, 12));
  ASSERT_TRUE(marvek::fieldwork::SetWorkingAlignment(line.Get()));
  EXPECT_EQ(marvek::fieldwork::GetWorkingAlignment().Get(), line.Get());
  EXPECT_EQ(marvek::ChangeModeServicesInUse().GetWorkingAlignment().Get(), line.Get()) << "the change modes";
  // Setting a source returns the one in use, so it is swapped out for null to get hold of it and
  // put back at once.
  const marvek::WorkingAlignmentSource source = marvek::SetWorkingAlignmentSource(nullptr);
  marvek::SetWorkingAlignmentSource(source);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source().Get(), line.Get()) << "the measured-data export's";
  // Saved in the work order: it comes back when the work order opens again.
  CloseWorkOrderSettings();
  // With the current alignment cleared after the close, the one found after the next load can only
  // have come from the work order.
  SetCurrentAlignment(nullptr);
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(settings)));
  ZtRefPtr<CAlignment> loaded = marvek::fieldwork::GetWorkingAlignment();
  ASSERT_TRUE(loaded);
  EXPECT_NEAR(loaded->GetEndStation(), 50.0, 1e-6);
  SetCurrentAlignment(nullptr);
}

TEST_F(ProgramHooksTest, AWorkOrderWithoutAStateHoldsMeasuredDataWhenItsJobHasPoints) {
  const fs::path settings = marvek::testing::WriteFile(folder / "WorkOrder.ini", "[Grade]\r\nSurfaceOffset=0\r\n");
  CFSDocument document;
  ASSERT_TRUE(document.CreateJob(marvek::PathToCString(folder / "job.fsj")));
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(settings)));
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 1) << "no points: open without data";
  CloseWorkOrderSettings();
  // The file is written afresh so that the second load again starts from a work order without a
  // state, whatever the first opening left in it. The job's new point is then the one difference.
  marvek::testing::WriteFile(settings, "[Grade]\r\nSurfaceOffset=0\r\n");
  int32_t layer = -1;
  ASSERT_TRUE(document.FindOrAddLayer(CString(u"Survey"), layer, true));
  ASSERT_NE(document.AddPoint(layer, CLocation(1, 2, 3), CString(u"P1"), CString()), nullptr);
  // The state is settled while the work order loads, so the point has to be in the job before this
  // call.
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(settings)));
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
}

TEST_F(ProgramHooksTest, EachWorkOrderBringsItsWorkingAlignment) {
  CPolyAlignment line;
  line.SetFromTwoPoints(CLocation(0, 0, 10), CLocation(30, 40, 12));
  const fs::path first = folder / "First.ini";
  marvek::testing::WriteFile(first, "[Stakeout]\r\nHorzOffset=2\r\n");
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(first)));
  // The line goes straight into the open work order's file and is never set as the working
  // alignment here, so the reload below has to read it from there.
  ASSERT_TRUE(line.Save(WorkOrderIniFile(), u"WorkingAlignment"));
  CloseWorkOrderSettings();
  const fs::path second = marvek::testing::WriteFile(folder / "Second.ini", "[Grade]\r\nSurfaceOffset=0\r\n");

  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(first)));
  // This counted reference keeps the alignment alive after the second work order replaces it as
  // the current one; it is handed to the change modes further down.
  ZtRefPtr<CAlignment> working = CurrentAlignment();
  ASSERT_TRUE(working);
  EXPECT_NEAR(working->GetStartStation(), 0.0, 1e-9);
  EXPECT_NEAR(working->GetEndStation(), 50.0, 1e-6);
  ASSERT_TRUE(LoadWorkOrderSettings(marvek::PathToCString(second)));
  EXPECT_FALSE(CurrentAlignment()) << "the second work order has none";
  // The change modes keep the working alignment across a change and save it into the work order.
  marvek::ChangeModeServicesInUse().SetWorkingAlignment(working.Get());
  EXPECT_EQ(marvek::ChangeModeServicesInUse().GetWorkingAlignment().Get(), working.Get());
  // Two points make one segment. The default of 0 makes the check fail if nothing was saved.
  EXPECT_EQ(WorkOrderIniFile().GetInt(u"WorkingAlignment", u"SegmentCount", 0), 1);
  SetCurrentAlignment(nullptr);
}

TEST_F(ProgramHooksTest, ABoundaryThatWouldCrossItselfIsNotClosed) {
  {
    CFSDocument document;
    ASSERT_TRUE(document.CreateJob(marvek::PathToCString(folder / "site.fsj")));
    CPolyRecord* boundary = document.NewLine(kLinesBoundary);
    // 0,0 - 10,0 - 0,10 - 10,10: the closing edge back to 0,0 crosses the second edge.
    for (const CLocation& at : {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(0, 10, 1), CLocation(10, 10, 1)})
      ASSERT_TRUE(AppendNewPoint(document, boundary, at));
    app.Answer(IDYES);  // close the open boundaries
    // The question is already answered with yes, so the refusal comes from the shape: the edge
    // from 10,10 to 0,0 would meet the one from 10,0 to 0,10 at 5,5. The line has to stay as it
    // was, open and with its four vertices.
    EXPECT_FALSE(document.CloseOpenBoundaries());
    EXPECT_FALSE(boundary->IsClosed());
    EXPECT_EQ(boundary->GetVertexCount(), 4);
  }
}

// A segment appended to a stored line is drawn: the map's background is rebuilt.
TEST_F(ProgramHooksTest, ASegmentAddedToAStoredLineRedrawsTheMap) {
  CFSMap& map = GetGlobalMap();
  CFSDocument document;
  ASSERT_TRUE(document.CreateJob(marvek::PathToCString(folder / "site.fsj")));
  CPolyRecord* line = document.NewLine(kLinesSurvey);
  ASSERT_TRUE(AppendNewPoint(document, line, CLocation(0, 0, 1)));
  ASSERT_TRUE(AppendNewPoint(document, line, CLocation(10, 0, 1)));
  map.SetViewSize(300, 200, kPlanView);
  map.RebuildBackground();
  // The map is global and the first two points may already have marked it. Without a clean start
  // here, the last check could pass with no redraw asked for by the third point.
  ASSERT_FALSE(map.IsBackgroundDirty());
  ASSERT_TRUE(AppendNewPoint(document, line, CLocation(10, 10, 1)));
  EXPECT_EQ(line->GetVertexCount(), 3);
  EXPECT_TRUE(map.IsBackgroundDirty()) << "the line's new segment is drawn by the next rebuild";
}

TEST_F(ProgramHooksTest, TheGeoidChooserAndTheJobFilesUseTheGeodataFolderOfStartUp) {
  CFSApp fsApp;
  const fs::path root = folder / "Data" / "Marvek Data";
  fs::create_directories(root);
  // The geodata folder lies beside the data root and not inside it: a root of Data/Marvek Data/
  // gives a folder directly under Data. The root must be set before the folders are asked for.
  fsApp.SetDataRootFolder(marvek::PathToCString(root) + u"/");
  const CString expected = marvek::PathToCString(folder / "Data") + u"/Corvane GeoData/";
  ASSERT_EQ(GetGeoDataFolder(), expected);  // where start-up moves the grid files
  // The coordinate system layer has its own function of the same name; both must give the same
  // path, or the chooser would look where start-up put no grid files.
  EXPECT_EQ(marvek::coordsys::GetGeoDataFolder(), expected);
  EXPECT_EQ(marvek::coordsys::GetCommonGeoDataFolder(), GetCommonGeoDataFolder());
}

}  // namespace
