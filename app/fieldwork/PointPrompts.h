#pragma once
// The prompts the measuring dialogs show before a point is stored: its name and code, how its
// measured elevation changes (an offset subtracted or added, or a fixed elevation), and whether
// that question is asked for every point. The measuring dialogs keep one of each, so the last
// answers are the next prompt's defaults; Cancel cancels the storing of the point.

#include "app/ui/controls/CodeCombos.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

class CFSSurveyPointCode : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20588;
  static constexpr int kNameEdit = 1000, kCodeBox = 1004, kPromptAgainBox = 1069;

  explicit CFSSurveyPointCode(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_pointName;
  CString m_code;
  int m_promptAgain = 0;
  bool m_allowPromptChoice = true;
  bool m_focusCode = true;
  CFSPointCodeCombo m_codeBox;
  CFSPointNameEdit m_nameEdit;
};

// The code the last confirmed point prompt stored, program-wide.
const CString& GetLastPointCode();
void SetLastPointCode(const CString& code);

class CFSElevationOffset : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14057;
  static constexpr int kOffsetModeRadio = 1032, kElevationModeRadio = 1033;
  static constexpr int kSubtractRadio = 1160, kAddRadio = 1034;
  static constexpr int kOffsetEdit = 1021, kElevationEdit = 2482;

  explicit CFSElevationOffset(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The measured elevation (m) changed as the answer says.
  double Apply(double measured) const;

  int m_mode = 0;       // 0 an offset, 1 a fixed elevation
  int m_direction = 0;  // 0 subtract the offset, 1 add it
  double m_offset = 0.0;
  double m_elevation = 0.0;

 private:
  // Enables the controls of the mode and puts the focus, all its text selected, in its field.
  void ApplyMode(int mode);
};

class CFSElevationOffsetOption : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14118;
  static constexpr int kFirstChoice = 2581;

  explicit CFSElevationOffsetOption(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  int m_choice = 0;  // 0 do not ask, 1 ask the elevation offset for every point
};
