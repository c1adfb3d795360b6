/*
 * Creates points measured along a line and out to its side, and lets the line be set by tapping
 * its two ends. The end-picking mode leaves its line as the current line when it is deactivated,
 * and the down/out mode picks it up on entry; the station mode takes its line straight from the
 * selection mode it returns from. Typed or tapped values land in m_down and m_out, RefreshPreview
 * turns them into m_linePoint and m_newPoint, and storing uses m_newPoint as the last refresh left
 * it. A change to either value therefore has to be followed by a refresh before the point is
 * stored.
 */
#include "app/compute/creation/StationModes.h"

#include <cmath>

#include "app/compute/creation/BatchModes.h"
#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/PointElevation.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/view/MapObjects.h"
#include "app/road/RoadCompoundBars.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kDialogBackText = 5032;
constexpr UINT kStartEndTitle = 41135, kPromptStart = 6154, kPromptEnd = 6155;
constexpr UINT kDownOutTitle = 41134, kDownPrompt = 15067;
constexpr UINT kStationTitle = 7139, kStationPrompt = 6599, kStationSideText = 15104;
constexpr double kSamePlace = 0.0001;
// Colours are in 0x00BBGGRR order with red in the low byte, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

// The straight line from start to end.
ZtRefPtr<CPolyAlignment> LineOf(const CLocation& start, const CLocation& end) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  line->SetFromTwoPoints(start, end);
  line->Update();
  return line;
}

}  // namespace

// The offset is set on a clone, so the caller's line keeps its own offsets. With an offset of 0,
// no corner points at the station, or a kind other than 1 or 2, the result is the plain
// LinePointAt point.
CLocation StationOffsetPoint(const CPolyAlignment& line, double station, double offset) {
  const CLocation linePoint = LinePointAt(line, station, 0);
  ZtRefPtr<CPolyAlignment> clone = line.Clone();
  clone->SetOffsets(offset, 0.0, line.GetStartStation(), true);
  CLocation first, second;
  int kind = 0;
  if (offset == 0 || !clone->GetCornerPoints(station, true, first, second, kind) || (kind != 1 && kind != 2))
    return LinePointAt(line, station, offset);
  // The kind and the side of the offset choose between the two points. An offset of -2 takes the
  // second point for kind 1 and the first for kind 2; +2 does the reverse. An offset of exactly 0
  // has already returned above.
  const bool takeSecond = (kind == 1 && offset < 0) || (kind == 2 && offset >= 0);
  CLocation point = takeSecond ? second : first;
  // For kind 1 the chosen corner supplies only a direction and the elevation. The result lies on
  // the opposite side of linePoint, at exactly the offset's size: with linePoint (10, 0), corner
  // (13, 4) and offset 2, d is 5 and the point becomes (8.8, -1.6).
  if (kind == 1) {
    const double dx = linePoint.x - point.x, dy = linePoint.y - point.y, d = std::hypot(dx, dy);
    // When the corner falls on linePoint there is no direction to divide out, and the corner
    // itself is returned.
    if (d > 0) {
      const double z = point.z;
      point = CLocation(linePoint.x + dx / d * std::fabs(offset), linePoint.y + dy / d * std::fabs(offset), z);
    }
  }
  return point;
}

// ---- CFSSelectStartEndPtMode ----

CFSSelectStartEndPtMode::CFSSelectStartEndPtMode() {
  m_offerElevationButton = 1.0;
  m_picker.m_acceptFreePosition = false;
  for (CLocation& end : m_ends) end = CLocation(0, 0, kNullValue);
}

CFSSelectStartEndPtMode::~CFSSelectStartEndPtMode() = default;

CString CFSSelectStartEndPtMode::GetPromptText() { return LoadResString(kStartEndTitle); }

CFSModeToolBar* CFSSelectStartEndPtMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  return MakeModeBar("CFSModeToolBarForStartEndPt", args).release();
}

bool CFSSelectStartEndPtMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->HideOkKey();
  }
  // The undo key is offered only when there are already created points to take back.
  if (!CreatedPointNames().empty()) AddKeyButton(m_undoButton);
  ClearTopBars();
  AddTopBar(&m_bar);
  AddKeyButton(m_resetButton);
  return true;
}

bool CFSSelectStartEndPtMode::Exit() {
  m_line = nullptr;
  return CFSPointCreationBaseMode::Exit();
}

// Takes over the current line if it is a CPolyAlignment and loads both ends from it, so the user
// starts from the line in use. Refresh at the end then rebuilds m_line as the straight line
// between those ends when they are valid and apart.
bool CFSSelectStartEndPtMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  ClearMapObjects();
  if (ZtRefPtr<CAlignment> current = CurrentLine()) {
    if (auto* poly = dynamic_cast<CPolyAlignment*>(current.Get())) {
      m_line = ZtRefPtr<CPolyAlignment>(poly);
      m_line->GetStartPoint(m_ends[0]);
      m_line->GetEndPoint(m_ends[1]);
    }
  }
  if (auto* caller = dynamic_cast<CFSPointCreationBaseMode*>(previous)) {
    const int id = caller->GetModeId();
    // The calling mode decides the caption and the toolbar item shown as current; for other
    // callers both stay as they are. Refresh below has the last word on the OK key.
    const UINT prompt = id == 4136 ? kDownOutTitle : id == 4137 ? 41136 : id == 4138 ? 41137 : id == 4147 ? 28 : 0;
    if (prompt) {
      m_bar.SetText(LoadResString(prompt));
      ShowOkKey(true);
      UpdateToolbarItem(id);
    }
  }
  Refresh();
  return true;
}

bool CFSSelectStartEndPtMode::Deactivate() {
  m_editBoxes.EndEditAll(FALSE);
  const bool done = CFSMapMode::Deactivate();
  // The line must be handed over before ResetSelection, which clears m_line;
  // CFSDownOutPointMode::Enter reads it back through CurrentLine.
  if (m_line) SetCurrentLine(m_line.Get());
  ResetSelection();
  return done;
}

bool CFSSelectStartEndPtMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: PostModeMessage(kModeCodeRequestPop, 1); return true;
    case CFSDownOutBar::kCommandStart: SetActivePoint(0); return true;
    case CFSDownOutBar::kCommandEnd: SetActivePoint(1); return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

// Chooses which end the next tap sets, 0 for the start and 1 for the end, and shows it in the
// prompt and the inverted button. A repeated index returns early without touching the bar.
void CFSSelectStartEndPtMode::SetActivePoint(int index) {
  if (index == m_active) return;
  m_active = index;
  m_bar.SetText(LoadResString(index == 0 ? kPromptStart : kPromptEnd));
  m_bar.m_startButton->SetInverted(index == 0);
  m_bar.m_endButton->SetInverted(index == 1);
  if (m_bar.GetSafeHwnd()) m_bar.Invalidate(FALSE);
}

// A valid pick moves on to the other end, so two taps set start and end and a third replaces the
// start. A tap that picks nothing is still reported as handled.
bool CFSSelectStartEndPtMode::OnMapTap(const CLocation& world) {
  if (!m_picker.PickAt(world, CString()) || m_active < 0) return true;
  m_ends[m_active] = m_picker.GetPickLocation();
  if (m_ends[m_active].IsValid()) SetActivePoint(m_active == 0 ? 1 : 0);
  Refresh();
  return true;
}

void CFSSelectStartEndPtMode::Refresh() {
  ClearMapObjects();
  if (m_ends[0].IsValid()) AddMapPoint(m_ends[0], 4, false, kRed);
  if (m_ends[1].IsValid()) AddMapPoint(m_ends[1], 4, false, kGreen);
  // A line needs two valid ends in different places, since coinciding ends give it no direction.
  if (m_ends[0].IsValid() && m_ends[1].IsValid() && !PointsCoincide(m_ends[0], m_ends[1])) {
    AddMapLine(m_ends[0], m_ends[1], kGreen, 1, true, false);
    m_line = LineOf(m_ends[0], m_ends[1]);
  }
  ShowOkKey(m_line.Get() != nullptr);
  PublishMapObjects();
}

void CFSSelectStartEndPtMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  // An active index of -1 equals neither end, so the early return in SetActivePoint cannot skip
  // the updates that follow, and the bar finishes on the start point.
  m_active = -1;
  SetActivePoint(1);
  SetActivePoint(0);
  m_line = nullptr;
  for (CLocation& end : m_ends) end = CLocation(0, 0, kNullValue);
  ShowOkKey(false);
  Refresh();
}

// ---- CFSDownOutPointMode ----

CFSDownOutPointMode::CFSDownOutPointMode() = default;
CFSDownOutPointMode::~CFSDownOutPointMode() = default;

CString CFSDownOutPointMode::GetPromptText() { return LoadResString(kDownOutTitle); }

CFSModeToolBar* CFSDownOutPointMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = LoadResString(kDownPrompt);
  return MakeModeBar("CFSModeToolBarForDownOutPoint", args).release();
}

// Null when the toolbar is of another type, which is why callers test the result before using it.
CFSModeToolbarWithPromptAndEdit* CFSDownOutPointMode::PromptBar() const {
  return dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar());
}

bool CFSDownOutPointMode::Create() {
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(GetModeId());
  SetBackKey(kDialogBackText);
  m_offsetBar = MakeOffsetToolbar();
  if (m_offsetBar) {
    m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_out)));
    AddTopBar(m_offsetBar.get());
  }
  AddKeyButton(m_undoButton);
  EnableButton(m_undoButton, !CreatedPointNames().empty());
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) m_editBoxes.AddEditBox(bar->GetEditBox());
  if (m_offsetBar) m_editBoxes.AddEditBox(m_offsetBar->GetEditBox());
  m_vdistBar = MakeVerticalDistanceBar(m_editBoxes);
  AddTopBar(m_vdistBar.get());
  return true;
}

// Without a line, the vertical distance bar is told that no elevations are missing.
void CFSDownOutPointMode::OnElevationChoiceChanged() {
  ShowVerticalDistanceInput(m_vdistBar.get(), m_line && m_line->HasMissingElevations());
}

bool CFSDownOutPointMode::Exit() {
  m_line = nullptr;
  CreatedPointNames().clear();
  m_editBoxes.DetachAll();
  return CFSPointCreationBaseMode::Exit();
}

// When EnterFromSelection gives no selection mode, the entry still succeeds but no line is taken
// and no preview is drawn.
bool CFSDownOutPointMode::Enter(CFSBaseMode* previous) {
  if (!EnterFromSelection(previous, static_cast<int>(LineSelectionMode()))) return true;
  // The start and end point mode left its line as the current line.
  if (ZtRefPtr<CAlignment> current = CurrentLine())
    if (auto* poly = dynamic_cast<CPolyAlignment*>(current.Get())) m_line = ZtRefPtr<CPolyAlignment>(poly);
  if (m_line) RefreshPreview();
  OnElevationChoiceChanged();
  RefreshPreview();
  return true;
}

bool CFSDownOutPointMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: StoreWhenEditsValid(); return true;
    // Cancel goes back to choosing a line instead of leaving the mode; LineSelectionMode names the
    // mode to push.
    case kModeCodeCancel: PostModeMessage(kModeCodeRequestPush, LineSelectionMode()); return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

// The tapped position is not used here; the tap only routes key 13.
bool CFSDownOutPointMode::OnMapTap(const CLocation&) {
  RouteKey(13);
  return true;
}

void CFSDownOutPointMode::ShowValues() {
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) bar->SetEditText(FormatLength(m_down));
  if (m_offsetBar) m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_out)));
}

// The offset is given in the display sense and converted for m_out. ShowValues applies the same
// conversion again to show it, so both directions rely on the one function.
void CFSDownOutPointMode::SetValues(double down, double out) {
  m_down = down;
  m_out = AngleToDisplaySense(out);
  ShowValues();
  RefreshPreview();
}

// Each field is read on its own: text that does not parse leaves the earlier value in place, while
// the other field can still change.
bool CFSDownOutPointMode::ReadEdits() {
  double value = 0;
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar(); bar && ReadHorizontalDistance(bar->GetToolbarEditText(), value))
    m_down = value;
  if (m_offsetBar && ReadHorizontalDistance(m_offsetBar->GetToolbarEditText(), value)) m_out = AngleToDisplaySense(value);
  RefreshPreview();
  return true;
}

void CFSDownOutPointMode::RefreshPreview() {
  ClearMapObjects();
  if (m_line) {
    if (m_line->GetLine()) CreateMapPolyObj(*m_objects, m_line->GetLine(), kGreen, true, false);
    // Points are computed only for a distance down greater than 0; otherwise only the green line
    // is drawn.
    if (m_down > 0) {
      m_linePoint = LinePointAt(*m_line, m_down, 0);
      m_newPoint = LinePointAt(*m_line, m_down, m_out);
      AddMapPoint(m_newPoint, 4, true, kRed);
      if (m_line->GetLine()) CreateMapPolyObj(*m_objects, m_line->GetLine(), kBlue, true, false);
      CLocation end;
      m_line->GetEndPoint(end);
      AddMapLine(end, m_linePoint, kBlue, 0, true, false);
      AddMapLine(m_linePoint, m_newPoint, kRed, 0, true, false);
      ShowOkKey(m_newPoint.IsValid());
    }
  }
  PublishMapObjects();
}

bool CFSDownOutPointMode::StoreResult() {
  if (!m_newPoint.IsValid()) return false;
  StoreOptions options;
  options.uniqueNames = false;
  options.undoNames = true;
  options.listToDialog = false;
  // The horizontal distance from the line point to the new point goes along with the vertical
  // distance input, so m_linePoint must come from the same refresh as m_newPoint.
  const CLocation point = WithVerticalDistance(m_vdistBar.get(), m_newPoint, Distance2D(m_newPoint, m_linePoint));
  if (!StoreCreatedPoints({point}, options)) return false;
  EnableButton(m_undoButton, true);
  RefreshPreview();
  return true;
}

// ---- CFSLineStationOffsetMode ----

unsigned CFSLineStationOffsetMode::LineSelectionMode() const { return CFSSelectTempLineMode::kModeId; }

CString CFSLineStationOffsetMode::GetPromptText() { return LoadResString(kStationTitle); }

CFSModeToolBar* CFSLineStationOffsetMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = LoadResString(kStationPrompt);
  return MakeModeBar("CFSModeToolBarForDownOutPoint", args).release();
}

bool CFSLineStationOffsetMode::Create() {
  if (!CFSDownOutPointMode::Create()) return false;
  if (auto* bar = dynamic_cast<CFSModeToolBarWithHOffsetEdit*>(Toolbar())) {
    bar->SetEditText(FormatCoordinate(m_down));
    bar->SetSideText(LoadResString(kStationSideText));
  }
  return true;
}

// Replaces the base entry: the line comes from the selection mode itself, not from the current
// line. If that mode has no chosen line, m_line is left unchanged.
bool CFSLineStationOffsetMode::Enter(CFSBaseMode* previous) {
  auto* selection = dynamic_cast<CFSSelectTempLineMode*>(EnterFromSelection(previous, CFSSelectTempLineMode::kModeId));
  if (!selection) return true;
  if (ZtRefPtr<CPolyAlignment> line = selection->GetChosenTempLine()) {
    m_line = line;
    OnElevationChoiceChanged();
    ShowValues();
    RefreshPreview();
  }
  RefreshPreview();
  return true;
}

// Key 13 is routed first, so the tapped station and offset are the values that remain. If the line
// gives no station for the tap, the earlier values stay.
bool CFSLineStationOffsetMode::OnMapTap(const CLocation& world) {
  RouteKey(13);
  double station = 0, offset = 0;
  if (!m_line || !m_line->StationOffsetOfPoint(world, station, offset, true)) return true;
  m_down = station;
  m_out = offset;
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar()) bar->SetEditText(FormatCoordinate(m_down));
  if (m_offsetBar) m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_out)));
  RefreshPreview();
  return true;
}

// Unlike the down/out preview, this one computes points for zero and negative stations too, and
// uses StationOffsetPoint so that corners are handled.
void CFSLineStationOffsetMode::RefreshPreview() {
  ClearMapObjects();
  SetAlignmentLayerObject(0, m_line.Get());
  if (m_line) {
    m_linePoint = LinePointAt(*m_line, m_down, 0);
    m_newPoint = StationOffsetPoint(*m_line, m_down, m_out);
    AddMapPoint(m_linePoint, 4, true, kBlue);
    AddMapPoint(m_newPoint, 4, true, kRed);
    AddMapLine(m_linePoint, m_newPoint, kRed, 0, true, false);
    // Together the two tests mean a station of at least 0.0001; below that there is no stretch
    // from the start worth drawing. The trimming is done on a clone because m_line must stay whole
    // for the next station.
    if (std::fabs(m_down) >= kSamePlace && m_down > 0) {
      ZtRefPtr<CPolyAlignment> part = m_line->Clone();
      CLocation start;
      part->GetStartPoint(start);
      if (part->TrimToPoints(start, m_linePoint) && part->GetLine())
        CreateMapPolyObj(*m_objects, part->GetLine(), kBlue, true, false);
    }
    CLocation start, end;
    m_line->GetStartPoint(start);
    m_line->GetEndPoint(end);
    // A station beyond either end gets a blue connector from that end. On a line from 0 to 100,
    // station 120 is joined to the end point and station -5 to the start point.
    if (m_line->GetEndStation() < m_down) AddMapLine(end, m_linePoint, kBlue, 0, true, false);
    if (m_line->GetStartStation() > m_down) AddMapLine(start, m_linePoint, kBlue, 0, true, false);
    ShowOkKey(m_newPoint.IsValid());
  }
  PublishMapObjects();
}

// The station field is reopened with its text selected, whether or not storing succeeded, so the
// next station can be typed straight over the last.
bool CFSLineStationOffsetMode::StoreResult() {
  const bool stored = CFSDownOutPointMode::StoreResult();
  if (CFSModeToolbarWithPromptAndEdit* bar = PromptBar())
    if (CFSEditBox* box = bar->GetEditBox()) {
      box->BeginEdit(kBeginEditWithValue);
      box->SelectAll();
    }
  return stored;
}

}  // namespace marvek::compute
