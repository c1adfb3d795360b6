#pragma once
// The target in use: its type (prisms, reflectorless, active and machine targets, a prism of a
// typed constant, the operator's named targets), the channel id and mode of an active target and
// whether a prism is tiltable; on OK stored ("TotalStation" / "PrismType", "PrismId",
// "PrismMode", "UsingTiltablePrism", "CustomPrismConstant1", "TsCustomTargetTypes") and sent to
// the instrument. Also the read-only target field of other dialogs and its choice.
//
// User-interface thread only.

#include <functional>
#include <vector>

#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/Rect.h"

class CFSTsSelectRMTDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20668;
  // Which types the list offers: 0 an older instrument, 1 passive prisms only (an older
  // instrument whose servo runs while the control panel's servo key is disabled), 2 a newer
  // instrument, 3 the machine target only.
  enum ListKind { kOlder = 0, kPassiveOnly = 1, kNewer = 2, kMachineOnly = 3 };

  // `machineMode`: the machine-control set-up's choice, sent to the instrument and not stored.
  explicit CFSTsSelectRMTDlg(bool machineMode = false, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Whether the robotic control panel's servo command is disabled now (a test's answer; unset,
  // the panel's disabled-command list answers).
  static std::function<bool()>& ServoCommandDisabled();

  int m_targetType;
  int m_tiltable;
  int m_targetId;
  double m_prismConstantMm;
  CString m_customName;
  bool m_machineMode;
  bool m_hideCancel = false;
  bool m_quillOnly = false;  // the machine-control set-up offers the machine target alone
  int m_listKind = kOlder;

 private:
  void BuildTypeList();
  void SelectListEntry();
  void OnTypeChange();
  void FillModes(int type);
  void OnModeChange();
  void ShowPicture();
  void ScanId();
  bool AddCustomTarget();
  bool SaveCustomTarget();
  void DeleteCustomTarget();
  void OpenQuillEditor();
  int SelectedType() const;
  int EnteredId() const;
  // A name the list holds already, built-in or custom.
  bool IsTargetName(const CString& name) const;
  void ShowControl(int id, bool show);
  void PlaceControl(int id, const RECT& r);

  std::vector<int> m_listTypes;  // the built-in types of the list, in order
  CStaticBitmap m_picture;
  CFSAlphaEdit m_nameEdit;
  RECT m_modeLabelRect{}, m_modeRect{}, m_idLabelRect{}, m_idRect{}, m_scanRect{};
};

// Runs the target selection with the stored choice (without its Cancel key when asked). True after
// OK with a connection, `type` the chosen type; the servo of a servo-capable instrument is then
// adjusted to it. False on Cancel.
bool SelectTsTarget(int& type, bool hideCancel = false);

// The read-only field that shows the stored target type. Attached to its window, it first makes
// the stored type one the connected instrument serves, and stores it.
class CTsRmtEdit : public CFSEdit {
 public:
  void Refresh();

 protected:
  void PreSubclassWindow() override;
};

// The operator asks another target for `edit`: the selection with a connection (the chosen name
// shown after OK), else message 5935.
void ChooseTsTargetForEdit(CTsRmtEdit& edit);
