// The C++ wrappers of the standard controls: each call is one message to the control.

#include "platform/ui/controls/Controls.h"

namespace {
// Turns typed method calls on the standard controls into window messages and converts each reply
// back to a C++ type. The Create methods share one helper, which registers the control classes and
// then makes a child window. The other methods keep no copy of the control's state: text,
// selection, item data and limits are asked for afresh on each call, so the window has to exist
// first. Reading item text takes two messages, one for the length and one for the characters.
RECT Rect(const RECT& r) { return r; }

// Adds WS_CHILD itself, so callers pass only the control's own style bits and others such as
// WS_VISIBLE. Without WS_VISIBLE in the style the control is created hidden.
BOOL CreateControl(CWnd& wnd, LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id) {
  // The class must be registered before CreateEx can find it by name. Repeating this for each
  // control does no harm, because names already registered keep their entry and their window
  // class.
  marvek::ui::RegisterStandardControls();
  return wnd.CreateEx(0, className, text, style | WS_CHILD, Rect(rect), parent, id);
}

// One unit more than the length, for the terminator the text messages write: a length of 5 gives 6
// units. A negative length, the form errors take, counts as 0 and still gives one unit.
std::u16string Buffer(int length) { return std::u16string(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, u'\0'); }
}  // namespace

inline namespace marvek_platform {

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, u"Static", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, u"Button", text, style, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
// The argument is only the pressed look; in the Win32 contract BM_SETSTATE does not change the
// check state, which goes through SetCheck.
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight ? 1 : 0); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
// The low word of a window style holds the class's own bits and the high word the WS_ bits. A
// style of 0x50000003 (WS_CHILD, WS_VISIBLE and type 3) therefore gives 3.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, u"Edit", u"", style, rect, parent, id);
}
// In the Win32 contract 0 and -1 select all the text, and a start of -1 drops the selection. The
// cast keeps -1 as all one bits in the WPARAM.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // The positions come back through the two pointers because the message's return value packs them
  // into 16 bits each, too few for positions above 65535. Both start at 0, so they are defined
  // even if nothing is written.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) {
  SendMessage(EM_REPLACESEL, canUndo ? 1 : 0, reinterpret_cast<LPARAM>(text));
}
void CEdit::SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly ? 1 : 0)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
// The message takes its arguments the other way round: characters in WPARAM, lines in LPARAM.
void CEdit::LineScroll(int lines, int chars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, u"ListBox", u"", style, rect, parent, id);
}
// Returns the index the control gave the item. In a sorted list that need not be the last one, so
// use this result for a following SetItemData.
int CListBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CListBox::InsertString(int index, LPCWSTR text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// By the Win32 contract an index of -1 clears the selection and also returns LB_ERR, so that
// result is not a failure in this case.
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetText(int index, CString& text) const {
  // The length is asked for first because LB_GETTEXT carries no buffer size: the control writes as
  // much as the item holds.
  const int length = GetTextLen(index);
  // A bad index gives a negative length. The caller's string is emptied so that it doesn't keep
  // text from an earlier call.
  if (length < 0) {
    text.Empty();
    return static_cast<int>(LB_ERR);
  }
  std::u16string buffer = Buffer(length);
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  text = CString(buffer.c_str());
  return length;
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
// An error arrives as LB_ERR, that is -1, which can't be told from a stored value of -1.
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// The search begins after the given index, so -1 starts it at the first item.
int CListBox::FindStringExact(int startAfter, LPCWSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, u"ComboBox", u"", style, rect, parent, id);
}
int CComboBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
// Works like CListBox::GetText but returns nothing, so a bad index and an item with empty text
// look the same to the caller. Use GetLBTextLen to tell them apart.
void CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::u16string buffer = Buffer(length);
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  text = CString(buffer.c_str());
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
// Unlike FindStringExact, this matches the beginning of an item's text and also selects the item
// it finds.
int CComboBox::SelectString(int startAfter, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show ? 1 : 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }

}  // inline namespace marvek_platform
