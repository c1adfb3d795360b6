#pragma once
// Slope fields of a dialog: a percent grade in one edit, or a ratio over two edits (rise over run,
// or run over rise), switched by a menu behind a small arrow button beside the edits. The ratio
// edit control of the settings shows only the name of the chosen ratio form in a read-only edit.
// Neither is a window: both work on the edits of the dialog that owns them.

#include <memory>

#include "app/ui/controls/BaseControls.h"
#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CDataExchange;
}
class ZtBitmap;

class CFSSlopeEditControl {
 public:
  enum Mode { kPercent = 1, kRunOverRise = 2, kRiseOverRun = 3 };
  static constexpr int kFirstEditId = 2790;
  static constexpr int kSecondEditId = 2791;
  static constexpr int kSeparatorId = 2792;
  static constexpr UINT kButtonId = 5401;

  CFSSlopeEditControl();
  virtual ~CFSSlopeEditControl();

  // Before the dialog's window exists. A value of exactly -1 is taken as 0.
  void Init(double value, int mode);
  // In the dialog's initialisation: the arrow button beside the edits; FALSE without Init.
  virtual BOOL Attach(CWnd* dialog);
  // From the dialog's own data exchange.
  virtual void DoDataExchange(CWnd* dialog, CDataExchange* pDX);
  // The forms in a menu at the button; the one chosen becomes the mode.
  virtual void ShowModeMenu(CWnd* dialog);
  virtual void SetMode(int mode);
  virtual void Enable(CWnd* dialog, BOOL enable);
  // Percent: the first edit spans both; ratios: both edits and the separator.
  virtual void Relayout(CWnd* dialog);

  int GetMode() const { return m_mode; }
  double GetValue() const { return m_value; }
  CFSButton& Button() { return m_button; }

  int m_initialised = 0;
  int m_mode = kPercent;
  double m_value;
  BYTE m_valueSet = 0;
  int m_firstId = 0, m_secondId = 0, m_separatorId = 0;
  RECT m_firstRect{}, m_secondRect{};

 protected:
  // The edit the button stands beside, and the button's id.
  BOOL AttachButton(CWnd* dialog, const RECT& beside, UINT buttonId);

  CFSButton m_button;
  std::unique_ptr<ZtBitmap> m_bitmap;
};

class CFSSlopeRatioEditControl : public CFSSlopeEditControl {
 public:
  static constexpr int kFormEditId = 1000;
  static constexpr UINT kRatioButtonId = 5402;

  CFSSlopeRatioEditControl();
  // Mode 1 is taken as the rise-over-run form.
  void Init(int mode);
  BOOL Attach(CWnd* dialog) override;
  void DoDataExchange(CWnd* dialog, CDataExchange* pDX) override;
  void ShowModeMenu(CWnd* dialog) override;
  void SetMode(int mode) override;
  void Enable(CWnd* dialog, BOOL enable) override;

  CString m_formText;
  int m_editId = 0;
};
