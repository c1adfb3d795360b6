/*
 * Lets the user choose monitoring points on a map, from a list or by measuring new ones, and shows
 * a running monitoring on a map of its own. The selection dialog keeps the chosen points as record
 * pointers, and its bar's buttons arrive as commands in OnCommand; a changed choice is followed by
 * RedrawMapViews. New points come from a nested modal dialog, which adds them to the document and
 * leaves them in m_created for the caller. The monitoring map is opened by the status page, which
 * fills in title and positions before DoModal; later updates reach it as window messages.
 */
#include "app/comms/monitoring/MonitoringMapDlgs.h"

#include <algorithm>

#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitewizards/BasicModeWorkOrder.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

namespace {

constexpr unsigned kSelectionCaption = 8090, kListTitle = 8091, kMeasureCaption = 8092, kMeasureKeyLabel = 5805,
                   kCloseLabel = 5027, kRecordKind = 5628, kRecordDescription = 12013;
constexpr COLORREF kChosenColour = RGB(0, 0, 255), kLastChosenColour = RGB(255, 0, 0);
constexpr int kFullInterface = 2;
constexpr int kNotifyMeasured = 3;
constexpr int kMonitoringMethod = 6;
constexpr int kNoBars = 511;

}  // namespace

// ---- the selection's bar ----

FSPickPointsBar::FSPickPointsBar()
    : m_text(2 * 320 / 3),
      m_clearButton(kClearChosenBitmap, kCmdClearChosen),
      m_listButton(kChooseFromListBitmap, kCmdChooseFromList),
      m_measureButton(kMeasureNewPointBitmap, kCmdMeasureNewPoint) {
  // The items are this bar's own members, handed over by address. The same list is built again in
  // OnCreate, so a change to one must be made in both.
  RemoveAllItems();
  m_hasMapButton = FALSE;
  AddItem(&m_clearButton, 2);
  AddItem(&m_listButton, 2);
  AddItem(&m_measureButton, 2);
  AddItem(&m_text, 0);
}

// The members are destroyed before the base class is, so the base must let go of their addresses
// here.
FSPickPointsBar::~FSPickPointsBar() { RemoveAllItems(); }

void FSPickPointsBar::SetTitleText(CString text) { ShowTitleText(m_text, text); }

int FSPickPointsBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSHeightBar::OnCreate(cs) == -1) return -1;
  // The base puts its own items back: only this bar's stay.
  RemoveAllItems();
  AddItem(&m_clearButton, 2);
  AddItem(&m_listButton, 2);
  AddItem(&m_measureButton, 2);
  AddItem(&m_text, 0);
  return 0;
}

// ---- choosing the points ----

CFSSelectMultiplePointsDlg::CFSSelectMultiplePointsDlg() {
  SetTitleBar(&m_bar);
  m_caption = LoadResString(kSelectionCaption);
}

// The window has to go while m_bar and this class's overrides still exist; in the base destructor
// it would be too late for both.
CFSSelectMultiplePointsDlg::~CFSSelectMultiplePointsDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSSelectMultiplePointsDlg::OnInitDialog() {
  const BOOL result = CFSMapDlg::OnInitDialog();
  GetPlanControl().SetSuspended(false);
  GetSectionControl().SetSuspended(false);
  m_bar.SetTitleText(LoadResString(kSelectionCaption));
  RedrawMapViews();
  return result;
}

void CFSSelectMultiplePointsDlg::OnDestroy() { CFSMapDlg::OnDestroy(); }

// Puts the marks of the chosen points back after the base has cleared the plan, since they would
// otherwise vanish with the other objects. The last one gets its own colour: with three points,
// indexes 0 and 1 are blue and index 2, where i + 1 equals the size, is red.
void CFSSelectMultiplePointsDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  for (std::size_t i = 0; i < m_chosen.size(); ++i)
    GetPlanControl().AddMapPoint(m_chosen[i]->GetPosition(), i + 1 == m_chosen.size() ? kLastChosenColour : kChosenColour,
                                 false, 1);
}

bool CFSSelectMultiplePointsDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  // The hit test may find no point; TogglePoint takes null and then only redraws. The tap counts
  // as handled either way.
  TogglePoint(GetGlobalMap().HitTest(world, 0, m_tapKinds));
  return true;
}

// Removes a chosen point or appends a new one, so m_chosen stays free of duplicates and in order
// of choice. With A, B, C chosen, a tap on B leaves A, C; a second tap gives A, C, B, and B
// becomes the last one.
void CFSSelectMultiplePointsDlg::TogglePoint(CPointRecord* point) {
  if (point) {
    const auto found = std::find(m_chosen.begin(), m_chosen.end(), point);
    if (found != m_chosen.end())
      m_chosen.erase(found);
    else
      m_chosen.push_back(point);
  }
  RedrawMapViews();
}

// Offers the document's points with the present choice preselected, and on OK replaces the whole
// choice by what the list returns. Points travel to and from the list by name, so each returned
// name is looked up again with the same kinds that filled the list.
void CFSSelectMultiplePointsDlg::ChooseFromList() {
  CFSDocument* document = GetDocument();
  if (!document) return;
  const std::uint32_t kinds = GetGlobalMap().GetPickableObjectKinds() & m_listKinds;
  CPointArray points;
  document->CollectPoints(kinds, points);
  CFSPointSelectionDlg list;
  list.m_sourcePoints = &points;
  list.m_prompt = LoadResString(kListTitle);
  list.m_multipleSelection = true;
  CStringArray preselected;
  for (CPointRecord* point : m_chosen) preselected.Add(point->GetPointName());
  list.SetPreselectedNames(preselected);
  // A cancel leaves before m_chosen is touched, so the earlier choice stands.
  if (list.DoModal() != IDOK) return;
  CStringArray names;
  list.GetSelectedNames(names);
  m_chosen.clear();
  CPointRecord* last = nullptr;
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (CPointRecord* point = document->FindPoint(kinds, names[i])) {
      // Names that lead to the same record are kept once. last still follows the final name that
      // was found, and the map pans to that point.
      if (std::find(m_chosen.begin(), m_chosen.end(), point) == m_chosen.end()) m_chosen.push_back(point);
      last = point;
    }
  if (last) GetGlobalMap().PanToPosition(last->GetPosition(), 0, false);
  RedrawMapViews();
}

// The result of DoModal does not matter: the points are already in the document when the dialog
// closes, even through its close key. They are appended, so the newest measured point becomes the
// last chosen.
void CFSSelectMultiplePointsDlg::MeasureNewPoints() {
  FSMeasureMonitoringPointDlg measure;
  measure.DoModal();
  m_chosen.insert(m_chosen.end(), measure.m_created.begin(), measure.m_created.end());
  RedrawMapViews();
}

BOOL CFSSelectMultiplePointsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdChooseFromList: ChooseFromList(); return TRUE;
    case kCmdMeasureNewPoint: MeasureNewPoints(); return TRUE;
    case kCmdClearChosen:
      m_chosen.clear();
      RedrawMapViews();
      return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

// ---- measuring a new point ----

FSMeasureMonitoringPointDlg::FSMeasureMonitoringPointDlg() { m_caption = LoadResString(kMeasureCaption); }

BOOL FSMeasureMonitoringPointDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  RemoveTopBars();
  GetHeightBar().RemoveMapButton();
  if (CKeyBar* keys = GetKeyBar()) {
    // With its own command id the OK key starts a measurement instead of closing the dialog, so
    // several points can be measured in one session. The cancel key is relabelled because it is
    // the way out and undoes nothing.
    keys->m_pOkKey->m_commandId = kCmdMeasureMonitoringPoint;
    keys->m_pOkKey->SetTextById(kMeasureKeyLabel, TRUE);
    keys->ShowOkKey();
    keys->m_pCancelKey->SetTextById(kCloseLabel, FALSE);
  }
  return result;
}

BOOL FSMeasureMonitoringPointDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdMeasureMonitoringPoint) {
    Measure();
    return TRUE;
  }
  return CFSFieldWorkDlg::OnCommand(wParam, lParam);
}

// Measures one position and, in the full interface, stores it as a named point with a log record.
// Every early return comes before AddPoint or on its failure, so an abandoned measurement leaves
// no point in m_created.
void FSMeasureMonitoringPointDlg::Measure() {
  MEASURED_POSITION measured;
  CLocation position(0, 0, kNullValue);
  if (!marvek::fieldwork::MeasureServicesInUse().AcquirePosition(measured, position, this, true, false)) return;
  // With a total station connected, the position obtained above is only the first step: a shot is
  // taken and the current position after it replaces the earlier value.
  if (marvek::ui::InstrumentHooksInUse().HasTsConnection()) {
    TSOBSERVATION observation;
    if (!TakeTsMeasurement(observation, false, true)) return;
    CopyMeasuredPosition(measured, CurrentPositionRecord());
    position = CurrentPosition();
  }
  // Only x and y are required. The elevation starts as null and may stay so, which still gives a
  // point.
  if (!IsValidValue(position.x) || !IsValidValue(position.y)) return;
  const bool fullInterface = BasicModeServicesInUse().UserMode() == kFullInterface;
  // Outside the full interface the measurement ends with a redraw: no name is asked for and no
  // point is added.
  if (!fullInterface) {
    DocumentServicesInUse().RedrawMap();
    return;
  }
  CFSSurveyPointCode prompt(this);
  if (prompt.DoModal() != IDOK) return;
  CFSDocument* document = GetDocument();
  int32_t layer = 0;
  if (!document || !document->GetSurveyLayerId(true, layer)) return;
  if (!IsDrivingMeasurementMode(MeasurementMode())) PlayNotifySound(kNotifyMeasured);
  CPointRecord* point = document->AddPoint(layer, position, prompt.m_pointName, prompt.m_code);
  if (!point) return;
  // The document made the record; this list only passes the pointer on to the selection dialog.
  m_created.push_back(point);
  // The record is built from the new point, so it can only be made after AddPoint has succeeded.
  const CMeasureRecord record = MakeMeasureRecordFromPoint(measured, kNullValue, kNullValue, *point);
  LogRecordByIds(document->GetRecordFile(), kRecordKind, kRecordDescription, record);
  DocumentServicesInUse().RedrawMap();
}

// ---- the monitoring map ----

CFSPointMonitoringTitleBar::CFSPointMonitoringTitleBar() {
  RemoveMapButton();
  UseFullWidthText();
}

CFSPointMonitoringMapDlg::CFSPointMonitoringMapDlg() {
  SetTitleBar(&m_titleBar);
  FirstToolbar().SetExtraExclusionMask(kNoBars);
  SecondToolbar().SetExtraExclusionMask(kNoBars);
  FirstToolbar().ShowEntry(9);
  SecondToolbar().ShowEntry(10);
}

BOOL CFSPointMonitoringMapDlg::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) {
    keys->HideOkKey();
    keys->m_pCancelKey->SetTextById(kCloseLabel, FALSE);
  }
  m_titleBar.SetFullWidthText(m_title);
  // From here on the status page knows this view and can send it updates. m_page may be null, and
  // then the map shows just the values it was given.
  if (m_page) m_page->SetMapView(this);
  SetMeasureMethod(kMonitoringMethod);
  // A last shot, if there is one, replaces the measured position the caller passed in; the
  // reference stays as given. grid starts as null, so a coordinate that is not computed is not
  // taken for a real zero.
  TSOBSERVATION shot;
  if (TsReadLastShot(shot, true, true)) {
    CLocation grid(kNullValue, kNullValue, kNullValue);
    TsObservationToGrid(shot, kNullValue, kNullValue, CTsManager::Station(), grid);
    PublishTsPosition(shot, grid);
    m_measured = grid;
  }
  ShowPositions(m_measured, m_reference);
  return result;
}

void CFSPointMonitoringMapDlg::ShowPositions(const CLocation& measured, const CLocation& reference) {
  CFieldWorkValues& values = Values();
  values.SetDesignElevation(reference.z);
  // Positive when the measured point lies above the reference: 101.25 against 101.00 gives 0.25.
  // If either height is null the result is null too, because subtracting the null marker would
  // give a number that looks real.
  values.SetCutFill(IsValidValue(measured.z) && IsValidValue(reference.z) ? measured.z - reference.z : kNullValue);
  values.SetMeasuredElevation(measured.z);
  values.SetNavigation(measured, reference);
}

// Both monitoring messages carry pointers to the sender's objects, so they must be sent and not
// posted: the objects have to live until the handler returns. The handler copies what it keeps.
LRESULT CFSPointMonitoringMapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgMonitoringTitle:
      m_title = *reinterpret_cast<const CString*>(wParam);
      m_titleBar.SetFullWidthText(m_title);
      return 0;
    case kMsgMonitoringPositions: {
      const CLocation measured = *reinterpret_cast<const CLocation*>(wParam);
      const CLocation reference = *reinterpret_cast<const CLocation*>(lParam);
      ShowPositions(measured, reference);
      m_measured = measured;
      m_reference = reference;
      return 0;
    }
    default: return CFSFieldWorkDlg::WindowProc(message, wParam, lParam);
  }
}

BOOL CFSPointMonitoringMapDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdMap) return TRUE;  // the map button does nothing here
  return CFSFieldWorkDlg::OnCommand(wParam, lParam);
}

// ---- the status page's map ----

void CFSPointMonitoringStatusDlg::OnShowMap() {
  CFSPointMonitoringMapDlg map;
  // The map starts with the page's latest text and positions, so it has something to show before
  // the first message arrives. A stopped monitoring gets a fixed title instead of the last status
  // text.
  map.m_title = Phase() == MonitoringPhase::Stopped ? LoadResString(8098) : m_statusText;
  map.m_measured = m_lastMeasured;
  map.m_reference = m_lastReference;
  map.m_page = this;
  map.DoModal();
  // map is a local that dies when this function returns, so the page must drop its pointer to the
  // view once the modal loop has ended.
  m_mapView.store(nullptr);
}

}  // namespace marvek::comms
