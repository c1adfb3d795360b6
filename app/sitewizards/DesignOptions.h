#pragma once
// Small option dialogs of the functions that save a design: what goes with a computed surface
// saved as a design (CFSNewDesignOptionsDlg), and the name of a copy of the current design with
// the choice whether its background drawing goes along (FSCreateNewDesignDlg). The choice of the
// drawing saved to a machine-control card is CFSSaveDesignToMCOptionsDlg of the card savers.

#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

// Three check boxes, each enabled only when its constructor flag is set; the second and third
// exclude each other (checking one clears the other).
class CFSNewDesignOptionsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20715;
  enum : int { kFirstBox = 2564, kSecondBox = 1070, kThirdBox = 1071 };

  CFSNewDesignOptionsDlg(bool firstEnabled, bool secondEnabled, bool thirdEnabled, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool SaveData() override;

  bool GetFirst() const { return m_first; }
  bool GetSecond() const { return m_second; }
  bool GetThird() const { return m_third; }

 private:
  bool m_enabled[3];
  bool m_first = false, m_second = false, m_third = false;
};

// The name of the new design (edit 1000, starting with the given name, read untrimmed) and
// whether the background drawing is saved too (box 1069, enabled by a flag, on by default).
class FSCreateNewDesignDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14036;
  enum : int { kNameEdit = 1000, kBackgroundBox = 1069 };

  explicit FSCreateNewDesignDlg(const CString& name, bool backgroundEnabled = true, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  bool SaveData() override;

  CString m_name;
  bool m_saveBackground = true;

 private:
  bool m_backgroundEnabled;
};
