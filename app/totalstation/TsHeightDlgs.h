#pragma once
// Target and instrument heights of total-station measuring: the slope-height conversion of a
// height measured to the height mark (0.091 m across, 0.158 m up to the measuring centre), the
// base of the set-up wizards' measuring pages, the instrument height's kind, the station
// elevation, and the target height of each measuring method (standing, walking, driving,
// averaging) with the target in use. Heights are metres.
//
// User-interface thread only.

#include "app/totalstation/TsSelectRMTDlg.h"
#include "app/ui/controls/CodeCombos.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

// The slope height of a vertical height and back; the smallest slope height is that of a zero
// vertical height, the largest 99 m.
double VerticalToSlopeHeight(double vertical);
double SlopeToVerticalHeight(double slope);
double SmallestSlopeHeight();
inline constexpr double kLargestSlopeHeight = 99.0;
// Target type 14 is measured up as a slope height.
bool IsSlopeHeightTarget();

// A target height in `control`: a vertical distance within -99 ... 99 project units, or for a
// slope-height target its slope value within the slope-height range. `shown` keeps the text
// written, so that an untouched slope value gives back the stored vertical height unchanged (the
// conversion does not invert below 0.158 m).
void DDX_TargetHeight(CDataExchange* dx, int control, double& vertical, CString& shown);

// The base of the measuring pages: the target in use (2133, its button 1000) and the target
// height (2506, bound to the page owner's height), label 1200 by the target type.
class CFSTargetInfoDlg : public CFSDialog {
 public:
  CFSTargetInfoDlg(UINT templateId, double& targetHeight, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Fails without an instrument: the page does not open.
  bool LoadData(bool forward) override;
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The target controls (2133, 1000, 2545) are disabled while the instrument measures
  // reflectorless.
  virtual void UpdateControlStates();

  CTsRmtEdit m_target;
  double& m_targetHeight;

 protected:
  void SetHeightLabel();
  CString m_shownHeight;
};

// The instrument height's kind: vertical or slope ("TsSetup" / "UsedSlopeHeight").
class CFSTsInstrumentHeight : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14078;
  explicit CFSTsInstrumentHeight(CWnd* parent = nullptr);
  bool LoadData(bool forward) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_vertical;

 private:
  void ShowPicture();
  CStaticBitmap m_picture;
};

// An instrument height in `control`: a vertical distance, or in slope form the slope value
// within the slope-height range, converted back to the vertical height (an untouched value, the
// text in `shown`, keeps the vertical height as it was).
void DDX_InstrumentHeight(CDataExchange* dx, int control, bool slopeForm, double& vertical, CString& shown);

// An instrument height keyed in on a page in its kind: the edit (DDX_InstrumentHeight), the kind
// button (hidden without an instrument, enabled for the newer platform, whose kind starts as
// "UsedSlopeHeight"; it opens CFSTsInstrumentHeight) and the label (6391 vertical, 6392 slope).
class CTsInstrumentHeightField {
 public:
  CTsInstrumentHeightField(int edit, int button, int label) : m_edit(edit), m_button(button), m_label(label) {}
  // Before the page's data is loaded: the kind; after: the button and label.
  void PrepareKind();
  void ShowControls(CWnd& page);
  void Exchange(CDataExchange* dx, double& height) { DDX_InstrumentHeight(dx, m_edit, m_vertical == 0, height, m_shown); }
  // The kind button's command: the kind chosen and the height shown in it; false for another one.
  bool OnCommand(CFSDialog& page, WPARAM wParam);

  int m_vertical = 1;

 private:
  int m_edit, m_button, m_label;
  CString m_shown;
};

// The point information of a new station: a name no point of the site has (the document's next
// one for the name given), a code and the instrument height in its kind (the kind button only
// with an instrument, enabled for the newer platform). OK stores the height as the installation's
// and the manager's instrument height.
class CFSTsSetupPtInfoDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20691;
  static constexpr int kNameEdit = 1000, kCodeBox = 1004, kHeightEdit = 2505, kKindButton = 1001, kKindLabel = 2546;

  CFSTsSetupPtInfoDlg(const CString& name, const CString& code, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CString m_name, m_code;
  double m_height;            // the height being edited
  double m_instrumentHeight;  // the result
  CTsInstrumentHeightField m_heightField{kHeightEdit, kKindButton, kKindLabel};

 private:
  CFSPointCodeCombo m_codeBox;
  CFSPointNameEdit m_nameEdit;
};

// The station's elevation, required.
class CFSTsEnterInstrumentElev : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20700;
  explicit CFSTsEnterInstrumentElev(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_elevation = 0.0;
};

// The target height of one measuring method with the target in use; OK (or Next as a wizard
// page) stores it through the site's setter, which makes it the current target height when its
// slot is the one in use.
class CTsTargetHeightDlg : public CFSDialog {
 public:
  using Setter = bool (*)(double height);
  struct Kind {
    UINT templateId;
    int heightEdit;
    int slot;
    Setter setter;
    UINT picture, slopePicture;  // 0: none
    unsigned titleText;          // 0: the template's
  };
  CTsTargetHeightDlg(const Kind& kind, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_height;  // vertical

 protected:
  void ShowTarget();
  Kind m_kind;
  CTsRmtEdit m_target;
  CStaticBitmap m_picture;
  CString m_shownHeight;
};

class CTsStandingHeightDlg : public CTsTargetHeightDlg {
 public:
  static constexpr UINT kTemplateId = 20671;
  explicit CTsStandingHeightDlg(CWnd* parent = nullptr);
};
class CTsWalkingHeightDlg : public CTsTargetHeightDlg {
 public:
  explicit CTsWalkingHeightDlg(CWnd* parent = nullptr);
};
// With button 2561: the height measured up with the antenna height measurement.
class CTsVehicleHeightDlg : public CTsTargetHeightDlg {
 public:
  explicit CTsVehicleHeightDlg(CWnd* parent = nullptr);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
class CTsAveragingHeightDlg : public CTsTargetHeightDlg {
 public:
  explicit CTsAveragingHeightDlg(CWnd* parent = nullptr);
};
