#pragma once
// CFSDialog: the base of every dialog, menu screen, message box and wizard page. It turns a
// dialog into a full 320 by 240 screen: no caption or frame, a title bar along the top, the
// soft-key bar along the bottom, the dialog font on the standard controls and a white background.
// Every key is re-posted to the dialog as message 0x500 and handled by OnKey after the current
// message: Enter presses the OK soft key, Esc the Cancel soft key, F1 and Ctrl+Space open help.

#include <cstdint>
#include <memory>

#include "app/ui/bars/KeyBar.h"
#include "app/ui/bars/TitleBars.h"
#include "platform/ui/dialogs/Dialog.h"

class CBlankBackground;
class CFSMenu;
class CFSWizard;
class TSConnection;

// Private messages of the toolkit's dialogs.
constexpr UINT kMsgDialogKey = 0x500;          // a key re-posted: wParam the key, lParam the key flags
constexpr UINT kMsgPageShown = 0xA711;         // focus the first control and show the window
constexpr UINT kMsgQuietValidation = 0xA712;   // answered with the quiet-validation flag
constexpr UINT kMsgReformatAfterSave = 0xA713;  // answered with the reformat-after-save flag

// Window names and ids of the bars.
constexpr UINT kTitleBarId = 1000;
constexpr UINT kKeyBarId = 22352;

class CFSDialog : public CDialog {
 public:
  explicit CFSDialog(UINT templateId, CWnd* parent = nullptr, bool blankBackground = false);
  ~CFSDialog() override;

  // ---- operations pages and derived dialogs override ----
  // Posts the OK soft key's command when the key bar shows that key.
  virtual bool PressOkKey();
  virtual bool PressCancelKey();
  // Posts the help command (9) when a help file is set.
  virtual bool ShowHelp();
  // 0 the previous page, -1 stay, else the template id of the page to show.
  virtual int GetBackPageId();
  // 0 when SaveData succeeds, -1 when it fails (same meanings as GetBackPageId).
  virtual int GetNextPageId();
  virtual bool Validate();
  virtual bool LoadData(bool forward);
  virtual void OnPageHidden();
  virtual bool SaveData();
  // The client height less the key bar's when the dialog has a key bar.
  virtual int GetContentHeight();
  // The keypad handler; true when the key was handled.
  virtual bool OnKey(unsigned key, unsigned repeat, unsigned flags);
  // Every total-station event; event 12 naming this dialog's window presses the OK key.
  virtual void OnTsEvent(TSConnection* connection, int event, std::intptr_t value);
  virtual void ShowAndActivate();

  // ---- title, bars and size ----
  void SetTitle(const char16_t* text);
  void SetTitleBar(CFSTitleBar* bar);
  void SetKeyBar(CKeyBar* bar);
  CFSDialog* SetKeepSize();
  CString GetWindowTextString() const;
  void GetContentRect(RECT* rect) const;
  CFSTitleBar* GetTitleBar() const { return m_pTitleBar; }
  CKeyBar* GetKeyBar() const { return m_pKeyBar; }
  CFSWizard* GetWizard() const { return m_pWizard; }
  UINT GetTemplateId() const { return m_templateId; }
  void SetHelp(const CString& file, const CString& topic);

  // ---- modeless use ----
  using CDialog::Create;
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  bool CreateModeless(UINT templateId);
  void PumpWaitingMessages();
  // Inverts the client area for 100 ms, then redraws it and waits 50 ms more.
  void FlashClient();

  // ---- data exchange ----
  bool SaveDataQuietly(bool reformat);

  // ---- the framework's operations ----
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_templateId;
  int m_backPageId = 0;
  CString m_caption;
  BYTE m_menuOpen = 0;  // a pop-up menu of this dialog is open
  CFSMenu* m_openMenu = nullptr;  // the owner-drawn pop-up menu open now (it measures and draws its items)
  BYTE m_keyBarFlag = 1;
  BYTE m_keepSize = 0;
  CString m_helpFile;
  CString m_helpTopic;
  BYTE m_quietValidation = 0;
  BYTE m_reformatAfterSave = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  friend class CFSWizard;
  static void DispatchTsEvent(TSConnection* connection, int event, std::intptr_t value, void* context);
  void CreateTitleBarWindow();
  void CreateKeyBarWindow();
  void SetUpWizardKeys();

  CFSTitleBar* m_pTitleBar;
  CKeyBar* m_pKeyBar;
  CKeyBar m_keyBar;
  CFSWizard* m_pWizard = nullptr;
  std::unique_ptr<CBlankBackground> m_blankBackground;
  CFSDefaultTitleBar m_defaultTitleBar;
  HWND m_ownerWindow = nullptr;
  bool m_tsRegistered = false;
};
