// List box and combo box. The combo box's drop-down is a pop-up list box of the class
// "ComboLBox", owned by the combo box, which tells its owner when a row is chosen or the list is
// dismissed.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WideChar.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui {
namespace {

// From a drop-down list to its combo box: wParam 1 when the current row was chosen, 0 when the
// list was dismissed.
constexpr UINT kDropListDone = 0x03F0;
// The property of a drop-down list naming its combo box (its owner is the combo's dialog).
const char16_t* const kComboOfList = u"MarvekComboBox";

struct Item {
  std::u16string text;
  // An opaque value belonging to the caller. It is stored, returned and handed to owner-drawing,
  // but never interpreted here.
  ULONG_PTR data = 0;
};

// The rows and selection shared by the list box and the combo box.
class ItemList {
 public:
  std::vector<Item> items;
  // The selected row, or -1 for none. Insert and Delete move it so that it stays on the same row
  // when rows before it come or go.
  int current = -1;

  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }

  // Returns the index the row ended up at. When `sorted` is set the given index is ignored;
  // otherwise an index that is negative or past the end means append.
  int Insert(int index, std::u16string text, bool sorted) {
    if (sorted) {
      // An upper bound puts a new row after the rows equal to it: adding "ALPHA" to "Alpha",
      // "beta" gives index 1. The search relies on the rows already being in this same order,
      // ignoring case.
      auto at = std::upper_bound(items.begin(), items.end(), text, [](const std::u16string& t, const Item& it) {
        return _wcsicmp(t.c_str(), it.text.c_str()) < 0;
      });
      index = static_cast<int>(at - items.begin());
    } else if (index < 0 || index > Count()) {
      index = Count();
    }
    items.insert(items.begin() + index, Item{std::move(text), 0});
    // With row 2 selected, an insert at 2 or before moves the selection to 3. No selection (-1) is
    // below every index and so stays -1.
    if (current >= index) ++current;
    return index;
  }

  // Returns the number of rows left, or -1 for a bad index. Deleting the selected row leaves
  // nothing selected rather than selecting a neighbour.
  int Delete(int index) {
    if (!Valid(index)) return -1;
    items.erase(items.begin() + index);
    if (current == index) current = -1;
    else if (current > index) --current;
    return Count();
  }

  // Rows whose text equals `text` (ignoring case), or begins with it, searching after `startAfter`
  // and wrapping round.
  int Find(int startAfter, const char16_t* text, bool exact) const {
    // This also keeps the modulus below from dividing by a count of zero.
    if (!text || items.empty()) return -1;
    const std::size_t n = StrLen16(text);
    for (int step = 1; step <= Count(); ++step) {
      // With three rows and startAfter 1 the order is 2, 0, 1, so the starting row is tried last.
      // A negative start counts as -1 and gives 0, 1, 2.
      int i = ((startAfter < 0 ? -1 : startAfter) + step) % Count();
      const auto& t = items[static_cast<std::size_t>(i)].text;
      if (exact ? _wcsicmp(t.c_str(), text) == 0
                : t.size() >= n && _wcsicmp(t.substr(0, n).c_str(), text) == 0)
        return i;
    }
    return -1;
  }

  // The -1 for a bad index here and in the methods below is the value of both LB_ERR and CB_ERR,
  // so both controls return these results unchanged.
  LRESULT TextLength(int i) const {
    return Valid(i) ? static_cast<LRESULT>(items[static_cast<std::size_t>(i)].text.size()) : -1;
  }
  LRESULT Data(int i) const { return Valid(i) ? static_cast<LRESULT>(items[static_cast<std::size_t>(i)].data) : -1; }
  LRESULT SetData(int i, LPARAM data) {
    if (!Valid(i)) return -1;
    items[static_cast<std::size_t>(i)].data = static_cast<ULONG_PTR>(data);
    return 0;
  }

  // LB_/CB_ GETTEXT: copies the row into the caller's buffer (which must hold it).
  LRESULT CopyText(int index, LPARAM buffer) const {
    // A null buffer is allowed and yields just the length. Otherwise the caller needs room for the
    // text plus one terminating zero, as no size is passed to check against.
    if (!Valid(index)) return -1;
    auto* out = reinterpret_cast<char16_t*>(buffer);
    const auto& t = items[static_cast<std::size_t>(index)].text;
    if (out) {
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
    }
    return static_cast<LRESULT>(t.size());
  }
};

// ---------------------------------------------------------------------------------------------
// List box

class ListBoxControl : public Control {
 public:
  ListBoxControl(HWND hwnd, bool dropList) : Control(hwnd), m_dropList(dropList) {}

  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT frame = 0;
    // The frame's scroll bar gets the first look at each message. When it takes one, its own
    // result is returned and the switch below is not reached.
    if (FrameBarMessage(message, wParam, lParam, &frame)) return frame;
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      case WM_ERASEBKGND: return 1;
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // Only LB_ADDSTRING sorts. LB_INSERTSTRING keeps the position asked for even in a list
        // with LBS_SORT, and a null text becomes an empty row.
        int at = m_list.Insert(message == LB_ADDSTRING ? -1 : static_cast<int>(wParam), text ? text : u"",
                               message == LB_ADDSTRING && (Style() & LBS_SORT));
        Changed();
        return at;
      }
      case LB_DELETESTRING: {
        int left = m_list.Delete(static_cast<int>(wParam));
        // Keeps the top row inside the shortened list: with top 5 and five rows left it becomes 4.
        // An empty list gives 0.
        m_top = std::clamp(m_top, 0, std::max(0, m_list.Count() - 1));
        Changed();
        return left < 0 ? LB_ERR : left;
      }
      case LB_RESETCONTENT:
        // A fresh ItemList also resets the selection to -1.
        m_list = ItemList{};
        m_top = 0;
        Changed();
        return 0;
      case LB_GETCOUNT: return m_list.Count();
      case LB_GETCURSEL: return m_list.current;
      case LB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // A bad index, -1 included, clears the selection and then returns LB_ERR. Passing false
        // means a selection set by the program sends no LBN_SELCHANGE.
        Select(m_list.Valid(index) ? index : -1, false);
        return m_list.Valid(index) ? index : LB_ERR;
      }
      case LB_GETTEXT: return m_list.CopyText(static_cast<int>(wParam), lParam);
      case LB_GETTEXTLEN: return m_list.TextLength(static_cast<int>(wParam));
      case LB_GETITEMDATA: return m_list.Data(static_cast<int>(wParam));
      case LB_SETITEMDATA: return m_list.SetData(static_cast<int>(wParam), lParam);
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        return m_list.Find(static_cast<int>(wParam), reinterpret_cast<const char16_t*>(lParam),
                           message == LB_FINDSTRINGEXACT);
      case LB_GETTOPINDEX: return m_top;
      case LB_SETTOPINDEX:
        // Index 0 is accepted even for an empty list, where it is not a valid row.
        if (!m_list.Valid(static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
        SetTop(static_cast<int>(wParam));
        return LB_OKAY;
      case LB_GETITEMHEIGHT: return ItemHeight();
      case LB_SETITEMHEIGHT:
        // Only the low word counts. A height of 0 goes back to the height taken from the font.
        m_itemHeight = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        Changed();
        return LB_OKAY;
      case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // The rectangle is in client coordinates and may lie outside the visible area. A row
        // scrolled off above has a negative top.
        if (!r || !m_list.Valid(static_cast<int>(wParam))) return LB_ERR;
        *r = RowRect(static_cast<int>(wParam));
        return LB_OKAY;
      }
      case WM_VSCROLL: Scroll(LOWORD(wParam)); return 0;
      // A wheel delta of 240 is 240 / 120 * 3 = 6 single-line scrolls, and SetTop stops them at
      // either end of the list.
      case WM_MOUSEWHEEL:
        // Three lines a notch.
        for (int notch = 0; notch < std::abs(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA * 3; ++notch)
          Scroll(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        if (!m_dropList && GetFocus() != m_hwnd) SetFocus(m_hwnd);
        const int row = RowAt(GET_Y_LPARAM(lParam));
        // The row must be selected before TellCombo below, because the combo box asks this list
        // for its current row when it closes it.
        if (row >= 0) Select(row, true);
        if (message == WM_LBUTTONDBLCLK && row >= 0 && (Style() & LBS_NOTIFY)) NotifyParent(LBN_DBLCLK);
        // A drop-down list closes on the button press itself. A press below the last row counts as
        // a dismissal.
        if (m_dropList) TellCombo(row >= 0);
        return 0;
      }
      case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); return 0;
      case WM_SYSKEYDOWN:  // Alt+Up or Alt+Down closes a combo box's list on its choice
        if (m_dropList && (wParam == VK_DOWN || wParam == VK_UP)) {
          TellCombo(true);
          return 0;
        }
        return DefWindowProc(m_hwnd, message, wParam, lParam);
      case WM_CHAR: {
        const char16_t typed[2] = {static_cast<char16_t>(wParam), 0};
        // Control characters such as Enter, Escape and Backspace also arrive as WM_CHAR and must
        // not start a search.
        if (typed[0] >= 0x20) {
          // The search starts after the current row, so pressing the same letter again steps
          // through the rows that begin with it and then wraps round.
          int row = m_list.Find(m_list.current, typed, false);
          if (row >= 0) Select(row, true);
        }
        return 0;
      }
      case WM_KILLFOCUS:
        InvalidateRect(m_hwnd, nullptr, TRUE);
        // Losing the focus by whatever means dismisses a drop-down list. If the combo box has
        // already closed it, CloseUp finds no list and ignores the message.
        if (m_dropList) TellCombo(false);
        else if (Style() & LBS_NOTIFY) NotifyParent(LBN_KILLFOCUS);
        return 0;
      case WM_SETFOCUS:
        InvalidateRect(m_hwnd, nullptr, TRUE);
        if (!m_dropList && (Style() & LBS_NOTIFY)) NotifyParent(LBN_SETFOCUS);
        return 0;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  // A height set by LB_SETITEMHEIGHT wins; otherwise it is the font's height plus 2, measured anew
  // on each call. The result is at least 1, since PageRows and RowAt divide by it.
  int ItemHeight() const {
    if (m_itemHeight > 0) return m_itemHeight;
    DcScope measure(m_hwnd, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(measure.dc(), &tm);
    return std::max<int>(1, tm.tmHeight + 2);
  }
  // Counts whole rows only: a client height of 100 with rows of 18 gives 5. It is at least 1 even
  // when the window is shorter than a row.
  int PageRows() const { return std::max(1, static_cast<int>(ClientRect().bottom) / ItemHeight()); }
  // With m_top 3 and rows of 16, row 5 runs from 32 to 48.
  RECT RowRect(int row) const {
    RECT r = ClientRect();
    const int h = ItemHeight();
    return RECT{0, (row - m_top) * h, r.right, (row - m_top + 1) * h};
  }
  int RowAt(int y) const {
    // Integer division rounds towards zero, so without this test a point just above the client
    // area would be taken for the top row.
    if (y < 0) return -1;
    int row = m_top + y / ItemHeight();
    return m_list.Valid(row) ? row : -1;
  }

  // For changes that can move or resize the scroll bar as well as the rows. The bar lies in the
  // frame, outside what InvalidateRect covers, and is painted separately.
  void Changed() {
    InvalidateRect(m_hwnd, nullptr, TRUE);
    PaintFrameBar();
  }

  void SetTop(int top) {
    // The last page stays full: 20 rows with 8 to a page allow a top of at most 12. Callers can
    // therefore pass values beyond either end.
    top = std::clamp(top, 0, std::max(0, m_list.Count() - PageRows()));
    if (top == m_top) return;
    m_top = top;
    Changed();
  }

  // Scrolls by the least that brings the row into view. With top 0 and 8 rows to a page, row 10
  // sets the top to 3, which shows rows 3 to 10.
  void EnsureVisible(int row) {
    if (row < 0) return;
    if (row < m_top) SetTop(row);
    else if (row >= m_top + PageRows()) SetTop(row - PageRows() + 1);
  }

  // Selects `row` (-1: none); a change made by the operator is told to the parent (LBS_NOTIFY).
  void Select(int row, bool byUser) {
    // Compared before the assignment, so choosing the row that is already current sends no
    // LBN_SELCHANGE.
    const bool changed = row != m_list.current;
    m_list.current = row;
    EnsureVisible(row);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    // The notification comes last, so a parent that queries the list from its handler sees the new
    // selection.
    if (changed && byUser && (Style() & LBS_NOTIFY)) NotifyParent(LBN_SELCHANGE);
  }

  void KeyDown(UINT key) {
    const int count = m_list.Count();
    // Handled ahead of the empty-list test so that Enter and Escape close a drop-down list even
    // without rows.
    if (m_dropList && (key == VK_RETURN || key == VK_ESCAPE)) {
      TellCombo(key == VK_RETURN);
      return;
    }
    if (count == 0) return;
    int row = m_list.current;
    switch (key) {
      // Up or Down with nothing selected goes to row 0. At the ends the selection stays put and
      // does not wrap.
      case VK_UP: row = row < 0 ? 0 : std::max(0, row - 1); break;
      case VK_DOWN: row = row < 0 ? 0 : std::min(count - 1, row + 1); break;
      // A page moves one row less than fits, which keeps one row in common: with 8 to a page, row
      // 10 goes to row 3.
      case VK_PRIOR: row = std::max(0, (row < 0 ? 0 : row) - (PageRows() - 1)); break;
      case VK_NEXT: row = std::min(count - 1, (row < 0 ? 0 : row) + (PageRows() - 1)); break;
      case VK_HOME: row = 0; break;
      case VK_END: row = count - 1; break;
      default:
        if ((Style() & LBS_WANTKEYBOARDINPUT) && GetParent(m_hwnd))
          SendMessage(GetParent(m_hwnd), WM_VKEYTOITEM, MAKEWPARAM(static_cast<int>(key), m_list.current),
                      reinterpret_cast<LPARAM>(m_hwnd));
        return;
    }
    // In a drop-down list this moves only the list's own selection. The combo box takes it over
    // when the list is closed as chosen.
    Select(row, true);
  }

  void Scroll(UINT code) {
    switch (code) {
      case SB_LINEUP: SetTop(m_top - 1); break;
      case SB_LINEDOWN: SetTop(m_top + 1); break;
      case SB_PAGEUP: SetTop(m_top - PageRows()); break;
      case SB_PAGEDOWN: SetTop(m_top + PageRows()); break;
      case SB_TOP: SetTop(0); break;
      // The count is past the last allowed top, and SetTop cuts it back to the last full page.
      case SB_BOTTOM: SetTop(m_list.Count()); break;
      default: break;
    }
  }

  // Posted, not sent, because the combo box destroys this window in response and the handler
  // running here must return first. An ordinary list box lacks the property, so nothing happens.
  void TellCombo(bool chosen) {
    if (auto combo = static_cast<HWND>(GetProp(m_hwnd, kComboOfList))) PostMessage(combo, kDropListDone, chosen ? 1 : 0, 0);
  }

  // The bar is measured in rows: from 0 to the last row, one page long, positioned at the top row.
  BarState FrameBar() const override { return {0, m_list.Count() - 1, PageRows(), m_top}; }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    HBRUSH back = ParentColor(dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &r, back);
    SetBkMode(dc, TRANSPARENT);
    // Read after ParentColor, since a parent answering WM_CTLCOLORLISTBOX may set the text colour
    // on this DC. It is kept because the loop changes the colour for the selected row.
    const COLORREF text = GetTextColor(dc);
    const bool focused = GetFocus() == m_hwnd;
    const bool ownerDraw = (Style() & LBS_OWNERDRAWFIXED) != 0;
    for (int row = m_top; row < m_list.Count(); ++row) {
      RECT rr = RowRect(row);
      // Stops at the first row that starts below the client area. A row cut off by the bottom edge
      // is still painted.
      if (rr.top >= r.bottom) break;
      const bool selected = row == m_list.current;
      const auto& item = m_list.items[static_cast<std::size_t>(row)];
      if (ownerDraw) {
        UINT state = (selected ? ODS_SELECTED : 0) | (selected && focused ? ODS_FOCUS : 0);
        // The parent draws the whole row, highlight and focus included, so the default drawing is
        // skipped.
        DrawItemOnParent(ODT_LISTBOX, static_cast<UINT>(row), ODA_DRAWENTIRE, state, dc, rr, item.data);
        continue;
      }
      if (selected) FillRect(dc, &rr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
      RECT tr = rr;
      tr.left += 2;
      DrawText(dc, item.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      if (selected && focused) DrawFocusRect(dc, &rr);
    }
  }

  ItemList m_list;
  int m_top = 0;
  // 0 means the height follows the font.
  int m_itemHeight = 0;
  // Fixed at creation. It decides whether focus, clicks and keys are reported to a combo box or to
  // the parent.
  bool m_dropList;
};

// ---------------------------------------------------------------------------------------------
// Combo box

class ComboBoxControl : public Control {
 public:
  using Control::Control;

  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CREATE: {
        // The other kinds have an editable text field, a child edit control that fills everything
        // left of the button. A CBS_DROPDOWNLIST has none, so m_edit stays null and Paint draws
        // the text.
        if (Kind() != CBS_DROPDOWNLIST) {
          RECT r = ClientRect();
          DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((Style() & CBS_UPPERCASE) ? ES_UPPERCASE : 0);
          m_edit = CreateWindowEx(0, u"Edit", u"", style, 0, 0, r.right - ButtonWidth(), r.bottom, m_hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        }
        // Comes after the edit control is made, since FitFace resizes it along with the window.
        FitFace(false);
        return 0;
      }
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SETFONT: {
        if (m_edit) SendMessage(m_edit, WM_SETFONT, wParam, lParam);
        const LRESULT result = Control::Proc(message, wParam, lParam);
        // FitFace measures with Font(), so it must run after the base class has handled the new
        // font.
        FitFace(true);
        return result;
      }
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETFOCUS:
        if (m_edit) {
          SetFocus(m_edit);
          SendMessage(m_edit, EM_SETSEL, 0, -1);
        }
        InvalidateRect(m_hwnd, nullptr, TRUE);
        NotifyParent(CBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        InvalidateRect(m_hwnd, nullptr, TRUE);
        NotifyParent(CBN_KILLFOCUS);
        return 0;
      case WM_SETTEXT:
        if (m_edit) return SendMessage(m_edit, WM_SETTEXT, wParam, lParam);
        return Control::Proc(message, wParam, lParam);
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        if (m_edit) return SendMessage(m_edit, message, wParam, lParam);
        // Without an edit control, the window's text is the text of the current row.
        return SelectedText(message, wParam, lParam);
      case WM_COMMAND:
        // Only typing by the operator is reported. ShowSelection raises m_settingEdit while it
        // changes the text itself.
        if (m_edit && reinterpret_cast<HWND>(lParam) == m_edit && HIWORD(wParam) == EN_CHANGE && !m_settingEdit)
          NotifyParent(CBN_EDITCHANGE);
        return 0;
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        // Needs no repaint: the face shows just the current row, whose text stays the same even if
        // its index shifts.
        return m_list.Insert(message == CB_ADDSTRING ? -1 : static_cast<int>(wParam), text ? text : u"",
                             message == CB_ADDSTRING && (Style() & CBS_SORT));
      }
      case CB_DELETESTRING: {
        int left = m_list.Delete(static_cast<int>(wParam));
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return left < 0 ? CB_ERR : left;
      }
      case CB_RESETCONTENT:
        m_list = ItemList{};
        // With the rows gone nothing is current, so this empties the edit part as well.
        ShowSelection();
        return CB_OKAY;
      case CB_GETCOUNT: return m_list.Count();
      case CB_GETCURSEL: return m_list.current;
      case CB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // Set directly and not through SelectByUser, so the program's own change sends no
        // CBN_SELCHANGE.
        m_list.current = m_list.Valid(index) ? index : -1;
        ShowSelection();
        return m_list.Valid(index) ? index : CB_ERR;
      }
      case CB_GETLBTEXT: return m_list.CopyText(static_cast<int>(wParam), lParam);
      case CB_GETLBTEXTLEN: return m_list.TextLength(static_cast<int>(wParam));
      case CB_GETITEMDATA: return m_list.Data(static_cast<int>(wParam));
      case CB_SETITEMDATA: return m_list.SetData(static_cast<int>(wParam), lParam);
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
        return m_list.Find(static_cast<int>(wParam), reinterpret_cast<const char16_t*>(lParam),
                           message == CB_FINDSTRINGEXACT);
      case CB_SELECTSTRING: {
        // Matches on the beginning of the text. If nothing matches, the selection is left alone
        // and -1 (CB_ERR) is returned.
        int i = m_list.Find(static_cast<int>(wParam), reinterpret_cast<const char16_t*>(lParam), false);
        if (i >= 0) {
          m_list.current = i;
          ShowSelection();
        }
        return i;
      }
      case CB_LIMITTEXT:
        if (m_edit) SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
      case CB_GETEDITSEL: return m_edit ? SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
      case CB_SETEDITSEL:
        if (!m_edit) return CB_ERR;
        // The low word is the start and the high word the end. The casts to SHORT keep the sign,
        // so 0xFFFF becomes -1: a start of 0 with an end of -1 selects everything.
        SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)))),
                    static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        return TRUE;
      case CB_SHOWDROPDOWN:
        if (wParam) Drop();
        else CloseUp(false);
        return TRUE;
      case CB_GETDROPPEDSTATE: return m_drop != nullptr;
      case kDropListDone: CloseUp(wParam != 0); return 0;
      case WM_LBUTTONDOWN:
        if (GetFocus() != m_hwnd && GetFocus() != m_edit) SetFocus(m_hwnd);
        // Without an edit part the whole face opens the list; otherwise only the button strip at
        // the right does.
        if (Kind() == CBS_DROPDOWNLIST || GET_X_LPARAM(lParam) >= ClientRect().right - ButtonWidth()) {
          // Taking the focus above makes an open list post its dismissal, which has not been
          // handled yet, so m_drop is still set. The press therefore closes the list instead of
          // opening it again, and the posted message later finds nothing to close.
          if (m_drop) CloseUp(false);
          else Drop();
        }
        return 0;
      case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); return 0;
      case WM_SYSKEYDOWN:  // Alt+Down or Alt+Up opens the list
        if (wParam == VK_DOWN || wParam == VK_UP) {
          Drop();
          return 0;
        }
        return DefWindowProc(m_hwnd, message, wParam, lParam);
      case WM_CHAR: {
        const char16_t typed[2] = {static_cast<char16_t>(wParam), 0};
        if (typed[0] >= 0x20) {
          int row = m_list.Find(m_list.current, typed, false);
          if (row >= 0) SelectByUser(row);
        }
        return 0;
      }
      case WM_DESTROY:
        // The list is a pop-up and not a child window, so it does not go away with the combo box
        // as the edit control does.
        if (m_drop) DestroyWindow(m_drop);
        m_drop = nullptr;
        return 0;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  static constexpr int kEditId = 1001;
  static constexpr int kFaceMargin = 8;  // above and below the line, with the frame
  DWORD Kind() const { return Style() & CBS_TYPEMASK; }
  int ButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL) + 2; }

  // A drop-down combo's window may be made as tall as its face and its list together (as a
  // layout written for the other system gives it): the face is one line of the font. A window
  // that could not hold two lines is a face already, as the layouts of the field screens give
  // it, and keeps its height; one that was fitted fits again to a new font.
  void FitFace(bool fontChanged) {
    if (Kind() == CBS_SIMPLE) return;
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    DcScope measure(m_hwnd, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(measure.dc(), &tm);
    const int line = std::max<int>(1, tm.tmHeight);
    const int face = line + kFaceMargin;
    if (!(fontChanged && m_fitted) && height < face + line) return;
    m_fitted = true;
    if (height != face) SetWindowPos(m_hwnd, nullptr, 0, 0, width, face, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The client area is read after the window has been resized, so the edit control gets the new
    // height.
    if (m_edit) SetWindowPos(m_edit, nullptr, 0, 0, ClientRect().right - ButtonWidth(), ClientRect().bottom,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  LRESULT SelectedText(UINT message, WPARAM wParam, LPARAM lParam) const {
    std::u16string text = m_list.Valid(m_list.current) ? m_list.items[static_cast<std::size_t>(m_list.current)].text : u"";
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    // A size of 0 must return here, because wParam is unsigned and wParam - 1 would wrap to a huge
    // count.
    if (!buffer || wParam == 0) return 0;
    // The size includes the terminating zero: "Monday" with a size of 4 gives "Mon" and returns 3.
    std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
  }

  // Puts the current row's text into the edit part and repaints.
  void ShowSelection() {
    if (m_edit) {
      // SendMessage returns only after the edit control has handled the text, so the EN_CHANGE it
      // causes arrives while the flag is up and is not passed on as CBN_EDITCHANGE.
      m_settingEdit = true;
      const std::u16string text =
          m_list.Valid(m_list.current) ? m_list.items[static_cast<std::size_t>(m_list.current)].text : u"";
      SendMessage(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      m_settingEdit = false;
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }

  // The row and the shown text are updated before CBN_SELCHANGE goes out, so the parent's handler
  // reads the new state. Choosing the current row again does nothing.
  void SelectByUser(int row) {
    if (row == m_list.current) return;
    m_list.current = row;
    ShowSelection();
    NotifyParent(CBN_SELCHANGE);
  }

  void KeyDown(UINT key) {
    const int count = m_list.Count();
    if (key == VK_F4) {
      Drop();
      return;
    }
    if (count == 0) return;
    int row = m_list.current;
    switch (key) {
      case VK_UP: row = row < 0 ? 0 : std::max(0, row - 1); break;
      case VK_DOWN: row = row < 0 ? 0 : std::min(count - 1, row + 1); break;
      case VK_HOME: row = 0; break;
      case VK_END: row = count - 1; break;
      default: return;
    }
    SelectByUser(row);
  }

  // Opens the drop-down list below the box (above it when the screen has no room below).
  void Drop() {
    if (m_drop || m_list.Count() == 0) return;
    // Sent before the rows are counted and copied, so changes the parent makes to them in its
    // handler show up in the list. An empty combo box returns above without sending it.
    NotifyParent(CBN_DROPDOWN);
    RECT box{};
    GetWindowRect(m_hwnd, &box);
    // Rows are about as tall as the face: a box 24 high gives rows of 20, so three rows make a
    // list of 62. More than 8 rows stop at 162 and get a scroll bar.
    const int rowHeight = static_cast<int>(box.bottom - box.top) - 4;
    const int rows = std::min(m_list.Count(), 8);
    const int height = rows * std::max(rowHeight, 10) + 2;
    int top = box.bottom;
    // On a screen 600 high, a box from 566 to 590 has no room for a list of 62 below it, so the
    // list starts at 566 - 62 = 504. It never starts above the screen's top edge.
    if (top + height > GetSystemMetrics(SM_CYSCREEN)) top = std::max<int>(0, box.top - height);
    DWORD style = WS_POPUP | WS_BORDER | (m_list.Count() > rows ? WS_VSCROLL : 0) |
                  ((Style() & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0);
    m_drop = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, u"ComboLBox", u"", style, box.left, top,
                            box.right - box.left, height, m_hwnd, nullptr, nullptr, nullptr);
    if (!m_drop) return;
    // Must be set before the list can get the focus or input, because TellCombo finds the combo
    // box through it.
    SetProp(m_drop, kComboOfList, m_hwnd);
    SendMessage(m_drop, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), 0);
    SendMessage(m_drop, LB_SETITEMHEIGHT, 0, std::max(rowHeight, 10));
    // The list works on its own copy of the rows. Its style leaves out LBS_SORT, so the copies
    // keep the combo box's order, and CloseUp can use the list's row number as its own.
    for (const auto& item : m_list.items) {
      int at = static_cast<int>(SendMessage(m_drop, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str())));
      SendMessage(m_drop, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(item.data));
    }
    SendMessage(m_drop, LB_SETCURSEL, static_cast<WPARAM>(m_list.current), 0);
    ShowWindow(m_drop, SW_SHOW);
    // The list needs the focus to receive keys, and losing it later is what dismisses the list.
    SetFocus(m_drop);
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }

  // Does nothing when no list is open, so repeated or late messages from the list do no harm.
  void CloseUp(bool chosen) {
    if (!m_drop) return;
    HWND drop = m_drop;
    // The choice has to be read while the list window still exists.
    const int row = static_cast<int>(SendMessage(drop, LB_GETCURSEL, 0, 0));
    // Cleared before the window is destroyed, so any message handled during the destruction or the
    // focus change already sees the list as closed.
    m_drop = nullptr;
    DestroyWindow(drop);
    if (IsWindow(m_hwnd)) SetFocus(m_edit ? m_edit : m_hwnd);
    NotifyParent(CBN_CLOSEUP);
    // The parent gets CBN_CLOSEUP first, then CBN_SELENDOK, and CBN_SELCHANGE only if the row
    // differs from the old one. A close without a choice ends in CBN_SELENDCANCEL and keeps the
    // old row.
    if (chosen && row >= 0) {
      NotifyParent(CBN_SELENDOK);
      SelectByUser(row);
    } else {
      NotifyParent(CBN_SELENDCANCEL);
    }
  }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    const bool enabled = IsWindowEnabled(m_hwnd);
    HBRUSH back = ParentColor(dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    FillRect(dc, &r, back);
    RECT button{r.right - ButtonWidth(), r.top, r.right, r.bottom};
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLDOWN | (m_drop ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
    // The edit control paints its own text, so just the background and the button are drawn here.
    if (m_edit) return;
    RECT field{r.left, r.top, button.left, r.bottom};
    const bool focused = GetFocus() == m_hwnd;
    SetBkMode(dc, TRANSPARENT);
    if (m_list.Valid(m_list.current)) {
      const auto& item = m_list.items[static_cast<std::size_t>(m_list.current)];
      RECT inner = field;
      InflateRect(&inner, -1, -1);
      if (Style() & CBS_OWNERDRAWFIXED) {
        UINT state = (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        DrawItemOnParent(ODT_COMBOBOX, static_cast<UINT>(m_list.current), ODA_DRAWENTIRE, state, dc, inner, item.data);
      } else {
        if (focused) FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT tr = inner;
        tr.left += 2;
        DrawText(dc, item.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
    }
    // Outside the row test, so a focused box shows its focus rectangle even when no row is
    // selected.
    if (focused) {
      RECT f = field;
      InflateRect(&f, -1, -1);
      DrawFocusRect(dc, &f);
    }
  }

  ItemList m_list;
  HWND m_edit = nullptr;
  HWND m_drop = nullptr;
  bool m_settingEdit = false;
  bool m_fitted = false;  // made taller than a face, and fitted to one
};

}  // namespace

// The window's class name decides the role: "ComboLBox", in any case, makes a combo box's
// drop-down list and any other name an ordinary list box. A longer name is cut to 15 characters
// and still cannot match.
std::unique_ptr<Control> MakeListBox(HWND hwnd) {
  char16_t name[16] = {};
  GetClassName(hwnd, name, 16);
  return std::make_unique<ListBoxControl>(hwnd, _wcsicmp(name, u"ComboLBox") == 0);
}

std::unique_ptr<Control> MakeComboBox(HWND hwnd) { return std::make_unique<ComboBoxControl>(hwnd); }

}  // namespace marvek::ui
