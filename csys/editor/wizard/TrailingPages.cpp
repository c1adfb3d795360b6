// The selection wizard's altitude, geoid, units and projection pages.

#include "csys/editor/wizard/TrailingPages.h"

#include "csys/database/AppManager.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RangeCheck.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr double kNull = 1e308;
constexpr unsigned kTextUnits = 65534;
constexpr unsigned kTextGeoidModels = 243;

void ShowControl(CWnd& page, int id, bool shown) {
  if (CWnd* control = page.GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}
void EnableControl(CWnd& page, int id, bool enabled) {
  if (CWnd* control = page.GetDlgItem(id)) control->EnableWindow(enabled ? TRUE : FALSE);
}

// The wizard buttons of a page whose choice is always complete.
void CompleteButtons(CLoadGeodeticSystemBasePage& page) { page.SetButtons(true); }

}  // namespace

// ---- geoid ----

CSelectGeoidModel::CSelectGeoidModel(CLoadGeodeticSystemSheet* sheet_) : CSelectListPage(kLayout, sheet_) {}

BOOL CSelectGeoidModel::OnInitDialog() {
  const BOOL result = CSelectListPage::OnInitDialog();
  destroyed = 0;
  suppressed = 0;
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (!models.m_hWnd) models.SubclassDlgItem(kModels, this);
  models.DeleteAllItems();
  models.InsertTitleColumn(kTextGeoidModels, LVCFMT_LEFT, true);
  suppressed = 1;
  if (sheet->document) models.FillGeoids(*sheet->document, kItemMenu);
  models.SortByName();
  // Models whose grid file is not there are not offered.
  for (int row = models.GetItemCount() - 1; row >= 0; --row)
    if (!CLoadGeodeticSystemSheet::IsGeoidFileAvailable(models.GetRecord(row))) {
      models.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
      models.DeleteItem(row);
    }
  if (models.GetItemCount() > 0) models.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  double own = kNull;
  const CKARTDBRecord* geoid = wizard.GetDefaultGeoid(own);
  const bool noSeparation = (wizard.flags & 0x100) != 0;
  choice = 0;
  if (own != kNull && !noSeparation) {
    separation = own;
    choice = 2;
  } else if (geoid && own == kNull) {
    for (int row = 0; row < models.GetItemCount(); ++row)
      if (models.GetRecord(row) == geoid) {
        for (int other = 0; other < models.GetItemCount(); ++other) models.SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
        models.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        models.EnsureVisible(row, FALSE);
        choice = 1;
      }
  }
  suppressed = 0;
  if (models.GetItemCount() == 0) {
    if (choice == 1) choice = 0;
    EnableControl(*this, kModel, false);
  }
  if (noSeparation) {
    for (int id : {kSeparationChoice, kSeparationLabel, kSeparation, kNote}) ShowControl(*this, id, false);
    separation = kNull;
  }
  if (CWnd* label = GetDlgItem(kSeparationLabel))
    CKARTDBAppManager::AppendUnitsToLabel(GetAppManager().GetHeightUnitLabel(), label->m_hWnd);
  UpdateData(FALSE);
  UpdateEnabling();
  return result;
}

void CSelectGeoidModel::UpdateEnabling() {
  for (int id : {kSeparation, kSeparationLabel, kNote}) EnableControl(*this, id, choice == 2);
  EnableControl(*this, kModels, choice == 1);
}

void CSelectGeoidModel::UpdateGeoidButtons(int row) {
  const bool complete = choice == 0 || (choice == 2 && separation != kNull) || (choice == 1 && row >= 0);
  SetButtons(complete);
}

BOOL CSelectGeoidModel::OnSetActive() {
  const BOOL result = CSelectListPage::OnSetActive();
  UpdateGeoidButtons(models.GetSingleSelection());
  return result;
}

void CSelectGeoidModel::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kNoGeoid, choice);
  DDX_ConvertedLength(dx, kSeparation, separation, GetAppManager().HeightConverter(), kTextEnterValue);
}

BOOL CSelectGeoidModel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kNoGeoid || id == kModel || id == kSeparationChoice)) {
    UpdateData(TRUE);
    UpdateEnabling();
    // A click on a choice button tells the buttons too.
    UpdateGeoidButtons(models.GetSingleSelection());
    return TRUE;
  }
  if (id == kSeparation && HIWORD(wParam) == EN_CHANGE) {
    // What is typed decides whether the choice is complete.
    const CString text = [this] {
      CString t;
      GetDlgItemText(kSeparation, t);
      return t;
    }();
    if (choice == 2) SetButtons(!text.IsEmpty());
  }
  return CSelectListPage::OnCommand(wParam, lParam);
}

int CSelectGeoidModel::ValidatePage() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  switch (choice) {
    case 1: wizard.SetGeoid(models.GetRecord(models.GetSingleSelection()), kNull); break;
    case 2: wizard.SetGeoid(nullptr, separation); break;
    default: wizard.SetGeoid(nullptr, kNull); break;
  }
  return 1;
}

void CSelectGeoidModel::ApplyToRecord() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (!wizard.profile.HasSection()) return;
  CString value;
  if (wizard.currentGeoid || wizard.currentSeparation == kNull) {
    const tString key = wizard.currentGeoid ? wizard.currentGeoid->GetRecordKey() : NoGeoidRecord()->GetKey();
    value = CString(u"$") + CString(marvek::Utf8ToUtf16(std::string_view(key.GetString(), key.GetLength())).c_str());
  } else {
    value.Format(u"#%15.15lf", wizard.currentSeparation);
  }
  wizard.profile.WriteString(u"Geoid", value);
}

void CSelectGeoidModel::EmptyLists() {
  if (models.m_hWnd) models.DeleteAllItems();
}

// ---- altitude reference ----

CSelectAltitudeReference::CSelectAltitudeReference(CLoadGeodeticSystemSheet* sheet_)
    : CLoadGeodeticSystemBasePage(kLayout, sheet_) {}

BOOL CSelectAltitudeReference::OnInitDialog() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnInitDialog();
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (wizard.profile.HasSection()) {
    const CString stored = wizard.profile.GetString(u"Altitude Reference");
    choice = stored.IsEmpty() ? 1 : (stored == u"0" ? 0 : 1);
  }
  if (choice == 1 && (wizard.flags & 0x1)) wizard.RefreshGeoidPage();
  else wizard.RemoveGeoidPage();
  UpdateData(FALSE);
  return result;
}

void CSelectAltitudeReference::Replan() {
  UpdateData(TRUE);
  if (choice == 1) Wizard().RefreshGeoidPage();
  else Wizard().RemoveGeoidPage();
  CompleteButtons(*this);
}

BOOL CSelectAltitudeReference::OnSetActive() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnSetActive();
  Replan();
  return result;
}

void CSelectAltitudeReference::DoDataExchange(CDataExchange* dx) {
  // The buttons stand mean sea level first: the choice's value is the other way round.
  int button = choice == 1 ? 0 : 1;
  DDX_Radio(dx, kMeanSeaLevel, button);
  if (dx->m_bSaveAndValidate) choice = button == 0 ? 1 : 0;
}

BOOL CSelectAltitudeReference::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kEllipsoid || id == kMeanSeaLevel)) {
    Replan();
    return TRUE;
  }
  return CLoadGeodeticSystemBasePage::OnCommand(wParam, lParam);
}

int CSelectAltitudeReference::ValidatePage() {
  Wizard().display.SetOrientationCode(choice == 1 ? 3 : 1);
  return 1;
}

void CSelectAltitudeReference::ApplyToRecord() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (wizard.profile.HasSection()) wizard.profile.WriteString(u"Altitude Reference", choice ? u"1" : u"0");
}

// ---- display units ----

CSelectDisplayUnits::CSelectDisplayUnits(CLoadGeodeticSystemSheet* sheet_) : CLoadGeodeticSystemBasePage(kLayout, sheet_) {}

BOOL CSelectDisplayUnits::OnInitDialog() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnInitDialog();
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kHorizontal), kTextUnits);
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kVertical), kTextUnits);
  CLoadGeodeticSystemSheet& wizard = Wizard();
  recordHorizontal = recordVertical = 0;
  if (const CKARTDBRecord* system = wizard.currentSystem) {
    const uint32_t family = static_cast<uint32_t>(system->kindCode) >> 28;
    const tAziParameters* grid = nullptr;
    if (family == 0x6)
      if (const auto* zone = dynamic_cast<const tZoneRecord*>(system->record)) grid = &zone->grid;
    if (family == 0x7)
      if (const auto* site = dynamic_cast<const tSiteRecord*>(system->record)) grid = &site->grid;
    if (grid) {
      recordHorizontal = grid->GetHorizontalUnits();
      recordVertical = grid->GetVerticalUnits();
    }
  }
  const bool offered = (wizard.flags & 0x10) != 0;
  ShowControl(*this, kUseCurrent, offered);
  EnableControl(*this, kUseCurrent, offered);
  ShowUnits(recordHorizontal, recordVertical, true);
  return result;
}

void CSelectDisplayUnits::ShowUnits(int horizontal, int vertical, bool enabled) {
  ::SendMessage(::GetDlgItem(m_hWnd, kHorizontal), CB_SETCURSEL, static_cast<WPARAM>(horizontal), 0);
  ::SendMessage(::GetDlgItem(m_hWnd, kVertical), CB_SETCURSEL, static_cast<WPARAM>(vertical), 0);
  EnableControl(*this, kHorizontal, enabled);
  EnableControl(*this, kVertical, enabled);
}

BOOL CSelectDisplayUnits::OnSetActive() {
  const BOOL result = CLoadGeodeticSystemBasePage::OnSetActive();
  CompleteButtons(*this);
  return result;
}

BOOL CSelectDisplayUnits::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kUseCurrent && HIWORD(wParam) == BN_CLICKED) {
    useCurrent = IsDlgButtonChecked(kUseCurrent) == BST_CHECKED ? 1 : 0;
    const uint32_t flags = static_cast<uint32_t>(Wizard().flags);
    if (useCurrent) ShowUnits(static_cast<int>(flags >> 28), static_cast<int>((flags >> 24) & 0xF), false);
    else ShowUnits(recordHorizontal, recordVertical, true);
    return TRUE;
  }
  return CLoadGeodeticSystemBasePage::OnCommand(wParam, lParam);
}

int CSelectDisplayUnits::ValidatePage() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  int horizontal = 0, vertical = 0;
  if (useCurrent) {
    horizontal = static_cast<int>(static_cast<uint32_t>(wizard.flags) >> 28);
    vertical = static_cast<int>((static_cast<uint32_t>(wizard.flags) >> 24) & 0xF);
  } else {
    horizontal = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kHorizontal), CB_GETCURSEL, 0, 0));
    vertical = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kVertical), CB_GETCURSEL, 0, 0));
    if (horizontal < 0) return ShowFieldError(kHorizontal, 0), 0;
    if (vertical < 0) return ShowFieldError(kVertical, 0), 0;
  }
  wizard.display.SetHorizontalUnits(horizontal);
  wizard.display.SetVerticalUnits(vertical);
  return 1;
}

// ---- projections ----

template <typename Site>
Site* CSelectProjectionPage::SiteOf() const {
  CKARTDBRecord* system = Wizard().currentSystem;
  return system ? dynamic_cast<Site*>(system->record) : nullptr;
}

int CSelectProjectionPage::Report(const RangeCheck& check, const int* kinds, const int* controls, int count) {
  if (check.IsValid()) return 1;
  if (CWnd* control = ShowRangeError(this, check, count, controls, kinds)) focusControl = control->m_hWnd;
  return 0;
}

void CSelectProjectionPage::AppendUnits(int labelId, const CString& units) {
  if (CWnd* label = GetDlgItem(labelId)) CKARTDBAppManager::AppendUnitsToLabel(units, label->m_hWnd);
}

namespace {
constexpr int kPlaneKinds[] = {kRangeLatitude, kRangeLongitude, kRangeHeight, kRangeHeight,
                               kRangeAngle,    kRangeDistance,  kRangeDistance, kRangePlain};

// The datum a temporary site takes: the database's no-transformation method.
tKartlibDatabaseRecord* NoDatumOf(const CKARTDBDoc* document) {
  CKARTDBRecord* noDatum = document ? document->FindDefaultDatum() : nullptr;
  return noDatum ? noDatum->record : nullptr;
}
}  // namespace

CSelectPlaneProjection::CSelectPlaneProjection(CLoadGeodeticSystemSheet* sheet_) : CSelectProjectionPage(kLayout, sheet_) {}

BOOL CSelectPlaneProjection::OnInitDialog() {
  if (const auto* site = SiteOf<tPlaneSiteRecord>()) {
    southAzimuth = site->grid.IsSouthAzimuth() ? 1 : 0;
    southPositive = site->grid.IsSouthPositive() ? 1 : 0;
    westPositive = site->grid.IsWestPositive() ? 1 : 0;
    falseNorthing = site->falseNorthing;
    falseEasting = site->falseEasting;
    scaleFactor = site->scaleFactor;
  }
  const BOOL result = CSelectProjectionPage::OnInitDialog();
  AppendUnits(2195, GetAppManager().GetDistanceUnitLabel());
  AppendUnits(2196, GetAppManager().GetDistanceUnitLabel());
  CompleteButtons(*this);
  return result;
}

BOOL CSelectPlaneProjection::OnSetActive() {
  const BOOL result = CSelectProjectionPage::OnSetActive();
  CompleteButtons(*this);
  return result;
}

void CSelectPlaneProjection::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1015, southAzimuth);
  DDX_Radio(dx, 1105, southPositive);
  DDX_Radio(dx, 1107, westPositive);
  DDX_Distance(dx, 1009, falseNorthing);
  DDX_Distance(dx, 1010, falseEasting);
  DDX_Number(dx, 1012, scaleFactor);
}

int CSelectPlaneProjection::ValidatePage() {
  static constexpr int kControls[] = {1009, 1009, 1009, 1009, 1009, 1009, 1010, 1012};
  return Report(CheckPlaneParameters(0, 0, 0, 0, 0, falseNorthing, falseEasting, scaleFactor), kPlaneKinds, kControls, 8);
}

void CSelectPlaneProjection::ApplyToRecord() {
  auto* site = SiteOf<tPlaneSiteRecord>();
  if (!site) return;
  site->grid.SetSouthAzimuth(southAzimuth);
  site->grid.SetSouthPositive(southPositive);
  site->grid.SetWestPositive(westPositive);
  site->falseNorthing = falseNorthing;
  site->falseEasting = falseEasting;
  site->scaleFactor = scaleFactor;
}

CSelectPlaneProjectionAdvanced::CSelectPlaneProjectionAdvanced(CLoadGeodeticSystemSheet* sheet_)
    : CSelectProjectionPage(kLayout, sheet_) {}

BOOL CSelectPlaneProjectionAdvanced::OnInitDialog() {
  if (const auto* site = SiteOf<tPlaneSiteRecord>()) {
    latitude = site->centralLatitude;
    longitude = site->centralLongitude;
    aboveEllipsoid = site->heightAboveEllipsoid;
    aboveGeoid = site->heightAboveGeoid;
    rotation = site->rotation;
  }
  automatic = latitude == 0.0 && longitude == 0.0 ? 1 : 0;
  const BOOL result = CSelectProjectionPage::OnInitDialog();
  AppendUnits(2202, GetAppManager().GetHeightUnitLabel());
  AppendUnits(2203, GetAppManager().GetHeightUnitLabel());
  AppendUnits(2201, GetAppManager().GetAngleUnitLabel());
  UpdateEnabling();
  CompleteButtons(*this);
  return result;
}

void CSelectPlaneProjectionAdvanced::UpdateEnabling() {
  for (int id : {1070, 1072, 1014, 1018, 1079}) EnableControl(*this, id, !automatic);
}

BOOL CSelectPlaneProjectionAdvanced::OnSetActive() {
  const BOOL result = CSelectProjectionPage::OnSetActive();
  CompleteButtons(*this);
  return result;
}

void CSelectPlaneProjectionAdvanced::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kAutomatic, automatic);
  if (automatic) return;
  DDX_Latitude(dx, 1070, latitude);
  DDX_Longitude(dx, 1072, longitude);
  DDX_Height(dx, 1014, aboveEllipsoid);
  DDX_Height(dx, 1018, aboveGeoid);
  DDX_Angle(dx, 1079, rotation);
}

BOOL CSelectPlaneProjectionAdvanced::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kAutomatic && HIWORD(wParam) == BN_CLICKED) {
    automatic = IsDlgButtonChecked(kAutomatic) == BST_CHECKED ? 1 : 0;
    UpdateEnabling();
    return TRUE;
  }
  return CSelectProjectionPage::OnCommand(wParam, lParam);
}

int CSelectPlaneProjectionAdvanced::ValidatePage() {
  static constexpr int kControls[] = {1070, 1072, 1014, 1018, 1079, 1079, 1079, 1079};
  const auto* site = SiteOf<tPlaneSiteRecord>();
  const double northing = site ? site->falseNorthing : 0.0, easting = site ? site->falseEasting : 0.0,
               scale = site ? site->scaleFactor : 1.0;
  const RangeCheck check = automatic ? CheckPlaneParameters(0, 0, 0, 0, 0, northing, easting, scale)
                                     : CheckPlaneParameters(latitude, longitude, aboveEllipsoid, aboveGeoid, rotation,
                                                            northing, easting, scale);
  return Report(check, kPlaneKinds, kControls, 8);
}

void CSelectPlaneProjectionAdvanced::ApplyToRecord() {
  auto* site = SiteOf<tPlaneSiteRecord>();
  if (!site) return;
  site->centralLatitude = automatic ? 0.0 : latitude;
  site->centralLongitude = automatic ? 0.0 : longitude;
  site->heightAboveEllipsoid = automatic ? 0.0 : aboveEllipsoid;
  site->heightAboveGeoid = automatic ? 0.0 : aboveGeoid;
  site->rotation = automatic ? 0.0 : rotation;
  site->SetDatum(NoDatumOf(sheet->document));
  CAppProfile settings;
  settings.SetRegistryKey(u"Corvane", u"KARTDB");
  settings.WriteProfileInt(u"Settings", u"Advanced Plane", automatic);
}

CSelectTMProjection::CSelectTMProjection(CLoadGeodeticSystemSheet* sheet_) : CSelectProjectionPage(kLayout, sheet_) {}

BOOL CSelectTMProjection::OnInitDialog() {
  if (const auto* site = SiteOf<tTMSiteRecord>()) {
    southAzimuth = site->grid.IsSouthAzimuth() ? 1 : 0;
    southPositive = site->grid.IsSouthPositive() ? 1 : 0;
    westPositive = site->grid.IsWestPositive() ? 1 : 0;
    latitude = site->centralLatitude;
    longitude = site->centralLongitude;
    falseNorthing = site->falseNorthing;
    falseEasting = site->falseEasting;
    scaleFactor = site->scaleFactor;
  }
  automatic = latitude == 0.0 && longitude == 0.0 ? 1 : 0;
  const BOOL result = CSelectProjectionPage::OnInitDialog();
  AppendUnits(2195, GetAppManager().GetDistanceUnitLabel());
  AppendUnits(2196, GetAppManager().GetDistanceUnitLabel());
  EnableControl(*this, 1070, !automatic);
  EnableControl(*this, 1072, !automatic);
  CompleteButtons(*this);
  return result;
}

BOOL CSelectTMProjection::OnSetActive() {
  const BOOL result = CSelectProjectionPage::OnSetActive();
  CompleteButtons(*this);
  return result;
}

void CSelectTMProjection::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kAutomatic, automatic);
  DDX_Latitude(dx, 1070, latitude);
  DDX_Longitude(dx, 1072, longitude);
  DDX_Distance(dx, 1009, falseNorthing);
  DDX_Distance(dx, 1010, falseEasting);
  DDX_Number(dx, 1012, scaleFactor);
  DDX_Check(dx, 1015, southAzimuth);
  DDX_Radio(dx, 1105, southPositive);
  DDX_Radio(dx, 1107, westPositive);
}

BOOL CSelectTMProjection::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kAutomatic && HIWORD(wParam) == BN_CLICKED) {
    UpdateData(TRUE);
    EnableControl(*this, 1070, !automatic);
    EnableControl(*this, 1072, !automatic);
    if (automatic) {
      latitude = 0.0;
      longitude = 0.0;
      UpdateData(FALSE);
    }
    return TRUE;
  }
  return CSelectProjectionPage::OnCommand(wParam, lParam);
}

int CSelectTMProjection::ValidatePage() {
  static constexpr int kKinds[] = {kRangeLatitude, kRangeLongitude, kRangeDistance, kRangeDistance, kRangePlain};
  static constexpr int kControls[] = {1070, 1072, 1009, 1010, 1012};
  return Report(CheckTransverseMercatorParameters(automatic ? 0.0 : latitude, automatic ? 0.0 : longitude, falseNorthing,
                                                  falseEasting, scaleFactor),
                kKinds, kControls, 5);
}

void CSelectTMProjection::ApplyToRecord() {
  auto* site = SiteOf<tTMSiteRecord>();
  if (!site) return;
  site->centralLatitude = automatic ? 0.0 : latitude;
  site->centralLongitude = automatic ? 0.0 : longitude;
  site->SetDatum(NoDatumOf(sheet->document));
  site->grid.SetSouthAzimuth(southAzimuth);
  site->grid.SetSouthPositive(southPositive);
  site->grid.SetWestPositive(westPositive);
  site->falseNorthing = falseNorthing;
  site->falseEasting = falseEasting;
  site->scaleFactor = scaleFactor;
}
