// The application object.

#include "platform/ui/framework/WinApp.h"

#include "platform/core/app/AppServices.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/framework/RecentFileList.h"

// Ties the program's life to one object that the free functions reach through g_app. RunProgram
// drives the start, the loop and the end, and the code Run stores in m_exitCode is what
// ExitInstance returns by default.
inline namespace marvek_platform {

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  // A later application object may have taken the place, and must keep it.
  if (g_app == this) g_app = nullptr;
}

int CWinApp::RunProgram() {
  if (InitInstance()) Run();
  return ExitInstance();
}

int CWinApp::Run() {
  m_exitCode = marvek::ui::RunMessageLoop([this](long count) { return OnIdle(static_cast<LONG>(count)) != FALSE; });
  return m_exitCode;
}

BOOL CWinApp::OnIdle(LONG count) {
  // Updates the bars once per idle period, and only while the main window exists.
  if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindow(m_pMainWnd->m_hWnd))
    marvek::ui::SendIdleUpdate(m_pMainWnd->m_hWnd);
  return FALSE;
}

int CWinApp::DoMessageBox(LPCWSTR text, UINT type, UINT) { return ::ShowMessage(text, type); }

void CWinApp::SetRegistryKey(const CString& key, const CString& profileName) { m_profile.SetRegistryKey(key, profileName); }

void CWinApp::LoadStdProfileSettings(UINT count) {
  if (count == 0) {
    m_recentFiles.reset();
    return;
  }
  // Replaces any earlier list, so pointers taken from RecentFiles before are no longer valid.
  m_recentFiles = std::make_unique<CRecentFileList>(m_profile, u"Recent File List", u"File", static_cast<int>(count));
  m_recentFiles->ReadList();
}

CWinApp* AfxGetApp() { return g_app; }

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId) {
  return g_app ? g_app->DoMessageBox(text, type, helpId) : ::ShowMessage(text, type);
}

}  // inline namespace marvek_platform
