// The site sheet's adjustment, origin and location pages.

#include "csys/editor/records/EditSiteAdjustment.h"

#include "csys/database/AppManager.h"
#include "csys/database/RangeCheck.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/controls/Controls.h"

namespace {

using Kind = CSiteValuesPage::Kind;
using Field = CSiteValuesPage::Field;

int RangeKind(Kind kind) {
  switch (kind) {
    case Kind::kDistance: return kRangeDistance;
    case Kind::kHeight: return kRangeHeight;
    case Kind::kRotation: return kRangeAngle;
    case Kind::kNumber: return kRangePlain;
  }
  return kRangePlain;
}

std::vector<Field> SevenParameterFields() {
  return {{1044, 2004, Kind::kDistance, 0.0}, {1046, 2005, Kind::kDistance, 0.0}, {1048, 2188, Kind::kDistance, 0.0},
          {1050, 2189, Kind::kRotation, 0.0}, {1052, 2190, Kind::kRotation, 0.0}, {1053, 2191, Kind::kRotation, 0.0},
          {1012, 0, Kind::kNumber, 1.0}};
}

tLatLongSiteRecord* LatLongOf(const CSitePropertyPage& page) { return dynamic_cast<tLatLongSiteRecord*>(page.Site()); }
tZoneBasedSiteRecord* ZoneBasedOf(const CSitePropertyPage& page) {
  return dynamic_cast<tZoneBasedSiteRecord*>(page.Site());
}
tDirectSiteCalibrationRecord* DirectOf(const CSitePropertyPage& page) {
  return dynamic_cast<tDirectSiteCalibrationRecord*>(page.Site());
}

}  // namespace

// ---- pages of values ----

CSiteValuesPage::CSiteValuesPage(UINT layout, CEditSiteSheet* sheet_, std::vector<Field> fields_, bool withChoice,
                                 UINT captionId)
    : CSitePropertyPage(layout, sheet_, captionId),
      fields(std::move(fields_)),
      values(fields.size(), 0.0),
      withChoice_(withChoice),
      rotation_(SignedAngleConverter(8)) {}

BOOL CSiteValuesPage::OnInitDialog() {
  Load();
  const BOOL result = CSitePropertyPage::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  for (const Field& field : fields) {
    CWnd* label = field.label ? GetDlgItem(field.label) : nullptr;
    if (!label) continue;
    const CString units = field.kind == Kind::kDistance ? settings.GetDistanceUnitLabel()
                          : field.kind == Kind::kHeight ? settings.GetHeightUnitLabel()
                                                        : settings.GetAngleUnitLabel();
    CKARTDBAppManager::AppendUnitsToLabel(units, label->m_hWnd);
  }
  if (CWnd* check = GetDlgItem(kNoAdjustment); check && !withChoice_) {
    check->ShowWindow(SW_HIDE);
    check->EnableWindow(FALSE);
  }
  for (const Field& field : fields) Enable(field.id, !ReadOnly() && !(withChoice_ && noAdjustment));
  if (ReadOnly()) Enable(kNoAdjustment, false);
  return result;
}

void CSiteValuesPage::Exchange(CDataExchange* dx, std::vector<double>& target) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    switch (fields[i].kind) {
      case Kind::kDistance: DDX_Distance(dx, fields[i].id, target[i]); break;
      case Kind::kHeight: DDX_Height(dx, fields[i].id, target[i]); break;
      case Kind::kRotation: DDX_Angle(dx, fields[i].id, target[i], &rotation_); break;
      case Kind::kNumber: DDX_Number(dx, fields[i].id, target[i]); break;
    }
  }
}

void CSiteValuesPage::DoDataExchange(CDataExchange* dx) {
  auto show = [this](std::vector<double> shown) {
    CDataExchange load(this, FALSE);
    Exchange(&load, shown);
  };
  std::vector<double> identity;
  for (const Field& field : fields) identity.push_back(field.identity);
  if (withChoice_) {
    int checked = noAdjustment;
    DDX_Check(dx, kNoAdjustment, checked);
    if (dx->m_bSaveAndValidate) {
      if (checked && !noAdjustment) {
        // Just checked: what was typed is kept, the identity is shown.
        Exchange(dx, values);
        noAdjustment = 1;
        show(identity);
        return;
      }
      if (checked || noAdjustment) {
        // Still checked, or just cleared: the fields show the identity, nothing is read.
        noAdjustment = checked;
        if (!checked) show(values);
        return;
      }
    } else if (noAdjustment) {
      show(identity);
      return;
    }
  }
  Exchange(dx, values);
}

void CSiteValuesPage::OnNoAdjustment() {
  UpdateData(TRUE);
  SetModified(TRUE);
  if (!ReadOnly())
    for (const Field& field : fields) Enable(field.id, !noAdjustment);
  UpdateData(FALSE);
}

BOOL CSiteValuesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (withChoice_ && LOWORD(wParam) == kNoAdjustment && HIWORD(wParam) == BN_CLICKED) {
    SetModified(TRUE);
    OnNoAdjustment();
    return TRUE;
  }
  return CSitePropertyPage::OnCommand(wParam, lParam);
}

int CSiteValuesPage::CheckValues(const RangeCheck& check) {
  if (check.IsValid()) return 1;
  std::vector<int> ids, kinds;
  for (const Field& field : fields) {
    ids.push_back(field.id);
    kinds.push_back(RangeKind(field.kind));
  }
  if (CWnd* control = ShowRangeError(this, check, static_cast<int>(ids.size()), ids.data(), kinds.data()))
    focusControl = control->m_hWnd;
  return 0;
}

// ---- LLH adjustment and the direct calibration's parameters ----

CEditSiteLLHAdjustment::CEditSiteLLHAdjustment(CEditSiteSheet* sheet_, bool withChoice, UINT captionId)
    : CSiteValuesPage(kLayout, sheet_, SevenParameterFields(), withChoice, captionId) {}

void CEditSiteLLHAdjustment::Load() {
  const tLatLongSiteRecord* site = LatLongOf(*this);
  const LlhAdjustment* block = site ? site->GetLlhAdjustment() : nullptr;
  noAdjustment = block ? 0 : 1;
  const LlhAdjustment identity;
  const LlhAdjustment& a = block ? *block : identity;
  values = {a.translation.x, a.translation.y, a.translation.z, a.rotation.x, a.rotation.y, a.rotation.z, a.scaleFactor};
}

namespace {
LlhAdjustment BlockOf(const std::vector<double>& v) {
  LlhAdjustment a;
  a.translation = tPoint3D(v[0], v[1], v[2]);
  a.rotation = tPoint3D(v[3], v[4], v[5]);
  a.scaleFactor = v[6];
  return a;
}
}  // namespace

int CEditSiteLLHAdjustment::ValidatePage() {
  if (noAdjustment) return 1;
  return CheckValues(CheckLlhAdjustmentRanges(BlockOf(values)));
}

void CEditSiteLLHAdjustment::ApplyToRecord() {
  tLatLongSiteRecord* site = LatLongOf(*this);
  if (!site) return;
  site->SetLlhAdjustment(noAdjustment ? nullptr : std::make_unique<LlhAdjustment>(BlockOf(values)));
}

CEditDirectCalSiteAdjustment::CEditDirectCalSiteAdjustment(CEditSiteSheet* sheet_)
    : CEditSiteLLHAdjustment(sheet_, false, CEditSiteSheet::kProjectionParametersTab) {}

void CEditDirectCalSiteAdjustment::Load() {
  noAdjustment = 0;
  const tDirectSiteCalibrationRecord* site = DirectOf(*this);
  if (!site) return;
  const tSiteTransformationParameters& t = site->transformation;
  values = {t.GetTranslationX(), t.GetTranslationY(), t.GetTranslationZ(), t.GetRotationX(),
            t.GetRotationY(),    t.GetRotationZ(),    t.GetScaleFactor()};
}

namespace {
tSiteTransformationParameters TransformationOf(tSiteTransformationParameters t, const std::vector<double>& v) {
  t.SetTranslationX(v[0]);
  t.SetTranslationY(v[1]);
  t.SetTranslationZ(v[2]);
  t.SetRotationX(v[3]);
  t.SetRotationY(v[4]);
  t.SetRotationZ(v[5]);
  t.SetScaleFactor(v[6]);
  return t;
}
}  // namespace

int CEditDirectCalSiteAdjustment::ValidatePage() {
  const tDirectSiteCalibrationRecord* site = DirectOf(*this);
  if (!site) return 1;
  return CheckValues(CheckSiteTransformationRanges(TransformationOf(site->transformation, values)));
}

void CEditDirectCalSiteAdjustment::ApplyToRecord() {
  if (tDirectSiteCalibrationRecord* site = DirectOf(*this))
    site->transformation = TransformationOf(site->transformation, values);
}

// ---- the direct calibration's origin ----

CEditSiteOrigin::CEditSiteOrigin(CEditSiteSheet* sheet_)
    : CSiteValuesPage(kLayout, sheet_,
                      {{1094, 2197, Kind::kDistance, 0.0}, {2170, 2198, Kind::kDistance, 0.0},
                       {1096, 2199, Kind::kDistance, 0.0}},
                      false) {}

void CEditSiteOrigin::Load() {
  const tDirectSiteCalibrationRecord* site = DirectOf(*this);
  if (!site) return;
  tPoint3D origin;
  site->transformation.GetOrigin(origin);
  values = {origin.x, origin.y, origin.z};
  southAzimuth = site->grid.IsSouthAzimuth() ? 1 : 0;
  southPositive = site->grid.IsSouthPositive() ? 1 : 0;
  westPositive = site->grid.IsWestPositive() ? 1 : 0;
}

BOOL CEditSiteOrigin::OnInitDialog() {
  const BOOL result = CSiteValuesPage::OnInitDialog();
  if (ReadOnly())
    for (int id : {kSouthAzimuth, kNorthPositive, kSouthPositive, kEastPositive, kWestPositive}) Enable(id, false);
  return result;
}

void CEditSiteOrigin::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kSouthAzimuth, southAzimuth);
  DDX_Radio(dx, kNorthPositive, southPositive);
  DDX_Radio(dx, kEastPositive, westPositive);
  CSiteValuesPage::DoDataExchange(dx);
}

int CEditSiteOrigin::ValidatePage() { return CheckValues(CheckOriginRanges(tPoint3D(values[0], values[1], values[2]))); }

void CEditSiteOrigin::ApplyToRecord() {
  tDirectSiteCalibrationRecord* site = DirectOf(*this);
  if (!site) return;
  site->transformation.SetOrigin(tPoint3D(values[0], values[1], values[2]));
  site->grid.SetSouthAzimuth(southAzimuth);
  site->grid.SetSouthPositive(southPositive);
  site->grid.SetWestPositive(westPositive);
}

// ---- horizontal and vertical adjustment ----

CEditSitePlaneAdjustment::CEditSitePlaneAdjustment(CEditSiteSheet* sheet_)
    : CSiteValuesPage(kLayout, sheet_,
                      {{1060, 2204, Kind::kDistance, 0.0},
                       {1061, 2205, Kind::kDistance, 0.0},
                       {2157, 2206, Kind::kRotation, 0.0},
                       {2158, 2207, Kind::kDistance, 0.0},
                       {2159, 2208, Kind::kDistance, 0.0},
                       {1012, 0, Kind::kNumber, 1.0}},
                      true) {}

void CEditSitePlaneAdjustment::Load() {
  const tZoneBasedSiteRecord* site = ZoneBasedOf(*this);
  if (!site) return;
  const tSiteAdjustmentParameters& a = site->adjustment;
  values = {a.GetHorizontalOriginNorth(), a.GetHorizontalOriginEast(), a.GetRotation(),
            a.GetTranslationNorth(),      a.GetTranslationEast(),      a.GetScaleFactor()};
  noAdjustment = a.HasNoHorizontalAdjustment() ? 1 : 0;
}

namespace {
void SetHorizontal(tSiteAdjustmentParameters& a, const std::vector<double>& v) {
  a.SetHorizontalOriginNorth(v[0]);
  a.SetHorizontalOriginEast(v[1]);
  a.SetRotation(v[2]);
  a.SetTranslationNorth(v[3]);
  a.SetTranslationEast(v[4]);
  a.SetScaleFactor(v[5]);
}
void SetVertical(tSiteAdjustmentParameters& a, const std::vector<double>& v) {
  a.SetVerticalOriginNorth(v[0]);
  a.SetVerticalOriginEast(v[1]);
  a.SetConstantAdjustment(v[2]);
  a.SetSlopeNorth(v[3]);
  a.SetSlopeEast(v[4]);
}
}  // namespace

int CEditSitePlaneAdjustment::ValidatePage() {
  if (noAdjustment) return 1;
  tSiteAdjustmentParameters a;
  SetHorizontal(a, values);
  return CheckValues(CheckHorizontalAdjustmentRanges(a));
}

void CEditSitePlaneAdjustment::ApplyToRecord() {
  tZoneBasedSiteRecord* site = ZoneBasedOf(*this);
  if (!site) return;
  SetHorizontal(site->adjustment, noAdjustment ? std::vector<double>{0, 0, 0, 0, 0, 1.0} : values);
}

CEditSiteHeightAdjustment::CEditSiteHeightAdjustment(CEditSiteSheet* sheet_)
    : CSiteValuesPage(kLayout, sheet_,
                      {{1060, 2204, Kind::kDistance, 0.0},
                       {1061, 2205, Kind::kDistance, 0.0},
                       {1008, 2200, Kind::kHeight, 0.0},
                       {1062, 0, Kind::kNumber, 0.0},
                       {1063, 0, Kind::kNumber, 0.0}},
                      true) {}

void CEditSiteHeightAdjustment::Load() {
  const tZoneBasedSiteRecord* site = ZoneBasedOf(*this);
  if (!site) return;
  const tSiteAdjustmentParameters& a = site->adjustment;
  values = {a.GetVerticalOriginNorth(), a.GetVerticalOriginEast(), a.GetConstantAdjustment(), a.GetSlopeNorth(),
            a.GetSlopeEast()};
  noAdjustment = a.HasNoVerticalAdjustment() ? 1 : 0;
}

int CEditSiteHeightAdjustment::ValidatePage() {
  if (noAdjustment) return 1;
  tSiteAdjustmentParameters a;
  SetVertical(a, values);
  return CheckValues(CheckVerticalAdjustmentRanges(a));
}

void CEditSiteHeightAdjustment::ApplyToRecord() {
  tZoneBasedSiteRecord* site = ZoneBasedOf(*this);
  if (!site) return;
  SetVertical(site->adjustment, noAdjustment ? std::vector<double>(5, 0.0) : values);
}

// ---- location and ground scale factor ----

CEditSiteGroundScaleFactor::CEditSiteGroundScaleFactor(CEditSiteSheet* sheet_) : CSitePropertyPage(kLayout, sheet_) {}

BOOL CEditSiteGroundScaleFactor::OnInitDialog() {
  if (const tZoneBasedSiteRecord* site = ZoneBasedOf(*this)) {
    define = !SiteSheet().isNew && site->hasSiteLocation ? 1 : 0;
    ground = site->groundScaleFactor != 1.0 || site->falseNorthingOffset != 0.0 || site->falseEastingOffset != 0.0 ? 1 : 0;
    compute = site->computeScaleFromLocation ? 1 : 0;
    scaleFactor = site->groundScaleFactor;
    latitude = site->siteLatitude;
    longitude = site->siteLongitude;
    height = site->siteHeight;
    northingOffset = site->falseNorthingOffset;
    eastingOffset = site->falseEastingOffset;
    computing = compute;
    manualScaleFactor = computing ? 1.0 : scaleFactor;
  }
  const BOOL result = CSitePropertyPage::OnInitDialog();
  Enable(kComputeFromLocation, define && ground);
  for (int id : {kLatitude, kLongitude, kHeight}) Enable(id, define);
  for (int id : {kScaleFactor, kNorthingOffset, kEastingOffset}) Enable(id, ground);
  if (compute) {
    Enable(kCompute, define && ground);
    Enable(kScaleFactor, false);
    if (define && ground && FAILED(ComputeScaleFactor(latitude, longitude, height)))
      kartdb_editor::ShowText(kTextCalculationFailed);
  } else {
    Enable(kCompute, false);
    Enable(kScaleFactor, ground);
  }
  CKARTDBAppManager& settings = GetAppManager();
  if (CWnd* label = GetDlgItem(kHeightLabel))
    CKARTDBAppManager::AppendUnitsToLabel(settings.GetHeightUnitLabel(), label->m_hWnd);
  for (int id : {kNorthingLabel, kEastingLabel})
    if (CWnd* label = GetDlgItem(id)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetDistanceUnitLabel(), label->m_hWnd);
  if (ReadOnly())
    for (int id : {kDefine, kLatitude, kLongitude, kHeight, kGround, kScaleFactor, kNorthingOffset, kEastingOffset,
                   kComputeFromLocation, kCompute})
      Enable(id, false);
  UpdateData(FALSE);
  return result;
}

void CEditSiteGroundScaleFactor::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kGround, ground);
  DDX_Check(dx, kDefine, define);
  DDX_Check(dx, kComputeFromLocation, compute);
  DDX_Number(dx, kScaleFactor, scaleFactor);
  DDX_Distance(dx, kNorthingOffset, northingOffset);
  DDX_Distance(dx, kEastingOffset, eastingOffset);
  if (!define) return;
  // Each of the location's values on its own: an unreadable one says so and keeps its value.
  auto alone = [](auto&& exchange) {
    try {
      exchange();
    } catch (const CUserException&) {
    }
  };
  alone([&] { DDX_Latitude(dx, kLatitude, latitude); });
  alone([&] { DDX_Longitude(dx, kLongitude, longitude); });
  alone([&] { DDX_Height(dx, kHeight, height); });
}

void CEditSiteGroundScaleFactor::TakeChecks() {
  UpdateData(TRUE);
  // The boxes count even when a value could not be read.
  define = IsDlgButtonChecked(kDefine) == BST_CHECKED ? 1 : 0;
  ground = IsDlgButtonChecked(kGround) == BST_CHECKED ? 1 : 0;
  SetModified(TRUE);
  if (!(define && ground)) compute = 0;
  CheckDlgButton(kComputeFromLocation, compute ? BST_CHECKED : BST_UNCHECKED);
  const bool writable = !ReadOnly();
  Enable(kComputeFromLocation, writable && define && ground);
  for (int id : {kScaleFactor, kNorthingOffset, kEastingOffset}) Enable(id, writable && ground);
}

void CEditSiteGroundScaleFactor::OnDefineLocation() {
  TakeChecks();
  for (int id : {kLatitude, kLongitude, kHeight}) Enable(id, !ReadOnly() && define);
  UpdateComputeState();
  UpdateData(FALSE);
}

void CEditSiteGroundScaleFactor::OnUseGroundCoordinates() {
  TakeChecks();
  UpdateComputeState();
  UpdateData(FALSE);
}

void CEditSiteGroundScaleFactor::OnComputeFromLocation() {
  UpdateData(TRUE);
  SetModified(TRUE);
  UpdateComputeState();
  UpdateData(FALSE);
}

void CEditSiteGroundScaleFactor::OnCompute() {
  UpdateData(TRUE);
  SetModified(TRUE);
  ComputeChecked();
  UpdateData(FALSE);
}

void CEditSiteGroundScaleFactor::UpdateComputeState() {
  const bool writable = !ReadOnly();
  if (compute && define) {
    if (!computing) manualScaleFactor = scaleFactor;
    computing = 1;
    Enable(kCompute, writable && ground);
    Enable(kScaleFactor, false);
    ComputeChecked();
    return;
  }
  if (computing || compute) {
    scaleFactor = manualScaleFactor;
    computing = 0;
  }
  Enable(kCompute, false);
  Enable(kScaleFactor, writable && ground);
}

int CEditSiteGroundScaleFactor::CheckLocation() {
  const RangeCheck check = CheckSiteLocationRanges(latitude, longitude, height);
  if (check.IsValid()) return 1;
  const int ids[] = {kLatitude, kLongitude, kHeight};
  const int kinds[] = {kRangeLatitude, kRangeLongitude, kRangeHeight};
  if (CWnd* control = ShowRangeError(this, check, 3, ids, kinds)) focusControl = control->m_hWnd;
  return 0;
}

bool CEditSiteGroundScaleFactor::ComputeChecked() {
  if (!CheckLocation()) return false;
  if (SUCCEEDED(ComputeScaleFactor(latitude, longitude, height))) return true;
  kartdb_editor::ShowText(kTextCalculationFailed);
  return false;
}

HRESULT CEditSiteGroundScaleFactor::ComputeScaleFactor(double latitude_, double longitude_, double height_) {
  const CKARTDBZoneRecord* zone = SiteSheet().currentZone;
  if (!zone || !zone->record) return E_FAIL;
  const CEditSiteSheet& s = SiteSheet();
  const SiteReferenceChoice datum = s.datum ? s.datum->Choice() : SiteReferenceChoice{};
  const SiteReferenceChoice geoid = s.geoid ? s.geoid->Choice() : SiteReferenceChoice{};
  return ComputeGroundScaleFactor(*zone->record, datum, geoid, latitude_, longitude_, height_, scaleFactor);
}

BOOL CEditSiteGroundScaleFactor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kDefine) return OnDefineLocation(), TRUE;
    if (id == kGround) return OnUseGroundCoordinates(), TRUE;
    if (id == kComputeFromLocation) return OnComputeFromLocation(), TRUE;
    if (id == kCompute) return OnCompute(), TRUE;
  }
  return CSitePropertyPage::OnCommand(wParam, lParam);
}

int CEditSiteGroundScaleFactor::ValidatePage() {
  if (define && !CheckLocation()) return 0;
  if (!ground) return 1;
  if (define && compute && FAILED(ComputeScaleFactor(latitude, longitude, height))) {
    ShowFieldError(kCompute, kTextCalculationFailed);
    return 0;
  }
  const RangeCheck check = CheckGroundRanges(scaleFactor, northingOffset, eastingOffset);
  if (check.IsValid()) return 1;
  const int ids[] = {kScaleFactor, kNorthingOffset, kEastingOffset};
  const int kinds[] = {compute ? kRangeGroundScalar : kRangePlain, kRangeDistance, kRangeDistance};
  if (CWnd* control = ShowRangeError(this, check, 3, ids, kinds)) focusControl = control->m_hWnd;
  return 0;
}

void CEditSiteGroundScaleFactor::ApplyToRecord() {
  tZoneBasedSiteRecord* site = ZoneBasedOf(*this);
  if (!site) return;
  site->hasSiteLocation = define;
  site->siteLatitude = define ? latitude : 0.0;
  site->siteLongitude = define ? longitude : 0.0;
  site->siteHeight = define ? height : 0.0;
  site->falseNorthingOffset = ground ? northingOffset : 0.0;
  site->falseEastingOffset = ground ? eastingOffset : 0.0;
  site->groundScaleFactor = ground ? scaleFactor : 1.0;
  site->computeScaleFromLocation = compute;
}
