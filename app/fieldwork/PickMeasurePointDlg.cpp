#include "app/fieldwork/PickMeasurePointDlg.h"

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/PointListPick.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kMeasureBitmap = 14337, kClearBitmap = 20718, kListBitmap = 20578;
constexpr unsigned kNoElevationText = 6360;
constexpr unsigned kListPrompt = 7335;
constexpr unsigned kMeasureKeyText = 5805, kDoneKeyText = 5035;
constexpr int kPickMarkStyle = 10;
constexpr COLORREF kBlue = 0xFF0000;
constexpr int kStoredSound = 3;
constexpr std::uint32_t kAnyKind = 0xFFFFFFFFu;
// The record file's kind and description of a measured point.
constexpr unsigned kRecordKind = 5628, kPointRecord = 12013;

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

}  // namespace

// ---- FSPickMeasurePointBar ----

FSPickMeasurePointBar::FSPickMeasurePointBar()
    : m_firstButton(kMeasureBitmap, kCmdMeasureButton),
      m_clearButton(kClearBitmap, kCmdClear),
      m_listButton(kListBitmap, kCmdList),
      m_text(LogicalScreenWidth() / 2) {
  RemoveMapButton();
  RemoveItem(&m_textItem);
  m_text.m_autoFit = TRUE;
  m_text.m_rightAlign = TRUE;
  AddItem(&m_firstButton, 0);
  AddItem(&m_clearButton, 0);
  AddItem(&m_listButton, 0);
  AddItem(&m_text, 2);
}

FSPickMeasurePointBar::~FSPickMeasurePointBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void FSPickMeasurePointBar::SetTitleText(CString text) { ShowTitleText(m_text, text); }

void FSPickMeasurePointBar::RemoveFirstButton() {
  RemoveItem(&m_firstButton);
  Layout();
}

// ---- FSPickMeasurePointDlg ----

FSPickMeasurePointDlg::FSPickMeasurePointDlg(CWnd* parent) : CFSFieldWorkDlg(parent) {
  SetTitleBar(&m_bar);
  RemoveTopBars();
  if (CKeyBar* keys = GetKeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kMeasureKeyText), false);
    keys->m_pOkKey->m_commandId = kCmdMeasure;
    keys->ShowOkKey();
  }
  m_bar.m_clearButton.m_enabled = TRUE;
  m_bar.m_listButton.m_enabled = TRUE;
}

FSPickMeasurePointDlg::~FSPickMeasurePointDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL FSPickMeasurePointDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  ShowPickedPoint();
  return result;
}

bool FSPickMeasurePointDlg::HasPickedPoint() const {
  return (IsValidValue(m_picked.x) && IsValidValue(m_picked.y)) || (m_acceptElevationOnly && IsValidValue(m_picked.z));
}

void FSPickMeasurePointDlg::ShowPickedPoint() {
  if (!GetSafeHwnd()) return;
  ClearShownViewObjects();
  CKeyBar* keys = GetKeyBar();
  if (HasPickedPoint()) {
    if (IsValidValue(m_picked.x) && IsValidValue(m_picked.y)) {
      ZtRefPtr<CMapPointObj> mark = GetPlanControl().AddMapPoint(m_picked, kBlue, true, kPickMarkStyle);
      if (mark && m_pickedRecord) mark->label = CString(m_pickedRecord->GetPointName());
    }
    if (keys) {
      CKeyBar::SetOkKeyText(keys, LoadResString(kDoneKeyText), false);
      keys->m_pOkKey->m_commandId = IDOK;
    }
  } else if (keys) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kMeasureKeyText), false);
    keys->m_pOkKey->m_commandId = kCmdMeasure;
  }
  if (keys && keys->GetSafeHwnd()) keys->Invalidate(FALSE);
  // The plan is drawn again with the mark (the dialog's own redraw would drop it).
  GetGlobalMap().RedrawViews(true, false, false, nullptr);
}

bool FSPickMeasurePointDlg::AcceptPosition(double x, double y, double z, CLocation& out) {
  if (IsValidValue(x) && IsValidValue(y) && IsValidValue(z)) {
    out = CLocation(x, y, z);
    return true;
  }
  ShowMessageById(kNoElevationText, MB_OK);
  return false;
}

void FSPickMeasurePointDlg::ClearPickedPoint() {
  m_picked = NullLocation();
  ShowPickedPoint();
}

bool FSPickMeasurePointDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  CPointRecord* record = GetGlobalMap().HitTest(world, 0.0, kAnyKind);
  if (!record) return true;
  m_pickedRecord = record;
  const CLocation& at = record->GetPosition();
  if (IsValidValue(at.x) && IsValidValue(at.y) && IsValidValue(at.z)) {
    m_picked = at;
    ShowPickedPoint();
  } else {
    m_pickedRecord = nullptr;
    ShowMessageById(kNoElevationText, MB_OK);
  }
  return true;
}

void FSPickMeasurePointDlg::ChoosePointFromList() {
  CFSDocument* document = GetDocument();
  if (!document) return;
  CPointArray points;
  document->CollectPoints(kListKinds, points);
  // Points without an elevation are left out; elevation-only points (no plan position) stay.
  CPointArray withElevation;
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    if (points[i] && IsValidValue(points[i]->GetPosition().z)) withElevation.Add(points[i]);
  CPointRecord* chosen = nullptr;
  if (!marvek::modes::PickPointFromList(*document, chosen, LoadResString(kListPrompt), kListKinds, withElevation,
                                        CString(), true) ||
      !chosen)
    return;
  m_pickedRecord = chosen;
  m_picked = chosen->GetPosition();
  GetGlobalMap().PanToPosition(m_picked, kPlanView, false);
  ShowPickedPoint();
}

bool FSPickMeasurePointDlg::AskPointNameAndCode(CString& name, CString& code) {
  CFSSurveyPointCode prompt(this);
  if (prompt.DoModal() != IDOK) return false;
  name = prompt.m_pointName;
  code = prompt.m_code;
  return true;
}

CPointRecord* FSPickMeasurePointDlg::StoreMeasuredPoint(const MEASURED_POSITION& measured, const CLocation& position,
                                                        const CString& name, const CString& code) {
  CFSDocument* document = GetDocument();
  std::int32_t layer = -1;
  if (!document || !document->GetSurveyLayerId(true, layer)) return nullptr;
  CPointRecord* point = document->AddPoint(layer, position, name, code);
  if (!point) return nullptr;
  if (!IsDrivingMeasurementMode(::MeasurementMode())) PlayNotifySound(kStoredSound);
  LogRecordByIds(document->GetRecordFile(), kRecordKind, kPointRecord,
                 MakeMeasureRecordFromPoint(measured, kNullValue, kNullValue, *point));
  return point;
}

void FSPickMeasurePointDlg::MeasurePoint() {
  marvek::fieldwork::MeasureServices& services = marvek::fieldwork::MeasureServicesInUse();
  MEASURED_POSITION measured{};
  CLocation position = NullLocation();
  // The acquisition takes the total station's shot itself.
  if (!services.AcquirePosition(measured, position, this, true, true)) return;
  const bool totalStation = services.IsTotalStationConnected();
  if (totalStation || !position.IsValid()) {
    measured = CurrentPositionRecord();
    position = CurrentPosition();
  }
  if (!position.IsValid()) return;
  // A position without elevation would give a point without height: nothing is stored or taken.
  if (!IsValidValue(position.z)) {
    ShowMessageById(kNoElevationText, MB_OK);
    return;
  }
  if (!totalStation) {
    CString name, code;
    if (!AskPointNameAndCode(name, code)) return;
    if (CPointRecord* stored = StoreMeasuredPoint(measured, position, name, code)) m_pickedRecord = stored;
  }
  m_picked = position;
  ShowPickedPoint();
}

BOOL FSPickMeasurePointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case FSPickMeasurePointBar::kCmdList:
      ChoosePointFromList();
      return TRUE;
    case kCmdMeasure:
      MeasurePoint();
      return TRUE;
    case FSPickMeasurePointBar::kCmdClear:
      ClearPickedPoint();
      return TRUE;
    case FSPickMeasurePointBar::kCmdMeasureButton:
      OnMeasureButton();
      return TRUE;
    default:
      return CFSFieldWorkDlg::OnCommand(wParam, lParam);
  }
}
