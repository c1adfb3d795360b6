#include "app/totalstation/TsSelectRMTDlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsQuillEditor.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsTargets.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kTypeCombo = 1799;
constexpr int kTiltableCheck = 1073;
constexpr int kIdCombo = 2535;
constexpr int kIdLabel = 2541;
constexpr int kModeCombo = 2634;
constexpr int kModeLabel = 2543;
constexpr int kConstantEdit = 1000;
constexpr int kNameEdit = 1002;
constexpr int kConstantLabel = 2542;
constexpr int kNameLabel = 2858;
constexpr int kPicture = 2459;
constexpr int kScanButton = 1005;
constexpr int kAddButton = 1205;
constexpr int kSaveButton = 1007;
constexpr int kDeleteButton = 2030;
constexpr int kQuillButton = 1001;

constexpr int kConstantType = 5, kCustomType = 15, kReflectorlessType = 8;
constexpr int kActiveType = 7, kMachineActiveType = 10, kQuillType = 11, kNewerPassiveType = 6;
constexpr int kQuillDefaultId = 9;
constexpr double kLargestConstantMm = 500.0;

constexpr unsigned kModeLabelText = 7048, kActiveModeLabelText = 7044;
constexpr unsigned kActiveModeTexts[] = {7045, 7046, 7047};
constexpr unsigned kMachineModeFirstText = 7034, kMachineModeFixedText = 7033;
constexpr unsigned kNoNameText = 8143, kNameTakenText = 8144, kDeleteQuestionText = 8142;
constexpr unsigned kScanWaitText = 3, kReconnectWaitText = 2, kWaitTitle = 13000;
constexpr unsigned kIdConfirmedText = 6794, kNoAnswerText = 7, kOtherIdText = 17450;
constexpr unsigned kReconnectFailedText = 6016;
constexpr unsigned kMachineTargetText = 8016, kMachineTargetTitle = 8017;
constexpr unsigned kNeedsConnectionText = 5935;
constexpr std::uint32_t kScanMs = 5000;
constexpr unsigned kNotReadableText = 12000;

TSConnection* Current() { return CTsManager::CurrentConnection(); }

// The stored type made one the instrument serves: a passive prism becomes the newer
// instruments' prism, the active and machine targets an older one's prism.
int ValidTypeFor(TSConnection& connection, int type) {
  if (connection.IsNerixInstrument()) return IsPassiveTargetType(type) ? kNewerPassiveType : type;
  return type == kNewerPassiveType || IsActiveTargetType(type) ? 0 : type;
}

HWND Item(const CWnd* dialog, int id) { return ::GetDlgItem(dialog->GetSafeHwnd(), id); }

int ComboCount(const CWnd* dialog, int id) { return static_cast<int>(::SendMessage(Item(dialog, id), CB_GETCOUNT, 0, 0)); }

// The text of a combo's row.
CString ItemText(HWND combo, int row) {
  const LRESULT length = ::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
  std::u16string buffer(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, u'\0');
  ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

CString ComboText(const CWnd* dialog, int id) {
  HWND combo = Item(dialog, id);
  const LRESULT row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  return row < 0 ? CString() : ItemText(combo, static_cast<int>(row));
}

void AddEntry(CWnd* dialog, int id, const CString& text) {
  ::SendMessage(Item(dialog, id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void SelectEntry(CWnd* dialog, int id, int row) { ::SendMessage(Item(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(row), 0); }

int ComboRow(const CWnd* dialog, int id) { return static_cast<int>(::SendMessage(Item(dialog, id), CB_GETCURSEL, 0, 0)); }

int FindEntry(const CWnd* dialog, int id, const CString& text) {
  const int rows = ComboCount(dialog, id);
  for (int row = 0; row < rows; ++row)
    if (ItemText(Item(dialog, id), row) == text) return row;
  return -1;
}

CString Formatted(unsigned textId, int first) {
  CString text;
  text.Format(LoadResString(textId), first);
  return text;
}
}  // namespace

std::function<bool()>& CFSTsSelectRMTDlg::ServoCommandDisabled() {
  static std::function<bool()> disabled;
  return disabled;
}

CFSTsSelectRMTDlg::CFSTsSelectRMTDlg(bool machineMode, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_targetType(gAllSites.TotalStation.PrismType),
      m_tiltable(gAllSites.TotalStation.UsingTiltablePrism ? 1 : 0),
      m_targetId(gAllSites.TotalStation.PrismId),
      m_prismConstantMm(gAllSites.TotalStation.CustomPrismConstant1 * 1000.0),
      m_machineMode(machineMode) {
  if (TSConnection* connection = Current()) {
    if (!connection->IsNerixInstrument()) {
      const bool disabled =
          ServoCommandDisabled() ? ServoCommandDisabled()() : IsControlPanelCommandDisabled(kPanelServoCommand);
      m_listKind = connection->IsServoOn() && disabled ? kPassiveOnly : kOlder;
    } else {
      m_listKind = machineMode && connection->SupportsRemoteTargetModes() ? kMachineOnly : kNewer;
    }
  }
}

void CFSTsSelectRMTDlg::ShowControl(int id, bool show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CFSTsSelectRMTDlg::PlaceControl(int id, const RECT& r) {
  if (CWnd* control = GetDlgItem(id))
    control->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFSTsSelectRMTDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (m_hideCancel && GetKeyBar()) GetKeyBar()->HideCancelKey();
  for (auto [id, rect] : {std::pair{kModeLabel, &m_modeLabelRect}, std::pair{kModeCombo, &m_modeRect},
                          std::pair{kIdLabel, &m_idLabelRect}, std::pair{kIdCombo, &m_idRect},
                          std::pair{kScanButton, &m_scanRect}}) {
    GetDlgItem(id)->GetWindowRect(rect);
    ScreenToClient(rect);
  }
  if (m_quillOnly && m_targetId == -1) m_targetId = kQuillDefaultId;
  BuildTypeList();
  OnTypeChange();
  return TRUE;
}

void CFSTsSelectRMTDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_picture.GetSafeHwnd()) m_picture.SubclassDlgItem(kPicture, this);
  if (!m_nameEdit.GetSafeHwnd()) m_nameEdit.SubclassDlgItem(kNameEdit, this);
  DDX_Check(dx, kTiltableCheck, m_tiltable);
  HWND edit = dx->PrepareEditCtrl(kConstantEdit);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%.1f", m_prismConstantMm);
    ::SetWindowText(edit, text);
  } else if (::IsWindowVisible(edit)) {
    CString text;
    GetDlgItemText(kConstantEdit, text);
    double typed = 0.0;
    if (!ParseNumber(text, typed)) FailFieldId(kNotReadableText, dx);
    DDV_RangeWithUnit(CString(), -kLargestConstantMm, kLargestConstantMm, typed, 1, dx);
    m_prismConstantMm = typed;
  }
  DDX_Text(dx, kNameEdit, m_customName);
  if (dx->m_bSaveAndValidate) m_customName.Trim();
}

int CFSTsSelectRMTDlg::SelectedType() const { return TsTargetTypeFromName(ComboText(this, kTypeCombo)); }

int CFSTsSelectRMTDlg::EnteredId() const {
  const CString text = ComboText(this, kIdCombo);
  double id = 0;
  return !text.IsEmpty() && ParseNumber(text, id) ? static_cast<int>(id) : -1;
}

bool CFSTsSelectRMTDlg::IsTargetName(const CString& name) const {
  for (int type = 0; type < kTsTargetTypeCount; ++type)
    if (type != kCustomType && TsTargetName(type).CompareNoCase(name) == 0) return true;
  std::vector<CUSTOM_PRISM_TYPE> custom;
  CopyCustomTargetTypes(custom);
  for (const CUSTOM_PRISM_TYPE& target : custom)
    if (target.name.CompareNoCase(name) == 0) return true;
  return false;
}

void CFSTsSelectRMTDlg::BuildTypeList() {
  ::SendMessage(Item(this, kTypeCombo), CB_RESETCONTENT, 0, 0);
  m_listTypes.clear();
  TSConnection* connection = Current();
  if (m_quillOnly) {
    m_listTypes = {kQuillType};
  } else if (connection) {
    switch (m_listKind) {
      case kPassiveOnly: m_listTypes = {0, 1, 2, 3}; break;
      case kMachineOnly: m_listTypes = {kQuillType}; break;
      case kNewer: {
        m_listTypes.push_back(kNewerPassiveType);
        if (connection->IsServoCapable()) m_listTypes.push_back(kActiveType);
        if (connection->IsDeviceCapable(28)) m_listTypes.push_back(kMachineActiveType);
        else if (m_targetType == kMachineActiveType) {
          m_targetType = kNewerPassiveType;
          m_targetId = -1;
        }
        if (connection->SupportsRemoteTargetModes() && connection->IsDeviceCapable(22)) m_listTypes.push_back(kQuillType);
        for (int type : {8, 4, 5, 9, 12, 13, 14}) m_listTypes.push_back(type);
        break;
      }
      default: m_listTypes = {0, 1, 2, 3, 8, 4, 5, 9, 12, 13, 14}; break;
    }
  }
  for (int type : m_listTypes) AddEntry(this, kTypeCombo, TsTargetName(type));
  if (connection && !m_quillOnly && (m_listKind == kOlder || m_listKind == kNewer)) {
    std::vector<CUSTOM_PRISM_TYPE> custom;
    CopyCustomTargetTypes(custom);
    for (const CUSTOM_PRISM_TYPE& target : custom) {
      bool builtIn = false;
      for (int type : m_listTypes) builtIn = builtIn || TsTargetName(type) == target.name;
      if (builtIn)
        DeleteCustomTargetType(target.name);  // a custom target may not stand for a built-in one
      else
        AddEntry(this, kTypeCombo, target.name);
    }
  }
  SelectListEntry();
}

void CFSTsSelectRMTDlg::SelectListEntry() {
  int row = -1;
  if (m_targetType == kCustomType) {
    const CString& name = SelectedCustomTargetName();
    row = name.IsEmpty() ? -1 : FindEntry(this, kTypeCombo, name);
    if (row < 0) m_targetType = kConstantType;
  }
  if (row < 0) row = FindEntry(this, kTypeCombo, TsTargetName(m_targetType));
  if (row < 0 && ComboCount(this, kTypeCombo) > 0) row = 0;
  SelectEntry(this, kTypeCombo, row);
}

void CFSTsSelectRMTDlg::FillModes(int type) {
  HWND modes = Item(this, kModeCombo);
  ::SendMessage(modes, CB_RESETCONTENT, 0, 0);
  TSConnection* connection = Current();
  const bool capability30 = connection && connection->IsDeviceCapable(30);
  const int stored = gAllSites.TotalStation.PrismMode;
  ::EnableWindow(modes, TRUE);
  if (type == kActiveType) {
    SetDlgItemText(kModeLabel, LoadResString(kActiveModeLabelText));
    ShowControl(kModeLabel, true);
    ShowControl(kModeCombo, true);
    for (int i = 0; i < (capability30 ? 3 : 2); ++i) AddEntry(this, kModeCombo, LoadResString(kActiveModeTexts[i]));
    const int item = stored == 2 ? 1 : stored == 5 ? (capability30 ? 2 : 1) : 0;
    SelectEntry(this, kModeCombo, item);
    return;
  }
  // Type 10: the first mode, or the fixed one.
  ShowControl(kModeLabel, true);
  ShowControl(kModeCombo, true);
  AddEntry(this, kModeCombo, LoadResString(kMachineModeFirstText));
  AddEntry(this, kModeCombo, LoadResString(kMachineModeFixedText));
  int mode = stored;
  if (connection && !connection->IsServoCapable()) {
    ::EnableWindow(modes, FALSE);
    mode = 0;
  }
  if (capability30 || mode != 5) {
    if (mode == 3) {
      SelectEntry(this, kModeCombo, 0);
    } else if (mode == 5) {
      SelectEntry(this, kModeCombo, 2);  // not offered: nothing is selected
    } else {
      SelectEntry(this, kModeCombo, 1);
      for (int id : {kIdCombo, kIdLabel, kScanButton}) ShowControl(id, false);
    }
  } else {
    SelectEntry(this, kModeCombo, 0);
  }
}

void CFSTsSelectRMTDlg::OnTypeChange() {
  const int type = SelectedType();
  m_targetType = type;
  // 1. The ids of the type; the machine target's upper eight first.
  std::vector<int> ids;
  TsTargetChannelIds(type, ids);
  if (type == kQuillType && ids.size() == 16) std::rotate(ids.begin(), ids.begin() + 8, ids.end());
  HWND idCombo = Item(this, kIdCombo);
  ::SendMessage(idCombo, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    CString text;
    text.Format(u"%u", static_cast<unsigned>(ids[i]));
    AddEntry(this, kIdCombo, text);
    if (ids[i] == m_targetId) selected = static_cast<int>(i);
  }
  SelectEntry(this, kIdCombo, selected);
  const bool showIds = ids.size() >= 2;
  ShowControl(kIdCombo, showIds);
  ShowControl(kIdLabel, showIds);
  // 2. The common layout.
  SetDlgItemText(kModeLabel, LoadResString(kModeLabelText));
  ShowControl(kTiltableCheck, IsTiltablePrismTargetType(type));
  ShowControl(kScanButton, IsActiveTargetType(type));
  PlaceControl(kModeLabel, m_modeLabelRect);
  PlaceControl(kModeCombo, m_modeRect);
  PlaceControl(kIdLabel, m_idLabelRect);
  PlaceControl(kIdCombo, m_idRect);
  PlaceControl(kScanButton, m_scanRect);
  // 3. The controls of the type.
  for (int id : {kConstantEdit, kNameEdit, kConstantLabel, kNameLabel, kModeLabel, kAddButton, kSaveButton,
                 kDeleteButton, kQuillButton, kModeCombo})
    ShowControl(id, false);
  if (CWnd* scan = GetDlgItem(kScanButton)) scan->EnableWindow(Current() ? TRUE : FALSE);
  if (type == kConstantType || type == kCustomType) {
    for (int id : {kConstantEdit, kNameEdit, kConstantLabel, kNameLabel}) ShowControl(id, true);
    ShowControl(kAddButton, type == kConstantType);
    ShowControl(kSaveButton, type == kCustomType);
    ShowControl(kDeleteButton, type == kCustomType);
    if (type == kConstantType) {
      m_customName.Empty();
      m_prismConstantMm = gAllSites.TotalStation.CustomPrismConstant1 * 1000.0;
    } else {
      const CString name = ComboText(this, kTypeCombo);
      std::vector<CUSTOM_PRISM_TYPE> custom;
      CopyCustomTargetTypes(custom);
      for (const CUSTOM_PRISM_TYPE& target : custom)
        if (target.name == name) {
          m_customName = target.name;
          m_prismConstantMm = target.constant;
        }
    }
  } else if (type == kActiveType || type == kMachineActiveType) {
    FillModes(type);
  } else if (type == kQuillType) {
    // The machine target's layout: its id and scan on the mode's row, its editor below.
    PlaceControl(kIdLabel, m_modeLabelRect);
    PlaceControl(kIdCombo, RECT{m_modeRect.left, m_modeRect.top, m_modeRect.left + (m_idRect.right - m_idRect.left),
                                m_modeRect.top + (m_idRect.bottom - m_idRect.top)});
    PlaceControl(kScanButton, RECT{m_scanRect.left, m_modeRect.top, m_scanRect.right,
                                   m_modeRect.top + (m_scanRect.bottom - m_scanRect.top)});
    ShowControl(kQuillButton, true);
  }
  UpdateData(FALSE);
  ShowPicture();
}

void CFSTsSelectRMTDlg::OnModeChange() {
  if (m_targetType != kMachineActiveType) return;
  const bool show = ComboText(this, kModeCombo) != LoadResString(kMachineModeFixedText);
  for (int id : {kIdCombo, kIdLabel, kScanButton}) ShowControl(id, show);
}

void CFSTsSelectRMTDlg::ShowPicture() {
  if (!m_picture.GetSafeHwnd()) return;
  m_tiltable = IsDlgButtonChecked(kTiltableCheck) == BST_CHECKED ? 1 : 0;
  m_picture.SetBitmap(TsTargetIcon(m_targetType, m_tiltable != 0 && IsTiltablePrismTargetType(m_targetType)));
}

void CFSTsSelectRMTDlg::ScanId() {
  TSConnection* connection = Current();
  if (!connection) return;
  const int entered = EnteredId();
  int found = 0;
  bool answered = false;
  {
    CCancelDialog wait(this);
    wait.CreateById(static_cast<int>(kWaitTitle), static_cast<int>(kScanWaitText));
    marvek::CWaitCursor cursor;
    const std::uint64_t start = marvek::CurrentClock().MonotonicMs();
    // Asked again while it fails, for up to 5 s.
    while (!(answered = connection->ScanTrackerChannel(found)) &&
           marvek::CurrentClock().MonotonicMs() - start < kScanMs) {
      if (wait.CheckCancel()) break;
      ::Sleep(100);
    }
    wait.DestroyWindow();
  }
  const int largest = m_targetType == kQuillType ? 16 : 8;
  if (answered && found == entered && entered >= 1 && entered <= largest) {
    ShowMessage(Formatted(kIdConfirmedText, entered), MB_OK);
  } else if (!answered || found == 0) {
    ShowMessage(Formatted(kNoAnswerText, entered), MB_OK);
  } else {
    CString text;
    text.Format(LoadResString(kOtherIdText), entered, found);
    ShowMessage(text, MB_OK);
    CString id;
    id.Format(u"%u", static_cast<unsigned>(found));
    SelectEntry(this, kIdCombo, FindEntry(this, kIdCombo, id));
  }
}

bool CFSTsSelectRMTDlg::AddCustomTarget() {
  if (m_customName.IsEmpty()) {
    ShowMessageById(kNoNameText, MB_OK);
    return false;
  }
  if (IsTargetName(m_customName)) {
    ShowMessageById(kNameTakenText, MB_OK);
    return false;
  }
  AddCustomTargetType(m_customName, m_prismConstantMm);
  SelectCustomTargetType(m_customName);
  m_targetType = kCustomType;
  BuildTypeList();
  SelectEntry(this, kTypeCombo, FindEntry(this, kTypeCombo, m_customName));
  return true;
}

bool CFSTsSelectRMTDlg::SaveCustomTarget() {
  const CString selected = ComboText(this, kTypeCombo);
  if (SelectedType() != kCustomType || selected.IsEmpty() || m_customName.IsEmpty()) {
    ShowMessageById(kNoNameText, MB_OK);
    return false;
  }
  if (m_customName.CompareNoCase(selected) != 0 && IsTargetName(m_customName)) {
    ShowMessageById(kNameTakenText, MB_OK);
    return false;
  }
  UpdateCustomTargetType(selected, m_customName, m_prismConstantMm);
  SelectCustomTargetType(m_customName);
  m_targetType = kCustomType;
  BuildTypeList();
  SelectEntry(this, kTypeCombo, FindEntry(this, kTypeCombo, m_customName));
  return true;
}

void CFSTsSelectRMTDlg::DeleteCustomTarget() {
  const CString name = ComboText(this, kTypeCombo);
  if (SelectedType() != kCustomType) return;
  CString question;
  question.Format(LoadResString(kDeleteQuestionText), name.GetString());
  if (ShowMessage(question, MB_YESNO) != IDYES) return;
  DeleteCustomTargetType(name);
  if (SelectedCustomTargetName() == name) SelectCustomTargetType(CString());
  BuildTypeList();
  OnTypeChange();
}

void CFSTsSelectRMTDlg::OpenQuillEditor() {
  CFSQuillEditorDlg editor(EnteredId(), this);
  editor.DoModal();
  if (!editor.m_droppedSerialLink && !editor.m_droppedOnRequest) return;
  // The editor took the instrument's link: the instrument is connected again.
  TSConnection* found = nullptr;
  {
    CCancelDialog wait(this);
    wait.CreateById(static_cast<int>(kWaitTitle), static_cast<int>(kReconnectWaitText));
    marvek::CWaitCursor cursor;
    found = CTsManager::AutoConnectLibraries(gAllSites.General.LastUsedComPort, nullptr, true);
    wait.DestroyWindow();
  }
  if (found)
    TsConnectionFound(found);
  else
    ShowMessageById(kReconnectFailedText, MB_OK);
}

BOOL CFSTsSelectRMTDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kTypeCombo) {
    OnTypeChange();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kModeCombo) {
    OnModeChange();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kTiltableCheck: ShowPicture(); return TRUE;
      case kScanButton: ScanId(); return TRUE;
      case kAddButton:
        if (UpdateData(TRUE)) AddCustomTarget();
        return TRUE;
      case kSaveButton:
        if (UpdateData(TRUE)) SaveCustomTarget();
        return TRUE;
      case kDeleteButton: DeleteCustomTarget(); return TRUE;
      case kQuillButton: OpenQuillEditor(); return TRUE;
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSTsSelectRMTDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  int type = SelectedType();
  if (type == kConstantType && !m_customName.IsEmpty()) {
    if (!AddCustomTarget()) return false;
    type = kCustomType;
  } else if (type == kCustomType) {
    // An empty entry (no instrument, so no list) counts as a custom target without a name.
    if (!SaveCustomTarget()) return false;
  }
  m_targetType = type;
  m_targetId = EnteredId();
  int mode = 0;
  const int item = ComboRow(this, kModeCombo);
  if (type == kActiveType) mode = item == 0 ? 1 : item == 1 ? 2 : 5;
  else if (type == kMachineActiveType) mode = item == 0 ? 3 : item == 1 ? 0 : 5;
  else if (type == kQuillType) mode = 4;
  auto& ts = gAllSites.TotalStation;
  const int previousMode = ts.PrismMode;
  if (!m_machineMode) {
    SetSetting(ts.PrismType, type);
    if (m_targetId != -1) SetSetting(ts.PrismId, m_targetId);
    if (type == kConstantType) SetSetting(ts.CustomPrismConstant1, m_prismConstantMm / 1000.0);
    if (type == kCustomType) SetSetting(gAllSites.TsCustomTargetTypes.SelectedType, SelectedCustomTargetName());
    SetSetting(ts.UsingTiltablePrism, m_tiltable != 0 && IsTiltablePrismTargetType(type));
    SetSetting(ts.PrismMode, mode);
  }
  TSConnection* connection = Current();
  if (connection) {
    ts.PrismMode = mode;
    const bool sent = connection->SetTargetId(m_targetId == -1 ? 1 : m_targetId, mode);
    if (m_machineMode) ts.PrismMode = previousMode;
    if (!sent) {
      HandleTsFailure();
      return false;
    }
    int measureMode = 0;
    if (IsMachineTargetType(type) && connection->SupportsRemoteTargetModes()) measureMode = ts.PrismType == 10 ? 1 : 2;
    connection->SetKRXMeasureMode(measureMode);
    connection->SetKRXUpdateRate(measureMode + 3);
  }
  if (type == kMachineActiveType) ShowMessageByIds(kMachineTargetText, kMachineTargetTitle, MB_OK);
  return true;
}

// ---- the selection and the target field ----------------------------------------------------------

bool SelectTsTarget(int& type, bool hideCancel) {
  CFSTsSelectRMTDlg dialog;
  dialog.m_hideCancel = hideCancel;
  if (dialog.DoModal() != IDOK) return false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  type = dialog.m_targetType;
  if (connection->IsServoCapable()) {
    if (connection->IsNerixInstrument()) {
      if (type != kReflectorlessType) connection->SetServoMode(true);
    } else if (!connection->IsServoOn() && !connection->GetDRMode() && IsPassiveTargetType(type)) {
      connection->SetServoMode(true);
    } else if (connection->IsServoOn() && !IsPassiveTargetType(type)) {
      connection->SetServoMode(false);
    }
  }
  return true;
}

void CTsRmtEdit::PreSubclassWindow() {
  CFSEdit::PreSubclassWindow();
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    const int valid = ValidTypeFor(*connection, gAllSites.TotalStation.PrismType);
    if (valid != gAllSites.TotalStation.PrismType) SetSetting(gAllSites.TotalStation.PrismType, valid);
  }
  Refresh();
}

void CTsRmtEdit::Refresh() {
  const int type = gAllSites.TotalStation.PrismType;
  SetWindowText(type == kCustomType ? SelectedCustomTargetName() : TsTargetName(type));
}

void ChooseTsTargetForEdit(CTsRmtEdit& edit) {
  if (!CTsManager::CurrentConnection()) {
    ShowMessageById(kNeedsConnectionText, MB_OK);
    return;
  }
  int type = 0;
  if (SelectTsTarget(type)) edit.Refresh();
}
