// The alignment tables on their page, headless over the engine: the table's own rules (empty
// rows, deleting, navigation, taps, the in-place editor's commits), the horizontal table (reading
// an alignment, linked cells, placements, settings) and the vertical one (station order, the last
// point, parsers, curves that do not fit), their geometry read back against the keyed rows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/road/HalEntryList.h"
#include "app/road/tests/AlignmentTestSupport.h"
#include "app/road/RoadCreationWizard.h"
#include "app/road/ValEntryList.h"
#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;
using marvek::ui::PumpPending;

namespace {

using marvek::road::testing::Element;
using marvek::road::testing::Shot;

// The road that TestRoad hands to the lists; null while a test keys a new alignment. A test sets
// it before opening a page with a road index and clears it before closing its local CVexlibRoad,
// so the pointer does not outlive the road it names.
CVexlibRoad* g_road = nullptr;
CVexlibRoad* TestRoad() { return g_road; }



// An engine context of its own, the lists' road set by the test, the site's settings kept.
class AlignmentListsTest : public marvek::testing::DialogTest {
 protected:
  // The settings are copied in the initializer list, before the body overwrites them, and
  // SetAlignmentRoadSource gives back the source it replaces, so the destructor can restore both.
  // The angle unit is kept too, though the body leaves it as it is.
  AlignmentListsTest()
      : m_settings{gSite.Display.CoordsAreNorthEast, gSite.Units.GridDirection, gSite.Units.Azimuth,
                   gSite.Units.Angle},
        m_source(SetAlignmentRoadSource(&TestRoad)) {
    // The lists save through the engine, so a context has to exist before any page is opened.
    EXPECT_TRUE(m_context.Create(5000));
    gSite.Display.CoordsAreNorthEast = true;
    gSite.Units.GridDirection = 0;
    gSite.Units.Azimuth = 0;
  }
  ~AlignmentListsTest() override {
    // Windows go first, while the test's road source, settings and engine context are still in
    // place. Pages a test has already destroyed have no window and are passed over.
    for (auto& page : m_pages)
      if (page->GetSafeHwnd()) page->DestroyWindow();
    g_road = nullptr;
    SetAlignmentRoadSource(m_source);
    gSite.Display.CoordsAreNorthEast = m_settings.northEast;
    gSite.Units.GridDirection = m_settings.grid;
    gSite.Units.Azimuth = m_settings.azimuth;
    gSite.Units.Angle = m_settings.angle;
  }

  // A page of its own (no wizard) for a new road or the road of the index.
  CFSRoadAlignmentEditDlg& Page(bool horizontal, int roadIndex = -1) {
    // The page is held by pointer, so the reference returned here stays valid when later calls
    // make the vector grow. Several tests keep one page's list while they open others.
    m_pages.push_back(std::make_unique<CFSRoadAlignmentEditDlg>(horizontal));
    CFSRoadAlignmentEditDlg& page = *m_pages.back();
    // The index is set before the window is created, because the rows of an existing road are
    // expected to be in the list by the time Page returns. With -1 the list starts as a new one: a
    // start row and an empty row.
    page.m_roadIndex = roadIndex;
    EXPECT_TRUE(page.CreateModeless(kAlignmentEditDialog));
    PumpPending();
    // The list takes the focus from a button (from the name field it moves on to the station).
    page.GetDlgItem(kViewAlignmentButton)->SetFocus();
    page.List().SetFocus();
    PumpPending();
    return page;
  }
  // An unchecked cast: it holds only for a page made with horizontal true, as Val holds only for
  // one made with false.
  static CFSRoadHALEntryListCtrl& Hal(CFSRoadAlignmentEditDlg& page) {
    return static_cast<CFSRoadHALEntryListCtrl&>(page.List());
  }
  static CFSRoadVALEntryListCtrl& Val(CFSRoadAlignmentEditDlg& page) {
    return static_cast<CFSRoadVALEntryListCtrl&>(page.List());
  }
  // Pending messages are pumped after the press, so an editor that the key closes or opens has
  // settled before the test looks at it.
  void Key(UINT key, bool shift = false) {
    driver.Press(key, shift);
    PumpPending();
  }
  // Focuses the list's row (the element buttons act on it).
  static void FocusRow(CAlignmentEntryListCtrl& list, int row) {
    list.SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }
  // Checks the rule the table keeps through every edit: one list item per row, and an empty row at
  // the end. The row count is asserted above zero first, since the last row is then read at count
  // - 1. A failed ASSERT leaves only this helper, not the calling test.
  static void ExpectPaired(const CAlignmentEntryListCtrl& list) {
    EXPECT_EQ(list.GetRowCount(), const_cast<CAlignmentEntryListCtrl&>(list).GetItemCount());
    ASSERT_GT(list.GetRowCount(), 0);
    EXPECT_EQ(list.Row(list.GetRowCount() - 1)->m_kind, kRowEmpty) << "the last row is the empty row";
  }
  static CString Text(int id) { return LoadResString(static_cast<unsigned>(id)); }
  // A tap at the middle of a cell.
  void TapCell(CAlignmentEntryListCtrl& list, int row, int column) {
    RECT item{};
    list.GetItemRect(row, &item, LVIR_BOUNDS);
    int left = item.left;
    // The row's bounds start at column 0, so the widths of the columns before the wanted one are
    // added up. With widths 80 and 100, a tap in column 1 lands 80 + 50 = 130 from the row's left
    // edge.
    for (int c = 0; c < column; ++c) left += list.GetColumnWidth(c);
    driver.TapAt(list.GetSafeHwnd(), left + list.GetColumnWidth(column) / 2, (item.top + item.bottom) / 2);
    PumpPending();
  }
  static CString Caption(CAlignmentEntryListCtrl& list, int column) {
    LVCOLUMN info{};
    char16_t text[64] = {};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    // The size counts the terminating zero, so a caption longer than 63 characters would come back
    // cut.
    info.cchTextMax = 64;
    list.GetColumn(column, &info);
    return CString(text);
  }
  static CFSRoadAlignmentListCtrlEdit* Editor(CAlignmentEntryListCtrl& list) { return list.GetEditor(); }
  // Replaces the editor's whole text at once and then sends the key that ends the edit: Enter, Tab
  // and Up commit it, Escape drops it. The assertion needs a function returning void, and on
  // failure it returns before the null editor is used.
  void TypeAndEnd(CAlignmentEntryListCtrl& list, const char16_t* text, UINT key) {
    ASSERT_NE(Editor(list), nullptr);
    Editor(list)->SetWindowText(text);
    Key(key);
  }
  void ClosePopupNext() {
    // Queues an Enter for a warning that is still to come, so it must be called before the action
    // that raises it. Tests check driver.finished() afterwards to prove that the warning appeared
    // and was closed. These warnings are not counted in messageBoxTexts().
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  }

  // Declared before the pages on purpose: members are destroyed in reverse order, so the engine
  // context outlives the pages that use it.
  CEngineContext m_context;
  std::vector<std::unique_ptr<CFSRoadAlignmentEditDlg>> m_pages;

 private:
  struct {
    bool northEast;
    int grid, azimuth, angle;
  } m_settings;
  AlignmentRoadSource m_source;
};

TEST_F(AlignmentListsTest, EmptyRowsAreCollapsedOrRefusedAndRowsStayPairedWithItems) {
  CFSRoadAlignmentEditDlg& page = Page(true);
  CFSRoadHALEntryListCtrl& list = Hal(page);
  ExpectPaired(list);
  EXPECT_EQ(list.GetRowCount(), 2);
  EXPECT_TRUE(IsListEmpty(list));
  EXPECT_TRUE(list.ValidateAll()) << "the start row and the empty row";
  // With no elements the end station is 0, whatever the start station is.
  EXPECT_EQ(list.GetEndStation(), 0) << "not the start station";
  // Deleting the start row, row 1 of two rows or the empty last row is refused.
  for (int row : {0, 1}) {
    FocusRow(list, row);
    EXPECT_FALSE(list.DeleteElement()) << row;
    ExpectPaired(list);
  }
  // Elements go in before the empty last row, giving start, line, line, empty. The start station
  // is 0, so the end is 0 + 50 + 25 = 75.
  list.AppendElement(Element(kRowLine, {0.0, 50.0}));
  list.AppendElement(Element(kRowLine, {kNullValue, 25.0}));
  EXPECT_FALSE(IsListEmpty(list));
  EXPECT_DOUBLE_EQ(list.GetEndStation(), 75);
  FocusRow(list, 3);
  EXPECT_FALSE(list.DeleteElement()) << "the empty last row";
  // Three trailing empty rows collapse to one.
  FocusRow(list, 3);
  // The two insertions take the table from 4 rows to 6. ValidateAll then changes the table as well
  // as checking it: rows 3, 4 and 5 are all empty and shrink to one, back to 4 rows.
  ASSERT_TRUE(list.InsertElement());
  FocusRow(list, 4);
  ASSERT_TRUE(list.InsertElement());
  EXPECT_EQ(list.GetRowCount(), 6);
  ExpectPaired(list);
  EXPECT_TRUE(list.ValidateAll());
  EXPECT_EQ(list.GetRowCount(), 4);
  ExpectPaired(list);
  // An empty row between elements is refused and stays.
  FocusRow(list, 2);
  // The new row goes in at the focused row and pushes the second line down to row 3, so the empty
  // row now has an element on both sides.
  ASSERT_TRUE(list.InsertElement());
  // The answer is queued before the call, because the message box holds ValidateAll until it is
  // closed.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(list.ValidateAll());
  EXPECT_EQ(driver.messageBoxTexts().back(), Text(kAlignTextEmptyRowBetween));
  EXPECT_EQ(list.GetRowCount(), 5);
  FocusRow(list, 2);
  EXPECT_TRUE(list.DeleteElement());
  EXPECT_EQ(list.GetRowCount(), 4);
  ExpectPaired(list);
  // The second line is back on row 2, so the deletion took the empty row and not its neighbour.
  EXPECT_EQ(list.Row(2)->m_kind, kRowLine);
}

TEST_F(AlignmentListsTest, AChoiceCellIsMarkedThenOpensItsMenuAndAnIncompleteRowCannotBeLeft) {
  CFSRoadAlignmentEditDlg& page = Page(true);
  CFSRoadHALEntryListCtrl& list = Hal(page);
  // From the name field the focus goes on to the start station's editor.
  page.GetDlgItem(kAlignmentNameControl)->SetFocus();
  // Focus coming from the name field opens the start station's editor (row 0, column 1), whereas
  // the Page helper moves the focus from a button to avoid just that.
  list.SetFocus();
  PumpPending();
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_item, 0);
  EXPECT_EQ(Editor(list)->m_subItem, 1);
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor(list), nullptr);
  TapCell(list, 1, 0);
  EXPECT_TRUE(list.IsMarked(1, 0)) << "the first tap marks the kind cell";
  EXPECT_EQ(list.GetRowCount(), 2);
  // The menu choice is queued before the tap that opens the menu; the tap returns once the choice
  // has been made.
  driver.Then([](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(1)); });  // "Line"
  TapCell(list, 1, 0);
  EXPECT_TRUE(driver.finished());
  ASSERT_EQ(list.GetRowCount(), 3) << "a new empty row follows";
  ExpectPaired(list);
  EXPECT_EQ(list.Row(1)->m_kind, kRowLine);
  EXPECT_EQ(list.Row(1)->GetAzimuth(), 0) << "a line on row 1 heads north";
  // The cursor went on to the azimuth, whose editor is open.
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_subItem, 1);
  // Commits the azimuth with the text the editor opened with, so only the cursor movement is under
  // test.
  TypeAndEnd(list, Editor(list)->m_initialText.GetString(), VK_TAB);
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_subItem, 2) << "Tab moves to the length";
  // Leaving the row without a length: the warning, and the cursor back on the length.
  ClosePopupNext();
  // Up would go to row 0, but a line without a length cannot be left. The cursor stays on row 1
  // and the editor opens again on the missing cell.
  TypeAndEnd(list, u"", VK_UP);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  EXPECT_EQ(list.GetCurrentRow(), 1);
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_item, 1);
  EXPECT_EQ(Editor(list)->m_subItem, 2);
  // A text that does not read: the warning and the same cell again, nothing stored.
  ClosePopupNext();
  TypeAndEnd(list, u"abc", VK_RETURN);
  EXPECT_TRUE(driver.finished());
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_subItem, 2);
  EXPECT_FALSE(IsValidValue(list.Row(1)->GetLength()));
  TypeAndEnd(list, u"30", VK_RETURN);
  EXPECT_DOUBLE_EQ(list.Row(1)->GetLength(), 30);
  EXPECT_EQ(list.GetItemText(1, 2), FormatDistance(30));
  EXPECT_TRUE(list.IsMarked(2, 0)) << "Enter past the last column goes to the next row's kind";
  // A line on row 2 starts tangent.
  driver.Then([](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(1)); });
  TapCell(list, 2, 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(list.Row(2)->m_kind, kRowLine);
  // The null azimuth is how a tangent start is stored; the cell shows a text in its place. Only a
  // line on row 1 gets a real azimuth of 0, having no element before it to be tangent to.
  EXPECT_FALSE(IsValidValue(list.Row(2)->GetAzimuth()));
  EXPECT_EQ(list.GetItemText(2, 1), Text(15397));
  Key(VK_ESCAPE);
  ExpectPaired(list);
}

// A tangent cell shows a word, but its editor opens with the azimuth the element really has, here
// 30 degrees from the line before. Committing that text unchanged must not turn it into a keyed
// azimuth, or merely stepping through the cell would break the link to the previous element.
// Another value, 45, is stored.
TEST_F(AlignmentListsTest, CommittingTheAlternativeTextKeepsTheCellsOwnText) {
  CFSRoadAlignmentEditDlg& page = Page(true);
  CFSRoadHALEntryListCtrl& list = Hal(page);
  list.AppendElement(Element(kRowLine, {30.0, 100.0}));
  list.AppendElement(Element(kRowLine, {kNullValue, 50.0}));
  EXPECT_EQ(list.GetItemText(2, 1), Text(15397)) << "tangent";
  TapCell(list, 2, 1);
  ASSERT_NE(Editor(list), nullptr);
  const CString real = FormatAzimuth(road_lists::AzimuthDegreesToDirection(30.0));
  EXPECT_EQ(Editor(list)->m_alternativeText, real) << "the azimuth the tangent element really has";
  EXPECT_EQ(Editor(list)->GetWindowText(), real);
  TypeAndEnd(list, real.GetString(), VK_RETURN);
  EXPECT_EQ(list.GetItemText(2, 1), Text(15397));
  EXPECT_FALSE(IsValidValue(list.Row(2)->GetAzimuth())) << "still tangent";
  TapCell(list, 2, 1);
  TypeAndEnd(list, u"45", VK_RETURN);
  EXPECT_NEAR(list.Row(2)->GetAzimuth(), 45, 1e-9);
  EXPECT_EQ(list.GetItemText(2, 1), FormatAzimuth(road_lists::AzimuthDegreesToDirection(45.0)));
}

// The rows of a road keyed in, for both tables.
const RowValues kHorizontalRows[] = {
    Element(kRowLine, {90.0, 100.0}),
    Element(kRowEntrySpiral, {kNullValue, 1, 200.0, 40.0}),
    Element(kRowArc, {kNullValue, 1, 200.0, 60.0}),
    Element(kRowExitSpiral, {kNullValue, 1, 200.0, 40.0}),
    Element(kRowLine, {kNullValue, 50.0}),
    Element(kRowArc, {kNullValue, -1, 300.0, 50.0}),
    Element(kRowSpiralBetweenArcs, {kNullValue, 30.0}),
    Element(kRowArc, {kNullValue, -1, 150.0, 40.0}),
    Element(kRowLine, {kNullValue, 20.0}),
};
// Cells are station, elevation, then radius or length. The grades from (1000, 100) are +4%, -4.29%
// and +3.33%. The radius of 500 gives a curve of about 0.0829 * 500 = 41 m, or 21 m to each side,
// which leaves room for the 20 m half of the next curve within the 70 m between the points. The
// last row has no curve, because a curve there is refused.
const RowValues kVerticalRows[] = {
    Element(kRowPointRadius, {1050.0, 102.0, 500.0}),
    Element(kRowPointLength, {1120.0, 99.0, 40.0}),
    Element(kRowPoint, {1180.0, 101.0}),
};

void Fill(CFSRoadHALEntryListCtrl& list) {
  SetStartStation(list, 1000);
  list.Row(0)->SetNorth(5000);
  list.Row(0)->SetEast(2000);
  for (const RowValues& row : kHorizontalRows) {
    // AppendElement returns the row it filled. Propagating its direction (cell 2) and radius (cell
    // 3) links the spirals with their arc as keying would. An entry spiral is linked when the arc
    // after it is added, so this is done after each row and not once at the end.
    const int at = list.AppendElement(row);
    list.Propagate(at, 2);
    list.Propagate(at, 3);
  }
}

void Fill(CFSRoadVALEntryListCtrl& list) {
  SetStartStation(list, 1000);
  list.Row(0)->SetElevation(100);
  for (const RowValues& row : kVerticalRows) list.AppendElement(row);
}

// Compares rows read from a project with the keyed ones, which are the reference. A cell left null
// there, such as a tangent azimuth, must be read back as null and not as the computed number.
void ExpectRows(const CAlignmentEntryListCtrl& read, const CAlignmentEntryListCtrl& keyed) {
  ASSERT_EQ(read.GetRowCount(), keyed.GetRowCount());
  for (int row = 0; row < read.GetRowCount(); ++row) {
    SCOPED_TRACE(row);
    const CGridRow& a = *read.Row(row);
    const CGridRow& b = *keyed.Row(row);
    ASSERT_EQ(a.m_kind, b.m_kind);
    // Starts at 1 because cell 0 is the kind, compared above.
    for (int cell = 1; cell < CGridRow::kCells; ++cell) {
      if (!IsValidValue(b.m_value[cell])) {
        EXPECT_FALSE(IsValidValue(a.m_value[cell])) << cell;
        continue;
      }
      // Cell 1 holds an azimuth in the horizontal elements and a station in the start row, so only
      // the former gets the tighter 1e-9. The test by range relies on the horizontal kinds being
      // consecutive, from kRowLine to kRowSpiralBetweenArcs.
      const double tolerance = cell == 1 && a.m_kind >= kRowLine && a.m_kind <= kRowSpiralBetweenArcs ? 1e-9 : 1e-6;
      EXPECT_NEAR(a.m_value[cell], b.m_value[cell], tolerance) << cell;
    }
  }
}

TEST_F(AlignmentListsTest, AKeyedRoadIsSavedAndReadBackToTheSameRows) {
  CFSRoadAlignmentEditDlg& horizontalPage = Page(true);
  CFSRoadHALEntryListCtrl& horizontal = Hal(horizontalPage);
  Fill(horizontal);
  EXPECT_TRUE(horizontal.ValidateAll());
  // The start station 1000 plus the nine lengths 100 + 40 + 60 + 40 + 50 + 50 + 30 + 40 + 20 =
  // 430.
  EXPECT_DOUBLE_EQ(horizontal.GetEndStation(), 1430);
  ASSERT_TRUE(horizontal.SaveAlignment(u"KeyH", false)) << horizontal.GetErrorCode();
  CFSRoadAlignmentEditDlg& verticalPage = Page(false);
  CFSRoadVALEntryListCtrl& vertical = Val(verticalPage);
  Fill(vertical);
  EXPECT_TRUE(vertical.ValidateAll());
  EXPECT_DOUBLE_EQ(vertical.GetEndStation(), 1180);
  ASSERT_TRUE(vertical.SaveAlignment(u"KeyV", false)) << vertical.GetErrorCode();
  int h = -1, v = -1, road = -1, roadways = -1, roadway = -1;
  // The saved alignments are found again by name, since the road and its roadway refer to them by
  // index.
  ASSERT_EQ(GM_GetHalIndex("KeyH", &h), 0);
  ASSERT_EQ(GM_GetValIndex("KeyV", &v), 0);
  ASSERT_EQ(GM_SaveRoad("Key", "", h, &road, &roadways), 0);
  ASSERT_EQ(GM_SaveRoadway(road, -1, h, v, "Key", &roadway), 0);
  const fs::path folder = marvek::testing::MakeTempSubdir("keyed_road");
  const CString design = CString::FromUtf8(folder.string() + "/Key/");
  ASSERT_TRUE(WriteRoadProjectAs(design, u"Key"));

  CVexlibRoad opened;
  ASSERT_TRUE(opened.Open(design));
  g_road = &opened;
  // Both keyed lists are still open in m_pages, so the rows read back can be compared with them
  // directly.
  ExpectRows(Hal(Page(true, 0)), horizontal);
  ExpectRows(Val(Page(false, 0)), vertical);
  // The end of the road where the rows put it.
  EXPECT_NEAR(opened.GetEndLength(), 1430, 1e-6);
  // The pages that read the road are destroyed before it is closed, and the source is cleared
  // first so that nothing asks for a road that is going away.
  g_road = nullptr;
  for (auto& page : m_pages) page->DestroyWindow();
  opened.Close();
}

TEST_F(AlignmentListsTest, ReadingTellsTangentElementsByTheirTurn) {
  struct Case {
    double turn;  // of the second line against the first (degrees)
    // The limit differs by side: a right turn of 0.0009 degrees still reads as tangent, while a
    // left turn of 0.0002 does not. The cases bracket the limits, between 0.0009 and 0.002 to the
    // right and between 0.00009 and 0.0002 to the left.
    bool tangent;
  } cases[] = {{0.0009, true}, {-0.00009, true}, {-0.0002, false}, {0.002, false}};
  std::vector<std::string> names;
  for (const Case& c : cases) {
    CFSRoadAlignmentEditDlg& page = Page(true);
    CFSRoadHALEntryListCtrl& list = Hal(page);
    list.AppendElement(Element(kRowLine, {90.0, 100.0}));
    list.AppendElement(Element(kRowLine, {90.0 + c.turn, 100.0}));
    // The size is taken before the name is added, so the alignments are T0 to T3 in the order of
    // the cases. The loop below relies on road i belonging to case i.
    names.push_back("T" + std::to_string(names.size()));
    ASSERT_TRUE(list.SaveAlignment(CString::FromUtf8(names.back()), false));
    int h = -1, road = -1, roadways = -1, roadway = -1;
    ASSERT_EQ(GM_GetHalIndex(names.back().c_str(), &h), 0);
    ASSERT_EQ(GM_SaveRoad(names.back().c_str(), "", h, &road, &roadways), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, h, -1, names.back().c_str(), &roadway), 0);
  }
  const CString design = CString::FromUtf8(marvek::testing::MakeTempSubdir("tangents").string() + "/T/");
  ASSERT_TRUE(WriteRoadProjectAs(design, u"T"));
  CVexlibRoad opened;
  ASSERT_TRUE(opened.Open(design));
  g_road = &opened;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].turn);
    // The road is selected before its page opens, because the page reads the alignment of the
    // selected road.
    ASSERT_TRUE(opened.SelectRoad(i));
    CFSRoadHALEntryListCtrl& list = Hal(Page(true, i));
    ASSERT_EQ(list.GetRowCount(), 4);
    if (cases[i].tangent) {
      EXPECT_FALSE(IsValidValue(list.Row(2)->GetAzimuth()));
      EXPECT_EQ(list.GetItemText(2, 1), Text(15397));
    } else {
      EXPECT_NEAR(list.Row(2)->GetAzimuth(), 90.0 + cases[i].turn, 1e-9);
    }
  }
  g_road = nullptr;
  for (auto& page : m_pages) page->DestroyWindow();
  opened.Close();
}

// A horizontal alignment with a segment of no length: the reading stops there, the rows read so
// far stay, and no operation reaches a geometry.
TEST_F(AlignmentListsTest, AnAlignmentThatCannotBeReadLeavesItsRowsAndNoGeometry) {
  // Four points as coordinate pairs. The second and third are both (100, 0), which makes the
  // segment of no length between two ordinary ones of 100 and 50.
  const double pairs[] = {0, 0, 100, 0, 100, 0, 100, 50};
  int record = 0, h = -1, road = -1, roadways = -1, roadway = -1;
  ASSERT_EQ(GM_NewPlineRec(0, 0, 4, pairs, &record), 0);
  ASSERT_EQ(GM_PutRecName(record, 81, "PointH"), 0);
  ASSERT_EQ(GM_SaveHal(record, 0, &h), 0);
  ASSERT_EQ(GM_SaveRoad("Point", "", h, &road, &roadways), 0);
  ASSERT_EQ(GM_SaveRoadway(road, -1, h, -1, "Point", &roadway), 0);
  const CString design = CString::FromUtf8(marvek::testing::MakeTempSubdir("point_segment").string() + "/P/");
  ASSERT_TRUE(WriteRoadProjectAs(design, u"P"));
  CVexlibRoad opened;
  ASSERT_TRUE(opened.Open(design));
  g_road = &opened;
  int first = 0, last = 0, count = 0;
  ASSERT_EQ(GM_SarnicHead(opened.GetAlignmentPolyline(), &first, &last, &count), 0);
  SRNC_Segment segment{};
  int kinds = 0;
  // Each node is asked for the segment that follows it, so the walk stops at the last node, which
  // has none. Since next starts at 0, a failed GM_SarnicNode also ends the loop.
  for (int node = first; node != last && node != 0;) {
    if (SRNC_GetSegmentSarnic(opened.GetAlignmentPolyline(), node, &segment) == 0 && segment.kind == 1) ++kinds;
    int next = 0;
    GM_SarnicNode(opened.GetAlignmentPolyline(), node, nullptr, nullptr, nullptr, nullptr, nullptr, &next);
    node = next;
  }
  // If the engine has dropped the point segment, the alignment can be read and there is nothing to
  // test, so the result is a skip and not a pass.
  if (kinds == 0) GTEST_SKIP() << "the engine joins no point segment into the polyline";
  CFSRoadAlignmentEditDlg& page = Page(true, 0);
  CFSRoadHALEntryListCtrl& list = Hal(page);
  EXPECT_EQ(list.GetGeometry(), nullptr);
  // Only a lower bound, because how many rows are read before the bad segment is not fixed here.
  EXPECT_GE(list.GetRowCount(), 2) << "the rows read so far";
  EXPECT_FALSE(list.BuildGeometry());
  EXPECT_FALSE(list.SaveAlignment(u"Again", false));
  // A missing geometry is reported as -1, a code without a text, so GetErrorText leaves the string
  // empty.
  EXPECT_EQ(list.GetErrorCode(), -1);
  CString error;
  list.GetErrorText(error);
  EXPECT_TRUE(error.IsEmpty());
  g_road = nullptr;
  for (auto& p : m_pages) p->DestroyWindow();
  opened.Close();
}

TEST_F(AlignmentListsTest, LinkedCellsFollowTheArcAndTheCursorStepsOverLockedOnes) {
  CFSRoadAlignmentEditDlg& page = Page(true);
  CFSRoadHALEntryListCtrl& list = Hal(page);
  list.AppendElement(Element(kRowLine, {0.0, 100.0}));
  list.AppendElement(Element(kRowEntrySpiral, {kNullValue, 1, 100.0, 30.0}));
  const int arc = list.AppendElement(Element(kRowArc, {kNullValue, -1, 250.0, 50.0}));
  // The spiral was keyed with direction 1 and radius 100; the arc's -1 and 250 replace them. The
  // arc is the master of the linked cells, which is why the spiral's own can no longer be edited.
  list.Propagate(arc, 2);
  list.Propagate(arc, 3);
  // The spiral before the arc turns as the arc and meets its radius; both cells locked.
  EXPECT_EQ(list.Row(2)->GetDirection(), -1);
  EXPECT_DOUBLE_EQ(list.Row(2)->GetRadius(), 250);
  EXPECT_FALSE(list.Row(2)->IsFree(2));
  EXPECT_FALSE(list.Row(2)->IsFree(3));
  EXPECT_EQ(list.GetItemText(2, 2), Text(6575));
  EXPECT_EQ(list.GetItemText(2, 3), FormatDistance(250));
  // Tab from the azimuth skips to the length; Shift+Tab from there back to the azimuth.
  list.MoveToCell(2, 1);
  ASSERT_NE(Editor(list), nullptr);
  TypeAndEnd(list, Editor(list)->m_initialText.GetString(), VK_TAB);
  ASSERT_NE(Editor(list), nullptr);
  // Columns 2 and 3 are locked on this row, so Tab goes from 1 straight to 4.
  EXPECT_EQ(Editor(list)->m_subItem, 4);
  ASSERT_NE(Editor(list), nullptr);
  // The text is put back as it was, so that Shift+Tab commits a length which has not changed.
  Editor(list)->SetWindowText(Editor(list)->m_initialText);
  Key(VK_TAB, true);
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_subItem, 1);
  Key(VK_ESCAPE);

  // Two arcs around a spiral between them turn the same way.
  list.AppendElement(Element(kRowSpiralBetweenArcs, {kNullValue, 30.0}));
  const int second = list.AppendElement(Element(kRowArc, {kNullValue, -1, 150.0, 40.0}));
  // As with taps, the first move to a choice cell marks it and the second opens its menu.
  list.MoveToCell(arc, 2);
  EXPECT_TRUE(list.IsMarked(arc, 2));
  driver.Then([](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(1)); });  // "Right"
  list.MoveToCell(arc, 2);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(list.Row(arc)->GetDirection(), 1);
  // The change travels both ways from the arc: over the spiral between arcs to the second arc, and
  // back to the entry spiral on row 2.
  EXPECT_EQ(list.Row(second)->GetDirection(), 1);
  EXPECT_EQ(list.GetItemText(second, 2), Text(6576));
  EXPECT_EQ(list.Row(2)->GetDirection(), 1) << "the locked spiral follows its arc";
}

TEST_F(AlignmentListsTest, PlacementsAreRefusedWithTheirMessages) {
  struct Case {
    std::vector<int> before;  // the kinds of rows 1 on
    int kind;
    int message;  // 0: allowed
  } cases[] = {
      {{kRowLine, kRowArc, kRowSpiralBetweenArcs}, kRowLine, 7298},
      {{kRowLine, kRowArc, kRowSpiralBetweenArcs}, kRowEntrySpiral, 7298},
      {{kRowLine, kRowArc, kRowSpiralBetweenArcs}, kRowExitSpiral, 7298},
      {{kRowLine, kRowArc, kRowSpiralBetweenArcs}, kRowArc, 0},
      {{kRowLine, kRowEntrySpiral}, kRowEntrySpiral, 15398},
      {{kRowLine, kRowExitSpiral}, kRowExitSpiral, 15399},
      {{kRowLine}, kRowSpiralBetweenArcs, 14502},
      {{}, kRowSpiralBetweenArcs, 14502},
      {{kRowLine, kRowArc}, kRowSpiralBetweenArcs, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + static_cast<int>(c.before.size()));
    CFSRoadHALEntryListCtrl& list = Hal(Page(true));
    // The same filler numbers serve every kind, since only the order of the kinds decides whether
    // a placement is allowed.
    for (int kind : c.before) list.AppendElement(Element(kind, {0.0, 10.0, 100.0, 10.0}));
    // The texts pile up over the whole test, so each case counts from where it starts. An allowed
    // placement must add none, and a refused one exactly one.
    const std::size_t boxes = driver.messageBoxTexts().size();
    if (c.message) driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(list.CanSetKind(list.GetRowCount() - 1, c.kind), c.message == 0);
    ASSERT_EQ(driver.messageBoxTexts().size(), boxes + (c.message ? 1 : 0));
    if (c.message) { EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.message)); }
  }
}

// Gons shown, the x axis reversed ("GridDirection" 3).
class GonsReversedUnits : public CUnitContext {
 public:
  int GetAngleUnit() const override { return 1; }
  int GetGridDirection() const override { return grid; }
  // Changeable, so that the test can switch the direction between two pages with the same context
  // installed.
  int grid = 1;
};

TEST_F(AlignmentListsTest, AzimuthsCoordinatesAndDirectionsFollowTheSiteSettings) {
  GonsReversedUnits units;
  // The context is a local object and is only pointed to, so it must be taken out again before the
  // test returns.
  SetCurrentUnitContext(&units);
  {
    CFSRoadHALEntryListCtrl& list = Hal(Page(true));
    list.AppendElement(Element(kRowArc, {30.0, -1, 100.0, 20.0}));
    // 30 degrees are 30 * 400 / 360 = 33.333 gons. Only the start of the text is compared, leaving
    // the number of decimals open.
    EXPECT_TRUE(list.GetItemText(1, 1).ToUtf8().starts_with("33.333")) << list.GetItemText(1, 1).ToUtf8();
  }
  // The setting is held in two places, the unit context and the site settings, and both have to
  // agree before the page is made.
  units.grid = 3;
  gSite.Units.GridDirection = 3;
  {
    CFSRoadHALEntryListCtrl& list = Hal(Page(true));
    list.AppendElement(Element(kRowArc, {30.0, -1, 100.0, 20.0}));
    // 30 degrees east of north shows as 30 degrees west of it: 366.6667 gons.
    EXPECT_TRUE(list.GetItemText(1, 1).ToUtf8().starts_with("366.666")) << list.GetItemText(1, 1).ToUtf8();
    EXPECT_EQ(DirectionForGrid(-1), 1) << "a left turn shown is a right turn of the geometry";
    EXPECT_NEAR(road_lists::DirectionToAzimuthDegrees(road_lists::AzimuthDegreesToDirection(30.0)), 30.0, 1e-9);
  }
  // Two functions share this name. The lists must use the one in road_lists, which turns back to
  // the same azimuth; the unqualified one gives 0 for 90 degrees.
  EXPECT_NEAR(AzimuthDegreesToDirection(90.0), 0.0, 1e-12) << "the site's own conversion is another";
  SetCurrentUnitContext(nullptr);
  gSite.Units.GridDirection = 0;

  // North/east order off: column 2 is the east coordinate; an empty coordinate fails the build.
  gSite.Display.CoordsAreNorthEast = false;
  CFSRoadHALEntryListCtrl& list = Hal(Page(true));
  list.AppendElement(Element(kRowLine, {0.0, 10.0}));
  TapCell(list, 0, 2);
  EXPECT_EQ(Caption(list, 2), Text(6556)) << "East";
  TypeAndEnd(list, u"123", VK_RETURN);
  EXPECT_DOUBLE_EQ(list.Row(0)->GetEast(), 123);
  EXPECT_DOUBLE_EQ(list.Row(0)->GetNorth(), 0);
  ASSERT_NE(Editor(list), nullptr);
  EXPECT_EQ(Editor(list)->m_subItem, 3);
  // Escape discards the emptied text, so the north coordinate is still 0. The same edit ended with
  // Enter, just below, does store the null.
  TypeAndEnd(list, u"", VK_ESCAPE);
  TapCell(list, 0, 3);
  TypeAndEnd(list, u"", VK_RETURN);
  EXPECT_FALSE(IsValidValue(list.Row(0)->GetNorth()));
  EXPECT_FALSE(list.BuildGeometry()) << "no north coordinate";
  Key(VK_ESCAPE);
}

TEST_F(AlignmentListsTest, VerticalStationsRiseAndTheLastPointHasNoCurve) {
  struct Case {
    std::vector<double> stations;  // rows 0 on, points without curve
    // Two inner points may share a station, but the start and the last point must each differ from
    // their neighbour. For 1000, 1100, 1050, 1200 row 1 is reported, the one whose successor lies
    // lower, and not row 2.
    int outOfOrder;                // the first row out of order, -1 none
  } cases[] = {{{1000, 1050, 1050, 1100}, -1}, {{1000, 1000, 1100}, 0}, {{1000, 1050, 1050}, 2},
               {{1000, 1100, 1050, 1200}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outOfOrder);
    CFSRoadVALEntryListCtrl& list = Val(Page(false));
    SetStartStation(list, c.stations[0]);
    for (std::size_t i = 1; i < c.stations.size(); ++i) list.AppendElement(Element(kRowPoint, {c.stations[i], 100.0}));
    int found = -1;
    // Goes over the empty last row too, which must count as being in order.
    for (int row = 0; row < list.GetRowCount() && found < 0; ++row)
      if (!list.IsStationInOrder(row)) found = row;
    EXPECT_EQ(found, c.outOfOrder);
    if (c.outOfOrder < 0) continue;
    ClosePopupNext();
    EXPECT_FALSE(list.ValidateAll());
    EXPECT_TRUE(driver.finished()) << "the warning 7404";
    EXPECT_EQ(list.GetCurrentRow(), c.outOfOrder);
    Key(VK_ESCAPE);
  }
  // The last point with a curve: error 12 until it has none.
  CFSRoadVALEntryListCtrl& list = Val(Page(false));
  SetStartStation(list, 1000);
  list.AppendElement(Element(kRowPoint, {1050.0, 101.0}));
  list.AppendElement(Element(kRowPointRadius, {1100.0, 100.0, 500.0}));
  EXPECT_FALSE(list.ValidateAll());
  EXPECT_EQ(list.GetErrorCode(), 12);
  // Cleared so that the 12 checked next comes from BuildGeometry itself and is not left over from
  // ValidateAll.
  list.ClearError();
  EXPECT_FALSE(list.BuildGeometry());
  EXPECT_EQ(list.GetErrorCode(), 12);
  EXPECT_EQ(list.GetEndStation(), 0);
  // The row becomes a plain point and its station and elevation are keyed again, which leaves no
  // curve on the last point.
  list.SetRow(2, kRowPoint, nullptr);
  list.Row(2)->SetStation(1100);
  list.Row(2)->SetElevation(100);
  list.ClearError();
  EXPECT_TRUE(list.ValidateAll());
  EXPECT_TRUE(list.BuildGeometry());
  EXPECT_DOUBLE_EQ(list.GetEndStation(), 1100);
  // Two rows build nothing.
  CFSRoadVALEntryListCtrl& empty = Val(Page(false));
  // A start row and an empty row are no profile; the failure has the same code, 12, as a curve on
  // the last point.
  EXPECT_FALSE(empty.BuildGeometry());
  EXPECT_EQ(empty.GetErrorCode(), 12);
}

TEST_F(AlignmentListsTest, AVerticalCurveTooLongForItsNeighboursIsRefused) {
  CFSRoadVALEntryListCtrl& list = Val(Page(false));
  SetStartStation(list, 1000);
  list.Row(0)->SetElevation(100);
  // The grades are 2 / 50 = +4% and -3 / 70 = -4.29%, a change of 0.0829. Times 2000 that is 166
  // m, so 83 m would be needed on each side and only 50 m lie before the point.
  list.AppendElement(Element(kRowPointRadius, {1050.0, 102.0, 2000.0}));  // 166 m of curve in 50 and 70 m
  list.AppendElement(Element(kRowPoint, {1120.0, 99.0}));
  EXPECT_FALSE(list.DoesCurveFit(1));
  ClosePopupNext();
  EXPECT_FALSE(list.ValidateAll());
  EXPECT_TRUE(driver.finished()) << "the warning 15403";
  EXPECT_EQ(list.GetCurrentRow(), 1);
  Key(VK_ESCAPE);
  // Cell 3 is the radius here. With 0.0829 * 500 = 41 m, the 21 m on each side fit into both 50
  // and 70.
  list.Row(1)->m_value[3] = 500;  // 41 m
  EXPECT_TRUE(list.DoesCurveFit(1));
  EXPECT_TRUE(list.ValidateAll());
}

TEST_F(AlignmentListsTest, TheVerticalStartElevationIsACoordinateAndTheOthersElevations) {
  CFSRoadVALEntryListCtrl& list = Val(Page(false));
  list.AppendElement(Element(kRowPointLength, {100.0, 50.0, 20.0}));
  struct Case {
    int row, column;
    const char16_t* typed;
    bool reads;
    // An empty text reads successfully as the null value, while a curve length of 0 or less is
    // refused. "1+20" is a station of one hundred plus 20, so 120. Row 2 is the empty last row,
    // which takes no value at all.
    double value;
  } cases[] = {{0, 2, u"12.5", true, 12.5},  {1, 2, u"7.25", true, 7.25}, {1, 3, u"0", false, 0},
               {1, 3, u"-4", false, 0},      {1, 1, u"1+20", true, 120},  {0, 2, u"", true, kNullValue},
               {1, 3, u"30", true, 30},      {2, 1, u"5", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CString text(c.typed);
    double value = 0;
    // ParseCell also rewrites the text it is given to the way the cell will show the value; that
    // is checked below against the formatter for the cell.
    EXPECT_EQ(list.ParseCell(c.row, c.column, text, value), c.reads);
    if (!c.reads) continue;
    EXPECT_EQ(value, c.value);
    if (!IsValidValue(value)) continue;
    const CString shown = c.column == 1   ? FormatStation(value)
                          : c.column == 3 ? FormatDistance(value)
                          : c.row == 0    ? FormatCoordinate(value)
                                          : FormatElevation(value);
    EXPECT_EQ(text, shown);
  }
  // An empty start elevation breaks the start row's rule: not stored.
  EXPECT_FALSE(list.StoreCellValue(0, 2, kNullValue));
  EXPECT_TRUE(list.StoreCellValue(1, 2, kNullValue)) << "a point's elevation may be left for later";
}

}  // namespace
