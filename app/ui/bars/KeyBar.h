#pragma once
// The soft-key bar along the bottom of every dialog: the Cancel key (image of the Esc key) at the
// left, the OK key (image of the Enter key) at the right, and the status item of the receiver or
// of the total station between them, whichever the last used device type names.

#include <memory>

#include "app/ui/bars/Toolbar.h"

class CFSHardwareStatusItem;

// Command ids of the soft keys and of wizard pages.
constexpr UINT kCmdHelp = 9;
constexpr UINT kCmdBack = 1873;
constexpr UINT kCmdNext = 1877;
constexpr UINT kCmdFinish = 1875;
constexpr UINT kCmdMap = 13907;

// Bitmaps of the keys that press the soft keys.
constexpr UINT kBitmapEscKey = 20539;
constexpr UINT kBitmapEnterKey = 20540;

class CFSKeyButton : public CFSBitmapButton {
 public:
  CFSKeyButton(UINT commandId, UINT bitmapId);
};

class CKeyBar : public CFSToolbar {
 public:
  CKeyBar();
  ~CKeyBar() override;

  void HideOkKey();
  void ShowOkKey();
  void HideCancelKey();
  void ShowCancelKey();
  // Swaps the shown status item when the last used device type no longer matches it.
  void UpdateStatusItem();
  static void SetOkKeyText(CKeyBar* bar, CString text, bool textFirst);

  BOOL IsOkKeyShown() const { return m_okShown; }
  BOOL IsCancelKeyShown() const { return m_cancelShown; }
  CFSHardwareStatusItem* ShownStatusItem() const;

  CFSKeyButton m_cancelKey;
  CFSKeyButton m_okKey;
  std::unique_ptr<CFSHardwareStatusItem> m_gpsStatus;
  std::unique_ptr<CFSHardwareStatusItem> m_tsStatus;
  // The keys the bar shows as its first (cancel) and second (OK) key: its own two unless a
  // derived bar registers others before the window is made.
  CFSKeyButton* m_pCancelKey;
  CFSKeyButton* m_pOkKey;
  BOOL m_cancelShown = TRUE;
  BOOL m_okShown = TRUE;
  BOOL m_statusShown = TRUE;
  BOOL m_tsStatusShown = FALSE;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  void SetKeyShown(CFSKeyButton& key, BOOL& shown, BOOL show, int alignment);
};
