/*
 * Runs point measurement as a screen mode, joining a field-work mode's life cycle to a measuring
 * session that stores points, builds the line and records. Entering or resuming settles the
 * method, the layer and then the design object. Positions then arrive in OnPosition, which
 * publishes the values, moves the loose end of the line, refreshes the road section and, while
 * recording runs, hands the position to the session. The section members filled there are read
 * again when the section view is published, so they must always describe the latest position or be
 * null.
 */
#include "app/fieldwork/MeasureMode.h"

#include <cstring>

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/RoadSectionView.h"
#include "app/fieldwork/SelectModes.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/values/NullValue.h"

using namespace marvek::modes;

namespace {

constexpr int kSettingsMenu = 8195;
constexpr int kSelectLineCommand = 12305;
constexpr UINT kCmdStore = 20491, kCmdStartRecording = 20495, kCmdStopRecording = 20496;
constexpr UINT kLeaveText = 5054, kStartText = 12012, kStopText = 12018, kStoreNowText = 12019;
constexpr unsigned kNoPositionText = 5588;
// The design point's mark in the section view.
constexpr int kSectionMarkSize = 10;
// Red, as the colour value keeps red in its lowest byte.
constexpr std::uint32_t kSectionMarkColour = 0x0000FF;
constexpr unsigned kRecordKind = 5628, kPointRecord = 12013, kInnerBoundaryRecord = 5629, kBoundaryRecord = 5630,
                   kBreaklineRecord = 7009;

// The road's count of roads; 0 without a road project.
int RoadCount() {
  const CRoadProject* road = GetCurrentRoadProject();
  return road ? road->GetRoadCount() : 0;
}

}  // namespace

// Without a road alignment the object is left unset here, and Enter chooses it.
CFSMeasureMode::CFSMeasureMode() {
  m_staticAllowed = true;
  m_checkSurveyLines = true;
  RestoreLine(marvek::fieldwork::MeasuredLineFamily::All);
  if (GetRoadingAlignment()) UseRoadAlignment();
}

CFSMeasureMode::~CFSMeasureMode() = default;

CFSModeToolBar* CFSMeasureMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForBasicMeasure").release(); }

void CFSMeasureMode::ShowOkKeyByWorkOrder() {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return;
  if (gAllSites.General.LastOpenBasicWO.IsEmpty())
    keys->HideOkKey();
  else
    keys->ShowOkKey();
}

bool CFSMeasureMode::Create() {
  if (!CFSFieldWorkMode::Create()) return false;
  // The value is a bit mask: 1091 = 1 + 2 + 64 + 1024, so bits 0, 1, 6 and 10 name the hidden
  // children.
  SetHiddenValueBars(kHiddenBars);
  ShowOkKeyByWorkOrder();
  // A name already set is kept; without a document it stays empty.
  if (m_pointName.IsEmpty())
    if (CFSDocument* document = GetDocument()) m_pointName = document->NextPointName(GetDefaultPointName());
  return true;
}

// If the document gives no layer, the current layer and m_pointLayer both stay as they were, so
// the -1 never reaches the points.
void CFSMeasureMode::UseSurfaceLayer() {
  CFSDocument* document = GetDocument();
  int32_t layer = -1;
  if (document && document->GetSurfaceLayerId(true, layer)) {
    document->GetLayerDatabase().SetCurrentLayer(layer, true);
    m_pointLayer = layer;
  }
}

bool CFSMeasureMode::Enter(CFSBaseMode* previous) {
  CFSDocument* document = GetDocument();
  // Compared before the base class runs, against the names this mode held on arrival.
  const bool designChanged = document && (document->GetDesignName() != m_designName ||
                                          document->GetSecondDesignName() != m_secondDesignName);
  if (!CFSFieldWorkMode::Enter(previous)) return false;
  ShowOkKeyByWorkOrder();
  // Goes through this class's override, so entering also ends a recording still running.
  SetMeasureMethod(::MeasurementMode());
  UseSurfaceLayer();
  const int from = previous ? previous->GetModeId() : 0;
  // A cancelled picker counts as no choice, and the branches below then treat the entry like one
  // from any other mode.
  const bool taken = previous && !previous->IsCancelled();
  if (taken && from == kSelectLineMode) {
    auto* pick = dynamic_cast<CFSSelectLineMode*>(previous);
    if (pick && pick->GetCurrentLine()) SetCurrentObjectAndStation(ZtRefPtr<CAlignment>(pick->TakeCurrentLine().Get()));
  } else if (taken && from == kSelectRoadMode) {
    UseRoadAlignment();
  } else if (designChanged) {
    // An object from the previous design must not carry over. The road is chosen unasked only when
    // there is exactly one; with none or several the object stays empty.
    ClearCurrentObject();
    if (RoadCount() == 1) UseRoadAlignment();
  } else {
    // An object still held is kept, and the working alignment fills in only for an empty one. If
    // that is null too, FollowDesignObject falls through to the road.
    if (!HasCurrentObject()) SetCurrentObject(ZtRefPtr<ZtRefCount>(marvek::fieldwork::GetWorkingAlignment().Get()));
    FollowDesignObject();
  }
  SetAlignmentLayerObject(0, GetCurrentObject().Get());
  return true;
}

bool CFSMeasureMode::Resume() {
  if (!CFSFieldWorkMode::Resume()) return false;
  ShowOkKeyByWorkOrder();
  SetMeasureMethod(::MeasurementMode());
  UseSurfaceLayer();
  // Unlike Enter, an empty object stays empty here; without this test FollowDesignObject would
  // turn it into the road's alignment.
  if (HasCurrentObject()) FollowDesignObject();
  SetAlignmentLayerObject(0, GetCurrentObject().Get());
  return true;
}

// The type of the current object decides: a CPolyAlignment is replaced by the present working
// alignment, while anything else, null included, leads to the road.
void CFSMeasureMode::FollowDesignObject() {
  if (dynamic_cast<CPolyAlignment*>(GetCurrentObject().Get()))
    SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  else
    UseRoadAlignment();
}

// The key comes back through ShowOkKeyByWorkOrder on the next Enter or Resume.
bool CFSMeasureMode::Deactivate() {
  if (CFSModeKeyBar* keys = KeyBar()) keys->HideOkKey();
  return CFSFieldWorkMode::Deactivate();
}

CFSModeMenu* CFSMeasureMode::CreateModeMenu(int menuId) {
  if (menuId != kSettingsMenu) return CFSFieldWorkMode::CreateModeMenu(menuId);
  auto* menu = new CFSBasicMeasureSettingsMenu();
  menu->m_roadVariant = GetCurrentRoad() != nullptr;
  menu->Build();
  // With one road or none there is nothing to choose between, so the entry is enabled from two
  // roads up. The mode's id doubles as the entry's id.
  if (menu->m_roadVariant) menu->SetItemEnabled(kSelectRoadMode, RoadCount() > 1);
  return menu;
}

bool CFSMeasureMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCmdStore: {
      MEASURED_POSITION measured;
      CLocation grid;
      // The result serves as a gate: the two filled values are not passed on. A failed attempt
      // stores nothing but still counts as handled.
      if (marvek::fieldwork::MeasureServicesInUse().AcquirePosition(measured, grid, nullptr, false, false))
        MeasureAndStore(true, false);
      return true;
    }
    case kCmdStartRecording: StartRecording(false); return true;
    case kCmdStopRecording: StopRecording(); return true;
    default: return CFSFieldWorkMode::OnModeCommand(code, argument);
  }
}

bool CFSMeasureMode::OnFieldCommand(int command) {
  if (command == kSelectLineCommand) {
    PostModeMessage(kModeCodeRequestPush, kSelectLineMode);
    return true;
  }
  return CFSFieldWorkMode::OnFieldCommand(command);
}

bool CFSMeasureMode::IsMeasureMethodValid(int method) {
  if (!CFSFieldWorkMode::IsMeasureMethodValid(method)) return false;
  // The intervals are asked for only after the base has accepted the method, and only for tracking
  // methods; others pass without them.
  return !IsTrackingMeasurementMode(method) || marvek::fieldwork::EnsureDistanceRecordInterval(false, nullptr);
}

// Recording ends before the method changes, so that it cannot run on under a different method.
void CFSMeasureMode::SetMeasureMethod(int method) {
  StopRecording();
  CFSFieldWorkMode::SetMeasureMethod(method);
}

void CFSMeasureMode::ShowRecordingKeys(bool recording) {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return;
  // While recording, the cancel key stops the recording instead of leaving, so leaving with it
  // takes two presses. The OK key likewise changes from starting to storing a point at once.
  keys->m_modeCancelKey.SetTextById(recording ? kStopText : kLeaveText, FALSE);
  keys->SetCancelKeyCommand(recording ? kCmdStopRecording : static_cast<UINT>(kModeCodeEnd));
  keys->m_modeOkKey.SetTextById(recording ? kStoreNowText : kStartText, FALSE);
  keys->SetOkKeyCommand(recording ? kCmdStore : kCmdStartRecording);
  if (recording) keys->ShowOkKey();
}

// Clearing and publishing also happen without a line, which removes the drawing of a line that has
// ended.
void CFSMeasureMode::RedrawLine() {
  ClearMapObjects();
  if (m_line) {
    RebuildLineObjects();
    CMapObjectList objects;
    objects.Add(m_linePolygon);
    objects.Add(m_rubberBand);
    AddMapObjects(objects);
  }
  PublishMapObjects();
}


CString CFSMeasureMode::GetDefaultPointName() { return gWorkOrder.PointName.TopoPoint; }

void CFSMeasureMode::SaveNextPointName(const CString& name) {
  SetWorkOrderSetting(gWorkOrder.PointName.TopoPoint, name);
}

void CFSMeasureMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  const CLocation* at = static_cast<const CLocation*>(position);
  if (!at) return;
  CFSDocument* document = GetDocument();
  const double design = GetDesignElevation(*at);
  // Without a document the reference stays null, and the values built on it are published from
  // that null.
  const double reference = document ? ::GetSubgradeElevationAt(*at, *document, false) : kNullValue;
  CFieldWorkValues& values = Values();
  values.SetCutFill(SubtractOrUnset(design, at->z));
  values.SetReferenceCutFill(SubtractOrUnset(reference, at->z));
  values.SetDesignElevation(design);
  values.SetReferenceSurfaceElevation(reference);
  values.SetDesignThickness(SubtractOrUnset(reference, design));
  values.SetMeasuredElevation(at->z);
  values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  values.SetComparisonElevation(kNullValue);
  // Moved before RedrawLine so that the band is drawn to the new position, and moved even while
  // there is no line.
  m_rubberBand->end->position = *at;
  if (m_line) RedrawLine();
  std::int32_t first = 0;
  if (record) std::memcpy(&first, record, sizeof first);
  // A null record leaves first at 0, so it counts like a record that starts with 0. With x or y
  // missing, recording then stops; a missing height alone does not stop it, and the position is
  // merely not recorded further down.
  if ((!IsValidValue(at->x) || !IsValidValue(at->y)) && first == 0) {
    StopRecording();
    ::StartGpsConnectTimer(static_cast<int>(kNoPositionText));
    return;
  }
  UpdateStationAndSection(*at);
  if (!at->IsValid3D()) return;
  const bool wasRecording = IsMeasureRecording();
  // Instrument kind 1 skips the receiver check altogether.
  const bool ready = ::InstrumentKind() == 1 || marvek::fieldwork::MeasureServicesInUse().CheckGpsReadyToMeasure(true);
  if (!ready) {
    // Compares the state from before the check with the state after it: StopRecording runs if
    // recording ended during the check. Otherwise a position that is not ready is skipped and
    // recording goes on.
    if (wasRecording && !IsMeasureRecording()) StopRecording();
    return;
  }
  if (IsMeasureRecording()) RecordPosition(record, *at, design, reference);
}

void CFSMeasureMode::UpdateStationAndSection(const CLocation& position) {
  CFieldWorkValues& values = Values();
  // Reset first, so that no early way out leaves the section of an earlier station behind.
  m_roadSection = nullptr;
  m_sectionPoint = CLocation(kNullValue, kNullValue, kNullValue);
  double direction = kNullValue;
  if (auto* object = dynamic_cast<CAlignment*>(GetCurrentObject().Get())) {
    double station = kNullValue, offset = kNullValue;
    if (!object->StationOffsetOfPoint(position, station, offset, false)) station = offset = kNullValue;
    values.SetStationOffset(ZtRefPtr<CAlignment>(object), station, offset);
    // A CPolyAlignment gets station and offset but no section, so its section point stays null and
    // the section closes below.
    if (!dynamic_cast<CPolyAlignment*>(object)) {
      m_roadSection = marvek::fieldwork::RoadSectionAt(station);
      // The point is nulled again on failure because the call may have written part of it.
      if (!marvek::fieldwork::RoadSectionLineAt(station, m_sectionPoint, direction))
        m_sectionPoint = CLocation(kNullValue, kNullValue, kNullValue);
    }
  } else {
    values.SetStationOffset(nullptr, kNullValue, kNullValue);
  }
  if (!m_sectionPoint.IsValid3D()) {
    // The screen is laid out again once, when the section goes.
    if (m_sectionShown) HostLayout();
    m_sectionShown = false;
    return;
  }
  m_sectionLine.Set(direction, false, m_sectionPoint);
  ModeSectionPosition section;
  section.position = m_sectionPoint;
  // A raw pointer; m_roadSection holds the reference that keeps the section alive.
  section.section = m_roadSection.Get();
  section.station = direction;
  HostShowPosition(&section);
  m_sectionShown = true;
  if (ViewState() == kViewSection) PublishMapObjects();
}

void CFSMeasureMode::OnPublishSectionObjects() {
  // Emptied before the tests, so an old mark disappears even when no new one is drawn.
  m_objects->RemoveAll();
  if (m_roadSection || StationPickerHooksInUse().HasRoadCrossSections() || !m_sectionPoint.IsValid3D()) return;
  CLocation at;
  if (!m_sectionLine.WorldToSection(m_sectionPoint, at)) return;
  AddMapPoint(CLocation(at.x, at.y), kSectionMarkSize, false, kSectionMarkColour);
}

void CFSMeasureMode::OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) {
  WriteMeasureRecord(point, measured, kRecordKind, kPointRecord, nullptr);
}

void CFSMeasureMode::OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) {
  // The line mode picks the record's text: 3 gives the inner boundary, 4 the boundary, and any
  // other, such as 1 for a new open line, the breakline.
  const unsigned description =
      m_lineMode == 3 ? kInnerBoundaryRecord : m_lineMode == 4 ? kBoundaryRecord : kBreaklineRecord;
  WriteMeasureRecord(point, measured, kRecordKind, description, &line);
}

namespace marvek::fieldwork {

void RegisterMeasureMode() {
  // The factory's argument is ignored, and each call makes a fresh mode owned by the caller.
  RegisterMode(CFSMeasureMode::kModeId, [](int) { return std::make_unique<CFSMeasureMode>(); });
}

void RemoveMeasureMode() { UnregisterMode(CFSMeasureMode::kModeId); }

}  // namespace marvek::fieldwork
