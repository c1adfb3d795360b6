/*
 * Creates points from an angle and a distance, and holds the modes for choosing a start point and
 * for deleting points. A shared base keeps the angle, the distance and their edit boxes; each
 * derived mode turns them into a new point in RefreshPreview, and StoreResult saves that previewed
 * point, so the preview must be current. The deflection mode measures from a station on a line
 * that another mode selects. The direction mode measures from an origin that the select-point mode
 * delivers, and each stored point becomes the next origin, forming a chain. Angles are held
 * internally in radians from the x axis towards the y axis and converted only for display and
 * input.
 */
#include "app/compute/creation/DirectionModes.h"

#include <cmath>

#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/LineModes.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/view/MapObjects.h"
#include "app/road/RoadCompoundBars.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kBackKeyText = 5027, kDialogBackText = 5032, kDeleteKeyText = 5059;
constexpr UINT kTurnClockwiseIcon = 14394, kTurnCounterClockwiseIcon = 14395;
constexpr UINT kDeflectionTitle = 41136, kDirectionTitle = 41141, kClosureQuestion = 15105;
constexpr UINT kSelectPointPrompt = 6735, kDeletePrompt = 7354, kDeleteTitle = 41142;
// Colours are laid out as 0xBBGGRR, which is why blue has the highest byte set.
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

// The direction is in radians from +x towards +y, and z is carried over unchanged. From (10, 20)
// with direction pi/2 and distance 5 the result is (10, 25).
CLocation Polar(const CLocation& from, double direction, double distance) {
  return CLocation(from.x + distance * std::cos(direction), from.y + distance * std::sin(direction), from.z);
}

bool CounterClockwiseDisplay() {
  const int convention = GetCurrentUnitContext().GetGridDirection();
  return convention == 3 || convention == 4;
}

// The caller owns the returned bar and must allow for null.
CFSModeToolBarForSelectPoint* MakeSelectPointBar(UINT prompt) {
  auto* bar = static_cast<CFSModeToolBarForSelectPoint*>(MakeModeBar("CFSModeToolBarForSelectPoint").release());
  if (bar) {
    bar->SetCaption(LoadResString(prompt));
    bar->HideListButtons();
  }
  return bar;
}

}  // namespace

// Internal angles grow from +x towards +y, so a clockwise turn is normally -pi/2. When the grid
// direction setting is one of the two treated as counter-clockwise, the sign flips and the same
// button gives +pi/2.
double QuarterTurnOf(unsigned command) {
  const double turn = command == kCommandTurnClockwise ? -kPi / 2 : kPi / 2;
  return CounterClockwiseDisplay() ? -turn : turn;
}

// The leading :: is essential: without it the function would call itself without end.
double GetDefaultLineStationInterval() { return ::GetDefaultLineStationInterval(); }

// Takes the first usable interval: the line's own, then the site setting, then the built-in
// default. Null, zero and negative values do not count, so a line with 0 and a setting of 25 gives
// 25.
double StationIntervalFor(const CAlignment& line) {
  const double own = line.GetStakingInterval();
  if (IsValidValue(own) && own > 0) return own;
  const double setting = gAllSites.Stakeout.DefaultLineStationInterval;
  return IsValidValue(setting) && setting > 0 ? setting : ::GetDefaultLineStationInterval();
}

// Finds the direction by comparing the point on the line at the station with the point offset from
// it by the distance. The two must be apart for atan2 to mean anything, so a null distance or one
// below 0.0001 is replaced by 10.0; only the direction is used, not the length.
double OffsetDirectionAt(const CPolyAlignment& line, double station, double distance) {
  const double d = !IsValidValue(distance) || std::fabs(distance) < 0.0001 ? 10.0 : distance;
  const CLocation p0 = LinePointAt(line, station, 0), p1 = LinePointAt(line, station, d);
  return std::atan2(p1.y - p0.y, p1.x - p0.x);
}

// ---- CFSAngleDistanceModeBase ----

CFSAngleDistanceModeBase::CFSAngleDistanceModeBase(double angle, const char* toolbarClass, bool verticalDistance)
    : m_angle(angle), m_toolbarClass(toolbarClass), m_withVerticalDistance(verticalDistance) {
  m_elevationNote = true;
}

CFSAngleDistanceModeBase::~CFSAngleDistanceModeBase() = default;

CFSModeToolBar* CFSAngleDistanceModeBase::CreateToolbar() { return MakeModeBar(m_toolbarClass).release(); }

// Gives null when there is no toolbar or it is of another type, so each use tests the result.
CFSModeToolbarWithPromptAndEdit* CFSAngleDistanceModeBase::PromptBar() const {
  return dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar());
}

// Old top bars are removed before the base builds its own. The edit boxes are registered in the
// order angle, distance, vertical distance, and the angle box therefore comes first when
// FocusFirst is called after a store. ShowValues runs last because the boxes must exist.
bool CFSAngleDistanceModeBase::Create() {
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(GetModeId());
  SetBackKey(kDialogBackText);
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) {
    bar->AddItem(AddModeBitmapButton(m_turnButtons, kTurnClockwiseIcon, kCommandTurnClockwise, 0), 2);
    bar->AddItem(AddModeBitmapButton(m_turnButtons, kTurnCounterClockwiseIcon, kCommandTurnCounterClockwise, 0), 2);
    m_editBoxes.AddEditBox(bar->GetEditBox());
  }
  m_distanceBar = MakeOffsetToolbar();
  if (m_distanceBar) {
    AddTopBar(m_distanceBar.get());
    m_editBoxes.AddEditBox(m_distanceBar->GetEditBox());
  }
  if (m_withVerticalDistance) {
    m_vdistBar = MakeVerticalDistanceBar(m_editBoxes);
    AddTopBar(m_vdistBar.get());
  }
  ShowValues();
  return true;
}

// Writes the stored values into the boxes, converting the angle to the display convention;
// ReadEdits does the reverse.
void CFSAngleDistanceModeBase::ShowValues() {
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) bar->SetEditText(FormatAzimuth(AzimuthToDisplay(m_angle)));
  if (m_distanceBar) m_distanceBar->SetEditText(FormatCoordinate(m_distance));
}

// OK goes through StoreWhenEditsValid instead of calling StoreResult directly.
bool CFSAngleDistanceModeBase::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandTurnClockwise:
    case kCommandTurnCounterClockwise: Turn(code); return true;
    case kModeCodeOk: StoreWhenEditsValid(); return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

// Closes the open edit and reads the boxes first, so that a value just typed is turned and not
// overwritten by the old one. An angle of pi/2 turned by -pi/2 becomes 0 and is then shown again.
void CFSAngleDistanceModeBase::Turn(unsigned command) {
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) bar->EndEdit(FALSE);
  ReadEdits();
  m_angle = NormalizeAngle(m_angle + QuarterTurnOf(command));
  ShowValues();
  RefreshPreview();
}

void CFSAngleDistanceModeBase::SetValues(double angle, double distance) {
  m_angle = angle;
  m_distance = distance;
  ShowValues();
  RefreshPreview();
}

// Text that cannot be parsed leaves the earlier angle or distance in force, and the method still
// returns true. The boxes are not rewritten here, so the user's text stays as typed.
bool CFSAngleDistanceModeBase::ReadEdits() {
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) {
    double direction = 0;
    BYTE fromPoints = 0;
    // Besides an angle, the box accepts point names from which the direction is derived.
    if (ParseAngleOrPointNames(bar->GetToolbarEditText(), kAngleAzimuth, direction, fromPoints))
      m_angle = AzimuthFromDisplay(direction);
  }
  if (m_distanceBar) {
    double value = 0;
    if (ReadHorizontalDistance(m_distanceBar->GetToolbarEditText(), value)) m_distance = value;
  }
  RefreshPreview();
  return true;
}

// ---- CFSDeflectionFromLineMode ----

CFSDeflectionFromLineMode::CFSDeflectionFromLineMode()
    : CFSAngleDistanceModeBase(AzimuthFromDisplay(kPi / 2), "CFSModeToolBarForDeflectionFromLine") {}

CString CFSDeflectionFromLineMode::GetPromptText() { return LoadResString(kDeflectionTitle); }

bool CFSDeflectionFromLineMode::Exit() {
  m_line = nullptr;
  CreatedPointNames().clear();
  return CFSAngleDistanceModeBase::Exit();
}

// Does its work only when coming back from the line selection; on any other entry it returns at
// once. If the selection has no line, the previous line and station are kept. ChooseStation opens
// a modal dialog, so entering does not finish until the user has answered it.
bool CFSDeflectionFromLineMode::Enter(CFSBaseMode* previous) {
  auto* selection = dynamic_cast<CFSSelectTempLineMode*>(EnterFromSelection(previous, CFSSelectTempLineMode::kModeId));
  if (!selection) return true;
  if (ZtRefPtr<CPolyAlignment> line = selection->GetChosenTempLine()) {
    m_line = line;
    ChooseStation();
  }
  OnElevationChoiceChanged();
  RefreshPreview();
  return true;
}

// Handles the commands specific to the deflection mode and reports whether it took them. The back
// key returns to the station choice instead of leaving the mode, and 20481 is swallowed so that
// the general handler does not see it.
bool CFSAngleDistanceModeBase::OnDeflectionCommand(unsigned code) {
  switch (code) {
    case kModeCodeCancel:
      ChooseStationAgain();
      HostLayout();
      return true;
    case 20481: return true;
    default: return false;
  }
}

// On input, station is where the dialog starts; it is overwritten only on OK. The staking interval
// is set on the line itself and remains there after a cancel.
bool CFSAngleDistanceModeBase::PickStation(CAlignment& line, double& station) {
  line.SetStakingInterval(StationIntervalFor(line));
  CFSSelectStationDlg picker(false);
  picker.SetAlignment(&line);
  picker.GoToStation(true, station);
  if (picker.DoModal() != IDOK) return false;
  station = picker.GetStation();
  return true;
}

bool CFSDeflectionFromLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  return OnDeflectionCommand(code) || CFSAngleDistanceModeBase::OnModeCommand(code, argument);
}

// Cancelling the station dialog leads back to the line selection. The old station stays in place,
// since the dialog works on a local copy.
bool CFSDeflectionFromLineMode::ChooseStation() {
  if (!m_line) return false;
  double station = m_station;
  if (!PickStation(*m_line, station)) {
    PostModeMessage(kModeCodeRequestPush, CFSSelectTempLineMode::kModeId);
    return false;
  }
  SetStation(station);
  return true;
}

// The reference direction is worked out here, when the station is set, and not on each redraw.
// Editing the angle or distance later moves the point relative to this fixed reference.
void CFSDeflectionFromLineMode::SetStation(double station) {
  m_station = station;
  if (m_line) m_reference = OffsetDirectionAt(*m_line, m_station, m_distance);
  RefreshPreview();
}

// Computes m_newPoint as well as drawing it, so StoreResult depends on this having run. The point
// lies at the distance from the station, in the reference direction plus the angle; an angle of 0
// puts it exactly on the offset direction.
void CFSDeflectionFromLineMode::RefreshPreview() {
  ClearMapObjects();
  if (m_line) {
    SetAlignmentLayerObject(0, m_line.Get());
    const CLocation b = LinePointAt(*m_line, m_station, 0);
    m_newPoint = Polar(b, m_reference + m_angle, m_distance);
    AddMapPoint(m_newPoint, 4, true, kGreen);
    CLocation start, end;
    m_line->GetStartPoint(start);
    m_line->GetEndPoint(end);
    // A station may lie beyond the line's ends, and a connecting line then shows the extension.
    // For a line from 0 to 100 and station 120, it runs from the end point to the station.
    if (m_line->GetEndStation() < m_station) AddMapLine(end, b, kGreen, 0, false, false);
    if (m_line->GetStartStation() > m_station) AddMapLine(start, b, kGreen, 0, false, false);
    AddMapLine(b, m_newPoint, kRed, 0, true, true);
    ShowOkKey(m_newPoint.IsValid());
  }
  PublishMapObjects();
}

// The vertical distance is asked for only when the line lacks elevations, because otherwise the
// height comes from the line.
void CFSDeflectionFromLineMode::OnElevationChoiceChanged() {
  ShowVerticalDistanceInput(m_vdistBar.get(), m_line && m_line->HasMissingElevations());
}

// The vertical distance is applied to the point as it is passed on, not to m_newPoint. After a
// store the mode stays open with the focus on the first box, ready for the next point from the
// same station.
bool CFSDeflectionFromLineMode::StoreResult() {
  if (!m_newPoint.IsValid()) return false;
  StoreOptions options;
  options.undoNames = true;
  options.listToDialog = false;
  if (!StoreCreatedPoints({WithVerticalDistance(m_vdistBar.get(), m_newPoint, m_distance)}, options)) return false;
  RefreshPreview();
  m_editBoxes.FocusFirst();
  return true;
}

// ---- CFSPointInDirectionMode ----

CFSPointInDirectionMode::CFSPointInDirectionMode()
    : CFSAngleDistanceModeBase(AzimuthFromDisplay(0), "CFSModeToolBarForPointInDirection") {
  // Taps must hit an existing point; a free position is not accepted as a target.
  m_picker.m_acceptFreePosition = false;
}

CString CFSPointInDirectionMode::GetPromptText() { return LoadResString(kDirectionTitle); }

bool CFSPointInDirectionMode::Create() {
  if (!CFSAngleDistanceModeBase::Create()) return false;
  RefreshPreview();
  AddKeyButton(m_undoButton);
  EnableButton(m_undoButton, false);
  return true;
}

bool CFSPointInDirectionMode::Exit() {
  CreatedPointNames().clear();
  return CFSAngleDistanceModeBase::Exit();
}

// Takes the origin from the select-point mode. A cancelled picker leaves the earlier origin in
// place, and with no valid origin at all the mode switches to the initial one. The chain count
// restarts at 0 in either case.
bool CFSPointInDirectionMode::Enter(CFSBaseMode* previous) {
  auto* picker = dynamic_cast<CFSPointCreationSelectPointMode*>(
      EnterFromSelection(previous, CFSPointCreationSelectPointMode::kModeId));
  if (!picker) return true;
  if (!picker->IsCancelled()) {
    m_origin = picker->ChosenPosition();
    m_originName = picker->ChosenName();
  }
  m_stored = 0;
  if (m_origin.IsValid()) {
    // An empty name means a free position was chosen, which is no point yet. It is stored first so
    // the chain starts from a named point; if that fails, the user is sent back to choose again.
    if (m_originName.IsEmpty() && !StoreOne(m_origin)) {
      PostModeMessage(kModeCodeRequestPush, CFSPointCreationSelectPointMode::kModeId);
      return true;
    }
    OnElevationChoiceChanged();
    RefreshPreview();
  } else {
    PostModeMessage(kModeCodeRequestSwitch, CFSPointCreationInitialMode::kModeId);
  }
  EnableButton(m_undoButton, !CreatedPointNames().empty());
  return true;
}

bool CFSPointInDirectionMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kModeCodeCancel) {
    PostModeMessage(kModeCodeRequestPush, CFSPointCreationSelectPointMode::kModeId);
    return true;
  }
  return CFSAngleDistanceModeBase::OnModeCommand(code, argument);
}

// Derives distance and direction from the tapped point instead of the boxes. With the origin at
// (0, 0) and a point at (3, 4) the distance is 5 and the angle about 0.927 radians.
bool CFSPointInDirectionMode::OnMapTap(const CLocation& world) {
  if (!m_picker.PickAt(world, CString())) return true;
  // Open edits are closed before ShowValues replaces their text.
  m_editBoxes.EndEditAll(FALSE);
  const CLocation& to = m_picker.GetPickLocation();
  m_distance = Distance2D(m_origin, to);
  m_angle = std::atan2(to.y - m_origin.y, to.x - m_origin.x);
  ShowValues();
  RefreshPreview();
  return true;
}

// Without a valid origin the new point is set to null values, so a point from an earlier origin
// cannot be stored by mistake.
void CFSPointInDirectionMode::RefreshPreview() {
  ClearMapObjects();
  m_newPoint = m_origin.IsValid() ? Polar(m_origin, m_angle, m_distance) : CLocation(kNullValue, kNullValue, kNullValue);
  if (m_origin.IsValid()) {
    AddMapPoint(m_origin, 4, true, kRed);
    AddMapLine(m_origin, m_newPoint, kGreen, 0, false, true);
  }
  ShowOkKey(m_newPoint.IsValid());
  PublishMapObjects();
}

// Saves one point and makes it the new origin. The origin changes only after a successful store
// that returned a name, so a failure leaves the chain where it was.
bool CFSPointInDirectionMode::StoreOne(const CLocation& position) {
  StoreOptions options;
  options.undoNames = true;
  options.listToDialog = false;
  std::vector<CString> names;
  if (!StoreCreatedPoints({position}, options, &names) || names.empty()) return false;
  m_origin = position;
  m_originName = names.back();
  EnableButton(m_undoButton, true);
  return true;
}

// Stores the previewed point and moves the origin on to it. From the second point of a chain on,
// it first checks whether the new point comes back to the start: with origin A and points B and C,
// C is compared with A, and within kClosure the user must confirm.
bool CFSPointInDirectionMode::StoreResult() {
  if (!m_newPoint.IsValid()) return false;
  const CLocation point = m_newPoint;
  if (m_stored >= 1) {
    const double gap = Distance2D(m_firstOrigin, point);
    if (gap <= kClosure) {
      // The height difference is given only if both elevations are known; otherwise it is passed
      // on as null.
      const double height = IsValidValue(point.z) && IsValidValue(m_firstOrigin.z) ? point.z - m_firstOrigin.z : kNullValue;
      CString question;
      question.Format(kClosureQuestion, FormatDistance(gap, true), FormatHeight(height, true));
      if (ShowMessage(question, MB_YESNO) != IDYES) return false;
    }
  }
  // The start of the chain must be noted before StoreOne, which replaces m_origin with the new
  // point.
  if (m_stored == 0) m_firstOrigin = m_origin;
  ++m_stored;
  if (!StoreOne(WithVerticalDistance(m_vdistBar.get(), point, m_distance))) return false;
  RefreshPreview();
  return true;
}

// An origin is a point: there is no line to miss an elevation.
void CFSPointInDirectionMode::OnElevationChoiceChanged() { ShowVerticalDistanceInput(m_vdistBar.get(), false); }

// When the removed point was the current origin, there is nothing left to measure from, so a new
// origin has to be chosen.
void CFSPointInDirectionMode::UndoLast() {
  const CString name = UndoLastCreatedPoint();
  if (!name.IsEmpty() && name == m_originName) PostModeMessage(kModeCodeRequestPush, CFSPointCreationSelectPointMode::kModeId);
}

// ---- CFSPointCreationSelectPointMode ----

CFSPointCreationSelectPointMode::CFSPointCreationSelectPointMode() { m_offerElevationButton = 1.0; }

CFSPointCreationSelectPointMode::~CFSPointCreationSelectPointMode() = default;

CFSModeToolBar* CFSPointCreationSelectPointMode::CreateToolbar() { return new CFSModeToolBarForCaptionOnlyBase(35, CString(), false); }

// Undo is offered only if points have been created already, so the user can take back the last one
// while choosing the next origin.
bool CFSPointCreationSelectPointMode::Create() {
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  if (!CreatedPointNames().empty()) {
    AddKeyButton(m_undoButton);
    EnableButton(m_undoButton, true);
  }
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->HideOkKey();
  }
  m_pointBar.reset(MakeSelectPointBar(kSelectPointPrompt));
  if (m_pointBar) AddTopBar(m_pointBar.get());
  return true;
}

// Takes on the icon and caption of the calling mode, so that the choice looks like a step within
// it. If a direction mode calls with a valid origin, that origin is picked in advance and can be
// confirmed at once.
bool CFSPointCreationSelectPointMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  if (auto* caller = dynamic_cast<CFSPointCreationBaseMode*>(previous)) {
    m_caller = caller->GetModeId();
    UpdateToolbarItem(m_caller);
    if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar())) bar->SetCaption(caller->GetPromptText());
    if (auto* direction = dynamic_cast<CFSPointInDirectionMode*>(caller)) {
      m_elevationNote = direction->m_elevationNote;
      if (direction->Origin().IsValid() && m_picker.PickAt(direction->Origin(), direction->OriginName())) {
        m_hasPick = true;
        Refresh();
      }
    }
  }
  Refresh();
  return true;
}

// The map pans only when a point was really chosen from the list; a cancelled list still counts as
// handled.
bool CFSPointCreationSelectPointMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandByName) {
    if (m_picker.PickFromList()) {
      m_hasPick = true;
      Refresh();
      GetGlobalMap().PanToPosition(m_picker.GetPickLocation(), kPlanView, true);
    }
    return true;
  }
  return CFSPointCreationBaseMode::OnModeCommand(code, argument);
}

bool CFSPointCreationSelectPointMode::OnMapTap(const CLocation& world) {
  if (m_picker.PickAt(world, CString())) {
    m_hasPick = true;
    Refresh();
  }
  return true;
}

// Shows a named point by its name and a free position by its coordinates, y before x: a pick at x
// = 500, y = 200 appears as 200, 500. The OK key needs both a pick and a valid location.
void CFSPointCreationSelectPointMode::Refresh() {
  ClearMapObjects();
  const CLocation& at = m_picker.GetPickLocation();
  const bool valid = m_hasPick && at.IsValid();
  if (m_pointBar) {
    if (!valid)
      m_pointBar->ShowPointName(CString());
    else if (!m_picker.GetPickName().IsEmpty())
      m_pointBar->ShowPointName(m_picker.GetPickName());
    else
      m_pointBar->ShowTwoValues(at.y, at.x);
  }
  if (valid) AddMapPoint(at, 4, true, kGreen);
  ShowOkKey(valid);
  PublishMapObjects();
}

// The pick is dropped only if it is the point just removed; a different pick remains usable.
void CFSPointCreationSelectPointMode::UndoLast() {
  const CString name = UndoLastCreatedPoint();
  if (!name.IsEmpty() && name == m_picker.GetPickName()) {
    m_picker.ClearPick();
    m_hasPick = false;
    Refresh();
  }
}

// Creates no point. It settles the elevation on a copy, keeps position and name as the choice, and
// closes the mode; the direction mode collects them when it is entered again. If the elevation is
// not resolved, the mode stays open with its pick.
bool CFSPointCreationSelectPointMode::StoreResult() {
  if (!m_hasPick) return false;
  CLocation position = m_picker.GetPickLocation();
  if (!ResolvePointElevation(position, true, m_elevationNote)) return false;
  m_chosen = position;
  m_chosenName = m_picker.GetPickName();
  PostModeMessage(kModeCodeRequestPop, 1);
  return true;
}

// ---- CFSPointCreationDeletePointsMode ----

CFSPointCreationDeletePointsMode::CFSPointCreationDeletePointsMode() { m_offerElevationButton = 1.0; }

CFSPointCreationDeletePointsMode::~CFSPointCreationDeletePointsMode() = default;

CString CFSPointCreationDeletePointsMode::GetPromptText() { return LoadResString(kDeleteTitle); }

CFSModeToolBar* CFSPointCreationDeletePointsMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  return MakeModeBar("CFSModeToolBarForPCDeletePoints", args).release();
}

// The OK key gets a delete caption here, since pressing it carries out the deletion of the marked
// points.
bool CFSPointCreationDeletePointsMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  if (CFSModeKeyBar* keys = KeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kDeleteKeyText), true);
  m_pointBar.reset(MakeSelectPointBar(kDeletePrompt));
  if (m_pointBar) AddTopBar(m_pointBar.get());
  AddKeyButton(m_undoButton);
  AddKeyButton(m_resetButton);
  EnableButton(m_undoButton, false);
  EnableButton(m_resetButton, false);
  return true;
}

bool CFSPointCreationDeletePointsMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandByName) {
    if (m_component.PickFromList()) Refresh();
    // The pan depends on the current pick, not on the list's answer, so leaving the list brings an
    // earlier valid pick back into view.
    if (m_component.GetPickLocation().IsValid())
      GetGlobalMap().PanToPosition(m_component.GetPickLocation(), kPlanView, true);
    return true;
  }
  return CFSPointCreationBaseMode::OnModeCommand(code, argument);
}

bool CFSPointCreationDeletePointsMode::OnMapTap(const CLocation& world) {
  if (m_component.OnTap(world)) Refresh();
  return true;
}

// The two buttons follow different lists: reset needs marked points, undo needs points already
// deleted. The last marked point is drawn red and the earlier ones blue, so with three marked,
// indices 0 and 1 are blue and 2 is red.
void CFSPointCreationDeletePointsMode::Refresh() {
  ClearMapObjects();
  const auto& marked = m_component.GetMarked();
  if (m_pointBar) m_pointBar->ShowPointName(m_component.GetPickName());
  ShowOkKey(!marked.empty());
  EnableButton(m_resetButton, !marked.empty());
  EnableButton(m_undoButton, !m_component.GetDeleted().empty());
  for (std::size_t i = 0; i < marked.size(); ++i)
    AddMapPoint(marked[i]->GetPosition(), 10, true, i + 1 == marked.size() ? kRed : kBlue);
  PublishMapObjects();
}

// Finish comes before Refresh, which reads the marked and deleted lists to set the keys. The whole
// map is then redrawn, as the mode's own preview does not cover the document's points.
bool CFSPointCreationDeletePointsMode::StoreResult() {
  m_component.Finish();
  Refresh();
  DocumentServicesInUse().RedrawMap();
  return true;
}

// Needs the same full redraw as a deletion, so that points brought back show up on the map.
void CFSPointCreationDeletePointsMode::UndoLast() {
  m_component.UndoLast();
  Refresh();
  DocumentServicesInUse().RedrawMap();
}

// Clears the component before Refresh, so the markers disappear and the OK and reset keys follow
// the emptied list.
void CFSPointCreationDeletePointsMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_component.Clear();
  Refresh();
}

}  // namespace marvek::compute
