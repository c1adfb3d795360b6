#include "app/ui/controls/EditControls.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui/Dc.h"
#include "platform/ui/controls/CommonControls.h"

namespace {

constexpr int kRepeatMark = 999;
constexpr int kRepeatBits = 0x3E7;
constexpr int kWidenMargin = 5;

bool IsEndingKey(UINT key) {
  switch (key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_TAB:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
  }
}

CString TextOf(HWND window) {
  const int length = ::GetWindowTextLength(window);
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowText(window, buffer.data(), length + 1);
  return CString(buffer.c_str());
}

}  // namespace

CFSListCtrlEdit::CFSListCtrlEdit(int item, int subItem, const CString& text)
    : m_item(item), m_subItem(subItem), m_initialText(text) {}

void CFSListCtrlEdit::BeginEdit() {
  SetWindowText(m_initialText);
  SetFocus();
  SendMessage(EM_SETSEL, 0, -1);
  SendMessage(EM_SCROLLCARET, 0, 0);
}

void CFSListCtrlEdit::OnEndText(const CString& text) { (void)text; }

int CFSListCtrlEdit::OnCreate(CREATESTRUCT* cs) {
  if (CFSEdit::OnCreate(cs) == -1) return -1;
  if (CWnd* list = GetParent()) SendMessage(WM_SETFONT, list->SendMessage(WM_GETFONT, 0, 0), FALSE);
  BeginEdit();
  return 0;
}

BOOL CFSListCtrlEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_DELETE || (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
      ::TranslateMessage(msg);
      ::DispatchMessage(msg);
      return TRUE;  // the dialog must not act on these
    }
  }
  return CFSEdit::PreTranslateMessage(msg);
}

void CFSListCtrlEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (IsEndingKey(key)) {
    m_endingKeyFromKeyDown = true;
    SendMessage(WM_CHAR, key, static_cast<LPARAM>(repeat));  // may end the editor and delete it
    return;
  }
  CFSEdit::OnKeyDown(key, repeat, flags);
}

void CFSListCtrlEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Arrow keys arrive as the characters of their key codes ("%", "&", "'", "("): only those made
  // from a key press here end the editing; typed ones are text.
  const bool fromKeyDown = std::exchange(m_endingKeyFromKeyDown, false);
  const bool arrow = ch == VK_LEFT || ch == VK_UP || ch == VK_RIGHT || ch == VK_DOWN;
  const bool ending = ch == VK_ESCAPE || ch == VK_RETURN || ch == VK_TAB || (arrow && fromKeyDown);
  if (ending) {
    if (ch == VK_ESCAPE) m_cancelled = 1;
    m_endKey = static_cast<int>(ch);
    if (static_cast<int>(repeat) == kRepeatMark) m_endKey |= kRepeatBits;
    if (CWnd* list = GetParent()) list->SetFocus();
    return;
  }
  CFSEdit::OnChar(ch, repeat, flags);
  WidenToText();
}

void CFSListCtrlEdit::WidenToText() {
  CWnd* list = GetParent();
  if (!list) return;
  const CString text = GetWindowText();
  SIZE size{};
  {
    CClientDC dc(this);
    CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(list->SendMessage(WM_GETFONT, 0, 0)));
    CFont* before = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    ::GetTextExtentPoint32(dc.GetSafeHdc(), text, text.GetLength(), &size);
    if (before) dc.SelectObject(before);
  }
  const int wanted = size.cx + kWidenMargin;
  RECT r{};
  GetWindowRect(&r);
  list->ScreenToClient(&r);
  if (wanted <= r.right - r.left) return;
  RECT client{};
  list->GetClientRect(&client);
  const int right = std::min(static_cast<int>(r.left + wanted), static_cast<int>(client.right));
  MoveWindow(r.left, r.top, right - r.left, r.bottom - r.top, TRUE);
}

void CFSListCtrlEdit::OnKillFocus(CWnd* newWnd) {
  CFSEdit::OnKillFocus(newWnd);
  const CString text = TextOf(m_hWnd);
  OnEndText(text);
  CWnd* list = GetParent();
  if (list) {
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = list->GetSafeHwnd();
    info.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_item;
    info.item.iSubItem = m_subItem;
    info.item.pszText = m_cancelled ? nullptr : const_cast<LPWSTR>(text.GetString());
    info.item.cchTextMax = text.GetLength();
    info.item.lParam = m_endKey;
    if (CWnd* owner = list->GetParent())
      owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(list->GetSafeHwnd())),
                         reinterpret_cast<LPARAM>(&info));
  }
  DestroyWindow();
}

LRESULT CFSListCtrlEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
  return CFSEdit::WindowProc(message, wParam, lParam);
}

void CFSListCtrlEdit::PostNcDestroy() { delete this; }
