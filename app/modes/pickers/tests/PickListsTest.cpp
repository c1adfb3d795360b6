/*
 * Runs the point and line selection dialogs under a scripted DialogDriver and checks what their
 * lists show and what they return. A test fills a dialog, queues steps with driver.Then, and
 * RunDialog plays those steps while the dialog is open. Texts, widths and selections that belong
 * to the open list are copied into locals inside a step and compared once RunDialog has returned.
 * The sort directions and the coordinate order are global, so the fixture sets or restores them
 * around a test.
 */
#include "app/modes/pickers/PickLists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::testing::FakePickSource;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

// A point whose stored name was never checked, as a record read back from a file carries it.
class StoredNamePoint : public CFSPointRecord {
 public:
  // Writes straight into m_name and so bypasses FakePickSource::MakePoint, which the other points
  // go through. This gives a point whose stored name itself begins with "*", to set beside a point
  // that merely shows one.
  explicit StoredNamePoint(const char16_t* name) {
    // Copying ends at the terminator or after kMaxRecordName characters, whichever comes first, so
    // a longer name is cut rather than written past that count.
    for (std::size_t i = 0; name[i] != 0 && i < kMaxRecordName; ++i) m_name[i] = name[i];
  }
};

// The site's points for one list, owned here.
class PointSet {
 public:
  // The array holds raw pointers, and dialogs receive its address through m_sourcePoints. The set
  // is a fixture member, so it outlives the dialogs that are locals of a test body.
  ~PointSet() {
    for (INT_PTR i = 0; i < points.GetSize(); ++i) delete points[i];
  }
  // The returned pointer lets a test go on changing the point; the set remains its owner, so a
  // caller must not delete it.
  CFSPointRecord* Add(const char16_t* name, double x, double y, const char16_t* code = u"") {
    CFSPointRecord* point = FakePickSource::MakePoint(name, CLocation(x, y, 10.0), code);
    points.Add(point);
    return point;
  }
  void AddStored(const char16_t* name) { points.Add(new StoredNamePoint(name)); }
  CFSPointSortListCtrl::PointArray points;
};

// Reads the cells from the top row down, so the result reflects the current sort order as well as
// the contents.
std::vector<CString> Column(const CListCtrl& list, int column) {
  std::vector<CString> texts;
  for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column));
  return texts;
}

std::vector<CString> Headings(CListCtrl& list) {
  std::vector<CString> texts;
  CHeaderCtrl* header = list.GetHeaderCtrl();
  // A list without a header yields an empty vector instead of a null dereference. The buffer takes
  // 63 characters and a terminator, so a longer heading would come back shortened.
  for (int i = 0; header && i < header->GetItemCount(); ++i) {
    char16_t text[64] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    header->GetItem(i, &item);
    texts.emplace_back(text);
  }
  return texts;
}

int HeaderFormat(CListCtrl& list, int column) {
  HDITEM item{};
  item.mask = HDI_FORMAT;
  list.GetHeaderCtrl()->GetItem(column, &item);
  // Keeps just the two arrow bits, so alignment and other format flags do not disturb a
  // comparison. Zero means the column carries no arrow.
  return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

class PickListsTest : public marvek::testing::DialogTest {
 protected:
  // Both sort directions outlive a dialog, so a test that left one descending would change the
  // start of the next. The coordinate order is saved here but not set; a test that depends on it
  // sets it itself.
  PickListsTest() : m_northEastBefore(gSite.Display.CoordsAreNorthEast) {
    PointSortAscending() = true;
    LineSortAscending() = true;
  }
  ~PickListsTest() override { gSite.Display.CoordsAreNorthEast = m_northEastBefore; }

  // A tap on a column's header, a second after anything before it (no double tap).
  void TapHeader(DialogDriver& d, CListCtrl& list, int column) {
    clock.Advance(1000);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    RECT r{};
    header->GetItemRect(column, &r);
    // The item rectangle is relative to the header control, hence the tap goes to the header's own
    // window and not to the list. Four pixels from the left edge keeps the tap inside the column.
    d.TapAt(header->GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    d.Pump();
  }

  // A tap on a row's name, a second after anything before it.
  void TapRow(DialogDriver& d, CListCtrl& list, int row) {
    clock.Advance(1000);
    RECT r{};
    // LVIR_LABEL limits the rectangle to the text of the first column, in coordinates of the list.
    list.GetItemRect(row, &r, LVIR_LABEL);
    d.TapAt(list.GetSafeHwnd(), r.left + 4, (r.top + r.bottom) / 2);
    d.Pump();
  }

  PointSet site;

 private:
  bool m_northEastBefore;
};

// ---------------------------------------------------------------------------------------------
// Points

TEST_F(PickListsTest, HiddenNamesAreLeftOutAndFlaggedPointsComeBackByTheirOwnName) {
  CFSPointRecord* design = site.Add(u"D1", 0, 0);
  site.Add(u"~", 1, 1);
  site.Add(u"~A", 2, 2);
  site.Add(u"", 3, 3);
  CFSPointRecord* flagged = site.Add(u"A", 4, 4);
  // A point with a staked point set is listed with a "*" before its name, so this "A" appears as
  // "*A", the same text as the stored name added next. The two rows can be told apart by the name
  // the dialog returns.
  flagged->SetStakedPoint(design);
  site.AddStored(u"*A");

  CFSPointSelectionDlg dialog;
  dialog.m_sourcePoints = &site.points;
  // The first argument names the row to preselect. With -1 as the column the rows are expected in
  // the order they were added.
  dialog.m_list.SetSortState(u"A", -1, true);
  std::vector<CString> shown;
  int preselected = -1;
  driver.Then([&](DialogDriver& d) {
    shown = Column(dialog.m_list, 0);
    preselected = dialog.m_list.GetNextItem(-1, LVNI_SELECTED);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // Six points give four rows: "~" and "~A" are left out, while the empty name stays as a blank
  // row.
  EXPECT_THAT(shown, ElementsAre(u"D1", u"", u"*A", u"*A"));
  EXPECT_EQ(preselected, 2) << "the flagged point, found by its own name";
  EXPECT_EQ(dialog.m_chosenName, u"A");

  CFSPointSelectionDlg again;
  again.m_sourcePoints = &site.points;
  // The same text that row 2 displays is now looked up as a real name, and it must find row 3,
  // whose stored name matches, and not the flagged point.
  again.m_list.SetSortState(u"*A", -1, true);
  driver.Then([&](DialogDriver& d) {
    preselected = again.m_list.GetNextItem(-1, LVNI_SELECTED);
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(again), IDOK);
  EXPECT_EQ(preselected, 3);
  EXPECT_EQ(again.m_chosenName, u"*A") << "a name that really begins with \"*\" keeps it";
}

TEST_F(PickListsTest, CoordinateColumnsFollowTheSiteOrder) {
  site.Add(u"P1", 100.0, 200.0);
  for (bool northEast : {false, true}) {
    SCOPED_TRACE(northEast);
    // Set before the dialog is built, as headings and cell values both depend on it.
    gSite.Display.CoordsAreNorthEast = northEast;
    CFSPointSelectionDlg dialog;
    dialog.m_sourcePoints = &site.points;
    std::vector<CString> headings;
    CString first;
    driver.Then([&](DialogDriver& d) {
      headings = Headings(dialog.m_list);
      // Column 2 is the first of the two coordinate columns. For the point at x 100, y 200 it
      // shows 100 when the setting is false and 200 when it is true.
      first = dialog.m_list.GetItemText(0, 2);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    const CString north = LoadResString(5365), east = LoadResString(5366);
    EXPECT_THAT(headings, ElementsAre(LoadResString(5575), LoadResString(5364), northEast ? north : east,
                                      northEast ? east : north, LoadResString(6557)));
    EXPECT_EQ(first, FormatDistance(northEast ? 200.0 : 100.0, true));
  }
}

TEST_F(PickListsTest, HeaderTapsSortTheFirstTwoColumnsAndTurnTheDirection) {
  site.Add(u"b", 0, 0, u"KERB");
  site.Add(u"C", 0, 0, u"fence");
  site.Add(u"a", 0, 0, u"Tree");
  CFSPointSelectionDlg dialog;
  dialog.m_sourcePoints = &site.points;
  dialog.m_list.SetSortState(u"b", 0, false);  // sorted descending on the name
  std::vector<std::vector<CString>> names;
  std::vector<bool> directions;
  std::vector<int> arrows;
  // Records the arrow of column 0 alone, so it is not called once sorting has moved to column 1;
  // from there the names are pushed directly. That leaves five name lists but three directions and
  // three arrows.
  auto note = [&] {
    names.push_back(Column(dialog.m_list, 0));
    directions.push_back(PointSortAscending());
    arrows.push_back(HeaderFormat(dialog.m_list, 0));
  };
  driver.Then([&](DialogDriver& d) {
    note();
    TapHeader(d, dialog.m_list, 2);  // rows and arrow stay; the direction becomes ascending
    note();
    // The tap on column 2 had turned the direction to ascending without making that column the
    // sort column. This tap therefore flips it back to descending, and the rows stay C, b, a.
    TapHeader(d, dialog.m_list, 0);  // the same column: descending again
    note();
    TapHeader(d, dialog.m_list, 1);  // another column: ascending by code, without case
    names.push_back(Column(dialog.m_list, 1));
    TapHeader(d, dialog.m_list, 1);
    TapHeader(d, dialog.m_list, 1);  // twice on one column: the first direction again
    names.push_back(Column(dialog.m_list, 1));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  using Names = std::vector<CString>;
  EXPECT_EQ(names[0], (Names{u"C", u"b", u"a"}));
  EXPECT_EQ(names[1], names[0]);
  EXPECT_EQ(names[2], names[0]);
  // A comparison by character code would put the capitals first, giving KERB, Tree, fence. This
  // order shows that letter case is ignored.
  EXPECT_EQ(names[3], (Names{u"fence", u"KERB", u"Tree"}));
  EXPECT_EQ(names[4], names[3]);
  EXPECT_THAT(directions, ElementsAre(false, true, false));
  EXPECT_THAT(arrows, ElementsAre(HDF_SORTDOWN, HDF_SORTDOWN, HDF_SORTDOWN));
  EXPECT_EQ(dialog.m_list.GetSortColumn(), 1);
  // Point b was preselected by SetSortState and no row was tapped, so the choice has to survive
  // three reorderings of the rows.
  EXPECT_EQ(dialog.m_chosenName, u"b") << "the selection follows its row";
}

TEST_F(PickListsTest, SingleChoiceNeedsAPointAndMultipleChoiceMayChooseNone) {
  site.Add(u"P1", 0, 0);
  site.Add(u"P2", 0, 0);
  CFSPointSelectionDlg single;
  single.m_sourcePoints = &site.points;
  // With no row chosen, Enter raises the message and leaves the dialog open, so the following step
  // acts on the same dialog.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        TapRow(d, single.m_list, 1);
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(single), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5638)));
  EXPECT_EQ(single.m_chosenName, u"P2");

  CFSPointSelectionDlg none;
  none.m_sourcePoints = &site.points;
  none.m_multipleSelection = true;
  // An empty preselection followed by Enter ends with IDOK and no names, where the single choice
  // above was refused.
  none.SetPreselectedNames(CStringArray());
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(none), IDOK);
  CStringArray chosen;
  none.GetSelectedNames(chosen);
  EXPECT_EQ(chosen.GetSize(), 0);

  CFSPointSelectionDlg several;
  several.m_sourcePoints = &site.points;
  several.m_multipleSelection = true;
  CStringArray preselected;
  preselected.Add(u"P2");
  several.SetPreselectedNames(preselected);
  driver.Then([&](DialogDriver& d) {
    // Taps toggle rows here. Starting from P2, the selection goes to P1 and P2, then P1 alone,
    // then P1 and P2 again.
    TapRow(d, several.m_list, 0);  // adds P1
    TapRow(d, several.m_list, 1);  // takes P2 away
    TapRow(d, several.m_list, 1);  // and back
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(several), IDOK);
  several.GetSelectedNames(chosen);
  EXPECT_THAT(std::vector<CString>(chosen.GetData(), chosen.GetData() + chosen.GetSize()),
              ElementsAre(u"P1", u"P2"));
}

TEST_F(PickListsTest, WithoutCoordinatesTwoColumnsShareTheWidth) {
  site.Add(u"P1", 0, 0);
  CFSPointSelectionDlg dialog;
  dialog.m_sourcePoints = &site.points;
  // Must be set before the dialog runs, because the columns are counted in its first step: two
  // remain of the five it has with coordinates.
  dialog.m_showCoordinates = false;
  int columns = 0;
  int first = 0, second = 0;
  driver.Then([&](DialogDriver& d) {
    columns = dialog.m_list.GetHeaderCtrl()->GetItemCount();
    first = dialog.m_list.GetColumnWidth(0);
    second = dialog.m_list.GetColumnWidth(1);
    d.Press(VK_ESCAPE);
  });
  RunDialog(dialog);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(dialog.m_list.HasCoordinateColumns());
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(PickListsTest, LineEntriesWithoutKindOrNameAreNotAddedAndMultipleChoiceReturnsEveryRow) {
  // The constructor argument selects multiple choice. Ditch lacks a kind and the third entry lacks
  // a name, so the rows are Kerb with index 7 and Centre with index 10.
  CFSLineSelectionDlg dialog(true);
  dialog.AddLine(u"Polyline", u"Kerb", 7, false);
  dialog.AddLine(u"", u"Ditch", 8, true);
  dialog.AddLine(u"Alignment", u"", 9, true);
  dialog.AddLine(u"Alignment", u"Centre", 10, true);
  std::vector<CString> shown;
  CString title;
  driver.Then([&](DialogDriver& d) {
    shown = Column(dialog.m_list, 0);
    title = dialog.GetWindowTextString();
    TapRow(d, dialog.m_list, 0);  // Kerb toggles on
    TapRow(d, dialog.m_list, 1);  // Centre toggles off
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(shown, ElementsAre(u"Kerb", u"Centre"));
  EXPECT_EQ(title, LoadResString(7179));
  std::vector<LineItemData*> results;
  // In multiple choice the results hold the rows that are switched off too, so a caller has to
  // read the selected flag. Kerb went from off to on and Centre from on to off, yet both are
  // returned.
  ASSERT_TRUE(dialog.GetResults(results));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]->index, 7);
  EXPECT_TRUE(results[0]->selected);
  EXPECT_EQ(results[1]->index, 10);
  EXPECT_FALSE(results[1]->selected);
  EXPECT_EQ(dialog.GetFirstResult(), results[0]);
}

TEST_F(PickListsTest, SingleLineChoiceKeepsTheDialogUntilALineIsChosen) {
  CFSLineSelectionDlg dialog(false);
  dialog.AddLine(u"Polyline", u"Kerb", 1, false);
  dialog.AddLine(u"Polyline", u"Fence", 2, false);
  // Name and kind have to match together. Fence exists, but as a Polyline, so nothing is
  // preselected and the first Enter meets the message.
  dialog.m_list.SetPreselection(u"Fence", u"Alignment");  // no such row: cleared
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        TapHeader(d, dialog.m_list, 0);  // ascending by name
        // Ascending order is Fence, Kerb, so row 1 is Kerb, and the index given to AddLine, 1,
        // comes back whatever the row's position.
        TapRow(d, dialog.m_list, 1);
        d.Press(VK_RETURN);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(5638)));
  EXPECT_TRUE(dialog.m_list.GetPreselectedName().IsEmpty());
  ASSERT_NE(dialog.GetFirstResult(), nullptr);
  EXPECT_EQ(dialog.GetFirstResult()->index, 1) << "Kerb, second after sorting";
}

TEST_F(PickListsTest, ATapInTheSingleLineChoiceReplacesThePreselectedLine) {
  CFSLineSelectionDlg dialog(false);
  dialog.AddLine(u"Polyline", u"Kerb", 1, false);
  dialog.AddLine(u"Polyline", u"Fence", 2, false);
  dialog.m_list.SetPreselection(u"Kerb", u"Polyline");
  int selectedRows = 0;
  driver.Then([&](DialogDriver& d) {
    // Finds Fence by its text, so the test does not depend on the order in which the list shows
    // the two lines.
    for (int row = 0; row < 2; ++row)
      if (Column(dialog.m_list, 0)[static_cast<std::size_t>(row)] == CString(u"Fence")) TapRow(d, dialog.m_list, row);
    // Each comparison adds 0 or 1. A total of 2 would mean that the preselected Kerb had stayed
    // selected beside the tapped line.
    for (int row = 0; row < 2; ++row) selectedRows += dialog.m_list.GetItemState(row, LVIS_SELECTED) != 0;
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(selectedRows, 1);
  ASSERT_NE(dialog.GetFirstResult(), nullptr);
  EXPECT_EQ(dialog.GetFirstResult()->index, 2) << "Fence, tapped";
}

}  // namespace
