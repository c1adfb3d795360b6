// The site sheet and its site, coordinate-system, datum and geoid pages.

#include "csys/editor/records/EditSite.h"

#include <typeinfo>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/records/EditSiteAdjustment.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {

using kartdb_editor::AddListRow;
using kartdb_editor::ListRowBeginningWith;
using kartdb_editor::ListRowData;
using kartdb_editor::ListSelection;
using kartdb_editor::ShowText;

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextNameTaken = 168;
constexpr unsigned kTextNoHorizontalUnits = 214;
constexpr unsigned kTextNoVerticalUnits = 215;
constexpr unsigned kTextNoZones = 202;
constexpr unsigned kTextChooseGroup = 212;
constexpr unsigned kTextChooseSystem = 213;
constexpr unsigned kTextSystemWarning = 227;
constexpr unsigned kTextNoSystemChosen = 296;
constexpr unsigned kTextNoDatums = 313;
constexpr unsigned kTextNoDatumGroup = 167;
constexpr unsigned kTextNoDatumMethod = 294;
constexpr unsigned kTextChooseDatum = 200;
constexpr unsigned kTextChooseMethod = 201;
constexpr unsigned kTextDatumWarning = 139;
constexpr unsigned kTextGeoidFromParameters = 222;
constexpr unsigned kTextFirstGeoidMethod = 196;  // 196-199
constexpr unsigned kTextUsingParameters = 263;
constexpr unsigned kTextChooseGeoidMethod = 203;
constexpr unsigned kTextChooseModel = 204;
constexpr unsigned kTextNoModels = 205;
constexpr unsigned kTextGeoidWarning = 136;
constexpr unsigned kTextNoModelChosen = 295;
constexpr unsigned kTextUnits = 65534;
constexpr unsigned kDirectSiteHelp = 2256;
constexpr unsigned kDirectParametersHelp = 2255;
constexpr double kNull = 1e308;

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A Yes/No question with the question icon; true for Yes.
bool AskYes(unsigned textId) {
  return ::ShowMessage(Text(textId).GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Stops a page whose lists cannot be filled: the message, then the sheet cancelled and hidden
// before it is seen.
void CancelSheet(CKARTDBPropertyPage& page, unsigned textId) {
  SetForegroundWindow(page.m_hWnd);
  ShowText(textId, MB_ICONSTOP);
  if (page.sheet) {
    page.sheet->PressButton(PSBTN_CANCEL);
    page.sheet->ShowWindow(SW_HIDE);
  }
}

tZoneRecord* ZoneOf(const CKARTDBZoneRecord* wrapper) {
  return wrapper ? dynamic_cast<tZoneRecord*>(wrapper->record) : nullptr;
}

bool IsGridGeoid(const tKartlibDatabaseRecord* record) {
  return record && typeid(*record) == typeid(tGeoidGridRecord);
}
bool IsSiteCalibratedGeoid(const tKartlibDatabaseRecord* record) {
  return record && typeid(*record) == typeid(tSiteCalibrationGeoidRecord);
}

}  // namespace

// ---- the page base ----

CSitePropertyPage::CSitePropertyPage(UINT templateId, CEditSiteSheet* sheet_, UINT captionId)
    : CKARTDBPropertyPage(templateId, sheet_, captionId) {}

CEditSiteSheet& CSitePropertyPage::SiteSheet() const { return *static_cast<CEditSiteSheet*>(sheet); }
tSiteRecord* CSitePropertyPage::Site() const { return dynamic_cast<tSiteRecord*>(SiteSheet().wrapper.record); }
bool CSitePropertyPage::ZoneBased() const { return SiteSheet().wrapper.kindCode == CKARTDBSiteRecord::kZoneBased; }
bool CSitePropertyPage::Direct() const { return SiteSheet().wrapper.kindCode == CKARTDBSiteRecord::kDirect; }

void CSitePropertyPage::Enable(int id, bool on) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

BOOL CSitePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT code = HIWORD(wParam);
  if (code == EN_CHANGE || code == LBN_SELCHANGE || code == CBN_SELCHANGE || code == BN_CLICKED) SetModified(TRUE);
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

// ---- names and units ----

CEditSite::CEditSite(CEditSiteSheet* sheet_, UINT layout) : CSitePropertyPage(layout, sheet_) {}

BOOL CEditSite::OnInitDialog() {
  name = SiteSheet().wrapper.GetDisplayName();
  exportName = SiteSheet().wrapper.GetExportName();
  isNew = name.IsEmpty();
  tSiteRecord* site = Site();
  if (site && isNew) {
    site->grid.SetHorizontalUnits(GetAppManager().DistanceConverter().GetUnits());
    site->grid.SetVerticalUnits(GetAppManager().HeightConverter().GetUnits());
  }
  if (site) {
    horizontal = site->grid.GetHorizontalUnits();
    vertical = site->grid.GetVerticalUnits();
  }
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kHorizontalUnits), kTextUnits);
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kVerticalUnits), kTextUnits);
  const BOOL result = CSitePropertyPage::OnInitDialog();
  if (ReadOnly())
    for (int id : {kName, kExportName, kHorizontalUnits, kVerticalUnits}) Enable(id, false);
  AddTip(kName, 302);
  AddTip(kExportName, 301);
  return result;
}

void CEditSite::DoDataExchange(CDataExchange* dx) {
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
  DDX_CBIndex(dx, kHorizontalUnits, horizontal);
  DDX_CBIndex(dx, kVerticalUnits, vertical);
}

int CEditSite::ValidatePage() {
  if (name.IsEmpty()) return ShowFieldError(kName, kTextNameEmpty), 0;
  if (exportName.IsEmpty()) return ShowFieldError(kExportName, kTextNameEmpty), 0;
  if (CKARTDBDoc* document = sheet->document) {
    const TakenName taken = FindTakenName(document->siteWrappers, &SiteSheet().wrapper, name, exportName);
    if (taken != TakenName::kNone)
      return ShowFieldError(taken == TakenName::kName ? kName : kExportName, kTextNameTaken), 0;
  }
  if (horizontal < 0) return ShowFieldError(kHorizontalUnits, kTextNoHorizontalUnits), 0;
  if (vertical < 0) return ShowFieldError(kVerticalUnits, kTextNoVerticalUnits), 0;
  return 1;
}

void CEditSite::ApplyToRecord() {
  if (tSiteRecord* site = Site()) {
    site->grid.SetHorizontalUnits(horizontal);
    site->grid.SetVerticalUnits(vertical);
  }
  SiteSheet().wrapper.SetNames(name, exportName);
}

// ---- names, units and the coordinate system ----

CEditZoneBasedSite::CEditZoneBasedSite(CEditSiteSheet* sheet_) : CEditSite(sheet_, kLayout) {}

CKARTDBZoneRecord* CEditZoneBasedSite::SelectedSystem() const {
  HWND systems = ::GetDlgItem(m_hWnd, kSystems);
  return ListRowData<CKARTDBZoneRecord>(systems, ListSelection(systems));
}

BOOL CEditZoneBasedSite::OnInitDialog() {
  const BOOL result = CEditSite::OnInitDialog();
  CKARTDBDoc* document = sheet->document;
  const auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  CKARTDBRecordArray groups(true);
  if (document) document->CollectZoneGroups(groups, false, !SiteSheet().wrapper.IsHidden());
  if (groups.GetCount() == 0) {
    started_ = false;
    CancelSheet(*this, kTextNoZones);
    return result;
  }
  // The groups stay alive in the document's array; the list keeps their addresses.
  HWND list = ::GetDlgItem(m_hWnd, kGroups);
  for (int i = 0; i < groups.GetCount(); ++i) AddListRow(list, groups[i]->GetDisplayName().GetString(), groups[i]);
  if (isNew) {
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
    FillCoordinateSystems();
    ::SendMessage(::GetDlgItem(m_hWnd, kSystems), LB_SETCURSEL, 0, 0);
    useDefaults = 1;
    OnCoordinateSystemChanged();
    SetModified(FALSE);
  } else {
    SelectRecordsSystem();
    const tZoneRecord* zone = site ? dynamic_cast<const tZoneRecord*>(site->GetZone()) : nullptr;
    useDefaults = zone && site && zone->grid.GetHorizontalUnits() == site->grid.GetHorizontalUnits() &&
                          zone->grid.GetVerticalUnits() == site->grid.GetVerticalUnits()
                      ? 1
                      : 0;
  }
  if (ReadOnly()) {
    for (int id : {kGroups, kSystems, kUseDefaults}) Enable(id, false);
  } else {
    Enable(kHorizontalUnits, !useDefaults);
    Enable(kVerticalUnits, !useDefaults);
  }
  AddTip(kViewSystem, 305);
  UpdateData(FALSE);
  return result;
}

void CEditZoneBasedSite::SelectRecordsSystem() {
  const auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  CKARTDBDoc* document = sheet->document;
  auto* zone = site && document ? dynamic_cast<CKARTDBZoneRecord*>(document->WrapperOf(site->GetZone())) : nullptr;
  HWND groups = ::GetDlgItem(m_hWnd, kGroups);
  if (zone && zone->ownerGroup) {
    const int row = ListRowBeginningWith(groups, CString(zone->ownerGroup->GetDisplayName().GetString()));
    ::SendMessage(groups, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  FillCoordinateSystems();
}

void CEditZoneBasedSite::FillCoordinateSystems() {
  HWND groups = ::GetDlgItem(m_hWnd, kGroups);
  HWND systems = ::GetDlgItem(m_hWnd, kSystems);
  ::SendMessage(systems, LB_RESETCONTENT, 0, 0);
  auto* group = ListRowData<CKARTDBZoneGroupRecord>(groups, ListSelection(groups));
  if (!group) return;
  const auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  const bool hidden = SiteSheet().wrapper.IsHidden();
  for (int i = 0; i < group->zones.GetCount(); ++i) {
    CKARTDBRecord* zone = group->zones[i];
    if (!hidden && zone->IsHidden()) continue;
    AddListRow(systems, zone->GetDisplayName().GetString(), zone);
  }
  // The rows are sorted: the site's own system is found once all are in.
  const int rows = static_cast<int>(::SendMessage(systems, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows && site; ++row) {
    auto* zone = ListRowData<CKARTDBZoneRecord>(systems, row);
    if (zone->record == site->GetZone()) {
      ::SendMessage(systems, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SiteSheet().currentZone = zone;
    }
  }
}

void CEditZoneBasedSite::SelectUnitsOf(const CKARTDBZoneRecord* system) {
  const tZoneRecord* zone = ZoneOf(system);
  if (!zone) return;
  horizontal = zone->grid.GetHorizontalUnits();
  vertical = zone->grid.GetVerticalUnits();
  ::SendMessage(::GetDlgItem(m_hWnd, kHorizontalUnits), CB_SETCURSEL, static_cast<WPARAM>(horizontal), 0);
  ::SendMessage(::GetDlgItem(m_hWnd, kVerticalUnits), CB_SETCURSEL, static_cast<WPARAM>(vertical), 0);
}

void CEditZoneBasedSite::OnGroupChanged() {
  SetModified(TRUE);
  FillCoordinateSystems();
}

void CEditZoneBasedSite::OnCoordinateSystemChanged() {
  SetModified(TRUE);
  CKARTDBZoneRecord* system = SelectedSystem();
  SiteSheet().currentZone = system;
  if (useDefaults) SelectUnitsOf(system);
}

void CEditZoneBasedSite::OnUseDefaults() {
  UpdateData(TRUE);
  SetModified(TRUE);
  if (useDefaults) SelectUnitsOf(SiteSheet().currentZone);
  if (!ReadOnly()) {
    Enable(kHorizontalUnits, !useDefaults);
    Enable(kVerticalUnits, !useDefaults);
  }
}

void CEditZoneBasedSite::OnViewCoordinateSystemProperties() {
  CKARTDBZoneRecord* system = SelectedSystem();
  if (!system) return ShowText(kTextNoSystemChosen);
  if (sheet->document) sheet->document->EditRecord(system, true);
  SetFocus();
}

void CEditZoneBasedSite::DoDataExchange(CDataExchange* dx) {
  CEditSite::DoDataExchange(dx);
  DDX_Check(dx, kUseDefaults, useDefaults);
}

BOOL CEditZoneBasedSite::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kGroups && code == LBN_SELCHANGE) return OnGroupChanged(), TRUE;
  if (id == kSystems && code == LBN_SELCHANGE) return OnCoordinateSystemChanged(), TRUE;
  if (id == kUseDefaults && code == BN_CLICKED) return OnUseDefaults(), TRUE;
  if (id == kViewSystem && code == BN_CLICKED) return OnViewCoordinateSystemProperties(), TRUE;
  return CEditSite::OnCommand(wParam, lParam);
}

int CEditZoneBasedSite::ValidatePage() {
  if (!started_) return 0;
  if (!CEditSite::ValidatePage()) return 0;
  HWND groups = ::GetDlgItem(m_hWnd, kGroups);
  if (ListSelection(groups) < 0) return ShowFieldError(kGroups, kTextChooseGroup), 0;
  CKARTDBZoneRecord* system = SelectedSystem();
  if (!system) return ShowFieldError(kSystems, kTextChooseSystem), 0;
  const auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  if (!Wizard() && site && system->record != site->GetZone() && !AskYes(kTextSystemWarning)) {
    SelectRecordsSystem();
    if (!SelectedSystem()) SiteSheet().currentZone = nullptr;
    ShowFieldError(kGroups, 0);
    return 0;
  }
  SiteSheet().currentZone = system;
  return 1;
}

void CEditZoneBasedSite::ApplyToRecord() {
  CEditSite::ApplyToRecord();
  auto* site = dynamic_cast<tZoneBasedSiteRecord*>(Site());
  if (site && SiteSheet().currentZone) site->SetZone(SiteSheet().currentZone->record);
}

// ---- datum ----

CEditSiteDatum::CEditSiteDatum(CEditSiteSheet* sheet_) : CSitePropertyPage(kLayout, sheet_) {}

CKARTDBRecord* CEditSiteDatum::SelectedMethod() const {
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  return ListRowData<CKARTDBRecord>(methods, ListSelection(methods));
}

BOOL CEditSiteDatum::OnInitDialog() {
  const BOOL result = CSitePropertyPage::OnInitDialog();
  CKARTDBDoc* document = sheet->document;
  CKARTDBRecordArray groups(true);
  if (document) {
    for (int i = 0; i < document->datumGroupWrappers.GetCount(); ++i)
      static_cast<CKARTDBDatumGroupRecord*>(document->datumGroupWrappers[i])->csibVersion = document->csibVersion;
    document->CollectRecords(document->datumGroupWrappers, groups, !SiteSheet().wrapper.IsHidden());
  }
  if (groups.GetCount() == 0) {
    started_ = false;
    CancelSheet(*this, kTextNoDatums);
    return result;
  }
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  for (int i = 0; i < groups.GetCount(); ++i) AddListRow(datums, groups[i]->GetDisplayName().GetString(), groups[i]);
  // The first time the defaults come from the record: the coordinate system's datum unless the
  // site has its own.
  const auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  useDefaults = ZoneBased() && site && !site->datum.record ? 1 : 0;
  UpdateDefaultsState();
  SelectCurrentDatum();
  if (Wizard() && !SelectedMethod()) {
    ::SendMessage(datums, LB_SETCURSEL, 0, 0);
    FillMethods();
    ::SendMessage(::GetDlgItem(m_hWnd, kMethods), LB_SETCURSEL, 0, 0);
  }
  if (ReadOnly())
    for (int id : {kDatums, kMethods, kUseDefaults}) Enable(id, false);
  AddTip(kViewDatum, 303);
  UpdateData(FALSE);
  return result;
}

BOOL CEditSiteDatum::OnSetActive() {
  // The coordinate system may have changed on the first page.
  if (created && started_) {
    UpdateDefaultsState();
    SelectCurrentDatum();
    UpdateData(FALSE);
  }
  return CSitePropertyPage::OnSetActive();
}

void CEditSiteDatum::UpdateDefaultsState() {
  if (!ZoneBased()) {
    useDefaults = 0;
    if (CWnd* check = GetDlgItem(kUseDefaults)) {
      check->ShowWindow(SW_HIDE);
      check->EnableWindow(FALSE);
    }
    return;
  }
  const tZoneRecord* zone = ZoneOf(SiteSheet().currentZone);
  if (zone && zone->datum.record) {
    // The user's choice stays when the page shows again.
    Enable(kUseDefaults, !ReadOnly());
  } else {
    useDefaults = 0;
    Enable(kUseDefaults, false);
  }
}

tKartlibDatabaseRecord* CEditSiteDatum::GetEffectiveDatum() const {
  if (ZoneBased() && useDefaults) {
    const tZoneRecord* zone = ZoneOf(SiteSheet().currentZone);
    return zone ? zone->datum.record : nullptr;
  }
  const auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  return site ? site->GetDatum() : nullptr;
}

void CEditSiteDatum::SelectCurrentDatum() {
  CKARTDBRecord* shown = chosen;
  if (!shown && sheet->document) shown = sheet->document->WrapperOf(GetEffectiveDatum());
  if (auto* method = dynamic_cast<CKARTDBDatumMethodRecord*>(shown)) {
    HWND datums = ::GetDlgItem(m_hWnd, kDatums);
    const int row = ListRowBeginningWith(datums, CString(method->GetRecordName().GetString()));
    ::SendMessage(datums, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    FillMethods();
    HWND methods = ::GetDlgItem(m_hWnd, kMethods);
    const int at = ListRowBeginningWith(methods, CString(method->GetDisplayName().GetString()));
    ::SendMessage(methods, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  if (!ReadOnly()) {
    Enable(kDatums, !useDefaults);
    Enable(kMethods, !useDefaults);
  }
}

void CEditSiteDatum::FillMethods() {
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  const auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  FillDatumMethodList(::GetDlgItem(m_hWnd, kMethods), ListRowData<CKARTDBDatumGroupRecord>(datums, ListSelection(datums)),
                      site ? site->GetDatum() : nullptr);
}

void CEditSiteDatum::OnDatumNameChanged() {
  SetModified(TRUE);
  FillMethods();
}

void CEditSiteDatum::OnUseDefaults() {
  UpdateData(TRUE);
  SetModified(TRUE);
  if (useDefaults) chosen = nullptr;
  SelectCurrentDatum();
}

void CEditSiteDatum::OnViewDatumProperties() {
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  if (ListSelection(datums) < 0) return ShowText(kTextNoDatumGroup);
  CKARTDBRecord* selected = SelectedMethod();
  if (!selected) return ShowText(kTextNoDatumMethod);
  if (sheet->document) sheet->document->EditRecord(selected, true);
  SetFocus();
}

void CEditSiteDatum::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kUseDefaults, useDefaults); }

BOOL CEditSiteDatum::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kDatums && code == LBN_SELCHANGE) return OnDatumNameChanged(), TRUE;
  if (id == kUseDefaults && code == BN_CLICKED) return OnUseDefaults(), TRUE;
  if (id == kViewDatum && code == BN_CLICKED) return OnViewDatumProperties(), TRUE;
  return CSitePropertyPage::OnCommand(wParam, lParam);
}

int CEditSiteDatum::ValidatePage() {
  if (!started_) return 0;
  chosen = nullptr;
  method = ListSelection(::GetDlgItem(m_hWnd, kMethods));
  CKARTDBRecord* selected = SelectedMethod();
  if (!useDefaults) {
    if (ListSelection(::GetDlgItem(m_hWnd, kDatums)) < 0) return ShowFieldError(kDatums, kTextChooseDatum), 0;
    if (!selected) return ShowFieldError(kMethods, kTextChooseMethod), 0;
  }
  // Another method of the same datum keeps the calibration; without a datum on either side
  // there is nothing to compare.
  const auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  const tKartlibDatabaseRecord* own = site ? site->GetDatum() : nullptr;
  const auto* method = dynamic_cast<const CKARTDBDatumMethodRecord*>(selected);
  if (!Wizard() && own && method && own->name != method->GetRecordName() && !AskYes(kTextDatumWarning)) {
    useDefaults = ZoneBased() && site && !site->datum.record ? 1 : 0;
    SelectCurrentDatum();
    UpdateData(FALSE);
    ShowFieldError(kDatums, 0);
    return 0;
  }
  if (!useDefaults) chosen = selected;
  return 1;
}

void CEditSiteDatum::ApplyToRecord() {
  auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  if (!site) return;
  if (useDefaults) {
    site->SetDatum(nullptr);
    return;
  }
  CKARTDBRecord* datum = chosen ? chosen : SelectedMethod();
  if (datum) site->SetDatum(datum->record);
}

SiteReferenceChoice CEditSiteDatum::Choice() const {
  const auto* site = dynamic_cast<tLatLongSiteRecord*>(Site());
  if (!created) {
    if (!site || (ZoneBased() && !site->datum.record)) return {true, nullptr};
    return {false, site->GetDatum()};
  }
  if (useDefaults) return {true, nullptr};
  const CKARTDBRecord* datum = chosen ? chosen : SelectedMethod();
  return {false, datum ? datum->record : nullptr};
}

// ---- geoid ----

CEditSiteGeoid::CEditSiteGeoid(CEditSiteSheet* sheet_) : CSitePropertyPage(kLayout, sheet_) {}

int CEditSiteGeoid::Method() const { return ListSelection(::GetDlgItem(m_hWnd, kMethods)); }

CKARTDBRecord* CEditSiteGeoid::SelectedModel() const {
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  return ListRowData<CKARTDBRecord>(models, ListSelection(models));
}

int CEditSiteGeoid::RecordUsesDefaults() const {
  const tSiteRecord* site = Site();
  if (const auto* zoneBased = dynamic_cast<const tZoneBasedSiteRecord*>(site)) return zoneBased->useZoneGeoid ? 1 : 0;
  if (Direct() && site) return !site->GetGeoid() && site->GetConstantSeparation() == kNull ? 1 : 0;
  return 0;
}

BOOL CEditSiteGeoid::OnInitDialog() {
  const BOOL result = CSitePropertyPage::OnInitDialog();
  CWnd* check = GetDlgItem(kUseDefaults);
  if (ZoneBased() || Direct()) {
    if (Direct()) check->SetWindowText(Text(kTextGeoidFromParameters).GetString());
    check->ShowWindow(SW_SHOW);
    check->EnableWindow(ReadOnly() ? FALSE : TRUE);
    useDefaults = Wizard() ? 1 : RecordUsesDefaults();
  } else {
    useDefaults = 0;
    check->ShowWindow(SW_HIDE);
    check->EnableWindow(FALSE);
  }
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  for (unsigned i = 0; i < 4; ++i) {
    const unsigned textId = i == 0 && Direct() ? kTextUsingParameters : kTextFirstGeoidMethod + i;
    AddListRow(methods, Text(textId).GetString(), reinterpret_cast<const void*>(static_cast<uintptr_t>(textId)));
  }
  if (Wizard() && !useDefaults) {
    // A new lat/long site starts on the global model where there is one.
    ::SendMessage(methods, LB_SETCURSEL, kGrid, 0);
    ShowMethod(nullptr);
    Enable(kModels, true);
    Enable(kSeparation, false);
    HWND models = ::GetDlgItem(m_hWnd, kModels);
    const int row = ListRowBeginningWith(models, CString(u"EGM96 (Global)"));
    if (row >= 0) {
      ::SendMessage(models, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      ShowModelFile();
      chosen = SelectedModel();
    } else {
      ::SendMessage(methods, LB_SETCURSEL, kNoGeoid, 0);
      ShowMethod(nullptr);
      Enable(kModels, false);
    }
  } else {
    RefreshFromRecord();
  }
  if (CWnd* label = GetDlgItem(kSeparationLabel))
    CKARTDBAppManager::AppendUnitsToLabel(GetAppManager().GetHeightUnitLabel(), label->m_hWnd);
  if (ReadOnly())
    for (int id : {kMethods, kModels, kUseDefaults, kSeparation}) Enable(id, false);
  savedChosen = chosen;
  savedSeparation = separation;
  AddTip(kViewModel, 304);
  UpdateData(FALSE);
  return result;
}

BOOL CEditSiteGeoid::OnSetActive() {
  if (created) {
    RefreshFromRecord();
    UpdateData(FALSE);
  }
  return CSitePropertyPage::OnSetActive();
}

void CEditSiteGeoid::RefreshFromRecord() {
  const tKartlibDatabaseRecord* geoid = nullptr;
  if (chosen) {
    geoid = chosen->record;
  } else if (ZoneBased() && useDefaults) {
    // Always the current coordinate system's, which may have changed since the last showing.
    const tZoneRecord* zone = ZoneOf(SiteSheet().currentZone);
    geoid = zone ? zone->geoid.record : nullptr;
    separation = !geoid && zone ? zone->constantSeparation : kNull;
  } else if (separation == kNull) {
    const tSiteRecord* site = Site();
    geoid = site ? site->GetGeoid() : nullptr;
    if (!geoid && site) separation = site->GetConstantSeparation();
  }
  ShowGeoid(geoid);
  if (!ReadOnly()) Enable(kMethods, !useDefaults);
}

void CEditSiteGeoid::ShowGeoid(const tKartlibDatabaseRecord* geoid) {
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  if (separation != kNull) {
    ::SendMessage(methods, LB_SETCURSEL, kSeparationOnly, 0);
  } else {
    Enable(kSeparation, false);
    int shown = -1;
    if (!geoid) shown = kNoGeoid;
    else if (IsGridGeoid(geoid)) shown = kGrid;
    else if (IsSiteCalibratedGeoid(geoid)) shown = kSiteCalibrated;
    if (shown < 0) {
      for (int id : {kMethods, kModels, kSeparation}) Enable(id, false);
    } else {
      ::SendMessage(methods, LB_SETCURSEL, static_cast<WPARAM>(shown), 0);
    }
  }
  ShowMethod(geoid);
}

void CEditSiteGeoid::ShowMethod(const tKartlibDatabaseRecord* wanted) {
  method = Method();
  ::SendMessage(::GetDlgItem(m_hWnd, kModels), LB_RESETCONTENT, 0, 0);
  SetDlgItemText(kFile, u"");
  switch (method) {
    case kNoGeoid: Enable(kModels, false); break;
    case kGrid: FillModels(wanted, true); break;
    case kSeparationOnly:
      Enable(kModels, false);
      if (!ReadOnly()) Enable(kSeparation, !useDefaults);
      break;
    case kSiteCalibrated: FillModels(wanted, false); break;
    default: break;
  }
}

void CEditSiteGeoid::FillModels(const tKartlibDatabaseRecord* wanted, bool grid) {
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  ::SendMessage(models, LB_RESETCONTENT, 0, 0);
  CKARTDBDoc* document = sheet->document;
  CKARTDBRecordArray geoids(true);
  if (document) document->CollectRecords(document->geoidWrappers, geoids, !SiteSheet().wrapper.IsHidden());
  for (int i = 0; i < geoids.GetCount(); ++i) {
    const tKartlibDatabaseRecord* record = geoids[i]->record;
    if (grid ? IsGridGeoid(record) : IsSiteCalibratedGeoid(record))
      AddListRow(models, geoids[i]->GetDisplayName().GetString(), geoids[i]);
  }
  const int rows = static_cast<int>(::SendMessage(models, LB_GETCOUNT, 0, 0));
  int selected = rows > 0 && !wanted ? 0 : -1;
  for (int row = 0; row < rows && wanted; ++row)
    if (ListRowData<CKARTDBRecord>(models, row)->record == wanted) selected = row;
  ::SendMessage(models, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ShowModelFile();
  if (!ReadOnly()) Enable(kModels, !useDefaults);
}

void CEditSiteGeoid::ShowModelFile() {
  CKARTDBRecord* selected = SelectedModel();
  const auto* grid = dynamic_cast<const tGeoidGridRecord*>(selected ? selected->record : nullptr);
  SetDlgItemText(kFile, grid ? grid->gridFileName.GetString() : u"");
}

void CEditSiteGeoid::OnMethodChanged() {
  SetModified(TRUE);
  ShowMethod(nullptr);
  if (!ReadOnly()) {
    HWND models = ::GetDlgItem(m_hWnd, kModels);
    switch (Method()) {
      case kNoGeoid:
        Enable(kModels, false);
        Enable(kSeparation, false);
        separation = kNull;
        if (Direct()) {
          useDefaults = 1;
          Enable(kMethods, false);
        }
        break;
      case kSeparationOnly:
        Enable(kSeparation, true);
        Enable(kModels, false);
        break;
      case kGrid:
      case kSiteCalibrated:
        if (::SendMessage(models, LB_GETCOUNT, 0, 0) > 0) {
          Enable(kModels, true);
        } else {
          ShowText(kTextNoModels);
          Enable(kModels, false);
        }
        separation = kNull;
        Enable(kSeparation, false);
        break;
      default: break;
    }
  }
  UpdateData(FALSE);
}

void CEditSiteGeoid::OnModelChanged() {
  SetModified(TRUE);
  model = ListSelection(::GetDlgItem(m_hWnd, kModels));
  ShowModelFile();
  UpdateData(FALSE);
}

void CEditSiteGeoid::OnUseDefaults() {
  UpdateData(TRUE);
  useDefaults = IsDlgButtonChecked(kUseDefaults) == BST_CHECKED ? 1 : 0;
  SetModified(TRUE);
  if (useDefaults) {
    savedChosen = chosen;
    savedSeparation = separation;
    chosen = nullptr;
    separation = kNull;
    if (Direct()) {
      ::SendMessage(::GetDlgItem(m_hWnd, kMethods), LB_SETCURSEL, kNoGeoid, 0);
      OnMethodChanged();
      return;
    }
  } else {
    chosen = savedChosen;
    separation = savedSeparation;
  }
  RefreshFromRecord();
  UpdateData(FALSE);
}

void CEditSiteGeoid::OnViewGeoidProperties() {
  CKARTDBRecord* selected = SelectedModel();
  if (!selected) return ShowText(kTextNoModelChosen);
  if (sheet->document) sheet->document->EditRecord(selected, true);
  SetFocus();
}

void CEditSiteGeoid::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kUseDefaults, useDefaults);
  DDX_Height(dx, kSeparation, separation);
}

BOOL CEditSiteGeoid::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kMethods && code == LBN_SELCHANGE) return OnMethodChanged(), TRUE;
  if (id == kModels && code == LBN_SELCHANGE) return OnModelChanged(), TRUE;
  if (id == kUseDefaults && code == BN_CLICKED) return OnUseDefaults(), TRUE;
  if (id == kViewModel && code == BN_CLICKED) return OnViewGeoidProperties(), TRUE;
  return CSitePropertyPage::OnCommand(wParam, lParam);
}

int CEditSiteGeoid::ValidatePage() {
  chosen = nullptr;
  method = Method();
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  model = ListSelection(models);
  CKARTDBRecord* selected = SelectedModel();
  const bool withModel = method == kGrid || method == kSiteCalibrated;
  if (!useDefaults) {
    if (method < 0) return ShowFieldError(kMethods, kTextChooseGeoidMethod), 0;
    if (method == kSeparationOnly && separation == kNull) return ShowFieldError(kSeparation, kTextNullEntries), 0;
    if (withModel && !selected) {
      const bool any = ::SendMessage(models, LB_GETCOUNT, 0, 0) > 0;
      return ShowFieldError(any ? kModels : kMethods, kTextChooseModel), 0;
    }
  }
  const tSiteRecord* site = Site();
  if (ZoneBased() && !Wizard() && site) {
    const tKartlibDatabaseRecord* geoid = site->GetGeoid();
    const double own = site->GetConstantSeparation();
    bool unchanged = true;
    if (method == kNoGeoid) unchanged = !geoid && separation == kNull;
    else if (method == kSeparationOnly) unchanged = own != kNull && separation == own;
    // A model shown without a row selected (one not listed) counts as unchanged.
    else if (withModel) unchanged = !selected || selected->record == geoid;
    if (!unchanged && !AskYes(kTextGeoidWarning)) {
      useDefaults = RecordUsesDefaults();
      separation = kNull;
      RefreshFromRecord();
      UpdateData(FALSE);
      ShowFieldError(kMethods, 0);
      return 0;
    }
  }
  if (!useDefaults && withModel) chosen = selected;
  return 1;
}

void CEditSiteGeoid::ApplyToRecord() {
  tSiteRecord* site = Site();
  if (!site) return;
  auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(site);
  if (useDefaults) {
    site->SetGeoid(nullptr);
    site->constantSeparation = kNull;
    if (zoneBased && zoneBased->GetZone()) zoneBased->SetUseZoneGeoid(1);
    return;
  }
  if (zoneBased) zoneBased->useZoneGeoid = 0;
  const int shown = Method();
  CKARTDBRecord* model = chosen ? chosen : SelectedModel();
  if (shown == kSeparationOnly) {
    site->SetConstantSeparation(separation);
  } else {
    site->SetGeoid((shown == kGrid || shown == kSiteCalibrated) && model ? model->record : nullptr);
  }
}

SiteReferenceChoice CEditSiteGeoid::Choice() const {
  const tSiteRecord* site = Site();
  if (!created) {
    if (!site || (ZoneBased() && RecordUsesDefaults())) return {true, nullptr};
    return {false, site->GetGeoid()};
  }
  if (useDefaults) return {true, nullptr};
  const int shown = Method();
  if (shown != kGrid && shown != kSiteCalibrated) return {false, nullptr};
  const CKARTDBRecord* model = chosen ? chosen : SelectedModel();
  return {false, model ? model->record : nullptr};
}

// ---- the sheet ----

CEditSiteSheet::CEditSiteSheet(CKARTDBDoc* document_, CKARTDBSiteRecord& wrapper_, bool readOnly_)
    : CKARTDBPropertySheet(kBaseCaption, document_, &wrapper_, readOnly_), wrapper(wrapper_) {
  isNew = wrapper.GetDisplayName().IsEmpty();
  const int32_t kind = wrapper.kindCode;
  unsigned caption = 0;
  if (kind == CKARTDBSiteRecord::kZoneBased) {
    caption = kZoneBasedCaption;
    site = std::make_unique<CEditZoneBasedSite>(this);
    datum = std::make_unique<CEditSiteDatum>(this);
    if (!isNew) llhAdjustment = std::make_unique<CEditSiteLLHAdjustment>(this);
    planeAdjustment = std::make_unique<CEditSitePlaneAdjustment>(this);
    heightAdjustment = std::make_unique<CEditSiteHeightAdjustment>(this);
    location = std::make_unique<CEditSiteGroundScaleFactor>(this);
  } else if (kind == CKARTDBSiteRecord::kLatLong) {
    caption = kLatLongCaption;
    site = std::make_unique<CEditSite>(this);
    datum = std::make_unique<CEditSiteDatum>(this);
    llhAdjustment = std::make_unique<CEditSiteLLHAdjustment>(this);
  } else if (kind == CKARTDBSiteRecord::kDirect) {
    caption = kDirectCaption;
    site = std::make_unique<CEditSite>(this);
    site->helpContext = kDirectSiteHelp;
    origin = std::make_unique<CEditSiteOrigin>(this);
    llhAdjustment = std::make_unique<CEditDirectCalSiteAdjustment>(this);
    llhAdjustment->helpContext = kDirectParametersHelp;
  }
  if (!site) return;  // a kind this sheet does not edit
  SetTitle(Text(caption));
  geoid = std::make_unique<CEditSiteGeoid>(this);
  AddPage(site.get());
  if (datum) AddPage(datum.get());
  AddPage(geoid.get());
  if (kind == CKARTDBSiteRecord::kDirect) {
    AddPage(origin.get());
    AddPage(llhAdjustment.get());
    return;
  }
  if (llhAdjustment) AddPage(llhAdjustment.get());
  if (planeAdjustment) AddPage(planeAdjustment.get());
  if (heightAdjustment) AddPage(heightAdjustment.get());
  if (location) AddPage(location.get());
}

CEditSiteSheet::~CEditSiteSheet() {
  while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CEditSiteSheet::ApplyAll() {
  CKARTDBPropertySheet::ApplyAll();
  // What the site now holds decides the oldest format it can be written in.
  if (auto* zoneBased = dynamic_cast<tZoneBasedSiteRecord*>(wrapper.record); zoneBased && !readOnly)
    zoneBased->UpdateMinimumCsibVersion();
}
