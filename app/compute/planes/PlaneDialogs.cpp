#include "app/compute/planes/PlaneDialogs.h"

#include <cmath>

#include "app/compute/points/PointDialogs.h"
#include "app/compute/points/PointLists.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/gnss/PositionService.h"
#include "app/geometry/planes/Plane.h"
#include "app/geometry/planes/PlaneElevation.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/dialogs/Wizard.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kNoElevationText = 6360;
constexpr unsigned kMeasureKeyText = 5805, kFinishKeyText = 5031;
constexpr int kMarkStyle = 10;
constexpr COLORREF kBlue = 0xFF0000;
constexpr std::uint32_t kAnyKind = 0xFFFFFFFFu;

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

constexpr unsigned kLevelPlaneTitle = 6350, kElevationPointTitle = 6361;
constexpr unsigned kPlaneKindTitle = 6349, kPlaneKindTexts[3] = {6350, 6351, 6352}, kCloseText = 5027;
// The site's points a sloping plane's origin may be.
constexpr std::uint32_t kSitePointKinds = 95;
constexpr unsigned kDoneKeyText = 5035, kOriginEditorTitle = 15075, kPointsText = 12013, kStillNoElevationText = 123;

// The point whose elevation the level plane takes: tapped, listed or measured.
class ElevationPointDlg : public FSPickMeasurePointDlg {
 public:
  using FSPickMeasurePointDlg::FSPickMeasurePointDlg;
  BOOL OnInitDialog() override {
    const BOOL result = FSPickMeasurePointDlg::OnInitDialog();
    m_bar.SetTitleText(LoadResString(kElevationPointTitle));
    return result;
  }
};

}  // namespace

// ---- CFSSelectPlaneTypeDlg ----

CFSSelectPlaneTypeDlg::CFSSelectPlaneTypeDlg() {
  for (int kind = 0; kind < 3; ++kind) AddItem(LoadResString(kPlaneKindTexts[kind]), true, nullptr, kind + 1);
  GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE);
}

BOOL CFSSelectPlaneTypeDlg::OnInitDialog() {
  const BOOL result = CFSAutoMenuDlg::OnInitDialog();
  SetTitle(LoadResString(kPlaneKindTitle));
  return result;
}

// ---- FSSelectSlopingPlanePointsDlg ----

FSSelectSlopingPlanePointsDlg::FSSelectSlopingPlanePointsDlg(CWnd* parent, unsigned titleText, Which which,
                                                             const CString& originName, const CLocation& origin,
                                                             const CString& targetName, const CLocation& target)
    : FSPickMeasurePointDlg(parent),
      m_which(which),
      m_originName(originName),
      m_targetName(targetName),
      m_origin(origin),
      m_target(target),
      m_titleText(titleText) {
  m_picked = which == kOrigin ? origin : target;
}

BOOL FSSelectSlopingPlanePointsDlg::OnInitDialog() {
  const BOOL result = FSPickMeasurePointDlg::OnInitDialog();
  m_bar.SetTitleText(LoadResString(m_titleText));
  return result;
}

void FSSelectSlopingPlanePointsDlg::TakePick() {
  CLocation& slot = m_which == kOrigin ? m_origin : m_target;
  CString& name = m_which == kOrigin ? m_originName : m_targetName;
  slot = m_picked;
  name = m_pickedRecord ? CString(m_pickedRecord->GetPointName()) : CString();
}

bool FSSelectSlopingPlanePointsDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  CPointRecord* record = GetGlobalMap().HitTest(world, 0.0, kAnyKind);
  if (!record) return true;
  const CLocation& at = record->GetPosition();
  const CLocation& chosen = m_which == kOrigin ? m_origin : m_target;
  if (chosen.IsValid() && LocationsEqual(at, chosen)) {
    ClearPickedPoint();
  } else if (IsValidValue(at.x) && IsValidValue(at.y)) {
    m_picked = at;
    m_pickedRecord = record;
    TakePick();
    ShowPickedPoint();
  } else {
    ShowMessageById(kNoElevationText, MB_OK);
  }
  return true;
}

void FSSelectSlopingPlanePointsDlg::ShowPickedPoint() {
  if (!GetSafeHwnd()) return;
  // A listed or measured point comes through the base's pick.
  const CLocation& chosen = m_which == kOrigin ? m_origin : m_target;
  if (m_picked.IsValid() && !LocationsEqual(m_picked, chosen)) TakePick();
  ClearShownViewObjects();
  CFSMapCtrl& plan = GetPlanControl();
  constexpr COLORREF kGreen = 0x00FF00;
  if (m_origin.IsValid())
    if (ZtRefPtr<CMapPointObj> mark = plan.AddMapPoint(m_origin, kBlue, true, kMarkStyle)) mark->label = m_originName;
  if (m_target.IsValid())
    if (ZtRefPtr<CMapPointObj> mark = plan.AddMapPoint(m_target, kGreen, true, kMarkStyle)) mark->label = m_targetName;
  if (m_origin.IsValid() && m_target.IsValid()) plan.AddMapLine(m_origin, m_target, kGreen, 1, false, false);
  if (CKeyBar* keys = GetKeyBar()) {
    const bool set = (m_which == kOrigin ? m_origin : m_target).IsValid();
    CKeyBar::SetOkKeyText(keys, LoadResString(set ? kDoneKeyText : kMeasureKeyText), false);
    keys->m_pOkKey->m_commandId = set ? IDOK : kCmdMeasure;
    if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
  }
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void FSSelectSlopingPlanePointsDlg::ClearPickedPoint() {
  (m_which == kOrigin ? m_origin : m_target) = NullLocation();
  (m_which == kOrigin ? m_originName : m_targetName).Empty();
  m_picked = NullLocation();
  m_pickedRecord = nullptr;
  ShowPickedPoint();
}

bool FSSelectSlopingPlanePointsDlg::CompleteOriginElevation() {
  CFSDocument* document = GetDocument();
  CPointRecord* point = document && !m_originName.IsEmpty() ? document->FindPoint(kSitePointKinds, m_originName) : nullptr;
  if (!point) return false;
  marvek::compute::PointArray list;
  document->CollectPoints(kPointsControl, list);
  for (;;) {
    marvek::compute::CFSEditControlPointDlg editor(point, &list, this);
    editor.m_caption.Format(LoadResString(kOriginEditorTitle).GetString(), LoadResString(kPointsText).GetString());
    if (editor.DoModal() != IDOK) return false;
    if (IsValidValue(point->GetPosition().z)) {
      m_origin = point->GetPosition();
      return true;
    }
    ShowMessageById(kStillNoElevationText, MB_OK);
  }
}

void FSSelectSlopingPlanePointsDlg::OnOK() {
  if (!(m_which == kOrigin ? m_origin : m_target).IsValid()) return;
  if (m_which == kOrigin) {
    CFSDocument* document = GetDocument();
    // The origin is kept by its name: it must be a point of the site.
    if (!document || m_originName.IsEmpty() || !document->FindPoint(kSitePointKinds, m_originName)) return;
    if (!IsValidValue(m_origin.z) && !CompleteOriginElevation()) return;
  }
  FSPickMeasurePointDlg::OnOK();
}

// ---- FSDefineSlopingPlaneDlg ----

namespace {

constexpr unsigned kNoOriginName = 6839, kOriginTitle = 6371, kTargetTitle = 6372;
constexpr UINT kSlopeFormatButton = 5401;
constexpr unsigned kAzimuthText = 6367, kBearingText = 19133;

// The counter-clockwise direction displays show the right side on the left.
bool CrossSlopesExchanged() { return gSite.Units.GridDirection == 3 || gSite.Units.GridDirection == 4; }

}  // namespace

FSDefineSlopingPlaneDlg::FSDefineSlopingPlaneDlg(FSSlopingPlane& plane, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_originName(plane.GetOriginName()),
      m_targetName(plane.GetTargetName()),
      m_origin(plane.origin),
      m_target(plane.target),
      m_direction(plane.direction),
      m_slopeDisplayUnits(plane.slopeDisplayUnits),
      m_leftCrossSlope(plane.leftCrossSlope),
      m_rightCrossSlope(plane.rightCrossSlope),
      m_plane(plane) {
  InitSingleSlopeGroup(m_grade);
  m_grade.cutGradient = plane.grade;
  m_caption = LoadResString(6351);
}

BOOL FSDefineSlopingPlaneDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  SlopeGroupOnInit(m_grade, *this);
  m_directionButton = MakeArrowButtonBeside(*this, kDirectionEdit, kDirectionFormatButton, m_arrowPicture);
  if (m_originName.IsEmpty()) m_originName = LoadResString(kNoOriginName);
  LookUpOrigin(m_originName);
  UpdateData(FALSE);
  EnableInputs();
  return TRUE;
}

void FSDefineSlopingPlaneDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kOriginLabel, m_originName);
  DDX_Angle(dx, kDirectionEdit, m_direction, m_slopeDisplayUnits == 0);
  ExchangeSlopesUnchecked(dx, m_grade);
  const bool exchanged = CrossSlopesExchanged();
  DDX_Grade(dx, kLeftCrossEdit, exchanged ? m_rightCrossSlope : m_leftCrossSlope);
  DDX_Grade(dx, kRightCrossEdit, exchanged ? m_leftCrossSlope : m_rightCrossSlope);
}

void FSDefineSlopingPlaneDlg::EnableInputs() {
  const bool enable = IsValidValue(m_origin.x) && IsValidValue(m_origin.y);
  for (int id : {kDirectionLabel, kDirectionEdit, m_grade.cutField, m_grade.cutSecond, m_grade.cutSeparator,
                 kLeftLabel, kLeftCrossEdit, kRightLabel, kRightCrossEdit, static_cast<int>(kSlopeFormatButton)})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

void FSDefineSlopingPlaneDlg::LookUpOrigin(const CString& name) {
  CFSDocument* document = GetDocument();
  CPointRecord* point = document && name != LoadResString(kNoOriginName) ? document->FindPoint(kSitePointKinds, name) : nullptr;
  if (!point) {
    m_origin = NullLocation();
    return;
  }
  m_originName = name;
  m_origin = point->GetPosition();
  if (m_target.IsValid()) FromTwoPoints();
}

void FSDefineSlopingPlaneDlg::FromTwoPoints() {
  double direction = 0.0;
  const double horizontal = Inverse2D(m_target, m_origin, direction);
  if (!IsValidValue(horizontal)) return;
  if (horizontal > 0) m_direction = direction;
  if (IsValidValue(m_origin.z) && IsValidValue(m_target.z))
    m_grade.cutGradient = horizontal > 0 ? (m_target.z - m_origin.z) / horizontal : 0.0;
}

void FSDefineSlopingPlaneDlg::ChoosePoint(FSSelectSlopingPlanePointsDlg::Which which) {
  const bool origin = which == FSSelectSlopingPlanePointsDlg::kOrigin;
  if (!origin && !(IsValidValue(m_origin.x) && IsValidValue(m_origin.y))) {
    ShowMessageById(kNoOriginText, MB_OK);
    return;
  }
  SaveDataQuietly(false);
  const CString originName = m_originName == LoadResString(kNoOriginName) ? CString() : m_originName;
  FSSelectSlopingPlanePointsDlg dialog(this, origin ? kOriginTitle : kTargetTitle, which, originName, m_origin,
                                       m_targetName, m_target);
  if (dialog.DoModal() != IDOK) return;
  if (origin) {
    m_origin = dialog.m_origin;
    m_originName = dialog.m_originName;
  } else {
    m_target = dialog.m_target;
    m_targetName = dialog.m_targetName;
  }
  if (m_target.IsValid()) FromTwoPoints();
  UpdateData(FALSE);
  EnableInputs();
}

BOOL FSDefineSlopingPlaneDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kOriginButton) {
    ChoosePoint(FSSelectSlopingPlanePointsDlg::kOrigin);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kTargetButton) {
    ChoosePoint(FSSelectSlopingPlanePointsDlg::kTarget);
    return TRUE;
  }
  if (id == static_cast<int>(kDirectionFormatButton)) {
    ChooseDirectionFormat();
    return TRUE;
  }
  if (id == static_cast<int>(kSlopeFormatButton)) {
    ShowSlopeNotationMenu(m_grade, *this);
    return TRUE;
  }
  if (code == EN_KILLFOCUS && (id == kDirectionEdit || id == m_grade.cutField || id == m_grade.cutSecond)) {
    // The direction or grade typed: the plane no longer comes from the second point.
    const double direction = m_direction, grade = m_grade.cutGradient;
    SaveDataQuietly(false);
    if (m_direction != direction || m_grade.cutGradient != grade) {
      m_target = NullLocation();
      m_targetName.Empty();
    }
  } else if (code == EN_KILLFOCUS && (id == kLeftCrossEdit || id == kRightCrossEdit)) {
    SaveDataQuietly(false);
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void FSDefineSlopingPlaneDlg::ChooseDirectionFormat() {
  if (!(IsValidValue(m_origin.x) && IsValidValue(m_origin.y))) {
    ShowMessageById(kNoOriginText, MB_OK);
    return;
  }
  const int choice = TrackMenu(*this, m_directionButton.get(),
                               {{1, LoadResString(kAzimuthText)}, {2, LoadResString(kBearingText)}},
                               m_slopeDisplayUnits == 0 ? 1 : 2);
  if (choice != 1 && choice != 2) return;
  SaveDataQuietly(false);  // the direction as it was typed, in its old form
  m_slopeDisplayUnits = choice - 1;
  UpdateData(FALSE);
}

bool FSDefineSlopingPlaneDlg::SaveData() {
  if (!(IsValidValue(m_origin.x) && IsValidValue(m_origin.y))) {
    ShowMessageById(kNoOriginText, MB_OK);
    return false;
  }
  return CFSDialog::SaveData();
}

void FSDefineSlopingPlaneDlg::OnOK() {
  if (!SaveData()) return;
  m_plane.SetOriginName(m_originName);
  m_plane.origin = m_origin;
  m_plane.target = m_target;
  m_plane.SetTargetName(m_targetName);
  m_plane.direction = m_direction;
  m_plane.slopeDisplayUnits = m_slopeDisplayUnits;
  m_plane.gradeDisplayUnits = GetSlopeNotation(m_grade);
  m_plane.grade = m_grade.cutGradient;
  m_plane.leftCrossSlope = m_leftCrossSlope;
  m_plane.rightCrossSlope = m_rightCrossSlope;
  {
    marvek::CWaitCursor wait;
    m_plane.SaveToWorkOrder();
  }
  CFSDialog::OnOK();
}

// ---- FSDefineLevelPlaneDlg ----

FSDefineLevelPlaneDlg::FSDefineLevelPlaneDlg(FSLevelPlane& plane, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_elevation(plane.GetElevation()),
      m_magnitude(IsValidValue(plane.GetOffsets().GetValue()) ? std::fabs(plane.GetOffsets().GetValue()) : 0.0),
      m_plane(plane) {
  m_caption = LoadResString(kLevelPlaneTitle);
}

BOOL FSDefineLevelPlaneDlg::OnInitDialog() {
  m_up.SubclassDlgItem(kUpRadio, this);
  m_down.SubclassDlgItem(kDownRadio, this);
  m_saveCheck.SubclassDlgItem(kSaveAsDesignCheck, this);
  m_elevationEdit.SubclassDlgItem(kElevationEdit, this);
  m_offsetEdit.SubclassDlgItem(kOffsetEdit, this);
  if (!CFSDialog::OnInitDialog()) return FALSE;
  m_saveCheck.SetCheck(BST_UNCHECKED);
  m_saveCheck.ShowWindow(SW_HIDE);
  const double offset = m_plane.GetOffsets().GetValue();
  CheckRadioButton(kUpRadio, kDownRadio, IsValidValue(offset) && offset < 0 ? kDownRadio : kUpRadio);
  EnableRadios(m_magnitude != 0.0);
  return TRUE;
}

void FSDefineLevelPlaneDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_VertDistance(dx, kElevationEdit, m_elevation);
  DDX_VertDistance(dx, kOffsetEdit, m_magnitude);
}

void FSDefineLevelPlaneDlg::EnableRadios(bool enable) {
  m_up.EnableWindow(enable);
  m_down.EnableWindow(enable);
}

// The radios follow the typed offset as in the surface offset dialog.
bool FSDefineLevelPlaneDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  return FollowTypedOffsetKey(*this, kOffsetEdit, m_rememberedKey, key, repeat, flags,
                              [this](bool enable) { EnableRadios(enable); });
}

BOOL FSDefineLevelPlaneDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kSaveAsDesignCheck:
      if (HIWORD(wParam) != BN_CLICKED) break;
      m_saveAsDesign = m_saveAsDesign ? 0 : 1;
      return TRUE;
    case kMeasureButton:
      if (HIWORD(wParam) != BN_CLICKED) break;
      ElevationFromInstrument();
      return TRUE;
    case kPointButton:
      if (HIWORD(wParam) != BN_CLICKED) break;
      ElevationFromPoint();
      return TRUE;
    case kOffsetEdit:
      if (HIWORD(wParam) != EN_KILLFOCUS) break;
      SaveDataQuietly(true);
      return TRUE;
    default: break;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void FSDefineLevelPlaneDlg::ElevationFromInstrument() {
  if (!CTsManager::HasCurrentConnection()) return;
  TSOBSERVATION observation{};
  if (!TakeTsMeasurement(observation, false, true)) return;
  const CLocation position = CurrentPosition();
  if (!IsValidValue(position.z)) return;
  SaveDataQuietly(false);
  m_elevation = position.z;
  UpdateData(FALSE);
}

void FSDefineLevelPlaneDlg::ElevationFromPoint() {
  ElevationPointDlg picker(this);
  if (picker.DoModal() != IDOK || !IsValidValue(picker.GetPickedPosition().z)) return;
  SaveDataQuietly(false);
  m_elevation = picker.GetPickedPosition().z;
  UpdateData(FALSE);
}

void FSDefineLevelPlaneDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const bool down = IsDlgButtonChecked(kDownRadio) == BST_CHECKED;
  m_plane.GetOffsets().SetValue(down ? -m_magnitude : m_magnitude);
  m_plane.SetElevation(m_elevation);
  CFSDialog::OnOK();
}

FSDefineThreePointPlaneDlg::FSDefineThreePointPlaneDlg(FSThreePointPlane& plane, CWnd* parent)
    : FSPickMeasurePointDlg(parent), m_plane(plane), m_points{plane.a, plane.b, plane.c} {}

FSDefineThreePointPlaneDlg::~FSDefineThreePointPlaneDlg() = default;

BOOL FSDefineThreePointPlaneDlg::OnInitDialog() {
  const BOOL result = FSPickMeasurePointDlg::OnInitDialog();
  m_bar.SetTitleText(LoadResString(kTitleText));
  return result;
}

bool FSDefineThreePointPlaneDlg::AllPointsSet() const {
  return m_points[0].IsValid() && m_points[1].IsValid() && m_points[2].IsValid();
}

void FSDefineThreePointPlaneDlg::ShowPickedPoint() {
  if (!GetSafeHwnd()) return;
  ClearShownViewObjects();
  for (int i = 0; i < 3; ++i) {
    if (!m_points[i].IsValid()) continue;
    ZtRefPtr<CMapPointObj> mark = GetPlanControl().AddMapPoint(m_points[i], kBlue, true, kMarkStyle);
    if (mark) mark->label = m_names[i];
  }
  if (CKeyBar* keys = GetKeyBar()) {
    const bool all = AllPointsSet();
    CKeyBar::SetOkKeyText(keys, LoadResString(all ? kFinishKeyText : kMeasureKeyText), false);
    keys->m_pOkKey->m_commandId = all ? kCmdFinish : kCmdMeasure;
    if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
  }
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

void FSDefineThreePointPlaneDlg::OfferPoint(const CLocation& position, const CString& name) {
  for (int i = 0; i < 3; ++i) {
    if (m_points[i].IsValid() && LocationsEqual(m_points[i], position)) {
      m_points[i] = NullLocation();
      m_names[i].Empty();
      ShowPickedPoint();
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (m_points[i].IsValid()) continue;
    m_points[i] = position;
    m_names[i] = name;
    ShowPickedPoint();
    return;
  }
}

bool FSDefineThreePointPlaneDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  CPointRecord* record = GetGlobalMap().HitTest(world, 0.0, kAnyKind);
  if (!record) return true;
  const CLocation& at = record->GetPosition();
  if (!at.IsValid3D()) {
    ShowMessageById(kNoElevationText, MB_OK);
    return true;
  }
  OfferPoint(at, CString(record->GetPointName()));
  return true;
}

void FSDefineThreePointPlaneDlg::TakeBasePick(bool toggle) {
  const CLocation picked = m_picked;
  const CString name = m_pickedRecord ? CString(m_pickedRecord->GetPointName()) : CString();
  m_picked = NullLocation();
  m_pickedRecord = nullptr;
  if (!picked.IsValid3D()) {
    ShowPickedPoint();
    return;
  }
  if (toggle) {
    OfferPoint(picked, name);
    return;
  }
  // A measured point always fills the first free slot.
  for (int i = 0; i < 3; ++i) {
    if (m_points[i].IsValid()) continue;
    m_points[i] = picked;
    m_names[i] = name;
    break;
  }
  ShowPickedPoint();
}

void FSDefineThreePointPlaneDlg::MeasurePoint() {
  m_picked = NullLocation();
  m_pickedRecord = nullptr;
  FSPickMeasurePointDlg::MeasurePoint();
  TakeBasePick(false);
}

void FSDefineThreePointPlaneDlg::OnMeasureButton() {
  CFSDocument* document = GetDocument();
  if (!document) return;
  CPointArray before, after;
  document->CollectPoints(kPointsStakeout, before);
  marvek::compute::EditStakeoutPoints(this);
  document->CollectPoints(kPointsStakeout, after);
  if (after.GetSize() <= before.GetSize() || !after[after.GetSize() - 1]) return;
  const CPointRecord& newest = *after[after.GetSize() - 1];
  const CLocation& at = newest.GetPosition();
  if (!IsValidValue(at.x) || !IsValidValue(at.y) || !IsValidValue(at.z)) {
    ShowMessageById(kNoElevationText, MB_OK);
    return;
  }
  OfferPoint(at, CString(newest.GetPointName()));
}

void FSDefineThreePointPlaneDlg::ClearPickedPoint() {
  for (int i = 0; i < 3; ++i) {
    m_points[i] = NullLocation();
    m_names[i].Empty();
  }
  m_picked = NullLocation();
  m_pickedRecord = nullptr;
  ShowPickedPoint();
}

BOOL FSDefineThreePointPlaneDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdChangePlane:
      // In the plane wizard a change of kind leaves the wizard as a cancel does.
      if (CFSWizard* wizard = GetWizard()) {
        wizard->OnCancel();
        return TRUE;
      }
      EndDialog(kCmdChangePlane);
      return TRUE;
    case kCmdFinish:
      // In the plane wizard the three points lead on to the offset page.
      if (CFSWizard* wizard = GetWizard()) {
        if (PointsMakeAPlane()) wizard->Next();
        return TRUE;
      }
      OnOK();
      return TRUE;
    case FSPickMeasurePointBar::kCmdList:
      m_picked = NullLocation();
      m_pickedRecord = nullptr;
      ChoosePointFromList();
      TakeBasePick(true);
      return TRUE;
    default:
      return FSPickMeasurePointDlg::OnCommand(wParam, lParam);
  }
}

bool FSDefineThreePointPlaneDlg::PointsMakeAPlane() {
  // Points on one line in plan leave the slope undefined: the plane would give the last point's
  // elevation everywhere. Two points at one position with different heights still make a plane.
  if (!AllPointsSet() || !m_points[0].IsValid3D() || !m_points[1].IsValid3D() || !m_points[2].IsValid3D()) {
    ShowMessageById(kMissingPointsText, MB_OK);
    return false;
  }
  if (marvek::geometry::ArePlanePointsCollinear(m_points[0], m_points[1], m_points[2])) {
    ShowMessageById(kCollinearText, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

void FSDefineThreePointPlaneDlg::OnOK() {
  if (!PointsMakeAPlane()) return;
  m_plane.a = m_points[0];
  m_plane.b = m_points[1];
  m_plane.c = m_points[2];
  {
    marvek::CWaitCursor wait;
    m_plane.SaveToWorkOrder();
  }
  if (!GetWizard()) EndDialog(IDOK);  // the wizard's Finish ends the wizard
}
