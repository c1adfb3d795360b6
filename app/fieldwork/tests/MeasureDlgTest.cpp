// The measure dialog's store step and continuous recording with scripted positions, its soft keys
// by method, measuring into a line, and the extension module of the build refusing a point.

#include "app/fieldwork/MeasureDlg.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <vector>

#include "app/fieldwork/tests/MeasureTestSupport.h"
#include "app/fieldwork/tests/RoadTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

using ui::DialogDriver;

// Runs the measure dialog against scripted positions and a fresh job, and checks what reaches the
// point database. The derived dialog notes the names of stored points and line vertices through
// the overridden callbacks, so tests can compare them after the dialog has closed. The fixture
// queues steps in the driver, runs the dialog through them and closes it with a final step.
// Measuring method, intervals, line settings and road engine are global, so a test that changes
// them relies on the fixture or its own last lines to put them back.
class TestMeasureDlg : public CFSMeasureDlg {
 public:
  bool IsSurfaceMeasurement() override { return true; }
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION&) override {
    stored.push_back(CString(point.GetPointName()));
  }
  void OnLinePointStored(CPolyRecord&, CPointRecord& point, const MEASURED_POSITION&) override {
    vertices.push_back(CString(point.GetPointName()));
  }
  void SaveNextPointName(const CString& name) override { saved = name; }
  std::vector<CString> stored, vertices;
  CString saved;
};

class MeasureDlgTest : public marvek::testing::DialogTest {
 protected:
  MeasureDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    // The constructor has to use EXPECT here, because the ASSERT macros return from the function
    // and do not compile in a constructor.
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    ::SetInstrumentKind(0);
    ::SetMeasurementMode(0);
    gWorkOrder.GPS.HorzDistInterval = 0.05;
    gWorkOrder.GPS.VertDistInterval = 0.01;
    // The site's default interval, whatever tests before this one left of the site settings
    // (without one the tracking methods ask for it first).
    gSite.GPS.DefaultHorzDistInterval = 0.05;
  }
  ~MeasureDlgTest() override {
    // The saved values are member initialisers, so they were taken before the constructor's body
    // changed anything.
    gSite.GPS = siteIntervalsBefore;
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    gWorkOrder.GPS = intervalsBefore;
    shell::FunctionRunner().Reset();
    // A new dialog takes its line mode from these settings. Without the reset, a line begun in one
    // test would make the next test's points into vertices.
    SetMeasureLineSettings(MEASURE_LINE_SETTINGS{});
  }

  // Runs the dialog through the steps, then closes it.
  void Run(CFSMeasureDlg& dialog, std::vector<DialogDriver::Step> steps) {
    for (DialogDriver::Step& step : steps) driver.Then(std::move(step));
    // Closing is a step of its own, so an ASSERT that fails in a test's step leaves only that step
    // and the dialog still closes.
    driver.Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    RunDialog(dialog);
    // Driver errors are turned into test failures here; otherwise a step that could not be carried
    // out would go unnoticed.
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  }
  // A position change at (x, y, z).
  void Move(CFSMeasureDlg& dialog, double x, double y, double z) {
    // The position source is moved as well as the event's argument, so a measurement that asks the
    // services gets the same place as the notification.
    services.at = CLocation(x, y, z);
    dialog.OnPositionChanged(nullptr, services.at, true);
  }
  long PointCount() { return document.GetPointDatabase().GetCount(); }

  // Named after the running test, which keeps the jobs of different tests apart. It is declared
  // before the document and the constructor's body, which needs it to create the job.
  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CFSDocument document;
  ScriptedMeasureServices services;
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const decltype(gWorkOrder.GPS) intervalsBefore = gWorkOrder.GPS;
  const decltype(gSite.GPS) siteIntervalsBefore = gSite.GPS;
};

// Over the road's alignment the section view shows the road's section at the station, with the
// design segment under the position in red and a green line from the measured point to it; it
// closes without a design object.
TEST_F(MeasureDlgTest, OverTheRoadTheSectionViewShowsTheDesignUnderThePosition) {
  EastRoad engine;
  CRoadEngine* engineBefore = SetCurrentRoadEngine(&engine);
  CreateRoadingAlignment();
  SectionHooks sections;
  TestMeasureDlg dialog;
  // The road runs east, so x is the station, 50.5, and 2 m to the north is an offset of -2.
  const CLocation at(50.5, 2.0, 100.4);  // offset -2 on the crown's left slope
  Run(dialog, {[&](DialogDriver&) {
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    Move(dialog, at.x, at.y, at.z);
    EXPECT_FALSE(dialog.IsCrossSectionShown()) << "no design object";
    dialog.UseRoadAlignment();
    // The same position is sent again because the view follows the position changes: the first one
    // came before there was a design object.
    Move(dialog, at.x, at.y, at.z);
    ASSERT_TRUE(dialog.IsCrossSectionShown());
    EXPECT_DOUBLE_EQ(dialog.Values().GetStation(), 50.5);
    // Two objects are expected in the list after this call: the design segment first, then the
    // guide line.
    dialog.ClearSectionMapObjects();
    const CMapObjectList& objects = dialog.GetSectionControl().GetObjects();
    ASSERT_EQ(objects.GetSize(), 2);
    auto* design = dynamic_cast<CMapLineObj*>(objects[0]);
    auto* guide = dynamic_cast<CMapLineObj*>(objects[1]);
    ASSERT_TRUE(design && guide);
    EXPECT_EQ(design->color, 0x0000FFu);
    // The segment reaches from the left edge at offset -3.5 to the crown at 0, so the position at
    // -2 lies within it.
    EXPECT_DOUBLE_EQ(design->start->position.x, -3.5);
    EXPECT_DOUBLE_EQ(design->end->position.x, 0.0);
    EXPECT_EQ(guide->color, 0x00FF00u);
    EXPECT_NEAR(guide->start->position.x, -2.0, 1e-9);
    EXPECT_NEAR(guide->start->position.y, 100.4, 1e-9);
    EXPECT_NEAR(guide->end->position.x, -2.0, 1e-9);
    // The design elevation at offset -2, interpolated along the slope: 1.5 of the 3.5 m from the
    // edge (100.0) towards the crown (100.1) gives about 100.043. The line is thus about 0.357
    // long.
    EXPECT_NEAR(guide->end->position.y, 100.0 + 0.1 * 1.5 / 3.5, 1e-9);
    // Releasing the object is followed by another position change before the view is checked.
    dialog.SetCurrentObject(nullptr);
    Move(dialog, at.x, at.y, at.z);
    EXPECT_FALSE(dialog.IsCrossSectionShown()) << "the object released";
  }});
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
  ReleaseRoadingAlignment();
  // The engine is a local of this test, so the global pointer must be set back before it goes out
  // of scope.
  SetCurrentRoadEngine(engineBefore);
}

TEST_F(MeasureDlgTest, StoresAPointAndNeverTheSamePositionTwice) {
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  dialog.m_pointName = u"P1";
  dialog.m_pointCode = u"EDGE";
  Run(dialog, {[&](DialogDriver&) {
        dialog.MeasureAndStore(true, false);
        dialog.MeasureAndStore(true, false);  // the same position
        // One metre on, the position is new and may be stored.
        services.at.x += 1.0;
        dialog.MeasureAndStore(true, false);
      }});
  // The repeated position used up no name: the second stored point is P2 and not P3.
  EXPECT_THAT(dialog.stored, ::testing::ElementsAre(CString(u"P1"), CString(u"P2")));
  EXPECT_EQ(PointCount(), 2);
  CPointRecord* first = document.GetPointDatabase().FindPoint(CString(u"P1"));
  ASSERT_NE(first, nullptr);
  // In a point record GetName gives the code, while GetPointName gives the name that the point is
  // found by.
  EXPECT_EQ(CString(first->GetName()), CString(u"EDGE"));
  EXPECT_EQ(first->GetPosition().z, 100.0);
  EXPECT_EQ(dialog.PointName(), CString(u"P3"));
  EXPECT_EQ(dialog.saved, CString(u"P3")) << "not recording: the next name is saved";
}

TEST_F(MeasureDlgTest, RecordingStoresByTheDistanceMoved) {
  struct Case {
    const char* what;
    double horizontal, vertical;  // the intervals
    double dx, dz;                // the move after the first stored point
    // Counts the first position too, so 1 means that the move was not stored and 2 that it was.
    long points;
  } const cases[] = {
      {"below both intervals", 0.05, 0.01, 0.04, 0.009, 1},
      {"the horizontal interval reached", 0.05, 0.01, 0.06, 0.0, 2},
      {"the vertical interval reached", 0.05, 0.01, 0.0, 0.015, 2},
      {"no horizontal interval: every position", kNullValue, 0.01, 0.001, 0.0, 2},
  };
  ::SetMeasurementMode(1);
  double x = 1000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gWorkOrder.GPS.HorzDistInterval = c.horizontal;
    gWorkOrder.GPS.VertDistInterval = c.vertical;
    // The cases share one job, so each is judged by the growth of the count.
    const long before = PointCount();
    // Starts each case 10 m on, well clear of the points of the case before.
    x += 10.0;
    TestMeasureDlg dialog;
    dialog.m_promptForName = false;
    Run(dialog, {[&](DialogDriver&) {
          dialog.StartRecording(true);
          ASSERT_TRUE(dialog.IsRecording());
          Move(dialog, x, 2000.0, 100.0);  // the first position is stored
          // Either interval is enough by itself: 0.06 across with no change in height stores, and
          // so does 0.015 in height with no move across. With 0.04 and 0.009 both fall short.
          Move(dialog, x + c.dx, 2000.0, 100.0 + c.dz);
          dialog.StopRecording();
        }});
    EXPECT_EQ(PointCount() - before, c.points);
    EXPECT_FALSE(dialog.IsRecording());
  }
}

TEST_F(MeasureDlgTest, WithADesignRequiredRecordingKeepsToTheDesign) {
  DesignWest design;
  // The whole walk covers x from 1000 to 1015, so a distance of 100 is never reached.
  gWorkOrder.GPS.HorzDistInterval = 100.0;  // only the design's edges store
  ::SetMeasurementMode(1);
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  dialog.m_requireDesignElevation = true;
  dialog.m_pointName = u"D1";
  Run(dialog, {[&](DialogDriver&) {
        dialog.StartRecording(true);
        Move(dialog, 1000.0, 2000.0, 100.0);  // onto the design: stored
        Move(dialog, 1005.0, 2000.0, 100.0);  // inside
        Move(dialog, 1009.0, 2000.0, 100.0);  // inside, the last one
        Move(dialog, 1012.0, 2000.0, 100.0);  // off: the last inside is stored
        Move(dialog, 1015.0, 2000.0, 100.0);  // still off
        Move(dialog, 1008.0, 2000.0, 100.0);  // back: stored
        dialog.StopRecording();
      }});
  std::vector<double> xs;
  // The positions are read from the database, which shows where each point lies and not just that
  // one was stored. The second must be 1009, the last position on the design, although it is
  // stored only when the position has moved on to 1012.
  for (const CString& name : dialog.stored) xs.push_back(document.GetPointDatabase().FindPoint(name)->GetPosition().x);
  EXPECT_THAT(xs, ::testing::ElementsAre(1000.0, 1009.0, 1008.0));
}

TEST_F(MeasureDlgTest, CancelAtThePromptsStoresNothingAndKeepsTheNames) {
  TestMeasureDlg dialog;
  dialog.m_promptForName = true;
  dialog.m_pointName = u"N1";
  dialog.m_pointCode = u"KERB";
  // The prompt opened by this step is answered by the next one, so the two must stay separate
  // steps.
  Run(dialog, {[&](DialogDriver&) { dialog.MeasureAndStore(true, false); },
               [](DialogDriver& d) { d.Press(VK_ESCAPE); },  // the name and code prompt
               [&](DialogDriver&) {
                 EXPECT_EQ(PointCount(), 0);
                 // The name is not advanced, since no point has used it.
                 EXPECT_EQ(dialog.PointName(), CString(u"N1"));
                 EXPECT_EQ(dialog.PointCode(), CString(u"KERB"));
                 // The position counts as stored: without moving, no prompt and no point.
                 dialog.MeasureAndStore(true, false);
                 EXPECT_EQ(PointCount(), 0);
               }});
  EXPECT_TRUE(dialog.stored.empty());
}

TEST_F(MeasureDlgTest, TheStaticMethodNeverShowsTheNamePrompt) {
  ::SetMeasurementMode(3);
  TestMeasureDlg dialog;
  dialog.m_promptForName = true;
  // The prompt is switched on, yet no step answers one: the point must be stored without it.
  Run(dialog, {[&](DialogDriver&) { dialog.MeasureAndStore(true, false); }});
  // Neither the name STATIC1 nor the code ST is set by the test; both come with the method.
  EXPECT_THAT(dialog.stored, ::testing::ElementsAre(CString(u"STATIC1")));
  EXPECT_EQ(CString(document.GetPointDatabase().FindPoint(CString(u"STATIC1"))->GetName()), CString(u"ST"));
}

TEST_F(MeasureDlgTest, ClosingTheDialogEndsTheRecording) {
  ::SetMeasurementMode(1);
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  Run(dialog, {[&](DialogDriver&) {
        // Left running on purpose, with no StopRecording, so that closing the dialog has to end
        // it.
        dialog.StartRecording(true);
        ASSERT_TRUE(dialog.IsRecording());
      }});
  // The dialog is already closed here, so the global state is asked and not the dialog.
  EXPECT_FALSE(IsMeasureRecording()) << "ended with the dialog, not by its Cancel";
}

TEST_F(MeasureDlgTest, WithoutAPositionSourceNothingIsStored) {
  services.available = false;
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  Run(dialog, {[&](DialogDriver&) {
        dialog.MeasureAndStore(true, false);
        // Recording must not begin either, so that no later position change could store a point.
        dialog.StartRecording(false);
        EXPECT_FALSE(dialog.IsRecording());
      }});
  EXPECT_EQ(PointCount(), 0);
}

TEST_F(MeasureDlgTest, SoftKeysByMethodAndWhileRecording) {
  // Methods 0, 3, 6 and 8 store single points, so their OK key stores; 1, 4 and 9 start a
  // recording with it.
  struct Case {
    int method;
    UINT command;
  } const cases[] = {{0, CFSMeasureDlg::kCmdStore}, {3, CFSMeasureDlg::kCmdStore}, {6, CFSMeasureDlg::kCmdStore},
                     {8, CFSMeasureDlg::kCmdStore}, {1, CFSMeasureDlg::kCmdStartRecording},
                     {4, CFSMeasureDlg::kCmdStartRecording}, {9, CFSMeasureDlg::kCmdStartRecording}};
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  Run(dialog, {[&](DialogDriver&) {
        for (const Case& c : cases) {
          // One dialog goes through all the methods, so the keys must also change over when the
          // method does, in both directions.
          dialog.SetMeasureMethod(c.method);
          EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_commandId, c.command) << c.method;
          EXPECT_EQ(dialog.GetKeyBar()->m_pCancelKey->m_commandId, static_cast<UINT>(IDCANCEL)) << c.method;
        }
        // The loop leaves method 9 set, one of those that record.
        dialog.StartRecording(true);
        EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_commandId, CFSMeasureDlg::kCmdStore) << "store now";
        EXPECT_EQ(dialog.GetKeyBar()->m_pCancelKey->m_commandId, CFSMeasureDlg::kCmdStopRecording);
        dialog.SetMeasureMethod(1);  // a method change stops the recording
        EXPECT_FALSE(dialog.IsRecording());
        EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_commandId, CFSMeasureDlg::kCmdStartRecording);
      }});
}

TEST_F(MeasureDlgTest, LineVerticesAreCodedWithTheLineAndTheLineContinuesInTheNextDialog) {
  {
    // The inner block destroys this dialog before the next is made, so the line can go on only
    // through state kept outside the dialog.
    TestMeasureDlg dialog;
    dialog.m_promptForName = false;
    Run(dialog, {[&](DialogDriver&) {
          ASSERT_TRUE(dialog.StartMeasureLine(1, false, true));
          EXPECT_EQ(dialog.GetLineMode(), 1);
          dialog.MeasureAndStore(true, false);
          // Each vertex needs a new position too, as a repeated one would not be stored.
          services.at.x += 5.0;
          dialog.MeasureAndStore(true, false);
        }});
    ASSERT_EQ(dialog.vertices.size(), 2u);
    EXPECT_TRUE(dialog.stored.empty()) << "vertices are no single points";
    CPointRecord* vertex = document.GetPointDatabase().FindPoint(dialog.vertices[1]);
    ASSERT_NE(vertex, nullptr);
    // The vertex carries the line's own name, BL7, as its code.
    EXPECT_EQ(CString(vertex->GetName()), CString(u"BL7"));
    EXPECT_EQ(GetMeasureLineSettings().lineMode, 1);
    EXPECT_EQ(GetMeasureLineSettings().lastPointName, dialog.vertices[1]);
  }
  TestMeasureDlg next;
  next.m_promptForName = false;
  // Checked before the dialog runs: the constructor alone has to pick up the line.
  EXPECT_EQ(next.GetLineMode(), 1) << "the line goes on";
  ASSERT_NE(next.GetCurrentLine(), nullptr);
  EXPECT_EQ(CString(next.GetCurrentLine()->GetName()), CString(u"BL7"));
  Run(next, {[&](DialogDriver&) {
        services.at.x += 5.0;
        next.MeasureAndStore(true, false);
      }});
  // Two vertices from the first dialog and one from this one, all in the same line.
  EXPECT_EQ(next.GetCurrentLine()->GetVertexCount(), 3);
}

// The sample extension module of the build as the real peer: a point coded "NOSTORE" is refused.
TEST_F(MeasureDlgTest, AModuleRefusingThePointLeavesNothingStored) {
  const std::filesystem::path sample = ProgramFolder() / "examples" / "MRVE_Sample.so";
  // Checked before any global state is set up, so a missing module ends the test with nothing to
  // undo.
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  InitializeExtensionApi();
  ExtensionModuleList().OpenLog(CString(folder.string() + "/"));
  // The modules are loaded from the test's own folder, so the copy has to be there before
  // LoadModules runs.
  std::filesystem::copy_file(sample, folder / "MRVE_Sample.so");
  ExtensionModuleList().LoadModules(CString(folder.string() + "/"));
  TestMeasureDlg dialog;
  dialog.m_promptForName = false;
  dialog.m_pointName = u"M1";
  dialog.m_pointCode = u"NOSTORE";
  Run(dialog, {[&](DialogDriver&) {
        dialog.MeasureAndStore(true, false);
        EXPECT_EQ(PointCount(), 0);
        dialog.m_pointCode = u"EDGE";
        // Moved on so that the second attempt differs in position as well and cannot be dropped as
        // a repeat.
        services.at.x += 1.0;
        dialog.MeasureAndStore(true, false);
      }});
  // The modules go before the interface they were loaded against is cleared.
  DestroyExtensionModules();
  InitializeAPI_Internal(nullptr);
  // The refused point did not use up its name: the accepted one is still called M1.
  EXPECT_THAT(dialog.stored, ::testing::ElementsAre(CString(u"M1")));
}

}  // namespace
}  // namespace marvek::fieldwork::testing
