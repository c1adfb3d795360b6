// The common controls inside a modeless dialog, driven by taps and keys: the list view (report
// view, header, check boxes, in-place editing, virtual rows, string widths), the tab control, the
// scroll bar control, the spin button and the bitmap button, with the notifications their parent
// gets.

#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "platform/core/CString.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ListSort.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Runs the common controls inside a live dialog and checks both their state and what they tell the
// parent. CommonTemplate lays the controls out, the fixture's Open creates the dialog and attaches
// `list`, and NotifyDialog records notifications, scroll messages and drawing requests while
// `answer` and `onScroll` play the program's part. Input goes through Do, which pumps the messages
// before the results are read. The records pile up, so a test clears them before the step it
// checks. Time is moved by hand through `clock`, on which type-ahead and repeated taps depend.
enum CommonId { kListView = 40, kTabs, kBar, kPicture, kSpin };

// A dialog that logs "<id>:<code>" for WM_NOTIFY and "scroll:<code>:<pos>" for the bar's
// messages, keeps the list-view notifications it got, and lets a test answer them.
class NotifyDialog : public RecordingDialog {
 public:
  using RecordingDialog::RecordingDialog;
  std::vector<NMLISTVIEW> changes;                 // LVN_ITEMCHANGED
  std::vector<std::u16string> endEdits;            // LVN_ENDLABELEDIT texts ("<null>" when cancelled)
  std::vector<int> asked;                          // rows asked for by LVN_GETDISPINFO
  std::vector<DRAWITEMSTRUCT> drawn;               // WM_DRAWITEM
  // Called for LVN_GETDISPINFO as well, and after the notification has been recorded, so a change
  // the test refuses still appears in the log.
  std::function<LRESULT(NMHDR*)> answer;           // null or 0: the default answer
  std::function<void(UINT code, int pos)> onScroll;

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Requests for row texts depend on how often the list paints, so they are kept out of the log
    // that tests compare exactly.
    if (hdr->code != LVN_GETDISPINFO) log.push_back(Note(static_cast<int>(wParam), hdr->code));
    // The structure is the sender's and holds good during the message only, so a copy is kept.
    if (hdr->code == LVN_ITEMCHANGED) changes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
    if (hdr->code == LVN_ENDLABELEDIT) {
      const auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      // A cancelled edit comes with a null text, which must be tested before a string is built
      // from it.
      endEdits.push_back(info->item.pszText ? std::u16string(info->item.pszText) : u"<null>");
    }
    if (hdr->code == LVN_GETDISPINFO) {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
      asked.push_back(info->item.iItem);
      if (info->item.mask & LVIF_TEXT) {
        // Row 5 answers "P5" in its first column and "Code 5" in the others, so a text shows which
        // row and column it was asked for.
        const std::string text = (info->item.iSubItem == 0 ? "P" : "Code ") + std::to_string(info->item.iItem);
        const std::u16string wide = Utf8ToUtf16(text);
        // The count takes in the terminator and is held to the buffer size given by the list.
        std::copy_n(wide.c_str(), std::min<std::size_t>(wide.size() + 1, static_cast<std::size_t>(info->item.cchTextMax)),
                    info->item.pszText);
      }
    }
    *result = answer ? answer(hdr) : 0;
    return TRUE;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
      const UINT code = LOWORD(wParam);
      // The position is the signed high word, so a negative one stays negative.
      const int pos = static_cast<short>(HIWORD(wParam));
      log.push_back("scroll:" + std::to_string(code) + ":" + std::to_string(pos));
      if (onScroll) onScroll(code, pos);
      return 0;
    }
    return RecordingDialog::WindowProc(message, wParam, lParam);
  }

 protected:
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override {
    drawn.push_back(*item);
    RecordingDialog::OnDrawItem(id, item);
  }
};

// Builds the same text as NotifyDialog::WindowProc logs. The default of 0 suits the codes that
// carry no position.
std::string Scroll(UINT code, int pos = 0) { return "scroll:" + std::to_string(code) + ":" + std::to_string(pos); }

DialogTemplate CommonTemplate(DWORD listStyle) {
  DialogTemplate t;
  t.caption = u"Lists";
  t.width = 300;
  t.height = 170;
  t.style |= WS_VISIBLE;
  t.Add(kListView, WC_LISTVIEW, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | listStyle, 6, 6, 200, 120,
        u"", WS_EX_CLIENTEDGE);
  t.Add(kTabs, WC_TABCONTROL, WS_VISIBLE | WS_TABSTOP, 210, 6, 84, 40);
  // BS_OWNERDRAW makes this button send WM_DRAWITEM to the dialog too, so tests that count drawn
  // rows or tabs must filter by control type.
  t.Add(kPicture, u"Button", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 210, 52, 32, 24);
  t.Add(kBar, u"ScrollBar", WS_VISIBLE | SBS_VERT, 280, 52, 14, 90);
  // UDS_HORZ puts the two buttons side by side, and without UDS_WRAP the position stops at the
  // ends of its range.
  t.Add(kSpin, UPDOWN_CLASS, WS_VISIBLE | WS_TABSTOP | UDS_HORZ | UDS_ARROWKEYS, 150, 135, 40, 20);
  t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 210, 140, 60, 22, u"OK");
  return t;
}

class CommonControlsTest : public DialogTest {
 protected:
  // Creates the dialog, borrows its list view and drops the messages of creation from the log. A
  // failed ASSERT in here leaves this helper only, not the test that called it.
  void Open(DWORD listStyle = LVS_EDITLABELS) {
    ASSERT_TRUE(dialog.CreateIndirect(CommonTemplate(listStyle)));
    list.Attach(driver.Control(kListView));
    PumpPending();
    dialog.log.clear();
  }
  void TearDown() override {
    // The list window belongs to the dialog, so the wrapper lets go of it before the base class
    // tears the dialog down.
    list.Detach();
    DialogTest::TearDown();
  }

  // Three survey points in three columns, the last right-aligned.
  void FillPoints() {
    // The widths 70, 50 and 50 put the columns at 0 to 70, 70 to 120 and 120 to 170; the hit tests
    // rely on these edges.
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 70);
    list.InsertColumn(1, u"Code", LVCFMT_LEFT, 50);
    list.InsertColumn(2, u"Height", LVCFMT_RIGHT, 50);
    const char16_t* rows[][3] = {{u"PT1", u"CP", u"10.5"}, {u"PT2", u"FENCE", u"11.0"}, {u"PT3", u"TREE", u"9.25"}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(list.InsertItem(i, rows[i][0]), i);
      list.SetItemText(i, 1, rows[i][1]);
      list.SetItemText(i, 2, rows[i][2]);
      // Row i carries 100 + i, by which notifications, sorting and owner drawing can be matched to
      // the row.
      list.SetItemData(i, 100 + static_cast<DWORD_PTR>(i));
    }
    PumpPending();
    dialog.log.clear();
  }

  void Do(const std::function<void()>& input) {
    input();
    PumpPending();
  }

  // A tap at a point of the list's client area, a second later than anything before it.
  void TapList(int x, int y) {
    // The gap keeps two taps on the same spot from being taken as a double click.
    clock.Advance(1000);
    Do([&] { driver.TapAt(list, x, y); });
  }

  RECT Row(int item, UINT code = LVIR_BOUNDS) const {
    RECT r{};
    list.GetItemRect(item, &r, code);
    return r;
  }

  NotifyDialog dialog{DialogTemplate{}};
  DialogDriver driver;
  CListCtrl list;
};

TEST_F(CommonControlsTest, ReportViewSelectsByTapAndKeysAndTellsTheParent) {
  Open();
  FillPoints();
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(1, 1), u"FENCE");
  EXPECT_EQ(list.GetItemData(2), 102u);
  const RECT second = Row(1);
  TapList(10, (second.top + second.bottom) / 2);
  EXPECT_EQ(driver.Selection(kListView), 1);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
  ASSERT_EQ(dialog.changes.size(), 1u);
  EXPECT_EQ(dialog.changes[0].iItem, 1);
  // Selection and focus come together in one notification, which is why exactly one change is
  // expected above.
  EXPECT_EQ(dialog.changes[0].uNewState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(dialog.changes[0].lParam, 101);
  EXPECT_THAT(dialog.log, Contains(Note(kListView, NM_CLICK)));

  dialog.changes.clear();
  Do([&] { driver.Press(VK_DOWN); });
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // Row 1 lost its selection and focus, row 2 got both.
  ASSERT_GE(dialog.changes.size(), 2u);
  // The row that loses the selection is reported before the row that gains it.
  EXPECT_EQ(dialog.changes.front().iItem, 1);
  EXPECT_EQ(dialog.changes.front().uNewState & LVIS_SELECTED, 0u);
  EXPECT_EQ(dialog.changes.back().iItem, 2);
  Do([&] { driver.Press(VK_HOME); });
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  // A tap below the rows clears the selection.
  TapList(10, Row(2).bottom + 10);
  EXPECT_EQ(list.GetSelectedCount(), 0u);
}

// Type-ahead: the keys typed within a second make one text, whose first row (ignoring case) is
// selected and shown; one letter typed again steps through its rows; after a pause a new text
// begins; a text no row begins with leaves the selection.
TEST_F(CommonControlsTest, TypedLettersSelectTheFirstRowBeginningWithThem) {
  Open();
  list.InsertColumn(0, u"Name", LVCFMT_LEFT, 150);
  const char16_t* names[] = {u"Airy 1830", u"Bessel 1841", u"Clarke 1858", u"Clarke 1866", u"Clarke 1880 (IGN)",
                             u"Everest 1830", u"GRS 1980", u"Test A", u"Test B", u"WGS 84"};
  for (int i = 0; i < static_cast<int>(std::size(names)); ++i) list.InsertItem(i, names[i]);
  // The focus is set directly, because a tap would select a row before the first letter is typed.
  Do([&] { ::SetFocus(list.GetSafeHwnd()); });
  const auto selected = [&] { return list.GetNextItem(-1, LVNI_SELECTED); };
  // The steps build on one another, so their order matters. "te" selects row 7, and "st b" typed
  // without a pause makes the text "test b", which moves to row 8. For "CLARKE 1880" rows 2, 3 and
  // 4 match until "clarke 188" leaves row 4 alone.
  const struct {
    const char* what;
    std::uint64_t pause;  // ms before the text
    const char16_t* typed;
    int row;  // the row selected after it
  } steps[] = {
      {"one letter", 0, u"b", 1},
      {"a new text after a pause", 1000, u"te", 7},
      {"the text grows on the row it still matches", 0, u"st b", 8},
      {"case is ignored", 1000, u"CLARKE 1880", 4},
      {"one letter again and again steps", 1000, u"c", 2},
      {"", 300, u"c", 3},
      {"", 300, u"c", 4},
      {"and wraps round", 300, u"c", 2},
      {"no row begins so: the selection stays", 1000, u"zz", 2},
      {"a space alone starts nothing", 1000, u" ", 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.what) + " \"" + Utf16ToUtf8(step.typed) + "\"");
    // The pause comes before the typing: 1000 ms is enough to begin a new text, while 300 ms still
    // counts as the same letter typed again.
    clock.Advance(step.pause);
    Do([&] { driver.Type(step.typed); });
    EXPECT_EQ(selected(), step.row);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // The focus must move with the selection, also in the steps where the row stays as it was.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), step.row);
  }
}

TEST_F(CommonControlsTest, SortingMovesRowsWithTheirTextsStatesAndFocus) {
  Open();
  FillPoints();
  // The data are now 102, 101 and 102, so descending order gives PT1, PT3, PT2.
  list.SetItemData(0, 102);  // two rows of one key: they keep their order
  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Descending by item data when the caller's value is -1.
  auto byData = [](LPARAM a, LPARAM b, LPARAM direction) -> int {
    // For 102 against 101 the comparison gives 1, which the direction of -1 turns into -1, putting
    // 102 first. Equal data give 0 whatever the direction.
    return static_cast<int>((a < b ? -1 : a > b ? 1 : 0) * direction);
  };
  EXPECT_TRUE(SortListItems(list, byData, -1));
  EXPECT_EQ(list.GetItemText(0, 0), u"PT1");
  EXPECT_EQ(list.GetItemText(1, 0), u"PT3");
  EXPECT_EQ(list.GetItemText(1, 2), u"9.25");
  EXPECT_EQ(list.GetItemText(2, 0), u"PT2");
  // The selected row was number 2 and is now number 1: its state went along with its texts.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
  EXPECT_FALSE(SortListItems(list, nullptr, 0));
}

TEST_F(CommonControlsTest, SubItemHitTestFindsRowColumnAndPart) {
  Open();
  FillPoints();
  const RECT first = Row(0);
  const int y = (first.top + first.bottom) / 2;
  // The x values 10, 90 and 150 fall in the first, second and third column, and 175 lies 5 pixels
  // past the end of the last one. A miss is expected to give item -1 and column 0.
  struct Case {
    int x, y;
    int item, subItem;
    UINT flags;
  } cases[] = {
      {10, y, 0, 0, LVHT_ONITEMLABEL},
      {90, y, 0, 1, LVHT_ONITEMLABEL},
      {150, y, 0, 2, LVHT_ONITEMLABEL},
      {150, y + (first.bottom - first.top), 1, 2, LVHT_ONITEMLABEL},
      {10, Row(2).bottom + 5, -1, 0, LVHT_NOWHERE},  // below the last row
      {175, y, -1, 0, LVHT_NOWHERE},                 // right of the last column
      {10, 2, -1, 0, LVHT_NOWHERE},                  // on the header
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info{};
    info.pt = POINT{c.x, c.y};
    EXPECT_EQ(list.SubItemHitTest(&info), c.item) << c.x << "," << c.y;
    EXPECT_EQ(info.iSubItem, c.subItem) << c.x << "," << c.y;
    EXPECT_EQ(info.flags, c.flags) << c.x << "," << c.y;
  }
  // With full-row select the rest of the row belongs to the row too.
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // The same point missed the row in the table above.
  EXPECT_EQ(list.HitTest(CPoint(175, y)), 0);
  RECT cell{};
  ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_BOUNDS, cell));
  // The third column begins after 70 + 50 pixels and is 50 wide.
  EXPECT_EQ(cell.left, 120);
  EXPECT_EQ(cell.right, 170);
}

TEST_F(CommonControlsTest, HeaderTapsAreColumnClicksAndShowSortArrows) {
  Open();
  FillPoints();
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 3);
  RECT heightRect{};
  ASSERT_TRUE(header->GetItemRect(2, &heightRect));
  Do([&] { driver.TapAt(*header, heightRect.left + 5, heightRect.bottom / 2); });
  ASSERT_THAT(dialog.log, Contains(Note(kListView, LVN_COLUMNCLICK)));

  HDITEM item{};
  item.mask = HDI_FORMAT;
  // The format is read first and the sort bit added to it, because setting HDF_SORTUP alone would
  // drop the column's alignment.
  header->GetItem(2, &item);
  item.fmt |= HDF_SORTUP;
  header->SetItem(2, &item);
  PumpPending();
  HDITEM back{};
  back.mask = HDI_FORMAT;
  header->GetItem(2, &back);
  EXPECT_EQ(back.fmt & (HDF_SORTUP | HDF_SORTDOWN), HDF_SORTUP);
  EXPECT_EQ(back.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);  // the column's own alignment stays
  // The arrow's widest line, just right of the text, in the shadow colour.
  POINT arrow{heightRect.right - 9, (heightRect.top + heightRect.bottom) / 2 + 1};
  ClientToScreen(*header, &arrow);
  EXPECT_EQ(GetScreenPixel(arrow.x, arrow.y), GetSysColor(COLOR_BTNSHADOW));
  // Changing the column's text keeps the arrow.
  LVCOLUMN column{};
  // The mask names the text alone, so the format, with its arrow, is no part of this change.
  column.mask = LVCF_TEXT;
  column.pszText = const_cast<LPWSTR>(u"Elev.");
  list.SetColumn(2, &column);
  header->GetItem(2, &back);
  EXPECT_EQ(back.fmt & HDF_SORTUP, HDF_SORTUP);

  // With LVS_NOSORTHEADER a header tap tells nothing.
  dialog.log.clear();
  list.ModifyStyle(0, LVS_NOSORTHEADER);
  Do([&] { driver.TapAt(*header, heightRect.left + 5, heightRect.bottom / 2); });
  EXPECT_THAT(dialog.log, ElementsAre());
}

TEST_F(CommonControlsTest, CheckBoxesToggleByTapOnTheBoxAndBySpace) {
  // Opened without LVS_EDITLABELS, so the tap on the label of a row already selected cannot open
  // an editor.
  Open(0);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  FillPoints();
  EXPECT_FALSE(list.GetCheck(0));
  const RECT first = Row(0);
  TapList(first.left + 6, (first.top + first.bottom) / 2);  // the box
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  ASSERT_FALSE(dialog.changes.empty());
  // The check is a state image number kept in the item's state bits: 1 is the empty box and 2 the
  // ticked one. This change is reported ahead of the selection that the same tap makes.
  EXPECT_EQ(dialog.changes.front().uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(dialog.changes.front().uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));

  TapList(60, (first.top + first.bottom) / 2);  // the label: selects only
  EXPECT_TRUE(list.GetCheck(0));
  // Space acts on the focused row, which is row 0 after the taps.
  Do([&] { driver.Press(VK_SPACE); });
  EXPECT_FALSE(list.GetCheck(0));

  // A parent that refuses the change keeps the check as it is.
  dialog.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING ? TRUE : 0; };
  // LVN_ITEMCHANGING is sent before the change, and TRUE as its answer stops it, so the box stays
  // unticked.
  Do([&] { driver.Press(VK_SPACE); });
  EXPECT_FALSE(list.GetCheck(0));
  dialog.answer = nullptr;
  list.SetCheck(2, TRUE);
  EXPECT_TRUE(list.GetCheck(2));
}

TEST_F(CommonControlsTest, InPlaceEditingStoresOnlyWhatTheParentAccepts) {
  Open();
  FillPoints();
  dialog.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ENDLABELEDIT ? TRUE : 0; };

  struct Case {
    int item;
    UINT endKey;
    bool accept;
    const char16_t* told;
    const char16_t* stored;
  } cases[] = {
      {0, VK_RETURN, true, u"X1", u"X1"},
      {1, VK_ESCAPE, true, u"<null>", u"PT2"},
      {2, VK_RETURN, false, u"X1", u"PT3"},
  };
  for (const Case& c : cases) {
    dialog.endEdits.clear();
    // The flag is copied into the function, since `answer` outlives the loop variable it comes
    // from.
    dialog.answer = [accept = c.accept](NMHDR* hdr) -> LRESULT {
      return hdr->code == LVN_ENDLABELEDIT && accept ? TRUE : 0;
    };
    CEdit* editor = list.EditLabel(c.item);
    ASSERT_NE(editor, nullptr);
    CString shown;
    editor->GetWindowText(shown);
    EXPECT_EQ(shown, list.GetItemText(c.item, 0));
    EXPECT_EQ(::GetFocus(), editor->m_hWnd);
    Do([&] {
      driver.Type(u"X1");  // the whole text was selected
      driver.Press(c.endKey);
    });
    EXPECT_EQ(list.GetEditControl(), nullptr);
    // The parent is told the typed text even when it then refuses it: row 2 reports X1 but keeps
    // PT3. Esc reports no text, and row 1 keeps PT2 although the answer would have been TRUE.
    EXPECT_THAT(dialog.endEdits, ElementsAre(std::u16string(c.told)));
    EXPECT_EQ(list.GetItemText(c.item, 0), c.stored);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));  // Enter and Esc went to the editor, not to the dialog
  }

  // A second tap on the selected row's label opens the editor; a tap elsewhere ends it, keeping the text.
  dialog.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ENDLABELEDIT ? TRUE : 0; };
  const RECT third = Row(2);
  // The first tap only selects the row; the editor opens on a tap that finds the row selected
  // already.
  TapList(20, (third.top + third.bottom) / 2);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  TapList(20, (third.top + third.bottom) / 2);
  ASSERT_NE(list.GetEditControl(), nullptr);
  Do([&] { driver.Type(u"PT9"); });
  // Leaving the editor by a tap asks the parent just as Enter does, and the answer set above
  // accepts the text.
  TapList(20, (Row(0).top + Row(0).bottom) / 2);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_EQ(list.GetItemText(2, 0), u"PT9");
}

TEST_F(CommonControlsTest, VirtualListOfAHundredThousandRowsAsksOnlyForWhatItShows) {
  // With LVS_OWNERDATA the list holds no texts and asks for them through LVN_GETDISPINFO, which
  // NotifyDialog answers.
  Open(LVS_OWNERDATA);
  list.InsertColumn(0, u"Name", LVCFMT_LEFT, 90);
  list.InsertColumn(1, u"Code", LVCFMT_LEFT, 90);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  list.SetItemCountEx(100000);
  // Requests made while the list was set up are dropped, so that what follows comes from one
  // repaint.
  dialog.asked.clear();
  list.Invalidate();
  PumpPending();
  const int page = list.GetCountPerPage();
  ASSERT_GT(page, 2);
  EXPECT_EQ(list.GetItemCount(), 100000);
  ASSERT_FALSE(dialog.asked.empty());
  // With row 0 at the top the full rows are 0 to page - 1; row `page` itself is allowed because it
  // may show in part.
  EXPECT_LE(*std::max_element(dialog.asked.begin(), dialog.asked.end()), page);

  Do([&] {
    driver.Focus(kListView);
    driver.Press(VK_END);
  });
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 99999);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 99999);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // The last row stands at the bottom of the page: with 6 rows to a page the top row would be
  // 99994.
  EXPECT_EQ(list.GetTopIndex(), 100000 - page);
  dialog.asked.clear();
  list.Invalidate();
  PumpPending();
  ASSERT_FALSE(dialog.asked.empty());
  EXPECT_GE(*std::min_element(dialog.asked.begin(), dialog.asked.end()), 100000 - page);
  EXPECT_EQ(list.GetItemText(99999, 1), u"Code 99999");

  // A tap on the bar above its thumb pages up; on a row it selects that row.
  RECT window{}, client{};
  ::GetWindowRect(list, &window);
  ::GetClientRect(list, &client);
  // Six pixels right of the client area lies the vertical scroll bar, and half way down is above
  // the thumb, which is near the bottom after End.
  POINT barPoint{client.right + 6, client.bottom / 2};
  ClientToScreen(list, &barPoint);
  Do([&] { InjectTap(barPoint.x, barPoint.y); });
  // One page up from the last page: with 6 rows to a page, from 99994 to 99988.
  EXPECT_EQ(list.GetTopIndex(), 100000 - 2 * page);
  const RECT row = Row(100000 - 2 * page + 1);
  // One tap on the box both selects the row and ticks it. The list keeps the ticks itself, as the
  // parent here supplies nothing but texts.
  TapList(8, (row.top + row.bottom) / 2);  // on its check box
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 100000 - 2 * page + 1);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_TRUE(list.GetCheck(100000 - 2 * page + 1));
  EXPECT_FALSE(list.GetCheck(99999));

  // Finding rows is the parent's business in a virtual list.
  dialog.answer = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code != LVN_ODFINDITEM) return 0;
    // The notification begins with its NMHDR, so the pointer to the header is also the pointer to
    // the whole structure.
    const auto* find = reinterpret_cast<NMLVFINDITEM*>(hdr);
    return find->lvfi.lParam == 77 ? 76543 : -1;
  };
  LVFINDINFO find{};
  find.flags = LVFI_PARAM;
  find.lParam = 77;
  // A start of -1 searches from the first row. The result is the number the parent answered, not
  // something the list looked up.
  EXPECT_EQ(::SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 76543);
  // Fewer rows forget the state of the rows that went.
  list.SetItemCountEx(10);
  // The selected row was near 100000 and no longer exists in a list of 10.
  EXPECT_EQ(list.GetSelectedCount(), 0u);
  EXPECT_LE(list.GetTopIndex(), 10 - page);
}

TEST_F(CommonControlsTest, OwnerDrawnRowsAreDrawnByTheParentAndSmallImagesBeforeTheLabel) {
  Open(LVS_OWNERDRAWFIXED);
  FillPoints();
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  dialog.drawn.clear();
  list.Invalidate();
  PumpPending();
  std::vector<DRAWITEMSTRUCT> rows;
  // The owner-drawn picture button sends WM_DRAWITEM to the same dialog, so only the list's
  // requests are picked out.
  for (const DRAWITEMSTRUCT& item : dialog.drawn)
    if (item.CtlType == ODT_LISTVIEW) rows.push_back(item);
  ASSERT_EQ(rows.size(), 3u);
  for (const DRAWITEMSTRUCT& item : rows) {
    EXPECT_EQ(item.CtlID, static_cast<UINT>(kListView));
    EXPECT_EQ((item.itemState & ODS_SELECTED) != 0, item.itemID == 1) << item.itemID;
    EXPECT_EQ(item.itemData, 100u + item.itemID);
    const RECT bounds = Row(static_cast<int>(item.itemID));
    // The parent is given the whole row to draw, not one request for each column.
    EXPECT_TRUE(EqualRect(&item.rcItem, &bounds));
  }

  // Not owner-drawn: the row's small image stands at the left of its first cell.
  list.ModifyStyle(LVS_OWNERDRAWFIXED, 0);
  HDC screen = ::GetDC(nullptr);
  // The bitmap is made to match the screen, because a new memory DC is monochrome and a bitmap
  // matched to that would lose the green.
  HBITMAP strip = CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, strip);
  RECT all{0, 0, 16, 16};
  HBRUSH green = CreateSolidBrush(RGB(0, 170, 0));
  FillRect(memory, &all, green);
  DeleteObject(green);
  // A bitmap can be selected into one DC at a time, so it is taken out before the image list reads
  // it and before it is deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 1, 1));
  // The cast chooses the form of Add that takes a mask bitmap; a plain null could also mean a mask
  // colour. The image list copies the picture, so the strip can be deleted afterwards.
  images.Add(strip, static_cast<HBITMAP>(nullptr));
  DeleteObject(strip);
  list.SetImageList(&images, LVSIL_SMALL);
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 2;
  item.iImage = 0;
  list.SetItem(&item);
  PumpPending();
  const RECT icon = Row(2, LVIR_ICON);
  // The icon's part of the row is the 16-pixel picture and 2 more, and the label begins right
  // after it.
  EXPECT_EQ(icon.right - icon.left, 18);
  POINT p{icon.left + 8, (icon.top + icon.bottom) / 2};
  ClientToScreen(list, &p);
  EXPECT_EQ(GetScreenPixel(p.x, p.y), RGB(0, 170, 0));
  EXPECT_EQ(Row(2, LVIR_LABEL).left, icon.right);
  // The list window outlives `images`, so it must give up the image list before that is destroyed
  // at the end of the test.
  list.SetImageList(nullptr, LVSIL_SMALL);
}

TEST_F(CommonControlsTest, TabControlChangesTabByTapAndArrowsUnlessTheParentRefuses) {
  Open();
  CTabCtrl tabs;
  tabs.Attach(driver.Control(kTabs));
  for (const char16_t* name : {u"Grid", u"Ground", u"Design"}) tabs.InsertItem(tabs.GetItemCount(), name);
  EXPECT_EQ(tabs.GetCurSel(), 0);
  Do([&] { driver.Focus(kTabs); });
  dialog.log.clear();
  RECT second{};
  ASSERT_TRUE(tabs.GetItemRect(1, &second));
  Do([&] { driver.TapAt(tabs, (second.left + second.right) / 2, (second.top + second.bottom) / 2); });
  EXPECT_EQ(driver.Selection(kTabs), 1);
  // The parent is asked before the change and told after it, in that order.
  EXPECT_THAT(dialog.log, ElementsAre(Note(kTabs, TCN_SELCHANGING), Note(kTabs, TCN_SELCHANGE)));

  dialog.log.clear();
  dialog.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING ? TRUE : 0; };
  Do([&] { driver.Press(VK_RIGHT); });
  EXPECT_EQ(tabs.GetCurSel(), 1);
  // After a refusal the second notification must not come, since nothing changed.
  EXPECT_THAT(dialog.log, ElementsAre(Note(kTabs, TCN_SELCHANGING)));
  dialog.answer = nullptr;
  Do([&] { driver.Press(VK_RIGHT); });
  EXPECT_EQ(tabs.GetCurSel(), 2);
  // The program's own choice tells nothing.
  dialog.log.clear();
  // SetCurSel returns the tab selected before, here the third one.
  EXPECT_EQ(tabs.SetCurSel(0), 2);
  EXPECT_THAT(dialog.log, ElementsAre());

  // Owner-drawn tabs are drawn by the parent, the selected one marked.
  tabs.ModifyStyle(0, TCS_OWNERDRAWFIXED);
  dialog.drawn.clear();
  tabs.Invalidate();
  PumpPending();
  std::vector<DRAWITEMSTRUCT> tabItems;
  for (const DRAWITEMSTRUCT& item : dialog.drawn)
    if (item.CtlType == ODT_TAB) tabItems.push_back(item);
  ASSERT_EQ(tabItems.size(), 3u);
  for (const DRAWITEMSTRUCT& item : tabItems) {
    // Tab 0 is the one marked, because SetCurSel has just chosen it.
    EXPECT_EQ((item.itemState & ODS_SELECTED) != 0, item.itemID == 0) << item.itemID;
  }
  RECT page{0, 0, 84, 40};
  tabs.AdjustRect(FALSE, &page);
  // The page left for the contents begins at or below the lower edge of the tabs.
  EXPECT_GT(page.top, second.bottom - 1);
  // The window is the dialog's, so the local wrapper gives it up before going out of scope.
  tabs.Detach();
}

TEST_F(CommonControlsTest, ScrollBarTellsItsParentAndMovesOnlyWhenTold) {
  Open();
  CScrollBar bar;
  bar.Attach(driver.Control(kBar));
  // With a range of 0 to 20 and a page of 5, the highest position is 20 - 5 + 1 = 16.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 20, 5, 0, 0};
  bar.SetScrollInfo(&info);
  // The bar reports what was pressed and leaves its position alone, so this handler moves it as a
  // program would. It does nothing on SB_THUMBTRACK, so a drag takes effect when the thumb is let
  // go.
  dialog.onScroll = [&](UINT code, int pos) {
    int now = bar.GetScrollPos();
    if (code == SB_LINEDOWN) ++now;
    if (code == SB_PAGEDOWN) now += 5;
    if (code == SB_THUMBPOSITION) now = pos;
    if (code == SB_BOTTOM) now = 20;
    bar.SetScrollPos(now);
  };
  RECT r{};
  bar.GetClientRect(&r);
  Do([&] { driver.TapAt(bar, r.right / 2, r.bottom - 3); });  // the down arrow
  EXPECT_THAT(dialog.log, ElementsAre(Scroll(SB_LINEDOWN), Scroll(SB_ENDSCROLL)));
  EXPECT_EQ(bar.GetScrollPos(), 1);
  dialog.log.clear();
  // Twenty pixels from the bottom is above the 14-pixel arrow and below the thumb, which is still
  // near the top at position 1.
  Do([&] { driver.TapAt(bar, r.right / 2, r.bottom - 20); });  // below the thumb
  EXPECT_THAT(dialog.log, ElementsAre(Scroll(SB_PAGEDOWN), Scroll(SB_ENDSCROLL)));
  EXPECT_EQ(bar.GetScrollPos(), 6);

  // Dragging the thumb tracks, then sets the position where it was let go.
  dialog.log.clear();
  // Finds the thumb at position 6: below the upper arrow of 14, the channel is the height less
  // both arrows, shared among 21 positions, and 1 more pixel lands inside the thumb. A bar 90 high
  // gives 14 + 1 + 62 * 6 / 21 = 32.
  POINT thumb{r.right / 2, 14 + 1 + (r.bottom - 28) * 6 / 21};
  // Just above the lower arrow, which is far enough to bring the thumb to its last position.
  POINT low{thumb.x, r.bottom - 14 - 2};
  ClientToScreen(bar, &thumb);
  ClientToScreen(bar, &low);
  Do([&] {
    InjectMouseButton(MouseButton::Left, true, thumb.x, thumb.y);
    InjectMouseMove(low.x, low.y);
    InjectMouseButton(MouseButton::Left, false, low.x, low.y);
  });
  ASSERT_GE(dialog.log.size(), 3u);
  EXPECT_EQ(dialog.log.back(), Scroll(SB_ENDSCROLL));
  EXPECT_EQ(dialog.log[dialog.log.size() - 2], Scroll(SB_THUMBPOSITION, 16));
  // Finding the text at index 0 makes this a test of the beginning alone; the position tracked on
  // the way is left open.
  EXPECT_EQ(dialog.log.front().rfind("scroll:" + std::to_string(SB_THUMBTRACK), 0), 0u);
  EXPECT_EQ(bar.GetScrollPos(), 16);
  // The position never passes the range less the page.
  bar.SetScrollPos(40);
  EXPECT_EQ(bar.GetScrollPos(), 16);
  bar.Detach();
}

TEST_F(CommonControlsTest, SpinButtonStepsWithinItsRangeAndTellsItsParent) {
  Open();
  CSpinButtonCtrl spin;
  spin.Attach(driver.Control(kSpin));
  RECT r{};
  spin.GetClientRect(&r);
  // A quarter and three quarters of the width are the middles of the two buttons.
  auto left = [&] { Do([&] { driver.TapAt(spin, r.right / 4, r.bottom / 2); }); };
  auto right = [&] { Do([&] { driver.TapAt(spin, r.right * 3 / 4, r.bottom / 2); }); };
  spin.SetRange32(1, 3);
  spin.SetPos(1);
  right();
  EXPECT_THAT(dialog.log, ElementsAre(Scroll(SB_THUMBPOSITION, 2), Scroll(SB_ENDSCROLL, 2)));
  EXPECT_EQ(spin.GetPos32(), 2);
  dialog.log.clear();
  left();
  left();  // at the lower end: the position stays, the press still ends
  // The second tap would step from 1 to 0, which is outside the range, so no position is sent and
  // only the end of the press is.
  EXPECT_THAT(dialog.log, ElementsAre(Scroll(SB_THUMBPOSITION, 1), Scroll(SB_ENDSCROLL, 1), Scroll(SB_ENDSCROLL, 1)));
  // The high word of 0 says that the position is within the range.
  EXPECT_EQ(spin.GetPos(), static_cast<DWORD>(MAKELONG(1, 0)));

  // Arrow keys step as the buttons do, each ending its scroll.
  Do([&] { driver.Focus(kSpin); });
  dialog.log.clear();
  Do([&] {
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
  });
  EXPECT_EQ(spin.GetPos32(), 3);
  // The third press finds the position at 3 already, so it adds an end but no step.
  EXPECT_THAT(dialog.log, ElementsAre(Scroll(SB_THUMBPOSITION, 2), Scroll(SB_ENDSCROLL, 2), Scroll(SB_THUMBPOSITION, 3),
                                      Scroll(SB_ENDSCROLL, 3), Scroll(SB_ENDSCROLL, 3)));

  // A range of one: the arrows change nothing.
  spin.SetRange32(1, 1);
  // Setting the range does not move the position, which is still 3 here, so it is set again.
  spin.SetPos(1);
  right();
  Do([&] { driver.Press(VK_LEFT); });
  EXPECT_EQ(spin.GetPos32(), 1);
  int low = 0, high = 0;
  spin.GetRange32(low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 1);
  // A position set outside the range is brought into it.
  spin.SetRange32(1, 10);
  spin.SetPos(25);
  BOOL error = TRUE;
  // The position was brought down to 10 when it was set, so the reading is in range and the error
  // flag is cleared.
  EXPECT_EQ(spin.GetPos32(&error), 10);
  EXPECT_FALSE(error);
  spin.Detach();
}

TEST_F(CommonControlsTest, StringWidthsInTheListsFont) {
  Open();
  EXPECT_EQ(list.GetStringWidth(u""), 0);
  const int one = list.GetStringWidth(u"Zone");
  EXPECT_GT(one, 0);
  // Widths are compared with each other and not with fixed numbers, because those depend on the
  // font.
  EXPECT_GT(list.GetStringWidth(u"Zone Zone"), one);
}

TEST_F(CommonControlsTest, BitmapButtonShowsTheImageOfItsState) {
  Open();
  // Makes a 32 by 24 bitmap of one colour, the size given to the button in CommonTemplate, so one
  // pixel in the middle tells which image is showing.
  auto solid = [](COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 24);
    ::ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 32, 24};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
  };
  const COLORREF up = RGB(200, 0, 0), down = RGB(0, 160, 0), focus = RGB(0, 0, 200), disabled = RGB(90, 90, 90);
  CBitmapButton button;
  ASSERT_TRUE(button.SubclassDlgItem(kPicture, &dialog));
  ASSERT_TRUE(button.LoadBitmaps(solid(up), solid(down), solid(focus), solid(disabled)));
  RECT r{};
  button.GetWindowRect(&r);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The button must have been painted before its pixel is read from the screen.
  PumpPending();
  EXPECT_EQ(GetScreenPixel(middle.x, middle.y), up);
  Do([&] { driver.Focus(kPicture); });
  EXPECT_EQ(GetScreenPixel(middle.x, middle.y), focus);
  // Press and release are sent apart, so the image of the held button can be read in between. It
  // takes precedence over the focus image.
  Do([&] { InjectMouseButton(MouseButton::Left, true, middle.x, middle.y); });
  EXPECT_EQ(GetScreenPixel(middle.x, middle.y), down);
  Do([&] { InjectMouseButton(MouseButton::Left, false, middle.x, middle.y); });
  // The button keeps the focus after the release, so the focus image returns and not the plain
  // one.
  EXPECT_EQ(GetScreenPixel(middle.x, middle.y), focus);
  EXPECT_THAT(dialog.log, Contains(Note(kPicture, BN_CLICKED)));
  Do([&] { button.EnableWindow(FALSE); });
  EXPECT_EQ(GetScreenPixel(middle.x, middle.y), disabled);
  // The dialog's button lives on after this test's object, so its window procedure is given back
  // first.
  button.UnsubclassWindow();
}

TEST_F(CommonControlsTest, ImageListCutsStripsAndLeavesOutTheMaskColour) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 32, 16);
  ::ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, strip);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), blue = CreateSolidBrush(RGB(0, 0, 255));
  // The strip holds two pictures of 16 by 16. The dot lies in the second one, where its 20 to 28
  // become 4 to 12.
  RECT all{0, 0, 32, 16}, dot{20, 4, 28, 12};
  FillRect(memory, &all, magenta);
  FillRect(memory, &dot, blue);
  // The strip is released from the DC so that the image list can read it.
  SelectObject(memory, old);

  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
  // Add returns the index of the first new picture, and the strip's width of 32 gives two of them.
  EXPECT_EQ(images.Add(strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  // Drawn over white: the mask colour leaves the white, the dot shows.
  HDC screenDc = ::GetDC(nullptr);
  RECT area{0, 0, 40, 20};
  FillRect(screenDc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(images.GetSafeHandle(), 1, screenDc, 0, 0, ILD_TRANSPARENT);
  // In the second picture (1, 1) has the mask colour, so the white beneath stays, while (5, 8)
  // falls on the dot.
  EXPECT_EQ(GetPixel(screenDc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(screenDc, 5, 8), RGB(0, 0, 255));
  ::ReleaseDC(nullptr, screenDc);
  // The list holds pictures 0 and 1, so drawing number 2 must fail.
  EXPECT_FALSE(ImageList_Draw(images.GetSafeHandle(), 2, memory, 0, 0, ILD_NORMAL));
  DeleteObject(magenta);
  DeleteObject(blue);
  DeleteDC(memory);
  DeleteObject(strip);
}

TEST_F(CommonControlsTest, SampleScreenshot) {
  Open(0);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  FillPoints();
  list.SetCheck(1, TRUE);
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CTabCtrl tabs;
  tabs.Attach(driver.Control(kTabs));
  for (const char16_t* name : {u"Grid", u"Ground"}) tabs.InsertItem(tabs.GetItemCount(), name);
  // The wrapper was needed for adding the tabs only, and the window stays with the dialog.
  tabs.Detach();
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 20, 5, 8, 0};
  ::SetScrollInfo(driver.Control(kBar), SB_CTL, &info, TRUE);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // The picture goes to the directory named by the environment variable, so that it can be kept,
  // or else to the test's temporary one.
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "common-controls.png";
  ASSERT_TRUE(driver.Screenshot(path));
  EXPECT_TRUE(std::filesystem::exists(path));
  // The selected row is highlighted across the row (full-row select) when the list has the focus.
  Do([&] { driver.Focus(kListView); });
  const RECT second = Row(1);
  // The last column ends here, so the colour shows that the highlight reaches past the first cell.
  POINT p{second.right - 3, (second.top + second.bottom) / 2};  // between the text and the grid line
  ClientToScreen(list, &p);
  EXPECT_EQ(GetScreenPixel(p.x, p.y), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
}  // namespace marvek::ui::testing
