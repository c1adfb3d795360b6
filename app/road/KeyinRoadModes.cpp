/*
 * Lets an operator key in a road on the map in three linked modes: the initial mode picks the
 * road, the positions mode walks along it from template to template, and the editing mode changes
 * the template at one position. They share a base mode that sets up the key bar, edit boxes and
 * map objects and turns mode commands into method calls, and they work on whatever GetCurrentRoad
 * and GetRoadingAlignment return at the time. The positions mode pushes the editor, which takes
 * its length from the mode it was entered from. Edits stay in the template object until the editor
 * saves it and writes the road, after which the cached cross-sections have to be dropped before
 * they are drawn again. RegisterKeyinRoadModes must run before the modes can be requested by
 * number.
 */
#include "app/road/KeyinRoadModes.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/geometry/road/RoadTie.h"
#include "app/geometry/road/RoadTieMapObjects.h"
#include "app/road/RoadCompoundBars.h"
#include "app/road/RoadTemplate.h"
#include "app/road/TemplateNameDlgs.h"
#include "app/foundation/values/Units.h"
#include "app/road/VexlibRoad.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

using namespace marvek::modes;

constexpr int kPointFromStationOffsetMode = 4142, kPointByDeflectionMode = 4147;
constexpr UINT kIconCreateEdit = 14477, kIconTemplatePositions = 14479, kIconStationOffset = 14363,
               kIconDeflection = 20627;
constexpr UINT kHelpCreateEdit = 25, kHelpTemplatePositions = 24, kHelpStationOffset = 7140, kHelpDeflection = 28;
constexpr UINT kTextClose = 5027, kTextNext = 5031;
constexpr UINT kTextInitialTitle = 15268, kTextPrompt = 7331;
constexpr unsigned kCmdAux = 20488;
constexpr unsigned kModeCodeClose = 2;
// A COLORREF holds its bytes as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kFirstTieColour = 0x0000FF, kSecondTieColour = 0xFF0000;

// The ties of a cross-section into the map objects: each tie's first segment red, its second
// blue, an open end drawn as an infinite line.
void AddSectionTies(CMapObjectList& objects, CRoadXSection* section) {
  // Callers pass the result of GetSectionAtLength straight on, and that may be null where the road
  // has no section; then nothing is added.
  if (!section) return;
  ZtRefPtrArray<CRoadTie>& ties = section->GetTies();
  for (std::intptr_t i = 0; i < ties.GetSize(); ++i) {
    if (const auto first = ties[i]->GetFirstLink()) AddTieSegmentMapObjects(objects, *first, kFirstTieColour, 1, false, false);
    if (const auto second = ties[i]->GetSecondLink()) AddTieSegmentMapObjects(objects, *second, kSecondTieColour, 1, false, false);
  }
}

}  // namespace

FSKeyinRoadModeDlgs::FSKeyinRoadModeDlgs() : CFSModeDlg(nullptr, kKeyinRoadInitialMode, kKeyinRoadInitialMode, false) {}

// Turns the framework's result into the matching way of closing the dialog; anything other than
// accepted counts as cancelled.
bool FSKeyinRoadModeDlgs::EndModes(int result) {
  if (result == kModeResultAccepted)
    OnOK();
  else
    OnCancel();
  return true;
}

// Each button sends a switch request with its mode number. Add gets a plain pointer while m_items
// takes the ownership; moving the unique_ptr does not move the button, so the pointer handed to
// Add stays good for as long as m_items lives.
CFSKeyinRoadIconButtonSet::CFSKeyinRoadIconButtonSet() {
  const struct {
    UINT icon;
    int mode;
    UINT help;
  } buttons[] = {{kIconCreateEdit, kKeyinRoadCreationEditMode, kHelpCreateEdit},
                 {kIconTemplatePositions, kKeyinRoadTemplatePositionsMode, kHelpTemplatePositions},
                 {kIconStationOffset, kPointFromStationOffsetMode, kHelpStationOffset},
                 {kIconDeflection, kPointByDeflectionMode, kHelpDeflection}};
  for (const auto& b : buttons) {
    auto button = std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, b.icon, b.mode, b.help);
    Add(button.get());
    m_items.push_back(std::move(button));
  }
}

void CFSKeyinRoadOpBar1::SetIconButtonSet(CFSModeIconButtonSet* set) {
  CFSModeIconButtonLeftMapBar::SetIconButtonSet(set);
  // The four icons are refreshed after the base class has taken the set, since before that the bar
  // has no buttons from it to refresh.
  for (UINT icon : {kIconCreateEdit, kIconTemplatePositions, kIconStationOffset, kIconDeflection}) RefreshButton(icon);
}

// ---- the base mode ----

CFSKeyinRoadBaseMode::CFSKeyinRoadBaseMode() { m_opBar.SetIconButtonSet(&m_iconButtons); }

CFSKeyinRoadBaseMode::~CFSKeyinRoadBaseMode() { m_editBoxes.DetachAll(); }

// The completion handler takes a plain function, so Create passes `this` as the context. The cast
// must name the same class as that `this`, because a void pointer carries no type to adjust by.
void CFSKeyinRoadBaseMode::InputComplete(void* context) { static_cast<CFSKeyinRoadBaseMode*>(context)->OnInputComplete(); }

// Derived modes call this first and then change what it set up: the template editor clears the
// left bar and gives both keys other texts and commands. Doing that before this call would be
// overwritten here.
bool CFSKeyinRoadBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  AddLeftBar(&m_opBar);
  UpdateToolbarItem(GetModeId());
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_modeCancelKey.SetTextById(kTextClose, FALSE);
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    keys->m_modeOkKey.SetTextById(kTextNext, FALSE);
    keys->SetOkKeyCommand(1);
    // The OK key gets a text and a command but stays hidden; a mode that wants it must call
    // ShowOkKey, as the template editor does.
    keys->HideOkKey();
  }
  m_editBoxes.AddCompletionHandler(&CFSKeyinRoadBaseMode::InputComplete, this);
  return true;
}

// Empties both the map objects and the alignment layer. Enter calls it, so a derived mode must set
// its alignment after the base Enter, or the line is wiped again.
void CFSKeyinRoadBaseMode::ResetDisplay() {
  ClearMapObjects();
  SetAlignmentLayerObject(0, nullptr);
}

bool CFSKeyinRoadBaseMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  ResetDisplay();
  return true;
}

bool CFSKeyinRoadBaseMode::Exit() {
  m_objects->RemoveAll();
  m_editBoxes.DetachAll();
  return CFSMapMode::Exit();
}

bool CFSKeyinRoadBaseMode::Deactivate() {
  // The result is ignored here, so a box cannot hold up the deactivation. Commands that need the
  // typed value use EndEditAll(TRUE) and stop when it fails.
  m_editBoxes.EndEditAll(FALSE);
  return CFSMapMode::Deactivate();
}

bool CFSKeyinRoadBaseMode::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  return m_editBoxes.OnKeyDown(key, repeat, flags) != FALSE;
}

// Returning true means the command was handled. The integer argument changes its meaning with the
// code: for a tap it is a pointer to a CLocation, for a key the key code itself.
bool CFSKeyinRoadBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeClose: PostModeMessage(kModeCodeEndAndClear, kModeResultCancelled); return true;
    case kModeCodeTap: {
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      // A tap without a location is swallowed and not passed on.
      return world ? OnMapTap(*world) : true;
    }
    case kCmdAux: OnAuxCommand(); return true;
    case kModeCodeKey: return OnKey(static_cast<unsigned>(argument), 0, 0);
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

// The mode keeps its own reference in m_alignment, since the layer is given just the bare pointer.
// With no alignment, null goes to the layer too.
void CFSKeyinRoadBaseMode::ShowRoadAlignment() {
  m_alignment = GetRoadingAlignment();
  SetAlignmentLayerObject(1, m_alignment.Get());
}

// ---- the initial mode ----

CFSKeyinRoadInitialMode::CFSKeyinRoadInitialMode() : m_prompt(std::make_unique<CFSTextItem>(LogicalScreenWidth())) {}

// The bar and its text item were handed over as plain pointers, so they are taken apart from the
// outside in: first off the mode, then the window, then the item list.
CFSKeyinRoadInitialMode::~CFSKeyinRoadInitialMode() {
  ClearTopBars();
  if (m_promptBar.GetSafeHwnd()) m_promptBar.DestroyWindow();
  m_promptBar.RemoveAllItems();
}

CString CFSKeyinRoadInitialMode::GetTitle() { return LoadResString(kTextInitialTitle); }

CFSModeToolBar* CFSKeyinRoadBaseMode::TitleToolbar() {
  ModeBarArgs args;
  args.caption = GetTitle();
  // release() gives up the ownership, so whoever calls CreateToolbar has to take charge of the
  // returned bar.
  return MakeModeBar("CFSModeToolBarForInitialKeyinRoad", args).release();
}

CFSModeToolBar* CFSKeyinRoadInitialMode::CreateToolbar() { return TitleToolbar(); }

// Written to stand a second call: the top bars are cleared first and the prompt is added only if
// the bar does not contain it yet, so neither shows up twice.
bool CFSKeyinRoadInitialMode::Create() {
  ClearTopBars();
  if (!CFSKeyinRoadBaseMode::Create()) return false;
  m_prompt->m_autoFit = TRUE;
  m_prompt->SetText(LoadResString(kTextPrompt));
  if (!m_promptBar.ContainsItem(m_prompt.get())) m_promptBar.AddItem(m_prompt.get(), 0);
  AddTopBar(&m_promptBar);
  return true;
}

bool CFSKeyinRoadInitialMode::Enter(CFSBaseMode* previous) {
  if (!CFSKeyinRoadBaseMode::Enter(previous)) return false;
  RefreshRoad();
  return true;
}

// Another mode may have changed the road or its selection in the meantime, so the road is read
// again just as on entering.
bool CFSKeyinRoadInitialMode::Resume() {
  if (!CFSKeyinRoadBaseMode::Resume()) return false;
  RefreshRoad();
  return true;
}

// Brings picker, alignment layer and map objects in line with the current road. LoadRoads must
// come before PublishMapObjects, because OnPublishPlanObjects draws what the picker holds. Without
// a road the alignment is let go and nothing is published.
void CFSKeyinRoadInitialMode::RefreshRoad() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) {
    m_alignment = nullptr;
    return;
  }
  int index = -1;
  // GetRoadIndex returning false means no road is selected yet, so the first one is. The section
  // layer is rebuilt only if that selection succeeded and the section lines are switched on; an
  // existing selection leaves it alone.
  if (!road->GetRoadIndex(index) && road->SelectRoad(0) && gSite.Display.DrawRoadwayXSectionLines)
    GetGlobalMap().RebuildCrossSectionLayer(1);
  m_roadPicker.LoadRoads();
  ShowRoadAlignment();
  PublishMapObjects();
}

// Returns true even when no road was hit, so the tap goes no further. Picking changes the selected
// road, which is why the section layer and the alignment are fetched anew afterwards.
bool CFSKeyinRoadInitialMode::OnMapTap(const CLocation& point) {
  if (!GetCurrentRoad() || !m_roadPicker.PickRoadAt(point) || m_roadPicker.GetSelectedRoad() < 0) return true;
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(1);
  ShowRoadAlignment();
  PublishMapObjects();
  return true;
}

void CFSKeyinRoadInitialMode::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  AddMapObjects(m_roadPicker.GetRoadObjects());
}

// ---- template positions ----

namespace {

constexpr UINT kTextPositionsTitle = 15270, kTextStation = 6599;
constexpr UINT kTextNoRoadDesign = 15328, kTextNoRoadDesignDetail = 15329, kTextNoAlignment = 15330,
               kTextNotProgramsProject = 15331, kTextNoProfile = 15332, kTextNoTemplateAround = 15338,
               kTextDeleteTemplate = 15339, kTextNoTemplateHere = 15340, kTextWriteFailed = 15345;
constexpr UINT kBitmapNext = 14482, kBitmapPrevious = 20720, kBitmapTemplates = 20746, kBitmapEdit = 20721,
               kBitmapDelete = 14487, kBitmapChooseRoad = 20578;
constexpr unsigned kCmdTemplateMark = 20509;
// How close to a road end a tapped length may be and still count as the end itself. With a start
// of 100, a tap at 100.004 becomes 100, while 100.01 stays as it is.
constexpr double kEndSlack = 0.005;
constexpr int kSnapPixels = 7;
constexpr int kStationBoxWidth = 110;

// The handle is wanted only for the call; the answer is whether there is one. It depends on the
// selected road, so ChooseRoad asks again after each choice.
bool RoadHasProfile(const CVexlibRoad& road) {
  int handle = -1;
  return road.GetProfileHandle(handle, 0);
}

}  // namespace

CFSKeyinRoadViewPositionTemplate::CFSKeyinRoadViewPositionTemplate()
    : m_positionText(std::make_unique<CFSTextItem>(LogicalScreenWidth())),
      m_stationBar(LoadResString(kTextStation), kStationBoxWidth) {}

CFSKeyinRoadViewPositionTemplate::~CFSKeyinRoadViewPositionTemplate() {
  ClearTopBars();
  if (m_topBar.GetSafeHwnd()) m_topBar.DestroyWindow();
  m_topBar.RemoveAllItems();
}

CString CFSKeyinRoadViewPositionTemplate::GetTitle() { return LoadResString(kTextPositionsTitle); }

CFSModeToolBar* CFSKeyinRoadViewPositionTemplate::CreateToolbar() { return TitleToolbar(); }

// Bars are attached again on every call, but their buttons are built once, guarded by m_barsBuilt.
// The button for choosing a road is added only if the road project has more than one road at that
// first call.
bool CFSKeyinRoadViewPositionTemplate::Create() {
  if (!CFSKeyinRoadBaseMode::Create()) return false;
  ClearTopBars();
  ResetDisplay();
  m_positionText->SetText(CString());
  m_positionText->m_autoFit = TRUE;
  if (!m_barsBuilt) {
    m_barsBuilt = true;
    m_topBar.AddItem(m_positionText.get(), 0);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapNext, kCmdNextTemplate, 0), 2);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapTemplates, kCmdTemplateMark, 0), 2);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapPrevious, kCmdPreviousTemplate, 0), 2);
    if (CFSModeKeyBar* keys = KeyBar()) {
      keys->AddItem(AddModeBlankItem(m_items, 15), 1);
      keys->AddItem(AddModeBitmapButton(m_items, kBitmapEdit, kCmdEditTemplate, 0), 1);
      keys->AddItem(AddModeBitmapButton(m_items, kBitmapDelete, kCmdDeleteTemplate, 0), 1);
    }
    const CVexlibRoad* road = GetCurrentRoad();
    if (road && road->GetRoadCount() > 1 && Toolbar())
      Toolbar()->AddItem(AddModeBitmapButton(m_items, kBitmapChooseRoad, kCmdChooseRoad, 0), 2);
  }
  AddTopBar(&m_stationBar);
  AddTopBar(&m_topBar);
  m_editBoxes.AddEditBox(&m_stationBar.m_stationBox);
  return true;
}

bool CFSKeyinRoadViewPositionTemplate::Exit() {
  ClearTopBars();
  return CFSKeyinRoadBaseMode::Exit();
}

// Tells the operator why the positions cannot be shown and goes back to the initial mode. It
// returns true so that Enter can return it directly: the entry is not reported as failed, since
// the switch already decides what comes next. A second text of 0 means there is none.
bool CFSKeyinRoadViewPositionTemplate::Refuse(unsigned text, unsigned second) {
  if (second != 0) {
    CString message = LoadResString(text) + u"\n" + LoadResString(second);
    ShowMessage(message, MB_OK | MB_ICONINFORMATION);
  } else {
    ShowMessageById(static_cast<int>(text), MB_OK | MB_ICONINFORMATION);
  }
  SwitchMode(kKeyinRoadInitialMode);
  return true;
}

// The conditions are checked before the base Enter, so a refused entry leaves the display
// untouched. A road is selected before the later checks, as these look at the selected road.
bool CFSKeyinRoadViewPositionTemplate::Enter(CFSBaseMode* previous) {
  m_alignment = GetRoadingAlignment();
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) return Refuse(kTextNoRoadDesign, kTextNoRoadDesignDetail);
  if (!m_alignment) return Refuse(kTextNoAlignment);
  int index = -1;
  if (!road->GetRoadIndex(index)) road->SelectRoad(0);
  if (!road->IsWrittenByProgram()) return Refuse(kTextNotProgramsProject);
  if (!RoadHasProfile(*road)) return Refuse(kTextNoProfile);
  if (!CFSKeyinRoadBaseMode::Enter(previous)) return false;
  SetAlignmentLayerObject(1, m_alignment.Get());
  m_stations = MakeRoadStations(m_alignment);
  // The bar gets a bare pointer; m_stations holds the reference that keeps the object alive.
  m_stationBar.SetAlignment(m_stations.Get());
  double length = road->GetStartLength();
  if (auto* edited = dynamic_cast<CFSKeyinRoadEditTemplate*>(previous)) {
    length = edited->GetLength();  // back from template editing: its position
  } else {
    // Remembered only when coming from elsewhere than the editor. Coming back from it, the extents
    // would be those of the editing session, and Deactivate would later restore the wrong view.
    m_enteredPlanBox = GetGlobalMap().GetVisibleExtents(kPlanView);
    m_enteredSectionBox = GetGlobalMap().GetVisibleExtents(kCrossSectionView);
  }
  ShowPosition(length);
  return true;
}

void CFSKeyinRoadViewPositionTemplate::AfterEnter() {
  CFSKeyinRoadBaseMode::AfterEnter();
  Extents2D box;
  if (CVexlibRoad* road = GetCurrentRoad(); road && road->GetExtents(box)) GetGlobalMap().ZoomViewToBox(0, &box, kPlanView);
}

// The road may have changed while another mode was active, so the conditions of Enter are tested
// again, this time without a message. The position returns to the start of the road; the view
// returns to where it was left.
bool CFSKeyinRoadViewPositionTemplate::Resume() {
  CVexlibRoad* road = GetCurrentRoad();
  int handle = -1;
  if (!road || !road->IsWrittenByProgram() || !road->GetAlignmentHandle(handle) || !RoadHasProfile(*road)) {
    SwitchMode(kKeyinRoadInitialMode);
    return true;
  }
  if (!CFSMapMode::Resume()) return false;
  m_alignment = GetRoadingAlignment();
  if (m_alignment) SetAlignmentLayerObject(1, m_alignment.Get());
  ShowPosition(road->GetStartLength());
  CFSMap& map = GetGlobalMap();
  Extents2D box;
  // The window saved for the active view comes first. If that one is empty, the plan view is
  // zoomed to the whole road, provided the road can give its extents.
  if (HostIsCrossSectionViewActive() && !m_leftSectionBox.IsEmpty()) map.ZoomViewToWindow(m_leftSectionBox, false, kCrossSectionView);
  else if (!HostIsCrossSectionViewActive() && !m_leftPlanBox.IsEmpty()) map.ZoomViewToWindow(m_leftPlanBox, false, kPlanView);
  else if (road->GetExtents(box)) map.ZoomViewToBox(0, &box, kPlanView);
  return true;
}

// The current extents must be read before the ones from entering are restored; in the other order
// Resume would get back the restored window and not the one the operator left.
bool CFSKeyinRoadViewPositionTemplate::Deactivate() {
  CFSMap& map = GetGlobalMap();
  m_leftPlanBox = map.GetVisibleExtents(kPlanView);
  m_leftSectionBox = map.GetVisibleExtents(kCrossSectionView);
  if (!m_enteredPlanBox.IsEmpty()) map.ZoomViewToWindow(m_enteredPlanBox, false, kPlanView);
  if (!m_enteredSectionBox.IsEmpty()) map.ZoomViewToWindow(m_enteredSectionBox, false, kCrossSectionView);
  m_editBoxes.EndEditAll(FALSE);
  return CFSKeyinRoadBaseMode::Deactivate();
}

bool CFSKeyinRoadViewPositionTemplate::OnInputComplete() {
  ShowPosition(m_stationBar.GetStation());
  return true;
}

// The one place that moves the position: stepping, tapping, typing a station, choosing a road and
// deleting a template all end here. It finds the templates around the length, sets the label, the
// station box and the section, and publishes the map objects. An invalid length is ignored and the
// old position stays.
void CFSKeyinRoadViewPositionTemplate::ShowPosition(double length, double tolerance) {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_alignment || !road || !IsValidValue(length)) return;
  m_editBoxes.EndEditAll(FALSE);
  m_previousName.Empty();
  m_nextName.Empty();
  m_currentName.Empty();
  // Reset first, because a lookup that finds nothing leaves them alone. A null value here is what
  // makes ShowNextTemplate and ShowPreviousTemplate sound a signal and stay put.
  m_previousLength = m_nextLength = kNullValue;
  double found = 0;
  CString name;
  if (road->GetPreviousTemplate(length, found, name)) m_previousLength = found, m_previousName = name;
  if (road->GetNextTemplate(length, found, name)) m_nextLength = found, m_nextName = name;
  // Without a valid tolerance 0 is passed. The call also fills in m_currentName, which becomes the
  // label.
  const bool atTemplate = road->FindTemplateNear(length, m_currentName, IsValidValue(tolerance) ? tolerance : 0) >= 0;
  CString label;
  if (atTemplate) {
    // At a template A the label is "A". Between A and B it grows in two steps, "A <--" and then "A
    // <--> B". Past the last one it stays "A <--", and before the first it is "--> B". A previous
    // template without a name still counts through its length.
    label = m_currentName;
  } else if (!m_previousName.IsEmpty() || IsValidValue(m_previousLength)) {
    label.Format(u"%s <--", m_previousName);
    if (IsValidValue(m_nextLength)) {
      CString both;
      both.Format(u"%s> %s", label, m_nextName);
      label = both;
    }
  } else if (IsValidValue(m_nextLength)) {
    label.Format(u"--> %s", m_nextName);
  } else {
    label = LoadResString(kTextNoTemplateAround);
  }
  m_positionText->SetText(label);
  // The first position is shown while entering, when the bar may not have a window yet.
  if (m_topBar.GetSafeHwnd()) m_topBar.Invalidate(TRUE);
  m_length = length;
  double direction = kNullValue;
  CLocation point;
  m_alignment->PointAtStationOffset(point, length, 0, GetDocument(), &direction);
  m_crossSection = road->GetSectionAtLength(length);
  m_stationBar.SetPositionAndStation(point, length);
  m_point = point;
  // The host is told only of a position with a height; without one the station box and the plan
  // marker still follow. A dynamic_cast of a null section gives null, so a missing section needs
  // no test of its own.
  if (point.IsValid() && IsValidValue(point.z)) {
    ModeSectionPosition shown;
    shown.position = point;
    shown.section = dynamic_cast<CMapCrossSection*>(m_crossSection.Get());
    shown.station = direction;
    HostShowPosition(&shown);
    if (HostIsCrossSectionViewActive()) HostZoomExtents();  // the section at the position, whole
  }
  ClearMapObjects();
  PublishMapObjects();
}

void CFSKeyinRoadViewPositionTemplate::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  if (m_point.IsValid()) AddMapMarker(m_point, 3);
}

// The section view shows just the ties here; the marker of the position belongs to the plan view.
void CFSKeyinRoadViewPositionTemplate::OnPublishSectionObjects() {
  m_objects->RemoveAll();
  AddSectionTies(*m_objects, m_crossSection.Get());
}

// Turns a tap in the plan view into a length between the two ends of the road. Taps in the section
// view are taken but do nothing, as their coordinates are not places on the plan.
bool CFSKeyinRoadViewPositionTemplate::OnMapTap(const CLocation& point) {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_alignment || !road || HostIsCrossSectionViewActive()) return true;
  double length = kNullValue, offset = 0;
  const double start = road->GetAlignmentStart(), end = road->GetEndLength();
  if (!m_alignment->StationOffsetOfPoint(point, length, offset, false)) {
    // Off the road: the nearer end.
    CLocation first, last;
    double d = 0;
    road->GetLocationAtLength(start, first, d);
    road->GetLocationAtLength(end, last, d);
    // At equal distances the end wins, because the comparison is strict.
    length = Distance2D(point, first) < Distance2D(point, last) ? start : end;
  } else if (length < start || length - start <= kEndSlack) {
    // Clamps and rounds to the ends in one go. For a road from 0 to 250, a length of -3 or 0.002
    // becomes 0, and 249.997 or 260 becomes 250; 120 passes unchanged.
    length = start;
  } else if (length > end || end - length <= kEndSlack) {
    length = end;
  }
  // 7 pixels of the plan view: a tap near a template position snaps to it.
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  // Measured between two screen points, so the reach follows the zoom: at half a unit to the
  // pixel, 7 pixels make a tolerance of 3.5 units, and closer in it shrinks.
  const double snap = Distance2D(view.ScreenToWorldExact(0, 0), view.ScreenToWorldExact(kSnapPixels, 0));
  ShowPosition(length, snap);
  return true;
}

void CFSKeyinRoadViewPositionTemplate::ShowNextTemplate() {
  if (!IsValidValue(m_nextLength)) {
    PlayNotifySound(0);
    return;
  }
  ShowPosition(m_nextLength);
}

void CFSKeyinRoadViewPositionTemplate::ShowPreviousTemplate() {
  if (!IsValidValue(m_previousLength)) {
    PlayNotifySound(0);
    return;
  }
  ShowPosition(m_previousLength);
}

// Deletes the template exactly at the station in the box, then writes the road and shows the
// position again. The edit is ended before the station is read, so a station just typed is the one
// that counts; if the box refuses it, nothing happens.
void CFSKeyinRoadViewPositionTemplate::DeleteTemplateAt() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road || !m_editBoxes.EndEditAll(TRUE)) return;
  double length = m_stationBar.GetStation();
  CString name;
  if (road->FindTemplateNear(length, name, 0) < 0) {
    ShowMessageById(kTextNoTemplateHere, MB_OK | MB_ICONINFORMATION);
    return;
  }
  int roadIndex = -1, alignment = -1;
  road->GetRoadIndex(roadIndex);
  road->GetAlignmentHandle(alignment);
  const int index = FindTemplateIndex(alignment, roadIndex, 2, length);
  if (index >= 0 && ShowMessageById(kTextDeleteTemplate, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    RoadTemplate removed;
    removed.Load(index, roadIndex, alignment);
    removed.Remove();
    // Counted after the removal. While templates remain, only the section at this length goes and
    // the lines are made again; with the last template gone there is nothing to build sections
    // from, so they all go.
    if (road->GetTemplateCount() > 0) {
      road->DeleteCrossSectionAt(length);
      road->CreateCrossSectionLines();
    } else {
      road->DeleteAllCrossSections();
    }
  }
  road->SelectRoad(roadIndex);
  // A failed write is told; the position is shown again either way.
  if (!road->Write(false, nullptr)) ShowMessageById(kTextWriteFailed, MB_OK | MB_ICONERROR);
  // Must come before ShowPosition, which asks for the section at this length and could otherwise
  // get the one from before the deletion.
  road->ClearCrossSectionCache();
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(0);
  ShowPosition(length);
}

// Asks until a road with a profile is chosen or the list is cancelled. A rejected choice may
// already have changed the selection, so cancelling puts the remembered road back, if there was
// one.
void CFSKeyinRoadViewPositionTemplate::ChooseRoad() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) return;
  m_roadPicker.LoadRoads();
  int remembered = -1;
  road->GetRoadIndex(remembered);
  for (;;) {
    if (!m_roadPicker.ChooseRoadFromList()) {
      if (remembered >= 0) road->SelectRoad(remembered);
      return;
    }
    if (RoadHasProfile(*road)) break;
    ShowMessageById(kTextNoProfile, MB_OK | MB_ICONINFORMATION);
  }
  m_roadPicker.ConfirmSelection();
  m_alignment = GetRoadingAlignment();
  SetAlignmentLayerObject(1, m_alignment.Get());
  int chosen = -1;
  road->GetRoadIndex(chosen);
  // Choosing the same road again leaves its section lines as they are and saves the rebuild.
  if (chosen != remembered && gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(0);
  ShowPosition(road->GetStartLength());
  Extents2D box;
  if (road->GetExtents(box)) GetGlobalMap().ZoomViewToBox(0, &box, kPlanView);
  marvek::DocumentServicesInUse().RedrawMap();
}

bool CFSKeyinRoadViewPositionTemplate::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCmdNextTemplate: ShowNextTemplate(); return true;
    case kCmdPreviousTemplate: ShowPreviousTemplate(); return true;
    case kCmdDeleteTemplate: DeleteTemplateAt(); return true;
    case kCmdChooseRoad: ChooseRoad(); return true;
    case kCmdTemplateList: {
      CFSRoadPositionTemplateDlg dialog;
      dialog.DoModal();
      return true;
    }
    case kCmdEditTemplate:
      // The editor reads this mode's length when it is entered, so the push waits until the boxes
      // have accepted their input.
      if (m_editBoxes.EndEditAll(TRUE)) PostModeMessage(kModeCodeRequestPush, kKeyinRoadEditTemplateMode);
      return true;
    case kModeCodeViewType:
    case kModeCodeCrossSectionActive:
    case kModeCodeOtherViewActive: {
      // The view changed: the position is shown again in it.
      const bool handled = CFSKeyinRoadBaseMode::OnModeCommand(code, argument);
      ShowPosition(m_stationBar.GetStation());
      return handled;
    }
    default: break;
  }
  return CFSKeyinRoadBaseMode::OnModeCommand(code, argument);
}

// ---- template editing ----

namespace {

constexpr UINT kTextEditTitle = 15269, kTextCancelKey = 12005, kTextOkKey = 5062;
constexpr UINT kTextOverwriteFile = 15324, kTextDiscard = 15325, kTextInsertNeedsNode = 15326, kTextInsertNothing = 15327;
constexpr UINT kTextCopyToRight = 34, kTextCopyToLeft = 35, kTextNoTemplateFile = 15323;
constexpr UINT kBitmapImport = 20747, kBitmapExport = 20748;
// The road project could not be written (the engine refused the write).
constexpr UINT kRoadTextWriteFailed = 15345;
constexpr int kPickPixels = 24;
// Below this difference two slopes, two pick distances, or an offset and zero are taken as equal.
constexpr double kSamePlace = 0.0001;
constexpr COLORREF kSideColour = 0x000000, kOtherSideColour = 0xC0C0C0, kSelectedColour = 0x00FF00;

// For these two grid directions left and right trade places. GetSide and SetSide are the two
// crossing points: m_side is the side as the slopes bar shows it, GetSide the side as the template
// stores it.
bool SidesExchanged() {
  const int direction = GetCurrentUnitContext().GetGridDirection();
  return direction == 3 || direction == 4;
}

}  // namespace

CFSKeyinRoadEditTemplate::CFSKeyinRoadEditTemplate()
    : m_insertNodeBar(std::make_unique<CFSCompoundToolbarForInsertRoadNode>(&m_editBoxes)),
      m_slopesBar(std::make_unique<CFSCompoundToolbarForKeyinRoadSlopes>(&m_editBoxes)) {}

// The edit boxes sit in bars this object owns, so they are detached before the bars are destroyed
// with the members.
CFSKeyinRoadEditTemplate::~CFSKeyinRoadEditTemplate() {
  ClearTopBars();
  m_editBoxes.DetachAll();
  DropUnsavedTemplate();
}

CString CFSKeyinRoadEditTemplate::GetTitle() { return LoadResString(kTextEditTitle); }

CFSModeToolBar* CFSKeyinRoadEditTemplate::CreateToolbar() { return MakeModeBar("CFSModeToolBarForNodeCode").release(); }

// Sides are coded -1 for left and 0 for right. With the sides exchanged, an m_side of -1 gives 0
// and 0 gives -1. Pass this value, not m_side, to the template.
int CFSKeyinRoadEditTemplate::GetSide() const {
  if (!SidesExchanged()) return m_side;
  return m_side == -1 ? 0 : -1;
}

// The inverse of GetSide: under the same grid direction, GetSide returns what was set here.
void CFSKeyinRoadEditTemplate::SetSide(int side) { m_side = SidesExchanged() ? (side == -1 ? 0 : -1) : side; }

// Turns a place in the section's node list, which runs from left to right, into the template's
// index on one side, counted outward from the centre. With 3 left and 3 right nodes the list has 5
// entries: on the left 0, 1, 2 become 2, 1, 0, and on the right 2, 3, 4 become 0, 1, 2. Entry 2 is
// the centre and belongs to both. A negative result, which may be below -1, means the node is not
// on that side.
int CFSKeyinRoadEditTemplate::TemplateIndex(int node, int side) const {
  if (!m_template) return -1;
  const int left = m_template->GetRoadShapeNodeCount(-1), right = m_template->GetRoadShapeNodeCount(0);
  if (side == -1) return node < left ? left - node - 1 : -1;
  const int index = left > 0 ? node + 1 - left : node;
  return index < right ? index : -1;
}

bool CFSKeyinRoadEditTemplate::BelongsToSide(int node) const {
  // The range is tested here because TemplateIndex does not look at m_nodes; a selection of -1
  // therefore simply belongs to no side.
  return node >= 0 && node < m_nodes.GetSize() && TemplateIndex(node, GetSide()) >= 0;
}

bool CFSKeyinRoadEditTemplate::Create() {
  ClearTopBars();
  ResetDisplay();
  if (!CFSKeyinRoadBaseMode::Create()) return false;
  // The base Create has just added the left bar with the mode icons; the editor goes without it
  // and is left through its own two keys.
  ClearLeftBars();
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->ShowOkKey();
    keys->m_modeCancelKey.SetTextById(kTextCancelKey, FALSE);
    keys->SetCancelKeyCommand(kCmdCancel);
    keys->m_modeOkKey.SetTextById(kTextOkKey, FALSE);
    keys->SetOkKeyCommand(kCmdSave);
    keys->AddItem(AddModeBitmapButton(m_items, kBitmapImport, kCmdImport, 0), 1);
    keys->AddItem(AddModeBitmapButton(m_items, kBitmapExport, kCmdExport, 0), 1);
  }
  if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar())) m_editBoxes.AddEditBox(bar->GetEditBox());
  AddTopBar(m_insertNodeBar.get());
  m_insertNodeBar->RegisterEditBoxes();
  AddTopBar(m_slopesBar.get());
  m_slopesBar->RegisterEditBoxes();
  return true;
}

// Can be entered only from the positions mode, which supplies the length. That length must be set
// before LoadTemplate and LoadCrossSection, as both look things up by it.
bool CFSKeyinRoadEditTemplate::Enter(CFSBaseMode* previous) {
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(previous);
  m_alignment = GetRoadingAlignment();
  if (!m_alignment || !positions || !GetCurrentRoad()) return false;
  if (!CFSKeyinRoadBaseMode::Enter(previous)) return false;
  m_length = positions->GetLength();
  if (!LoadTemplate()) return false;
  SetAlignmentLayerObject(1, m_alignment.Get());
  LoadCrossSection();
  SetViewState(kViewSection, 0);
  if (!Redraw()) {
    // A position the road cannot show: the template made for it goes again.
    DropUnsavedTemplate();
    return false;
  }
  return true;
}

bool CFSKeyinRoadEditTemplate::Exit() {
  DropUnsavedTemplate();
  return CFSKeyinRoadBaseMode::Exit();
}

bool CFSKeyinRoadEditTemplate::Deactivate() {
  DropUnsavedTemplate();
  m_editBoxes.EndEditAll(FALSE);
  return CFSKeyinRoadBaseMode::Deactivate();
}

// Withdraws a template that was made for this position and never saved; one that existed before,
// or has been saved, is just released. Exit, Deactivate, Save and the destructor all call it,
// which works because the pointer is null after the first time.
void CFSKeyinRoadEditTemplate::DropUnsavedTemplate() {
  if (m_template && !m_template->IsExisting() && !m_saved) m_template->Cancel();
  m_template.reset();
}

// Loads the template at m_length or, if there is none, makes a nameless new one there. The new one
// does not count as existing, so DropUnsavedTemplate withdraws it unless m_saved is set.
bool CFSKeyinRoadEditTemplate::LoadTemplate() {
  CVexlibRoad* road = GetCurrentRoad();
  int roadIndex = -1, alignment = -1;
  if (!road || !road->GetRoadIndex(roadIndex) || !road->GetAlignmentHandle(alignment)) return false;
  m_template = std::make_unique<RoadTemplate>();
  m_saved = false;
  const int index = FindTemplateIndex(alignment, roadIndex, 2, m_length);
  if (index < 0)
    m_template->Create(CString(), roadIndex, alignment, m_length);
  else
    m_template->Load(index, roadIndex, alignment);
  ShowSideSlopes();
  return true;
}

void CFSKeyinRoadEditTemplate::LoadCrossSection() {
  CVexlibRoad* road = GetCurrentRoad();
  road->ClearCrossSectionCache();
  m_crossSection = road->GetSectionAtLength(m_length);
  m_nodes.RemoveAll();
  if (m_crossSection) m_crossSection->GetSecondNodesFresh(m_nodes);
  // Starts on the outermost node of the side: the first of the list on the left, the last on the
  // right. With 5 nodes that is 0 or 4.
  if (!m_nodes.IsEmpty()) m_selectedNode = GetSide() != -1 ? static_cast<int>(m_nodes.GetSize()) - 1 : 0;
}

void CFSKeyinRoadEditTemplate::ShowSideSlopes() {
  if (!m_template) return;
  double leftCut = 0, rightCut = 0, leftFill = 0, rightFill = 0;
  m_template->GetTieSlopes(leftCut, rightCut, leftFill, rightFill);
  const bool left = GetSide() == -1;
  m_slopesBar->SetFirstSlope(left ? leftCut : rightCut);
  m_slopesBar->SetSecondSlope(left ? leftFill : rightFill);
}

// Takes the two slopes from the bar into the template. The template sets all four at once, so they
// are read first and the other side's pair goes back unchanged. While the section has no nodes
// nothing is stored, which is why InsertNode calls this again after the first node.
void CFSKeyinRoadEditTemplate::StoreSideSlopes() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_template || !road) return;
  road->ClearCrossSectionCache();
  m_crossSection = road->GetSectionAtLength(m_length);
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  if (!m_crossSection || !m_crossSection->GetSecondNodesFresh(nodes) || nodes.IsEmpty()) return;
  double leftCut = 0, rightCut = 0, leftFill = 0, rightFill = 0;
  m_template->GetTieSlopes(leftCut, rightCut, leftFill, rightFill);
  const bool left = GetSide() == -1;
  const double cut = m_slopesBar->GetFirstSlope(), fill = m_slopesBar->GetSecondSlope();
  // The plain comparison comes first so that equal infinite slopes match too; their difference is
  // not a number and would fail the second test.
  auto same = [](double a, double b) { return a == b || std::fabs(a - b) < kSamePlace; };
  // An edit box that was merely visited must not count as a change to the template, so equal
  // slopes end here.
  if (same(left ? leftCut : rightCut, cut) && same(left ? leftFill : rightFill, fill)) return;
  (left ? leftCut : rightCut) = cut;
  (left ? leftFill : rightFill) = fill;
  m_template->SetTieSlopes(leftCut, rightCut, leftFill, rightFill);
}

// Reads the section anew from the road and draws it. The node list is replaced, so after a change
// to the template the selection has to be adjusted afterwards and drawn by a second call. False
// means there is no road or no height at this position; by then the map objects have already been
// published.
bool CFSKeyinRoadEditTemplate::Redraw() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) return false;
  HostShowCrossSectionView();
  road->ClearCrossSectionCache();
  m_crossSection = road->GetSectionAtLength(m_length);
  m_nodes.RemoveAll();
  if (m_crossSection) m_crossSection->GetSecondNodesFresh(m_nodes);
  PublishMapObjects();
  CLocation point;
  double direction = kNullValue;
  m_alignment->PointAtStationOffset(point, m_length, 0, GetDocument(), &direction);
  if (!point.IsValid() || !IsValidValue(point.z)) return false;
  ModeSectionPosition shown;
  shown.position = point;
  shown.section = dynamic_cast<CMapCrossSection*>(m_crossSection.Get());
  shown.station = direction;
  HostShowPosition(&shown);
  return true;
}

void CFSKeyinRoadEditTemplate::OnPublishSectionObjects() {
  m_objects->RemoveAll();
  const int side = GetSide();
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i) {
    const bool own = TemplateIndex(static_cast<int>(i), side) >= 0;
    const COLORREF colour = own ? kSideColour : kOtherSideColour;
    const CLocation& at = m_nodes[i]->sectionPos;
    CreateMapPointObj(CLocation(at.x, at.y), *m_objects, colour, false, false, 0);
    // The neighbour towards the centre lies at the next higher index on the left and the next
    // lower one on the right. With 5 nodes and centre 2, the left side joins 0 to 1 and 1 to 2;
    // node 2 looks at 3, which is not on the left, and gets no line. So only the side being edited
    // is joined up.
    const std::intptr_t inward = side == -1 ? i + 1 : i - 1;
    if (inward >= 0 && inward < m_nodes.GetSize() && TemplateIndex(static_cast<int>(inward), side) >= 0) {
      const CLocation& from = m_nodes[inward]->sectionPos;
      AddMapLine(CLocation(from.x, from.y), CLocation(at.x, at.y), colour, 1, false, false);
    }
  }
  AddSectionTies(*m_objects, m_crossSection.Get());
  // The selection may be -1 or point past a list that has become shorter, so it is checked before
  // it is used as an index.
  if (BelongsToSide(m_selectedNode)) {
    const CRoadXSectionNode& node = *m_nodes[m_selectedNode];
    if (auto marker = CreateMapPointObj(CLocation(node.sectionPos.x, node.sectionPos.y), *m_objects, kSelectedColour,
                                        true, false, 0))
      marker->label = node.name;
  }
}

// Selects the nearest node of the edited side within 24 pixels of the point. A point with no such
// node near it clears the selection.
bool CFSKeyinRoadEditTemplate::SelectNodeAt(const CLocation& point) {
  m_selectedNode = -1;
  if (m_crossSection && m_nodes.IsEmpty()) return false;
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kCrossSectionView);
  const double tolerance =
      Distance2D(view.ScreenToWorldExact(0, 0), view.ScreenToWorldExact(kPickPixels, 0));
  double best = 1.7976931348623147e308;
  for (std::intptr_t i = 0; i < m_nodes.GetSize(); ++i) {
    const double d = Distance2D(point, m_nodes[i]->sectionPos);
    // A later node must be closer by at least 0.0001 to replace an earlier one. With 0.30000 for
    // the first and 0.29995 for the second, the first stays selected.
    if (d < tolerance && !(d > best) && std::fabs(best - d) >= kSamePlace && BelongsToSide(static_cast<int>(i))) {
      m_selectedNode = static_cast<int>(i);
      best = d;
    }
  }
  Redraw();
  return true;
}

// Adds a node outward of the selected one, at the offsets typed in the bar. The boxes are ended
// first so that these offsets are the current ones. Both being about zero is refused, as the new
// node would lie on the old one.
bool CFSKeyinRoadEditTemplate::InsertNode() {
  if (!m_template || !m_editBoxes.EndEditAll(TRUE)) return false;
  const double h = m_insertNodeBar->GetHorizontalOffset(), v = m_insertNodeBar->GetVerticalDistance();
  if (std::fabs(h) < kSamePlace && std::fabs(v) < kSamePlace) {
    ShowMessageById(kTextInsertNothing, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const bool hadNodes = !m_nodes.IsEmpty();
  // Once the side view has nodes, one of the edited side must be selected as the place to insert
  // after; an empty section needs none and starts at index 0.
  if (hadNodes && !BelongsToSide(m_selectedNode)) {
    ShowMessageById(kTextInsertNeedsNode, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CString code;
  if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar())) code = bar->GetToolbarEditText();
  const int after = hadNodes ? TemplateIndex(m_selectedNode, GetSide()) : 0;
  // Kept in a variable of its own so that the text behind c_str() lives until the call is over.
  const std::string name = code.ToUtf8();
  if (!m_template->InsertNode(GetSide(), after, name.c_str(), h, IsValidValue(v) ? v : 0)) return false;
  if (hadNodes) {
    // Moves the selection to the new node. On the right it follows the selected one, so the index
    // goes up by one. On the left the same index already fits: with 3 left nodes and entry 1
    // selected, the new node gets template index 2 of now 4, and 4 - 2 - 1 is 1 again.
    if (GetSide() != -1) ++m_selectedNode;
  } else {
    m_selectedNode = GetSide() != -1 ? 1 : 0;
    // Slopes typed before the first node could not be stored, as StoreSideSlopes gives up on a
    // section without nodes. Now they can.
    StoreSideSlopes();
  }
  Redraw();
  return true;
}

bool CFSKeyinRoadEditTemplate::DeleteNode() {
  if (!m_template || !m_crossSection || m_selectedNode < 0) return false;
  const int index = TemplateIndex(m_selectedNode, GetSide());
  if (index < 0) return false;
  const bool removed = m_template->RemoveNode(GetSide(), index);
  // Reads the shortened node list, which the selection below is measured against; the second call
  // draws the new selection.
  Redraw();
  if (m_nodes.IsEmpty())
    m_selectedNode = -1;
  else if (GetSide() != -1)
    m_selectedNode = std::max(0, m_selectedNode - 1);
  if (m_selectedNode >= m_nodes.GetSize()) m_selectedNode = static_cast<int>(m_nodes.GetSize()) - 1;
  Redraw();
  return removed;
}

void CFSKeyinRoadEditTemplate::Undo() {
  if (!m_template) return;
  // The template returns the side to be shown after the undo, so the editor turns to where the
  // change took place.
  SetSide(m_template->Undo(GetSide()));
  Redraw();
  if (m_nodes.IsEmpty())
    m_selectedNode = -1;
  else if (m_selectedNode >= m_nodes.GetSize())
    m_selectedNode = static_cast<int>(m_nodes.GetSize()) - 1;
  ShowSideSlopes();
  Redraw();
}

// The order matters: the Return key ends any typing, and the slopes are stored while m_side still
// names the old side. After the flip the same numbers would land on the other side.
void CFSKeyinRoadEditTemplate::SwitchSide() {
  m_editBoxes.OnKeyDown(VK_RETURN, 0, 0);
  StoreSideSlopes();
  m_side = m_side == -1 ? 0 : -1;
  m_selectedNode = -1;
  m_slopesBar->ShowSide(m_side == 0);
  ShowSideSlopes();
  // Selects the outermost node of the new side; if the section has no nodes, the -1 from above
  // remains.
  LoadCrossSection();
  Redraw();
}

// When just one side has nodes, that side is copied to the empty one without asking. Otherwise,
// also when both are empty, a menu asks for the direction.
void CFSKeyinRoadEditTemplate::CopySide() {
  m_editBoxes.OnKeyDown(VK_RETURN, 0, 0);
  if (!m_template || !m_crossSection) return;
  const int left = m_template->GetRoadShapeNodeCount(-1), right = m_template->GetRoadShapeNodeCount(0);
  int target = 0;
  if (left == 0 && right >= 1) {
    target = -1;
  } else if (right == 0 && left >= 1) {
    target = 0;
  } else {
    CFSMenu menu(nullptr);
    menu.CreatePopup();
    menu.AppendItemById(1, kTextCopyToRight);
    menu.AppendItemById(2, kTextCopyToLeft);
    RECT r{};
    if (m_slopesBar->GetSafeHwnd()) m_slopesBar->GetWindowRect(&r);
    CWnd* owner = m_slopesBar->GetSafeHwnd() ? m_slopesBar->GetParent() : nullptr;
    // TPM_RETURNCMD makes the call return the chosen item's id, or 0 when the menu is dismissed,
    // which ends the copy. Item 1 copies to the right, side 0, and item 2 to the left, side -1.
    const int chosen = static_cast<int>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN | TPM_TOPALIGN, r.right, r.bottom, owner));
    menu.DestroyMenu();
    if (chosen != 1 && chosen != 2) return;
    target = chosen == 1 ? 0 : -1;
  }
  CopySideTo(target);
}

// The argument is the side that gets overwritten. If it is not the one on screen, the editor
// switches to it so that the operator sees the result.
void CFSKeyinRoadEditTemplate::CopySideTo(int side) {
  if (!m_template) return;
  m_template->Mirror(side);
  if (side == GetSide()) {
    ShowSideSlopes();
    Redraw();
  } else {
    SwitchSide();
  }
}

void CFSKeyinRoadEditTemplate::ImportTemplate() {
  FSImportTemplateNameDlg names;
  if (names.DoModal() != IDOK || !m_template) return;
  bool exists = false;
  const CStringArray files = ListTemplateFileNames();
  // The name is matched against the files without regard to case before the import is tried; an
  // unlisted name and a failed import give the same message.
  for (int i = 0; i < files.GetSize(); ++i) exists = exists || files[i].CompareNoCase(names.m_name) == 0;
  if (!exists || !m_template->Import(names.m_name)) {
    CString message;
    message.Format(LoadResString(kTextNoTemplateFile), names.m_name);
    ShowMessage(message, MB_OK | MB_ICONINFORMATION);
    return;
  }
  ShowSideSlopes();
  Redraw();
}

void CFSKeyinRoadEditTemplate::ExportTemplate() {
  FSExportTemplateNameDlg names;
  names.m_name = m_template ? m_template->GetName() : CString();
  if (names.DoModal() != IDOK || !m_template) return;
  SaveTemplateAs(names.m_name, false);
  m_template->Save(names.m_name);
  // From here on DropUnsavedTemplate leaves the template in place.
  m_saved = true;
}

// Saves the template in the project and in a file, asking about a file of the same name until the
// operator agrees to overwrite it or gives a free name. askAgain chooses the dialog for the new
// name: with true it also offers to save without a file. False means the operator gave up and
// nothing was saved by this call.
bool CFSKeyinRoadEditTemplate::SaveTemplateAs(CString name, bool askAgain) {
  if (!m_template) return false;
  auto hasFile = [](const CString& wanted) {
    const CStringArray files = ListTemplateFileNames();
    for (int i = 0; i < files.GetSize(); ++i)
      if (files[i].CompareNoCase(wanted) == 0) return true;
    return false;
  };
  while (hasFile(name)) {
    CString question;
    question.Format(LoadResString(kTextOverwriteFile), name.GetString());
    if (ShowMessage(question, MB_YESNO | MB_ICONQUESTION) == IDYES) break;
    if (askAgain) {
      FSTemplateNameDlg names;
      names.SetName(m_template->GetName());
      names.m_startTicked = true;
      if (names.DoModal() != IDOK) return false;
      if (!names.m_writeFile) {
        m_template->Save(names.m_name);
        return true;
      }
      name = names.m_name;
    } else {
      FSExportTemplateNameDlg names;
      names.m_name = name;
      if (names.DoModal() != IDOK) return false;
      name = names.m_name;
    }
  }
  m_template->Save(name);
  m_template->Export(name);
  return true;
}

// Offers the document's codes as a popup menu and puts the chosen one into the toolbar's edit box,
// with the current one ticked.
void CFSKeyinRoadEditTemplate::ChooseNodeCode() {
  m_editBoxes.EndEditAll(TRUE);
  CFSDocument* document = GetDocument();
  auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar());
  if (!document || !bar) return;
  std::vector<CString> codes;
  const CStringArray& list = document->GetCodeList();
  for (int i = 0; i < list.GetSize(); ++i) codes.push_back(list[i]);
  // Neighbours swapped until a pass swaps none, without regard to case.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 1; i < codes.size(); ++i) {
      if (codes[i - 1].CompareNoCase(codes[i]) > 0) {
        std::swap(codes[i - 1], codes[i]);
        swapped = true;
      }
    }
  }
  if (codes.empty()) return;
  const CString current = bar->GetToolbarEditText();
  CWnd* owner = bar->GetSafeHwnd() ? bar->GetParent() : nullptr;
  CFSMenu menu(dynamic_cast<CFSDialog*>(owner));  // the dialog measures and draws the items
  menu.CreatePopup();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    CString shown = codes[i];
    // A single ampersand in a menu text marks the next letter as a shortcut, so "C&G" is passed as
    // "C&&G" to be shown as written. The edit box later gets the unchanged code.
    shown.Replace(u"&", u"&&");
    // Ids start at 1, because 0 is what the menu returns when nothing is chosen.
    menu.AppendItem(true, static_cast<int>(i + 1), shown);
    if (!current.IsEmpty() && codes[i].CompareNoCase(current) == 0)
      menu.CheckMenuItem(static_cast<UINT>(i + 1), MF_BYCOMMAND | MF_CHECKED);
  }
  RECT r{};
  if (bar->GetSafeHwnd()) bar->GetWindowRect(&r);
  const int chosen = static_cast<int>(
      menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN | TPM_TOPALIGN, r.right, r.bottom, owner));
  menu.DestroyMenu();
  if (chosen >= 1 && chosen <= static_cast<int>(codes.size())) bar->SetEditText(codes[static_cast<std::size_t>(chosen - 1)]);
}

// Stored first, so that the section drawn next is already built with the new slopes.
bool CFSKeyinRoadEditTemplate::OnInputComplete() {
  StoreSideSlopes();
  Redraw();
  return true;
}

// The way out for both saving and cancelling. The cached sections and the section lines may still
// show the template as it was during editing, so both are renewed before the mode is popped.
void CFSKeyinRoadEditTemplate::Leave(int result) {
  CVexlibRoad* road = GetCurrentRoad();
  if (road) road->ClearCrossSectionCache();
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(0);
  PostModeMessage(kModeCodeRequestPop, result);
}

// Returns false, with the editor still open, when a dialog is cancelled or the write fails. The
// slopes are stored first, because that may be the very change the following test looks for.
bool CFSKeyinRoadEditTemplate::Save() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_template || !road) return false;
  StoreSideSlopes();
  if (m_template->CanUndo() || m_template->IsImported()) {
    ZtRefPtrArray<CRoadXSectionNode> nodes;
    if (m_crossSection) m_crossSection->GetSecondNodesFresh(nodes);
    // A template whose section has no nodes left has nothing to save, so it is removed together
    // with its cross-section.
    if (!nodes.IsEmpty()) {
      FSTemplateNameDlg names;
      names.SetName(m_template->GetName());
      if (names.DoModal() != IDOK) return false;
      if (names.m_writeFile) {
        if (!SaveTemplateAs(names.m_name, true)) return false;
      } else {
        m_template->Save(names.m_name);
      }
      // If the road has no sections at all yet, the whole set is made first; then the one at this
      // position is added.
      if (road->GetCrossSectionCount() == 0) road->CreateCrossSectionLines();
      road->CreateCrossSectionLineAt(m_length);
    } else {
      m_template->Remove();
      road->DeleteCrossSectionAt(m_length);
    }
    // Set before the write, so that a template already saved is not withdrawn if the write fails
    // and the operator then leaves the mode.
    m_saved = true;
    int index = -1;
    if (road->GetRoadIndex(index)) road->SelectRoad(index);
    // A failed write keeps the operator here with the template.
    if (!road->Write(false, nullptr)) {
      ShowMessageById(kRoadTextWriteFailed, MB_OK | MB_ICONERROR);
      return false;
    }
  }
  // Nothing changed: a template made for this position goes again, unwritten.
  DropUnsavedTemplate();
  Leave(kModeResultAccepted);
  return true;
}

// Asks only if there is something to undo, and stays unless the answer is yes. The template is
// told to cancel even if it existed before, so its edits are dropped, and it is released before
// leaving so that Exit finds nothing more to withdraw.
void CFSKeyinRoadEditTemplate::Cancel() {
  if (m_template && m_template->CanUndo() && ShowMessageById(kTextDiscard, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (m_template) m_template->Cancel();
  m_template.reset();
  Leave(kModeResultCancelled);
}

bool CFSKeyinRoadEditTemplate::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    // The command counts as handled even when saving was broken off; the editor then just stays
    // open.
    case kCmdSave: Save(); return true;
    case kCmdCancel: Cancel(); return true;
    case kCmdUndo: Undo(); return true;
    case kModeCodeOpenModeMenu: ChooseNodeCode(); return true;
    case kCmdInsertNode: InsertNode(); return true;
    case kCmdDeleteNode: DeleteNode(); return true;
    case kCmdSwitchSide: SwitchSide(); return true;
    case kCmdCopySide: CopySide(); return true;
    case kCmdImport: ImportTemplate(); return true;
    case kCmdExport: ExportTemplate(); return true;
    default: return CFSKeyinRoadBaseMode::OnModeCommand(code, argument);
  }
}

CFSRoadPositionTemplateDlg::CFSRoadPositionTemplateDlg() : CFSDialog(kTemplateId) {}

BOOL CFSRoadPositionTemplateDlg::OnInitDialog() {
  // The list control exists only once the dialog has its window, so it is attached here and not in
  // the constructor.
  m_list.SubclassDlgItem(kListId, this);
  return CFSDialog::OnInitDialog();
}

namespace marvek::road {

// Each entry is a factory, so every request gets a fresh mode object with no state from an earlier
// one. A mode added here must also be taken out in RemoveKeyinRoadModes.
void RegisterKeyinRoadModes() {
  RegisterMode(kKeyinRoadInitialMode, [](int) { return std::make_unique<CFSKeyinRoadInitialMode>(); });
  RegisterMode(kKeyinRoadCreationEditMode, [](int) { return std::make_unique<CFSKeyinRoadCreationEditMode>(); });
  RegisterMode(kKeyinRoadTemplatePositionsMode, [](int) { return std::make_unique<CFSKeyinRoadViewPositionTemplate>(); });
  RegisterMode(kKeyinRoadEditTemplateMode, [](int) { return std::make_unique<CFSKeyinRoadEditTemplate>(); });
}

void RemoveKeyinRoadModes() {
  UnregisterMode(kKeyinRoadInitialMode);
  UnregisterMode(kKeyinRoadCreationEditMode);
  UnregisterMode(kKeyinRoadTemplatePositionsMode);
  UnregisterMode(kKeyinRoadEditTemplateMode);
}

}  // namespace marvek::road

namespace {

// The road alignment's stations for the station box.
class RoadStations : public CStationBoxAlignment {
 public:
  // Holds its own reference to the alignment, so the station box can go on using it whatever the
  // mode does with its pointer.
  explicit RoadStations(ZtRefPtr<CRoadingAlignment> road) : m_road(std::move(road)) {}
  bool ParseStation(const CString& text, double& station) const override { return m_road->ParseStation(text, station); }
  CString FormatStation(double station) const override {
    CString text;
    m_road->FormatStation(text, station, -1);
    return text;
  }
  void PointAtStation(double station, CLocation& point) const override {
    // An offset of 0 puts the point on the alignment itself; the direction is not needed and left
    // out.
    m_road->PointAtStationOffset(point, station, 0, GetDocument(), nullptr);
  }
  double GetEndStation() const override { return m_road->GetEndStation(); }

 private:
  ZtRefPtr<CRoadingAlignment> m_road;
};

}  // namespace

// The alignment must not be null, as the methods above use it without a test; the positions mode
// checks this before calling.
ZtRefPtr<CStationBoxAlignment> MakeRoadStations(ZtRefPtr<CRoadingAlignment> road) {
  return ZtRefPtr<CStationBoxAlignment>(new RoadStations(std::move(road)));
}
