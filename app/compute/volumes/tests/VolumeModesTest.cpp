// The volume edit-data screen headless: its icon switches to the compute volume mode, boundary
// lines are selected by taps (an open one closed after the question), the option dialog chooses
// the method and keeps a signed offset, and the wizard shows the stockpile's volume.

#include "app/compute/volumes/VolumeModes.h"

#include <gmock/gmock.h>

#include <memory>

#include "app/compute/volumes/DeleteDialogs.h"
#include "app/compute/volumes/DeleteModes.h"
#include "app/compute/volumes/LineNameDlg.h"
#include "app/compute/volumes/SurfaceLineModes.h"
#include "app/compute/volumes/VolumePiles.h"
#include "app/compute/volumes/VolumeWizard.h"
#include "app/compute/volumes/tests/MapTapSupport.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/UiKernel.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ui::DialogDriver;
using namespace marvek::modes;

// Drives the volume screens through scripted steps: each queued step runs when the next dialog is
// up, finds the current mode through the dialog's controller, and taps, posts commands or reads
// texts. The fixture registers the modes, opens a temporary site, installs fake sources for
// picking and surface points, and draws an open boundary that the volume tests share. Derived
// fixtures add points for drawing lines and two linked break lines for the deletion tests. Steps
// are queued before RunDialog, and the results they capture by reference are checked after it.
class VolumeModesTest : public marvek::testing::DialogTest {
 protected:
  VolumeModesTest() : root(marvek::testing::MakeTempSubdir("volume-modes")) {
    ui::RegisterStandardControls();
    RegisterVolumeModes();
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    // The earlier source is kept and put back first in the destructor, before the fake member it
    // would otherwise leave installed is destroyed.
    m_previousSource = SetPickSource(&source);
    // One point 6 m high in the middle of a 20 x 20 m boundary at height 0 makes a pyramid, which
    // gives the volume tests a result that can be worked out by hand.
    site.points = {{10, 10, 6}};
    int32_t layer = -1;
    document->GetSurfaceLayerId(true, layer);
    boundary = document->NewLine(kLinesBoundary);
    // No CloseLine follows, so the boundary stays open and the tests meet the question about
    // closing it.
    for (const CLocation& corner : {CLocation(0, 0, 0), CLocation(20, 0, 0), CLocation(20, 20, 0), CLocation(0, 20, 0)})
      AppendPointToLine(document->AddPoint(layer, corner, CString(), CString()), boundary, *document);
  }
  ~VolumeModesTest() override {
    SetPickSource(m_previousSource);
    // The document is emptied and released while its services still exist; the modes are
    // unregistered last.
    document->DeleteContents();
    document.reset();
    services.reset();
    RemoveVolumeModes();
  }
  // Returns null while another mode is current, so callers assert on it. Steps fetch the mode anew
  // because a command may have replaced it since the last step.
  CFSComputeVolumeMode* Mode(CFSModeDlg& dialog) {
    return dynamic_cast<CFSComputeVolumeMode*>(dialog.GetController()->CurrentMode());
  }
  static void Tap(CFSModeDlg& dialog, CLocation world) {
    // Passes the address of this function's own parameter, so the message has to be handled before
    // the call returns. It must be sent and not posted.
    dialog.SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&world));
  }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  marvek::testing::FakePickSource source;
  engine_surface_test::FakeSiteSource site;
  CPolyRecord* boundary = nullptr;

 private:
  CPickSource* m_previousSource = nullptr;
};

TEST_F(VolumeModesTest, AStockpileOfATappedBoundaryThroughTheWizard) {
  CFSVolumeEditDataModeDlg dialog;
  CString prompt, report;
  // Starts with the value the test does not expect, so a step that never ran is noticed.
  bool okBefore = true;
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    prompt = initial->PromptText();
    ASSERT_EQ(initial->OpBar1().Icons().size(), 4u);
    ASSERT_EQ(initial->OpBar2().Icons().size(), 3u);
    // Switches the dialog to the compute volume mode; the next step therefore asks the controller
    // for the mode again.
    initial->OpBar2().Icons()[0]->SendCommand();
  });
  driver.Then([&](DialogDriver&) {
    CFSComputeVolumeMode* mode = Mode(dialog);
    ASSERT_NE(mode, nullptr);
    okBefore = mode->KeyBar()->IsOkKeyShown() != FALSE;
    Tap(dialog, {20, 20});  // the open boundary: closed after the question
  });
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    CFSComputeVolumeMode* mode = Mode(dialog);
    ASSERT_EQ(mode->Selected().size(), 1u);
    EXPECT_TRUE(boundary->IsClosed());
    EXPECT_TRUE(mode->KeyBar()->IsOkKeyShown());
    // A tap on a selected boundary takes it out again, and the OK key goes with the last
    // selection. The tap after these checks selects it once more for the computation. The boundary
    // is closed by now, so no second question comes up.
    Tap(dialog, {0, 0});  // again: deselected
    EXPECT_TRUE(mode->Selected().empty());
    EXPECT_FALSE(mode->KeyBar()->IsOkKeyShown());
    Tap(dialog, {0, 0});
    // Posted, because OK opens a further modal dialog: a direct call would hold this step until
    // that dialog had closed, and the step meant for it could not run.
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  driver.Then([](DialogDriver& d) {
    d.Tap(CFSVolumeComputationOptionDlg::kStockpileRadio);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    report = d.Text(CFSVolumeReport::kReportText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  // The report's dialog is closed by now; this cancel is for the mode dialog underneath, which
  // ends the run.
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(prompt, CString(u"Choose an operation on the left."));
  EXPECT_FALSE(okBefore);
  // The pyramid's volume: 20 x 20 x 6 / 3 = 800.
  EXPECT_THAT(report.ToUtf8(), HasSubstr("Cut: 800"));
}

// Every icon of the screen's two columns stands clear of the key bar, where a tap reaches it.
TEST_F(VolumeModesTest, EveryIconStandsAboveTheKeyBar) {
  CFSVolumeEditDataModeDlg dialog;
  // The rectangles are collected while the dialog is open and compared after it has closed, since
  // its windows are gone by then.
  std::vector<std::pair<RECT, RECT>> icons;  // an icon on the screen, the key bar on the screen
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    ASSERT_NE(dialog.GetKeyBar(), nullptr);
    RECT keys{};
    ::GetWindowRect(dialog.GetKeyBar()->GetSafeHwnd(), &keys);
    for (CFSModeIconButtonLeftMapBar* bar : {&initial->OpBar1(), &initial->OpBar2()}) {
      RECT window{};
      ::GetWindowRect(bar->GetSafeHwnd(), &window);
      for (const CFSModeIconButton* icon : bar->Icons()) {
        const RECT r = icon->m_rect;
        // An icon's rectangle is relative to its bar's window. Adding the window's corner gives
        // screen coordinates, the same system as the key bar's rectangle.
        icons.push_back({RECT{window.left + r.left, window.top + r.top, window.left + r.right, window.top + r.bottom},
                         keys});
      }
    }
    ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  // Four icons in the first column and three in the second. Without this check an empty list would
  // pass the loop below.
  ASSERT_EQ(icons.size(), 7u);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(i);
    // Screen y grows downwards, so an icon's bottom may reach the key bar's top but not go past
    // it.
    EXPECT_LE(icons[i].first.bottom, icons[i].second.top) << "below the key bar's top";
    // Going up to i compares each pair once: 21 pairs for seven icons.
    for (std::size_t j = 0; j < i; ++j) {
      RECT both{};
      // IntersectRect reports an overlap only when it has an area, so icons that merely share a
      // side pass.
      EXPECT_FALSE(::IntersectRect(&both, &icons[i].first, &icons[j].first)) << "over icon " << j;
    }
  }
}

TEST_F(VolumeModesTest, TheOptionDialogKeepsASignedOffsetAndWantsAnElevationForMethodTwo) {
  CFSVolumeComputationOptionDlg first(-0.25, 1);
  // Both flags start opposite to what is expected, so they have to be set by the step.
  bool offsetEnabled = false, elevationEnabled = true;
  driver.Then([&](DialogDriver& d) {
    offsetEnabled = d.Enabled(CFSVolumeComputationOptionDlg::kOffsetEdit);
    elevationEnabled = d.Enabled(CFSVolumeComputationOptionDlg::kElevationEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(first), IDOK);
  EXPECT_TRUE(offsetEnabled);
  EXPECT_FALSE(elevationEnabled);
  EXPECT_DOUBLE_EQ(first.GetSignedOffset(), -0.25);
  // This dialog is never run; it is built from the first one's results to show that the sign
  // survives the way out and in again.
  CFSVolumeComputationOptionDlg again(first.GetSignedOffset(), first.m_method);
  EXPECT_DOUBLE_EQ(again.GetSignedOffset(), -0.25) << "the signed offset round-trips";

  // No offset and method 2, which needs an elevation, and none has been typed yet.
  CFSVolumeComputationOptionDlg second(kNullValue, 2);
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
  // The first OK was refused with a box and the dialog stayed open, so the same dialog receives
  // the elevation and a second OK.
  driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSVolumeComputationOptionDlg::kElevationEdit), u"12.5");
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(second), IDOK);
  EXPECT_EQ(second.m_method, 2);
  EXPECT_DOUBLE_EQ(second.m_elevation, 12.5);
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("elevation"));
}

TEST_F(VolumeModesTest, TheVolumeTypeMenuOffersTheDesignMethodOnlyWithADesign) {
  // The mode is used without a dialog: building its menu depends on the site and not on a window.
  CFSComputeVolumeMode mode;
  // The caller owns the menu that is returned, hence the unique_ptr.
  std::unique_ptr<CFSModeMenu> menu(mode.CreateModeMenu(kMenuComputeVolumeType));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 3u);
  EXPECT_FALSE(menu->Items()[0]->m_enabled);  // the site has no design
  EXPECT_TRUE(menu->Items()[1]->m_enabled);
  EXPECT_EQ(menu->Items()[2]->m_argument, 12316);
  // A menu the mode does not provide gives null, so there is nothing to free here.
  EXPECT_EQ(mode.CreateModeMenu(kMenuSettings), nullptr);
}

// The compute volume mode's bar opens its method menu; a method chosen there opens the options
// with that method.
TEST_F(VolumeModesTest, TheBarsButtonOpensTheMethodMenu) {
  CFSVolumeEditDataModeDlg dialog;
  // The reverse of the first method's state: for method 2 the elevation is open and the offset
  // closed.
  bool elevationMethod = false, offsetEnabled = true;
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    initial->OpBar2().Icons()[0]->SendCommand();
  });
  driver.Then([&](DialogDriver& d) {
    ASSERT_NE(Mode(dialog), nullptr);
    // A tap at screen coordinates, not a command, so the button's place on the bar is tested as
    // well. Pump lets the tap be handled before the step ends.
    ui::InjectTap(8, 16);  // the button before the caption
    d.Pump();
  });
  driver.Then([](DialogDriver& d) { d.Press('2'); });  // to an elevation
  driver.Then([&](DialogDriver& d) {
    elevationMethod = d.Enabled(CFSVolumeComputationOptionDlg::kElevationEdit);
    offsetEnabled = d.Enabled(CFSVolumeComputationOptionDlg::kOffsetEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  driver.Then([&](DialogDriver&) {
    // The options were cancelled, yet the mode keeps the method chosen from the menu.
    EXPECT_EQ(Mode(dialog)->Method(), 2);
    dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_TRUE(elevationMethod);
  EXPECT_FALSE(offsetEnabled);
}

// The volume against the design chosen from the method menu before any boundary is tapped: the
// wizard opens on its pile page, where the boundary is tapped and the volume computed.
TEST_F(VolumeModesTest, TheDesignMethodWithoutABoundaryOpensTheWizardOnItsPilePage) {
  // TapPlan zooms the global map, so its view is saved here and comes back when the test ends, on
  // an early return too.
  const KeptPlanView keptView;
  CFSVolumeEditDataModeDlg dialog;
  bool designMethod = false;
  CString report;
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    initial->OpBar2().Icons()[0]->SendCommand();
  });
  driver.Then([&](DialogDriver&) {
    ASSERT_NE(Mode(dialog), nullptr);
    // The premise of the test: with nothing selected, the wizard has to ask for the boundary
    // itself.
    ASSERT_TRUE(Mode(dialog)->Selected().empty());
    // Posts the message of a menu choice without opening the menu. Being posted, it lets this step
    // end before the options dialog comes up.
    dialog.PostMessage(kModeMessage, kModeCodeMenuItem, 12314);
  });
  driver.Then([&](DialogDriver& d) {
    designMethod = d.Enabled(CFSVolumeComputationOptionDlg::kOffsetEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([](DialogDriver& d) {
    // The middle of the side from (20, 0) to (20, 20). No vertex lies there, so the boundary is
    // found by its edge.
    TapPlan(d, 20, 10);
    d.Press(VK_RETURN);
  });
  // The boundary is still open, so the OK of the pile page asks first; the next step then finds
  // the report page.
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver& d) {
    report = d.Text(CFSVolumeReport::kReportText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  RunDialog(dialog);
  EXPECT_TRUE(designMethod);
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), HasSubstr("open")) << "the pile page's close question";
  // The same 800 as for the stockpile, since the pile and its surface are the same.
  EXPECT_THAT(report.ToUtf8(), HasSubstr("Cut: 800"));
  EXPECT_TRUE(boundary->IsClosed());
}

// ---- the wizard's pile page ----

TEST_F(VolumeModesTest, ThePilePageComputesTheTappedBoundaryOnceItIsFitForAVolume) {
  const KeptPlanView keptView;
  // One case is one run of the wizard. The answers are used in the order the boxes appear, so
  // closing comes before crossing.
  struct Case {
    const char* what;
    bool breakLine;                // one across the boundary
    std::vector<int> answers;      // to 50010 (close) and 6802 (crossing)
    bool computed;
  } const cases[] = {
      {"kept open", false, {IDNO}, false},
      {"closed", false, {IDYES}, true},
      {"across a break line, stopped", true, {IDYES, IDNO}, false},
      {"across a break line, all the same", true, {IDYES, IDYES}, true},
  };
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  // Removing a line only unlinks it, and the caller then has to delete it. The pointer is cleared
  // afterwards, so the fixture holds no dangling one.
  if (document->RemoveLineRecord(boundary)) delete boundary;  // each case draws its own open boundary
  boundary = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPolyRecord* pile = document->NewLine(kLinesBoundary);
    for (const CLocation& corner : {CLocation(0, 0, 0), CLocation(20, 0, 0), CLocation(20, 20, 0), CLocation(0, 20, 0)})
      AppendPointToLine(document->AddPoint(layer, corner, CString(), CString()), pile, *document);
    CPolyRecord* breakLine = nullptr;
    if (c.breakLine) {
      breakLine = document->NewLine(kLinesBreaklines);
      // Runs along x = 10 from y = -5 to y = 25, so it crosses the pile's sides at y = 0 and y =
      // 20.
      for (const CLocation& at : {CLocation(10, -5, 0), CLocation(10, 25, 0)})
        AppendPointToLine(document->AddPoint(layer, at, CString(), CString()), breakLine, *document);
    }
    // Built without boundaries, so the wizard has a pile page to begin on.
    CFSVolumeWizard wizard({});
    ASSERT_NE(wizard.PilePage(), nullptr);
    bool stayed = false;
    CString report;
    driver.Then([&](DialogDriver& d) {
      TapPlan(d, 20, 10);
      d.Press(VK_RETURN);
    });
    driver.AnswerMessageBoxes(c.answers).Then([&](DialogDriver& d) {
      // The step runs whether the wizard moved on or not. The report's text exists only on the
      // later page, so it is read only when the pile page was left.
      stayed = wizard.GetCurrentPage() == wizard.PilePage();
      if (!stayed) report = d.Text(CFSVolumeReport::kReportText);
      ::PostMessage(wizard.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    RunDialog(wizard);
    EXPECT_EQ(stayed, !c.computed);
    // Closing stands even when the crossing question then stops the computation: the third case
    // answers yes and no, and its pile is closed but not computed.
    EXPECT_EQ(pile->IsClosed(), c.answers[0] == IDYES);
    if (c.computed) { EXPECT_THAT(report.ToUtf8(), HasSubstr("Cut: 800")); }
    EXPECT_EQ(wizard.Boundaries().size(), c.computed ? 1u : 0u);
    // Unlinked lines are the caller's.
    if (breakLine && document->RemoveLineRecord(breakLine)) delete breakLine;
    // Taken out before the next case draws the same square, so a tap cannot find this one in its
    // place.
    if (document->RemoveLineRecord(pile)) delete pile;
  }
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), HasSubstr("open"));
}

// ---- the line modes ----

class SurfaceLineModesTest : public VolumeModesTest {
 protected:
  SurfaceLineModesTest() {
    ResetLastLineNames();
    std::int32_t layer = -1;
    document->GetSurfaceLayerId(true, layer);
    // The first four points are the corners of a square from 100 to 120 m. The next two lie below
    // and above it for a break line along x = 110, and the last is inside the base fixture's
    // boundary.
    for (const CLocation& at : {CLocation(100, 100, 1), CLocation(120, 100, 1), CLocation(120, 120, 1),
                                CLocation(100, 120, 1), CLocation(110, 90, 1), CLocation(110, 130, 1), CLocation(10, 10, 1)})
      points.push_back(document->AddPoint(layer, at, CString(), CString()));
    // The fake source finds tapped points in this list, so taps at these positions hit the
    // document's own records.
    source.job = points;
  }
  ~SurfaceLineModesTest() override {
    // This destructor runs before the base one empties the document, so the list is cleared while
    // its pointers are still valid.
    source.job.clear();  // the document's points, not the source's to delete
    ResetLastLineNames();
  }
  CFSDefineSurfaceLineMode* LineMode(CFSModeDlg& dialog) {
    return dynamic_cast<CFSDefineSurfaceLineMode*>(dialog.GetController()->CurrentMode());
  }
  // The icon of the line mode (break line, outer boundary, volume boundary), then the name
  // dialog answered with `name` (Esc when empty).
  enum LineIcon { kBreakLine, kOuterBoundary, kVolumeBoundary };
  // Queues two steps and returns, so a test adds its own steps after this call. The dialog is
  // captured by reference and has to live until the run is over.
  void StartLineMode(CFSModeDlg& dialog, LineIcon icon, const char16_t* name) {
    driver.Then([&dialog, icon](DialogDriver&) {
      auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
      ASSERT_NE(initial, nullptr);
      (icon == kBreakLine ? initial->OpBar2().Icons()[2] : initial->OpBar1().Icons()[icon == kOuterBoundary ? 2 : 3])
          ->SendCommand();
    });
    driver.Then([name](DialogDriver& d) {
      // An empty name stands for cancelling, so this helper cannot test the refusal of an empty
      // name.
      if (*name == u'\0') {
        d.Press(VK_ESCAPE);
        return;
      }
      ::SetWindowText(d.Control(CFSEnterLineNameDlg::kNameCombo), name);
      d.Press(VK_RETURN);
    });
  }
  std::vector<CPointRecord*> points;
};

TEST_F(SurfaceLineModesTest, ABoundaryTappedRoundAndBackOntoItsFirstPointIsClosedAndStored) {
  CFSVolumeEditDataModeDlg dialog;
  CString prompt;
  std::size_t afterBackStep = 0;
  int modeAfter = 0;
  StartLineMode(dialog, kOuterBoundary, u"OB1");
  driver.Then([&](DialogDriver&) {
    CFSDefineSurfaceLineMode* mode = LineMode(dialog);
    ASSERT_NE(mode, nullptr);
    prompt = mode->PromptText();
    Tap(dialog, {100, 100});
    Tap(dialog, {120, 100});
    Tap(dialog, {120, 120});
    // A tap on the vertex before the last adds nothing, so the count read next is still 3.
    Tap(dialog, {120, 100});  // the second-last vertex again: nothing
    afterBackStep = mode->Vertices().size();
    Tap(dialog, {100, 120});
    Tap(dialog, {100, 100});  // the first again: close?
  });
  // Yes closes and stores the line and returns the screen to its start mode, whose id the step
  // reads.
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    modeAfter = dialog.GetController()->CurrentMode()->GetModeId();
    ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_EQ(afterBackStep, 3u);
  EXPECT_THAT(prompt.ToUtf8(), HasSubstr("OB1"));
  EXPECT_EQ(modeAfter, CFSVolumeEditInitialMode::kModeId);
  CPolyRecord* stored = document->FindLine(kLinesBoundary, u"OB1");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsClosed());
  // The confirmed name is remembered for kind 4, the same kind the name dialog's own tests use for
  // boundaries.
  EXPECT_EQ(*LastLineName(4, false), CString(u"OB1"));
}

TEST_F(SurfaceLineModesTest, ABoundaryCrossingItselfAsksBeforeItIsStoredAsItIs) {
  CFSVolumeEditDataModeDlg dialog;
  std::size_t afterNo = 0;
  StartLineMode(dialog, kOuterBoundary, u"BOW");
  driver.Then([&](DialogDriver&) {
    Tap(dialog, {100, 100});
    Tap(dialog, {120, 120});
    Tap(dialog, {120, 100});
    // The edge from (120, 100) to (100, 120) meets the first side, from (100, 100) to (120, 120),
    // at (110, 110).
    Tap(dialog, {100, 120});  // across the first side
  });
  driver.AnswerMessageBoxes({IDNO}).Then([&](DialogDriver&) {
    afterNo = LineMode(dialog)->Vertices().size();
    ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  // After No the crossing vertex is not kept: of four taps, three vertices are left and drawing
  // can go on.
  EXPECT_EQ(afterNo, 3u);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), HasSubstr("cross itself"));
  // Leaving the screen in the middle of a line stores nothing under its name.
  EXPECT_EQ(document->FindLine(kLinesBoundary, u"BOW"), nullptr);
}

TEST_F(SurfaceLineModesTest, ABreakLineMayNotCrossABoundaryButCrossesSurveyLines) {
  CPolyRecord* survey = document->NewLine(kLinesSurvey);
  survey->SetName(u"S1");
  std::int32_t layer = -1;
  document->GetSurveyLayerId(true, layer);
  AppendPointToLine(document->AddPoint(layer, CLocation(105, 80, 0), CString(), CString()), survey, *document);
  AppendPointToLine(document->AddPoint(layer, CLocation(115, 80, 0), CString(), CString()), survey, *document);
  CFSVolumeEditDataModeDlg dialog;
  std::size_t vertices = 0;
  StartLineMode(dialog, kBreakLine, u"BL1");
  driver.Then([&](DialogDriver&) {
    Tap(dialog, {110, 90});
    // The edge rises 80 m over 100 m, so at x = 20 it is at y = 10 + 0.8 x 10 = 18, on the
    // boundary's side from (20, 0) to (20, 20).
    Tap(dialog, {10, 10});  // across the open boundary of the fixture from (0, 0) to (20, 20)...
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);  // one vertex: refused
  });
  // Two boxes come before this step: the refused edge from the tap, then the posted OK with a
  // single vertex. The mode stays open after both.
  driver.AnswerMessageBoxes({IDOK, IDOK}).Then([&](DialogDriver&) {
    Tap(dialog, {110, 130});  // across nothing but the survey line's extent
    vertices = LineMode(dialog)->Vertices().size();
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  driver.Then([&](DialogDriver&) { ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
  RunDialog(dialog);
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"The edge crosses an existing boundary or break line."));
  EXPECT_EQ(driver.messageBoxTexts()[1], CString(u"A break line needs at least two points."));
  // The refused point was not added, so the line consists of (110, 90) and (110, 130).
  EXPECT_EQ(vertices, 2u);
  CPolyRecord* stored = document->FindLine(kLinesBreaklines, u"BL1");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetVertexCount(), 2);
}

TEST_F(SurfaceLineModesTest, CancellingTheNameReturnsToTheStartMode) {
  CFSVolumeEditDataModeDlg dialog;
  int modeAfter = 0;
  StartLineMode(dialog, kVolumeBoundary, u"");
  // The name was cancelled, so no line mode is left open and this step finds the start mode.
  driver.Then([&](DialogDriver&) {
    modeAfter = dialog.GetController()->CurrentMode()->GetModeId();
    ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_EQ(modeAfter, CFSVolumeEditInitialMode::kModeId);
}

TEST_F(SurfaceLineModesTest, TheFieldFunctionsNameTheLineFirstThenOpenItsMode) {
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSEnterLineNameDlg::kNameCombo), u"VB9");
    d.Press(VK_RETURN);
  });
  // No parent window is given. The name dialog opens by itself, before there is any map dialog.
  CWnd* none = nullptr;
  EXPECT_EQ(RunEnterSurfaceLineName(3, none), 1);
  int modeId = 0;
  CString name;
  driver.Then([&](DialogDriver& d) {
    // Looks the mode up through the topmost map dialog, because the function under test makes the
    // dialog itself and gives the test no pointer to it. With no such mode the id stays 0 and the
    // check fails.
    if (auto* mode = dynamic_cast<CFSDefineSurfaceLineMode*>(CFSMapDlg::TopMapDialog()
                                                                 ? dynamic_cast<CFSModeDlg*>(CFSMapDlg::TopMapDialog())
                                                                       ->GetController()
                                                                       ->CurrentMode()
                                                                 : nullptr)) {
      modeId = mode->GetModeId();
      name = mode->LineName();
    }
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  // The name is not passed on: this call uses the one the call above left behind, so the two have
  // to run in this order.
  RunDefineSurfaceLine(2);
  EXPECT_EQ(modeId, CFSDefineVolumeBoundaryMode::kModeId);
  EXPECT_EQ(name, CString(u"VB9"));
}

// ---- point deletion ----

TEST_F(VolumeModesTest, PointsAreMarkedByTapsDeletedAfterTheQuestionAndUndone) {
  // These points are held by the fake source and not by the document, so the deletion and its undo
  // are checked there.
  source.AddJobPoint(u"11", CLocation(200, 200, 1));
  source.AddJobPoint(u"12", CLocation(210, 200, 2.5));
  CFSVolumeEditDataModeDlg dialog;
  std::size_t markedAfterUntap = 0;
  CString prompt, currentAfterUntap;
  bool okShown = false;
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    initial->OpBar1().Icons()[0]->SendCommand();
  });
  driver.Then([&](DialogDriver&) {
    auto* mode = dynamic_cast<CFSDeletePointsMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(mode, nullptr);
    Tap(dialog, {200, 200});
    Tap(dialog, {210, 200});
    prompt = mode->PromptText();
    // Unmarking the current point makes the one marked before it current again, as the prompt
    // shows.
    Tap(dialog, {210, 200});  // again: unmarked, the first is current
    markedAfterUntap = mode->Component().GetMarked().size();
    currentAfterUntap = mode->PromptText();
    okShown = mode->KeyBar()->IsOkKeyShown() != FALSE;
    // One point is still marked, so the question names point 11 and leaves point 12 alone.
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    EXPECT_EQ(source.FindJobPoint(u"11"), nullptr);
    // Undo is a command to the mode, so it has to come before the screen is left.
    dialog.PostMessage(kModeMessage, CFSDeletePointsMode::kCommandUndo, 0);
  });
  driver.Then([&](DialogDriver&) { ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
  RunDialog(dialog);
  EXPECT_EQ(prompt, CString(u"Point 12, elevation 2.500"));
  EXPECT_EQ(markedAfterUntap, 1u);
  EXPECT_THAT(currentAfterUntap.ToUtf8(), HasSubstr("Point 11"));
  EXPECT_TRUE(okShown);
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(CString(u"Delete point 11?")));
  ASSERT_NE(source.FindJobPoint(u"11"), nullptr);  // undone
  EXPECT_NE(source.FindJobPoint(u"12"), nullptr);
}

// The site's reference points under a tap; the kinds asked noted.
class ReferencePointSource : public marvek::testing::FakePickSource {
 public:
  // Returns the first reference point closer than 1 m. The kinds are recorded and not used as a
  // filter, so the test can check what the screen asked for.
  CPointRecord* HitPoint(const CLocation& position, std::uint32_t kinds) override {
    hitKinds.push_back(kinds);
    const CPointList& points = GetDocument()->GetReferencePoints();
    for (INT_PTR i = 0; i < points.GetSize(); ++i)
      if (Distance2D(points[i]->GetPosition(), position) < 1.0) return points[i];
    return nullptr;
  }
  std::vector<std::uint32_t> hitKinds;
};

TEST_F(VolumeModesTest, TheReferencePointsScreenDeletesReferencePointsAndUndoRecreatesThem) {
  ReferencePointSource references;
  CPickSource* previous = SetPickSource(&references);
  ASSERT_NE(document->AddReferencePoint(CLocation(300, 300, 1), u"R1", u"BASE", CLocation(1, 2, 3)), nullptr);
  ASSERT_NE(document->AddReferencePoint(CLocation(310, 300, 2), u"R2", u"", CLocation(0, 0, 0)), nullptr);
  // Reads the document anew at each call, so the same lambda serves the states after deletion and
  // after undo. The names come in list order.
  auto names = [&] {
    std::string out;
    const CPointList& points = document->GetReferencePoints();
    for (INT_PTR i = 0; i < points.GetSize(); ++i) out += CString(points[i]->GetPointName()).ToUtf8() + " ";
    return out;
  };
  CFSViewRefPointsModeDlg dialog;
  std::string afterDelete;
  driver.Then([&](DialogDriver&) {
    ASSERT_NE(dynamic_cast<CFSDeletePointsMode*>(dialog.GetController()->CurrentMode()), nullptr);
    Tap(dialog, {300, 300});
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    afterDelete = names();
    dialog.PostMessage(kModeMessage, CFSDeletePointsMode::kCommandUndo, 0);
  });
  driver.Then([&](DialogDriver&) { ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0); });
  RunDialog(dialog);
  // The source is a local object and is taken out before the ASSERTs below, which could end the
  // test early.
  SetPickSource(previous);
  EXPECT_EQ(afterDelete, "R2 ");
  // Undo adds the point again at the end of the list, so R1 now follows R2.
  EXPECT_EQ(names(), "R2 R1 ");
  // One tap leads to one query, and with that kind alone.
  EXPECT_THAT(references.hitKinds, ::testing::ElementsAre(0x200u));
  const CPointList& points = document->GetReferencePoints();
  ASSERT_EQ(points.GetSize(), 2);
  // Undo makes the point anew, so its record type, height, second name and reference position are
  // each checked against the values given at the start.
  auto* restored = dynamic_cast<CFSArveloPointRecord*>(points[1]);
  ASSERT_NE(restored, nullptr);
  EXPECT_DOUBLE_EQ(restored->GetPosition().z, 1.0);
  EXPECT_EQ(CString(restored->GetName()), CString(u"BASE"));
  EXPECT_DOUBLE_EQ(restored->GetReferencePosition().y, 2.0);
}

// ---- line deletion ----

// Two break lines A-B-C and C-D over named job points, A also a control point's name.
class LineDeletionTest : public VolumeModesTest {
 protected:
  LineDeletionTest() {
    int32_t layer = -1;
    document->GetSurveyLayerId(true, layer);
    // The four points lie 10 m apart on y = 100. They have to exist before the lines, which look
    // their vertices up by name.
    for (auto [name, x] : {std::pair{u"A", 100.0}, {u"B", 110.0}, {u"C", 120.0}, {u"D", 130.0}})
      document->AddPoint(layer, CLocation(x, 100, 5), name, CString());
    marvek::testing::RecordingDocumentServices::AddListPoint(document->GetControlPoints(), u"A", CLocation(100, 100, 5));
    // C belongs to both lines, so deleting either line with its points must leave C in place.
    first = MakeLine(u"L1", {u"A", u"B", u"C"});
    second = MakeLine(u"L2", {u"C", u"D"});
  }
  CPolyRecord* MakeLine(const char16_t* name, std::initializer_list<const char16_t*> vertices) {
    CPolyRecord* line = document->NewLine(kLinesBreaklines);
    line->SetName(name);
    for (const char16_t* vertex : vertices) AppendPointToLine(JobPoint(vertex), line, *document);
    return line;
  }
  CPointRecord* JobPoint(const char16_t* name) { return document->GetPointDatabase().FindPoint(name); }
  // Asks the record database and not the line, so it also answers for a line that has been taken
  // out.
  bool Stored(CPolyRecord* line) { return document->GetRecordDatabase().FindRecord(line).HasNext(); }
  // Goes through the names in a fixed order, so the remaining points can be compared as one
  // string.
  std::string JobPointNames() {
    std::string names;
    for (const char16_t* name : {u"A", u"B", u"C", u"D"})
      if (JobPoint(name)) names += CString(name).ToUtf8();
    return names;
  }

  CPolyRecord* first = nullptr;
  CPolyRecord* second = nullptr;
};

TEST_F(LineDeletionTest, ALineGoesWithThePointsNoOtherLineOrListNeedsAndComesBackWithThem) {
  struct Case {
    bool withPoints;
    const char* pointsLeft;
  } const cases[] = {
      {false, "ABCD"},
      {true, "ACD"},  // A is listed, C is on the other line
  };
  // Both cases delete the same line, which works because the undo at the end of the first restores
  // it completely.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withPoints);
    CLineDeletion deleted;
    ASSERT_TRUE(deleted.Delete(first, c.withPoints));
    EXPECT_FALSE(Stored(first));
    EXPECT_TRUE(Stored(second));
    EXPECT_EQ(JobPointNames(), c.pointsLeft);
    // A refused second deletion must not disturb the first, which the undo that follows shows.
    EXPECT_FALSE(deleted.Delete(first, c.withPoints)) << "a line out of the document";
    ASSERT_TRUE(deleted.Undo());
    // One deletion gives one undo; a second finds nothing to restore.
    EXPECT_FALSE(deleted.Undo());
    EXPECT_TRUE(Stored(first));
    EXPECT_EQ(JobPointNames(), "ABCD");
    CPointArray vertices;
    GetLineVertices(first, vertices);
    ASSERT_EQ(vertices.GetSize(), 3);
    // Compares pointers, so a new point with the same name and position would not be enough.
    EXPECT_EQ(vertices[1], JobPoint(u"B")) << "the line's own point record is back";
  }
  // Left on the stack: freed with the keeper, points and all (LeakSanitizer watches).
  CLineDeletion left;
  EXPECT_TRUE(left.Delete(second, true));
  // D was used by the second line alone and goes with it. C stays because the first line, restored
  // above, still needs it.
  EXPECT_EQ(JobPointNames(), "ABC");
}

TEST_F(LineDeletionTest, TheModeDeletesATappedLineAndUndoesIt) {
  // Opened in the deletion mode at once, with no icon to press first.
  CFSCOGOBaseModeDlg dialog(CFSDeleteLinesMode::kModeId, CFSVolumeEditInitialMode::kModeId);
  CPolyRecord* tapped = nullptr;
  CString prompt;
  bool okShown = false, undoAfterDelete = false, stackAfterUndo = true;
  std::string pointsAfterDelete;
  driver.Then([&](DialogDriver&) {
    auto* mode = dynamic_cast<CFSDeleteLinesMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(mode, nullptr);
    // Halfway between A at x = 100 and B at x = 110, which only the first line covers; the second
    // begins at x = 120.
    Tap(dialog, {105, 100});
    tapped = mode->CurrentLine();
    prompt = mode->PromptText();
    okShown = mode->KeyBar()->IsOkKeyShown() != FALSE;
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  // Yes here means that the points go as well. Of the first line's points only B is removed: A is
  // a control point's name and C is shared.
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    auto* mode = dynamic_cast<CFSDeleteLinesMode*>(dialog.GetController()->CurrentMode());
    undoAfterDelete = mode->CanUndo();
    pointsAfterDelete = JobPointNames();
    dialog.PostMessage(kModeMessage, CFSDeleteLinesMode::kCommandUndo, 0);
  });
  // A step of its own, so the posted undo has been carried out before the stack is looked at.
  driver.Then([&](DialogDriver&) {
    auto* mode = dynamic_cast<CFSDeleteLinesMode*>(dialog.GetController()->CurrentMode());
    stackAfterUndo = mode->CanUndo();
    ::PostMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_EQ(tapped, first);
  EXPECT_EQ(prompt, CString(u"Line: L1"));
  EXPECT_TRUE(okShown);
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(CString(u"Delete the points of the line as well?")));
  EXPECT_TRUE(undoAfterDelete);
  EXPECT_EQ(pointsAfterDelete, "ACD");
  EXPECT_FALSE(stackAfterUndo);
  EXPECT_TRUE(Stored(first));
  EXPECT_EQ(JobPointNames(), "ABCD");
}

TEST_F(LineDeletionTest, TheLinesDialogDeletesATappedLineAndUndoesIt) {
  CFSDeleteLineDlg dialog;
  CString prompt, promptAfter;
  bool okShown = false, okAfter = true, undoAfterDelete = false, undoAfterUndo = true;
  std::string pointsAfterDelete;
  driver.Then([&](DialogDriver& d) {
    // Hands the tap to the dialog in world coordinates, so the map's view is neither zoomed nor
    // needed.
    dialog.OnMapTap(0, CLocation(105, 100, 0));
    prompt = dialog.PromptText();
    okShown = dialog.IsOkKeyShown();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  // The dialog stays open after a deletion, so this step and the next use the same one for the
  // undo.
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver& d) {
    undoAfterDelete = dialog.IsUndoEnabled();
    pointsAfterDelete = JobPointNames();
    promptAfter = dialog.PromptText();
    okAfter = dialog.IsOkKeyShown();
    ::PostMessage(d.Dialog(), WM_COMMAND, CFSDeleteObjDlg::kCmdUndo, 0);
  });
  driver.Then([&](DialogDriver& d) {
    undoAfterUndo = dialog.IsUndoEnabled();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_EQ(prompt, CString(u"Line: L1"));
  EXPECT_TRUE(okShown);
  EXPECT_EQ(pointsAfterDelete, "ACD") << "the listed point and the other line's point stay";
  EXPECT_TRUE(undoAfterDelete);
  // The deletion clears the selection, and without a line the OK key is hidden, so a second OK
  // cannot act on the deleted line.
  EXPECT_EQ(promptAfter, CString(u"Line: ---"));
  EXPECT_FALSE(okAfter);
  EXPECT_FALSE(undoAfterUndo);
  EXPECT_TRUE(Stored(first));
  EXPECT_EQ(JobPointNames(), "ABCD");
}

TEST_F(LineDeletionTest, ThePointsDialogMarksByTapsDeletesAfterTheQuestionAndUndoes) {
  CFSDeletePointDlg dialog;
  CString promptBefore, prompt;
  std::size_t markedAfterUntap = 0;
  driver.Then([&](DialogDriver& d) {
    promptBefore = dialog.PromptText();
    // Added once the dialog is open, after the prompt for an empty selection has been read.
    source.AddJobPoint(u"11", CLocation(200, 200, 1));
    source.AddJobPoint(u"12", CLocation(210, 200, 2.5));
    dialog.OnMapTap(0, CLocation(200, 200, 0));
    dialog.OnMapTap(0, CLocation(210, 200, 0));
    prompt = dialog.PromptText();
    dialog.OnMapTap(0, CLocation(210, 200, 0));  // again: unmarked
    markedAfterUntap = dialog.Marked().size();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  bool undoOn = false;
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver& d) {
    EXPECT_EQ(source.FindJobPoint(u"11"), nullptr);
    // Read before the undo is posted, since undoing the only deletion empties the stack.
    undoOn = dialog.IsUndoEnabled();
    ::PostMessage(d.Dialog(), WM_COMMAND, CFSDeleteObjDlg::kCmdUndo, 0);
  });
  driver.Then([&](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  RunDialog(dialog);
  EXPECT_EQ(promptBefore, CString(u"Tap the points to delete, then Delete."));
  EXPECT_EQ(prompt, CString(u"Point 12, elevation 2.500"));
  EXPECT_EQ(markedAfterUntap, 1u);
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(CString(u"Delete point 11?")));
  EXPECT_TRUE(undoOn);
  EXPECT_NE(source.FindJobPoint(u"11"), nullptr) << "undone";
}

TEST_F(LineDeletionTest, TheDeleteDataMenuOpensThePointsOrTheLinesMode) {
  struct Case {
    const char* what;
    bool lines;
    std::vector<char> keys;  // per menu: its digit, or 0 for Cancel
    bool result;
    int shown;  // 0: no dialog, 1 the points' deletion, 2 the lines'
  } const cases[] = {
      {"go back", true, {'2'}, false, 0},
      {"cancelled", false, {0}, false, 0},
      {"points only", false, {'1'}, true, 1},
      {"points", true, {'1', '1'}, true, 1},
      {"lines", true, {'1', '2'}, true, 2},
      {"kind cancelled", true, {'1', 0}, false, 0},
  };
  // With lines there are two menus, first delete or go back and then the kind. Without lines the
  // first choice leads straight to the points, so "points only" needs one key where "points" needs
  // two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CString> titles;
    // Queues one step for each menu expected. The key is captured by copy, because the loop
    // variable is gone when the step runs.
    for (char key : c.keys)
      driver.Then([&titles, key](DialogDriver& d) {
        auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandle(d.Dialog()));
        ASSERT_NE(menu, nullptr);
        titles.push_back(menu->m_title);
        if (key)
          d.Press(key);
        else
          ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
      });
    int shown = 0;
    // Without an expected dialog no step is queued, so one that opened all the same would have no
    // step to close it.
    if (c.shown)
      driver.Then([&](DialogDriver& d) {
        CWnd* dialog = CWnd::FromHandle(d.Dialog());
        if (dynamic_cast<CFSDeletePointDlg*>(dialog)) shown = 1;
        if (dynamic_cast<CFSDeleteLineDlg*>(dialog)) shown = 2;
        ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
      });
    EXPECT_EQ(RunDeleteDataMenu(c.lines), c.result);
    // Reports the driver's errors inside the loop, so that they carry the name of the case that
    // caused them.
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    EXPECT_EQ(shown, c.shown);
    // Checked before titles[0] is read, as the list is empty when no menu came up.
    ASSERT_EQ(titles.size(), c.keys.size());
    EXPECT_EQ(titles[0], CString(u"Delete data"));
  }
}

}  // namespace
}  // namespace marvek::compute::testing
