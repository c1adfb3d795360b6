#pragma once
// A desktop program's application object: its start (InitInstance), its message loop with idle
// work (the main window's bars updated when the queue has emptied), its end (ExitInstance, the
// exit code), its profile and recent files, and the message boxes of the program.

#include <memory>

#include "platform/core/CString.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/settings/Profile.h"
#include "platform/ui/framework/CommandRouting.h"

inline namespace marvek_platform {

class CWnd;
class CRecentFileList;

class CWinApp : public CCmdTarget {
 public:
  // The process's application while it lives (AfxGetApp).
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The start: false ends the program before its loop (ExitInstance still gives the code).
  virtual BOOL InitInstance() { return TRUE; }
  // The end: the process's exit code (the loop's, unless the program sets another).
  virtual int ExitInstance() { return m_exitCode; }
  // InitInstance, then the loop until WM_QUIT, then ExitInstance: the exit code.
  int RunProgram();
  // The loop until WM_QUIT; its code becomes the exit code.
  virtual int Run();
  // Idle work while the queue is empty: at count 0 the main window's bars update their commands.
  // True asks for more idle time (count + 1).
  virtual BOOL OnIdle(LONG count);
  // Every message box of the program: the application services' box; IDOK, IDYES ...
  virtual int DoMessageBox(LPCWSTR text, UINT type, UINT helpId);

  // "Software\<key>\<profile>" of the current user holds the profile.
  void SetRegistryKey(const CString& key, const CString& profileName);
  const CAppProfile& Profile() const { return m_profile; }
  // The recent-file list of `count` entries, read from the profile (0: none).
  void LoadStdProfileSettings(UINT count = 4);
  CRecentFileList* RecentFiles() const { return m_recentFiles.get(); }

  CWnd* m_pMainWnd = nullptr;

 protected:
  int m_exitCode = 0;

 private:
  CAppProfile m_profile;
  std::unique_ptr<CRecentFileList> m_recentFiles;
};

// The process's application object, or null.
CWinApp* AfxGetApp();
// A message box through the application object (the services' box without one).
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

}  // inline namespace marvek_platform
