/*
 * Lets the operator choose a road of the loaded road design, by a tap on the map or from a list,
 * and draws the roads in plan. LoadRoads comes first: it builds one outline per road and remembers
 * which road was open, so that RestoreRoad can go back to it. Taps and list choices both end in
 * SelectRoadIndex, which opens the road and rebuilds the map objects. The road design has a single
 * open road that all these steps share, so code that opens roads just to look at them must put the
 * earlier one back.
 */
#include "app/modes/pickers/RoadSelectionComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/formats/dxf/DxfLineVertices.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/segments/Segment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/WordSort.h"
#include "platform/core/app/AppServices.h"

using marvek::modes::CPickSource;
using marvek::modes::CRoadProject;
using marvek::modes::GetCurrentRoadProject;

namespace {

// Reach of a tap in screen pixels; PickRoadAt converts it to a world distance, so the reach on the
// ground follows the map scale.
constexpr int kPickPixels = 24;
constexpr int kMsgNoRoadDesign = 7338;
constexpr int kLoadingTitle = 13000;
constexpr int kLoadingMessage = 6526;
constexpr int kMsgRoadNotOpened = 6712;
constexpr unsigned kRoadListTitle = 6643;
constexpr unsigned kRoadChoicePrompt = 6713;
constexpr int kMsgNoRoadSelected = 6777;
constexpr UINT kListTemplate = 20570;

constexpr COLORREF kRoadColour = 0xFF0000;          // blue
constexpr COLORREF kSelectedRoadColour = 0x0000FF;  // red
constexpr COLORREF kBeforeStartColour = 0x808080;   // grey
constexpr double kOnSegmentTolerance = 0.1;

// Design-model work under way for as long as it lives.
class EngineWork {
 public:
  EngineWork() { IncrementEngineBusyCount(); }
  ~EngineWork() { DecrementEngineBusyCount(); }
  EngineWork(const EngineWork&) = delete;
  EngineWork& operator=(const EngineWork&) = delete;
};

// Turns "no road open" into -1, the value that m_savedRoad, m_selectedRoad and ReopenRoad also use
// for none.
int OpenRoadIndex(const CRoadProject& project) {
  int index = -1;
  return project.GetOpenRoadIndex(index) ? index : -1;
}

// The error text of a road that could not be opened.
void ShowRoadNotOpened(const CRoadProject* project) {
  // Text number 0 means the engine has no error to report, and the general message is shown
  // instead.
  const int textId = project ? project->GetLastErrorTextId() : 0;
  ShowMessageById(textId != 0 ? textId : kMsgRoadNotOpened, MB_OK);
}

}  // namespace

// Names that compare equal keep their order. Callers sort a copy for display and keep the unsorted
// names, whose positions still lead back to the road indexes.
void SortRoadNames(std::vector<CString>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const CString& a, const CString& b) { return lstrcmpW(a, b) < 0; });
}

CFSSelectRoadComponent::CFSSelectRoadComponent(CPickSource* source) : m_source(source) {}

CFSSelectRoadComponent::~CFSSelectRoadComponent() {
  FreeRoadOutlines();
  m_roadObjects.RemoveAll();
}

CPickSource& CFSSelectRoadComponent::Source() const {
  return m_source ? *m_source : marvek::modes::PickSourceInUse();
}

// Returns false without a road design or after a cancel, true otherwise, even when the design has
// no roads.
bool CFSSelectRoadComponent::LoadRoads() {
  CRoadProject* project = GetCurrentRoadProject();
  if (!project) {
    ShowMessageById(kMsgNoRoadDesign, MB_OK);
    return false;
  }
  // Lives until the function returns, so the engine counts as busy during the selection or
  // reopening below as well.
  EngineWork busy;
  bool built = false;
  {
    CCancelDialog progress;
    progress.CreateById(kLoadingTitle, kLoadingMessage, true, 0, 100);
    built = BuildRoadOutlines(progress);
    progress.DestroyWindow();
  }
  if (built) {
    // With no road open this is -1, and SelectRoadIndex then just draws every outline as
    // unselected.
    m_savedRoad = OpenRoadIndex(*project);
    SelectRoadIndex(m_savedRoad);
    return true;
  }
  int open = -1;
  if (project->GetOpenRoadIndex(open)) {
    project->CloseRoad();
    project->OpenRoad(open);
  }
  return false;
}

// Keeps m_outlines[i] matched to road i: a road without plan entities still gets an empty outline,
// as leaving it out would shift all later indexes. A cancel discards the outlines built so far, so
// no partial set remains.
bool CFSSelectRoadComponent::BuildRoadOutlines(CCancelDialog& progress) {
  FreeRoadOutlines();
  CRoadProject* project = GetCurrentRoadProject();
  const int count = project ? project->GetRoadCount() : 0;
  if (count < 1) return true;
  for (int i = 0; i < count; ++i) {
    if (progress.CheckCancel()) {
      FreeRoadOutlines();
      return false;
    }
    // The percentage counts finished roads: with 4 roads it goes 0, 25, 50, 75.
    progress.SetProgress(100 * i / count);
    std::vector<std::unique_ptr<CDxf2dEntity>> entities;
    project->GetPlanEntities(entities, i);
    // Borrowed pointers; the entities are owned by the vector above and go with it at the end of
    // each pass.
    std::vector<const CDxf2dEntity*> plan;
    plan.reserve(entities.size());
    for (const auto& entity : entities) plan.push_back(entity.get());
    auto outline = std::make_unique<CPolyRecord>();
    AppendEntityVerticesToLine(plan, *outline);
    m_outlines.push_back(std::move(outline));
  }
  return true;
}

// A negative index closes whatever is open. A road that is already open is not opened a second
// time.
void CFSSelectRoadComponent::ReopenRoad(CRoadProject& project, int index) {
  if (index < 0) {
    project.CloseRoad();
    return;
  }
  if (OpenRoadIndex(project) != index) project.OpenRoad(index);
}

// Finds the road nearest to the tap by opening each one and reading its offset. Roads sharing the
// nearest alignment are equally good, so the operator is asked to choose among them. The result is
// false when an alignment handle cannot be read or the question is abandoned; a tap with no road
// in reach still gives true.
bool CFSSelectRoadComponent::PickRoadAt(const CLocation& position) {
  CRoadProject* project = GetCurrentRoadProject();
  if (!project) return true;

  // The scan below opens every road in turn. When it ends without a choice, the road that was
  // open before is opened again, so that the road design's current road changes only when the
  // operator chooses one (rather than staying on the road the scan opened last).
  const int openBefore = OpenRoadIndex(*project);
  std::vector<int> candidates;
  {
    marvek::CWaitCursor wait;
    const double tolerance = Source().PixelsToWorld(kPickPixels);
    double bestOffset = std::numeric_limits<double>::max();
    std::uintptr_t currentHandle = 0;
    // Road 0 is opened only to give currentHandle a real starting value for the comparisons in the
    // loop.
    project->OpenRoad(0);
    if (!project->GetAlignmentHandle(currentHandle)) {
      ReopenRoad(*project, openBefore);
      return false;
    }
    project->CloseRoad();

    const int count = project->GetRoadCount();
    for (int i = 0; i < count; ++i) {
      double station = 0.0;
      double offset = 0.0;
      if (!project->OpenRoad(i) || !project->GetStationOffset(position, station, offset)) continue;
      // The offset is signed, so its size is what counts on either side of the road.
      const double distance = std::fabs(offset);
      std::uintptr_t handle = 0;
      if (!project->GetAlignmentHandle(handle)) {
        ReopenRoad(*project, openBefore);
        return false;
      }
      // Example with a tolerance of 5: roads 0 and 1 on alignment A at offset 4, roads 2 and 3 on
      // B at offset -2. Road 0 starts the list, road 1 joins through the shared handle, road 2 is
      // nearer on another alignment and replaces both, and road 3 joins it. The candidates are 2
      // and 3.
      if (distance < bestOffset && distance <= tolerance) {
        bestOffset = distance;
        if (handle != currentHandle) candidates.clear();
        candidates.push_back(i);
        currentHandle = handle;
      } else if (handle == currentHandle && !candidates.empty()) {
        // Roads on one horizontal alignment are equally near.
        candidates.push_back(i);
      }
    }
  }

  if (candidates.empty()) {
    ReopenRoad(*project, openBefore);
    return true;
  }
  if (candidates.size() == 1) {
    SelectRoadIndex(candidates.front());
    return true;
  }

  // Runs parallel to candidates: names[i] belongs to road candidates[i]. The sorted copy loses
  // that link, so the choice is traced back by its text.
  std::vector<CString> names;
  for (int index : candidates) {
    CString name;
    project->GetRoadName(index, name);
    names.push_back(name);
  }
  std::vector<CString> offered = names;
  SortRoadNames(offered);
  CFSNumKeyHelpPopup popup(false);
  popup.SetPrompt(LoadResString(kRoadChoicePrompt));
  for (const CString& name : offered) popup.AddItem(name, true);
  const bool chosen = popup.DoModal() == IDOK;
  // Selections count from 1, so number 2 is offered[1]; anything outside 1 to the number of names
  // counts as no choice.
  const int number = popup.TakeSelection();
  if (!chosen || number < 1 || number > static_cast<int>(offered.size())) {
    ReopenRoad(*project, openBefore);
    return false;
  }
  const CString& choice = offered[static_cast<std::size_t>(number - 1)];
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (names[i].Compare(choice) == 0) {
      SelectRoadIndex(candidates[i]);
      break;
    }
  }
  return true;
}

bool CFSSelectRoadComponent::ChooseRoadFromList() {
  CRoadProject* project = GetCurrentRoadProject();
  if (!project) return false;
  const int count = project->GetRoadCount();
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) {
    CString name;
    project->GetRoadName(i, name);
    names.push_back(name);
  }
  std::vector<CString> listed = names;
  SortRoadNames(listed);

  CFSListSelectionDlg dialog(kListTemplate);
  dialog.SetTitle(LoadResString(kRoadListTitle));
  for (const CString& name : listed) dialog.m_entries.Add(name);
  CString openName;
  // The road that is open now is preselected, looked up by name because the sorted list no longer
  // follows road order.
  const int open = OpenRoadIndex(*project);
  if (open >= 0 && project->GetRoadName(open, openName)) {
    const auto found = std::find_if(listed.begin(), listed.end(),
                                     [&](const CString& name) { return name.Compare(openName) == 0; });
    if (found != listed.end()) dialog.m_selectedIndex = static_cast<int>(found - listed.begin());
  }
  if (dialog.DoModal() != IDOK) return false;
  for (int i = 0; i < count; ++i) {
    if (names[static_cast<std::size_t>(i)].Compare(dialog.m_selectedText) == 0) {
      SelectRoadIndex(i);
      return true;
    }
  }
  return false;
}

// A negative index clears the selection without opening or closing anything. If the road cannot be
// opened, the error is shown and the selection falls back to -1 rather than naming a road that is
// not open.
bool CFSSelectRoadComponent::SelectRoadIndex(int index) {
  m_selectedRoad = index;
  CRoadProject* project = GetCurrentRoadProject();
  if (index >= 0) {
    if (!project || !project->OpenRoad(index)) {
      ShowRoadNotOpened(project);
      m_selectedRoad = -1;
      RebuildRoadObjects();
      return false;
    }
    project->GetRoadName(index, m_roadName);
  }
  // Has to follow OpenRoad, since DrawSelectedRoad asks the design for the open road's first
  // cross-section.
  RebuildRoadObjects();
  RedrawMap();
  return true;
}

bool CFSSelectRoadComponent::ConfirmSelection() {
  if (m_selectedRoad < 0) {
    ShowMessageById(kMsgNoRoadSelected, MB_OK);
    return false;
  }
  CRoadProject* project = GetCurrentRoadProject();
  bool opened = false;
  {
    // The wait cursor ends with this block, before any error message appears.
    marvek::CWaitCursor wait;
    opened = project && project->OpenRoad(m_selectedRoad);
  }
  // A road that cannot be opened now is not confirmed: the mode would go on without it.
  if (!opened) ShowRoadNotOpened(project);
  return opened;
}

void CFSSelectRoadComponent::RestoreRoad() {
  if (CRoadProject* project = GetCurrentRoadProject()) {
    // The design is left with no open road if none was open at loading or none is selected now;
    // otherwise the road saved by LoadRoads is opened again.
    if (m_savedRoad == -1 || m_selectedRoad == -1)
      project->CloseRoad();
    else
      project->OpenRoad(m_savedRoad);
  }
  m_roadName.Empty();
  m_selectedRoad = -1;
}

void CFSSelectRoadComponent::FreeRoadOutlines() { m_outlines.clear(); }

// With three outlines and road 1 selected, 0 and 2 are added in blue and 1 last in red. A
// selection of -1 leaves all of them blue.
void CFSSelectRoadComponent::RebuildRoadObjects() {
  m_roadObjects.RemoveAll();
  const int count = static_cast<int>(m_outlines.size());
  for (int i = 0; i < count; ++i)
    if (i != m_selectedRoad)
      CreateMapPolyObj(m_roadObjects, m_outlines[static_cast<std::size_t>(i)].get(), kRoadColour, true, false);
  if (m_selectedRoad >= 0 && m_selectedRoad < count)
    if (CRoadProject* project = GetCurrentRoadProject())
      DrawSelectedRoad(*project, *m_outlines[static_cast<std::size_t>(m_selectedRoad)]);
}

void CFSSelectRoadComponent::DrawSelectedRoad(CRoadProject& project, const CPolyRecord& outline) {
  CreateMapPolyObj(m_roadObjects, &outline, kSelectedRoadColour, true, false);
  const ZtRefPtr<CRoadCrossSection> section = project.GetCrossSectionAt(project.GetStartStation());
  CLocation centre;
  // Without a first section or its centre-line point, the road stays red over its whole length.
  if (!section || !section->PointAtOffset(0.0, centre)) return;

  // The alignment before the road's first cross-section: the outline up to the centre-line
  // point of that section.
  CPolyRecord before;
  // Each segment normally starts where the last one ended, so a point equal to the current end is
  // skipped; otherwise inner vertices would be stored twice.
  auto append = [&before](const CLocation& point) {
    if (before.IsEmpty() || !LocationsEqual(before.GetEndPoint(), point)) before.AppendPosition(point);
  };
  const int segments = outline.GetSegmentCount();
  for (int i = 0; i < segments; ++i) {
    const CSegment* segment = outline.GetSegment(i);
    if (!segment) continue;
    const CLocation start = segment->GetStartPoint();
    const CLocation end = segment->GetEndPoint();
    append(start);
    // The first segment that holds the centre point ends the grey part. For segments A-B and B-C
    // with the centre M on B-C, the line becomes A, B, M.
    if (IsPointOnSegment(start, centre, end, kOnSegmentTolerance)) {
      append(centre);
      break;
    }
    append(end);
  }
  CreateMapPolyObj(m_roadObjects, &before, kBeforeStartColour, true, false);
}
