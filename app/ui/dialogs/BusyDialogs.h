#pragma once
// Busy indicators of long operations that run on the user-interface thread:
// - CCancelDialog: a modeless screen with a message, an optional progress bar and Cancel; the
//   operation calls CheckCancel in its loop, which keeps the message queue moving (at most every
//   150 ms) and says whether the operator cancelled.
// - the same dialog in wait mode (no Cancel, wait cursor) behind the platform's CWaitDialog;
// - the program-wide nested connect status (BeginConnectStatus ... EndConnectStatus) and the
//   load-status window behind the platform's BeginLoadStatus/EndLoadStatus.
// Each dialog object keeps a companion thread that waits until the object is destroyed.

#include <cstdint>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"

using CCompanionThread = IdleThread;

class CCancelDialog : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20568;
  static constexpr int kMessageId = 1136;
  static constexpr int kProgressId = 1590;
  static constexpr std::uint32_t kPumpIntervalMs = 150;

  explicit CCancelDialog(CWnd* parent = nullptr);
  ~CCancelDialog() override;

  // Opens the modeless window (the active window is disabled until it goes); false when the
  // window cannot be made. `minimum` < `maximum`; an empty range shows 0 %.
  bool Create(const CString& title, const CString& message, bool showProgress = false, int minimum = 0,
              int maximum = 100);
  bool CreateById(int titleId, int messageId, bool showProgress = false, int minimum = 0, int maximum = 100);
  // False when no bar is shown. The bar moves (and the dialog repaints) only when the whole
  // percent changes.
  bool SetProgress(int position);
  void SetProgressRange(int maximum);
  // Shows a new message at once; the same text again does nothing.
  void SetMessage(const CString& text);
  CString GetMessageText() const { return m_message; }
  // The Cancel button's caption from the next initialisation of the window (call before Create).
  void SetCancelText(const CString& text) { m_cancelText = text; }
  // True when the operation is to stop: the operator cancelled, or the window is gone. Handles
  // the waiting messages when more than 150 ms passed since it last did.
  bool CheckCancel();
  // The operator's Cancel: the message becomes text 6084 and Cancel goes; the window stays.
  void OnCancel() override;
  BOOL DestroyWindow() override;

  int GetLastPercent() const { return m_lastPercent; }
  bool IsCancelled() const { return m_cancelled; }
  bool IsEscArmed() const { return m_escArmed; }

  CFSButton m_cancelButton;
  CWnd m_progress;
  CString m_message;
  bool m_showProgress = false;
  int m_lastPercent = 0;
  int m_minimum = 0;
  int m_maximum = 100;
  CString m_cancelText;
  bool m_waitMode = false;
  bool m_cancelled = false;
  std::uint32_t m_lastPump = 0;
  bool m_escArmed = true;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;

 protected:
  void OnClose() override;
  // Lays the bar and the button out, then shows and activates the window.
  void ShowAndActivate() override;
  void RedrawNow();

 private:
  CCompanionThread m_companion;
};

// The connect status's dialog: a cancel dialog the connect-status functions own.
class CFSConnectStatusDlg : public CCancelDialog {
 public:
  ~CFSConnectStatusDlg() override;
};

// The load status's window: a main and a detail text, no key bar, the size of its layout.
class CFSLoadStatusDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20585;
  static constexpr int kFirstProgressId = 2062;
  static constexpr int kSecondProgressId = 2065;
  static constexpr int kMainTextId = 1523;
  static constexpr int kDetailTextId = 1217;

  CFSLoadStatusDlg();
  ~CFSLoadStatusDlg() override;

  // Stores and shows the texts, each repainted at once.
  void SetMainText(const CString& text);
  void SetDetailText(const CString& text);

  CString m_mainText;
  CString m_detailText;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  CCompanionThread m_companion;
};

// ---- the nested connect status (user-interface thread only) ----

// Opens the connect-status dialog, or on a nested call shows `message` in the open one (the title
// stays the first call's) and makes it cancellable again. Returns the message shown before (empty
// on the first call); hand it back to EndConnectStatus.
CString BeginConnectStatus(const CString& title, const CString& message);
// The end that matches the first begin closes the dialog; others show `previous` again when it
// is not empty. An end without a begin is ignored.
void EndConnectStatus(const CString& previous);
// Sets the message of the open dialog; returns GetAsyncKeyState of Esc.
short UpdateConnectStatus(const CString& message);
void RedrawConnectStatus();
bool IsConnectStatusCancelled();
// Nested hiding of the open dialog's Cancel button.
void HideConnectStatusCancel();
void ShowConnectStatusCancel();
// The open dialog (null when none) and the nesting count.
CFSConnectStatusDlg* ConnectStatusDialog();
int ConnectStatusDepth();

// ---- the load status's window, for the application-services backend ----
namespace marvek::ui {
// Opens the window (its first progress bar hidden) or, when open, replaces both texts.
void ShowLoadStatusWindow(const CString& mainText, const CString& detailText);
void CloseLoadStatusWindow();
CFSLoadStatusDlg* LoadStatusWindow();
}  // namespace marvek::ui
