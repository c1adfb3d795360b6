#include "app/ui/controls/SlopeEditControls.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/values/NullValue.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr UINT kRiseOverRunText = 6369;
constexpr UINT kRunOverRiseText = 6370;
constexpr UINT kPercentText = 7311;
constexpr UINT kNegative = 5133;

RECT RectInDialog(CWnd* dialog, int id) {
  RECT r{};
  if (HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id)) {
    ::GetWindowRect(control, &r);
    dialog->ScreenToClient(&r);
  }
  return r;
}

void ShowItem(CWnd* dialog, int id, bool show) {
  if (HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableItem(CWnd* dialog, int id, BOOL enable) {
  if (HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id)) ::EnableWindow(control, enable);
}

CString ControlText(HWND control) {
  const int length = ::GetWindowTextLength(control);
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowText(control, buffer.data(), length + 1);
  return CString(buffer.c_str());
}

// The menu's choice, tracked at the button's top-left corner; 0 when none.
int TrackMenu(CWnd* dialog, CFSButton& button, const std::initializer_list<std::pair<int, CString>>& items,
              int checked) {
  CFSMenu menu(dynamic_cast<CFSDialog*>(dialog));
  menu.CreatePopup();
  for (const auto& [command, text] : items) menu.AppendItem(true, command, text);
  if (checked > 0) menu.CheckMenuItem(static_cast<UINT>(checked), MF_BYCOMMAND | MF_CHECKED);
  RECT r{};
  if (button.GetSafeHwnd()) button.GetWindowRect(&r);
  const int choice =
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN, r.left, r.top, dialog);
  menu.DestroyMenu();
  return choice;
}

}  // namespace

// ---- CFSSlopeEditControl ----

CFSSlopeEditControl::CFSSlopeEditControl() : m_value(kNullValue) {}
CFSSlopeEditControl::~CFSSlopeEditControl() = default;

void CFSSlopeEditControl::Init(double value, int mode) {
  m_mode = mode;
  m_firstId = kFirstEditId;
  m_secondId = kSecondEditId;
  m_separatorId = kSeparatorId;
  m_value = value == -1.0 ? 0.0 : value;
  m_valueSet = value != kNullValue ? 1 : 0;
  m_initialised = 1;
}

BOOL CFSSlopeEditControl::AttachButton(CWnd* dialog, const RECT& beside, UINT buttonId) {
  RECT client{};
  dialog->GetClientRect(&client);
  const int width = (client.right - client.left) / 12;
  const int height = beside.bottom - beside.top;

  // White with a black triangle pointing right over the middle third of the width.
  m_bitmap = std::make_unique<ZtBitmap>();
  {
    CClientDC screen(dialog);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    m_bitmap->CreateCompatibleBitmap(&screen, std::max(width, 1), std::max(height, 1));
    CBitmap* before = memory.SelectObject(m_bitmap.get());
    memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    const int a = width / 3;
    for (int i = 0; a + i < 2 * a; ++i) {
      const int top = height / 2 - (a + 1) + i;
      const int bottom = height / 2 + (a + 1) - i;
      if (bottom <= top) break;
      memory.FillSolidRect(a + i, top, 1, bottom - top, RGB(0, 0, 0));
    }
    memory.SelectObject(before);
  }

  const RECT r{beside.right + 2, beside.top, beside.right + 2 + width, beside.top + height};
  m_button.m_image = m_bitmap.get();
  if (!m_button.Create(u"", WS_CHILD, r, dialog, buttonId)) return FALSE;
  m_button.ShowWindow(SW_SHOW);
  m_button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ::SetWindowPos(m_button.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CFSSlopeEditControl::Attach(CWnd* dialog) {
  if (!m_initialised) return FALSE;
  m_firstRect = RectInDialog(dialog, m_firstId);
  m_secondRect = RectInDialog(dialog, m_secondId);
  Relayout(dialog);
  if (auto* d = dynamic_cast<CDialog*>(dialog)) d->UpdateData(FALSE);
  return AttachButton(dialog, m_secondRect, kButtonId);
}

void CFSSlopeEditControl::Relayout(CWnd* dialog) {
  HWND first = ::GetDlgItem(dialog->GetSafeHwnd(), m_firstId);
  const bool ratio = m_mode == kRunOverRise || m_mode == kRiseOverRun;
  if (first) {
    const RECT& r = m_firstRect;
    const int right = ratio ? r.right : m_secondRect.right;
    ::MoveWindow(first, r.left, r.top, right - r.left, r.bottom - r.top, TRUE);
  }
  ShowItem(dialog, m_secondId, ratio);
  ShowItem(dialog, m_separatorId, ratio);
}

void CFSSlopeEditControl::DoDataExchange(CWnd* dialog, CDataExchange* pDX) {
  for (int id : {m_firstId, m_secondId}) {
    HWND edit = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    if (edit && ControlText(edit).IsEmpty()) ::SetWindowText(edit, u"0");
  }
  if (m_mode == kPercent) {
    DDX_Grade(pDX, m_firstId, m_value);
    if (pDX->m_bSaveAndValidate && m_value < 0.0) FailFieldText(pDX, LoadResString(kNegative));
  } else if (m_mode == kRunOverRise || m_mode == kRiseOverRun) {
    DDX_RiseRun(pDX, m_firstId, m_secondId, m_value, m_mode);
  }
}

void CFSSlopeEditControl::ShowModeMenu(CWnd* dialog) {
  CString percent;
  percent.Format(kPercentText, u"%");
  const int checked = m_mode == kPercent ? 1 : m_mode == kRiseOverRun ? 2 : m_mode == kRunOverRise ? 3 : 0;
  const int choice = TrackMenu(
      dialog, m_button, {{1, percent}, {2, LoadResString(kRiseOverRunText)}, {3, LoadResString(kRunOverRiseText)}},
      checked);
  auto* d = dynamic_cast<CDialog*>(dialog);
  if (d) d->UpdateData(TRUE);
  const int mode = choice == 1 ? kPercent : choice == 2 ? kRiseOverRun : choice == 3 ? kRunOverRise : 0;
  if (mode == 0 || mode == m_mode) return;
  SetMode(mode);
  Relayout(dialog);
  if (d) d->UpdateData(FALSE);
}

void CFSSlopeEditControl::SetMode(int mode) { m_mode = mode; }

void CFSSlopeEditControl::Enable(CWnd* dialog, BOOL enable) {
  for (int id : {m_firstId, m_secondId, m_separatorId}) EnableItem(dialog, id, enable);
  if (m_button.GetSafeHwnd()) m_button.EnableWindow(enable);
  if (enable) Relayout(dialog);
}

// ---- CFSSlopeRatioEditControl ----

CFSSlopeRatioEditControl::CFSSlopeRatioEditControl() : m_formText(u"---") {}

void CFSSlopeRatioEditControl::Init(int mode) {
  m_editId = kFormEditId;
  m_mode = mode == kPercent ? kRiseOverRun : mode;
  m_formText = LoadResString(m_mode == kRiseOverRun ? kRiseOverRunText : kRunOverRiseText);
  m_initialised = 1;
}

BOOL CFSSlopeRatioEditControl::Attach(CWnd* dialog) {
  if (!m_initialised) return FALSE;
  m_firstRect = m_secondRect = RectInDialog(dialog, m_editId);
  if (auto* d = dynamic_cast<CDialog*>(dialog)) d->UpdateData(FALSE);
  return AttachButton(dialog, m_secondRect, kRatioButtonId);
}

void CFSSlopeRatioEditControl::DoDataExchange(CWnd* dialog, CDataExchange* pDX) {
  (void)dialog;
  DDX_StringText(pDX, m_editId, m_formText);
}

void CFSSlopeRatioEditControl::ShowModeMenu(CWnd* dialog) {
  const int checked = m_mode == kRunOverRise ? 2 : m_mode == kRiseOverRun ? 1 : 0;
  const int choice =
      TrackMenu(dialog, m_button, {{1, LoadResString(kRiseOverRunText)}, {2, LoadResString(kRunOverRiseText)}}, checked);
  auto* d = dynamic_cast<CDialog*>(dialog);
  if (d) d->UpdateData(TRUE);
  const int mode = choice == 1 ? kRiseOverRun : choice == 2 ? kRunOverRise : 0;
  if (mode == 0 || mode == m_mode) return;
  SetMode(mode);
  if (d) d->UpdateData(FALSE);
}

void CFSSlopeRatioEditControl::SetMode(int mode) {
  m_mode = mode;
  m_formText = mode == kRunOverRise   ? LoadResString(kRunOverRiseText)
               : mode == kRiseOverRun ? LoadResString(kRiseOverRunText)
                                      : CString(u"---");
}

void CFSSlopeRatioEditControl::Enable(CWnd* dialog, BOOL enable) {
  EnableItem(dialog, m_editId, enable);
  if (m_button.GetSafeHwnd()) m_button.EnableWindow(enable);
}
