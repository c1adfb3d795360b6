#include "app/fieldwork/NavigateModes.h"

#include <cmath>

#include "app/fieldwork/RoadSectionView.h"
#include "app/fieldwork/SelectModes.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/InstrumentHooks.h"

using namespace marvek::modes;

namespace {

constexpr int kWorkModeMenu = 8193;
constexpr int kSettingsMenu = 8195;
constexpr int kNavigateRoadItem = 4100;
constexpr int kViewFlagsTarget = 1;
constexpr int kNormalPen = 0;
constexpr int kNodeMarkSize = 1;
constexpr double kPi = 3.14159265358979323846;

marvek::fieldwork::NavigateServices g_defaultServices;
marvek::fieldwork::NavigateServices* g_services = nullptr;

ZtRefPtr<CPolyAlignment>& NavigationLine() {
  static ZtRefPtr<CPolyAlignment> line;
  return line;
}

double SubgradeAt(const CLocation& point) {
  CFSDocument* document = GetDocument();
  return document ? GetSubgradeElevationAt(point, *document, false) : kNullValue;
}

int RoadCount() {
  const CRoadProject* project = GetCurrentRoadProject();
  return project ? project->GetRoadCount() : 0;
}

}  // namespace

namespace marvek::fieldwork {

NavigateServices::~NavigateServices() = default;

bool NavigateServices::PreparePositionSource() {
  NoteDefaultRan("NavigateServices::PreparePositionSource");
  MEASURED_POSITION measured{};
  CLocation grid;
  return gnss::AcquirePosition(measured, grid, nullptr, false, false, false);
}

bool NavigateServices::CheckGpsReady() {
  NoteDefaultRan("NavigateServices::CheckGpsReady");
  return marvek::ui::InstrumentHooksInUse().HasTsConnection() || gnss::CheckGpsReadyToMeasure();
}

NavigateServices& NavigateServicesInUse() { return g_services ? *g_services : g_defaultServices; }

NavigateServices* SetNavigateServices(NavigateServices* services) {
  NavigateServices* previous = g_services;
  g_services = services;
  return previous;
}

ZtRefPtr<CPolyAlignment> GetNavigationLine() { return NavigationLine(); }
void SetNavigationLine(ZtRefPtr<CPolyAlignment> line) { NavigationLine() = std::move(line); }

}  // namespace marvek::fieldwork

// ---- CFSNavigateMode ----

CFSNavigateMode::CFSNavigateMode() = default;
CFSNavigateMode::~CFSNavigateMode() = default;

bool CFSNavigateMode::Create() {
  if (!CFSFieldWorkMode::Create()) return false;
  SetHiddenValueBars(kHiddenBars);
  return true;
}

bool CFSNavigateMode::Deactivate() {
  ClearMapTargetPosition();
  return CFSFieldWorkMode::Deactivate();
}

CFSModeMenu* CFSNavigateMode::CreateModeMenu(int menuId) {
  if (menuId != kSettingsMenu) return CFSFieldWorkMode::CreateModeMenu(menuId);
  auto* menu = new CFSBasicNavigateSettingsMenu();
  CFSDocument* document = GetDocument();
  menu->m_navigateRoadAllowed = document && document->IsRoadLoaded();
  menu->Build();
  return menu;
}

bool CFSNavigateMode::DesignNamesChanged() {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const bool changed =
      document->GetDesignName() != m_designName || document->GetSecondDesignName() != m_secondDesignName;
  m_designName = document->GetDesignName();
  m_secondDesignName = document->GetSecondDesignName();
  return changed;
}

const CLocation* CFSNavigateMode::PlanPosition(const void* position) {
  const auto* at = static_cast<const CLocation*>(position);
  return at && at->IsValid() ? at : nullptr;
}

void CFSNavigateMode::SetTarget(const CLocation& position, const CString& name) {
  m_target = position;
  m_targetName = name;
  if (auto* bar = dynamic_cast<CFSModeToolBarForBasicNavigate*>(Toolbar())) {
    if (name.IsEmpty())
      bar->ShowTwoValues(position.y, position.x);
    else
      bar->ShowTargetName(name);
  }
  Values().SetDesignElevation(position.z);
  Values().SetReferenceSurfaceElevation(SubgradeAt(position));
  GetGlobalMap().SetMapTargetPosition(position);
  PublishMapObjects();
}

void CFSNavigateMode::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  if (!m_target.IsValid()) return;
  AddMapPoint(m_target, kTargetMarkSize, false, kGreen);
  if (m_position.IsValid()) AddMapLine(m_position, m_target, kGreen, kNormalPen, false, false);
}

// ---- navigate to a point ----

CFSModeToolBar* CFSNavigatePointMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForBasicNavigate").release(); }

bool CFSNavigatePointMode::Enter(CFSBaseMode* previous) {
  if (!PrepareToStart()) return false;
  if (!previous || DesignNamesChanged()) {
    PushMode(kPickMode);
    return true;
  }
  auto* pick = previous->GetModeId() == kPickMode ? dynamic_cast<CFSSelectPointMode*>(previous) : nullptr;
  if (pick && pick->IsCancelled()) return false;
  if (!CFSFieldWorkMode::Enter(previous)) return false;
  if (pick) {
    m_target = pick->GetPick().location;
    m_targetName = pick->GetPick().name;
  }
  SetTarget(m_target, m_targetName);
  SetViewState(kViewPlan, kViewFlagsTarget);
  SetAlignmentLayerObject(0, nullptr);
  return true;
}

bool CFSNavigatePointMode::Resume() {
  if (!CFSFieldWorkMode::Resume()) return false;
  SetTarget(m_target, m_targetName);
  SetAlignmentLayerObject(0, nullptr);
  return true;
}

void CFSNavigatePointMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                      std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  const CLocation* at = PlanPosition(position);
  if (!at || !m_target.IsValid()) return;
  m_position = *at;
  double cutFill = kNullValue;
  HeightDifference(m_target, *at, cutFill);
  CFieldWorkValues& values = Values();
  values.SetCutFill(cutFill);
  values.SetMeasuredElevation(at->z);
  values.SetNavigation(false, *at, m_target);
  values.SetDesignElevation(m_target.z);
  values.SetReferenceSurfaceElevation(SubgradeAt(*at));
  PublishMapObjects();
}

// ---- navigate to a line ----

CFSModeToolBar* CFSNavigateLineMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForBasicNavigate").release(); }

bool CFSNavigateLineMode::Enter(CFSBaseMode* previous) {
  if (!PrepareToStart()) return false;
  if (!previous || DesignNamesChanged()) {
    PushMode(kPickMode);
    return true;
  }
  auto* pick = previous->GetModeId() == kPickMode ? dynamic_cast<CFSSelectLineMode*>(previous) : nullptr;
  if (pick && pick->IsCancelled()) return false;
  if (!CFSFieldWorkMode::Enter(previous)) return false;
  if (pick && pick->GetCurrentLine()) marvek::fieldwork::SetNavigationLine(pick->TakeCurrentLine());
  ZtRefPtr<CPolyAlignment> line = marvek::fieldwork::GetNavigationLine();
  if (!line) return true;
  SetAlignmentLayerObject(0, line.Get());
  SetCurrentObjectAndStation(ZtRefPtr<CAlignment>(line.Get()));
  SetViewState(kViewPlan, kViewFlagsTarget);
  return true;
}

bool CFSNavigateLineMode::Resume() {
  if (!CFSFieldWorkMode::Resume()) return false;
  SetAlignmentLayerObject(0, marvek::fieldwork::GetNavigationLine().Get());
  return true;
}

bool CFSNavigateLineMode::Deactivate() {
  SetAlignmentLayerObject(0, nullptr);
  return CFSNavigateMode::Deactivate();
}

void CFSNavigateLineMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                     std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  const CLocation* at = PlanPosition(position);
  ZtRefPtr<CPolyAlignment> line = marvek::fieldwork::GetNavigationLine();
  if (!at || !line) return;
  m_position = *at;
  m_foot = CLocation(kNullValue, kNullValue, kNullValue);
  m_endMark = m_foot;
  line->FootPoint(m_foot, *at, GetDocument(), 0);
  double station = kNullValue, offset = kNullValue;
  line->StationOffsetOfPoint(*at, station, offset, true);
  if (IsValidValue(station)) {
    if (station < line->GetStartStation())
      line->GetStartPoint(m_endMark);
    else if (station > line->GetEndStation())
      line->GetEndPoint(m_endMark);
  }
  SetTarget(m_foot, CString());
  if (!m_target.IsValid()) return;
  CFieldWorkValues& values = Values();
  values.SetCutFill(SubtractOrUnset(m_foot.z, at->z));
  values.SetMeasuredElevation(at->z);
  values.SetNavigation(false, *at, m_foot);
  values.SetDesignElevation(m_foot.z);
  values.SetReferenceSurfaceElevation(SubgradeAt(*at));
  values.SetStationOffset(ZtRefPtr<CAlignment>(line.Get()), station, offset);
  PublishMapObjects();
}

void CFSNavigateLineMode::OnPublishPlanObjects() {
  CFSNavigateMode::OnPublishPlanObjects();
  if (m_foot.IsValid() && m_endMark.IsValid()) AddMapLine(m_foot, m_endMark, kGreen, kNormalPen, false, false);
}

// ---- navigate along a road ----

CFSNavigateRoadMode::CFSNavigateRoadMode() = default;
CFSNavigateRoadMode::~CFSNavigateRoadMode() = default;

CFSModeToolBar* CFSNavigateRoadMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForBasicNavigate").release(); }

bool CFSNavigateRoadMode::Enter(CFSBaseMode* previous) {
  if (!PrepareToStart()) return false;
  const bool pickFirst = !previous || DesignNamesChanged();
  if (pickFirst) {
    if (!GetCurrentRoadProject()) {
      SwitchMode(kMeasureMode);
      return true;
    }
    if (!GetCurrentRoadEngine() || RoadCount() != 1) {
      PushMode(kPickMode);
      return true;
    }
  }
  auto* pick = previous && previous->GetModeId() == kPickMode ? dynamic_cast<CFSSelectRoadMode*>(previous) : nullptr;
  if (pick && pick->IsCancelled()) return false;
  if (!CFSFieldWorkMode::Enter(previous)) return false;
  if (pick)
    m_roadIndex = pick->GetSelectedRoad();
  else if (pickFirst)
    m_roadIndex = 0;
  if (m_roadIndex >= 0) TakeRoad();
  SetViewState(kViewPlan, kViewFlagsTarget);
  return true;
}

void CFSNavigateRoadMode::TakeRoad() {
  ClearCurrentObject();
  UseRoadAlignment();
  SetAlignmentLayerObject(0, GetRoadingAlignment().Get());
  m_station = m_offset = m_direction = kNullValue;
}

bool CFSNavigateRoadMode::Resume() {
  if (!CFSFieldWorkMode::Resume()) return false;
  UseRoadAlignment();
  return true;
}

CFSModeMenu* CFSNavigateRoadMode::CreateModeMenu(int menuId) {
  CFSModeMenu* menu = CFSNavigateMode::CreateModeMenu(menuId);
  if (menu && (menuId == kWorkModeMenu || menuId == kSettingsMenu))
    menu->SetItemEnabled(kNavigateRoadItem, RoadCount() > 1);
  return menu;
}

void CFSNavigateRoadMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                     std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  const auto* at = static_cast<const CLocation*>(position);
  if (!at || !at->IsValid3D()) return;
  if (!marvek::fieldwork::NavigateServicesInUse().CheckGpsReady()) return;
  m_position = *at;
  ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
  const CRoadEngine* engine = GetCurrentRoadEngine();
  m_station = m_offset = kNullValue;
  m_designPoint = CLocation(kNullValue, kNullValue, kNullValue);
  m_direction = kNullValue;
  if (road) road->StationOffsetOfPoint(*at, m_station, m_offset, true);
  if (engine && IsValidValue(m_station) && engine->PointAtStation(m_station, m_designPoint, m_direction)) {
    // Left of the centreline the direction turns to face the position, kept within one turn.
    if (IsValidValue(m_offset) && m_offset < 0.0) m_direction = std::fmod(m_direction + kPi, 2.0 * kPi);
  }
  if (road) road->SideOfPoint(*at, m_side);
  m_crossSection = IsValidValue(m_station) ? StationPickerHooksInUse().RoadSectionAt(m_station) : nullptr;

  if (m_designPoint.IsValid3D() && IsValidValue(m_direction)) {
    m_sectionLine.Set(m_direction, m_side == 0, m_designPoint);
    ModeSectionPosition section;
    section.position = m_designPoint;
    section.index = m_side == 0 ? 1 : 0;
    section.section = m_crossSection.Get();
    section.station = m_direction;
    HostShowPosition(&section);
    m_sectionValid = true;
  } else {
    m_sectionValid = false;
    HostLayout();
  }
  GetGlobalMap().SetMapTargetPosition(m_designPoint);

  CFSDocument* document = GetDocument();
  double design = document ? GetDesignElevationAt(*at, *document) : kNullValue;
  if (!IsValidValue(design)) design = m_designPoint.z;
  double verticalOffset = gWorkOrder.Roadway.Subgrade;
  if (verticalOffset != 0.0 && gWorkOrder.Roadway.OffsetDirection) verticalOffset = -verticalOffset;

  CFieldWorkValues& values = Values();
  values.SetNavigation(false, *at, m_designPoint);
  values.SetCutFill(SubtractOrUnset(design, at->z));
  values.SetDesignElevation(design);
  values.SetReferenceSurfaceElevation(SubgradeAt(*at));
  values.SetMeasuredElevation(at->z);
  values.SetVerticalOffset(verticalOffset, true);
  if (road) values.SetStationOffset(ZtRefPtr<CAlignment>(road.Get()), m_station, m_offset);
  PublishMapObjects();
}

void CFSNavigateRoadMode::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  if (m_position.IsValid() && m_designPoint.IsValid())
    AddMapLine(m_position, m_designPoint, kGreen, kNormalPen, false, false);
  if (!m_crossSection) return;
  for (int segment = 0; segment < m_crossSection->GetSegmentCount(); ++segment) {
    std::vector<CSectionNode> nodes;
    m_crossSection->GetNodes(segment, 1, nodes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].hidden) continue;
      AddMapPoint(nodes[i].world, kNodeMarkSize, false, kSectionColour);
      if (i + 1 < nodes.size() && !nodes[i + 1].hidden)
        AddMapLine(nodes[i].world, nodes[i + 1].world, kSectionColour, kNormalPen, false, false);
    }
  }
}

void CFSNavigateRoadMode::OnPublishSectionObjects() {
  m_objects->RemoveAll();
  CLocation at;
  if (!m_sectionLine.WorldToSection(m_position, at)) return;
  const CLocation position(at.x, at.y);
  if (m_sectionValid && m_crossSection) {
    marvek::fieldwork::SectionGuide guide;
    if (!marvek::fieldwork::FindSectionGuide(*m_crossSection, position.x, guide)) return;
    AddMapLine(guide.from, guide.to, kRed, kNormalPen, false, false);
    AddMapLine(position, CLocation(position.x, guide.elevation), kGreen, kNormalPen, false, false);
    return;
  }
  CFSDocument* document = GetDocument();
  const bool surface = document && document->IsSurfaceLoaded(SurfaceSlot::kDesign);
  if (m_crossSection || surface || !m_designPoint.IsValid3D()) return;
  const CLocation design(0.0, m_designPoint.z);
  const CLocation level(position.x, m_designPoint.z);
  AddMapPoint(design, kTargetMarkSize, false, kRed);
  AddMapPoint(level, kTargetMarkSize, false, kGreen);
  AddMapLine(design, level, kRed, kNormalPen, false, false);
  AddMapLine(position, level, kGreen, kNormalPen, false, false);
}
