#include "app/ui/dialogs/BusyDialogs.h"

#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kDefaultCaption = 5277;
constexpr int kCancellingText = 6084;

bool IsLive(HWND window) { return window && ::IsWindow(window); }

int PercentOf(int position, int minimum, int maximum) {
  if (maximum == minimum) return 0;  // an empty range never divides
  return static_cast<int>(static_cast<double>(position - minimum) * 100.0 / static_cast<double>(maximum - minimum) +
                          0.5);
}

}  // namespace

// ---- CCancelDialog ----

CCancelDialog::CCancelDialog(CWnd* parent) : CFSDialog(kTemplateId, parent, true) {
  m_caption = LoadResString(kDefaultCaption);
  if (CKeyBar* bar = GetKeyBar()) {
    bar->HideOkKey();
    bar->HideCancelKey();
    bar->m_statusShown = FALSE;
  }
}

CCancelDialog::~CCancelDialog() {
  if (IsLive(m_hWnd)) DestroyWindow();
}

bool CCancelDialog::Create(const CString& title, const CString& message, bool showProgress, int minimum,
                           int maximum) {
  m_message = message;
  m_showProgress = showProgress;
  m_minimum = minimum;
  m_maximum = maximum;
  if (!CreateModeless(kTemplateId)) return false;
  if (m_waitMode) marvek::BeginWaitCursor();
  SetWindowText(title);
  if (CFSTitleBar* bar = GetTitleBar()) bar->SetTitleText(title);
  m_cancelled = false;
  return true;
}

bool CCancelDialog::CreateById(int titleId, int messageId, bool showProgress, int minimum, int maximum) {
  return Create(LoadResString(titleId), LoadResString(messageId), showProgress, minimum, maximum);
}

void CCancelDialog::RedrawNow() {
  if (IsLive(m_hWnd)) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool CCancelDialog::SetProgress(int position) {
  if (!m_showProgress) return false;
  const int percent = PercentOf(position, m_minimum, m_maximum);
  if (percent != m_lastPercent) {
    m_lastPercent = percent;
    if (IsLive(m_progress.GetSafeHwnd())) m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    RedrawNow();
  }
  return true;
}

void CCancelDialog::SetProgressRange(int maximum) {
  m_minimum = 0;
  m_maximum = maximum;
  SetProgress(0);
}

void CCancelDialog::SetMessage(const CString& text) {
  if (text == m_message) return;
  m_message = text;
  if (!IsLive(m_hWnd)) return;
  UpdateData(FALSE);
  RedrawNow();
}

bool CCancelDialog::CheckCancel() {
  if (!IsLive(m_hWnd)) return true;
  if (!m_cancelled && !m_waitMode && ::GetAsyncKeyState(VK_ESCAPE) != 0 && IsLive(m_cancelButton.GetSafeHwnd()) &&
      m_cancelButton.IsWindowVisible() && m_escArmed) {
    PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    m_cancelled = true;
    m_lastPump = 0;
  }
  if (GetTickCountSafe() - m_lastPump > kPumpIntervalMs) {
    MSG msg{};
    while (IsLive(m_hWnd) && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!marvek::ui::PumpMessage()) break;
    }
    m_lastPump = GetTickCountSafe();
  }
  return m_cancelled || !IsLive(m_hWnd);
}

void CCancelDialog::OnCancel() {
  if (m_waitMode) return;
  m_cancelled = true;
  SetMessage(LoadResString(kCancellingText));
  if (IsLive(m_cancelButton.GetSafeHwnd())) m_cancelButton.ShowWindow(SW_HIDE);
  RedrawNow();
}

void CCancelDialog::OnClose() { OnCancel(); }

BOOL CCancelDialog::DestroyWindow() {
  if (m_waitMode) marvek::EndWaitCursor();
  // A key pressed during the operation must not act on the window below.
  MSG msg{};
  while (::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  return CFSDialog::DestroyWindow();
}

void CCancelDialog::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_StringText(dx, kMessageId, m_message);
}

BOOL CCancelDialog::PreTranslateMessage(MSG* msg) {
  if (msg->wParam == VK_ESCAPE) {
    if (msg->message == WM_KEYDOWN && !m_waitMode && m_escArmed) {
      OnCancel();
      return TRUE;
    }
    if (msg->message == WM_KEYUP && !m_escArmed) {
      m_escArmed = true;
      return TRUE;
    }
  }
  return CFSDialog::PreTranslateMessage(msg);
}

BOOL CCancelDialog::OnInitDialog() {
  m_cancelButton.SubclassDlgItem(IDCANCEL, this);
  m_progress.SubclassDlgItem(kProgressId, this);
  CFSDialog::OnInitDialog();
  if (!m_cancelText.IsEmpty() && m_cancelButton.GetSafeHwnd()) m_cancelButton.SetWindowText(m_cancelText);
  // An Esc held down from the screen before must be let go before it can cancel.
  m_escArmed = (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0;
  return TRUE;
}

void CCancelDialog::ShowAndActivate() {
  RECT client{};
  GetClientRect(&client);
  if (m_progress.GetSafeHwnd()) {
    if (m_showProgress) {
      m_progress.SendMessage(PBM_SETRANGE32, 0, 100);
      m_progress.SendMessage(PBM_SETPOS, 0, 0);
      RECT bar{};
      m_progress.GetWindowRect(&bar);
      ScreenToClient(&bar);
      const int left = bar.left - client.left;
      m_progress.MoveWindow(bar.left, bar.top, client.right - 2 * left, bar.bottom - bar.top);
    } else {
      m_progress.ShowWindow(SW_HIDE);
    }
  }
  if (m_cancelButton.GetSafeHwnd()) {
    if (m_waitMode) {
      m_cancelButton.ShowWindow(SW_HIDE);
    } else {
      RECT button{};
      m_cancelButton.GetWindowRect(&button);
      ScreenToClient(&button);
      const int width = button.right - button.left;
      m_cancelButton.MoveWindow((client.right - client.left) / 2 - width / 2, button.top, width,
                                button.bottom - button.top);
    }
  }
  CFSDialog::ShowAndActivate();
}

// ---- CFSConnectStatusDlg ----

CFSConnectStatusDlg::~CFSConnectStatusDlg() = default;

// ---- CFSLoadStatusDlg ----

CFSLoadStatusDlg::CFSLoadStatusDlg() : CFSDialog(kTemplateId, nullptr, true) {
  SetKeepSize();
  m_keyBarFlag = 0;
  SetTitleBar(nullptr);
}

CFSLoadStatusDlg::~CFSLoadStatusDlg() {
  if (IsLive(m_hWnd)) DestroyWindow();
}

void CFSLoadStatusDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_StringText(dx, kMainTextId, m_mainText);
  DDX_StringText(dx, kDetailTextId, m_detailText);
}

BOOL CFSLoadStatusDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  for (int id : {kFirstProgressId, kSecondProgressId})
    if (HWND bar = ::GetDlgItem(m_hWnd, id)) ::SendMessage(bar, PBM_SETRANGE32, 0, 100);
  return TRUE;
}

void CFSLoadStatusDlg::SetMainText(const CString& text) {
  m_mainText = text;
  if (!IsLive(m_hWnd)) return;
  SetDlgItemText(kMainTextId, text);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CFSLoadStatusDlg::SetDetailText(const CString& text) {
  m_detailText = text;
  if (!IsLive(m_hWnd)) return;
  SetDlgItemText(kDetailTextId, text);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- the connect status ----

namespace {

// Program-wide, user-interface thread only.
CFSConnectStatusDlg* g_connectStatus = nullptr;
int g_connectDepth = 0;
int g_connectHideCancel = 0;

CFSLoadStatusDlg* g_loadStatus = nullptr;

void ShowCancelButton(CFSConnectStatusDlg* dialog, bool show) {
  if (dialog && IsLive(dialog->m_cancelButton.GetSafeHwnd()))
    dialog->m_cancelButton.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

CString BeginConnectStatus(const CString& title, const CString& message) {
  CString previous;
  if (g_connectDepth == 0) {
    g_connectStatus = new CFSConnectStatusDlg();
    g_connectStatus->Create(title, message, false, 0, 100);
  } else if (g_connectStatus) {
    previous = g_connectStatus->GetMessageText();
    g_connectStatus->SetMessage(message);
    if (g_connectHideCancel <= 0) ShowCancelButton(g_connectStatus, true);
    g_connectStatus->m_waitMode = false;
    g_connectStatus->m_cancelled = false;
    g_connectStatus->m_lastPump = 0;
  }
  ++g_connectDepth;
  RedrawConnectStatus();
  return previous;
}

void EndConnectStatus(const CString& previous) {
  if (g_connectDepth <= 0) return;
  if (--g_connectDepth == 0) {
    if (g_connectStatus) {
      if (IsLive(g_connectStatus->GetSafeHwnd())) g_connectStatus->DestroyWindow();
      delete g_connectStatus;
      g_connectStatus = nullptr;
    }
    return;
  }
  if (!g_connectStatus) return;
  if (!previous.IsEmpty()) g_connectStatus->SetMessage(previous);
  RedrawConnectStatus();
}

short UpdateConnectStatus(const CString& message) {
  if (g_connectStatus) g_connectStatus->SetMessage(message);
  return ::GetAsyncKeyState(VK_ESCAPE);
}

void RedrawConnectStatus() {
  if (g_connectStatus && IsLive(g_connectStatus->GetSafeHwnd()))
    g_connectStatus->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool IsConnectStatusCancelled() { return g_connectStatus ? g_connectStatus->CheckCancel() : false; }

void HideConnectStatusCancel() {
  if (++g_connectHideCancel == 1) ShowCancelButton(g_connectStatus, false);
}

void ShowConnectStatusCancel() {
  if (g_connectHideCancel <= 0) return;
  if (--g_connectHideCancel == 0) ShowCancelButton(g_connectStatus, true);
}

CFSConnectStatusDlg* ConnectStatusDialog() { return g_connectStatus; }
int ConnectStatusDepth() { return g_connectDepth; }

// ---- the load status's window ----

namespace marvek::ui {

void ShowLoadStatusWindow(const CString& mainText, const CString& detailText) {
  if (!g_loadStatus) {
    g_loadStatus = new CFSLoadStatusDlg();
    if (g_loadStatus->CreateModeless(CFSLoadStatusDlg::kTemplateId)) {
      if (HWND bar = ::GetDlgItem(g_loadStatus->GetSafeHwnd(), CFSLoadStatusDlg::kFirstProgressId))
        ::ShowWindow(bar, SW_HIDE);
    }
  }
  g_loadStatus->SetMainText(mainText);
  g_loadStatus->SetDetailText(detailText);
}

void CloseLoadStatusWindow() {
  if (!g_loadStatus) return;
  if (IsLive(g_loadStatus->GetSafeHwnd())) g_loadStatus->DestroyWindow();
  delete g_loadStatus;
  g_loadStatus = nullptr;
}

CFSLoadStatusDlg* LoadStatusWindow() { return g_loadStatus; }

}  // namespace marvek::ui
