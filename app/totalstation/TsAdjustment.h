#pragma once
// The instrument adjustment: the horizontal and vertical collimation, the tilt axis and the
// tracker's (Tenacor) collimation. The library takes the pointings and computes the new values;
// these dialogs count the pointings in each face, turn the instrument between the faces, show the
// old and new values and store them in the instrument or reject them. Every accepted or rejected
// check is written to the work report, "stored" only once the instrument took the values.
//
// User-interface thread only.

#include "app/totalstation/TsConnection.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/Wizard.h"

// One check for the work report (kind 0 HA/VA collimation, 1 tilt axis, 2 Tenacor).
struct InstrumentAdjustmentRecord {
  int kind = 0;
  double oldHA = 0, oldVA = 0, newHA = 0, newVA = 0;
  double oldTilt = 0, newTilt = 0;
  unsigned result = 0;  // text 5174 stored, 5175 rejected
};
inline constexpr unsigned kAdjustmentStored = 5174, kAdjustmentRejected = 5175;
void WriteAdjustmentReport(const InstrumentAdjustmentRecord& record);

// What the two collimation wizards share.
struct CollimationState {
  double oldHA = kTsNull, oldVA = kTsNull, oldTilt = kTsNull;
  double newHA = kTsNull, newVA = kTsNull, newTilt = kTsNull;
  int count = 3;
  bool error = false, leaving = false, face1 = true, continueWithTilt = false;
  CString errorText;
};

// A page of a collimation wizard: its status item busy; the measuring pages take the
// instrument's key (code 15: Next) and, in face 2, its cancel (code 22).
class CFSCollimationPage : public CFSDialog {
 public:
  CFSCollimationPage(UINT templateId, CollimationState& state, bool measuring, bool faceTwo);
  void OnPageHidden() override;

  CollimationState& m_state;
  int m_counter = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void Register();
  void Unregister();
  // Ends the wizard through its cancel (the instrument turned back first).
  void LeaveWizard();
  void SetKeys(unsigned okText, unsigned cancelText);
  void Show(int id, double angle);
  void Show(int id, int number);

 private:
  bool m_measuring, m_faceTwo;
  bool m_registered = false;
  bool m_inKey = false, m_inCancel = false;
};

// A first page: starts the instrument's procedure (`type` 0 HA/VA, 1 tilt axis) unless the wizard
// is being left, shows the current errors and takes the pointing count (3 to 9).
class CFSCollimationStartPage : public CFSCollimationPage {
 public:
  CFSCollimationStartPage(UINT templateId, CollimationState& state, int type);
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;
  int GetNextPageId() override;

 private:
  int m_type;
};

class CFSHAVACollimationDlg : public CFSCollimationStartPage {
 public:
  static constexpr UINT kTemplateId = 20658;
  explicit CFSHAVACollimationDlg(CollimationState& state);
};

// A face's pointings: Next measures one; the page is left after the count.
class CFSCollimationMeasurePage : public CFSCollimationPage {
 public:
  CFSCollimationMeasurePage(UINT templateId, CollimationState& state, bool faceTwo, bool tiltAxis);
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
  int GetBackPageId() override;

 protected:
  // After the last face-2 pointing: the finish and the turn back; the page id to go on with.
  virtual int AfterLastPointing() { return 0; }
  int FinishAndTurnBack();
  bool m_faceTwo, m_tiltAxis;
};

class CFSHAVACollimationMeasureDlg : public CFSCollimationMeasurePage {
 public:
  static constexpr UINT kTemplateId = 20659;
  explicit CFSHAVACollimationMeasureDlg(CollimationState& state);
};

class CFSHAVACollimationMeasureF2Dlg : public CFSCollimationMeasurePage {
 public:
  static constexpr UINT kTemplateId = 20687;
  explicit CFSHAVACollimationMeasureF2Dlg(CollimationState& state);

 protected:
  int AfterLastPointing() override;
};

// Before face 2: Next turns the instrument over. `mode` 0 in the HA/VA wizard, 1 in the tilt axis's.
class CFSCollimationInstructionsDlg : public CFSCollimationPage {
 public:
  static constexpr UINT kTemplateId = 20688;
  CFSCollimationInstructionsDlg(CollimationState& state, int mode);
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
  int GetBackPageId() override;
  int m_mode;
};

// Old and new values: Finish stores them, Back rejects them.
class CFSCollimationResultsPage : public CFSCollimationPage {
 public:
  CFSCollimationResultsPage(UINT templateId, CollimationState& state, bool tiltAxis);
  bool LoadData(bool forward) override;
  bool Validate() override;
  int GetBackPageId() override;

 private:
  InstrumentAdjustmentRecord Record(unsigned result) const;
  bool m_tiltAxis;
};

class CFSHAVACollimationResultsDlg : public CFSCollimationResultsPage {
 public:
  static constexpr UINT kTemplateId = 20660;
  explicit CFSHAVACollimationResultsDlg(CollimationState& state);
};

class CFSTiltAxisCollimationDlg : public CFSCollimationStartPage {
 public:
  static constexpr UINT kTemplateId = 20290;
  explicit CFSTiltAxisCollimationDlg(CollimationState& state);
};

class CFSTiltAxisMeasureDlg : public CFSCollimationMeasurePage {
 public:
  static constexpr UINT kTemplateId = 20664;
  explicit CFSTiltAxisMeasureDlg(CollimationState& state);
};

class CFSTiltAxisMeasureF2Dlg : public CFSCollimationMeasurePage {
 public:
  static constexpr UINT kTemplateId = 20689;
  explicit CFSTiltAxisMeasureF2Dlg(CollimationState& state);

 protected:
  int AfterLastPointing() override;
};

class CFSTiltAxisResultsDlg : public CFSCollimationResultsPage {
 public:
  static constexpr UINT kTemplateId = 20663;
  explicit CFSTiltAxisResultsDlg(CollimationState& state);
};

// Cancelling turns a face-2 instrument back first, then ends the instrument's procedure.
class CFSCollimationWizard : public CFSWizard {
 public:
  void OnCancel() override;
  CollimationState m_state;
};

class CFSHAVACollimationWizard : public CFSCollimationWizard {
 public:
  CFSHAVACollimationWizard();
  CFSHAVACollimationDlg m_first{m_state};
  CFSHAVACollimationMeasureDlg m_faceOne{m_state};
  CFSCollimationInstructionsDlg m_instructions{m_state, 0};
  CFSHAVACollimationMeasureF2Dlg m_faceTwo{m_state};
  CFSHAVACollimationResultsDlg m_results{m_state};
};

class CFSTiltAxisCollimationWizard : public CFSCollimationWizard {
 public:
  CFSTiltAxisCollimationWizard(double oldHA, double oldVA, double oldTilt);
  CFSTiltAxisCollimationDlg m_first{m_state};
  CFSTiltAxisMeasureDlg m_faceOne{m_state};
  CFSCollimationInstructionsDlg m_instructions{m_state, 1};
  CFSTiltAxisMeasureF2Dlg m_faceTwo{m_state};
  CFSTiltAxisResultsDlg m_results{m_state};
};

// The newer instruments' results of all three values after the tilt-axis pointings: true when
// stored, false when rejected.
bool ShowCombinedCollimationResults(const CollimationState& state);

class CFSTenacorCollimationDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20665;
  explicit CFSTenacorCollimationDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The Tenacor collimation after its dialog: true when the new values were stored.
bool RunTenacorCollimation();

// The adjustment menu: the HA/VA collimation, the tilt axis, the Tenacor collimation (only with
// a servo), each after the instrument is level.
class CFSAdjustInstrumentMenuDlg : public CFSAutoMenuDlg {
 public:
  explicit CFSAdjustInstrumentMenuDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The chosen check (1 to 3) with the levelling loop, DR off and the lock put back.
void RunInstrumentAdjustment(int item);
