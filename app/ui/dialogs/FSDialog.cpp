/*
 * Carries a screen dialog from creation to destruction and routes its keys. PreTranslateMessage
 * posts a key back to the window, WindowProc hands it to OnKey, and OnKey posts the command of the
 * matching soft key, which OnCommand passes to the wizard or to the CDialog handling behind OnOK
 * and OnCancel. The bars are plain pointers whose windows exist between OnInitDialog and
 * OnDestroy, while the bar objects live longer than their windows. CreateModeless disables the
 * window that was active, and OnDestroy must enable it again.
 */
#include "app/ui/dialogs/FSDialog.h"

#include <algorithm>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/controls/BlankBackground.h"
#include "app/ui/HelpPage.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr int kDialogFont = 3;
constexpr UINT kMsgAnsweredZeroA = 0x501;
constexpr UINT kMsgAnsweredZeroB = 0x9233;
constexpr int kTsEventPressOk = 12;

// The high bit is the held state; the low bit of GetKeyState is a toggle and must be masked out.
bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

CString ClassNameOf(HWND window) {
  // Room for 100 characters and the terminator. The zero fill makes a failed call yield an empty
  // name.
  char16_t name[101] = {};
  ::GetClassName(window, name, 101);
  return CString(name);
}

// The handles are collected before the caller changes anything, so windows created later, such as
// the title bar in OnInitDialog, are not in the list.
std::vector<HWND> ChildrenTopFirst(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

}  // namespace

// Both bar pointers start as null because SetTitleBar and SetKeyBar look at the old bar first.
// There is no window yet, so these calls just store the pointers.
CFSDialog::CFSDialog(UINT templateId, CWnd* parent, bool blankBackground)
    : CDialog(templateId, parent), m_templateId(templateId), m_pTitleBar(nullptr), m_pKeyBar(nullptr) {
  SetTitleBar(&m_defaultTitleBar);
  SetKeyBar(&m_keyBar);
  if (blankBackground) m_blankBackground = std::make_unique<CBlankBackground>();
}

CFSDialog::~CFSDialog() {
  // The window must go while the bar members still exist, since OnDestroy uses them. Virtual calls
  // made from here reach this class's versions, not those of a derived class.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  m_blankBackground.reset();
}

// ---- virtual operations ----

bool CFSDialog::PressOkKey() {
  // The command is posted, so true means that it was queued, not that it was carried out. The id
  // is read from the key at this moment, which is how a wizard page's Next or Finish gets sent.
  if (!m_pKeyBar || !m_pKeyBar->GetSafeHwnd() || !m_pKeyBar->IsOkKeyShown()) return false;
  PostMessage(WM_COMMAND, m_pKeyBar->m_pOkKey->m_commandId, 0);
  return true;
}

bool CFSDialog::PressCancelKey() {
  if (!m_pKeyBar || !m_pKeyBar->GetSafeHwnd() || !m_pKeyBar->IsCancelKeyShown()) return false;
  PostMessage(WM_COMMAND, m_pKeyBar->m_pCancelKey->m_commandId, 0);
  return true;
}

bool CFSDialog::ShowHelp() {
  if (m_helpFile.IsEmpty()) return false;
  PostMessage(WM_COMMAND, kCmdHelp, 0);
  return true;
}

int CFSDialog::GetBackPageId() { return m_backPageId; }
int CFSDialog::GetNextPageId() { return SaveData() ? 0 : -1; }
bool CFSDialog::Validate() { return SaveData(); }

// A false result from an override makes OnInitDialog end a stand-alone dialog with IDCANCEL.
bool CFSDialog::LoadData(bool forward) {
  (void)forward;
  UpdateData(FALSE);
  return true;
}

void CFSDialog::OnPageHidden() {}

bool CFSDialog::SaveData() { return UpdateData(TRUE) != FALSE; }

int CFSDialog::GetContentHeight() {
  RECT client{};
  GetClientRect(&client);
  int height = client.bottom - client.top;
  // The title bar is not taken off here, unlike in GetContentRect: a client 240 high with a key
  // bar of 30 gives 210.
  if (m_keyBarFlag && m_pKeyBar) height -= m_pKeyBar->m_height;
  return height;
}

bool CFSDialog::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  (void)repeat;
  (void)flags;
  // A dialog without a key bar ignores all keys here, the help and Ctrl keys included. WindowProc
  // discards the result of this method.
  if (!m_keyBarFlag) return false;
  switch (key) {
    case VK_RETURN: return PressOkKey();
    case VK_ESCAPE: return PressCancelKey();
    case VK_F1: return ShowHelp();
    default: break;
  }
  if (!CtrlHeld()) return false;
  auto& instruments = marvek::ui::InstrumentHooksInUse();
  switch (key) {
    case VK_SPACE: return ShowHelp();
    case 'K': {
      auto& services = marvek::DocumentServicesInUse();
      // The service is stopped only while the simulation runs; otherwise Ctrl+K leaves it alone.
      if (services.IsGpsSimulationRunning()) services.StopPositionService();
      return false;
    }
    case 'S':
      if (instruments.HasTsConnection()) {
        instruments.TakeScratchTsMeasurement();
      } else {
        const int level = instruments.GetSimulatedSolutionLevel();
        // Steps the level 0, 1, 2 and back to 0; a level outside this range also goes to 0.
        instruments.SetSimulatedSolutionLevel(level == 0 ? 1 : level == 1 ? 2 : 0);
      }
      return false;
    case 'P':
      // The exact comparison relies on the getter returning the very double set below. Any other
      // precision switches to 0.008 and 0.015 first, and the next press to 100.
      if (instruments.GetSimulatedHorizontalPrecision() == 0.008)
        instruments.SetSimulatedPrecisions(100.0, 100.0);
      else
        instruments.SetSimulatedPrecisions(0.008, 0.015);
      return false;
    default: return false;
  }
}

void CFSDialog::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  (void)connection;
  // The value is compared as a window handle, so an event meant for another dialog does nothing
  // here.
  if (event == kTsEventPressOk && value == reinterpret_cast<std::intptr_t>(m_hWnd)) PressOkKey();
}

// The context must be the CFSDialog pointer given at registration, as the cast cannot check it.
// The virtual call then reaches a derived class's OnTsEvent.
void CFSDialog::DispatchTsEvent(TSConnection* connection, int event, std::intptr_t value, void* context) {
  static_cast<CFSDialog*>(context)->OnTsEvent(connection, event, value);
}

void CFSDialog::ShowAndActivate() {
  ShowWindow(SW_SHOW);
  UpdateWindow();
  SetActiveWindow();
  if (m_ownerWindow && ::IsWindow(m_ownerWindow)) ::UpdateWindow(m_ownerWindow);
}

// ---- title, bars and size ----

void CFSDialog::SetTitle(const char16_t* text) {
  // Before the window exists the text waits in m_caption, and OnInitDialog calls this method again
  // with it.
  if (m_hWnd)
    SetWindowText(text);
  else
    m_caption = text;
  if (m_pTitleBar) m_pTitleBar->SetTitleText(CString(text));
}

void CFSDialog::CreateTitleBarWindow() {
  RECT client{};
  GetClientRect(&client);
  const RECT r{0, 0, client.right, m_pTitleBar->m_height};
  m_pTitleBar->Create(nullptr, u"TitleBar", WS_CHILD | WS_VISIBLE, r, this, kTitleBarId);
  // The text comes from the window, so a bar exchanged later shows the current title.
  m_pTitleBar->SetTitleText(GetWindowText());
}

void CFSDialog::CreateKeyBarWindow() {
  RECT client{};
  GetClientRect(&client);
  const RECT r{0, client.bottom - m_pKeyBar->m_height, client.right, client.bottom};
  m_pKeyBar->Create(nullptr, u"KeyBar", WS_CHILD | WS_VISIBLE, r, this, kKeyBarId);
}

// Only the old bar's window is destroyed, not the object: the caller keeps ownership and the new
// bar must outlive its use here. Null leaves the dialog without a title bar. Controls are not
// moved, as that happens once in OnInitDialog.
void CFSDialog::SetTitleBar(CFSTitleBar* bar) {
  if (m_pTitleBar && m_pTitleBar->GetSafeHwnd()) m_pTitleBar->DestroyWindow();
  m_pTitleBar = bar;
  if (m_hWnd && bar) CreateTitleBarWindow();
}

void CFSDialog::SetKeyBar(CKeyBar* bar) {
  if (m_pKeyBar && m_pKeyBar->GetSafeHwnd()) m_pKeyBar->DestroyWindow();
  m_pKeyBar = bar;
  if (m_hWnd && bar && m_keyBarFlag) CreateKeyBarWindow();
}

CFSDialog* CFSDialog::SetKeepSize() {
  // Takes effect only when set before OnInitDialog, which reads it once.
  m_keepSize = 1;
  return this;
}

CString CFSDialog::GetWindowTextString() const { return GetWindowText(); }

// With a client of 320 by 240, a title bar of 20 and a key bar of 30, the content runs from y 20
// to 210.
void CFSDialog::GetContentRect(RECT* rect) const {
  GetClientRect(rect);
  if (m_pTitleBar) rect->top += m_pTitleBar->m_height;
  if (m_keyBarFlag && m_pKeyBar) rect->bottom -= m_pKeyBar->m_height;
}

void CFSDialog::SetHelp(const CString& file, const CString& topic) {
  m_helpFile = file;
  m_helpTopic = topic;
}

// ---- modeless use ----

BOOL CFSDialog::Create(UINT templateId, CWnd* parent) { return CDialog::Create(templateId, parent); }

bool CFSDialog::CreateModeless(UINT templateId) {
  CWnd* active = CWnd::GetActiveWindow();
  // A window that is already disabled is not recorded, so OnDestroy does not enable a window that
  // something else had disabled.
  if (active && active->GetSafeHwnd() && active->IsWindowEnabled()) {
    m_ownerWindow = active->GetSafeHwnd();
    active->EnableWindow(FALSE);
    active->UpdateWindow();
  }
  if (!Create(templateId, nullptr)) {
    // Nothing was made: the window below must not stay disabled.
    if (m_ownerWindow && ::IsWindow(m_ownerWindow)) ::EnableWindow(m_ownerWindow, TRUE);
    m_ownerWindow = nullptr;
    return false;
  }
  ShowAndActivate();
  return true;
}

void CFSDialog::PumpWaitingMessages() {
  if (!m_hWnd) return;
  MSG msg{};
  // The message is only looked at here; PumpMessage takes it from the queue. The null window
  // admits messages of all the thread's windows, so a handler may even close this dialog during
  // the loop.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!marvek::ui::PumpMessage()) break;
  }
}

void CFSDialog::FlashClient() {
  RECT client{};
  GetClientRect(&client);
  {
    // The inner block releases the device context before the wait. The thread is blocked during
    // both sleeps.
    CClientDC dc(this);
    dc.InvertRect(&client);
  }
  Sleep(100);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(50);
}

bool CFSDialog::SaveDataQuietly(bool reformat) {
  // WindowProc reports both flags to whoever asks by message while UpdateData runs. Afterwards
  // they return to their defaults, 0 and 1, not to their former values.
  m_quietValidation = 1;
  m_reformatAfterSave = reformat ? 1 : 0;
  const BOOL saved = UpdateData(TRUE);
  m_quietValidation = 0;
  m_reformatAfterSave = 1;
  return saved != FALSE;
}

// ---- initialisation and the framework's operations ----

void CFSDialog::SetUpWizardKeys() {
  CFSKeyButton* ok = m_pKeyBar ? m_pKeyBar->m_pOkKey : nullptr;
  CFSKeyButton* cancel = m_pKeyBar ? m_pKeyBar->m_pCancelKey : nullptr;
  if (!ok || !cancel) return;
  // With one page the last key gets text 5035; from two pages on it gets the wizard's own finish
  // label.
  if (m_pWizard->IsLastPage(this)) {
    ok->m_commandId = kCmdFinish;
    ok->SetText(m_pWizard->GetPageCount() >= 2 ? m_pWizard->GetFinishLabel() : LoadResString(5035), TRUE);
  } else {
    ok->m_commandId = kCmdNext;
    ok->SetTextById(5031, TRUE);
  }
  if (m_pWizard->IsFirstPage(this)) {
    // On the first page the key sends IDCANCEL, which ends up in the wizard's OnCancel; on later
    // pages it goes back one page.
    cancel->m_commandId = IDCANCEL;
    cancel->SetTextById(12005, FALSE);
  } else {
    cancel->m_commandId = kCmdBack;
    cancel->SetTextById(5032, FALSE);
  }
}

BOOL CFSDialog::OnInitDialog() {
  const bool hadSystemMenu = (GetStyle() & WS_SYSMENU) != 0;
  CDialog::OnInitDialog();
  if (hadSystemMenu) ModifyStyle(WS_SYSMENU, 0);
  // The frame must change before the layout below, because it alters the client area;
  // SWP_FRAMECHANGED makes the new frame count at once.
  ModifyStyle(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_BORDER, SWP_FRAMECHANGED);
  if (!m_keepSize) SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  if (m_pTitleBar) {
    const int shift = m_pTitleBar->m_height;
    // The children move down before the title bar is created, so the bar itself stays at the top.
    // With a bar of 20, a control at y 10 goes to 30.
    for (HWND child : ChildrenTopFirst(m_hWnd)) {
      RECT r{};
      ::GetWindowRect(child, &r);
      ScreenToClient(&r);
      ::SetWindowPos(child, nullptr, r.left, r.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CreateTitleBarWindow();
  }

  CFont* font = marvek::ui::AppFont(kDialogFont);
  for (HWND child : ChildrenTopFirst(m_hWnd)) {
    if (m_pTitleBar && child == m_pTitleBar->GetSafeHwnd()) continue;
    const CString name = ClassNameOf(child);
    for (const char16_t* styled : {u"STATIC", u"EDIT", u"BUTTON", u"COMBOBOX", u"LISTBOX"}) {
      if (name.CompareNoCase(styled) == 0) {
        ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
        break;
      }
    }
  }

  // The commands and labels are set before the key bar's window is created, so it comes up with
  // the right keys.
  if (m_pWizard) SetUpWizardKeys();
  if (m_keyBarFlag && m_pKeyBar) CreateKeyBarWindow();
  if (!m_caption.IsEmpty()) SetTitle(m_caption);
  // A wizard page is not loaded here. On failure the method leaves before registering, so
  // m_tsRegistered stays false and OnDestroy has nothing to unregister.
  if (!m_pWizard && !LoadData(true)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  marvek::ui::InstrumentHooksInUse().RegisterTsHandler(&CFSDialog::DispatchTsEvent, this);
  m_tsRegistered = true;
  return TRUE;
}

void CFSDialog::OnOK() {
  if (m_pWizard) return;  // the wizard answers a page's OK key (Next or Finish)
  // A failed save leaves the dialog open.
  if (!SaveData()) return;
  CDialog::OnOK();
}

void CFSDialog::OnCancel() {
  if (m_pWizard) {
    m_pWizard->OnCancel();
    return;
  }
  CDialog::OnCancel();
}

BOOL CFSDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdBack:
      if (m_pWizard) m_pWizard->Back();
      return TRUE;
    case kCmdNext:
      if (m_pWizard) m_pWizard->Next();
      return TRUE;
    case kCmdFinish:
      if (m_pWizard) m_pWizard->Finish();
      return TRUE;
    case kCmdHelp:
      marvek::ui::ShowHelpPage(m_helpFile, m_helpTopic);
      return TRUE;
    case kCmdMap: return TRUE;  // map dialogs show their map
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CFSDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    HWND focus = ::GetFocus();
    // Enter in an edit with ES_WANTRETURN is text for that edit, so it is not posted as a dialog
    // key and does not press OK.
    const bool wantsReturn = key == VK_RETURN && focus && ClassNameOf(focus).CompareNoCase(u"EDIT") == 0 &&
                             (::GetWindowLong(focus, GWL_STYLE) & ES_WANTRETURN) != 0;
    if (wantsReturn) return CDialog::PreTranslateMessage(msg);
    if (IsWindowEnabled()) PostMessage(kMsgDialogKey, key, msg->lParam);
    // Enter and Esc stop here, otherwise the standard dialog handling would act on them as well as
    // the soft keys. Other keys also travel on to the focused control.
    if (key == VK_ESCAPE || key == VK_RETURN) return TRUE;
  } else if (msg->message == WM_KEYUP && msg->wParam == VK_F7) {
    // F7 is thus posted on press and on release; OnKey can tell them apart by flags & 0x8000,
    // which is set on release.
    PostMessage(kMsgDialogKey, VK_F7, msg->lParam);
  } else if (msg->message == WM_SETTEXT && msg->hwnd == m_hWnd && m_pTitleBar) {
    m_pTitleBar->SetTitleText(CString(reinterpret_cast<const char16_t*>(msg->lParam)));
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CFSDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
      ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORDLG: return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    case kMsgDialogKey:
      OnKey(static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case kMsgPageShown: {
      // WM_NEXTDLGCTL moves the focus and keeps the default button in step, which a bare SetFocus
      // would not do.
      if (CWnd* first = GetNextDlgTabItem(nullptr)) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first->GetSafeHwnd()), TRUE);
      ShowWindow(SW_SHOW);
      return 0;
    }
    case kMsgQuietValidation: return m_quietValidation;
    case kMsgReformatAfterSave: return m_reformatAfterSave;
    case WM_ACTIVATE: {
      // The base class handles the activation first; then both bars follow the new state.
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      const BOOL active = LOWORD(wParam) != WA_INACTIVE;
      if (m_pKeyBar) m_pKeyBar->SetActive(active);
      if (m_pTitleBar) m_pTitleBar->SetActive(active);
      return result;
    }
    case WM_HELP:
      ShowHelp();
      return TRUE;
    case WM_MEASUREITEM:
      // Without an open menu, or for an item of another type, the request belongs to a control and
      // goes to the base class.
      if (m_openMenu && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        m_openMenu->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return CDialog::WindowProc(message, wParam, lParam);
    case WM_DRAWITEM:
      if (m_openMenu && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        m_openMenu->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return CDialog::WindowProc(message, wParam, lParam);
    case kMsgAnsweredZeroA:
    case kMsgAnsweredZeroB: return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

BOOL CFSDialog::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

void CFSDialog::OnDestroy() {
  // Unregistering needs the same function and context pair as registering; the flag prevents a
  // second attempt.
  if (m_tsRegistered) marvek::ui::InstrumentHooksInUse().UnregisterTsHandler(&CFSDialog::DispatchTsEvent, this);
  m_tsRegistered = false;
  // The handle is checked because the owner may have gone meanwhile. It is enabled before it is
  // activated, as a disabled window takes no input.
  if (m_ownerWindow && ::IsWindow(m_ownerWindow)) {
    ::EnableWindow(m_ownerWindow, TRUE);
    ::SetActiveWindow(m_ownerWindow);
    ::UpdateWindow(m_ownerWindow);
  }
  m_ownerWindow = nullptr;
  if (m_pTitleBar && m_pTitleBar->GetSafeHwnd()) m_pTitleBar->DestroyWindow();
  if (m_keyBarFlag && m_pKeyBar && m_pKeyBar->GetSafeHwnd()) m_pKeyBar->DestroyWindow();
  CDialog::OnDestroy();
}
