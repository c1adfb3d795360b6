// Owner-drawn report lists: check toggles by tap, option lists, column auto-size, selection by
// item data, the cell texts as drawn (alignment blanks and "..."), and in-place cell editing.

#include "app/ui/controls/ListControls.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

// A report list (owner-drawn rows) and an option list.
constexpr char kLayout[] =
    "dialog\t962\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "control\t500\tSysListView32\t0x50010401\t4\t4\t300\t90\t0\n"
    "control\t501\tSysListView32\t0x50014001\t4\t100\t300\t80\t0\n"
    "end\n";

// Records the end-of-label-edit notifications the cell editors send.
class NotifyDialog : public CFSDialog {
 public:
  NotifyDialog() : CFSDialog(962) {}
  // Only the header is read until the code shows that this is a label-edit message. A null text
  // means that the edit was cancelled and is stored as "<null>". The item's lParam carries the key
  // that ended the edit, and wParam the id of the list rather than of the editor. The message
  // still goes on to the base class.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
    if (info->hdr.code == LVN_ENDLABELEDIT) {
      ends.push_back(info->item.pszText ? CString(info->item.pszText) : CString(u"<null>"));
      keys.push_back(static_cast<int>(info->item.lParam));
      ids.push_back(static_cast<int>(wParam));
    }
    return CFSDialog::OnNotify(wParam, lParam, result);
  }
  std::vector<CString> ends;
  std::vector<int> keys, ids;
};

// Builds a modeless dialog and binds both lists to its controls. m_layouts is declared first and
// so destroyed last, because SetDialogResources is given only a plain pointer to it.
class ListControlsTest : public marvek::testing::DialogTest {
 protected:
  ListControlsTest() : m_layouts(marvek::testing::LanguageFileOf(kLayout)) {
    SetDialogResources(m_layouts.get());
    EXPECT_TRUE(dialog.CreateModeless(962));
    EXPECT_TRUE(list.SubclassDlgItem(500, &dialog));
    EXPECT_TRUE(options.SubclassDlgItem(501, &dialog));
    list.InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
    list.InsertColumn(1, u"Height", LVCFMT_RIGHT, 80);
    // Four pixels is below the smallest width that can be edited, which the cell-editing test
    // relies on.
    list.InsertColumn(2, u"Narrow", LVCFMT_LEFT, 4);
    for (const char16_t* name : {u"P1", u"P2", u"A rather long point description"}) {
      const int item = list.InsertItem(list.GetItemCount(), name);
      list.SetItemText(item, 1, u"12.5");
      // The rows carry 100, 101 and 102, so a row's data cannot be mistaken for its index.
      list.SetItemData(item, static_cast<DWORD_PTR>(100 + item));
    }
    PumpPending();
  }
  // The lists are detached first, so that destroying the dialog's windows does not involve the two
  // wrapper objects.
  ~ListControlsTest() override {
    list.UnsubclassWindow();
    options.UnsubclassWindow();
    dialog.DestroyWindow();
  }
  // Gives the point in screen coordinates, as InjectTap needs it. For LVIR_BOUNDS, x is 30 pixels
  // from the row's left edge instead of the middle.
  POINT CentreOf(CListCtrl& control, int item, int code) {
    RECT r{};
    control.GetItemRect(item, &r, code);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (code == LVIR_BOUNDS) p.x = r.left + 30;
    control.ClientToScreen(&p);
    return p;
  }

  std::shared_ptr<const LanguageFile> m_layouts;
  NotifyDialog dialog;
  CEditableListCtrl list;
  COptionListCtrl options;
};

TEST_F(ListControlsTest, ATapOnAnOptionTogglesItsCheckAndSelectsIt) {
  const int first = options.AddOption(u"Show points", 7);
  const int second = options.AddOption(u"Show lines", 8);
  // An id without a text adds no row, so the count below stays at 2.
  EXPECT_EQ(options.AddOptionById(99999, 9), -1);
  EXPECT_EQ(options.GetItemCount(), 2);
  EXPECT_TRUE(options.GetExtendedStyle() & LVS_EX_CHECKBOXES);
  PumpPending();
  // On the check box.
  RECT bounds{};
  options.GetItemRect(second, &bounds, LVIR_BOUNDS);
  UINT flags = 0;
  int x = bounds.left;
  // Steps along the middle of the row until the hit test reports the check box, so the test does
  // not depend on where the box is drawn. `flags` keeps the last answer, which lets the ASSERT
  // below tell a find from a search that ran out after 30 pixels.
  for (; x < bounds.left + 30; ++x) {
    options.HitTest(CPoint(x, (bounds.top + bounds.bottom) / 2), &flags);
    if (flags & LVHT_ONITEMSTATEICON) break;
  }
  ASSERT_TRUE(flags & LVHT_ONITEMSTATEICON) << "no check box found";
  POINT box{x, (bounds.top + bounds.bottom) / 2};
  options.ClientToScreen(&box);
  InjectTap(box.x, box.y);
  PumpPending();
  EXPECT_TRUE(options.GetCheck(second));
  EXPECT_EQ(options.GetNextItem(-1, LVNI_SELECTED), second);
  // On the label of the other item.
  clock.Advance(1000);
  const POINT label = CentreOf(options, first, LVIR_LABEL);
  InjectTap(label.x, label.y);
  PumpPending();
  EXPECT_TRUE(options.GetCheck(first));
  EXPECT_EQ(options.GetNextItem(-1, LVNI_SELECTED), first);
  EXPECT_EQ(options.GetSelectedCount(), 1u);
  EXPECT_EQ(options.GetItemData(first), 7u);
  // This tap lands on the same spot as the last one, so a second passes first; two quick taps
  // there could count as a double click.
  clock.Advance(1000);
  InjectTap(label.x, label.y);
  PumpPending();
  EXPECT_FALSE(options.GetCheck(first));
}

TEST_F(ListControlsTest, ColumnsFitTheirTextsAndSelectionFollowsData) {
  list.AutoSizeColumns();
  CClientDC dc(&list);
  // The texts have to be measured in the list's own font, or the expected widths would not match
  // the columns. A list without a font is measured with the DC's default.
  CFont* before = list.GetFont() ? dc.SelectObject(list.GetFont()) : nullptr;
  const int longest = dc.GetTextExtent(CString(u"A rather long point description")).cx;
  const int header = dc.GetTextExtent(CString(u"Narrow")).cx;
  if (before) dc.SelectObject(before);
  EXPECT_EQ(list.GetColumnWidth(0), longest + 16);
  EXPECT_EQ(list.GetColumnWidth(2), header + 16) << "an empty column as wide as its header";
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  list.AutoSizeColumns();
  EXPECT_EQ(list.GetColumnWidth(0), longest + 32) << "16 more for the check boxes";

  int index = -1;
  EXPECT_TRUE(list.SelectItemByData(&index, 102));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // A failed search sets the index to 0, which is also a valid row, so callers have to go by the
  // return value.
  EXPECT_FALSE(list.SelectItemByData(&index, 999));
  EXPECT_EQ(index, 0);
  list.ClearSelection();
  EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_F(ListControlsTest, CellsAreDrawnWithTheirAlignmentBlanksAndShortened) {
  // At 60 pixels the long name of row 2 cannot fit, which forces the shortening checked below.
  list.SetColumnWidth(0, 60);
  RecordingDC dc(320, 40);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTVIEW;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = dc.GetSafeHdc();
  item.rcItem = RECT{0, 0, 300, 18};
  item.itemID = 2;
  // Drawing into a recording DC shows the strings as they are passed to DrawText, one per cell in
  // column order. The blanks are part of those strings, not an offset of the rectangle.
  list.DrawItem(&item);
  std::vector<std::u16string> texts;
  for (const DrawCall& call : dc.Calls("DrawText")) texts.push_back(call.text);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].substr(0, 2), u"  ") << "left-aligned: two blanks in front";
  EXPECT_EQ(texts[0].substr(texts[0].size() - 3), u"...") << "too wide: shortened";
  EXPECT_EQ(texts[1], u"12.5  ") << "right-aligned: two blanks after";
}

TEST_F(ListControlsTest, CellEditingStoresTheTypedText) {
  // The arguments are row, then column. Column 2 is 4 pixels wide and column 7 does not exist;
  // both give no editor.
  EXPECT_EQ(list.EditCell(0, 2), nullptr) << "a column narrower than 5 pixels";
  EXPECT_EQ(list.EditCell(0, 7), nullptr);
  CFSListCtrlEdit* editor = list.EditCell(0, 1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(editor->GetSafeHwnd()), static_cast<int>(CEditableListCtrl::kEditorId));
  // The editor takes over the alignment of its column, and "Height" is right-aligned.
  EXPECT_TRUE(editor->GetStyle() & ES_RIGHT);
  EXPECT_EQ(::GetFocus(), editor->GetSafeHwnd());
  editor->SetWindowText(u"13.75");
  InjectKeyPress(VK_RETURN);
  PumpPending();
  EXPECT_EQ(list.GetItemText(0, 1), u"13.75");
  EXPECT_EQ(list.GetDlgItem(CEditableListCtrl::kEditorId), nullptr) << "the editor is gone";

  // Ending an edit destroys the editor, so the old pointer is replaced and not used again.
  editor = list.EditCell(1, 0);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->GetStyle() & WS_TABSTOP);
  editor->SetWindowText(u"dropped");
  InjectKeyPress(VK_ESCAPE);
  PumpPending();
  // Escape leaves the cell as it was, yet the dialog is still notified, with a null text.
  EXPECT_EQ(list.GetItemText(1, 0), u"P2");
  EXPECT_THAT(dialog.ends, ::testing::ElementsAre(u"13.75", u"<null>"));
  EXPECT_THAT(dialog.keys, ::testing::ElementsAre(VK_RETURN, VK_ESCAPE));
  EXPECT_THAT(dialog.ids, ::testing::ElementsAre(500, 500));
}

TEST_F(ListControlsTest, TheCellEditorEndsOnTabAndWidensToTheListsEdge) {
  CFSListCtrlEdit* editor = list.EditCell(0, 0);
  ASSERT_NE(editor, nullptr);
  CRect before;
  editor->GetWindowRect(&before);
  // The character '%' is 0x25, the same number as VK_LEFT, and '(' is 0x28, the same as VK_DOWN.
  // An editor that mixed up characters and key codes would end here instead of taking the text.
  driver.Type(u"%(");  // typed arrow-key characters are text
  PumpPending();
  ASSERT_NE(list.GetDlgItem(CEditableListCtrl::kEditorId), nullptr);
  driver.Type(u"a long name that goes on and on past the edge of the list");
  PumpPending();
  CRect after, client;
  editor->GetWindowRect(&after);
  // The right edge is compared with the list's client area, so `after` is converted to it.
  // `before` stays in screen coordinates, which does not matter for its width.
  list.ScreenToClient(&after);
  list.GetClientRect(&client);
  EXPECT_GT(after.Width(), before.Width());
  EXPECT_EQ(after.right, client.right) << "no wider than the list";
  // Tab ends the edit as Enter does and is reported as the ending key.
  InjectKeyPress(VK_TAB);
  PumpPending();
  ASSERT_EQ(dialog.ends.size(), 1u);
  EXPECT_THAT(dialog.ends[0].ToUtf8(), ::testing::StartsWith("%(a long"));
  EXPECT_EQ(dialog.keys[0], VK_TAB);
}

}  // namespace
}  // namespace marvek::ui::testing
