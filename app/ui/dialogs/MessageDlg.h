#pragma once
// Message boxes of the field program: a full screen with the text in a scrolling text control
// and up to three large buttons, each showing the image of the key that presses it (Enter, Esc,
// Backspace). Only the low four bits of a box type count: 0 OK, 1 OK/Cancel, 2 Abort/Retry/
// Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel; types 6 to 15 show nothing and answer 0.
//
// ShowMessage, ShowMessageById and ShowMessageByIds (platform/core/app/AppServices.h) reach
// RunMessageDlg through ToolkitAppServices, which the application installs.

#include <array>
#include <map>
#include <memory>

#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/dialogs/MessageBox.h"

class CCancelDialog;
class ZtBitmap;

// Control ids of the message box layouts.
constexpr int kMessageButtonIds[4] = {2479, 1001, 1010, 1011};
constexpr int kMessageTextId = 1007;

// The images of the keys that press the buttons (shared bitmaps 20540, 20539 and 20591).
ZtBitmap* EnterKeyImage();
ZtBitmap* EscKeyImage();
ZtBitmap* BackspaceKeyImage();

struct CFSMessageButton {
  CFSButton button;
  CString label;
  int result = 0;
};

class CFSMessageDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20581;

  CFSMessageDlg();
  ~CFSMessageDlg() override;

  void SetText(const CString& text) { m_text = text; }
  const CString& GetText() const { return m_text; }
  // Appends a button while fewer than three exist; otherwise nothing.
  void AddButton(ZtBitmap* image, const CString& text, int result);
  void AddButtonById(ZtBitmap* image, int textId, int result);
  int GetButtonCount() const { return m_buttonCount; }
  const CFSMessageButton& GetButton(int index) const { return m_buttons[index]; }
  // The control id of the button giving `result`; 0 when none does.
  int ButtonIdOfResult(int result) const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

  CScrollingStatic m_textControl;

 protected:
  explicit CFSMessageDlg(UINT templateId);
  // Moves the buttons down when the text needs more height and stretches the text to them.
  void FitText(int buttons);
  // The result of the last button showing `image`; false when none does.
  bool ResultOfImage(const ZtBitmap* image, int& result) const;

  std::array<CFSMessageButton, 4> m_buttons;
  int m_buttonCount = 0;
  int m_buttonLimit = 3;
  CString m_text;

 private:
  void LayOutButtons();
};

// What to do with a file that exists: Yes (6), No (7), Yes to all (400), No to all (401).
class CFSFileExistsDlg : public CFSMessageDlg {
 public:
  static constexpr UINT kTemplateId = 14519;
  CFSFileExistsDlg();
  BOOL OnInitDialog() override;
};

// Builds and runs a message box; a null title shows the layout's caption. The mouse cursor is
// hidden while the box is up. Returns the result of the button chosen (0 for types 6 to 15).
int RunMessageDlg(const CString& text, unsigned type, CString yesLabel, CString noLabel, const CString* title);

namespace marvek::ui {

// The application-services backend of the field program: message boxes, the wait dialog (a
// CCancelDialog in wait mode) and the load-status window are the toolkit's.
class ToolkitAppServices : public DialogAppServices {
 public:
  ToolkitAppServices();
  ~ToolkitAppServices() override;
  int ShowMessage(const marvek::MessageRequest& request) override;
  int OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                     int maximum) override;
  void SetWaitProgress(int dialog, int position) override;
  void CloseWaitDialog(int dialog) override;
  void ShowLoadStatus(const CString& mainText, const CString& detailText) override;
  void CloseLoadStatus() override;
  // The open wait dialog of a number; null when none.
  CCancelDialog* WaitDialog(int dialog) const;

 private:
  std::map<int, std::unique_ptr<CCancelDialog>> m_waitDialogs;
  int m_nextWait = 1;
};

// Lets dialog drivers answer the toolkit's boxes (done by ToolkitAppServices and RunMessageDlg).
void RegisterToolkitMessageBoxes();

}  // namespace marvek::ui
