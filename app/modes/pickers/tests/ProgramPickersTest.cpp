// The pickers over the program's own answers: a real job, the global map's hit test and the
// point list, driven by taps on the map and keys as the operator gives them. Screenshots of the
// point and line pickers.

#include "app/modes/pickers/PointListPick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/PickLists.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

using RootServices = marvek::testing::DataRootServices;

// The plan view showing x and y from `low` to `high`, north up, unmirrored.
void ShowPlan(double low, double high) {
  // The view transform belongs to the one global map, so mirroring set by earlier use would carry
  // over into this picture. Both flags are therefore cleared before the zoom.
  CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  view.SetMirrorX(false);
  view.SetMirrorY(false);
  Extents2D box;
  box.Set(high, low, low, high);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
}

// Runs the real pickers on a real job in a temporary folder. The settings objects and the map are
// global, so SetUp puts the list settings into a known state and TearDown undoes what it changed.
// The pickers are modal: a test first queues its steps with driver.Then and then makes the call
// that opens the dialog, and the steps run while that call is still waiting.
class ProgramPickersTest : public marvek::testing::DialogTest {
 protected:
  // The job has to exist before the layer is added, and Point() files its records under that
  // layer. Stored sort column 1 is the code column, and an empty stored name means that no list
  // has been used yet, so the first list opens with no row selected.
  void SetUp() override {
    ASSERT_TRUE(doc.CreateJob(marvek::PathToCString(marvek::testing::MakeTempSubdir("point-list") / "internal.fsj")));
    ASSERT_TRUE(doc.FindOrAddLayer(CString(u"Survey"), layer, true));
    gAllSites.PointSelectionList.name.Empty();
    gAllSites.PointSelectionList.SortColumn = 1;
    gAllSites.PointSelectionList.SortAscending = true;
    // The map shows (and so lets the operator pick) the job's survey points and lines.
    gSite.Display.DrawSurveyData = gSite.Display.DrawSurfaceData = true;
  }
  void TearDown() override {
    // The list choice and sort order written by a test are dropped here, so the next test doesn't
    // open its list on them.
    ResetAllSitesSettings();
    gSite.Display.DrawSurveyData = m_surveyShown;
    gSite.Display.DrawSurfaceData = m_surfaceShown;
  }

  // A stylus tap on the plan control at a world position, a second after anything before it.
  void TapMap(DialogDriver& d, double x, double y) {
    // Without the gap, two taps on the same spot, as in the test with coinciding points, could be
    // taken for one double tap.
    clock.Advance(1000);
    // The conversion uses the zoom in force at this moment, so ShowPlan has to run before the tap.
    // Both need the dialog with the plan control to be open.
    const POINT pixel = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(x, y);
    d.TapAt(d.Control(CFSMapDlg::kPlanControlId), pixel.x, pixel.y);
    d.Pump();
  }

  // Points given without a y lie in one row at y = 20, all at height 10. The check is an EXPECT
  // because a gtest ASSERT can't be used in a function that returns a value. Tests keep the
  // returned pointer to compare it with what a picker hands back.
  CPointRecord* Point(const CString& name, double x, const char16_t* code, double y = 20.0) {
    CPointRecord* point = doc.AddPoint(layer, CLocation(x, y, 10.0), name, CString(code));
    EXPECT_NE(point, nullptr);
    return point;
  }

  // The names of the list's marked rows, in order.
  static std::vector<CString> Marked(const CFSPointSortListCtrl& list) {
    std::vector<CString> names;
    // Starting from -1 makes the search begin at the first row. Passing the row just found moves
    // it on to the next marked one, and -1 ends the loop.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
      names.push_back(list.GetRowData(row)->name);
    return names;
  }
  // The list's rows by name, and the selected one (-1: none).
  static std::vector<CString> Rows(const CFSPointSortListCtrl& list, int& selected) {
    std::vector<CString> names;
    for (int row = 0; row < list.GetItemCount(); ++row) names.push_back(list.GetRowData(row)->name);
    // With several rows marked this is the first of them.
    selected = list.GetNextItem(-1, LVNI_SELECTED);
    return names;
  }

  // Members are built in this order and destroyed in reverse, so the services and the map hooks
  // are there before the document and outlast it.
  RootServices services{marvek::testing::MakeTempSubdir("pickers-root")};
  marvek::testing::FakeMapHooks hooks;
  CFSDocument doc;
  int32_t layer = -1;
  marvek::modes::CProgramPickSource source;

 private:
  // These copies are taken while the fixture is constructed, which is before SetUp turns both
  // flags on. Taken any later, they would hold the test's own values.
  bool m_surveyShown = gSite.Display.DrawSurveyData;
  bool m_surfaceShown = gSite.Display.DrawSurfaceData;
};

// The codes are chosen so that the orders differ: as added the points are B, A, C, by name A, B,
// C, and by code C (XX), A (YY), B (ZZ). A list in any order but that of the codes fails.
TEST_F(ProgramPickersTest, TheProgramsListReturnsTheJobsRecordAndRemembersTheChoice) {
  Point(u"B", 0.0, u"ZZ");
  CPointRecord* a = Point(u"A", 10.0, u"YY");
  Point(u"C", 20.0, u"XX");
  std::vector<CString> rows;
  // The value -2 can't come from the list, so it tells a step that never ran from a list with
  // nothing selected (-1).
  int selected = -2;
  CString prompt;
  driver.Then([&](DialogDriver& d) {
    // FromHandlePermanent gives the C++ object already attached to the window, and the cast gives
    // null if another kind of dialog is open. The ASSERT then leaves this step only, not the whole
    // test.
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    rows = Rows(dialog->m_list, selected);
    prompt = d.Text(CFSPointSelectionDlg::kPromptId);
    dialog->m_list.SelectByName(u"A");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(source.SelectPointByKind(kPointsSurvey, 7335), a);
  EXPECT_EQ(rows, (std::vector<CString>{u"C", u"A", u"B"})) << "sorted by code, the stored column";
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(prompt, LoadResString(7335));
  EXPECT_EQ(gAllSites.PointSelectionList.name, u"A");

  // The next list opens on the last choice; a cancelled one returns nothing and keeps it.
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    rows = Rows(dialog->m_list, selected);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(source.SelectPointByKind(kPointsSurvey, 7335), nullptr);
  ASSERT_EQ(rows.size(), 3u);
  // The selected row is used as an index below, so a missing selection has to stop the test first.
  ASSERT_GE(selected, 0);
  EXPECT_EQ(rows[static_cast<std::size_t>(selected)], u"A");
  EXPECT_EQ(gAllSites.PointSelectionList.name, u"A");
}

TEST_F(ProgramPickersTest, AHeaderTapIsKeptForTheNextList) {
  Point(u"B", 0.0, u"ZZ");
  Point(u"A", 10.0, u"YY");
  CPointRecord* c = Point(u"C", 20.0, u"XX");
  CPointArray points;
  doc.CollectPoints(kPointsSurvey, points);
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    // A header control reports a click to its parent, the list, by WM_NOTIFY. The message is built
    // by hand and sent to the list with the header's handle as the sender.
    NMHEADER click{};
    click.hdr.hwndFrom = dialog->m_list.GetHeaderCtrl()->GetSafeHwnd();
    click.hdr.code = HDN_ITEMCLICK;
    click.iItem = 0;
    dialog->m_list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    click.iItem = 0;
    // The first click moves the sort from column 1 to column 0, and the second, on the same
    // column, turns the direction round. That is why the settings end at column 0, descending.
    dialog->m_list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    d.Press(VK_RETURN);
  });
  CPointRecord* chosen = nullptr;
  // The step presses Enter without choosing a row, so the result can only come from the name "C"
  // passed in here.
  ASSERT_TRUE(marvek::modes::PickPointFromList(doc, chosen, u"Pick", kPointsSurvey, points, u"C", false));
  EXPECT_EQ(chosen, c) << "the preselected row";
  EXPECT_EQ(gAllSites.PointSelectionList.SortColumn, 0);
  EXPECT_FALSE(gAllSites.PointSelectionList.SortAscending);

  std::vector<CString> rows;
  int selected = -2;
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    rows = Rows(dialog->m_list, selected);
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(marvek::modes::PickPointFromList(doc, chosen, u"Pick", kPointsSurvey, points, CString(), false));
  // By code the rows would be C, A, B, so this order shows that the new list took both the column
  // and the direction from the settings.
  EXPECT_EQ(rows, (std::vector<CString>{u"C", u"B", u"A"})) << "name descending";
}

TEST_F(ProgramPickersTest, ATapTakesTheNearerOfSpreadPointsAndAsksAmongCoincidingOnes) {
  // A and B spread on a diagonal, C1 and C2 on top of each other.
  Point(u"A", 10.0, u"", 10.0);
  // The tap at (10.8, 10.8) is about 1.13 m from A and 0.28 m from B. C2 lies 1 cm from C1, too
  // close to tell apart by a tap in a view 60 m wide, so the map asks.
  CPointRecord* b = Point(u"B", 11.0, u"", 11.0);
  Point(u"C1", 30.0, u"", 30.0);
  CPointRecord* c2 = Point(u"C2", 30.01, u"", 30.0);
  CFSSelectPointDlg dialog(-1);
  std::vector<CPointRecord*> chosen;
  // This step is still running when its second and third tap open a question. The two steps queued
  // after it answer those questions in turn, '2' first and then Escape, so the order in which they
  // are queued matters.
  driver.Then([&](DialogDriver& d) {
    ShowPlan(0.0, 60.0);
    TapMap(d, 10.8, 10.8);
    chosen.push_back(dialog.GetSelectedPoint());
    TapMap(d, 30.0, 30.0);  // the map asks which: the second
    chosen.push_back(dialog.GetSelectedPoint());
    TapMap(d, 30.0, 30.0);  // asked again and cancelled
    chosen.push_back(dialog.GetSelectedPoint());
    // B is selected again first, so that the tap in pan mode has a selection it could wrongly
    // clear.
    TapMap(d, 11.0, 11.0);
    dialog.GetActiveControl()->OnPanMode();
    TapMap(d, 50.0, 50.0);  // nothing there while panning
    chosen.push_back(dialog.GetSelectedPoint());
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press('2'); });
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The null in third place shows that cancelling the question drops the earlier choice C2 as
  // well.
  EXPECT_EQ(chosen, (std::vector<CPointRecord*>{b, c2, nullptr, b}));
  EXPECT_EQ(dialog.GetSelectedPoint(), b);
}

TEST_F(ProgramPickersTest, TheListButtonOpensTheProgramsListAndCentresTheChoice) {
  Point(u"A", 10.0, u"");
  CPointRecord* b = Point(u"B", 40.0, u"");
  CFSSelectPointDlg dialog(-1);
  CLocation target;
  driver.Then([&](DialogDriver& d) {
    // B at x = 40 lies outside this view from 0 to 20, so the later check on the centre can't pass
    // unless the view has moved.
    ShowPlan(0.0, 20.0);
    // SendMessage returns after the command is handled, list dialog included. The second step has
    // therefore chosen B by the time the target is read on the next line.
    dialog.SendMessage(WM_COMMAND, CFSSelectPointBar::kCmdList, 0);
    target = GetGlobalMap().GetTargetPosition();
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    auto* list = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(list, nullptr);
    list->m_list.SelectByName(u"B");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.GetSelectedPoint(), b);
  EXPECT_EQ(target.x, 40.0);
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  // The middle is worked out from the window limits and so gets a tolerance, while the target has
  // to be exactly the point's x.
  EXPECT_NEAR((view.GetWindowMinX() + view.GetWindowMaxX()) / 2.0, 40.0, 1e-6) << "centred on the choice";
}

TEST_F(ProgramPickersTest, PickerScreenshots) {
  marvek::ui::SetTestFontMode(false);
  // Gives the names 100 to 105 at x = 0, 4, up to 20, with y = 20, all inside the view from -5 to
  // 25 used below.
  for (int i = 0; i < 6; ++i) Point(CString(std::to_string(100 + i).c_str()), 4.0 * i, u"PEG");
  CPointRecord* chosen = doc.FindJobPoint(u"103");
  // Without the variable the pictures go to the test's temporary folder.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();

  CFSSelectPointDlg points(-1);
  points.SetSelectedPoint(chosen);
  driver.Then([&](DialogDriver& d) {
    ShowPlan(-5.0, 25.0);
    // The zoom was changed behind the dialog's back, so the views are redrawn and the messages
    // handled before the picture is taken.
    points.RedrawMapViews();
    d.Pump();
    EXPECT_TRUE(d.Screenshot(out / "point-picker.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(points), IDCANCEL);

  // The dialog's array holds plain pointers, so this vector has to outlive the dialog. When it
  // grows it moves the unique_ptrs but not the records, and the pointers stay valid.
  std::vector<std::unique_ptr<CPolyRecord>> owned;
  CFSSelectPolyRecDlg::LineArray lines;
  for (const char16_t* name : {u"Kerb", u"Fence"}) {
    owned.push_back(std::make_unique<CPolyRecord>());
    owned.back()->SetName(name);
    // The size is read after the record was added: 1 for "Kerb", which gets y = 5, and 2 for
    // "Fence", which gets y = 15.
    const double y = owned.size() == 1 ? 5.0 : 15.0;
    owned.back()->AppendPosition(CLocation(0.0, y));
    owned.back()->AppendPosition(CLocation(10.0, y + 3.0));
    owned.back()->AppendPosition(CLocation(20.0, y));
    lines.Add(owned.back().get());
  }
  CFSSelectPolyRecDlg line(&lines);
  driver.Then([&](DialogDriver& d) {
    ShowPlan(-5.0, 25.0);
    // The segment rises from (0, 5) to (10, 8), so at x = 5 it passes through y = 6.5.
    TapMap(d, 5.0, 6.5);  // on the first segment
    EXPECT_EQ(line.GetSelectedLine(), owned[0].get());
    EXPECT_TRUE(d.Screenshot(out / "line-picker.png"));
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(line), IDCANCEL);
}

// Several points at once: the names marked, the records in the list's order with null for a
// name that has gone; the last name preselected when none is given; Cancel leaves all as it was.
TEST_F(ProgramPickersTest, SeveralPointsAreChosenByNameInTheListsOrder) {
  CPointRecord* a = Point(u"A", 0.0, u"AA");
  CPointRecord* b = Point(u"B", 10.0, u"BB");
  Point(u"C", 20.0, u"CC");
  // The stored name has to be ignored while names are passed in, so C must not show up among the
  // marked rows.
  gAllSites.PointSelectionList.name = u"C";
  std::vector<CString> marked;
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    marked = Marked(dialog->m_list);
    d.Press(VK_RETURN);
  });
  CStringArray preselected;
  // Given as B then A on purpose: the marks and the records come back as A, B, the order of the
  // list.
  preselected.Add(CString(u"B"));
  preselected.Add(CString(u"A"));
  CPointArray chosen;
  ASSERT_TRUE(marvek::modes::PickPointsFromList(doc, preselected, chosen, u"Pick", kPointsSurvey, false));
  EXPECT_EQ(marked, (std::vector<CString>{u"A", u"B"}));
  ASSERT_EQ(chosen.GetSize(), 2);
  EXPECT_EQ(chosen[0], a);
  EXPECT_EQ(chosen[1], b);
  // Of several chosen points the first in the list's order is the one remembered.
  EXPECT_EQ(gAllSites.PointSelectionList.name, u"A");

  // Nothing preselected: the last name; a point taken out of the job while the list is open.
  marked.clear();
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    marked = Marked(dialog->m_list);
    // The records are looked up by name after the list closes. Here the row still stands for "A"
    // while the job has only "A2", so the call succeeds with a null entry, which callers have to
    // expect.
    a->SetPointName(u"A2");
    d.Press(VK_RETURN);
  });
  chosen.RemoveAll();
  ASSERT_TRUE(marvek::modes::PickPointsFromList(doc, CStringArray(), chosen, u"Pick", kPointsSurvey, false));
  EXPECT_EQ(marked, (std::vector<CString>{u"A"}));
  ASSERT_EQ(chosen.GetSize(), 1);
  EXPECT_EQ(chosen[0], nullptr) << "the name has gone";

  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  gAllSites.PointSelectionList.name = u"B";
  chosen.RemoveAll();
  EXPECT_FALSE(marvek::modes::PickPointsFromList(doc, preselected, chosen, u"Pick", kPointsSurvey, false));
  EXPECT_EQ(chosen.GetSize(), 0);
  EXPECT_EQ(gAllSites.PointSelectionList.name, u"B");
}

// A line of the kinds by name in the order the job holds them; Cancel gives false.
TEST_F(ProgramPickersTest, ALineIsChosenByNameFromThePlainList) {
  // Lines are stored from their second vertex.
  const auto line = [&](std::uint32_t kind, const char16_t* name, double y) {
    CPolyRecord* made = doc.NewLine(kind);
    made->SetName(name);
    for (double x : {0.0, 10.0})
      EXPECT_TRUE(AppendPointToLine(doc.AddPoint(made->GetLayerId(), CLocation(x, y, 1.0), CString(), CString()), made,
                                    doc));
    return made;
  };
  line(kLinesBreaklines, u"Kerb", 0.0);
  CPolyRecord* second = line(kLinesBoundary, u"Site", 5.0);
  // The survey kind is not in the mask passed to the picker, so "Fence" must be missing from the
  // entries.
  line(kLinesSurvey, u"Fence", 10.0);
  std::vector<CString> entries;
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSListSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    for (INT_PTR i = 0; i < dialog->m_entries.GetSize(); ++i) entries.push_back(dialog->m_entries[i]);
    // Rows count from 0, so 1 is "Site".
    dialog->m_list.SetCurSel(1);
    d.Press(VK_RETURN);
  });
  CPolyRecord* chosen = nullptr;
  ASSERT_TRUE(marvek::modes::PickLineFromList(doc, chosen, u"Line", kLinesBoundary | kLinesBreaklines));
  EXPECT_EQ(entries, (std::vector<CString>{u"Kerb", u"Site"}));
  EXPECT_EQ(chosen, second);

  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  chosen = nullptr;
  EXPECT_FALSE(marvek::modes::PickLineFromList(doc, chosen, u"Line", kLinesBoundary | kLinesBreaklines));
  EXPECT_EQ(chosen, nullptr);
}

}  // namespace
