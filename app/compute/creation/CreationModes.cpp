/*
 * Runs two tap-driven ways of creating survey points, and registers all the point-creation modes
 * with the mode factory. In the free-pick mode taps collect in a picker, and storing gives the
 * picks an elevation and saves them through a dialog or as a batch. In the arc-centre mode a tap
 * finds a design arc, whose centre and radius are held until the centre is stored or the selection
 * is reset. Both redraw their preview after a change and show the OK key only while there is
 * something to store. CreatedPointNames() is state shared between modes: it decides whether undo
 * is offered, so when a mode clears it matters.
 */
#include "app/compute/creation/CreationModes.h"

#include <cstdio>

#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/DirectionModes.h"
#include "app/compute/creation/IntersectionMode.h"
#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/PointElevation.h"
#include "app/compute/creation/StationModes.h"
#include "app/compute/points/PointLists.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapObjects.h"
#include "app/view/ViewTransform.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kOkKeyText = 5031, kBackKeyText = 5027;
constexpr UINT kFreePickPrompt = 7129, kFreePickResults = 7330;
constexpr UINT kRadiusPrompt = 41132, kRadiusTitle = 7340, kRadiusText = 7341;
constexpr int kTapPixels = 24;
// Colours are laid out as 0xBBGGRR, so 0x0000FF is red, not blue.
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF;

// The tolerance is fixed on screen, not on the ground: the 24 pixels are converted at the plan
// view's scale at the moment of the tap, so zooming in makes the search tighter.
double TapTolerance() { return PixelsToWorldDistance(GetGlobalMap().GetViewConverter(kPlanView), kTapPixels); }

// Yields kNullValue when no document is open, so callers need one IsValidValue test for both "no
// document" and "no design elevation here".
double DesignElevationAt(const CLocation& location) {
  CFSDocument* document = GetDocument();
  return document ? GetDesignElevationAt(location, *document) : kNullValue;
}

// The bar is released from its smart pointer, so the caller takes over ownership of the raw
// pointer.
CFSModeToolBar* PromptBar(const char* className, const CString& prompt) {
  ModeBarArgs args;
  args.caption = prompt;
  return MakeModeBar(className, args).release();
}

}  // namespace

// ---- CFSFreePointPickMode ----

CFSFreePointPickMode::CFSFreePointPickMode() : m_results(320) {
  m_results.m_autoFit = TRUE;
  m_offerElevationButton = 1.0;
}

CString CFSFreePointPickMode::GetPromptText() { return LoadResString(kFreePickPrompt); }

CFSModeToolBar* CFSFreePointPickMode::CreateToolbar() { return PromptBar("CFSModeToolBarForFreePointPick", GetPromptText()); }

// The base must be created first, and a failure there stops before any button or bar is added.
// Undo and reset start disabled because there are no picks yet; Refresh enables them after the
// first one.
bool CFSFreePointPickMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  AddKeyButton(m_undoButton);
  AddKeyButton(m_resetButton);
  EnableButton(m_undoButton, false);
  EnableButton(m_resetButton, false);
  m_results.SetText(LoadResString(kFreePickResults));
  m_resultsBar.AddItem(&m_results, 0);
  AddTopBar(&m_resultsBar);
  return true;
}

bool CFSFreePointPickMode::Exit() {
  // The list of created names outlives this mode object, so it is emptied here; otherwise the next
  // mode would offer to undo points created in this one.
  CreatedPointNames().clear();
  return CFSPointCreationBaseMode::Exit();
}

// A tap that the picker does not take returns false and leaves the preview untouched.
bool CFSFreePointPickMode::OnMapTap(const CLocation& world) {
  if (!m_picker.OnTap(world)) return false;
  Refresh();
  return true;
}

// Brings keys and map into line with the picker. Old map objects are cleared first and the new set
// is published last; with no picks the result is an empty preview and disabled buttons.
void CFSFreePointPickMode::Refresh() {
  ClearMapObjects();
  const bool picks = !m_picker.GetPicks().empty();
  ShowOkKey(picks);
  EnableButton(m_undoButton, picks);
  EnableButton(m_resetButton, picks);
  for (const auto& pick : m_picker.GetPicks()) AddMapPoint(pick->location, 4, false, kGreen);
  PublishMapObjects();
}

void CFSFreePointPickMode::UndoLast() {
  m_picker.UndoLast();
  Refresh();
}

void CFSFreePointPickMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_picker.Clear();
  ShowOkKey(false);
  EnableButton(m_undoButton, false);
  EnableButton(m_resetButton, false);
}

// Collects the picks, asks once for an elevation method, applies it to each location, and then
// saves. Two or more points go to StoreCreatedPoints; a single point goes through the add-point
// dialog. Leaving the elevation choice returns false with the picks still in place, so the user
// can try again.
bool CFSFreePointPickMode::StoreResult() {
  std::vector<CLocation> locations;
  bool designUnavailable = false;
  for (const auto& pick : m_picker.GetPicks()) {
    locations.push_back(pick->location);
    // One pick without a design elevation is enough to set the flag. With three picks of which two
    // lie on the design, the chooser is still told that design elevations are unavailable.
    if (!IsValidValue(DesignElevationAt(pick->location))) designUnavailable = true;
  }
  if (locations.empty()) return false;
  int method = 0;
  if (!ChooseElevationMethod(method, designUnavailable, true, false)) return false;
  // The single choice holds for the whole batch: a keyed elevation of 100.0 gives every point z =
  // 100.0, while the design method looks up each position separately. Any other method leaves the
  // elevation null.
  for (CLocation& location : locations) {
    switch (method) {
      case PointElevationChoice::kKeyed: location.z = ThePointElevationChoice().keyedElevation; break;
      case PointElevationChoice::kDesign: location.z = DesignElevationAt(location); break;
      default: location.z = kNullValue; break;
    }
  }
  if (locations.size() > 1) return StoreCreatedPoints(locations);
  // The dialog works on copies of the stakeout points, which this method owns. Each way out from
  // here has to pass DeletePointCopies, including the cancelled dialog.
  PointArray working;
  LoadStakeoutPointCopies(working);
  CFSAddNewControlPtDlg dialog(false, locations[0].x, locations[0].y, locations[0].z, nullptr);
  dialog.m_list = &working;
  if (dialog.DoModal() != IDOK) {
    DeletePointCopies(working);
    return false;
  }
  // The code entered in the dialog is remembered before saving.
  SetLastPointCode(dialog.m_code);
  const bool saved = SaveStakeoutPointList(working);
  // The creation is announced only once the list has really been saved.
  if (saved) PostCreated();
  DeletePointCopies(working);
  ResetSelection();
  DocumentServicesInUse().RedrawMap();
  return saved;
}

// ---- CFSCreateRadiusMode ----

CString FormatArcRadius(double radius) {
  // Zero stands for "no arc": m_radius starts at 0 and ResetSelection puts it back to 0, so the
  // exact comparison is intended.
  if (radius == 0) return CString(u"---");
  char text[64];
  // 16 is a minimum width, so 12.5 becomes eleven blanks followed by "12.50". A longer number
  // would run past that width, and the terminator at index 16 cuts it there.
  std::snprintf(text, sizeof text, "%16.*lf", 2, radius);
  text[16] = '\0';
  return CString(text);
}

CFSCreateRadiusMode::CFSCreateRadiusMode() : m_titleItem(160), m_radiusItem(160) {
  m_titleItem.m_autoFit = TRUE;
  m_radiusItem.m_autoFit = TRUE;
  m_offerElevationButton = 1.0;
}

CFSCreateRadiusMode::~CFSCreateRadiusMode() = default;

CString CFSCreateRadiusMode::GetPromptText() { return LoadResString(kRadiusPrompt); }

CFSModeToolBar* CFSCreateRadiusMode::CreateToolbar() { return PromptBar("CFSModeToolBarForCreateRadius", GetPromptText()); }

// Sets up the key bar, the undo button and a results bar with a title and a radius line. The OK
// key stays hidden until a tap finds an arc, and the radius starts as "---".
bool CFSCreateRadiusMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->HideOkKey();
  }
  AddKeyButton(m_undoButton);
  // Exit in this mode does not clear the created names, so undo can be available right from the
  // start when names are still listed.
  EnableButton(m_undoButton, !CreatedPointNames().empty());
  m_titleItem.SetText(LoadResString(kRadiusTitle));
  CString radius;
  radius.Format(kRadiusText, CString(u"---"));
  m_radiusItem.SetText(radius);
  m_resultsBar.AddItem(&m_titleItem, 0);
  m_resultsBar.AddItem(&m_radiusItem, 0);
  AddTopBar(&m_resultsBar);
  return true;
}

bool CFSCreateRadiusMode::Exit() {
  m_arc = nullptr;
  return CFSPointCreationBaseMode::Exit();
}

// The OK key is hidden after the base has entered, so that whatever the base does with the keys
// cannot leave it showing.
bool CFSCreateRadiusMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSPointCreationBaseMode::Enter(previous);
  ShowOkKey(false);
  return entered;
}

// Returns true even when no arc is within tolerance: the tap counts as handled, and an arc found
// earlier stays selected.
bool CFSCreateRadiusMode::OnMapTap(const CLocation& world) {
  CFSDocument* document = GetDocument();
  CDxfArc arc;
  if (!document || !document->FindDesignArcAt(world, TapTolerance(), arc)) return true;
  // The alignment is created on the first hit and reused for later arcs.
  if (!m_arc) m_arc = ZtRefPtr<CPolyAlignment>(new CPolyAlignment);
  ShowOkKey(true);
  m_arc->SetFromDxfArc(arc);
  // The centre is converted to metres for the map and for storing, whereas the radius stays in
  // design units and serves only for display.
  m_centre = DesignPointToMetres(arc.GetCentreWorld(), false);
  m_radius = arc.m_radius;
  // The alignment's own offsets and start station are handed back to it, so their values do not
  // change. Update has to follow before RefreshPreview reads the line from GetLine.
  m_arc->SetOffsets(m_arc->GetHorizontalOffset(), m_arc->GetVerticalOffset(), m_arc->GetStartStation(), true);
  m_arc->Update();
  RefreshPreview();
  return true;
}

// Also runs without an arc. It then publishes an empty map preview, and a radius of 0 makes the
// text "---".
void CFSCreateRadiusMode::RefreshPreview() {
  ClearMapObjects();
  if (m_arc) {
    CreateMapPolyObj(*m_objects, m_arc->GetLine(), kGreen, false, false);
    AddMapPoint(m_centre, 10, false, kRed);
  }
  CString radius;
  radius.Format(kRadiusText, FormatArcRadius(m_radius));
  m_radiusItem.SetText(radius);
  // The bar may not have a window yet, or no longer have one, when the selection is reset; without
  // a handle there is nothing to repaint.
  if (m_resultsBar.GetSafeHwnd()) m_resultsBar.Invalidate(FALSE);
  PublishMapObjects();
}

// The values are cleared before RefreshPreview, which reads m_arc and m_radius; in the other order
// the old arc would be drawn again.
void CFSCreateRadiusMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_radius = 0;
  m_centre = CLocation(kNullValue, kNullValue, kNullValue);
  m_arc = nullptr;
  RefreshPreview();
}

// Resolves the elevation on a copy, so m_centre keeps its own z. After a successful store the arc
// stays on the map but the OK key is hidden until another arc is tapped, which keeps the same
// centre from being stored twice by a second press.
bool CFSCreateRadiusMode::StoreResult() {
  if (!m_arc) return false;
  CLocation centre = m_centre;
  if (!ResolvePointElevation(centre, true, false)) return false;
  StoreOptions options;
  options.undoNames = true;
  if (!StoreCreatedPoints({centre}, options)) return false;
  EnableButton(m_undoButton, true);
  ShowOkKey(false);
  return true;
}

// ---- registration ----

namespace {

// Needs a Mode with a static kModeId and a default constructor. The factory's integer argument is
// ignored.
template <class Mode>
void Register() {
  RegisterMode(Mode::kModeId, [](int) { return std::make_unique<Mode>(); });
}

}  // namespace

// The modes listed here and the ids in RemoveCreationModes must match. A mode added only here
// would stay registered after removal.
void RegisterCreationModes() {
  Register<CFSFreePointPickMode>();
  Register<CFSCreateRadiusMode>();
  Register<CFSEndPointsLineArcMode>();
  Register<CFSMidPointLineArcMode>();
  Register<CFSSelectTempLineMode>();
  Register<CFSSelectMultipleTempLinesMode>();
  Register<CFSOffsetPointsMode>();
  Register<CFSSubdivideLineMode>();
  Register<CFSSelectIntersectLinesMode>();
  Register<CFSSelectStartEndPtMode>();
  Register<CFSDownOutPointMode>();
  Register<CFSLineStationOffsetMode>();
  Register<CFSDeflectionFromLineMode>();
  Register<CFSPointInDirectionMode>();
  Register<CFSPointCreationSelectPointMode>();
  Register<CFSPointCreationDeletePointsMode>();
}

void RemoveCreationModes() {
  for (int id : {CFSFreePointPickMode::kModeId, CFSCreateRadiusMode::kModeId, CFSEndPointsLineArcMode::kModeId,
                 CFSMidPointLineArcMode::kModeId, CFSSelectTempLineMode::kModeId,
                 CFSSelectMultipleTempLinesMode::kModeId, CFSOffsetPointsMode::kModeId, CFSSubdivideLineMode::kModeId,
                 CFSSelectIntersectLinesMode::kModeId, CFSSelectStartEndPtMode::kModeId, CFSDownOutPointMode::kModeId,
                 CFSLineStationOffsetMode::kModeId, CFSDeflectionFromLineMode::kModeId, CFSPointInDirectionMode::kModeId,
                 CFSPointCreationSelectPointMode::kModeId, CFSPointCreationDeletePointsMode::kModeId})
    UnregisterMode(id);
}

}  // namespace marvek::compute
