#pragma once
// The services that code below the user-interface toolkit asks of the application: message
// boxes, notification sounds, the wait cursor, the wait dialog and the load-status window.
//
// The free functions here (ShowMessage, ShowMessageById, PlayNotifySound, CWaitDialog,
// BeginLoadStatus, ...) are what the program calls. They keep the counting rules themselves and
// hand the visible part to one `marvek::AppServices` backend: the toolkit installs its real
// dialogs, tests install `marvek::RecordingAppServices`, and until either exists a quiet default
// answers every box as its Esc key would and shows nothing.

#include <string>

#include "platform/core/CString.h"

#include "platform/core/app/MessageBoxTypes.h"

namespace marvek {

// One message box as the program asks for it.
struct MessageRequest {
  CString text;
  CString title;          // empty: the box's own caption
  unsigned type = MB_OK;  // MB_* buttons and icon
  CString yesLabel;       // empty: the standard label
  CString noLabel;        // empty: the standard label
};

// The result of the button that the Esc key presses in a box of `type` (the Enter key presses
// the first): IDOK for an OK box, IDCANCEL for OK/Cancel and Retry/Cancel, IDNO for Yes/No and
// Yes/No/Cancel, IDABORT for Abort/Retry/Ignore; 0 for the types that show no box (6 to 15).
int EscapeResult(unsigned type);

// The visible side of the application services. Everything is called on the user-interface
// thread, except PlayNotifySound and SetWaitCursor, which may come from any thread (a backend
// passes them on to its user-interface thread); a wait dialog made on another thread only sets
// the wait cursor.
class AppServices {
 public:
  virtual ~AppServices();

  // Shows the box modally and returns the result of the button chosen (IDOK ... IDNO).
  virtual int ShowMessage(const MessageRequest& request) = 0;
  // Plays the notification sound of a type (0 to 12).
  virtual void PlayNotifySound(int type) = 0;
  // Shows the wait cursor (true) or the arrow (false).
  virtual void SetWaitCursor(bool wait) = 0;

  // Opens a wait dialog and returns a non-zero number for the calls below.
  virtual int OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                             int maximum) = 0;
  virtual void SetWaitProgress(int dialog, int position) = 0;
  virtual void CloseWaitDialog(int dialog) = 0;

  // Opens the load-status window or, when it is open, replaces both of its texts.
  virtual void ShowLoadStatus(const CString& mainText, const CString& detailText) = 0;
  virtual void CloseLoadStatus() = 0;
};

// The backend in use; never null.
AppServices& Services();
// Installs a backend (not owned; it must outlive its installation); null restores the quiet
// default. Returns the one installed before.
AppServices* SetAppServices(AppServices* services);

// Installs a backend for a scope and restores the previous one at its end.
class ScopedAppServices {
 public:
  explicit ScopedAppServices(AppServices& services) : m_previous(SetAppServices(&services)) {}
  ~ScopedAppServices() { SetAppServices(m_previous); }
  ScopedAppServices(const ScopedAppServices&) = delete;
  ScopedAppServices& operator=(const ScopedAppServices&) = delete;

 private:
  AppServices* m_previous;
};

// The user-interface thread: the process's main thread unless another was marked.
void MarkUiThread();
bool OnUiThread();

// The application's wait-cursor count. n = 0 counts as +1; the count grows by n; while n > 0
// and the count is above 0 the wait cursor shows; otherwise the count drops to 0 and the arrow
// shows, so any negative n ends all waiting at once.
void DoWaitCursor(int n);
int WaitCursorCount();
inline void BeginWaitCursor() { DoWaitCursor(1); }
inline void EndWaitCursor() { DoWaitCursor(-1); }

// The wait cursor for the life of the object.
class CWaitCursor {
 public:
  CWaitCursor() { BeginWaitCursor(); }
  ~CWaitCursor() { EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Whether BeginLoadStatus and EndLoadStatus do anything (the work-order opening code turns them
// off around a load that it covers with its own wait dialog).
void SetLoadStatusSuppressed(bool suppressed);

}  // namespace marvek

inline namespace marvek_platform {

// Message boxes. The labels replace "Yes" and "No" in boxes that have them.
int ShowMessage(const char16_t* text, unsigned type = MB_OK, const CString& yesLabel = CString(),
                const CString& noLabel = CString());
int ShowMessageById(int textId, unsigned type = MB_OK, const CString& yesLabel = CString(),
                    const CString& noLabel = CString());
// Text and title by number; the last argument is accepted and has no effect.
int ShowMessageByIds(int textId, int titleId, unsigned type = MB_OK, const CString& yesLabel = CString(),
                     const CString& noLabel = CString(), const char16_t* unused = nullptr);

// Asks for the notification sound of a type.
void PlayNotifySound(int type);

// The program-wide nested load status: the first begin opens the window, every begin replaces
// its texts, and only the end matching the first begin closes it.
void BeginLoadStatus(const CString& mainText, int detailId);
void BeginLoadStatus(const CString& mainText);
void EndLoadStatus();
// Replaces the detail text of the open window at once, keeping its main text; nothing while the
// window is closed.
void SetLoadStatusDetail(const CString& detailText);

// A busy indicator for the life of a scope: on the user-interface thread a wait dialog titled
// with text 13000 and showing the wait cursor; on any other thread only the wait cursor.
class CWaitDialog {
 public:
  CWaitDialog(const CString& message, bool showProgress, int minimum, int maximum);
  explicit CWaitDialog(const char16_t* message, bool showProgress = false, int maximum = 100);
  ~CWaitDialog();
  CWaitDialog(const CWaitDialog&) = delete;
  CWaitDialog& operator=(const CWaitDialog&) = delete;

  void SetProgress(int position);

 private:
  int m_dialog = 0;  // 0 when no window was opened
};

}  // inline namespace marvek_platform
