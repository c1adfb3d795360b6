/*
 * Runs the display options dialog modally while a driver taps its controls, then checks what
 * reached the settings in memory, the ini files, the drawings' layers and the global map. Steps
 * queued with `driver.Then` run in order once `RunDialog` is entered, so they are queued before
 * it. Return asks the dialog to store its choices and Escape leaves it. Settings and the global
 * map are shared by the whole process, so the fixture loads them from a temporary folder and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/DisplayOptionsDlg.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::FakeMapHooks;
using marvek::ui::DialogDriver;

// Rows of the display page's lists.
enum : int { kRowSurfaceData = 4, kRowCoverageFirst = 6, kRowCoverageSecond = 7 };
// Rows of the page's second list, `IDC_LAYER_SWITCH_LIST`. A row number means something only
// together with its list: 6 is the contours here but the first coverage choice in
// `IDC_DISPLAY_LIST`.
enum : int { kRowForeground = 4, kRowContours = 6 };

// Counts what the map asks of a registered control.
class CountingLink : public CMapControlLink {
 public:
  int GetViewType() const override { return type; }
  const void* GetMapDialog() const override { return nullptr; }
  bool IsDialogSwitchedOff() const override { return false; }
  // Counted apart from invalidations: a redraw asks for the drawing to be made again, an
  // invalidation only for the view to be painted.
  void SendRedraw() override { ++redraws; }
  void InvalidateView(const RECT*) override { ++invalidations; }
  int type = kPlanView;
  int redraws = 0;
  int invalidations = 0;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DisplayOptionsDlgTest : public marvek::testing::DialogTest {
 protected:
  DisplayOptionsDlgTest() {
    folder = marvek::testing::MakeTempSubdir("display-options");
    // The fixture writes neither ini file beforehand; loading is expected to succeed all the same.
    EXPECT_TRUE(LoadSiteSettings(CString((folder / "Site.ini").u16string().c_str())));
    EXPECT_TRUE(LoadWorkOrderSettings(CString((folder / "WorkOrder.ini").u16string().c_str())));
    gAllSites.General.LastUsedDeviceType = 0;
  }
  ~DisplayOptionsDlgTest() override {
    // Closed and reset in the reverse order of loading, so the next test does not start with this
    // one's choices.
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    CloseSiteSettings();
    ResetSiteSettings();
    // Some tests switch this on in the global map, which outlives the fixture.
    GetGlobalMap().SetDesignDirectionAvailable(false);
  }

  static void TapRow(DialogDriver& d, int list, int row) {
    HWND hwnd = d.Control(list);
    RECT r{};
    // LVM_GETITEMRECT reads `left` on entry as the part of the row wanted, and then overwrites the
    // structure with the rectangle. It has to be set before every such message.
    r.left = LVIR_BOUNDS;
    ::SendMessage(hwnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    d.TapAt(hwnd, r.left + 40, (r.top + r.bottom) / 2);
  }
  static bool RowChecked(DialogDriver& d, int list, int row) {
    const LRESULT state = ::SendMessage(d.Control(list), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    // A list view keeps a row's check box as a state image index in the high state bits: 1 is
    // unchecked (0x1000) and 2 is checked (0x2000).
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
  }
  // Switches pages by tapping the middle of the tab's header, as a user would. The index counts
  // from 0: the tests use 1 for the layers and 2 for the orientation.
  static void ShowTab(DialogDriver& d, int index) {
    HWND tabs = d.Control(IDC_DISPLAY_TABS);
    RECT r{};
    ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    d.TapAt(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Read back from disk, so a check on it shows that a choice was written and not just held in
  // memory.
  std::string WorkOrderFile() const { return ReadFile(folder / "WorkOrder.ini"); }
  std::string SiteFile() const { return ReadFile(folder / "Site.ini"); }

  fs::path folder;
  FakeMapHooks hooks;
};

TEST_F(DisplayOptionsDlgTest, TheTwoCoverageChoicesExcludeEachOther) {
  CFSDisplayOptionsDlg dialog(false, false, false);
  driver.Then([](DialogDriver& d) {
    TapRow(d, IDC_DISPLAY_LIST, kRowCoverageFirst);
    // The tap's messages have to be handled before the row's state is read.
    d.Pump();
    EXPECT_TRUE(RowChecked(d, IDC_DISPLAY_LIST, kRowCoverageFirst));
    TapRow(d, IDC_DISPLAY_LIST, kRowCoverageSecond);
    d.Pump();
    EXPECT_TRUE(RowChecked(d, IDC_DISPLAY_LIST, kRowCoverageSecond));
    EXPECT_FALSE(RowChecked(d, IDC_DISPLAY_LIST, kRowCoverageFirst));
  });
  // Goes on in the same open dialog, now in the other direction: the first choice has to clear the
  // second.
  driver.Then([](DialogDriver& d) {
    TapRow(d, IDC_DISPLAY_LIST, kRowCoverageFirst);
    d.Pump();
    EXPECT_TRUE(RowChecked(d, IDC_DISPLAY_LIST, kRowCoverageFirst));
    EXPECT_FALSE(RowChecked(d, IDC_DISPLAY_LIST, kRowCoverageSecond));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(gSite.Display.DrawCoverage);
  // The first coverage row stands for surface kind 1, and accepting the dialog passes it on to the
  // map.
  EXPECT_EQ(GetGlobalMap().GetCoverageSurfaceKind(), 1);
  EXPECT_NE(SiteFile().find("DrawCoverage=1"), std::string::npos);
}

TEST_F(DisplayOptionsDlgTest, TheLayerPageFollowsTheForegroundAndTheDrawings) {
  CDxfFile drawing;
  drawing.AddLayer(u"Kerbs");
  // One layer shown and one hidden; the flag is 1 for hidden.
  drawing.AddLayer(u"Walls")->m_hidden = 1;
  struct Case {
    const char* name;
    bool foreground;
    bool drawings;
    bool allVisible, allEnabled, listVisible, textVisible;
  } cases[] = {
      {"foreground off", false, true, true, false, false, false},
      {"no drawings", true, false, false, true, false, true},
      {"drawings", true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSiteDisplayFlag(gSite.Display.DrawForeground, c.foreground);
    // The hooks belong to the fixture, so the drawing from the previous case has to be taken out
    // first.
    hooks.drawings.clear();
    if (c.drawings) hooks.drawings.push_back(&drawing);
    CFSDisplayOptionsDlg dialog(false, false, false);
    // Capturing the case by reference works because `RunDialog` runs this step within the same
    // turn of the loop.
    driver.Then([&c](DialogDriver& d) {
      ShowTab(d, 1);
      d.Pump();
      EXPECT_EQ(d.Visible(IDC_ALL_LAYERS), c.allVisible);
      // Whether the box is enabled matters only while it shows. With no drawings it is hidden, and
      // that row's `allEnabled` is not looked at.
      if (c.allVisible) {
        EXPECT_EQ(d.Enabled(IDC_ALL_LAYERS), c.allEnabled);
      }
      EXPECT_EQ(d.Visible(IDC_LAYER_LIST), c.listVisible);
      EXPECT_EQ(d.Visible(IDC_NO_LAYERS_TEXT), c.textVisible);
      EXPECT_FALSE(d.Visible(IDC_DISPLAY_LIST));
      if (c.textVisible) {
        EXPECT_EQ(d.Text(IDC_NO_LAYERS_TEXT), CString(u"The design has no drawings."));
      }
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(DisplayOptionsDlgTest, TheAllLayersBoxFollowsTheListAndLayersAreStored) {
  CDxfFile drawing;
  drawing.AddLayer(u"Kerbs");
  drawing.AddLayer(u"Walls")->m_hidden = 1;
  hooks.drawings.push_back(&drawing);
  SetSiteDisplayFlag(gSite.Display.DrawForeground, true);
  CFSDisplayOptionsDlg dialog(false, false, false);
  driver.Then([](DialogDriver& d) {
    ShowTab(d, 1);
    d.Pump();
    // Unchecked because Walls starts hidden. Ticking its row makes every layer visible, and the
    // box must follow by itself.
    EXPECT_EQ(d.Check(IDC_ALL_LAYERS), BST_UNCHECKED);
    TapRow(d, IDC_LAYER_LIST, 1);
    d.Pump();
    EXPECT_EQ(d.Check(IDC_ALL_LAYERS), BST_CHECKED);
    // The box works the other way too: clearing it unticks both rows. Ticking row 0 afterwards
    // leaves Kerbs shown and Walls hidden, the state checked after the dialog closes.
    d.Tap(IDC_ALL_LAYERS);
    d.Pump();
    EXPECT_FALSE(RowChecked(d, IDC_LAYER_LIST, 0));
    EXPECT_FALSE(RowChecked(d, IDC_LAYER_LIST, 1));
    TapRow(d, IDC_LAYER_LIST, 0);
    d.Pump();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(drawing.FindLayer(u"Kerbs")->m_hidden, 0);
  EXPECT_EQ(drawing.FindLayer(u"Walls")->m_hidden, 1);
  const std::string file = WorkOrderFile();
  // Both layers are named in the work order file, the visible one as well as the hidden one.
  EXPECT_NE(file.find("Kerbs"), std::string::npos);
  EXPECT_NE(file.find("Walls"), std::string::npos);
}

TEST_F(DisplayOptionsDlgTest, OrientationTwoWithSubChoiceOneStoresRotationModeFour) {
  GetGlobalMap().SetDesignDirectionAvailable(true);
  CFSDisplayOptionsDlg dialog(false, false, false);
  driver.Then([](DialogDriver& d) {
    ShowTab(d, 2);
    d.Pump();
    // The sub-choice can be picked only after its main choice, so the order of the taps matters.
    EXPECT_FALSE(d.Enabled(IDC_ORIENT_DESIGN_B));
    d.Tap(IDC_ORIENT_DESIGN);
    d.Pump();
    EXPECT_TRUE(d.Enabled(IDC_ORIENT_DESIGN_B));
    d.Tap(IDC_ORIENT_DESIGN_B);
    d.Pump();
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The main choice and its sub-choice are stored together as one number.
  EXPECT_EQ(gWorkOrder.Display.MapRotationMode, 4);
  EXPECT_NE(WorkOrderFile().find("MapRotationMode=4"), std::string::npos);
}

TEST_F(DisplayOptionsDlgTest, ACancelledContourDialogKeepsTheDialogOpenAndStoresNoLaterStep) {
  SetDrawContours(false);
  // Starts from mode 1, so that the mode 2 of the travel choice would show if it were stored.
  SetWorkOrderSetting(gWorkOrder.Display.MapRotationMode, 1);
  hooks.surfaceLow = 10.0;
  hooks.surfaceHigh = 20.0;
  // Makes the contour dialog answer as if it had been cancelled.
  hooks.contourAnswer = false;
  CFSDisplayOptionsDlg dialog(false, false, false);
  driver.Then([](DialogDriver& d) {
    TapRow(d, IDC_LAYER_SWITCH_LIST, kRowContours);
    ShowTab(d, 2);
    d.Pump();
    d.Tap(IDC_ORIENT_TRAVEL);
    d.Pump();
    // Return begins to store. The contour step comes before the orientation and is cancelled, so
    // the orientation must not be stored either.
    d.Press(VK_RETURN);
  });
  // This step can run only because the dialog is still open; its Escape is what ends `RunDialog`.
  driver.Then([this](DialogDriver& d) {
    EXPECT_EQ(hooks.contourDialogs, 1);
    EXPECT_DOUBLE_EQ(hooks.contourMinimum, 0.5) << "a twentieth of the surface's 10 m";
    EXPECT_TRUE(::IsWindowVisible(d.Dialog())) << "the dialog stays open";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(hooks.builtContours.empty());
  EXPECT_FALSE(gSite.Display.DrawContours);
  EXPECT_EQ(gWorkOrder.Display.MapRotationMode, 1);
  EXPECT_EQ(WorkOrderFile().find("MapRotationMode=2"), std::string::npos);
}

TEST_F(DisplayOptionsDlgTest, AChangedOptionRedrawsFromScratchAndAnUnchangedOneOnlyRepaints) {
  CountingLink link;
  // The global map keeps a pointer to this local, so it is unregistered before the test returns.
  GetGlobalMap().RegisterMapCtrl(&link);
  {
    CFSDisplayOptionsDlg dialog(false, false, false);
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
  }
  // Return with nothing changed must not have the map drawn anew, though the view is still painted
  // again.
  EXPECT_EQ(link.redraws, 0);
  EXPECT_GT(link.invalidations, 0);
  // Read after the first dialog has closed, so the comparison at the end covers the second one
  // alone.
  const bool before = gSite.Display.DrawSurfaceData;
  {
    CFSDisplayOptionsDlg dialog(false, false, false);
    driver.Then([](DialogDriver& d) {
      TapRow(d, IDC_DISPLAY_LIST, kRowSurfaceData);
      d.Pump();
      d.Press(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
  }
  EXPECT_GT(link.redraws, 0);
  EXPECT_NE(gSite.Display.DrawSurfaceData, before);
  GetGlobalMap().UnregisterMapCtrl(&link);
}

// In the program's font every option of the display page's two lists shows whole, none cut short
// with an ellipsis.
TEST_F(DisplayOptionsDlgTest, EveryOptionShowsWhole) {
  // Real glyph widths are needed here, since they decide whether a text is cut short.
  marvek::ui::SetTestFontMode(false);
  hooks.road = true;
  CFSDisplayOptionsDlg dialog(false, false, true);
  driver.Then([](DialogDriver& d) {
    d.Pump();
    int rows = 0;
    for (const int list : {IDC_DISPLAY_LIST, IDC_LAYER_SWITCH_LIST}) {
      CListCtrl* options = static_cast<CListCtrl*>(CWnd::FromHandle(d.Control(list)));
      for (int row = 0; row < options->GetItemCount(); ++row, ++rows) {
        const CString text = options->GetItemText(row, 0);
        // A text cut short ends in an ellipsis on screen, so the full string would not be found
        // there.
        EXPECT_TRUE(marvek::ui::ScreenShowsText(text.GetString())) << text.ToUtf8();
      }
    }
    // Guards against empty lists, with which the loop would pass without checking anything.
    EXPECT_GE(rows, 15);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(DisplayOptionsDlgTest, DisplayOptionsScreenshots) {
  marvek::ui::SetTestFontMode(false);
  CDxfFile drawing;
  drawing.AddLayer(u"Kerbs");
  drawing.AddLayer(u"Walls");
  hooks.drawings.push_back(&drawing);
  hooks.road = true;
  SetSiteDisplayFlag(gSite.Display.DrawForeground, true);
  GetGlobalMap().SetDesignDirectionAvailable(true);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // The pictures go to the folder named by the environment variable, or to the test's temporary
  // folder when it is not set.
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  CFSDisplayOptionsDlg dialog(false, false, true);
  for (int page = 0; page < 4; ++page) {
    // `page` is captured by value because the steps run only after this loop has ended. The files
    // are numbered from 1, display-options-1.png to display-options-4.png.
    driver.Then([page, out](DialogDriver& d) {
      ShowTab(d, page);
      d.Pump();
      EXPECT_TRUE(d.Screenshot(out / ("display-options-" + std::to_string(page + 1) + ".png")));
    });
  }
  driver.Then([](DialogDriver& d) {
    // The last picture left the dialog on the fourth page, so the grade labels must be visible
    // without another tab change.
    EXPECT_TRUE(d.Visible(IDC_GRADE_LABELS)) << "the road's page";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

}  // namespace
