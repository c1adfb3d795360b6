// The field-work dialog: the method it opens with, the working alignment as its object, the
// laser displays of the grade-check style by display mode, and the laser bar muted while the
// dialog is covered.

#include "app/fieldwork/FieldWorkDlg.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/fieldwork/CutFillBar.h"
#include "app/fieldwork/MeasureDlg.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

using ui::DialogDriver;

class TestFieldWorkDlg : public CFSFieldWorkDlg {
 public:
  // Stand for the state of the instrument and the kind of dialog; a case sets them before it calls
  // the method they influence.
  bool connected = false, dr = false, stakeout = false;
  int prepared = 0;
  bool IsStakeoutDialog() override { return stakeout; }

 protected:
  bool IsTsConnected() override { return connected; }
  bool IsTsDrModeOn() override { return dr; }
  // Counts the call instead of passing it on, so opening the dialog sends nothing to an
  // instrument.
  void PrepareInstrumentForFieldWork() override { ++prepared; }
};

class FieldWorkDlgTest : public marvek::testing::DialogTest {
 protected:
  // Puts back what lives outside the dialog: the remembered value bars, method and instrument
  // kind, the display mode, the map controls' globals and the bars' rectangle. A case that changes
  // other globals has to restore them itself.
  ~FieldWorkDlgTest() override {
    CFSFieldWorkDlg::SetRememberedValueBars(4, 9);
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    CutFillModeTolerances().ResetCutFillMode();
    GetMapControlGlobals() = MapControlGlobals();
    GetGlobalMap().SetBarsRect(RECT{});
  }
  // The closing step follows the caller's, and the result is checked, so a dialog that ended early
  // by another way fails the case.
  void Run(CFSFieldWorkDlg& dialog, std::function<void(DialogDriver&)> step) {
    driver.Then(std::move(step)).Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  // Initialised before any case changes the method or the kind, so the destructor can restore
  // both.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
};

TEST_F(FieldWorkDlgTest, TheMethodTheDialogOpensWith) {
  // For a total station, method 0 becomes 6, or 8 when reflectorless measuring is on, and 8 falls
  // back to 6 once that is off. A stakeout in 9 changes in the same way, but not without a
  // connection. With GNSS a total-station method becomes 0, while walking stays.
  struct Case {
    const char* what;
    int kind, method;
    bool connected, dr, stakeout;
    int opens;
  } const cases[] = {
      {"total station, method 0", 1, 0, false, false, false, 6},
      {"total station, method 0, reflectorless", 1, 0, true, true, false, 8},
      {"reflectorless no longer", 1, 8, true, false, false, 6},
      {"stakeout in 9, reflectorless", 1, 9, true, true, true, 8},
      {"stakeout in 9", 1, 9, true, false, true, 6},
      {"stakeout in 9 without a connection", 1, 9, false, false, true, 9},
      {"GNSS with a total-station method", 0, 6, false, false, false, 0},
      {"GNSS walking", 0, 1, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetInstrumentKind(c.kind);
    ::SetMeasurementMode(c.method);
    TestFieldWorkDlg dialog;
    dialog.connected = c.connected;
    dialog.dr = c.dr;
    dialog.stakeout = c.stakeout;
    // Called directly, with no window, after the flags are set; the result is the global method,
    // not a return value.
    dialog.SelectMeasureMethod();
    EXPECT_EQ(::MeasurementMode(), c.opens);
  }
}

TEST_F(FieldWorkDlgTest, TheWorkingAlignmentIsTheDialogsObject) {
  // The counted reference keeps the line alive while the global setting and the dialog refer to
  // it.
  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0), CLocation(0, 40));
  SetCurrentAlignment(line.Get());
  {
    // The dialog picks up the working alignment as it is constructed. The block ends its life
    // before the alignment is taken away again.
    CFSFieldWorkDlg dialog;
    // The dialog holds its object by the counted base class, so the line's address is converted to
    // that base before the two are compared.
    EXPECT_EQ(dialog.GetCurrentObject().Get(), static_cast<ZtRefCount*>(line.Get()));
    EXPECT_EQ(dialog.Values().GetStationAlignment().Get(), line.Get());
    EXPECT_EQ(dialog.Values().GetOwnerDialog(), &dialog);
  }
  SetCurrentAlignment(nullptr);
}

// Over a line's alignment the section view marks the position: one small red point on a line
// without offsets; with offsets a grey line from the position to where it lies against the line
// itself (the position less the horizontal and vertical offsets), a large grey point there and a
// large red one at the position. No marks without a line's alignment.
TEST_F(FieldWorkDlgTest, TheSectionViewMarksThePositionAgainstTheLineItself) {
  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0, 100), CLocation(0, 40, 100));
  line->Update();
  // Beside the line by 3, at half its length, and 1.5 above its elevation of 100.
  const CLocation at(3.0, 20.0, 101.5);
  struct Case {
    double horizontal, vertical;
    bool withLine;
    int objects;
  };
  // The third row's 0.00005 is small enough to count as no offset and still gives the single mark.
  // The last row has offsets but no line, which gives none.
  const Case cases[] = {{0.0, 0.0, true, 1}, {1.5, 0.25, true, 3}, {0.00005, 0.0, true, 1}, {1.5, 0.25, false, 0}};
  TestFieldWorkDlg dialog;
  Run(dialog, [&](DialogDriver&) {
    // The marks take the position from the global map, so it has to be there before they are
    // built.
    GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
    dialog.ShowCrossSection(CLocation(0, 20, 100), false, nullptr, 0.0, false);
    // The section is shown before this, as the position is converted into the coordinates of that
    // view.
    CFSMapCtrl& control = dialog.GetSectionControl();
    const CLocation p = control.ToSectionCoordinates(at);
    ASSERT_TRUE(IsValidValue(p.x) && IsValidValue(p.y));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.horizontal << " " << c.vertical << " " << c.withLine);
      // The same line is changed from row to row, so both offsets are set afresh before the marks
      // are rebuilt.
      line->SetOffsets(c.horizontal, c.vertical, 0.0, true);
      dialog.SetCurrentObject(c.withLine ? ZtRefPtr<ZtRefCount>(line.Get()) : ZtRefPtr<ZtRefCount>());
      if (!c.withLine) dialog.ShowCrossSection(CLocation(0, 20, 100), false, nullptr, 0.0, false);
      // Despite its name this does not leave the list empty: over a line it leaves the marks for
      // the current position, which the checks below go through.
      dialog.ClearSectionMapObjects();
      const CMapObjectList& objects = control.GetObjects();
      // Asserted because the entries are read by index; the order is guide line, point against the
      // line itself, then position.
      ASSERT_EQ(objects.GetSize(), c.objects);
      if (c.objects == 1) {
        auto* mark = dynamic_cast<CMapPointObj*>(objects[0]);
        ASSERT_TRUE(mark);
        // A Windows colour value has red in its lowest byte, so 0x0000FF is pure red and 0x808080
        // an even grey.
        EXPECT_EQ(mark->color, 0x0000FFu);
        EXPECT_EQ(mark->radius, 10);
        EXPECT_NEAR(mark->position.x, p.x, 1e-9);
        EXPECT_NEAR(mark->position.y, p.y, 1e-9);
      } else if (c.objects == 3) {
        auto* guide = dynamic_cast<CMapLineObj*>(objects[0]);
        auto* own = dynamic_cast<CMapPointObj*>(objects[1]);
        auto* position = dynamic_cast<CMapPointObj*>(objects[2]);
        ASSERT_TRUE(guide && own && position);
        EXPECT_EQ(guide->color, 0x808080u);
        EXPECT_NEAR(guide->start->position.x, p.x, 1e-9);
        // With offsets 1.5 and 0.25 the guide runs from p to (p.x - 1.5, p.y - 0.25), and the grey
        // point sits at that end.
        EXPECT_NEAR(guide->end->position.x, p.x - 1.5, 1e-9);
        EXPECT_NEAR(guide->end->position.y, p.y - 0.25, 1e-9);
        EXPECT_EQ(own->color, 0x808080u);
        EXPECT_EQ(own->radius, 40);
        EXPECT_NEAR(own->position.x, p.x - 1.5, 1e-9);
        EXPECT_NEAR(own->position.y, p.y - 0.25, 1e-9);
        EXPECT_EQ(position->color, 0x0000FFu);
        EXPECT_EQ(position->radius, 40);
        EXPECT_NEAR(position->position.x, p.x, 1e-9);
      }
    }
  });
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
}

TEST_F(FieldWorkDlgTest, KeyOneOpensTheFieldLogWhileTheLogKeyIsEnabled) {
  marvek::testing::FakeMapHooks hooks;
  CFSFieldWorkDlg dialog;
  EXPECT_TRUE(dialog.IsLogKeyEnabled());
  // The key goes straight to the handler, so the dialog needs no window here; true means it was
  // used.
  EXPECT_TRUE(dialog.OnKey('1', 1, 0));
  EXPECT_EQ(hooks.logsShown, 1);
  dialog.SetLogKeyEnabled(false);
  dialog.OnKey('1', 1, 0);
  EXPECT_EQ(hooks.logsShown, 1) << "the key left to the dialog";
}

TEST_F(FieldWorkDlgTest, TheLaserBarIsMutedWhileTheDialogIsCovered) {
  // The display mode and the grade-check style are both set before the dialog opens, since they
  // decide whether it gets a laser bar.
  CutFillModeTolerances().SetDisplayMode(2);
  TestFieldWorkDlg dialog;
  dialog.SetGradeCheckStyle();
  Run(dialog, [&](DialogDriver& d) {
    ASSERT_NE(dialog.LaserBar(), nullptr);
    EXPECT_NE(dialog.LaserBar()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.LaserBarRect().right - dialog.LaserBarRect().left, CFSFieldWorkDlg::kLaserStripWidth);
    EXPECT_FALSE(dialog.IsMapHidden());
    // Sends the message Windows gives a window that loses activation, in place of opening a second
    // dialog over it. Activation must lift the muting again, or the bar would stay silent.
    dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(dialog.LaserBar()->IsMuted());
    dialog.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(dialog.LaserBar()->IsMuted());
    d.Pump();
  });
}

TEST_F(FieldWorkDlgTest, WithoutGradeCheckNoLaserDisplayShows) {
  // In the grade-check style this mode hides the map behind large type, as the screenshot case
  // below shows; without the style the same mode has to leave the map alone.
  CutFillModeTolerances().SetDisplayMode(1);
  TestFieldWorkDlg dialog;
  Run(dialog, [&](DialogDriver&) {
    EXPECT_EQ(dialog.LaserBar(), nullptr);
    EXPECT_EQ(dialog.LaserText(), nullptr);
    EXPECT_FALSE(dialog.IsMapHidden());
  });
}

// Expanded, the dialog shows one row per available child (and its screenshot); collapsing restores.
TEST_F(FieldWorkDlgTest, ExpandGivesARowPerAvailableChildAndCollapseRestoresScreenshot) {
  ui::SetTestFontMode(false);
  TestFieldWorkDlg dialog;
  // Copied while the dialog is expanded, because the rows belong to that state; the comparison
  // comes after the run.
  std::vector<DWORD> masks;
  Run(dialog, [&](DialogDriver& d) {
    // Picks an entry in each toolbar, so that there is a definite state for the collapse to
    // restore.
    dialog.FirstToolbar().ShowEntry(5);
    dialog.SecondToolbar().ShowEntry(9);
    // This command expands the dialog and 13910, further down, collapses it.
    dialog.SendMessage(WM_COMMAND, 13909, 0);
    d.Pump();
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_TRUE(dialog.IsMapHidden());
    for (const auto& row : dialog.ExpandedRows()) {
      masks.push_back(row->Bar()->m_eventMask);
      EXPECT_NE(row->GetSafeHwnd(), nullptr);
    }
    // Set after the rows exist, so the value has to reach a row already on show; the pump delivers
    // the change.
    dialog.Values().SetDesignElevation(101.0);
    d.Pump();
    // The cast confirms that the first row, the one with mask 8, is a cut/fill bar before its
    // grade is read.
    auto* cutFill = dynamic_cast<CFSCutFillBar*>(dialog.ExpandedRows()[0]->Bar());
    ASSERT_NE(cutFill, nullptr);
    EXPECT_EQ(cutFill->m_gradeItem.m_value, 101.0) << "a row shows its values";
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                             "field-work-dialog-expanded.png"));
    dialog.SendMessage(WM_COMMAND, 13910, 0);
    d.Pump();
    EXPECT_FALSE(dialog.IsExpanded());
    EXPECT_FALSE(dialog.IsMapHidden());
    // The toolbars come back with the entries chosen before the expansion, not with their
    // defaults.
    EXPECT_EQ(dialog.FirstToolbar().GetCurrentEntry(), 5);
    EXPECT_EQ(dialog.SecondToolbar().GetCurrentEntry(), 9);
  });
  // Children 0, 1 and 10 hidden, 2 without a station alignment, 7 and 8 without a second design,
  // 3 never: design and reference cut/fill, the comparison and the GNSS location.
  EXPECT_THAT(masks, ::testing::ElementsAre(8u, 16u, 64u, 128u));
}

// A grade-check dialog in display modes 2 (light bar beside the map) and 1 (large type).
TEST_F(FieldWorkDlgTest, FieldWorkDialogScreenshot) {
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  for (int mode : {2, 1}) {
    // Comes before the dialog is built, as its layout follows the mode; the fixture's destructor
    // resets it.
    CutFillModeTolerances().SetDisplayMode(mode);
    TestFieldWorkDlg dialog;
    dialog.SetGradeCheckStyle();
    Run(dialog, [&, mode](DialogDriver& d) {
      if (mode == 1) {
        EXPECT_TRUE(dialog.IsMapHidden());
      }
      dialog.FirstToolbar().ShowEntry(4);
      dialog.SecondToolbar().ShowEntry(3);
      dialog.Values().SetVerticalOffset(0.0, true);
      // Entered by hand, as no position is measured here, but consistent with the two elevations:
      // 100.46 - 100.5 = -0.04.
      dialog.Values().SetCutFill(-0.04);
      dialog.Values().SetMeasuredElevation(100.46);
      dialog.Values().SetDesignElevation(100.5);
      d.Pump();
      const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) /
                        ("field-work-dialog-mode-" + std::to_string(mode) + ".png");
      EXPECT_TRUE(d.Screenshot(path));
    });
  }
}

TEST_F(FieldWorkDlgTest, TheInstrumentsMessageBySortOfLinkShownAndCleared) {
  auto* instrument = new TSDebugConnection(0, true, true);  // the manager's from here
  // Valid until the connection is dropped at the end of the case, so it must not be used after
  // that.
  TSDebugConnection& connection = *instrument;
  CTsManager::AddConnection(instrument);
  CTsManager::SetCurrentConnection(instrument);
  for (const bool radio : {true, false}) {
    SCOPED_TRACE(radio ? "by radio" : "by cable");
    connection.SetRemote(radio);
    TestFieldWorkDlg dialog;
    Run(dialog, [&](DialogDriver&) {
      // Event 13 with value 1 raises the message and with value 0 takes it away. The text depends
      // on the link: 6955 by radio, 7096 by cable.
      dialog.OnTsEvent(&connection, 13, 1);
      EXPECT_EQ(GetMapPopupText(), LoadResString(radio ? 6955 : 7096));
      dialog.OnTsEvent(&connection, 13, 0);
      EXPECT_TRUE(GetMapPopupText().IsEmpty());
    });
  }
  // The manager is shared by the cases, so the simulated instrument must not stay behind as the
  // current one.
  CTsManager::DropCurrentConnection();
}

TEST_F(FieldWorkDlgTest, TheMethodButtonOpensTheMethodsSettings) {
  struct Case {
    int kind, method;
    UINT opens;
  } const cases[] = {{1, 6, CTsStandingHeightDlg::kTemplateId},
                     {0, 0, CFSAntennaHeightDlg::kTemplateId},
                     {1, 8, CFSTsDRSettings::kTemplateId}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ::SetInstrumentKind(c.kind);
    ::SetMeasurementMode(c.method);
    TestFieldWorkDlg dialog;
    UINT opened = 0;
    // Posted, so this step can return; the settings dialog then opens from the message loop and
    // the next step finds it on top.
    driver.Then([&](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, 13908, 0); });
    driver.Then([&](DialogDriver& d) {
      // At this point the driver's dialog is the settings dialog. If it were no CFSDialog, opened
      // would stay 0 and the comparison below would fail.
      if (auto* settings = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()))) opened = settings->GetTemplateId();
      d.Press(VK_ESCAPE);
    });
    // Its steps queue behind the two above, so the field-work dialog is closed after the settings
    // dialog has gone.
    Run(dialog, [](DialogDriver&) {});
    EXPECT_EQ(opened, c.opens);
  }
}

// The preparation through the instrument itself, the simulated one.
class PreparingDlg : public CFSFieldWorkDlg {
 public:
  using CFSFieldWorkDlg::PrepareInstrumentForFieldWork;
};

TEST_F(FieldWorkDlgTest, TheInstrumentsPreparationDisablesPanelCommandsUntilTheDialogCloses) {
  auto* instrument = new TSDebugConnection(0, true, true);  // the manager's from here
  CTsManager::AddConnection(instrument);
  CTsManager::SetCurrentConnection(instrument);
  ::SetInstrumentKind(1);
  // Method 8 disables both panel commands, method 6 the DR command but not the search.
  struct Case {
    int method;
    bool dr, search;
  } const cases[] = {{8, true, true}, {6, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ::SetMeasurementMode(c.method);
    PreparingDlg dialog;
    bool dr = false, search = false;
    Run(dialog, [&](DialogDriver&) {
      ::SetMeasurementMode(c.method);
      // The method is set again just before, since a dialog may open in another one than was asked
      // for: 8 gives way to 6 when reflectorless measuring is off.
      dialog.PrepareInstrumentForFieldWork();
      // Taken while the dialog is open, because closing it enables the commands again.
      dr = IsControlPanelCommandDisabled(kPanelDrCommand);
      search = IsControlPanelCommandDisabled(kPanelSearchCommand);
    });
    EXPECT_EQ(dr, c.dr);
    EXPECT_EQ(search, c.search);
    EXPECT_FALSE(IsControlPanelCommandDisabled(kPanelDrCommand)) << "enabled again on closing, Cancel too";
    EXPECT_FALSE(IsControlPanelCommandDisabled(kPanelSearchCommand));
  }
  CTsManager::DropCurrentConnection();
  // The disabled commands are global, so the list is emptied even if an expectation above has
  // failed.
  ClearDisabledControlPanelCommands();
}

// The help text while aiming by hand: the instrument's item 15 presses OK, item 22 Cancel.
TEST_F(FieldWorkDlgTest, TheManualShotsHelpTextFollowsTheInstrumentsKeys) {
  struct Case {
    int item;
    INT_PTR result;
  } const cases[] = {{CFSManualMeasureDlg::kOkItem, IDOK}, {CFSManualMeasureDlg::kCancelItem, IDCANCEL}};
  for (const Case& c : cases) {
    CFSManualMeasureDlg help;
    help.m_text = u"Aim at the target.";
    // The instrument reports a changed item by number in the message's first parameter; the dialog
    // ends itself in answer, so no closing step is queued.
    driver.Then([&](DialogDriver& d) { ::SendMessage(d.Dialog(), kTsDataChangedMessage, c.item, 0); });
    EXPECT_EQ(RunDialog(help), c.result) << c.item;
  }
}

}  // namespace
}  // namespace marvek::fieldwork::testing
