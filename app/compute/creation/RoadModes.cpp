/*
 * Creates stakeout points relative to a road of the current design, either by station and offset
 * or by an angle and distance from a station. Both modes find their road through EnterRoad, which
 * takes the open road or sends the operator to the road picker, whose return runs the mode's Enter
 * again with the picker as previous mode. Edits and taps then update the station and offset or
 * angle, RefreshPreview computes the new point from them, and StoreResult stores that previewed
 * point with the elevation of the road elevation bar. The road direction comes from the current
 * road engine, so a mode's alignment has to be that of the open road.
 */
#include "app/compute/creation/RoadModes.h"

#include <cmath>
#include <utility>

#include "app/compute/creation/LineModes.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/view/MapObjects.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadCompoundBars.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {

// The bar keeps a pointer to the icon set. Members are destroyed in reverse order, so icons must
// stay declared before bar to outlive it.
struct RoadOpBar {
  RoadOpBar() { bar.SetIconButtonSet(&icons); }
  CFSKeyinRoadIconButtonSet icons;
  CFSKeyinRoadOpBar1 bar;
};

namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kDialogBackText = 5032, kOkKeyText = 5031;
constexpr UINT kStationOffsetTitle = 7140, kDeflectionTitle = 28, kStationPrompt = 6599;
constexpr UINT kNoRoadDesign = 7338, kStationOutside = 6598;
constexpr int kStationBarId = 41, kStationBarWidth = 110, kSelectRoadBarId = 36;
// kSnap pulls a station onto a road end, kRangeSlack allows for ends rounded to display precision,
// and kSamePlace is the distance below which two plan positions count as one.
constexpr double kSnap = 0.001, kRangeSlack = 0.005, kSamePlace = 0.0001;
// The bytes run blue, green, red from high to low, so 0x0000FF is red.
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000, kGrey = 0x808080;

CRoadProject* RoadDesign() { return GetCurrentRoadProject(); }

int RoadCount() {
  const CRoadProject* design = RoadDesign();
  return design ? design->GetRoadCount() : 0;
}

CLocation RoadPointAt(const CAlignment& road, double station) {
  // The point starts out null and the result of the call is not checked; callers test IsValid
  // instead.
  CLocation point(kNullValue, kNullValue, kNullValue);
  road.PointAtStationOffset(point, station, 0, GetDocument(), nullptr);
  return point;
}

// The road's offset direction at the station (0 where the road has no point there).
double RoadDirectionAt(double station) {
  CLocation point;
  double direction = 0;
  if (const CRoadEngine* road = GetCurrentRoadEngine()) road->PointAtStation(station, point, direction);
  return direction;
}

// How a road mode's entry found its road.
struct RoadEntry {
  // At most one of the three flags is set; with none set, index is the road to use.
  bool failed = false;     // no road design (told): the mode does not start
  bool pushed = false;     // the road picker was asked for; the entry stops
  bool cancelled = false;  // the road picker was left without a road
  int index = -1;
  int oldIndex = -1;  // the mode's road before
};

// Without a road design 7338 and failed. From the road picker the road chosen there (the
// cross-section layer rebuilt for another road); otherwise the open road, or the picker pushed
// when no road is open. The mode's road index is -1 meanwhile.
RoadEntry EnterRoad(CFSBaseMode& mode, CFSBaseMode* previous, int& roadIndex) {
  RoadEntry entry;
  if (!RoadDesign()) {
    ShowMessageById(kNoRoadDesign, MB_OK | MB_ICONINFORMATION);
    entry.failed = true;
    return entry;
  }
  // The index stays -1 when the picker is pushed or was cancelled. After such a push the next
  // entry sees an old index of -1, so whatever road is picked then counts as a new one.
  entry.oldIndex = std::exchange(roadIndex, -1);
  const int oldIndex = entry.oldIndex;
  if (auto* picker = dynamic_cast<CFSPointCreationSelectRoadMode*>(previous)) {
    if (picker->IsCancelled()) {
      entry.cancelled = true;
      return entry;
    }
    entry.index = picker->SelectedRoad();
    if (entry.index != oldIndex && gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(1);
    return entry;
  }
  const CRoadProject* design = RoadDesign();
  int open = -1;
  // Both an open alignment and its index in the design are needed; if either is missing the
  // operator has to pick a road.
  if (!GetRoadingAlignment() || !design || !design->GetOpenRoadIndex(open) || open < 0) {
    mode.PushMode(CFSPointCreationSelectRoadMode::kModeId);
    entry.pushed = true;
    return entry;
  }
  entry.index = open;
  return entry;
}

void SelectAllOf(CFSModeToolbarWithPromptAndEdit* bar) {
  if (CFSEditBox* box = bar ? bar->GetEditBox() : nullptr) {
    box->BeginEdit(kBeginEditWithValue);
    box->SelectAll();
  }
}

// The road elevation bar of a road mode, its boxes in the mode's group, shown as a top bar.
std::unique_ptr<CFSRoadElevationToolbar> MakeElevationBar(CFSEditBoxGroup& boxes) {
  auto bar = std::make_unique<CFSRoadElevationToolbar>(&boxes, false);
  bar->RegisterEditBoxes();
  return bar;
}

// The new point's elevation by the bar's method; a failed method leaves the point without one.
CLocation WithRoadElevation(CFSRoadElevationToolbar* bar, CLocation point) {
  // The height that the road gave the point is overwritten in every case, so without a bar the
  // point ends up with no elevation.
  double elevation = kNullValue;
  if (bar) bar->GetElevation(point, elevation);
  point.z = elevation;
  return point;
}

}  // namespace

// Ends are tested before the range, so a station slightly outside is still accepted. With a road
// from 0 to 100, 100.0005 becomes 100 and 99.9995 does too, while 100.002 returns false and leaves
// the station as it was.
bool SnapRoadStation(double& station, double a, double b) {
  if (std::fabs(station - a) < kSnap) {
    station = a;
  } else if (std::fabs(station - b) < kSnap) {
    station = b;
  } else if (station < a || station > b) {
    return false;
  }
  return true;
}

double RoundToDistancePrecision(double value) {
  // Null is returned unscaled so that it stays recognisable as null. With two decimals 123.456
  // becomes 123.46.
  if (!IsValidValue(value)) return value;
  const double scale = std::pow(10.0, gDisplayPrecision.distance);
  return std::round(value * scale) / scale;
}

// ---- CFSRoadStationOffsetMode ----

CFSRoadStationOffsetMode::CFSRoadStationOffsetMode()
    : m_record(std::make_unique<CPolyRecord>()), m_roadBar(std::make_unique<RoadOpBar>()) {
  // Null marks that no station was set yet; Enter then starts at the road's first station.
  m_down = kNullValue;
}

// The edit boxes belong to bars that are destroyed before the group in the base class, so the
// group has to let go of them first.
CFSRoadStationOffsetMode::~CFSRoadStationOffsetMode() { m_editBoxes.DetachAll(); }

CString CFSRoadStationOffsetMode::GetPromptText() { return LoadResString(kStationOffsetTitle); }

CFSModeToolBar* CFSRoadStationOffsetMode::CreateToolbar() {
  return new CFSModeToolBarWithStationEdit(kStationBarId, LoadResString(kStationPrompt), kStationBarWidth);
}

CFSModeToolBarWithStationEdit* CFSRoadStationOffsetMode::StationBar() const {
  return dynamic_cast<CFSModeToolBarWithStationEdit*>(Toolbar());
}

bool CFSRoadStationOffsetMode::Create() {
  if (!RoadDesign()) return false;
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  ClearLeftBars();
  AddLeftBar(&m_roadBar->bar);
  UpdateToolbarItem(kModeId);
  // The text matches what the cancel command does in OnModeCommand: with one road it leaves the
  // mode, otherwise it leads to the road picker.
  SetBackKey(RoadCount() == 1 ? kBackKeyText : kDialogBackText);
  m_offsetBar = MakeOffsetToolbar();
  if (m_offsetBar) {
    // The offset passes through AngleToDisplaySense both when shown and when read back in
    // ReadEdits, so the calls must stay paired or the point lands at a different offset from the
    // one keyed.
    m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_out)));
    AddTopBar(m_offsetBar.get());
  }
  AddKeyButton(m_undoButton);
  // The list of names is shared between modes, so undo may be available before this mode has
  // stored anything.
  EnableButton(m_undoButton, !CreatedPointNames().empty());
  if (CFSModeToolBarWithStationEdit* bar = StationBar()) m_editBoxes.AddEditBox(&bar->m_stationBox);
  if (m_offsetBar) m_editBoxes.AddEditBox(m_offsetBar->GetEditBox());
  m_elevationBar = MakeElevationBar(m_editBoxes);
  AddTopBar(m_elevationBar.get());
  return true;
}

bool CFSRoadStationOffsetMode::Enter(CFSBaseMode* previous) {
  const RoadEntry entry = EnterRoad(*this, previous, m_roadIndex);
  if (entry.failed) return false;
  // The entry stops here without the base Enter; it is completed when the picker returns and Enter
  // runs again.
  if (entry.pushed) return true;
  const int oldIndex = entry.oldIndex;
  CFSPointCreationBaseMode::Enter(previous);
  if (entry.cancelled) {
    PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
    return true;
  }
  if (entry.index < 0) return true;
  m_roadIndex = entry.index;
  m_road = GetRoadingAlignment();
  if (!m_road) return false;
  SetAlignmentLayerObject(1, m_road.Get());
  if (CFSModeToolBarWithStationEdit* bar = StationBar()) bar->SetAlignment(MakeRoadStations(m_road).Get());
  // Coming back to the same road keeps the operator's station, while another road starts at its
  // own first station because the old value may lie outside it.
  if (m_roadIndex != oldIndex || !IsValidValue(m_down)) m_down = m_road->GetStartStation();
  if (m_roadIndex != oldIndex) EditRoadSubgrade();
  if (m_elevationBar) m_elevationBar->SetRoad(ZtRefPtr<CAlignment>(m_road.Get()));
  ShowStation(RoadPointAt(*m_road, m_down));
  SelectAllOf(StationBar());
  RefreshPreview();
  return true;
}

// Without a previous mode EnterRoad reads the open road again, so a road changed in the meantime
// is noticed by its index.
bool CFSRoadStationOffsetMode::Resume() { return Enter(nullptr); }

bool CFSRoadStationOffsetMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kModeCodeCancel) {
    // With several roads, back is a step to the picker. The mode keeps its road index on this
    // path, which lets the picker preselect that road.
    if (RoadCount() == 1)
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
    else
      PostModeMessage(kModeCodeRequestPush, CFSPointCreationSelectRoadMode::kModeId);
    return true;
  }
  return CFSLineStationOffsetMode::OnModeCommand(code, argument);
}

void CFSRoadStationOffsetMode::ShowStation(const CLocation& at) {
  if (CFSModeToolBarWithStationEdit* bar = StationBar()) bar->SetPositionAndStation(at, m_down);
}

bool CFSRoadStationOffsetMode::OnMapTap(const CLocation& world) {
  double station = 0, offset = 0;
  if (!m_road || !m_road->StationOffsetOfPoint(world, station, offset, false)) return true;
  // A tap beside the road beyond either end is ignored: on a road from 0 to 250, one at station
  // 251 changes nothing.
  if (station < m_road->GetStartStation() || station > m_road->GetEndStation()) return true;
  // Open edits are ended before the boxes receive the tapped values.
  m_editBoxes.EndEditAll(FALSE);
  m_down = station;
  m_out = offset;
  ShowStation(world);
  if (m_offsetBar) m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_out)));
  if (m_elevationBar) m_elevationBar->SetPosition(world);
  RefreshPreview();
  return true;
}

bool CFSRoadStationOffsetMode::ReadEdits() {
  if (!m_road) return false;
  CFSModeToolBarWithStationEdit* bar = StationBar();
  double station = bar ? bar->GetStation() : m_down;
  // An end that was keyed slightly off is replaced by the exact end. A station outside reopens its
  // box and returns false, with m_down still holding the last good one.
  if (!SnapRoadStation(station, m_road->GetStartStation(), m_road->GetEndStation())) {
    ShowMessageById(kStationOutside, MB_OK | MB_ICONINFORMATION);
    if (bar) bar->m_stationBox.BeginEdit(kBeginEditWithValue);
    return false;
  }
  m_down = station;
  double value = 0;
  // An offset that cannot be read leaves m_out as it was, and the method still succeeds.
  if (m_offsetBar && ReadHorizontalDistance(m_offsetBar->GetToolbarEditText(), value)) m_out = AngleToDisplaySense(value);
  RefreshPreview();
  return true;
}

void CFSRoadStationOffsetMode::RefreshPreview() {
  ClearMapObjects();
  // The OK key stays hidden until a valid new point within the road's range has been found below.
  ShowOkKey(false);
  if (!m_road || !IsValidValue(m_down)) {
    PublishMapObjects();
    return;
  }
  m_record = std::make_unique<CPolyRecord>();
  m_road->BuildDisplayLine(*m_record);
  // From here the road is drawn as a red map object, so the alignment that Enter put on the layer
  // is taken off.
  SetAlignmentLayerObject(1, nullptr);
  CreateMapPolyObj(*m_objects, m_record.get(), kRed, true, false);
  const double direction = RoadDirectionAt(m_down);
  m_linePoint = RoadPointAt(*m_road, m_down);
  // The new point lies m_out from the road point along the offset direction; a negative offset
  // goes to the opposite side and 0 stays on the road.
  m_newPoint = m_linePoint.IsValid() ? PolarPoint(direction, m_out, m_linePoint) : m_linePoint;
  if (m_elevationBar) m_elevationBar->SetPosition(m_newPoint);
  const double start = m_road->GetStartStation(), end = m_road->GetEndStation();
  const CLocation startPoint = RoadPointAt(*m_road, start);
  const double roundedStart = RoundToDistancePrecision(start), roundedEnd = RoundToDistancePrecision(end);
  // Rounding an end can move it past a station that is exactly on it. With two decimals an end of
  // 250.004 becomes 250.00, and a station of 250.004 is still in range because the difference of
  // 0.004 is within the slack.
  const bool inRange = (roundedStart < m_down || std::fabs(roundedStart - m_down) <= kRangeSlack) &&
                       (roundedEnd > m_down || std::fabs(roundedEnd - m_down) <= kRangeSlack);
  if (inRange) {
    AddMapPoint(m_linePoint, 4, true, kBlue);
    AddMapPoint(m_newPoint, 4, true, kRed);
    // The stretch from the road's start to the station is drawn in blue over the red line. At the
    // start itself there is no such stretch to trim.
    if (start < m_down) {
      ZtRefPtr<CPolyAlignment> part(new CPolyAlignment);
      part->SetPolyRecord(*m_record);
      if (part->TrimToPoints(startPoint, m_linePoint) && part->GetLine())
        CreateMapPolyObj(*m_objects, part->GetLine(), kBlue, true, false);
    }
    AddMapLine(m_linePoint, m_newPoint, kRed, 0, false, false);
    ShowOkKey(m_newPoint.IsValid());
  }
  const CLocation first = m_record->GetStartPoint();
  // The display line may begin before the road's first station; that lead-in is drawn grey, unless
  // it is shorter than 0.0001.
  if (startPoint.IsValid() && first.IsValid() && Distance2D(first, startPoint) >= kSamePlace) {
    ZtRefPtr<CPolyAlignment> leadIn(new CPolyAlignment);
    leadIn->SetPolyRecord(*m_record);
    if (leadIn->TrimToPoints(first, startPoint) && leadIn->GetLine())
      CreateMapPolyObj(*m_objects, leadIn->GetLine(), kGrey, true, false);
  }
  PublishMapObjects();
}

bool CFSRoadStationOffsetMode::StoreResult() {
  if (!m_newPoint.IsValid()) return false;
  StoreOptions options;
  // Typing the same name for two points stores both under it, whereas the deflection mode keeps
  // the default and gives the second the next free name.
  options.uniqueNames = false;
  options.undoNames = true;
  options.listToDialog = false;
  // The elevation is worked out at this moment from the bar, so a method changed after the last
  // preview still counts. A cancelled or failed store returns before the undo button is enabled.
  if (!StoreCreatedPoints({WithRoadElevation(m_elevationBar.get(), m_newPoint)}, options)) return false;
  EnableButton(m_undoButton, true);
  ResetSelection();
  RefreshPreview();
  DocumentServicesInUse().RedrawMap();
  // The station is left selected so that the next one can be keyed straight over it.
  SelectAllOf(StationBar());
  return true;
}

// ---- CFSDeflectionFromRoadMode ----

CFSDeflectionFromRoadMode::CFSDeflectionFromRoadMode()
    : CFSAngleDistanceModeBase(AzimuthFromDisplay(3.14159265358979323846 / 2), "CFSModeToolBarForDeflectionFromLine",
                               false),
      m_roadBar(std::make_unique<RoadOpBar>()) {}

CFSDeflectionFromRoadMode::~CFSDeflectionFromRoadMode() { m_editBoxes.DetachAll(); }

CString CFSDeflectionFromRoadMode::GetPromptText() { return LoadResString(kDeflectionTitle); }

bool CFSDeflectionFromRoadMode::Create() {
  if (!CFSAngleDistanceModeBase::Create()) return false;
  // The base Create comes first, so its left bars are replaced by the road bar here.
  ClearLeftBars();
  AddLeftBar(&m_roadBar->bar);
  UpdateToolbarItem(kModeId);
  m_elevationBar = MakeElevationBar(m_editBoxes);
  AddTopBar(m_elevationBar.get());
  return true;
}

bool CFSDeflectionFromRoadMode::Exit() {
  // The undo list is shared, so after leaving this mode its points can no longer be undone from
  // another one.
  CreatedPointNames().clear();
  m_road = nullptr;
  return CFSAngleDistanceModeBase::Exit();
}

bool CFSDeflectionFromRoadMode::Enter(CFSBaseMode* previous) {
  const RoadEntry entry = EnterRoad(*this, previous, m_roadIndex);
  if (entry.failed) return false;
  if (entry.pushed) return true;
  const int oldIndex = entry.oldIndex;
  bool cancelled = entry.cancelled, chosen = false;
  if (entry.index >= 0 && !cancelled) {
    m_roadIndex = entry.index;
    // The layer lets go of the old alignment before m_road drops its reference to it.
    SetAlignmentLayerObject(1, nullptr);
    m_road = GetRoadingAlignment();
    if (!m_road) return false;
    SetAlignmentLayerObject(1, m_road.Get());
    if (m_elevationBar) m_elevationBar->SetRoad(ZtRefPtr<CAlignment>(m_road.Get()));
    if (m_roadIndex != oldIndex) {
      m_station = m_road->GetStartStation();
      EditRoadSubgrade();
    }
    // This happens on every entry with a road, including a resume, starting from the last station.
    // It also runs before the base Enter, so the mode may not be active yet.
    chosen = ChooseStation();
    // A cancelled station choice has asked for the road picker; with one road the entry counts
    // as cancelled, and the mode asks to be left once it is entered.
    if (!chosen && RoadCount() != 1) return true;
    cancelled = !chosen;
  }
  CFSAngleDistanceModeBase::Enter(previous);
  if (chosen) {
    SelectAllOf(PromptBar());
    RefreshPreview();
  } else if (cancelled) {
    // Posted after the base Enter, so that the mode has been entered by the time it asks to be
    // left.
    PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
  }
  return true;
}

bool CFSDeflectionFromRoadMode::Resume() { return Enter(nullptr); }

bool CFSDeflectionFromRoadMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  // The deflection commands get the first chance, and the base sees only those they did not
  // handle.
  return OnDeflectionCommand(code) || CFSAngleDistanceModeBase::OnModeCommand(code, argument);
}

bool CFSDeflectionFromRoadMode::ChooseStation() {
  if (!m_road) return false;
  // The copy keeps m_station unchanged when the station choice is cancelled.
  double station = m_station;
  if (!PickStation(*m_road, station)) {
    // Entering, the mode is not active yet: the push goes unguarded, the pop is left to Enter.
    if (RoadCount() > 1)
      PushMode(CFSPointCreationSelectRoadMode::kModeId);
    else if (IsActive())
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
    return false;
  }
  SetStation(station);
  return true;
}

void CFSDeflectionFromRoadMode::SetStation(double station) {
  m_station = station;
  // The reference direction belongs to the station and must be renewed before the preview, which
  // adds the keyed angle to it.
  m_reference = RoadDirectionAt(m_station);
  RefreshPreview();
}

void CFSDeflectionFromRoadMode::RefreshPreview() {
  ClearMapObjects();
  if (m_road) {
    SetAlignmentLayerObject(1, m_road.Get());
    const CLocation b = RoadPointAt(*m_road, m_station);
    // The angle counts from the road's offset direction at the station, so the same angle and
    // distance follow the road round a curve. A station without a road point gives an invalid new
    // point and hides the OK key.
    m_newPoint = b.IsValid() ? PolarPoint(m_reference + m_angle, m_distance, b) : b;
    AddMapPoint(m_newPoint, 4, true, kGreen);
    // The road alignment has no end points of its own: no lead lines beyond its ends.
    AddMapLine(b, m_newPoint, kRed, 0, true, true);
    if (m_elevationBar) m_elevationBar->SetPosition(m_newPoint);
    ShowOkKey(m_newPoint.IsValid());
  }
  PublishMapObjects();
}

bool CFSDeflectionFromRoadMode::StoreResult() {
  if (!m_newPoint.IsValid()) return false;
  StoreOptions options;
  options.undoNames = true;
  options.listToDialog = false;
  if (!StoreCreatedPoints({WithRoadElevation(m_elevationBar.get(), m_newPoint)}, options)) return false;
  ResetSelection();
  RefreshPreview();
  DocumentServicesInUse().RedrawMap();
  SelectAllOf(PromptBar());
  return true;
}

// ---- CFSPointCreationSelectRoadMode ----

CFSPointCreationSelectRoadMode::CFSPointCreationSelectRoadMode() = default;

// The framework was given a plain pointer to m_roadBar, so the top bars are cleared before that
// member is destroyed.
CFSPointCreationSelectRoadMode::~CFSPointCreationSelectRoadMode() { ClearTopBars(); }

CFSModeToolBar* CFSPointCreationSelectRoadMode::CreateToolbar() {
  return new CFSModeToolBarForCaptionOnlyBase(kSelectRoadBarId, CString(), false);
}

bool CFSPointCreationSelectRoadMode::Create() {
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    // Hidden until ShowSelection finds a road to confirm.
    keys->HideOkKey();
    keys->Layout();
  }
  m_roadBar = std::make_unique<CFSModeToolBarForSelectRoad>();
  AddTopBar(m_roadBar.get());
  return true;
}

bool CFSPointCreationSelectRoadMode::Exit() {
  // The flag records that this mode hid the cross sections, so they are shown again once, by Exit
  // or Deactivate, whichever comes first.
  if (m_sectionsHidden) GetGlobalMap().SetCrossSectionLayerShown(true);
  m_sectionsHidden = false;
  // The bar must be off the top bars before it is freed.
  ClearTopBars();
  m_roadBar.reset();
  return CFSPointCreationBaseMode::Exit();
}

bool CFSPointCreationSelectRoadMode::Enter(CFSBaseMode* previous) {
  if (!m_component.LoadRoads()) return false;
  CFSPointCreationBaseMode::Enter(previous);
  if (auto* caller = dynamic_cast<CFSPointCreationBaseMode*>(previous)) {
    m_caller = caller->GetModeId();
    UpdateToolbarItem(m_caller);
    if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar())) bar->SetCaption(caller->GetPromptText());
    // Stays -1 when the caller has no road yet, as after EnterRoad found none open; the
    // component's own selection is then kept.
    int callerRoad = -1;
    if (auto* stationOffset = dynamic_cast<CFSRoadStationOffsetMode*>(caller)) callerRoad = stationOffset->RoadIndex();
    if (auto* deflection = dynamic_cast<CFSDeflectionFromRoadMode*>(caller)) callerRoad = deflection->RoadIndex();
    if (m_caller == CFSRoadStationOffsetMode::kModeId || m_caller == CFSDeflectionFromRoadMode::kModeId) {
      GetGlobalMap().SetCrossSectionLayerShown(false);
      m_sectionsHidden = true;
      ClearLeftBars();
      HostSetLeftBars();
      if (callerRoad != -1 && callerRoad != m_component.GetSelectedRoad()) m_component.SelectRoadIndex(callerRoad);
      // A road that is already selected can be confirmed at once, without a tap.
      if (m_component.GetSelectedRoad() >= 0) ShowSelection();
      DocumentServicesInUse().RedrawMap();
    }
  }
  PublishMapObjects();
  return true;
}

// Calls CFSMapMode directly and so bypasses the override in CFSPointCreationBaseMode; anything
// added to that override does not run for the picker.
bool CFSPointCreationSelectRoadMode::Deactivate() {
  if (m_sectionsHidden) GetGlobalMap().SetCrossSectionLayerShown(true);
  m_sectionsHidden = false;
  m_editBoxes.EndEditAll(FALSE);
  return CFSMapMode::Deactivate();
}

bool CFSPointCreationSelectRoadMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk:
      // A selection that is not confirmed keeps the picker open. After the pop, the calling mode
      // reads the road through SelectedRoad.
      if (m_component.ConfirmSelection()) PostModeMessage(kModeCodeRequestPop, kModeResultAccepted);
      return true;
    case kModeCodeCancel:
      // The road picked but not confirmed is put back.
      m_component.RestoreRoad();
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
      return true;
    case kCommandByName:
      if (m_component.ChooseRoadFromList()) ShowSelection();
      return true;
    // The first argument marks the design as unavailable, so the menu opened from here does not
    // offer design elevations.
    case kCommandDetermineElevation: RunDetermineElevationDialog(true, true); return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

bool CFSPointCreationSelectRoadMode::OnMapTap(const CLocation& world) {
  // A tap that finds no road leaves the shown name and the OK key as they are.
  if (m_component.PickRoadAt(world) && m_component.GetSelectedRoad() >= 0) ShowSelection();
  return true;
}

void CFSPointCreationSelectRoadMode::ShowSelection() {
  if (m_roadBar) m_roadBar->SetRoadText(m_component.GetRoadName());
  ShowOkKey(true);
  PublishMapObjects();
}

void CFSPointCreationSelectRoadMode::OnPublishPlanObjects() {
  // The objects are rebuilt from the component on each call, so anything added to the list
  // elsewhere is lost here.
  m_objects->RemoveAll();
  AddMapObjects(m_component.GetRoadObjects());
}

// ---- registration ----

void RegisterRoadCreationModes() {
  // A new object is made for each request, so station, offset and road index start afresh with it.
  RegisterMode(CFSRoadStationOffsetMode::kModeId, [](int) { return std::make_unique<CFSRoadStationOffsetMode>(); });
  RegisterMode(CFSDeflectionFromRoadMode::kModeId, [](int) { return std::make_unique<CFSDeflectionFromRoadMode>(); });
  RegisterMode(CFSPointCreationSelectRoadMode::kModeId,
               [](int) { return std::make_unique<CFSPointCreationSelectRoadMode>(); });
}

void RemoveRoadCreationModes() {
  // These are the ids registered above; a mode added there has to be added here as well, or its
  // factory entry stays behind.
  for (int id : {CFSRoadStationOffsetMode::kModeId, CFSDeflectionFromRoadMode::kModeId,
                 CFSPointCreationSelectRoadMode::kModeId})
    UnregisterMode(id);
}

}  // namespace marvek::compute
