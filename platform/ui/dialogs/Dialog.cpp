// The dialog runtime: dialog windows from templates, modal and modeless, and the dialog keyboard.

#include "platform/ui/dialogs/Dialog.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/core/Exceptions.h"
#include "platform/core/WideChar.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::ui {
namespace {

const marvek::LanguageFile* g_resources = nullptr;
std::mutex g_hookMutex;
ModalIdleHook g_idleHook;

LRESULT DialogCode(HWND hwnd, const MSG* msg) {
  return SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(HWND hwnd) {
  return hwnd && (DialogCode(hwnd, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// The dialog's child that holds `hwnd` (the control itself, or the control whose part it is).
HWND ControlOf(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

// Shows which push button Enter presses: the focused one, else the dialog's default id.
void UpdateDefaultButton(HWND dialog, HWND focus) {
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  HWND defButton = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
  HWND chosen = IsPushButton(focus) ? focus : defButton;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsPushButton(child)) continue;
    const bool isDefault = (DialogCode(child, nullptr) & DLGC_DEFPUSHBUTTON) != 0;
    if (child == chosen && !isDefault) SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (child != chosen && isDefault) SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
}

// Moves the focus to a control as the keyboard does: an edit gets all its text selected.
void FocusControl(HWND dialog, HWND control) {
  if (!control) return;
  SetFocus(control);
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
  UpdateDefaultButton(dialog, control);
}

void PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

}  // namespace

void SetDialogResources(const marvek::LanguageFile* file) { g_resources = file; }
const marvek::LanguageFile* DialogResources() {
  // A library's layouts while it runs on this thread (its scope keeps the file alive).
  if (const auto module = marvek::ThreadModuleTexts()) return module.get();
  return g_resources;
}

ModalIdleHook SetModalIdleHook(ModalIdleHook hook) {
  std::lock_guard lock(g_hookMutex);
  std::swap(g_idleHook, hook);
  return hook;
}

bool CallModalIdleHook(HWND window) {
  ModalIdleHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_idleHook;
  }
  return hook && hook(window);
}

LPCWSTR DialogClassName() { return u"MarvekDialog"; }

bool IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return false;
  const bool keyDown = msg->message == WM_KEYDOWN;
  const bool charMsg = msg->message == WM_CHAR;
  if (!keyDown && !charMsg) return false;
  const UINT key = static_cast<UINT>(msg->wParam);
  const LRESULT code = DialogCode(msg->hwnd, msg);
  if (code & DLGC_WANTMESSAGE) return false;
  HWND control = ControlOf(dialog, msg->hwnd);
  if (charMsg) {
    // The characters of the keys the dialog takes must not reach the controls.
    if (key == u'\t') return !(code & DLGC_WANTTAB);
    return key == u'\r' || key == 0x1B;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      FocusControl(dialog, GetNextDlgTabItem(dialog, control, shift));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND next = GetNextDlgGroupItem(dialog, control, key == VK_LEFT || key == VK_UP);
      if (next && next != control) {
        FocusControl(dialog, next);
        if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN: {
      HWND focus = GetFocus();
      if (IsPushButton(focus) && IsChild(dialog, focus)) {
        PressButton(dialog, GetDlgCtrlID(focus));
        return true;
      }
      const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
      PressButton(dialog, HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(def) : IDOK);
      return true;
    }
    case VK_ESCAPE: PressButton(dialog, IDCANCEL); return true;
    default: return false;
  }
}

}  // namespace marvek::ui

using namespace marvek::ui;

// ---- templates ----

inline namespace marvek_platform {

DialogTemplate& DialogTemplate::Add(int id, std::u16string className, DWORD style, int x, int y, int width,
                                    int height, std::u16string text, DWORD exStyle) {
  items.push_back({id, std::move(className), style, exStyle, x, y, width, height, std::move(text)});
  return *this;
}

DialogTemplate DialogTemplate::FromLayout(const marvek::DialogLayout& layout, const marvek::LanguageFile* texts) {
  DialogTemplate t;
  t.style = layout.style ? layout.style : t.style;
  t.x = layout.x;
  t.y = layout.y;
  t.width = layout.width;
  t.height = layout.height;
  t.centred = (layout.style & DS_CENTER) != 0 || (layout.x == 0 && layout.y == 0);
  t.fontPointSize = layout.fontPointSize;
  t.fontFace = layout.fontFace;
  const auto textOf = [texts](std::uint32_t id) {
    if (id == 0) return std::u16string();
    if (texts) return texts->Text(id);
    CString text;
    return text.LoadString(id) ? std::u16string(text.GetString()) : std::u16string();
  };
  t.caption = textOf(layout.captionId);
  for (const auto& c : layout.controls) {
    const std::u16string label = textOf(c.textId);
    t.Add(c.id, marvek::Utf8ToUtf16(c.className), c.style, c.x, c.y, c.width, c.height, label);
  }
  return t;
}

// ---- CDialog ----

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}
CDialog::CDialog(DialogTemplate dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent), m_template(std::move(dialogTemplate)), m_hasTemplate(true) {}
CDialog::~CDialog() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  if (m_templateFont) DeleteObject(m_templateFont);
}

void CDialog::SetTemplate(DialogTemplate dialogTemplate) {
  m_template = std::move(dialogTemplate);
  m_hasTemplate = true;
}

bool CDialog::ResolveTemplate(DialogTemplate& out) const {
  if (m_hasTemplate) {
    out = m_template;
    return true;
  }
  const marvek::LanguageFile* file = DialogResources();
  const marvek::DialogLayout* layout = file ? file->FindDialog(m_templateId) : nullptr;
  if (!layout) return false;
  out = DialogTemplate::FromLayout(*layout);
  return true;
}

bool CDialog::MakeWindow(const DialogTemplate& t, CWnd* parent, bool modal) {
  RegisterStandardControls();
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = DialogClassName();
  RegisterClass(&wc);

  DWORD style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  RECT frame{0, 0, t.width, t.height};
  AdjustWindowRectEx(&frame, style, FALSE, t.exStyle);
  const int captionHeight = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top + captionHeight;
  int x = t.x, y = t.y;
  if (t.centred && !(style & WS_CHILD)) {
    x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  }
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  if (!owner && modal) owner = ::GetActiveWindow();
  if (owner && !(style & WS_CHILD)) owner = ::GetAncestor(owner, GA_ROOT);
  if (!CreateEx(t.exStyle | WS_EX_CONTROLPARENT, DialogClassName(), t.caption.c_str(), style, x, y, width, height,
                owner, nullptr))
    return false;
  // Marked before WM_INITDIALOG, so that EndDialog there ends the loop before it starts.
  if (modal) BeginModal(m_hWnd);
  m_pParentWnd = parent;
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (t.fontPointSize > 0 && !t.fontFace.empty()) {
    // As the dialog manager does with a template's font: made once, at 96 pixels per inch, and
    // sent to the dialog and to each control before WM_INITDIALOG.
    if (m_templateFont) DeleteObject(m_templateFont);
    LOGFONT logFont{};
    logFont.lfHeight = -((t.fontPointSize * 96 + 36) / 72);
    logFont.lfWeight = FW_NORMAL;
    const std::size_t length = std::min(t.fontFace.size(), std::size(logFont.lfFaceName) - 1);
    std::copy_n(t.fontFace.begin(), length, logFont.lfFaceName);
    m_templateFont = CreateFontIndirect(&logFont);
    if (m_templateFont) {
      font = m_templateFont;
      SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  for (const auto& item : t.items) {
    DWORD itemStyle = item.style | WS_CHILD;
    HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), itemStyle, item.x, item.y,
                                  item.width, item.height, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    if (!control) {
      DestroyWindow();
      return false;
    }
    ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  HWND first = FirstTabStop(m_hWnd);
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first && IsWindow(first)) {
    ::SetFocus(first);
    if (DialogCode(first, nullptr) & DLGC_HASSETSEL) ::SendMessage(first, EM_SETSEL, 0, -1);
  }
  if (m_hWnd) UpdateDefaultButton(m_hWnd, ::GetFocus());
  return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  DialogTemplate t;
  if (!ResolveTemplate(t)) return -1;
  t.style &= ~WS_VISIBLE;
  if (!MakeWindow(t, m_pParentWnd, true)) return -1;
  INT_PTR result = DoModalWindow(m_hWnd);
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_templateId = templateId;
  m_hasTemplate = false;
  DialogTemplate t;
  if (!ResolveTemplate(t)) return FALSE;
  return CreateIndirect(t, parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& t, CWnd* parent) {
  if (!MakeWindow(t, parent, false)) return FALSE;
  if (t.style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd && IsModalLoopRunning(m_hWnd)) {
    ::EndDialog(m_hWnd, result);
  } else if (m_hWnd) {
    ::EndDialog(m_hWnd, result);
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::NextDlgCtrl() const {
  FocusControl(m_hWnd, ::GetNextDlgTabItem(m_hWnd, ControlOf(m_hWnd, ::GetFocus()), FALSE));
}
void CDialog::PrevDlgCtrl() const {
  FocusControl(m_hWnd, ::GetNextDlgTabItem(m_hWnd, ControlOf(m_hWnd, ::GetFocus()), TRUE));
}
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) FocusControl(m_hWnd, control->GetSafeHwnd());
}

void CDialog::SetDefID(UINT id) {
  m_defId = id;
  if (m_hWnd) UpdateDefaultButton(m_hWnd, ::GetFocus());
}
DWORD CDialog::GetDefID() const { return MAKELONG(static_cast<WORD>(m_defId), DC_HASDEFID); }

void CDialog::CheckDlgButton(int id, UINT check) { ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0); }
UINT CDialog::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (HWND b = ::GetDlgItem(m_hWnd, id)) ::SendMessage(b, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
}
int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}
void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString text;
  if (isSigned) text.Format(u"%d", static_cast<int>(value));
  else text.Format(u"%u", value);
  SetDlgItemText(id, text.GetString());
}
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString text;
  GetDlgItemText(id, text);
  long long value = 0;
  const bool ok = isSigned ? ParseInteger(text, INT32_MIN, INT32_MAX, value) : ParseInteger(text, 0, UINT32_MAX, value);
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(value) : 0;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  return marvek::ui::IsDialogMessage(m_hWnd, msg) ? TRUE : FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == BN_CLICKED || lParam == 0) {
    if (id == IDOK) {
      OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

void CDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  CWnd* control = CWnd::FromHandlePermanent(item->hwndItem);
  if (auto* button = dynamic_cast<CButton*>(control)) {
    button->DrawItem(item);
    return;
  }
  if (auto* list = dynamic_cast<CListCtrl*>(control)) {
    list->DrawItem(item);
    return;
  }
  if (auto* tabs = dynamic_cast<CTabCtrl*>(control)) {
    tabs->DrawItem(item);
    return;
  }
  (void)id;
}

void CDialog::OnKickIdle(long) {}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_GETDLGCODE: return 0;
    case DM_GETDEFID: return GetDefID();
    case DM_SETDEFID: SetDefID(static_cast<UINT>(wParam)); return TRUE;
    case WM_CLOSE: OnCancel(); return 0;
    case WM_DRAWITEM:
      OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus)) m_lastFocus = focus;
      } else {
        HWND focus = ::GetFocus();
        if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus)) || focus == m_hWnd) {
          HWND target = m_lastFocus && ::IsWindow(m_lastFocus) && ::IsWindowVisible(m_lastFocus) &&
                                ::IsWindowEnabled(m_lastFocus)
                            ? m_lastFocus
                            : FirstTabStop(m_hWnd);
          ::SetFocus(target ? target : m_hWnd);
        }
      }
      return 0;
    case WM_KICKIDLE: {
      OnKickIdle(static_cast<long>(lParam));
      return CallModalIdleHook(m_hWnd) ? 1 : 0;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

}  // inline namespace marvek_platform
