/*
 * Runs the alignment dialogs for real and plays the operator: steps queued on the driver are
 * carried out while RunDialog is showing the dialog, and the results are checked afterwards. Three
 * fixtures cover the offset options, the staking interval and the elevation menu with its entry,
 * mostly over the same small line with a left turn. What an accepted dialog changes is looked for
 * in the alignment, in the global settings and in the settings file on disk. The fixtures and
 * doubles install themselves in process-wide places (unit context, settings, hooks, elevation
 * source) and undo this in their destructors, so that tests do not affect one another.
 */
#include "app/geometry/alignment/AlignmentDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/tests/FakeAlignment.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/LineSegment.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

// A unit context whose azimuth origin a test can change between two dialogs. Origins 3 and 4 swap
// the sides on which the offset dialog shows an offset.
class ConventionSite : public CUnitContext {
 public:
  int origin = 0;
  int GetAzimuthOrigin() const override { return origin; }
};

// A straight of 20 m east, then a left turn on a circle of radius 5: its offset line exists to
// the right, and on the left only closer than 5 m.
CPolyRecord LeftTurn() {
  // The arc is a quarter turn about (20, 5) that ends at (25, 5). All ends have elevation 10, so
  // the line has no missing elevations.
  CPolyRecord line(kLineCoordinates, true);
  const CLocation a(0.0, 0.0, 10.0), b(20.0, 0.0, 10.0), centre(20.0, 5.0), c(25.0, 5.0, 10.0);
  line.AppendSegment(nullptr, true, std::make_unique<CLineSegment>(a, b, false, 0.0, 0.0));
  line.AppendSegment(nullptr, true, std::make_unique<CArcSegment>(b, c, centre, true, false, 0.0, 0.0));
  return line;
}

// A file that cannot be opened reads as an empty string, so a test that compares two readings
// should first make sure there is something to compare.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Takes a comma as the decimal sign, so "12,5" and "12.5" both give 12.5. Text after the number is
// ignored; text that does not begin with a number makes std::stod throw.
double NumberOf(CString text) {
  std::string s;
  for (char16_t c : std::u16string(text.GetString())) s += c == u',' ? '.' : static_cast<char>(c);
  return std::stod(s);
}

// For windows outside the driver's control ids, such as a dialog's own title. Longer texts are cut
// at 199 characters.
CString WindowText(HWND window) {
  char16_t text[200] = {};
  ::GetWindowText(window, text, 200);
  return CString(text);
}

// Despite its name this starts out metric: unit 0 is metres, 1 international feet and 2 US survey
// feet, as the interval cases below use them.
class FeetSite : public CUnitContext {
 public:
  int unit = 0;
  int GetDistanceUnit() const override { return unit; }
};

// The offset options over the left turn, with a work order file of its own in a temporary folder.
class PolyAlignmentOptsDlgTest : public marvek::testing::DialogTest {
 protected:
  PolyAlignmentOptsDlgTest() {
    // The context is a bare pointer to a member, so the destructor takes it back before the member
    // goes.
    SetCurrentUnitContext(&site);
    CPolyRecord line = LeftTurn();
    alignment = new CPolyAlignment;
    alignment->SetPolyRecord(line);
    alignment->Update();
    m_folder = marvek::testing::MakeTempSubdir("poly-alignment-opts");
    iniPath = m_folder / "WorkOrder.ini";
    EXPECT_TRUE(LoadWorkOrderSettings(CString(iniPath.u16string().c_str())));
    // A marker value: it differs from the alignment's offset of 0 and from what the tests type,
    // which shows whether a dialog has overwritten the setting.
    SetWorkOrderSetting(gWorkOrder.Stakeout.HorzOffset, 0.25);
  }
  ~PolyAlignmentOptsDlgTest() override {
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    SetCurrentUnitContext(nullptr);
  }

  // Opens the dialog over the alignment, plays `steps`, then leaves with Cancel.
  void Inspect(std::function<void(DialogDriver&)> steps) {
    CPolyAlignmentOptsDlg dialog;
    dialog.SetAlignment(alignment.Get());
    // The step runs inside RunDialog, while `dialog` is still alive, so holding it by reference is
    // sound. The same goes for what the caller's steps refer to.
    driver.Then([&dialog, steps](DialogDriver& d) {
      steps(d);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }

  // Declared before the alignment and therefore destroyed after it.
  ConventionSite site;
  ZtRefPtr<CPolyAlignment> alignment;
  fs::path iniPath;

 private:
  fs::path m_folder;
};

// The page shows an offset without its sign and puts the sign into the two radio buttons. With
// origin 0, -1.5 checks 1180 and 1.5 checks 1181; with origin 3 it is the other way round.
TEST_F(PolyAlignmentOptsDlgTest, OffsetsOpenAsDistancesWithTheirSides) {
  struct Case {
    double offset;
    int convention;
    int checkedRadio;
  } cases[] = {{-1.5, 0, 1180}, {-1.5, 3, 1181}, {-1.5, 4, 1181}, {1.5, 0, 1181}, {1.5, 3, 1180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", convention " << c.convention);
    site.origin = c.convention;
    alignment->SetOffsets(c.offset, 0.0, 0.0, false);
    Inspect([&c](DialogDriver& d) {
      EXPECT_DOUBLE_EQ(NumberOf(d.Text(1000)), 1.5);
      EXPECT_EQ(d.Check(c.checkedRadio), BST_CHECKED);
      // Checks the other button too, so that a page with both sides checked would fail.
      EXPECT_EQ(d.Check(c.checkedRadio == 1180 ? 1181 : 1180), BST_UNCHECKED);
      EXPECT_TRUE(d.Enabled(1180));
    });
  }
}

TEST_F(PolyAlignmentOptsDlgTest, TheVerticalOffsetIsEditableOnlyWithChosenElevations) {
  alignment->SetOffsets(0.0, -0.4, 0.0, false);
  alignment->SetElevOptionsChosen(true);
  // Without elevations the stored -0.4 must not show: the field reads 0.0 and is locked. Once the
  // elevations come from the line, the same offset appears as 0.4 with its side, 1784, checked.
  alignment->SetElevType(kElevNone);
  Inspect([](DialogDriver& d) {
    EXPECT_EQ(d.Text(1001), CString(u"0.0"));
    for (int id : {1001, 1785, 1784, 2501}) EXPECT_FALSE(d.Enabled(id)) << id;
    EXPECT_FALSE(d.Enabled(1180)) << "no side for a horizontal offset of 0";
  });
  alignment->SetElevType(kElevLine);
  Inspect([](DialogDriver& d) {
    EXPECT_DOUBLE_EQ(NumberOf(d.Text(1001)), 0.4);
    EXPECT_TRUE(d.Enabled(1001));
    EXPECT_EQ(d.Check(1784), BST_CHECKED);
  });
}

// Six metres to the left is more than the arc's radius of 5, so there is no offset line to stake.
// The refusal has to come before anything is written to the alignment, the settings or the file.
TEST_F(PolyAlignmentOptsDlgTest, ARefusedOffsetStaysOnThePageAndChangesNothing) {
  const std::string before = ReadBytes(iniPath);
  // Two empty readings would be equal and prove nothing.
  ASSERT_FALSE(before.empty());
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  // IDOK is posted and not sent, so the step returns before the dialog handles it and opens its
  // message box. The last step then finds the dialog still open and cancels it; had the offset
  // been accepted, RunDialog would return IDOK.
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(1000), u"6");
        d.Tap(1180);
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);

  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  const std::u16string refusal = marvek::LoadResText(5245);
  // Compares the opening 20 characters; the rest of the message is left open.
  EXPECT_EQ(std::u16string(driver.messageBoxTexts()[0].GetString()).substr(0, 20), refusal.substr(0, 20));
  EXPECT_EQ(ReadBytes(iniPath), before);
  EXPECT_EQ(alignment->GetHorizontalOffset(), 0.0);
  EXPECT_EQ(gWorkOrder.Stakeout.HorzOffset, 0.25);
}

// The counterpart of the refusal: 2 m to the left stays inside the radius of 5. Button 1180 turns
// the typed 2 into -2, and the offset, start station and tangent points must reach both the
// alignment and the work order.
TEST_F(PolyAlignmentOptsDlgTest, AnAcceptedOffsetIsAppliedAndStored) {
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(1000), u"2");
    d.Tap(1180);
    ::SetWindowText(d.Control(1002), u"100");
    ::SendMessage(d.Control(1069), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_DOUBLE_EQ(alignment->GetHorizontalOffset(), -2.0);
  EXPECT_DOUBLE_EQ(alignment->GetStartStation(), 100.0);
  EXPECT_TRUE(alignment->GetTangentPoints());
  EXPECT_DOUBLE_EQ(gWorkOrder.Stakeout.HorzOffset, -2.0);
  EXPECT_DOUBLE_EQ(gWorkOrder.Stakeout.StartStation, 100.0);
  EXPECT_TRUE(gWorkOrder.Stakeout.TangentPoints);
  EXPECT_NE(ReadBytes(iniPath).find("HorzOffset"), std::string::npos);
}

// Typing and key presses reach the side buttons by different ways. A change of the text enables
// them whatever the number is, even for 0; a key press afterwards looks at the number and disables
// them for 0. The keypad point is the exception and causes no such refresh. A key's effect is
// checked in the step after its press.
TEST_F(PolyAlignmentOptsDlgTest, KeysRefreshTheSidesButTheKeypadPointIsSwallowed) {
  alignment->SetOffsets(1.0, 0.0, 0.0, false);
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  driver
      .Then([](DialogDriver& d) {
        d.Focus(1000);
        ::SetWindowText(d.Control(1000), u"0");
        EXPECT_TRUE(d.Enabled(1180)) << "a change in the offset enables its sides";
        d.Press(VK_DECIMAL);
      })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(d.Enabled(1180)) << "the keypad point ends before the refresh";
        d.Press(VK_RIGHT);
      })
      .Then([&dialog](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(1180)) << "an offset of 0 has no side";
        EXPECT_FALSE(d.Enabled(1181));
        dialog.EndDialog(IDCANCEL);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// ---------------------------------------------------------------------------------------------
// Staking interval

class StakingIntervalDlgTest : public marvek::testing::DialogTest {
 protected:
  // Clears the settings before loading, so values left by an earlier test cannot pass for
  // defaults. The fixture writes no file first; loading is expected to succeed all the same.
  StakingIntervalDlgTest() {
    SetCurrentUnitContext(&site);
    ResetAllSitesSettings();
    iniPath = marvek::testing::MakeTempSubdir("staking-interval") / "AllSites.ini";
    EXPECT_TRUE(LoadAllSitesSettings(CString(iniPath.u16string().c_str())));
    line = new CPolyAlignment;
    CPolyRecord record = LeftTurn();
    line->SetPolyRecord(record);
    line->Update();
    // Stands for a road: any alignment that is not a line will do. Its 250 comes back as the end
    // station shown by the dialog.
    road = new marvek::testing::FakeAlignment(250.0);
  }
  ~StakingIntervalDlgTest() override {
    CloseAllSitesFile();
    ResetAllSitesSettings();
    SetCurrentUnitContext(nullptr);
  }

  FeetSite site;
  fs::path iniPath;
  ZtRefPtr<CPolyAlignment> line;
  ZtRefPtr<marvek::testing::FakeAlignment> road;
};

// The proposal is the first usable value of three: the alignment's own interval, the default for
// its kind, then 10 m or 25 feet by the project's unit. An interval of 0 and a null one both count
// as not set, as the first and third cases show.
TEST_F(StakingIntervalDlgTest, ProposesTheIntervalFromTheAlignmentTheDefaultsOrTheUnit) {
  struct Case {
    const char* name;
    bool roadAlignment;
    double own, lineDefault, roadDefault;
    int unit;
    double proposed;
  } cases[] = {
      {"a metric project's first line", false, 0.0, kNullValue, kNullValue, 0, 10.0},
      {"a feet project's first line", false, 0.0, kNullValue, kNullValue, 1, 25.0 * kInternationalFoot},
      {"a US feet project's first road", true, kNullValue, kNullValue, kNullValue, 2, 25.0 * kUsSurveyFoot},
      {"the line default", false, 0.0, 3.0, 7.0, 0, 3.0},
      {"the road default", true, 0.0, 3.0, 7.0, 1, 7.0},
      {"the alignment's own", true, 12.0, 3.0, 7.0, 0, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog is made, since SetAlignment already works out the proposal from it.
    site.unit = c.unit;
    gAllSites.Stakeout.DefaultLineStationInterval = c.lineDefault;
    gAllSites.Stakeout.DefaultRoadStationInterval = c.roadDefault;
    // The cast gives both branches a common pointer type; the two classes do not convert to each
    // other.
    CAlignment* alignment = c.roadAlignment ? static_cast<CAlignment*>(road.Get()) : line.Get();
    alignment->SetStakingInterval(c.own);
    CFSStakingIntervalDlg dialog;
    dialog.SetAlignment(alignment);
    // Checked in metres before the window exists. This is also what tells the two feet apart: 25
    // of them are 7.62 m or 7.620015 m, a difference lost in the displayed number.
    EXPECT_DOUBLE_EQ(dialog.m_interval, c.proposed);
    driver.Then([&dialog, &c](DialogDriver& d) {
      // The field shows project units, so the feet cases read 25; the tolerance allows for
      // rounding in the text.
      EXPECT_NEAR(NumberOf(d.Text(1003)), ToProjectUnits(c.proposed), 1e-3);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

// An interval of 0 would never move on to a next station. The refusal leaves the dialog open, the
// alignment at 5 and the file untouched.
TEST_F(StakingIntervalDlgTest, AZeroIntervalIsRefusedAndNothingIsStored) {
  line->SetStakingInterval(5.0);
  const std::string before = ReadBytes(iniPath);
  CFSStakingIntervalDlg dialog;
  dialog.SetAlignment(line.Get());
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(1003), u"0");
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .Then([&dialog](DialogDriver& d) {
        EXPECT_EQ(d.Dialog(), dialog.GetSafeHwnd()) << "the dialog stays";
        dialog.EndDialog(IDCANCEL);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(line->GetStakingInterval(), 5.0);
  EXPECT_EQ(ReadBytes(iniPath), before);
}

// Runs the same choices over a line and then over a road. Each pass is expected to fill the
// default of its own kind, so both defaults are checked after the loop.
TEST_F(StakingIntervalDlgTest, TheChoicesGoToTheAlignmentAndTheDefaultsOfItsKind) {
  site.unit = 0;
  for (bool roadAlignment : {false, true}) {
    SCOPED_TRACE(roadAlignment ? "road" : "line");
    // Set again in each pass, because accepting the dialog stores the chosen item, 2, here.
    gAllSites.Stakeout.DefaultAutoAdvanceOption = 7;  // not an item: the first is chosen
    CAlignment* alignment = roadAlignment ? static_cast<CAlignment*>(road.Get()) : line.Get();
    CFSStakingIntervalDlg dialog;
    dialog.SetAlignment(alignment);
    // CB_SETCURSEL sends no selection notice to the dialog, so the choice counts only if the
    // dialog reads the list when IDOK arrives.
    driver.Then([roadAlignment](DialogDriver& d) {
      EXPECT_EQ(d.Selection(1799), 0);
      EXPECT_EQ(::SendMessage(d.Control(1799), CB_GETCOUNT, 0, 0), 3);
      // The station range is shown for roads alone: 2493 holds the start and 2495 the end station.
      for (int id : {2492, 2493, 2494, 2495}) EXPECT_EQ(d.Visible(id), roadAlignment) << id;
      if (roadAlignment) {
        EXPECT_EQ(d.Text(2493), CString(u"0.000"));
        EXPECT_EQ(d.Text(2495), CString(u"250.000"));
      }
      ::SetWindowText(d.Control(1003), u"12.5");
      ::SendMessage(d.Control(1799), CB_SETCURSEL, 2, 0);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_DOUBLE_EQ(alignment->GetStakingInterval(), 12.5);
    EXPECT_EQ(gAllSites.Stakeout.DefaultAutoAdvanceOption, 2);
  }
  EXPECT_DOUBLE_EQ(gAllSites.Stakeout.DefaultLineStationInterval, 12.5);
  EXPECT_DOUBLE_EQ(gAllSites.Stakeout.DefaultRoadStationInterval, 12.5);
  const std::string stored = ReadBytes(iniPath);
  EXPECT_NE(stored.find("DefaultLineStationInterval=12.5"), std::string::npos) << stored;
  EXPECT_NE(stored.find("DefaultRoadStationInterval=12.5"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Elevation menus and entry

class HooksDouble : public marvek::AlignmentHooks {
 public:
  // Remembers the hooks found in place and puts them back at the end, so doubles that overlap have
  // to go in reverse order.
  HooksDouble() { m_before = marvek::SetAlignmentHooks(this); }
  ~HooksDouble() override { marvek::SetAlignmentHooks(m_before); }

  bool PickPoint(unsigned kinds, CLocation& point) override {
    // Noted before the answer, so a pick that yields nothing is recorded as well.
    pickedKinds.push_back(kinds);
    if (!picked) return false;
    point = *picked;
    return true;
  }
  bool EditVerticalOffset() override {
    ++offsetEdits;
    return offsetConfirmed;
  }

  // Empty means that the operator picks nothing.
  std::optional<CLocation> picked;
  std::vector<unsigned> pickedKinds;
  bool offsetConfirmed = true;
  int offsetEdits = 0;

 private:
  marvek::AlignmentHooks* m_before;
};

// The document's services with a design surface that loads.
class SurfaceServices : public marvek::DocumentServices {
 public:
  SurfaceServices() { m_before = marvek::SetDocumentServices(this); }
  ~SurfaceServices() override { marvek::SetDocumentServices(m_before); }
  // Reports success without opening a file, so the surface name used in the tests need not exist.
  bool LoadSurfaceModel(const CString&, int) override { return true; }

 private:
  marvek::DocumentServices* m_before;
};

// Design elevations at x < 22 only: the left turn is not covered at its end.
class PartialSurface : public CDesignElevationSource {
 public:
  // The straight ends at x = 20 and the arc at x = 25, so the surface stops partway round the turn
  // and the dialog has a gap to warn of.
  double DesignElevationAt(double x, double) const override { return x < 22.0 ? 5.0 : kNullValue; }
};

// Menu and entry over the left turn, with hooks that answer and a design surface that covers part
// of the line.
class ElevationDialogsTest : public marvek::testing::DialogTest {
 protected:
  ElevationDialogsTest() {
    line = new CPolyAlignment;
    CPolyRecord record = LeftTurn();
    line->SetPolyRecord(record);
    line->Update();
    m_sourceBefore = SetDesignElevationSource(&surface);
  }
  // Puts the earlier source back while `surface`, which the global pointer names, still exists.
  ~ElevationDialogsTest() override { SetDesignElevationSource(m_sourceBefore); }

  // Opens the alignment menu over the line with the steps given to the driver.
  INT_PTR RunAlignmentMenu(CFSDetermineElevDlg& dialog) {
    dialog.SetAlignment(line.Get());
    // The menu depends on the alignment and on the document of the moment, so it is built after
    // both are in place and before the window opens.
    dialog.BuildAlignmentMenu();
    return RunDialog(dialog);
  }

  HooksDouble hooks;
  PartialSurface surface;
  ZtRefPtr<CPolyAlignment> line;

 private:
  const CDesignElevationSource* m_sourceBefore;
};

// The flags follow the menu keys 1 to 5: the line, two choices for the design surface, an entered
// elevation and none. The same dialog object is used throughout, which also shows that building a
// menu replaces the items of the one before.
TEST_F(ElevationDialogsTest, TheAlignmentMenuEnablesWhatTheLineAndTheDesignOffer) {
  auto enabled = [](const CFSDetermineElevDlg& dialog) {
    std::vector<bool> flags;
    for (const auto& item : dialog.Items()) flags.push_back(item.enabled != 0);
    return flags;
  };
  CFSDetermineElevDlg dialog;
  dialog.SetAlignment(line.Get());
  dialog.BuildAlignmentMenu();
  EXPECT_EQ(enabled(dialog), (std::vector<bool>{true, false, false, true, true})) << "no document";

  // Has to be in place before the document loads its surface, as the loading goes through these
  // services.
  SurfaceServices services;
  CFSDocument document;
  ASSERT_TRUE(document.LoadSurfaceModel(CString(u"design.ttm"), SurfaceSlot::kDesign));
  // Switches off "none", the last item here and the first of the point menu below.
  dialog.m_noneEnabled = 0;
  dialog.BuildAlignmentMenu();
  EXPECT_EQ(enabled(dialog), (std::vector<bool>{true, true, true, true, false}));

  ZtRefPtr<CPolyAlignment> flat = new CPolyAlignment;
  CPolyRecord record(kLineCoordinates, true);
  // Both ends are given without z, so this line has no elevations to offer.
  record.AppendSegment(nullptr, true,
                       std::make_unique<CLineSegment>(CLocation(0, 0), CLocation(5, 0), false, 0.0, 0.0));
  flat->SetPolyRecord(record);
  flat->Update();
  ASSERT_TRUE(flat->HasMissingElevations());
  dialog.SetAlignment(flat.Get());
  dialog.BuildAlignmentMenu();
  EXPECT_FALSE(enabled(dialog)[0]) << "a line without elevations cannot give them";

  dialog.BuildPointMenu();
  EXPECT_EQ(enabled(dialog), (std::vector<bool>{false, true}));
  EXPECT_EQ(dialog.Items()[0].text, CString(marvek::LoadResText(15071).c_str()));
}

// These two choices need no further question, so the key alone ends the dialog with IDOK. The
// elevation of 4 set beforehand must be gone, or a caller could take it for an entered one.
TEST_F(ElevationDialogsTest, TheLineOrNoneCloseTheMenuAtOnce) {
  for (auto [key, type] : {std::pair{'1', int{kElevLine}}, std::pair{'5', int{kElevNone}}}) {
    CFSDetermineElevDlg dialog;
    dialog.m_elevation = 4.0;
    // The init capture is needed because C++17 does not let a lambda capture a structured binding
    // by name.
    driver.Then([key = key](DialogDriver& d) { d.Press(key); });
    EXPECT_EQ(RunAlignmentMenu(dialog), IDOK);
    EXPECT_EQ(dialog.m_type, type);
    EXPECT_TRUE(IsNullValue(dialog.m_elevation));
  }
  EXPECT_EQ(hooks.offsetEdits, 0);
}

// Both surface choices go the same way: a warning about the gap, then the vertical offset, then
// the end of the menu. The offset is first cancelled after key 2, which returns to the menu, and
// then confirmed after key 3. That makes two warnings and two offset edits in all.
TEST_F(ElevationDialogsTest, TheDesignSurfaceWarnsOfGapsAndNeedsTheOffsetConfirmed) {
  SurfaceServices services;
  CFSDocument document;
  ASSERT_TRUE(document.LoadSurfaceModel(CString(u"design.ttm"), SurfaceSlot::kDesign));
  hooks.offsetConfirmed = false;
  CFSDetermineElevDlg dialog;
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([](DialogDriver& d) { d.Press('2'); })
      .Then([&](DialogDriver& d) {
        EXPECT_EQ(hooks.offsetEdits, 1);
        EXPECT_EQ(d.Dialog(), dialog.GetSafeHwnd()) << "a cancelled offset keeps the menu";
        hooks.offsetConfirmed = true;
        d.Press('3');
      });
  EXPECT_EQ(RunAlignmentMenu(dialog), IDOK);
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(marvek::LoadResText(6782).c_str()));
  EXPECT_EQ(dialog.m_type, int{kElevDesignSurface});
  // Tells the choice of key 3 from that of key 2; the type is meant to be the surface's for both.
  EXPECT_EQ(dialog.m_surfaceOption, 1);
  EXPECT_EQ(hooks.offsetEdits, 2);
}

// Key 4 opens the entry as a second dialog above the menu, so the driver's current dialog changes
// between the steps. Accepting the entry also closes the menu, which passes on the 12.5.
TEST_F(ElevationDialogsTest, AnEnteredElevationComesBackAsTypeEntered) {
  line->SetElevation(7.25);
  CFSDetermineElevDlg dialog;
  dialog.m_titleBarTexts = 1;
  driver.Then([](DialogDriver& d) { d.Press('4'); })
      .Then([&dialog](DialogDriver& d) {
        EXPECT_NE(d.Dialog(), dialog.GetSafeHwnd()) << "the entry is open";
        EXPECT_DOUBLE_EQ(NumberOf(d.Text(1033)), 7.25) << "the entry opens with the line's elevation";
        EXPECT_FALSE(d.Visible(1000)) << "no pick button for a line";
        EXPECT_EQ(WindowText(d.Dialog()), CString(marvek::LoadResText(5695).c_str()));
        ::SetWindowText(d.Control(1033), u"12.5");
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      });
  EXPECT_EQ(RunAlignmentMenu(dialog), IDOK);
  EXPECT_EQ(dialog.m_type, int{kElevEntered});
  EXPECT_DOUBLE_EQ(dialog.m_elevation, 12.5);
}

// An entry opened without an elevation has an empty field, and OK on it brings a message and
// leaves the dialog open.
TEST_F(ElevationDialogsTest, AnEntryWithoutAValueIsRefused) {
  CFSEnterElevationDlg dialog;
  dialog.m_prompt = u"Elevation of the pad";
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Text(2533), CString(u"Elevation of the pad"));
        EXPECT_FALSE(d.Visible(1000));
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .Then([&dialog](DialogDriver& d) {
        EXPECT_EQ(d.Dialog(), dialog.GetSafeHwnd());
        dialog.EndDialog(IDCANCEL);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(marvek::LoadResText(7123).c_str()));
}

TEST_F(ElevationDialogsTest, ThePickButtonTakesAPickedPointsElevation) {
  CFSEnterElevationDlg dialog;
  dialog.m_showPickButton = 1;
  dialog.m_hidePrompt = 1;
  dialog.m_elevation = 3.0;
  // Captures the fixture so that the hook's answer can change between the two taps. Pumping after
  // a tap lets the click be handled before the field is read.
  driver.Then([this](DialogDriver& d) {
    EXPECT_FALSE(d.Visible(2533));
    EXPECT_FALSE(d.Visible(2797));
    ASSERT_TRUE(d.Visible(1000));
    hooks.picked = CLocation(10.0, 20.0);  // a point without elevation changes nothing
    d.Tap(1000);
    d.Pump();
    EXPECT_DOUBLE_EQ(NumberOf(d.Text(1033)), 3.0);
    hooks.picked = CLocation(10.0, 20.0, 48.125);
    d.Tap(1000);
    d.Pump();
    EXPECT_DOUBLE_EQ(NumberOf(d.Text(1033)), 48.125);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_DOUBLE_EQ(dialog.m_elevation, 48.125);
  // Two entries of the same kinds: the pick without an elevation asked the hook too, although its
  // result was not used.
  EXPECT_EQ(hooks.pickedKinds, (std::vector<unsigned>{350, 350}));
}

// Key 2 is the entry in this menu, where the longer menu has it on 4. Unlike the line's entry it
// offers the pick button, and the picked 31.5 travels through the entry into the menu's result.
TEST_F(ElevationDialogsTest, ThePointMenuOffersNoneAndAnEntryWithThePickButton) {
  CFSDetermineElevDlg dialog;
  dialog.BuildPointMenu();
  hooks.picked = CLocation(1.0, 2.0, 31.5);
  driver
      .Then([](DialogDriver& d) { d.Press('2'); })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(WindowText(d.Dialog()), CString(marvek::LoadResText(6511).c_str()));
        d.Tap(1000);
        d.Pump();
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_type, int{kElevEntered});
  EXPECT_DOUBLE_EQ(dialog.m_elevation, 31.5);
}

// An elevation of 0 is a real one; a point counts as having none when z was left out.
TEST(AlignmentHelpersTest, HasElevationWantsAValidZ) {
  EXPECT_TRUE(HasElevation(CLocation(1.0, 2.0, 0.0)));
  EXPECT_FALSE(HasElevation(CLocation(1.0, 2.0)));
}

}  // namespace
