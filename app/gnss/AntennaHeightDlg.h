#pragma once
// The measure of a target or antenna height: the operator keys in the height measured (metres,
// shown in the site's unit); the OK key reads text 5805. The antenna height of each GNSS method
// (standing, walking, driving): the height of its slot shown, OK storing it through the site's
// setter, which hands it to the receiver when that slot is the current one.
//
// User-interface thread only.

#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"

class CFSMeasureAntennaHeightDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14341;
  explicit CFSMeasureAntennaHeightDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The measured height after OK.
  double m_height = kNullValue;
};

// The antenna height of one GNSS measuring method's height slot.
class CFSAntennaHeightDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14397;
  using Setter = bool (*)(double height);
  CFSAntennaHeightDlg(int slot, Setter setter, int titleText, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  // The height shown (metres; the slot's at construction, 0 when it has none).
  double m_height;

 private:
  Setter m_setter;
  int m_titleText;
};

class CStandingHeightDlg : public CFSAntennaHeightDlg {
 public:
  explicit CStandingHeightDlg(CWnd* parent = nullptr);
};
class CWalkingHeightDlg : public CFSAntennaHeightDlg {
 public:
  explicit CWalkingHeightDlg(CWnd* parent = nullptr);
};
class CVehicleHeightDlg : public CFSAntennaHeightDlg {
 public:
  explicit CVehicleHeightDlg(CWnd* parent = nullptr);
};

// The antenna height dialog of the current measuring method (0 standing, 1 walking, 2 driving);
// true when a height was stored, false after Cancel or for any other method.
bool EditAntennaHeight(CWnd* parent = nullptr);
