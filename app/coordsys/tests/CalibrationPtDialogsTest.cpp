// The calibration point rows (merging by name, checked states from the use flags, the
// availability rules, index errors), the list control headless (column widths kept per layout on
// OK and Cancel, its own font on other code pages, a tap toggling one box, a double tap doing
// nothing), the GNSS dialog over a real computation on the synthetic site, the total-station
// dialog against a recording set-up, and screenshots of both at 320 x 240.

#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/coordsys/dialogs/CalibrationPtNodes.h"
#include "app/coordsys/dialogs/TsCalibrationSetup.h"
#include "app/coordsys/tests/CalibrationTestSite.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/ShellHooks.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "common/files/CodePageTable.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/system/Power.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace marvek::coordsys::test {
namespace {

namespace fs = std::filesystem;
using ui::DialogDriver;

// Builds point rows directly in the first tests and runs whole dialogs in the rest, where
// RunDialog blocks while a DialogDriver plays steps queued beforehand. A step copies what the open
// dialog shows into locals captured by reference, for comparison once the dialog has closed.
// RecordingSetup feeds fixed residuals to the total-station dialog and writes changes of the
// reference and the use flags into one string, so a comparison covers their order too. The GNSS
// tests work on points held by their fixture, whose flags the dialog changes in place. Global
// settings changed by the fixtures are saved and put back.
CString Formatted(unsigned id, const CString& a, const CString& b = CString(), const CString& c = CString()) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString(), c.GetString());
  return text;
}

// Cuts each UTF-16 unit down to a char, so the result is right for ASCII text such as the point
// names and code pages used here; a character above 0x7F would not come through as itself.
std::string Narrow(const CString& text) {
  const std::u16string_view v = text.view();
  return std::string(v.begin(), v.end());
}

// Leaves usePoint as CalibrationPoint sets it, so a test that depends on the point being left out
// has to clear that flag itself. Pass kNullValue for a missing coordinate.
CalibrationPoint Point(const char16_t* name, double north, double east, double elevation, bool horizontal = true,
                       bool vertical = true) {
  CalibrationPoint p;
  p.name = name;
  p.northing = north;
  p.easting = east;
  p.elevation = elevation;
  p.useHoriz = horizontal;
  p.useVert = vertical;
  return p;
}

// ---- rows ---------------------------------------------------------------------------------------------

TEST(CalibrationPtNodesTest, CheckedStatesComeFromTheUseFlags) {
  // A box is expected checked where its own flag and usePoint are both set, and the row counts as
  // used when at least one box is checked. The case {true, false, true} therefore gives a used row
  // with box 1 off and box 2 on, while {false, true, true} gives nothing although both flags are
  // set.
  struct Case {
    bool included, horizontal, vertical;
    bool used, horizontalChecked, verticalChecked;
  } cases[] = {
      {false, true, true, false, false, false}, {true, false, false, false, false, false},
      {true, false, true, true, false, true},   {true, true, true, true, true, true},
      {true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    // North, east and elevation are all present, so the availability rules clear nothing and the
    // flags alone decide the result.
    CalibrationPoint p = Point(u"P", 100, 200, 10, c.horizontal, c.vertical);
    p.usePoint = c.included;
    CalibrationPtNodeArray rows;
    ASSERT_TRUE(AddGpsCalibrationPtRow(p, rows));
    ASSERT_EQ(rows.GetSize(), 1);
    EXPECT_EQ(rows[0]->IsUsed(), c.used) << c.included << c.horizontal << c.vertical;
    EXPECT_EQ(rows[0]->IsChecked(1), c.horizontalChecked);
    EXPECT_EQ(rows[0]->IsChecked(2), c.verticalChecked);
  }
}

TEST(CalibrationPtNodesTest, AvailabilityRulesRemoveBoxesAndUseFlags) {
  // With an elevation present, a missing north or a missing east is enough to lose the horizontal
  // part. The point without values is different: both HasNo functions answer false for it, so both
  // boxes stay checkable and both flags stay set.
  struct Case {
    double north, east, elevation;
    bool noHorizontal, noVertical;
  } cases[] = {
      {kNullValue, 200, 10, true, false},  // an elevation without north
      {100, kNullValue, 10, true, false},
      {100, 200, kNullValue, false, true},  // north and east without an elevation
      {kNullValue, kNullValue, kNullValue, false, false},
      {100, 200, 10, false, false},
  };
  for (const Case& c : cases) {
    CalibrationPoint p = Point(u"P", c.north, c.east, c.elevation);
    EXPECT_EQ(p.HasNoHorizontal(), c.noHorizontal) << c.north << " " << c.east << " " << c.elevation;
    EXPECT_EQ(p.HasNoVertical(), c.noVertical);
    CalibrationPtNodeArray rows;
    ASSERT_TRUE(AddGpsCalibrationPtRow(p, rows));
    EXPECT_EQ(rows[0]->IsCheckable(1), !c.noHorizontal);
    EXPECT_EQ(rows[0]->IsCheckable(2), !c.noVertical);
    // Point sets both use flags, so a flag found false here was cleared in the caller's point and
    // not merely hidden in the row.
    EXPECT_EQ(p.useHoriz, !c.noHorizontal);
    EXPECT_EQ(p.useVert, !c.noVertical);
    if (c.noHorizontal) {
      EXPECT_TRUE(rows[0]->GetText(1).IsEmpty());  // unchecked: nothing shown
    }
  }
}

TEST(CalibrationPtNodesTest, PointsOfOneNameShareARowWithEveryCellChecked) {
  CalibrationPoint first = Point(u"CP1", 100, 200, kNullValue);  // no vertical part
  // The horizontal text is the length of the two residuals: 0.003 squared plus 0.004 squared is
  // 0.005 squared.
  first.residuals[0] = 0.003;
  first.residuals[1] = 0.004;
  CalibrationPoint second = Point(u"CP1", kNullValue, kNullValue, 12, false, true);
  second.residuals[2] = 0.02;
  CalibrationPoint other = Point(u"cp1", 100, 200, 10);  // names compare with their case
  CalibrationPtNodeArray rows;
  // The order matters: the first point makes the row and its texts, the second finds that row by
  // name and adds its checked vertical cell, and cp1 gets a row of its own, which makes two rows
  // for three points.
  for (CalibrationPoint* p : {&first, &second, &other}) ASSERT_TRUE(AddGpsCalibrationPtRow(*p, rows));
  ASSERT_EQ(rows.GetSize(), 2);
  for (int col = 0; col < 3; ++col) EXPECT_TRUE(rows[0]->IsChecked(col)) << col;
  EXPECT_EQ(rows[0]->GetText(1), FormatDistance(0.005));
  EXPECT_EQ(rows[0]->GetText(2), FormatHeight(kNullValue));  // the second point's text did not reach it
}

TEST(CalibrationPtNodesTest, TextsFollowTheCheckedFlagAndIndexesAreChecked) {
  // Six texts fill columns 0 to 5, so u"3" sits in column 3 and index 6 is the first one past the
  // end.
  ZtRefPtr<CCalibrationPtNode> node = new CInstCalibrationPtNode(u"A", u"1", u"2", u"3", u"4", u"5");
  CalibrationPtNodeArray rows;
  rows.Add(node);
  SetCalibrationPtNodeChecked(rows, 0, 0, false);
  node->SetChecked(3, false);
  // A text set on an unchecked cell is dropped and not held back: the cell reads empty now, and
  // checking it again brings u"3" and not u"new".
  SetCalibrationPtNodeText(rows, 0, u"new", 3);
  EXPECT_TRUE(node->GetText(3).IsEmpty());
  SetCalibrationPtNodeChecked(rows, 0, 3, true);  // checking a value puts the row in use
  EXPECT_TRUE(node->IsUsed());
  EXPECT_EQ(node->GetText(3), u"3");  // the unchecked cell kept its text
  // Looking up a row outside the array gives a null pointer, while setting a text there or using a
  // bad column throws, so callers of the lookup have to test its result.
  EXPECT_FALSE(GetCalibrationPtNode(rows, 1));
  EXPECT_FALSE(GetCalibrationPtNode(rows, -1));
  EXPECT_ANY_THROW(node->GetText(6));
  EXPECT_ANY_THROW(node->SetChecked(-1, true));
  EXPECT_ANY_THROW(SetCalibrationPtNodeText(rows, 1, u"x", 0));
}

// ---- dialogs --------------------------------------------------------------------------------------------

// Records what the dialog asks of the set-up and answers as its fields say.
class RecordingSetup : public TsCalibrationSetup {
 public:
  int ObservationCount() const override { return observations; }
  CString ReferenceName() const override { return reference; }
  // An invalid value or an empty name clears the reference. The log entry is written after the
  // change, so clearing shows as reference '' and a new name shows as itself.
  void SetReference(double value, const CString& name) override {
    reference = IsValidValue(value) && !name.IsEmpty() ? name : CString();
    calls += "reference '" + Narrow(reference) + "' ";
  }
  bool HasEnoughObservations() override { return enough; }
  bool ComputeStation() override { return true; }
  CLocation GetStationPosition() const override { return station; }
  // Not logged, but a test can see the dialog's write by looking at station, which starts out
  // valid.
  void SetStationPosition(const CLocation& position) override { station = position; }
  void ComputeHorizontal() override {}
  void ComputeVertical() override {}
  // Separate and combined use answer with the same numbers, so a test can switch between them and
  // keep its expected values.
  void GetSeparateResults(double values[3]) override { Copy(results, values); }
  void GetSeparateFurtherResults(double values[3]) override { Copy(further, values); }
  void GetCombinedResults(double values[3]) override { Copy(results, values); }
  void GetCombinedFurtherResults(double values[3]) override { Copy(further, values); }
  // The reference gets a null angle, other names get 2e-5. When the answer is false the three
  // outputs keep what the caller had in them.
  bool GetObservationResiduals(const CString& name, double& angle, double& distance, double& height) override {
    if (name == u"GONE") return false;
    angle = name == reference ? kNullValue : 2e-5;
    distance = 0.004;
    height = 0.006;
    return true;
  }
  bool GetObservationFurtherResiduals(const CString& name, double values[3]) override {
    (void)name;
    Copy(further, values);
    return true;
  }
  // Adds the flags as three digits in the order used, horizontal, vertical: "use P3 101" means
  // that P3 is in use without its horizontal part.
  bool SetObservationUse(const CString& name, bool used, bool horizontal, bool vertical) override {
    calls += "use " + Narrow(name) + " " + std::to_string(used) + std::to_string(horizontal) +
             std::to_string(vertical) + " ";
    return true;
  }
  // The verdict comes from the field alone, so a test chooses between the two summary texts
  // without having to find residuals on either side of a tolerance.
  bool WithinTolerance(bool withAngle, double angle, double distance, double height) override {
    (void)withAngle;
    (void)angle;
    (void)distance;
    (void)height;
    return within;
  }

  int observations = 3;
  CString reference = u"REF";
  bool enough = true, within = true;
  // With north-east display order the dialog's message shows 1000 first and 2000 second, so the
  // first member here is the east value.
  CLocation station{2000, 1000, 100};
  // Angle, distance and height, in the order in which the summary text shows them.
  double results[3] = {3e-5, 0.005, 0.007};
  double further[3] = {0.002, 0.003, 0};
  std::string calls;

 private:
  static void Copy(const double from[3], double to[3]) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
  }
};

// Both answers start as true, so the dialogs run as if a total station were connected unless a
// test changes the fields.
class InstrumentHooks : public shell::ShellHooks {
 public:
  bool HasTsConnection() override { return connected; }
  bool TsIsNerixInstrument() override { return newer; }
  bool connected = true, newer = true;
};

// Base of both dialog fixtures. Members are destroyed in reverse order of declaration, so the
// scoped installers go before the hooks and services they refer to; keep that order when adding
// members.
class CalibrationPtDialogsTest : public marvek::testing::DialogTest {
 protected:
  CalibrationPtDialogsTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    // Line status 1 means mains power in the Windows power status, so the battery of the machine
    // running the tests has no say.
    power->status.acLineStatus = 1;
    // SetPowerProvider hands back the provider it replaces, which is kept so that the destructor
    // can install it again.
    m_powerBefore = SetPowerProvider(std::move(power));
    settingsPath = marvek::testing::MakeTempSubdir("calibration-point-dialogs") / "AllSites.ini";
    EXPECT_TRUE(AllSitesIniFile().Open(false, CString(settingsPath.u16string().c_str())));
    // The copy is taken before a test body can change the tolerances, and the destructor writes it
    // back for the tests that follow.
    m_calibration = gAllSites.Calibration;
  }
  ~CalibrationPtDialogsTest() override {
    AllSitesIniFile().Close();
    gAllSites.Calibration = m_calibration;
    SetPowerProvider(std::move(m_powerBefore));
  }

  // The total-station dialog over the recording set-up with rows REF, P2 and P3.
  void AddObservations(CFSTSCalibrationPtEditDlg& dialog) {
    // The dialog gets the address of the fixture's member, which outlives the dialogs made in the
    // test bodies. An ASSERT that fails in this helper ends the helper and not the calling test.
    dialog.SetSetup(&setup);
    // The last three arguments are used, horizontal and vertical, and the number before them is
    // the kind. Cancel writes these flags back as REF 111, P2 110 and P3 111.
    ASSERT_TRUE(dialog.AddRow(u"REF", 0, 0.001, 0.002, 0.003, 0.004, 3, true, true, true));
    ASSERT_TRUE(dialog.AddRowWithoutHeight(u"P2", 1e-5, 0.001, 0.003, 0.004, 1, true, true, false));
    ASSERT_TRUE(dialog.AddRow(u"P3", 2e-5, 0.001, 0.002, 0.003, 0.004, 2, true, true, true));
  }

  // Taps the middle of a cell of the list.
  static void TapCell(DialogDriver& d, CFSCalibrationPtEditDlg& dialog, int row, int col) {
    // The tap lands 8 pixels in from the cell's left edge and halfway down the row. The row
    // rectangle starts at column 0, so column 2 is reached by adding the widths of columns 0 and
    // 1.
    CFSCalibrationPtListCtrl& list = dialog.List();
    RECT bounds{};
    ASSERT_TRUE(list.GetItemRect(row, &bounds, LVIR_BOUNDS));
    int left = bounds.left;
    for (int c = 0; c < col; ++c) left += list.GetColumnWidth(c);
    d.TapAt(list.GetSafeHwnd(), left + 8, (bounds.top + bounds.bottom) / 2);
  }

  // The answer -1 means that the key was not stored, which cannot be mistaken for a real width.
  int StoredWidth(const char16_t* key) { return AllSitesIniFile().GetInt(u"Display", key, -1); }

  RecordingSetup setup;
  InstrumentHooks hooks;
  shell::ScopedShellHooks installedHooks{hooks};
  ui::ToolkitAppServices services;
  ScopedAppServices installed{services};
  fs::path settingsPath;

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
  decltype(gAllSites.Calibration) m_calibration;
};

// The tap goes to the row's own box in column 0. OK keeps the change, so the log ends without the
// restoring calls that Cancel makes.
TEST_F(CalibrationPtDialogsTest, TakingTheReferencePointOutClearsTheReference) {
  CFSTSCalibrationPtEditDlg dialog(true, false);
  AddObservations(dialog);
  CString before, after;
  bool p2Box = true;
  driver.Then([&](DialogDriver& d) {
          before = dialog.List().GetItemText(0, 1);
          CString text;
          bool checked = false;
          // No cell is selected before the first tap. The tap below also selects row 0, which the
          // last check relies on.
          EXPECT_FALSE(dialog.GetSelectedCell(0, text, checked));
          p2Box = dialog.Rows()[1]->IsCheckable(2);  // no separate use: no box but the row's
          TapCell(d, dialog, 0, 0);
        })
      .Then([&](DialogDriver& d) {
        // Read in a step of its own, so that the tap has been handled first.
        after = dialog.List().GetItemText(0, 1);
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(before, LoadResString(6910));
  EXPECT_EQ(after, u"---");  // no reference, the row out of use
  EXPECT_FALSE(p2Box);
  // The reference is cleared before the use flags are written. In 011 the row is out of use while
  // its horizontal and vertical flags stay set.
  EXPECT_EQ(setup.calls, "reference '' use REF 011 ");
  EXPECT_TRUE(setup.reference.IsEmpty());
  EXPECT_EQ(dialog.SelectedRow(), 0);
}

TEST_F(CalibrationPtDialogsTest, WithoutASolutionTheSummaryShowsNoValuesAndTheMessage6837) {
  // The recorder now reports too few observations although three rows are in the list, so the
  // dialog has to go by this answer and not by the row count.
  setup.enough = false;
  CFSTSCalibrationPtEditDlg dialog(false, true);
  AddObservations(dialog);
  CString summary, message;
  bool pictureShown = true;
  driver.Then([&](DialogDriver& d) {
    summary = dialog.SummaryText();
    message = dialog.MessageText();
    pictureShown = dialog.IsPictureShown();
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The string resource breaks its lines with \n and the dialog's text with \r\n, so the expected
  // text is converted before the comparison.
  CString none = Formatted(6911, u"---", u"---", u"---");
  none.Replace(u"\n", u"\r\n");
  EXPECT_EQ(summary, none);
  EXPECT_EQ(message, LoadResString(6837));
  EXPECT_FALSE(pictureShown);
  // The recorder starts with a valid station, so an invalid one here was written by the dialog.
  EXPECT_FALSE(setup.station.IsValid());
  // The results have to be null and not zero, which would read as a perfect fit.
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(dialog.GetResult(kind), kNullValue) << kind;
}

TEST_F(CalibrationPtDialogsTest, SeparateUseTogglesOneBoxPerTapAndCancelPutsTheFlagsBack) {
  CFSTSCalibrationPtEditDlg dialog(true, true);
  AddObservations(dialog);
  bool p3Horizontal = true, p3Used = false, p2Box = true, p3Box = true;
  CString message;
  std::vector<int> images;
  // The coordinate order is a global setting that decides how the station is written in the
  // message, so it is fixed for this run and put back afterwards.
  const bool northEastBefore = gSite.Display.CoordsAreNorthEast;
  gSite.Display.CoordsAreNorthEast = true;
  driver.Then([&](DialogDriver& d) {
          p2Box = dialog.Rows()[1]->IsCheckable(2);  // kind 1: no horizontal box
          p3Box = dialog.Rows()[2]->IsCheckable(3);  // kind 2: no vertical box
          message = dialog.MessageText();
          // Image 1 is a checked box, and -1 means that the cell has no box.
          for (int col = 0; col < 6; ++col) images.push_back(dialog.List().CellImage(2, col));
          TapCell(d, dialog, 2, 2);  // P3's horizontal part out (its values 2, 4 and 5)
        })
      .Then([&](DialogDriver& d) {
        p3Horizontal = dialog.Rows()[2]->IsChecked(2);
        p3Used = dialog.Rows()[2]->IsUsed();
        // A double tap and a tap on a cell without a box change nothing.
        const CPoint inside(20, 5);
        ::SendMessage(dialog.List().GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
        // The double click was sent, not posted, so the list has already handled it. Neither it
        // nor this tap may add an entry to the call log compared at the end.
        TapCell(d, dialog, 2, 1);
      })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(p2Box);
  EXPECT_FALSE(p3Box);
  EXPECT_EQ(images, (std::vector<int>{1, -1, 1, -1, -1, -1}));  // boxes on the row and its horizontal part
  EXPECT_FALSE(p3Horizontal);
  gSite.Display.CoordsAreNorthEast = northEastBefore;
  EXPECT_TRUE(p3Used);  // its vertical part, which has no box, stays in use
  EXPECT_EQ(message, Formatted(6860, FormatCoordinate(1000, true), FormatCoordinate(2000, true),
                               FormatElevation(100, true)));
  // The tap, then Cancel's restore of all three rows.
  EXPECT_EQ(setup.calls, "use P3 101 use REF 111 use P2 110 use P3 111 ");
}

// Both ways of closing are run because the widths are kept even when the edits are cancelled.
TEST_F(CalibrationPtDialogsTest, ColumnWidthsAreKeptPerLayoutOnOkAndCancel) {
  for (UINT key : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(key);
    // Closing and deleting the file drops the widths of the previous pass, which could otherwise
    // be taken for widths stored by this key.
    AllSitesIniFile().Close();
    fs::remove(settingsPath);
    ASSERT_TRUE(AllSitesIniFile().Open(false, CString(settingsPath.u16string().c_str())));
    int defaultWidth = 0;
    {
      CFSTSCalibrationPtEditDlg dialog(true, false);
      AddObservations(dialog);
      DialogDriver local;
      local.Then([&](DialogDriver& d) {
        defaultWidth = dialog.List().GetColumnWidth(0);
        // The keys count from one, so column index 3 is stored under the key ending in Col4.
        dialog.List().SetColumnWidth(3, 55);
        d.Press(key);
      });
      RunDialog(dialog);
    }
    EXPECT_EQ(StoredWidth(u"TsCBPtListCol4"), 55);
    EXPECT_EQ(StoredWidth(u"TsCBPtListCol1"), defaultWidth);
    // The GNSS layout has keys of its own, and closing the total-station dialog leaves them
    // unwritten.
    EXPECT_EQ(StoredWidth(u"GpsCBPtListCol1"), -1);
    RECT client{};
    int reopened = 0, first = 0;
    // A new dialog object shows that the width comes from the settings, as the first dialog has
    // gone out of scope.
    CFSTSCalibrationPtEditDlg dialog(true, false);
    AddObservations(dialog);
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      reopened = dialog.List().GetColumnWidth(3);
      first = dialog.List().GetColumnWidth(0);
      dialog.List().GetClientRect(&client);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    EXPECT_EQ(reopened, 55);
    EXPECT_EQ(first, defaultWidth);
  }
}

TEST_F(CalibrationPtDialogsTest, OtherCodePagesGiveTheListATwelvePixelFont) {
  // Code page 1252 keeps the dialog's font, 1251 gives the list its own font with the weight left
  // unchecked, and 932 gives it one of weight 100.
  struct Case {
    const char16_t* codePage;
    bool ownFont;
    int weight;  // 0: the dialog font's
  } cases[] = {{u"1252", false, 0}, {u"1251", true, 0}, {u"932", true, 100}};
  for (const Case& c : cases) {
    // The stream is a temporary and closes at the end of this statement, so the table is complete
    // on disk before it is loaded.
    std::ofstream(marvek::testing::TempDir() / ("cp" + Narrow(c.codePage) + ".txt")) << "0x41,0x0041,\n";
    ASSERT_TRUE(LoadProgramCodePageTable(marvek::testing::TempDir(), c.codePage));
    LOGFONT lf{};
    bool own = false;
    CFSTSCalibrationPtEditDlg dialog(true, false);
    AddObservations(dialog);
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      own = dialog.List().OwnFont() != nullptr;
      // The description is copied out, so the checks after the dialog has closed do not depend on
      // the font object.
      if (own) dialog.List().OwnFont()->GetLogFont(&lf);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    // The table is global; resetting it keeps this code page from reaching the next case or a
    // later test.
    ResetCodePageTable(ProgramCodePageTable());
    EXPECT_EQ(own, c.ownFont) << Narrow(c.codePage);
    if (own) {
      // A negative height asks Windows for a character height, here 12 pixels, instead of a cell
      // height.
      EXPECT_EQ(lf.lfHeight, -12);
      if (c.weight) {
        EXPECT_EQ(lf.lfWeight, c.weight);
      }
    }
  }
}

TEST_F(CalibrationPtDialogsTest, TheTotalStationDialogAt320By240) {
  CFSTSCalibrationPtEditDlg dialog(true, true);
  AddObservations(dialog);
  driver.Then([&](DialogDriver& d) {
    // Compared before the key press, while the dialog still shows its opening state.
    EXPECT_TRUE(MatchesPicture(d.Dialog(), marvek::testing::SourceDir() / "app/coordsys/tests/data/ts-calibration-points.png"));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Kind 2 is the distance in results, 0.005. Kind 5 matches the first further value, 0.002, and
  // kind 4 the second, 0.003, so these kinds do not follow the order of the array.
  EXPECT_DOUBLE_EQ(dialog.GetResult(2), 0.005);
  EXPECT_DOUBLE_EQ(dialog.GetResult(5), 0.002);
  EXPECT_DOUBLE_EQ(dialog.GetResult(4), 0.003);
}

// The set-up's summary, its verdict and the angle, distance and height residuals, is worded over
// lines that show in the dialog's own font, each whole inside the summary, which keeps clear of
// the list and the line below it: as one line it shrank to a font the operator cannot read.
TEST_F(CalibrationPtDialogsTest, TheSetupSummaryShowsWholeInTheDialogsOwnFont) {
  // Separate and combined use are both run with both verdicts, and within alone decides between
  // texts 6803 and 6911.
  struct Case {
    bool separateUse;
    bool within;
    unsigned text;
  } cases[] = {{true, true, 6803}, {true, false, 6911}, {false, true, 6803}, {false, false, 6911}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "separate use " << c.separateUse << ", within " << c.within);
    setup.within = c.within;
    CFSTSCalibrationPtEditDlg dialog(true, c.separateUse);
    AddObservations(dialog);
    bool shrunk = true;
    RECT client{}, summary{}, list{}, message{};
    std::vector<CSize> lines;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      const CResizableStatic& shown = dialog.Summary();
      // A fitted font exists when the control had to shrink its text, so null means that the
      // dialog's own font is in use.
      shrunk = shown.FittedFont() != nullptr;
      CWnd& control = const_cast<CResizableStatic&>(shown);
      control.GetClientRect(&client);
      control.GetWindowRect(&summary);
      dialog.List().GetWindowRect(&list);
      const_cast<CResizableStatic&>(dialog.Message()).GetWindowRect(&message);
      CClientDC dc(&control);
      // A new device context starts with the system font, so the control's font is selected for
      // measuring. The old one goes back in below, before the context is destroyed.
      CFont* before = dc.SelectObject(GetWindowFont(&control));
      CString text = dialog.SummaryText();
      // Splits the text at its line breaks. For ab\r\ncd, length 6, end is 2 and start becomes 4;
      // then no break is found, end is 6 and start becomes 8, which ends the loop. With <= a text
      // that ends in a break also counts its last, empty line.
      for (int start = 0; start <= text.GetLength();) {
        int end = text.Find(u"\r\n", start);
        if (end < 0) end = text.GetLength();
        lines.push_back(dc.GetTextExtent(text.Mid(start, end - start)));
        start = end + 2;
      }
      dc.SelectObject(before);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    const CString text = dialog.SummaryText();
    EXPECT_FALSE(shrunk) << Narrow(text);
    // These are the recorder's results, which it gives for separate and combined use alike, so one
    // expected text serves both.
    CString expected = Formatted(c.text, FormatSignedAngle(3e-5), FormatDistance(0.005, true), FormatHeight(0.007, true));
    expected.Replace(u"\n", u"\r\n");
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.Find(FormatDistance(0.005, true)), -1);
    EXPECT_NE(text.Find(FormatHeight(0.007, true)), -1);
    EXPECT_GE(lines.size(), 2u);
    int height = 0;
    for (const CSize& line : lines) {
      // A client rectangle starts at zero, so right and bottom are its width and height.
      EXPECT_LT(line.cx, client.right) << Narrow(text);
      height += line.cy;
    }
    EXPECT_LT(height, client.bottom) << Narrow(text);
    // Window rectangles are in screen coordinates, so those of different controls can be compared
    // directly.
    EXPECT_LE(list.bottom, summary.top);
    EXPECT_LE(summary.bottom, message.top);
  }
}

// ---- the GNSS dialog over the synthetic site ---------------------------------------------------------------

class GnssCalibrationPtDialogTest : public CalibrationPtDialogsTest {
 protected:
  void SetUp() override {
    RegisterComponents();
    ASSERT_TRUE(site.SetUp());
    // The base fixture's saved copy undoes these tolerances of 1 cm and 5 cm.
    gAllSites.Calibration.HorzTolerance = 0.01;
    gAllSites.Calibration.VertTolerance = 0.05;
  }
  void TearDown() override { site.TearDown(); }

  // The first `count` points of the site, the last one 5 cm off in north when `blunder`.
  void MakePoints(int count, bool blunder) {
    // The pointers in points go to elements of store, so they are taken after store has its final
    // size; a later push_back could move the elements and leave the pointers dangling. A blunder
    // needs a count of at least 1.
    store.clear();
    for (int i = 0; i < count; ++i) store.push_back(site.MakePoint(i));
    if (blunder) store.back().northing += 0.05;
    points.clear();
    for (CalibrationPoint& p : store) points.push_back(&p);
  }

  CalibrationTestSite site;
  std::vector<CalibrationPoint> store;
  CalibrationPointList points;
};

TEST_F(GnssCalibrationPtDialogTest, FourPointsNameTheWorstThreeNameNone) {
  // Both counts carry the 5 cm error and go over the 0.01 tolerance. With four points the last
  // one, named 4, is pointed out; with three the message stays empty.
  for (int count : {4, 3}) {
    SCOPED_TRACE(count);
    MakePoints(count, true);
    CFSGPSCalibrationPtEditDlg dialog(&points);
    CString message, summary, firstCell;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      message = dialog.MessageText();
      summary = dialog.SummaryText();
      firstCell = dialog.List().GetItemText(0, 1);
      if (count == 4) {
        EXPECT_TRUE(MatchesPicture(d.Dialog(), marvek::testing::SourceDir() / "app/coordsys/tests/data/gnss-calibration-points.png"));
      }
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    CString worst = Formatted(5226, u"4");
    worst.Replace(u"\n", u"\r\n");
    EXPECT_EQ(message, count == 4 ? worst : CString());
    // Taking the numbers from GetResult ties the text on the screen to the values the dialog gives
    // its caller.
    CString exceeded = Formatted(6882, FormatDistance(dialog.GetResult(1), true), FormatHeight(dialog.GetResult(2), true));
    exceeded.Replace(u"\n", u"\r\n");
    EXPECT_EQ(summary, exceeded);
    EXPECT_GT(dialog.GetResult(1), 0.01);
    // The computation leaves its residuals in the caller's points, so the cell can be checked
    // against the point itself.
    EXPECT_EQ(firstCell, FormatDistance(HorizontalResidual(*points[0])));
  }
}

// The summary's two lines, the solution's RMS values and what they mean, and with a point that
// spoils the fit the advice's two lines, show in the dialog's own font: each as one line shrank
// to a font the operator cannot read.
TEST_F(GnssCalibrationPtDialogTest, TheSummaryAndTheAdviceShowInTheDialogsOwnFont) {
  // Without the error there is no advice, so its font check has nothing to measure; the last check
  // makes sure that the error does bring up a text.
  for (bool blunder : {false, true}) {
    SCOPED_TRACE(blunder);
    MakePoints(4, blunder);
    CFSGPSCalibrationPtEditDlg dialog(&points);
    bool summaryShrunk = true, messageShrunk = true;
    DialogDriver local;
    local.Then([&](DialogDriver& d) {
      summaryShrunk = dialog.Summary().FittedFont() != nullptr;
      messageShrunk = dialog.Message().FittedFont() != nullptr;
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    EXPECT_FALSE(summaryShrunk) << Narrow(dialog.SummaryText());
    EXPECT_NE(dialog.SummaryText().Find(u"\r\n"), -1);
    EXPECT_FALSE(messageShrunk) << Narrow(dialog.MessageText());
    EXPECT_EQ(dialog.MessageText().IsEmpty(), !blunder);
  }
}

TEST_F(GnssCalibrationPtDialogTest, UncheckingTheLastValueTakesTheRowOutAndCancelRestores) {
  MakePoints(4, false);
  // Set before the dialog is made, as this is the state Cancel has to bring back.
  store[0].useVert = false;  // horizontal only
  CFSGPSCalibrationPtEditDlg dialog(&points);
  bool verticalOn = false, rowUsed = true, secondUsed = true;
  const DWORD start = GetTickCount();
  DWORD afterTap = 0;
  driver.Then([&](DialogDriver& d) { TapCell(d, dialog, 0, 2); })  // point 1 horizontal and vertical
      .Then([&](DialogDriver& d) {
        // The dialog changes the caller's points while it is open, so the flags can be read from
        // store here.
        verticalOn = store[0].useVert && store[0].useHoriz;
        afterTap = GetTickCount();
        // Point 2 loses its horizontal part here and its vertical part in the next step. That
        // second tap leaves no value checked, which takes the row out of use without a tap on the
        // row's own box.
        TapCell(d, dialog, 1, 1);
      })
      .Then([&](DialogDriver& d) { TapCell(d, dialog, 1, 2); })  // point 2: nothing left
      .Then([&](DialogDriver& d) {
        rowUsed = dialog.Rows()[1]->IsUsed();
        secondUsed = store[1].useHoriz || store[1].useVert;
        d.Press(VK_ESCAPE);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(verticalOn);
  // Two waits of 700 ms make at least 1400 ms. The unsigned difference stays right even if the
  // tick count wraps between the readings.
  EXPECT_GE(afterTap - start, 2 * 700u);  // opening and the tap each waited before computing
  EXPECT_FALSE(rowUsed);
  EXPECT_FALSE(secondUsed);
  EXPECT_TRUE(store[0].useHoriz);
  EXPECT_FALSE(store[0].useVert);  // Cancel: horizontal only again
  EXPECT_TRUE(store[1].useHoriz && store[1].useVert);
}

TEST_F(GnssCalibrationPtDialogTest, FewerThanThreeRowsShowNoValues) {
  MakePoints(2, false);
  CFSGPSCalibrationPtEditDlg dialog(&points);
  std::vector<CString> cells;
  driver.Then([&](DialogDriver& d) {
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col) cells.push_back(dialog.List().GetItemText(row, col));
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_EQ(cells, std::vector<CString>(6, u"---"));
}

}  // namespace
}  // namespace marvek::coordsys::test
