#pragma once
// Message boxes drawn by the dialog runtime, and the application-services backend that shows
// them (and the wait dialog and load status) on the screen.

#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {

// Shows a modal box owned by `owner` (the active window when null) and returns the result of the
// button chosen. Enter presses the first button; Esc answers as EscapeResult(type) does.
int ShowMessageBox(HWND owner, const marvek::MessageRequest& request);
// True for a window made by ShowMessageBox.
bool IsMessageBox(HWND hwnd);

// The backend the program installs once its window system runs (marvek::SetAppServices).
class DialogAppServices : public marvek::AppServices {
 public:
  DialogAppServices();
  ~DialogAppServices() override;
  int ShowMessage(const marvek::MessageRequest& request) override;
  void PlayNotifySound(int type) override;
  void SetWaitCursor(bool wait) override;
  int OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                     int maximum) override;
  void SetWaitProgress(int dialog, int position) override;
  void CloseWaitDialog(int dialog) override;
  void ShowLoadStatus(const CString& mainText, const CString& detailText) override;
  void CloseLoadStatus() override;

 private:
  struct State;
  State* m_state;
};

}  // namespace marvek::ui

inline namespace marvek_platform {

// The flat form: the text, a caption (null: the program's name) and MB_* buttons and icon.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

}  // inline namespace marvek_platform
