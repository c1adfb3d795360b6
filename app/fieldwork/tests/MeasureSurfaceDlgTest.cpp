// The measure-surface dialog: surface data drawn while it is open, the line menu's boundary entry,
// the options that leave for another function, the extension module's say before it opens and
// the function runner opening it; where its points go.

#include "app/fieldwork/MeasureSurfaceDlg.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/fieldwork/FieldWorkMenus.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/fieldwork/tests/MeasureTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/tests/RecordingMenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/Fonts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

using ui::DialogDriver;
using ::testing::Contains;
using ::testing::ElementsAre;

// Drives the measure-surface and measure-points dialogs through their modal loops, with scripted
// measuring services and a job in a temporary folder. A test queues steps on the driver and then
// calls DoModal or the function runner; the steps run while the dialog is open, and the last one
// has to end it or the call would not return. Some tests just construct a dialog and ask which
// line options are enabled. The line being measured passes from one dialog to the next through the
// program-wide measure line settings, so these are cleared after a test, and between cases where a
// leftover line would matter.
class MeasureSurfaceDlgTest : public marvek::testing::DialogTest {
 protected:
  MeasureSurfaceDlgTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    ::SetInstrumentKind(0);
    ::SetMeasurementMode(0);
    gSite.Display.DrawCoverage = false;
  }
  ~MeasureSurfaceDlgTest() override {
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    // The display settings are saved and restored as a whole, so a test may switch any of their
    // fields without undoing it.
    gSite.Display = displayBefore;
    shell::FunctionRunner().Reset();
    SetMeasureLineSettings(MEASURE_LINE_SETTINGS{});
  }
  // A closed boundary through three new points.
  void CloseABoundary() {
    CPolyRecord* line = document.NewLine(kLinesBoundary);
    line->SetName(u"B1");
    int32_t layer = 0;
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_TRUE(document.GetSurfaceLayerId(true, layer));
    int n = 0;
    for (const CLocation& p : {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(10, 10, 1)})
      AppendPointToLine(document.AddPoint(layer, p, CString(u"B") + CString(std::to_string(++n).c_str()), CString()),
                        line, document);
    // Closed after the points are in: (0, 0), (10, 0) and (10, 10) form a triangle, the smallest
    // ring that encloses an area.
    CloseLine(line);
  }

  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CFSDocument document;
  ScriptedMeasureServices services;
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const decltype(gSite.Display) displayBefore = gSite.Display;
};

TEST_F(MeasureSurfaceDlgTest, SurfaceDataIsDrawnWhileTheDialogIsOpen) {
  // Starts as false, so a true seen inside the dialog can have come from the dialog alone.
  gSite.Display.DrawSurfaceData = false;
  bool shown = false;
  {
    // The inner scope destroys the dialog before the setting is checked again, so it does not
    // matter whether closing or destruction puts it back.
    CFSMeasureSurfaceDlg dialog;
    driver.Then([&](DialogDriver&) {
      shown = gSite.Display.DrawSurfaceData;
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(gSite.Display.DrawSurfaceData) << "the setting as it was";
}

TEST_F(MeasureSurfaceDlgTest, TheBoundaryEntryIsGreyedOnceTheBoundaryIsClosed) {
  {
    // Options can be asked about without showing the dialog. This one is gone before the boundary
    // is closed, and the second dialog starts from the changed document.
    CFSMeasureSurfaceDlg dialog;
    EXPECT_TRUE(dialog.IsLineOptionEnabled(6));
    EXPECT_FALSE(dialog.IsLineOptionEnabled(3)) << "no open break line";
    EXPECT_FALSE(dialog.IsLineOptionEnabled(5)) << "no open inner boundary";
  }
  CloseABoundary();
  CFSMeasureSurfaceDlg dialog;
  EXPECT_FALSE(dialog.IsLineOptionEnabled(6));
  EXPECT_TRUE(dialog.IsLineOptionEnabled(1));
}

TEST_F(MeasureSurfaceDlgTest, OptionsThreeAndSixRunTheirFunctionAfterTheDialogClosed) {
  struct Case {
    unsigned key;
    const char* runs;
  } const cases[] = {{'3', "DistanceAndArea 0"}, {'6', "DisplayCutFill 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runs);
    // A new recorder for each case, so a call found in the list belongs to this key.
    shell::testing::RecordingMenuServices menus;
    int opened = 0;
    bool closedBeforeTheOther = false;
    menus.actions[shell::MenuOperation::MeasureSurface] = [&] {
      // The runner comes back to the interrupted function after the other one. Without this return
      // the second visit would open the dialog again and queue the key once more.
      if (opened++ > 0) return;  // the interrupted function runs again
      CFSMeasureSurfaceDlg dialog;
      driver.Then([&](DialogDriver&) { dialog.OnKey(c.key, 1, 0); });
      dialog.DoModal();
      // Taken as soon as DoModal returns: the other function must not be in the list yet, while
      // the check after Run wants it there. Together they prove the order. The flag starts as
      // false, so a dialog that never opened fails too.
      closedBeforeTheOther = std::find(menus.calls.begin(), menus.calls.end(), c.runs) == menus.calls.end();
    };
    shell::FunctionRunner().Run(nullptr, shell::FSF_MEASURE_SURFACE);
    EXPECT_TRUE(closedBeforeTheOther);
    EXPECT_THAT(menus.calls, Contains(c.runs));
    shell::FunctionRunner().Reset();
  }
}

TEST_F(MeasureSurfaceDlgTest, TheFunctionRunnerOpensTheDialog) {
  // The recorder is installed first and the field work services over it, so a request they did not
  // handle would show up in base.calls.
  shell::testing::RecordingMenuServices base;
  FieldWorkMenuServices fieldWork;
  bool opened = false;
  driver.Then([&](DialogDriver&) {
    // The runner makes the dialog itself, so the test finds it by the active window. FromHandle
    // gives back the object attached to that window, and the cast tells its class.
    opened = dynamic_cast<CFSMeasureSurfaceDlg*>(CWnd::FromHandle(::GetActiveWindow())) != nullptr;
    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  });
  shell::FunctionRunner().Run(nullptr, shell::FSF_MEASURE_SURFACE);
  EXPECT_TRUE(opened);
  EXPECT_THAT(base.calls, ::testing::Not(Contains("MeasureSurface 0"))) << "not the shell's stand-in";
}

TEST_F(MeasureSurfaceDlgTest, StoredPointsGoToTheSurfaceLayerUnderTheTopoName) {
  // The fixture does not save the point name, so the test keeps it and puts it back at its end.
  const CString nameBefore = gWorkOrder.PointName.TopoPoint;
  gWorkOrder.PointName.TopoPoint = u"Topo1";
  CFSMeasureSurfaceDlg dialog;
  dialog.m_promptForName = false;
  driver.Then([&](DialogDriver&) {
    dialog.MeasureAndStore(true, false);
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  int32_t surface = -1;
  ASSERT_TRUE(document.GetSurfaceLayerId(false, surface));
  ASSERT_EQ(document.GetPointDatabase().GetCount(), 1);
  CPointRecord* point = document.GetPointDatabase().FindPoint(CString(u"Topo1"));
  ASSERT_NE(point, nullptr) << "the work order's topo point name";
  EXPECT_EQ(point->GetHeader()->layerId, surface);
  // The stored point takes the name that was set, and the setting then moves on to the next one:
  // Topo1 is used, Topo2 waits.
  EXPECT_EQ(gWorkOrder.PointName.TopoPoint, CString(u"Topo2"));
  gWorkOrder.PointName.TopoPoint = nameBefore;
}

// The sample extension module of the build asks whether to open the measuring screen: "Skip"
// closes the dialog before it shows.
TEST_F(MeasureSurfaceDlgTest, AModuleMayKeepTheDialogClosed) {
  const std::filesystem::path sample = ProgramFolder() / "examples" / "MRVE_Sample.so";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  InitializeExtensionApi();
  ExtensionModuleList().OpenLog(CString(folder.string() + "/"));
  // The module is copied into the test's own folder and loaded from there, so no other module of
  // the build is picked up.
  std::filesystem::copy_file(sample, folder / "MRVE_Sample.so");
  ExtensionModuleList().LoadModules(CString(folder.string() + "/"));
  // No is the "Skip" answer. It is queued before DoModal because the question comes before any
  // window exists, and for the same reason no driver step is queued.
  driver.AnswerMessageBoxes({IDNO});
  {
    CFSMeasureSurfaceDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A null handle shows that no window is left behind; together with IDCANCEL the caller sees an
    // ordinary cancelled dialog.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  }
  // ElementsAre wants exactly this one text, so a second question would fail the test.
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(CString(u"Open the measuring screen?")));
  DestroyExtensionModules();
  InitializeAPI_Internal(nullptr);
}

TEST_F(MeasureSurfaceDlgTest, SurfaceDialogMeasuringALineScreenshot) {
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path shots = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  CFSMeasureSurfaceDlg dialog;
  dialog.m_promptForName = false;
  driver.Then([&](DialogDriver& d) {
    // Lets pending messages, painting among them, run before the picture is taken.
    d.Pump();
    EXPECT_TRUE(d.Screenshot(shots / "measure-surface.png"));
    services.lineName = u"BL1";
    ASSERT_TRUE(dialog.StartMeasureLine(1, false, true));
    for (const CLocation& at : {CLocation(1000, 2000, 100), CLocation(1030, 2010, 100.5), CLocation(1055, 2030, 101)}) {
      services.at = at;
      dialog.MeasureAndStore(true, false);
    }
    // Reported but not stored: the line keeps three vertices while the current position lies
    // beyond the last one.
    dialog.OnPositionChanged(nullptr, CLocation(1070, 2045, 101.2), true);
    GetGlobalMap().ZoomViewToBox(0, nullptr, kPlanView);
    dialog.RedrawLine();
    d.Pump();
    EXPECT_TRUE(d.Screenshot(shots / "measure-dialog-line.png"));
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  ui::SetTestFontMode(true);
}

// ---- the line one screen began, opened on the other ----

// A survey line begun on the measure-points screen is no break line of the surface: the surface
// screen opens with single points, its point stays off the line, and the measure-points screen
// opened again goes on with it; the same for an inner boundary begun on the surface screen.
TEST_F(MeasureSurfaceDlgTest, EachScreenContinuesOnlyTheLinesItMeasures) {
  struct Case {
    // The kind has to agree with the mode and the survey flag: mode 1 with the flag is a survey
    // line, mode 3 without it an inner boundary. The test looks the line up by that kind.
    const char* name;
    bool beganOnSurface;
    int mode;
    bool surveyLine;
    uint32_t kind;
    const char16_t* otherTitle;
  } const cases[] = {{"a survey line, then the surface", false, 1, true, kLinesSurvey, u"Measure surface"},
                     {"an inner boundary, then measure points", true, 3, false, kLinesInnerBoundary, u"Measure points"}};
  const CString nameBefore = gWorkOrder.PointName.TopoPoint;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves its line in the settings. Without clearing them, the first screen of
    // the second case could find "EP" there.
    SetMeasureLineSettings(MEASURE_LINE_SETTINGS{});
    // Both cases use the same document, so the names differ to keep the lookups by name apart.
    const CString lineName(c.beganOnSurface ? u"V1" : u"EP");
    auto open = [&](bool surface) -> std::unique_ptr<CFSMeasureDlg> {
      if (surface) return std::make_unique<CFSMeasureSurfaceDlg>();
      return std::make_unique<CFSMeasureObjectDlg>();
    };
    {
      // Each of the three screens has its own scope and is destroyed before the next opens, so
      // what carries over is the document and the settings.
      std::unique_ptr<CFSMeasureDlg> first = open(c.beganOnSurface);
      first->m_promptForName = false;
      driver.Then([&](DialogDriver&) {
        services.lineName = lineName;
        ASSERT_TRUE(first->StartMeasureLine(c.mode, c.surveyLine, true));
        for (const CLocation& at : {CLocation(1000, 2000, 100), CLocation(1010, 2000, 100)}) {
          services.at = at;
          first->MeasureAndStore(true, false);
        }
        ::SendMessage(first->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
      });
      first->DoModal();
    }
    CPolyRecord* line = document.FindLine(c.kind, lineName);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetVertexCount(), 2);
    {
      std::unique_ptr<CFSMeasureDlg> other = open(!c.beganOnSurface);
      other->m_promptForName = false;
      driver.Then([&](DialogDriver&) {
        EXPECT_EQ(other->GetLineMode(), 0);
        EXPECT_EQ(other->GetCurrentLine(), nullptr);
        EXPECT_EQ(other->TitleBar().m_titleButton.m_text, CString(c.otherTitle));
        // This point is stored as a single point. It lies off the line's two vertices at x = 1000
        // and 1010, and the vertex count below shows that it was not appended.
        services.at = CLocation(1020, 2005, 100);
        other->MeasureAndStore(true, false);
        ::SendMessage(other->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
      });
      other->DoModal();
    }
    EXPECT_EQ(line->GetVertexCount(), 2) << "the other screen's point is no vertex of the line";
    // A search over all kinds returns the very same record, not one of the same name made by the
    // other screen.
    EXPECT_EQ(document.FindLine(kLinesAll, lineName), line) << "and no line of another kind was made";
    // The other screen worked in mode 0, yet the settings still name the first screen's line. That
    // is what lets the next opening find it again.
    const MEASURE_LINE_SETTINGS kept = GetMeasureLineSettings();
    EXPECT_EQ(kept.lineMode, c.mode);
    EXPECT_EQ(kept.surveyLine, c.surveyLine);
    EXPECT_EQ(kept.lineName, lineName);
    {
      std::unique_ptr<CFSMeasureDlg> again = open(c.beganOnSurface);
      again->m_promptForName = false;
      driver.Then([&](DialogDriver&) {
        EXPECT_EQ(again->GetLineMode(), c.mode);
        EXPECT_EQ(again->GetCurrentLine(), line);
        // Becomes the third vertex. The point stored between the two visits stays out, so the line
        // goes from (1010, 2000) straight to (1010, 2010).
        services.at = CLocation(1010, 2010, 100);
        again->MeasureAndStore(true, false);
        EXPECT_EQ(line->GetVertexCount(), 3) << "the screen that began it goes on with it";
        // EndDialog ends the loop directly, without the cancel command that the two earlier steps
        // send.
        again->EndDialog(IDCANCEL);
      });
      again->DoModal();
    }
  }
  gWorkOrder.PointName.TopoPoint = nameBefore;
}

// ---- the measure-points dialog ----

TEST_F(MeasureSurfaceDlgTest, ObjectDialogContinueEntriesNeedAnOpenSurveyLine) {
  {
    CFSMeasureObjectDlg dialog;
    EXPECT_FALSE(dialog.IsLineOptionEnabled(3));
    EXPECT_FALSE(dialog.IsLineOptionEnabled(5));
    EXPECT_TRUE(dialog.IsLineOptionEnabled(2));
  }
  CPolyRecord* line = document.NewLine(kLinesSurvey);
  line->SetName(u"S1");
  int32_t layer = 0;
  ASSERT_TRUE(document.GetSurveyLayerId(true, layer));
  // Two vertices and no call to CloseLine: the line stays open, which is what options 3 and 5 look
  // for.
  AppendPointToLine(document.AddPoint(layer, CLocation(0, 0, 1), CString(u"S1a"), CString()), line, document);
  AppendPointToLine(document.AddPoint(layer, CLocation(5, 0, 1), CString(u"S1b"), CString()), line, document);
  // Made after the line exists; the dialog above saw a job without survey lines.
  CFSMeasureObjectDlg dialog;
  EXPECT_TRUE(dialog.IsLineOptionEnabled(3));
  EXPECT_TRUE(dialog.IsLineOptionEnabled(5));
}

TEST_F(MeasureSurfaceDlgTest, ObjectDialogOptionFourStartsTheNextClosedSurveyLine) {
  gSite.Display.DrawSurveyData = false;
  CFSMeasureObjectDlg dialog;
  dialog.m_promptForName = false;
  bool surveyDrawn = false;
  driver.Then([&](DialogDriver&) {
    surveyDrawn = gSite.Display.DrawSurveyData;
    services.lineName = u"AREA1";
    ASSERT_TRUE(dialog.StartMeasureLine(2, true, true));
    for (const CLocation& at : {CLocation(0, 0, 1), CLocation(10, 0, 1), CLocation(10, 10, 1)}) {
      services.at = at;
      dialog.MeasureAndStore(true, false);
    }
    ASSERT_EQ(dialog.GetCurrentLine()->GetVertexCount(), 3);
    // The name is set before the key is sent, because the services hand it out when the next line
    // is started.
    services.lineName = u"AREA2";
    dialog.OnKey('4', 1, 0);
  });
  // Queued between the two steps, so it answers the question that key 4 raises about the
  // three-vertex AREA1.
  driver.AnswerMessageBoxes({IDYES});  // close the first one
  driver.Then([&](DialogDriver&) {
    EXPECT_EQ(dialog.GetLineMode(), 2) << "the mode stays";
    ASSERT_NE(dialog.GetCurrentLine(), nullptr);
    EXPECT_EQ(CString(dialog.GetCurrentLine()->GetName()), CString(u"AREA2"));
    // The settings follow the new line, so a screen opened later would go on with AREA2 and not
    // with the closed one.
    EXPECT_EQ(GetMeasureLineSettings().lineName, CString(u"AREA2"));
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_TRUE(surveyDrawn);
  // Found by name because the dialog's current line is already AREA2. It must be closed, as the
  // answer was Yes.
  CPolyRecord* first = document.FindLine(kLinesSurvey, CString(u"AREA1"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsClosed());
}

TEST_F(MeasureSurfaceDlgTest, TheFunctionRunnerOpensTheObjectDialog) {
  shell::testing::RecordingMenuServices base;
  FieldWorkMenuServices fieldWork;
  bool opened = false;
  driver.Then([&](DialogDriver&) {
    opened = dynamic_cast<CFSMeasureObjectDlg*>(CWnd::FromHandle(::GetActiveWindow())) != nullptr;
    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  });
  shell::FunctionRunner().Run(nullptr, shell::FSF_MEASURE_OBJECT);
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
