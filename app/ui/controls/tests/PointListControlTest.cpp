// The virtual point list over the site's point database (100,000 points), a filtered list, an
// array and a selection: rows asked for only when drawn, look-ups from the nearest of the first,
// cached and last rows, selection of a point, the axis order of the columns and their widths kept
// in "AllSites.ini".

#include "app/ui/controls/PointListControl.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/Record.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/files/IniFile.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

namespace fs = std::filesystem;

// A virtual report list with owner-drawn rows.
constexpr char kLayout[] =
    "dialog\t963\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t600\tSysListView32\t0x50011409\t4\t4\t300\t180\t0\n"
    "end\n";

// Counts the points it was asked to accept and the cells it was asked for; with `evenOnly` it
// accepts only the points whose number is even.
class CountingPointList : public CPointListControl {
 public:
  // With `evenOnly` left false the class filters nothing and merely counts, so the same list
  // serves the plain look-up tests and the filtered one.
  explicit CountingPointList(bool evenOnly = false) : m_evenOnly(evenOnly) {}
  BOOL AcceptPoint(CPointRecord* point) override {
    // Counted before the filter decides, so a rejected point also costs one: the figure is the
    // number of points a look-up walked over, not the number of rows it found.
    ++accepted;
    if (!m_evenOnly) return TRUE;
    // The number is what follows the first character: "P12" gives 12 and is accepted, "P701" gives
    // 701 and is not. std::stoi throws when no digit follows, so points shown in an even-only list
    // need names of one letter and a number.
    const std::u16string name = point->GetPointName();
    return std::stoi(std::string(name.begin() + 1, name.end())) % 2 == 0;
  }
  CString GetCellText(CPointRecord* point, int column) override {
    ++cells;
    return CPointListControl::GetCellText(point, column);
  }
  int accepted = 0;
  int cells = 0;

 private:
  bool m_evenOnly;
};

// Holds a job in a temporary folder, the dialog the list lives in and an "AllSites.ini" of its
// own, so widths saved by one test don't reach another. A test adds its points first and then
// calls Show, which builds the columns and reads the rows.
class PointListControlTest : public marvek::testing::DialogTest {
 protected:
  PointListControlTest() : m_layouts(marvek::testing::LanguageFileOf(kLayout)) {
    SetDialogResources(m_layouts.get());
    const fs::path folder = marvek::testing::MakeTempSubdir("point-list");
    EXPECT_TRUE(doc.CreateJob(PathToCString(folder / "internal.fsj")));
    settingsPath = folder / "AllSites.ini";
    EXPECT_TRUE(AllSitesIniFile().Open(false, PathToCString(settingsPath)));
    // The axis order is a process-wide setting that one test changes, so it is remembered here and
    // put back in the destructor.
    m_northEastBefore = gSite.Display.CoordsAreNorthEast;
  }
  ~PointListControlTest() override {
    // The window goes while the ini file is still open, because the column widths are written
    // there as the list's window is destroyed.
    dialog.DestroyWindow();
    AllSitesIniFile().Close();
    gSite.Display.CoordsAreNorthEast = m_northEastBefore;
  }

  // Points "P1" to "P<count>" at (count, 2 count, 3 count), code "PEG".
  void AddPoints(int count) {
    // An ASSERT in a helper leaves just the helper, not the test that called it; a failed point
    // therefore shows up as a failure here while the test body goes on.
    CPointDatabase& points = doc.GetPointDatabase();
    for (int i = 1; i <= count; ++i) {
      const std::string name = "P" + std::to_string(i);
      // The first coordinate is the east and the second the north: P2 stands at east 2, north 4,
      // elevation 6, the figures the axis order test looks for.
      CPointRecord* point = doc.CreatePointRecordAt(CLocation(i, 2.0 * i, 3.0 * i), CString(name.c_str()), u"PEG");
      ASSERT_NE(point, nullptr);
      ASSERT_TRUE(points.AddPoint(point, false, true)) << name;
    }
  }
  // The order matters: the control exists once the dialog is created, it must be subclassed before
  // columns can be added, and the pending messages are pumped so that the visible rows have really
  // been drawn when the counters are read.
  void Show(CPointListControl& list) {
    ASSERT_TRUE(dialog.CreateModeless(963));
    ASSERT_TRUE(list.SubclassDlgItem(600, &dialog));
    list.CreateColumns();
    list.Refresh();
    dialog.ShowWindow(SW_SHOW);
    PumpPending();
  }
  // A null point gets a printable name, so that tables of cases can expect a row past the end in
  // the same way as a found one.
  CString Name(CPointRecord* point) { return point ? CString(point->GetPointName()) : CString(u"<none>"); }
  CString Heading(CListCtrl& list, int column) {
    char16_t text[64] = {};
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = 64;
    list.GetColumn(column, &info);
    return CString(text);
  }
  // What the list's parent hears of a display request for `row` (the list answers it itself).
  LRESULT AskRow(CListCtrl& list, int row, char16_t* text) {
    // Builds the message the list view would send its parent, with the list as sender. The result
    // is 0 when the row was answered and -1 when it was not. `text` must have room for 8
    // characters, the size given to the list.
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = list.GetSafeHwnd();
    info.hdr.idFrom = 600;
    info.hdr.code = LVN_GETDISPINFO;
    info.item.mask = LVIF_TEXT | LVIF_IMAGE;
    info.item.iItem = row;
    info.item.pszText = text;
    info.item.cchTextMax = 8;
    info.item.iImage = 99;
    return dialog.SendMessage(WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&info));
  }

  // SetDialogResources is given a bare pointer, so the owner is kept here; being declared before
  // `dialog`, it also outlives it.
  std::shared_ptr<const LanguageFile> m_layouts;
  CFSDocument doc;
  CFSDialog dialog{963};
  fs::path settingsPath;

 private:
  bool m_northEastBefore = false;
};

TEST_F(PointListControlTest, AHundredThousandPointsAreShownRowByRowOnDemand) {
  AddPoints(100000);
  CountingPointList list;
  Show(list);
  EXPECT_EQ(list.GetRowCount(), 100000);
  EXPECT_EQ(list.GetItemCount(), 100000);
  // Five columns for each row of a page, with two rows to spare for partly visible ones. Asking
  // for the cells of all rows would come to 500,000.
  EXPECT_LT(list.cells, 5 * (list.GetCountPerPage() + 2)) << "only the rows shown are asked for";

  // Scrolling a page down draws the next rows, walking on from the cached row.
  const int top = list.GetTopIndex();
  // Starting again from zero leaves the first drawing out, so that the figures below belong to the
  // page scroll alone.
  list.accepted = list.cells = 0;
  list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  PumpPending();
  EXPECT_GT(list.GetTopIndex(), top);
  EXPECT_GT(list.cells, 0);
  EXPECT_LT(list.accepted, 4 * list.cells) << "no walk from the head for each row";
  // Rows count from 0 and names from 1, so row 20 shows "P21".
  EXPECT_EQ(list.GetItemText(list.GetTopIndex(), 0), CString(("P" + std::to_string(list.GetTopIndex() + 1)).c_str()));

  // Selecting a point far down selects its row alone and scrolls it into view.
  list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  CPointRecord* point = doc.GetPointDatabase().FindPoint(u"P77777");
  ASSERT_NE(point, nullptr);
  // Row 3 was selected just before, so the count of 1 proves that SelectPoint clears what was
  // selected and doesn't add to it.
  EXPECT_TRUE(list.SelectPoint(point));
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 77776);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 77776);
  // Together these two say the row is on the page: top <= 77776 < top + rows per page.
  EXPECT_LE(list.GetTopIndex(), 77776);
  EXPECT_GT(list.GetTopIndex() + list.GetCountPerPage(), 77776);
  EXPECT_EQ(list.GetSelectedPoint(), point);

  // Same name, different record: the list looks for the record itself and not for its name. The
  // failed call also leaves the earlier selection as it was.
  CPointRecord stranger;
  stranger.SetPointName(u"P77777");
  EXPECT_FALSE(list.SelectPoint(&stranger)) << "a point of no row";
  EXPECT_EQ(list.GetSelectedPoint(), point);
}

TEST_F(PointListControlTest, LookUpsStartFromTheNearestOfFirstCachedAndLastRow) {
  AddPoints(2000);
  CountingPointList list;
  Show(list);
  struct Case {
    int row;
    const char16_t* name;
    int mostAccepted;  // the points looked at
  };
  // The order of the cases is part of the test, since each look-up leaves its row cached for the
  // next. Row 499 is reached from the first row over 500 points; 500 to 502 are one step each;
  // 1990 is 9 steps back from the last row, 1999; 1200 is 790 from the cached 1990 against 799
  // from the last row and 1200 from the first. Row 2000 is past the end and looks at no point.
  const Case cases[] = {
      {499, u"P500", 500},  {500, u"P501", 2},   {501, u"P502", 2},    {502, u"P503", 2},
      {1999, u"P2000", 2},  {1990, u"P1991", 11}, {1200, u"P1201", 800}, {3, u"P4", 4},
      {2000, u"<none>", 0},
  };
  for (const Case& c : cases) {
    list.accepted = 0;
    EXPECT_EQ(Name(list.GetPointAt(c.row)), c.name) << c.row;
    EXPECT_LE(list.accepted, c.mostAccepted) << c.row;
  }

  // Drawing rows 500 to 502 after row 499 was found walks from the cached row.
  ASSERT_NE(list.GetPointAt(499), nullptr);
  // The last cases moved the cached row away, so row 499 was looked up again above; the count is
  // cleared after that walk to measure the drawing only.
  list.accepted = 0;
  RecordingDC dc(320, 60);
  // DrawItem is called directly with a recording device context, so exactly these three rows are
  // drawn, whatever the window happens to show.
  for (int row = 500; row <= 502; ++row) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = dc.GetSafeHdc();
    item.rcItem = RECT{0, 0, 300, 18};
    item.itemID = static_cast<UINT>(row);
    list.DrawItem(&item);
  }
  // Six accepted points a row are allowed. Walking from the head would take about 500 for each.
  EXPECT_LE(list.accepted, 3 * 6) << "one step to each new row, none for its other cells";
  std::vector<std::u16string> names;
  // Every cell is drawn as text; "P5" picks out the name cells, since the code "PEG" and the
  // coordinates don't contain it.
  for (const DrawCall& call : dc.Calls("DrawText"))
    if (call.text.find(u"P5") != std::u16string::npos) names.push_back(call.text);
  EXPECT_THAT(names, ::testing::ElementsAre(u"  P501", u"  P502", u"  P503"));
}

TEST_F(PointListControlTest, ADerivedListCountsAndFindsOnlyTheAcceptedPoints) {
  // An odd total leaves P1001 rejected, so the last row of the list is not the last point of the
  // database and a walk from the end has to skip it.
  AddPoints(1001);
  CountingPointList list(true);
  Show(list);
  EXPECT_EQ(list.GetItemCount(), 500);
  // Row r holds the point 2r + 2: row 250 is P502 and row 499 is P1000.
  const std::pair<int, const char16_t*> rows[] = {{0, u"P2"}, {1, u"P4"}, {250, u"P502"}, {499, u"P1000"},
                                                  {498, u"P998"}, {500, u"<none>"}};
  for (const auto& [row, name] : rows) EXPECT_EQ(Name(list.GetPointAt(row)), name) << row;
  EXPECT_TRUE(list.SelectPoint(doc.GetPointDatabase().FindPoint(u"P700")));
  // P700 is the 350th even point, hence row 349.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 349);
  EXPECT_FALSE(list.SelectPoint(doc.GetPointDatabase().FindPoint(u"P701"))) << "filtered out";
}

TEST_F(PointListControlTest, ColumnsFollowTheSitesAxisOrder) {
  AddPoints(3);
  // All three coordinates are unset; added after P1 to P3, the point takes row 3.
  CPointRecord* unset = doc.CreatePointRecordAt(CLocation(kNullValue, kNullValue, kNullValue), u"Q1", u"");
  ASSERT_TRUE(doc.GetPointDatabase().AddPoint(unset, false, true));
  struct Case {
    bool northEast;
    const char16_t* third;
    const char16_t* fourth;
    double thirdValue;
  };
  for (const Case& c : {Case{true, u"North", u"East", 4.0}, Case{false, u"East", u"North", 2.0}}) {
    // Set before the list is made, because the headings are chosen when Show creates the columns.
    gSite.Display.CoordsAreNorthEast = c.northEast;
    CPointListControl list;
    Show(list);
    EXPECT_THAT((std::vector<CString>{Heading(list, 0), Heading(list, 1), Heading(list, 2), Heading(list, 3),
                                      Heading(list, 4)}),
                ::testing::ElementsAre(u"Point", u"Code", c.third, c.fourth, u"Elevation"));
    EXPECT_EQ(list.GetItemText(1, 0), u"P2");
    EXPECT_EQ(list.GetItemText(1, 1), u"PEG");
    EXPECT_EQ(list.GetItemText(1, 2), FormatCoordinate(c.thirdValue, true));
    EXPECT_EQ(list.GetItemText(1, 4), FormatElevation(6.0, true));
    EXPECT_THAT(list.GetItemText(3, 2).ToUtf8(), ::testing::StartsWith("---")) << "unset";
    EXPECT_THAT(list.GetItemText(3, 4).ToUtf8(), ::testing::StartsWith("---"));
    // Each turn uses the same dialog object, so its window must go before the next Show can create
    // it again.
    dialog.DestroyWindow();
  }
}

TEST_F(PointListControlTest, ColumnWidthsComeFromAllSitesAndGoBackThere) {
  // The keys count columns from 1, so "PointListCol2" is column 1. It is written before Show, as
  // the widths are read when the columns are made.
  AllSitesIniFile().WriteInt(u"Display", u"PointListCol2", 77);
  CPointListControl list;
  Show(list);
  RECT client{};
  list.GetClientRect(&client);
  EXPECT_EQ(list.GetColumnWidth(1), 77);
  // Column 0 has no entry and gets its default: two fifths of the client width without the scroll
  // bar. A client 300 wide and a bar of 20 would give 280 * 2 / 5 = 112.
  EXPECT_EQ(list.GetColumnWidth(0), (client.right - ::GetSystemMetrics(SM_CXVSCROLL)) * 2 / 5);
  list.SetColumnWidth(0, 55);
  list.SetColumnWidth(4, 66);
  dialog.DestroyWindow();
  // Read back through a second object from disk, which proves that the widths reached the file and
  // not just the open one. The default of 0 makes a missing key fail.
  CIniFile written;
  ASSERT_TRUE(written.Open(true, PathToCString(settingsPath)));
  EXPECT_EQ(written.GetInt(u"Display", u"PointListCol1", 0), 55);
  EXPECT_EQ(written.GetInt(u"Display", u"PointListCol2", 0), 77);
  EXPECT_EQ(written.GetInt(u"Display", u"PointListCol5", 0), 66);
}

TEST_F(PointListControlTest, AnArrayOrASelectionIsShownInsteadOfTheSite) {
  AddPoints(6);
  CPointListControl list;
  Show(list);
  EXPECT_EQ(list.GetItemCount(), 6);

  CPointListControl::PointArray array;
  // The order of the array is not that of the database, so P5 in row 0 shows that the rows follow
  // the array.
  for (const char16_t* name : {u"P5", u"P2"}) array.Add(doc.GetPointDatabase().FindPoint(name));
  list.SetPointArray(&array);
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 5) << "columns made again, not added";
  EXPECT_EQ(list.GetItemText(0, 0), u"P5");
  EXPECT_EQ(list.GetItemText(1, 0), u"P2");
  char16_t text[8] = {};
  EXPECT_EQ(AskRow(list, 1, text), 0);
  EXPECT_EQ(CString(text), u"P2");
  // The list refers to the caller's array and keeps no copy, so it still counts two rows while the
  // array holds one. A display request for the missing row must then be turned down and not read
  // past the end.
  array.RemoveAt(1);  // the owner has not refreshed yet
  EXPECT_EQ(AskRow(list, 1, text), -1);
  EXPECT_EQ(AskRow(list, 9, text), -1);
  // A direct look-up past the end of an array throws, while the site's list and a selection answer
  // null for it.
  EXPECT_THROW(list.GetPointAt(5), CInvalidArgException);

  CSelection selection(&doc.GetRecordDatabase(), 3);
  // Points join a selection through bits in their own records, so the mask is set on each of them
  // before the list is pointed at the selection.
  for (const char16_t* name : {u"P3", u"P6"}) doc.GetPointDatabase().FindPoint(name)->AddSelectionBits(selection.GetMask());
  list.SetPointList(&selection);
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), u"P3");
  EXPECT_EQ(list.GetItemText(1, 0), u"P6");
  EXPECT_EQ(list.GetPointAt(2), nullptr);
  EXPECT_TRUE(list.SelectPoint(doc.GetPointDatabase().FindPoint(u"P6")));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);

  NMLVFINDITEM find{};
  find.hdr.hwndFrom = list.GetSafeHwnd();
  find.hdr.idFrom = 600;
  find.hdr.code = LVN_ODFINDITEM;
  // -1 means no match to the list view: typing letters in the list doesn't jump to a row.
  EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&find)), -1);
}

}  // namespace
}  // namespace marvek::ui::testing
