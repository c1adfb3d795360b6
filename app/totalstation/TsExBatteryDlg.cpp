/*
 * Edits the shared list of battery types through one combo box, whose rows carry a 1-based index
 * into m_types, or 0 for the new-type entry. Choosing a row copies its type into the fields and
 * decides which buttons show. Adding, saving and deleting change the shared list first, then
 * rebuild the combo and m_types from it and select a row again. OK takes the same add or save path
 * before it stores the choice and sends the voltage limits. A pointer from SelectedType is good
 * only until the next FillList.
 */
#include "app/totalstation/TsExBatteryDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kTypeCombo = 2643;
constexpr int kPicture = 2459;
constexpr int kNameLabel = 2644;
constexpr int kNameEdit = 1103;
constexpr int kNominalEdit = 1000;
constexpr int kCutoffEdit = 1002;
constexpr int kAtStartupCheck = 1069;
constexpr int kAddButton = 2054;
constexpr int kDeleteButton = 2055;
constexpr int kSaveButton = 2056;
constexpr int kDefaultsButton = 1001;
constexpr UINT kCustomPicture = 14274;
constexpr unsigned kNewTypeText = 6990;
constexpr unsigned kReservedNameText = 6994;
constexpr unsigned kNameTakenText = 6995;
constexpr unsigned kNoNameText = 6996;
constexpr unsigned kLeadAcidNoticeText = 7039;
constexpr unsigned kStandardNotDeletedText = 7040;
constexpr unsigned kNothingToDeleteText = 7041;
constexpr unsigned kDeleteQuestionText = 7042;
constexpr unsigned kNoDefaultsText = 7043;
constexpr unsigned kNotReadableText = 12000;
constexpr char16_t kLeadAcidName[] = u"12V Lead Acid";
// Both lie within the 6.5 to 16.0 V range, so a new entry passes the range check without its
// voltages being edited.
constexpr double kNewNominal = 12.0, kNewCutoff = 10.0;

// A voltage with one decimal, 6.5 to 16.0 V.
void DDX_Voltage(CDataExchange* dx, int control, double& value) {
  HWND edit = dx->PrepareEditCtrl(control);
  if (!dx->m_bSaveAndValidate) {
    // One decimal is also what gets read back: a stored 11.96 is shown as "12.0" and becomes 12.0
    // the next time the fields are read.
    CString text;
    text.Format(u"%.1f", value);
    ::SetWindowText(edit, text);
    return;
  }
  CString text;
  dx->m_pDlgWnd->GetDlgItemText(control, text);
  double typed = 0.0;
  if (!ParseNumber(text, typed)) FailFieldId(kNotReadableText, dx);
  DDV_RangeWithUnit(CString(), CFSTsSelectExBatteryTypeDlg::kLowestVoltage,
                    CFSTsSelectExBatteryTypeDlg::kHighestVoltage, typed, 1, dx);
  // Assigned last, so a check that ends the exchange early leaves the member at its former value.
  value = typed;
}

void Show(CWnd* dialog, int id, bool show) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

HWND Combo(const CWnd* dialog) { return ::GetDlgItem(dialog->GetSafeHwnd(), kTypeCombo); }
}  // namespace

CFSTsSelectExBatteryTypeDlg::CFSTsSelectExBatteryTypeDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_selectAtStartup(gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp ? 1 : 0) {
  m_typeName = gAllSites.TsExBatteryTypes.SelectedType;
  // With no type chosen yet, the dialog opens on the first standard battery instead of the
  // new-type entry.
  if (m_typeName.IsEmpty()) m_typeName = FirstStandardBatteryName();
}

void CFSTsSelectExBatteryTypeDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs on each UpdateData, in both directions, but a control may be subclassed just
  // once, hence the test for an attached window.
  if (!m_picture.GetSafeHwnd()) m_picture.SubclassDlgItem(kPicture, this);
  DDX_Text(dx, kNameEdit, m_typeName);
  DDX_Voltage(dx, kNominalEdit, m_nominalVoltage);
  DDX_Voltage(dx, kCutoffEdit, m_cutoffVoltage);
  DDX_Check(dx, kAtStartupCheck, m_selectAtStartup);
}

bool CFSTsSelectExBatteryTypeDlg::LoadData(bool forward) {
  CFSDialog::LoadData(forward);
  // The order matters: SelectType searches the rows FillList made, and ShowSelected reads the row
  // SelectType chose. A stored name that is no longer in the list falls back to the first row.
  FillList();
  SelectType(m_typeName);
  ShowSelected();
  return true;
}

void CFSTsSelectExBatteryTypeDlg::FillList() {
  std::vector<CString> names;
  ListBatteryTypeNames(names);
  // Frees the types that earlier SelectedType pointers refer to. Callers copy what they still need
  // before they refill.
  m_types.clear();
  HWND combo = Combo(this);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const CString& name : names) {
    const auto type = FindBatteryType(name);
    // A name without a type gets neither a row nor an element, which keeps rows and m_types in
    // step.
    if (!type) continue;
    // Pushed before the row is tagged, because the size after the push is the row's index: the
    // first type gets 1, the second 2, and 0 stays free for the new-type entry.
    m_types.push_back(*type);
    const CString shown = IsStandardBatteryName(name) ? StandardBatteryDisplayName(name) : name;
    // The row number comes from the combo's answer, not from a counter, so the item data lands on
    // the right row even if the combo sorts its strings.
    const LRESULT row = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.GetString()));
    ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(m_types.size()));
  }
  const CString newType = LoadResString(kNewTypeText);
  const LRESULT row = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(newType.GetString()));
  ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), 0);
}

void CFSTsSelectExBatteryTypeDlg::SelectType(const CString& name) {
  HWND combo = Combo(this);
  const int rows = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  int chosen = 0;
  for (int row = 0; row < rows; ++row) {
    const auto index = static_cast<std::size_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    // Compares the type's own name, not the row's text, since a standard battery is listed under a
    // separate display name.
    if (index > 0 && index <= m_types.size() && m_types[index - 1].name.CompareNoCase(name) == 0) {
      chosen = row;
      break;
    }
  }
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

const EXTERNAL_BATTERY_TYPE* CFSTsSelectExBatteryTypeDlg::SelectedType() const {
  HWND combo = Combo(this);
  const LRESULT row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected. Callers see the same null as for the new-type
  // entry.
  if (row < 0) return nullptr;
  const auto index = static_cast<std::size_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  // The upper bound also catches a failed CB_GETITEMDATA: its -1 turns into the largest size_t,
  // which is greater than any list size.
  return index > 0 && index <= m_types.size() ? &m_types[index - 1] : nullptr;
}

// Overwrites the three fields from the selected row, so anything typed but not yet saved is lost
// when the selection changes.
void CFSTsSelectExBatteryTypeDlg::ShowSelected() {
  const EXTERNAL_BATTERY_TYPE* type = SelectedType();
  if (type) {
    m_typeName = type->name;
    m_nominalVoltage = type->nominalVoltage;
    m_cutoffVoltage = type->minCutoffVoltage;
  } else {
    m_typeName.Empty();
    m_nominalVoltage = kNewNominal;
    m_cutoffVoltage = kNewCutoff;
  }
  // A standard type can be saved and reset but not renamed or deleted; a custom one can be
  // renamed, saved and deleted; the new-type entry can just be added. A type that is neither
  // standard nor custom gets none of the four buttons.
  const bool standard = type && IsStandardBatteryName(type->name);
  const bool custom = type && !standard && IsCustomBatteryType(type->name);
  Show(this, kNameEdit, !standard);
  Show(this, kNameLabel, !standard);
  Show(this, kSaveButton, standard || custom);
  Show(this, kAddButton, !type);
  Show(this, kDeleteButton, custom);
  Show(this, kDefaultsButton, standard);
  // Reading type->picture is allowed here because standard is true only when type is not null.
  m_picture.SetBitmap(standard ? type->picture : kCustomPicture);
  UpdateData(FALSE);
}

bool CFSTsSelectExBatteryTypeDlg::NameUsable() {
  if (m_typeName.IsEmpty()) {
    ShowMessageById(kNoNameText, MB_OK);
    return false;
  }
  const CString newType = LoadResString(kNewTypeText);
  // The entry's text comes from the resources, so the reserved name depends on the language in
  // use. A battery with that name could not be told from the new-type row.
  if (m_typeName.CompareNoCase(newType) == 0) {
    CString message;
    message.Format(LoadResString(kReservedNameText), newType.GetString());
    ShowMessage(message, MB_OK);
    return false;
  }
  return true;
}

bool CFSTsSelectExBatteryTypeDlg::AddType() {
  if (!NameUsable()) return false;
  if (IsBatteryType(m_typeName)) {
    ShowMessageById(kNameTakenText, MB_OK);
    return false;
  }
  // Picture 0 is enough for an operator's type, because ShowSelected uses kCustomPicture for types
  // that are not standard.
  AddBatteryType(EXTERNAL_BATTERY_TYPE{m_typeName, m_nominalVoltage, m_cutoffVoltage, 0});
  const CString name = m_typeName;
  FillList();
  SelectType(name);
  return true;
}

bool CFSTsSelectExBatteryTypeDlg::SaveChanges() {
  const EXTERNAL_BATTERY_TYPE* selected = SelectedType();
  if (!selected) {
    ShowMessageById(kNoNameText, MB_OK);
    return false;
  }
  if (!NameUsable()) return false;
  // The type's own name does not count as taken, so a change of case alone passes: "Pack a" may
  // become "Pack A", while the name of another type is refused.
  if (m_typeName.CompareNoCase(selected->name) != 0 && IsBatteryType(m_typeName)) {
    ShowMessageById(kNameTakenText, MB_OK);
    return false;
  }
  // The list is updated by the old name, which must be copied while selected still points into
  // m_types.
  const CString oldName = selected->name;
  UpdateBatteryType(EXTERNAL_BATTERY_TYPE{m_typeName, m_nominalVoltage, m_cutoffVoltage, selected->picture}, oldName);
  const CString name = m_typeName;
  FillList();
  SelectType(name);
  return true;
}

void CFSTsSelectExBatteryTypeDlg::DeleteType() {
  const EXTERNAL_BATTERY_TYPE* selected = SelectedType();
  if (!selected) {
    ShowMessageById(kNothingToDeleteText, MB_OK);
    // The fields follow the row now selected, so that OK never stores the new entry's name and
    // voltages into the first type.
    ::SendMessage(Combo(this), CB_SETCURSEL, 0, 0);
    ShowSelected();
    return;
  }
  // The delete button is hidden for standard types, but the rule is enforced here as well,
  // whatever the controls show.
  if (IsStandardBatteryName(selected->name)) {
    ShowMessageById(kStandardNotDeletedText, MB_OK);
    return;
  }
  CString question;
  question.Format(LoadResString(kDeleteQuestionText), selected->name.GetString());
  if (ShowMessage(question, MB_YESNO) != IDYES) return;
  if (DeleteBatteryType(selected->name)) {
    FillList();
    ::SendMessage(Combo(this), CB_SETCURSEL, 0, 0);
    // Stored at once instead of on OK: the deletion is already done, so cancelling the dialog must
    // not leave the setting on a type that is gone.
    if (const EXTERNAL_BATTERY_TYPE* first = SelectedType())
      SetSetting(gAllSites.TsExBatteryTypes.SelectedType, first->name);
  }
  // Also reached when the deletion was refused; the fields then return to the type that is still
  // selected.
  ShowSelected();
}

void CFSTsSelectExBatteryTypeDlg::RestoreDefaults() {
  const EXTERNAL_BATTERY_TYPE* selected = SelectedType();
  if (!selected || !IsStandardBatteryName(selected->name)) {
    ShowMessageById(kNoDefaultsText, MB_OK);
    return;
  }
  // The controls are read first because UpdateData(FALSE) below rewrites them all, including the
  // start-up check box, which must keep what the operator ticked.
  SaveDataQuietly(false);
  // Just the dialog's fields take the defaults. The battery list changes when the operator saves
  // or presses OK.
  const EXTERNAL_BATTERY_TYPE defaults = StandardBatteryType(selected->name);
  m_nominalVoltage = defaults.nominalVoltage;
  m_cutoffVoltage = defaults.minCutoffVoltage;
  UpdateData(FALSE);
}

BOOL CFSTsSelectExBatteryTypeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    ShowSelected();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddButton:
        // UpdateData returns FALSE when a field fails its check, and the list is then left alone.
        // Delete and defaults skip this step, so a bad entry in a field does not block them.
        if (UpdateData(TRUE)) AddType();
        return TRUE;
      case kSaveButton:
        if (UpdateData(TRUE)) SaveChanges();
        return TRUE;
      case kDeleteButton: DeleteType(); return TRUE;
      case kDefaultsButton: RestoreDefaults(); return TRUE;
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSTsSelectExBatteryTypeDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // OK does what the visible button would: the new-type row adds, any other row saves. If that
  // fails, no setting is written and no limits are sent.
  if (!(SelectedType() ? SaveChanges() : AddType())) return false;
  if (m_typeName.CompareNoCase(kLeadAcidName) == 0) ShowMessageById(kLeadAcidNoticeText, MB_OK);
  SetSetting(gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp, m_selectAtStartup != 0);
  SetSetting(gAllSites.TsExBatteryTypes.SelectedType, m_typeName);
  // Sent last, from the same members that were just stored in the list, so that the instrument and
  // the list agree.
  SetExternalBatteryLimit(m_nominalVoltage, m_cutoffVoltage);
  return true;
}
