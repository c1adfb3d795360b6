/*
 * Creates batches of points along lines: at the vertices and stations of a line moved sideways, or
 * at the ends and dividing stations of several lines. Each batch mode works with a selection mode:
 * Cancel in the batch mode, or a completed store, pushes the selection, and the selection's
 * StoreResult settles missing elevations and pops back. The offset mode fetches one chosen line
 * from its selection, while the subdivide mode lends its own list and scope to be edited in place.
 * Whenever lines, values or options change, the batch is first counted, then computed and drawn,
 * and the OK key follows the outcome. Storing uses the points of the last preview.
 */
#include "app/compute/creation/BatchModes.h"

#include <cmath>

#include "app/compute/creation/LineModes.h"
#include "app/compute/points/PointLists.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kDialogBackText = 5032;
constexpr UINT kReverseBitmap = 20717, kScopeBitmap = 14385, kKeyInBitmap = 14337, kListBitmap = 20578;
constexpr unsigned kCommandKeyIn = CFSEndMidPointSelectionBaseMode::kCommandKeyIn,
                   kCommandList = CFSEndMidPointSelectionBaseMode::kCommandList;
constexpr UINT kOneLineText = 7319, kSegmentText = 41318, kWholeLineText = 7334;
constexpr int kWholeLineItem = 7332, kSegmentItem = 7333, kScopeMenuTitle = 41333;
constexpr UINT kOffsetTitle = 5092, kSubdivideTitle = 41137;
constexpr int kIntervalItem = 7342, kVerticesItem = 7343, kByDistanceItem = 7344, kByCountItem = 7345,
              kOptionTitle = 41334;
// The same numbers as kByDistanceItem and kByCountItem, so a bar's label and its menu entry go by
// one id.
constexpr UINT kDistanceLabel = 7344, kCountLabel = 7345;
constexpr UINT kBatchTooBig = 41401;
// IntervalStations treats a smaller interval as giving no stations, which also keeps zero and
// negative values out of its division.
constexpr double kMinimumInterval = 0.0001;
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF;

// A null button is passed over, so callers need not check whether Create has made it yet.
void EnableItem(CFSModeBitmapButton* button, bool enable) {
  if (!button) return;
  enable ? button->Enable() : button->Disable();
}

// A numbered menu of two items; 0 when nothing was chosen.
int TwoItemMenu(int titleId, int first, int second) {
  CFSAutoMenuDlg menu;
  SetTitleById(&menu, titleId);
  AddItemById(&menu, first, true);
  AddItemById(&menu, second, true);
  if (menu.DoModal() != IDOK) return 0;
  const int chosen = menu.GetSelection();
  // Any other selection becomes 0, the same as a cancelled menu, and the callers' switches then
  // leave the current setting alone.
  return chosen == 1 || chosen == 2 ? chosen : 0;
}

void DrawLine(CFSMapMode& mode, CMapObjectList& objects, const CPolyAlignment& line) {
  // The key locations are marked even when the alignment has no polyline to draw.
  for (const CLocation& point : LineKeyLocations(line)) mode.AddMapPoint(point, 4, false, kRed);
  if (line.GetLine()) CreateMapPolyObj(objects, line.GetLine(), kGreen, false, false);
}

// A line keyed in point by point, recomputed; null when cancelled.
ZtRefPtr<CPolyAlignment> KeyedInLine() {
  CFSDefineLineSegDlg dialog;
  if (dialog.DoModal() != IDOK) return nullptr;
  ZtRefPtr<CPolyAlignment> line = dialog.TakeAlignment();
  // Recomputes the alignment from the keyed-in elements before anyone asks for its length or
  // points.
  if (line) line->Update();
  return line;
}

// The number of interval stations of an interval along a length (CollectStakePoints' rule).
double IntervalStations(double length, double interval) {
  // Written as !(length > 0) so that a length that is not a number is turned away along with zero
  // and negative ones.
  if (!IsValidValue(interval) || interval < kMinimumInterval || !(length > 0)) return 0;
  // The tiny factor makes up for rounding in the division: 0.3 / 0.1 comes out just below 3 and
  // would be floored to 2, but with the factor it gives 3.
  return std::floor(length / interval * (1 + 1e-12));
}

}  // namespace

// ---- the computations ----

double CountOffsetPoints(const CPolyAlignment& line, double offset, double interval, bool verticesOnly) {
  // Counts are kept as double because a long line with a small interval can pass the range of an
  // int: 1,000,000 at 0.0001 is 10,000,000,000 stations.
  const double vertices = static_cast<double>(LineKeyLocations(line).size());
  if (verticesOnly) return vertices;
  // A line of length 10 with two vertices at interval 3 gives 3 stations. With an offset, each
  // vertex counts three times, so the total is 3 + 6 = 9; with offset 0 it is 3 + 2 = 5.
  return IntervalStations(line.GetTotalLength(), interval) + vertices * (offset != 0 ? 3 : 1);
}

std::vector<CLocation> ComputeOffsetPoints(const CPolyAlignment& line, double offset, double verticalOffset,
                                           double interval, bool verticesOnly) {
  // The offsets and the interval are set on a clone, so the caller's line keeps its own.
  ZtRefPtr<CPolyAlignment> clone = line.Clone();
  clone->SetOffsets(offset, verticalOffset, line.GetStartStation(), true);
  clone->SetStakingInterval(interval);
  std::vector<CLocation> points;
  if (verticesOnly) {
    for (const CKeyPoint& key : clone->GetKeyPoints()) points.push_back(key.Location());
  } else {
    clone->CollectStakePoints(points);
  }
  return points;
}

// Works out the size of ComputeSubdivisionPoints' result without making a point. The two must
// follow the same rules, or the limit would be checked against the wrong number.
double CountSubdivisionPoints(const LineList& lines, bool byDistance, int count, double distance) {
  double total = 0;
  for (const auto& line : lines) {
    if (!line) break;
    total += 2;
    const double length = line->GetTotalLength();
    if (byDistance) {
      // The last division is left out when it falls on the end, which is already counted. Length
      // 10 at distance 3 gives 4 - 1 = 3 (3, 6, 9); at distance 5 it gives 2 - 1 = 1 (only 5).
      if (distance > 0 && length > distance) total += std::ceil(length / distance) - 1;
    } else if (count >= 1) {
      // A count of parts has one dividing point fewer: 4 parts add 3 points to the two ends. A
      // count of 1 adds none.
      total += count - 1;
    }
  }
  return total;
}

// The result is not in station order: a line of length 10 at distance 3 gives 0, 10, 3, 6, 9. The
// loop by distance has no limit of its own, so callers check CountSubdivisionPoints first.
std::vector<CLocation> ComputeSubdivisionPoints(const LineList& lines, bool byDistance, int count, double distance) {
  std::vector<CLocation> points;
  for (const auto& line : lines) {
    if (!line) break;
    CLocation start, end;
    line->GetStartPoint(start);
    line->GetEndPoint(end);
    points.push_back(start);
    points.push_back(end);
    const double length = line->GetTotalLength();
    // Stations on the line need not begin at 0. On a line starting at station 100, the division at
    // 3 is asked for at 103.
    const double origin = line->GetStartStation();
    auto add = [&](double station) {
      CLocation point;
      line->PointAtStationOffset(point, origin + station, 0.0, nullptr, nullptr);
      points.push_back(point);
    };
    if (byDistance) {
      // A distance of 0 would never reach the end of the line, so the loop below must not be
      // entered with it.
      if (distance > 0 && length > distance)
        for (double k = 1;; k += 1) {
          // Each station is multiplied out afresh, not added to the one before, so rounding errors
          // do not pile up along a long line.
          const double station = k * distance;
          if (station >= length) break;
          add(station);
        }
    } else if (count >= 1) {
      // The check for count >= 1 keeps a zero count out of this division. Length 12 in 4 parts
      // gives step 3 and points at 3, 6 and 9.
      const double step = length / count;
      for (int k = 1; k < count; ++k) add(k * step);
    }
  }
  return points;
}

void TellBatchTooBig(double count) {
  CString text;
  text.Format(kBatchTooBig, FormatNumber(count, 0), FormatNumber(kMaxBatchPoints, 0));
  ShowMessage(text, MB_OK);
}

// ---- CFSSelectTempLineMode ----

CFSSelectTempLineMode::CFSSelectTempLineMode() : m_text(220) {
  m_text.m_autoFit = TRUE;
  m_text.m_wrap = TRUE;  // the tap's scope, beside two buttons
  m_offerElevationButton = 1.0;
}

CFSSelectTempLineMode::~CFSSelectTempLineMode() = default;

// release() gives up ownership of the bar, so the caller of CreateToolbar has to take it over.
CFSModeToolBar* CFSSelectTempLineMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForSelectTempLine").release(); }

bool CFSSelectTempLineMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    // The Cancel key is relabelled as a Back key and sends kModeCodeCancel. OK stays hidden until
    // there is a line to hand back.
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->HideOkKey();
    keys->Layout();
  }
  m_text.SetText(LoadResString(kOneLineText));
  m_resultsBar.AddItem(&m_text, 0);
  m_resultsBar.AddItem(AddModeBitmapButton(m_buttons, kReverseBitmap, kCommandReverse, 0), 2);
  m_resultsBar.AddItem(AddModeBitmapButton(m_buttons, kKeyInBitmap, kCommandKeyIn, 0), 2);
  m_resultsBar.AddItem(AddModeBitmapButton(m_buttons, kListBitmap, kCommandList, 0), 2);
  AddTopBar(&m_resultsBar);
  return true;
}

// A caller that creates points passes on its caption and elevation note; only the offset mode also
// passes a line to start from.
bool CFSSelectTempLineMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  if (auto* caller = dynamic_cast<CFSPointCreationBaseMode*>(previous)) {
    UpdateToolbarItem(caller->GetModeId());
    if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar())) bar->SetCaption(caller->GetPromptText());
    m_elevationNote = caller->m_elevationNote;
    if (auto* offsets = dynamic_cast<CFSOffsetPointsMode*>(caller); offsets && offsets->Line()) {
      // After a choice, the offset mode and this one hold the same line object. The clone
      // separates them again, so Reverse here does not turn the caller's line around.
      m_line = offsets->Line()->Clone();
      m_line->SetOffsets(0, 0, 0, false);
    }
  }
  SetAlignmentLayerObject(0, m_line.Get());
  // Without a line, the layer is emptied and OK hidden; with one, the operator can confirm it
  // again without a new tap.
  ShowOkKey(m_line.Get() != nullptr);
  RefreshPreview();
  return true;
}

bool CFSSelectTempLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandReverse: Reverse(); return true;
    // A cancelled dialog yields null, which TakeLine ignores, so the present line stays.
    case kCommandKeyIn: TakeLine(KeyedInLine()); return true;
    case kCommandList:
      if (ZtRefPtr<CPolyAlignment> line = modes::ChooseLineFromList(m_line.Get())) {
        SetKeyPointsAtVertices(*line, false);
        TakeLine(line);
      }
      return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

void CFSSelectTempLineMode::TakeLine(ZtRefPtr<CPolyAlignment> line) {
  if (!line) return;
  m_line = std::move(line);
  ClearMapObjects();
  SetAlignmentLayerObject(0, m_line.Get());
  ShowOkKey(true);
  RefreshPreview();
}

void CFSSelectTempLineMode::Reverse() {
  // Does nothing until a line is chosen. Afterwards the line is updated before the layer and the
  // preview are drawn from it.
  if (!m_line) return;
  m_line->Reverse();
  m_line->Update();
  SetAlignmentLayerObject(0, m_line.Get());
  RefreshPreview();
}

// Returns true whatever the tap found. Only a chosen line leaves through the early return; the
// other outcomes run on to the tail, which hides OK and empties the alignment layer.
bool CFSSelectTempLineMode::OnMapTap(const CLocation& world) {
  ZtRefPtr<CPolyAlignment> line;
  switch (PickLineAt(world, line)) {
    case LineTapResult::kNothing: m_line = nullptr; break;
    case LineTapResult::kCancelled: break;
    case LineTapResult::kChosen:
      if (line) {
        SetKeyPointsAtVertices(*line, false);
        m_line = line;
        ClearMapObjects();
        SetAlignmentLayerObject(0, m_line.Get());
        ShowOkKey(true);
        RefreshPreview();
        return true;
      }
      break;
  }
  ShowOkKey(false);
  SetAlignmentLayerObject(0, nullptr);
  RefreshPreview();
  return true;
}

void CFSSelectTempLineMode::RefreshPreview() {
  // The old objects go first and publishing comes last even without a line, so a dropped selection
  // also disappears from the map.
  ClearMapObjects();
  if (m_line) DrawLine(*this, *m_objects, *m_line);
  PublishMapObjects();
}

// Stores no points: it settles the line's elevations and asks to be popped, and the caller then
// collects the line through GetChosenTempLine. If the elevations are not settled, the mode stays
// open.
bool CFSSelectTempLineMode::StoreResult() {
  if (!m_line) return false;
  if (!ResolveLineElevation(*m_line, true, m_elevationNote)) return false;
  PostModeMessage(kModeCodeRequestPop, 1);
  return true;
}

ZtRefPtr<CPolyAlignment> CFSSelectTempLineMode::GetChosenTempLine() { return m_line; }

// ---- CFSSelectMultipleTempLinesMode ----

CFSSelectMultipleTempLinesMode::CFSSelectMultipleTempLinesMode() : m_text(220) {
  m_text.m_autoFit = TRUE;
  m_text.m_wrap = TRUE;  // the tap's scope, beside two buttons
  m_offerElevationButton = 1.0;
}

CFSSelectMultipleTempLinesMode::~CFSSelectMultipleTempLinesMode() = default;

CFSModeToolBar* CFSSelectMultipleTempLinesMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForSelectTempLine").release();
}

bool CFSSelectMultipleTempLinesMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->HideOkKey();
  }
  AddKeyButton(m_undoButton);
  AddKeyButton(m_resetButton);
  EnableItem(m_undoButton, false);
  EnableItem(m_resetButton, false);
  m_scopeButton = AddModeBitmapButton(m_items, kScopeBitmap, kCommandScope, 0);
  m_resultsBar.AddItem(m_scopeButton, 0);
  m_text.SetText(LoadResString(kSegmentText));
  m_resultsBar.AddItem(&m_text, 0);
  m_resultsBar.AddItem(AddModeBitmapButton(m_items, kKeyInBitmap, kCommandKeyIn, 0), 2);
  // Made here but not yet put on the bar. SetSelectionScope adds or removes it by the scope, so it
  // has to exist before the call on the next line.
  m_listButton = AddModeBitmapButton(m_items, kListBitmap, kCommandList, 0);
  SetSelectionScope(m_scope);
  AddTopBar(&m_resultsBar);
  return true;
}

// Keeps pointers to the subdivide mode's list and scope, not copies. Every tap, undo or reset
// changes the caller's data at once, so the caller must stay alive while this mode is in use.
bool CFSSelectMultipleTempLinesMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  if (auto* caller = dynamic_cast<CFSSubdivideLineMode*>(previous)) {
    UpdateToolbarItem(caller->GetModeId());
    if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar())) bar->SetCaption(caller->GetPromptText());
    m_elevationNote = caller->m_elevationNote;
    m_lines = &caller->Lines();
    m_callerScope = &caller->Scope();
    // The caller's scope is taken over and written back through the pointer just set, reduced to 0
    // or 1.
    SetSelectionScope(*m_callerScope);
  }
  SetAlignmentLayerObject(0, nullptr);
  RefreshPreview();
  ShowOkKey(m_lines && !m_lines->empty());
  return true;
}

bool CFSSelectMultipleTempLinesMode::Deactivate() {
  // From here on SetSelectionScope changes only this mode's own scope, not the caller's.
  m_callerScope = nullptr;
  return CFSPointCreationBaseMode::Deactivate();
}

bool CFSSelectMultipleTempLinesMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandScope) {
    // The menu lists the whole line first, so choice 1 is scope 1 and choice 2 is scope 0. A
    // cancelled menu changes nothing.
    switch (TwoItemMenu(kScopeMenuTitle, kWholeLineItem, kSegmentItem)) {
      case 1: SetSelectionScope(1); break;
      case 2: SetSelectionScope(0); break;
      default: break;
    }
    return true;
  }
  if (code == kCommandKeyIn) {
    if (ZtRefPtr<CPolyAlignment> line = KeyedInLine(); line && m_lines) {
      m_lines->push_back(line);
      RefreshPreview();
      ShowOkKey(true);
    }
    return true;
  }
  if (code == kCommandList) {
    // The list holds whole lines, so the command is accepted without effect while single segments
    // are being picked.
    if (m_scope == 1) EditFromList();
    return true;
  }
  return CFSPointCreationBaseMode::OnModeCommand(code, argument);
}

void CFSSelectMultipleTempLinesMode::EditFromList() {
  if (!m_lines) return;
  LineListChoice choice;
  if (!RunLineList(*m_lines, choice)) return;
  // One unchecked entry takes off every held line listed under that name and design, including a
  // line taken twice. Null entries are left in place.
  for (const auto& [name, design] : choice.unchecked)
    std::erase_if(*m_lines, [&name = name, &design = design](const ZtRefPtr<CPolyAlignment>& line) {
      return line && IsListedAs(*line, name, design);
    });
  // Added after the removals, so a newly checked line cannot be taken off again by the loop above.
  for (const auto& line : choice.checked) m_lines->push_back(line);
  if (choice.anyChecked) ShowOkKey(true);
  SetAlignmentLayerObject(0, nullptr);
  RefreshPreview();
}

bool CFSSelectMultipleTempLinesMode::HasListButton() const {
  return m_listButton && m_resultsBar.ContainsItem(m_listButton) != FALSE;
}

void CFSSelectMultipleTempLinesMode::SetSelectionScope(int scope) {
  // Any value other than 1 means segments.
  m_scope = scope == 1 ? 1 : 0;
  // Writing through to the caller lets the choice survive until the next visit to this mode.
  if (m_callerScope) *m_callerScope = m_scope;
  m_text.SetText(LoadResString(m_scope == 1 ? kWholeLineText : kSegmentText));
  if (m_listButton) {
    // Checking the bar first makes repeated calls with the same scope harmless: the button is
    // neither added twice nor removed when absent.
    const bool shown = m_resultsBar.ContainsItem(m_listButton) != FALSE;
    if (m_scope == 1 && !shown) m_resultsBar.AddItem(m_listButton, 2);
    if (m_scope == 0 && shown) m_resultsBar.RemoveItem(m_listButton);
    // Layout and redraw need a window, and the scope may be set before the bar has one, as in
    // Create.
    if (m_resultsBar.GetSafeHwnd()) m_resultsBar.Layout();
  }
  if (m_resultsBar.GetSafeHwnd()) m_resultsBar.Invalidate(FALSE);
}

bool CFSSelectMultipleTempLinesMode::OnMapTap(const CLocation& world) {
  if (!m_lines) return false;
  ZtRefPtr<CPolyAlignment> line;
  // An empty or cancelled pick leaves the list as it was and reports false.
  if (PickLineAt(world, line) != LineTapResult::kChosen || !line) return false;
  SetKeyPointsAtVertices(*line, m_scope == 0);
  // In segment scope the picked line is cut down to the part under the tap. If that fails, nothing
  // is added.
  if (m_scope == 0 && !CutToSegmentAt(*line, world)) return false;
  m_lines->push_back(line);
  SetAlignmentLayerObject(0, nullptr);
  RefreshPreview();
  ShowOkKey(true);
  return true;
}

void CFSSelectMultipleTempLinesMode::RefreshPreview() {
  ClearMapObjects();
  if (m_lines)
    for (const auto& line : *m_lines)
      if (line) DrawLine(*this, *m_objects, *line);
  PublishMapObjects();
  // Undo and reset depend on what was actually drawn, so a list without drawable lines leaves both
  // disabled.
  const bool any = m_objects && m_objects->GetSize() > 0;
  EnableItem(m_undoButton, any);
  EnableItem(m_resetButton, any);
}

void CFSSelectMultipleTempLinesMode::UndoLast() {
  if (!m_lines || m_lines->empty()) return;
  m_lines->pop_back();
  RefreshPreview();
  // Taking off the last line ends in a full reset, which also hides OK.
  if (m_lines->empty()) ResetSelection();
}

void CFSSelectMultipleTempLinesMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  // This empties the caller's own list, since m_lines points at it.
  if (m_lines) m_lines->clear();
  RefreshPreview();
  EnableItem(m_undoButton, false);
  EnableItem(m_resetButton, false);
  ShowOkKey(false);
}

// Lines that already have elevations are skipped. `first` is true only for the first line that
// lacks them: if the second and third of three lines do, the second is resolved with true and the
// third with false. A failure stops the loop and keeps the mode open.
bool CFSSelectMultipleTempLinesMode::StoreResult() {
  if (!m_lines) return false;
  bool first = true;
  for (const auto& line : *m_lines) {
    if (!line || !line->HasMissingElevations()) continue;
    if (!ResolveLineElevation(*line, first, m_elevationNote)) return false;
    first = false;
  }
  PostModeMessage(kModeCodeRequestPop, 1);
  return true;
}

// ---- CFSOffsetPointsMode ----

CFSOffsetPointsMode::CFSOffsetPointsMode() { m_elevationNote = true; }

CFSOffsetPointsMode::~CFSOffsetPointsMode() = default;

CString CFSOffsetPointsMode::GetPromptText() { return LoadResString(kOffsetTitle); }

CFSModeToolBar* CFSOffsetPointsMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForOffsetPoints").release(); }

bool CFSOffsetPointsMode::Create() {
  // Bars from an earlier Create are taken off first, so they do not pile up when the mode is
  // created again.
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  SetBackKey(kDialogBackText);
  m_offsetBar = MakeOffsetToolbar();
  if (m_offsetBar) {
    AddTopBar(m_offsetBar.get());
    m_editBoxes.AddEditBox(m_offsetBar->GetEditBox());
  }
  if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar())) m_editBoxes.AddEditBox(bar->GetEditBox());
  return true;
}

bool CFSOffsetPointsMode::Exit() {
  m_line = nullptr;
  m_editBoxes.DetachAll();
  return CFSPointCreationBaseMode::Exit();
}

bool CFSOffsetPointsMode::Enter(CFSBaseMode* previous) {
  auto* selection = dynamic_cast<CFSSelectTempLineMode*>(EnterFromSelection(previous, CFSSelectTempLineMode::kModeId));
  // Anything other than a return from the line selection leaves line, values and preview
  // untouched.
  if (!selection) return true;
  // If the selection has no line, the one held before stays in use.
  if (ZtRefPtr<CPolyAlignment> line = selection->GetChosenTempLine()) m_line = line;
  if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar())) bar->SetEditText(FormatLength(m_interval));
  // The offset passes through AngleToDisplaySense here and again when ReadEdits reads it back, so
  // the two places have to change together.
  if (m_offsetBar) m_offsetBar->SetEditText(FormatCoordinate(AngleToDisplaySense(m_offset)));
  // Reads back the texts just written and, through Preview, draws the batch for the new line.
  ReadEdits();
  // The keys go to the first value the operator types: the interval, or the offset when the
  // points are the vertices only.
  auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar());
  CFSEditBox* first = m_verticesOnly || !bar ? (m_offsetBar ? m_offsetBar->GetEditBox() : nullptr) : bar->GetEditBox();
  if (first) m_editBoxes.StartEditing(first);
  return true;
}

bool CFSOffsetPointsMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: StoreWhenEditsValid(); return true;
    // Cancel does not leave the task but goes back to choosing a line.
    case kModeCodeCancel: PostModeMessage(kModeCodeRequestPush, CFSSelectTempLineMode::kModeId); return true;
    case kCommandOption:
      switch (TwoItemMenu(kOptionTitle, kIntervalItem, kVerticesItem)) {
        case 1: SetOption(false); break;
        case 2: SetOption(true); break;
        default: break;
      }
      return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

void CFSOffsetPointsMode::SetOption(bool verticesOnly) {
  if (verticesOnly == m_verticesOnly) return;
  m_verticesOnly = verticesOnly;
  if (auto* bar = dynamic_cast<CFSModeToolBarForOffsetPoints*>(Toolbar())) bar->SetPointMode(verticesOnly);
  Preview();
}

void CFSOffsetPointsMode::SetValues(double interval, double offset) {
  m_interval = interval;
  m_offset = offset;
  Preview();
}

// Text that cannot be read as a distance keeps the previous value. The preview is rebuilt in
// either case and the result is always true.
bool CFSOffsetPointsMode::ReadEdits() {
  double value = 0;
  if (auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar()); bar && ReadHorizontalDistance(bar->GetToolbarEditText(), value))
    m_interval = value;
  if (m_offsetBar && ReadHorizontalDistance(m_offsetBar->GetToolbarEditText(), value)) m_offset = AngleToDisplaySense(value);
  Preview();
  return true;
}

void CFSOffsetPointsMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_points.clear();
}

// Starts from an empty map, no points and a hidden OK key, so a missing line, a missing interval
// or a batch that is too big leaves nothing that could be stored.
void CFSOffsetPointsMode::Preview() {
  ClearMapObjects();
  m_points.clear();
  ShowOkKey(false);
  SetAlignmentLayerObject(0, m_line.Get());
  if (m_line && (m_interval > 0 || m_verticesOnly)) {
    // Counting comes before any point is made. A line of length 50,000 at interval 0.1 gives
    // 500,000 stations, over the limit of 100,000, and ends with the message.
    const double count = CountOffsetPoints(*m_line, m_offset, m_interval, m_verticesOnly);
    if (count > kMaxBatchPoints) {
      TellBatchTooBig(count);
    } else {
      m_points = ComputeOffsetPoints(*m_line, m_offset, 0.0, m_interval, m_verticesOnly);
      for (const CLocation& point : m_points) AddMapPoint(point, 4, false, kRed);
      ShowOkKey(!m_points.empty());
    }
  }
  PublishMapObjects();
}

bool CFSOffsetPointsMode::StoreResult() {
  if (m_points.empty()) return false;
  // ResetSelection and Preview both empty m_points, so a copy is handed over that cannot shrink
  // while it is being stored.
  const std::vector<CLocation> points = m_points;
  const bool stored = StoreCreatedPoints(points);
  // On failure the preview and the points stay, and the operator can try again.
  if (!stored) return false;
  Preview();
  DocumentServicesInUse().RedrawMap();
  PostModeMessage(kModeCodeRequestPush, CFSSelectTempLineMode::kModeId);
  return true;
}

// ---- CFSSubdivideLineMode ----

CFSSubdivideLineMode::CFSSubdivideLineMode() : m_distanceText(120), m_countText(120) {
  m_distanceText.m_autoFit = TRUE;
  m_countText.m_autoFit = TRUE;
  m_distanceBox = std::make_unique<CFSHorizOffsetEditBox>(CString(), 70);
  m_countBox = std::make_unique<CFSIntegerEditBox>(CString(), 70);
}

// The boxes and texts are declared after the bars and so are destroyed before them. The bars must
// let go of their items here, or they would hold pointers to destroyed objects.
CFSSubdivideLineMode::~CFSSubdivideLineMode() {
  m_editBoxes.DetachAll();
  m_distanceBar.RemoveAllItems();
  m_countBar.RemoveAllItems();
}

CString CFSSubdivideLineMode::GetPromptText() { return LoadResString(kSubdivideTitle); }

CFSModeToolBar* CFSSubdivideLineMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  return MakeModeBar("CFSModeToolBarForSubdivideLine", args).release();
}

bool CFSSubdivideLineMode::Create() {
  ClearTopBars();
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  SetBackKey(kDialogBackText);
  m_distanceText.SetText(LoadResString(kDistanceLabel));
  m_countText.SetText(LoadResString(kCountLabel));
  // Each bar gets its own option button with the same command, since only one of the two bars is
  // shown at a time.
  m_distanceBar.AddItem(AddModeBitmapButton(m_items, kScopeBitmap, kCommandOption, 0), 0);
  m_distanceBar.AddItem(&m_distanceText, 0);
  m_distanceBar.AddItem(m_distanceBox.get(), 2);
  m_countBar.AddItem(AddModeBitmapButton(m_items, kScopeBitmap, kCommandOption, 0), 0);
  m_countBar.AddItem(&m_countText, 0);
  m_countBar.AddItem(m_countBox.get(), 2);
  SetEditBoxHorizDistance(m_distance, m_distanceBox.get());
  SetEditBoxInt(m_countBox.get(), m_count);
  m_editBoxes.AddEditBox(m_distanceBox.get());
  m_editBoxes.AddEditBox(m_countBox.get());
  ShowOptionBar();
  return true;
}

// The points go, but the lines, the scope and the values stay in the members.
bool CFSSubdivideLineMode::Exit() {
  m_points.clear();
  m_editBoxes.DetachAll();
  return CFSPointCreationBaseMode::Exit();
}

void CFSSubdivideLineMode::ShowOptionBar() {
  // Editing ends before the bars are exchanged, so no box is still being edited when its bar goes.
  m_editBoxes.EndEditAll(FALSE);
  ClearTopBars();
  AddTopBar(m_byDistance ? &m_distanceBar : &m_countBar);
  // Exactly one box is enabled, the one on the bar being shown.
  m_distanceBox->m_enabled = m_byDistance ? 1 : 0;
  m_countBox->m_enabled = m_byDistance ? 0 : 1;
  HostSetTopBars();
}

bool CFSSubdivideLineMode::Enter(CFSBaseMode* previous) {
  if (!EnterFromSelection(previous, CFSSelectMultipleTempLinesMode::kModeId)) return true;
  // A cancelled selection makes Enter fail. Otherwise the selection has already edited m_lines in
  // place, so only the points need computing again.
  if (previous->IsCancelled()) return false;
  ShowOptionBar();
  ComputePoints();
  return true;
}

bool CFSSubdivideLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: StoreWhenEditsValid(); return true;
    case kModeCodeCancel:
      PostModeMessage(kModeCodeRequestPush, CFSSelectMultipleTempLinesMode::kModeId);
      return true;
    case kCommandOption:
      // Here the first entry is the count, so choice 1 means not by distance.
      switch (TwoItemMenu(kOptionTitle, kByCountItem, kByDistanceItem)) {
        case 1: SetOption(false); break;
        case 2: SetOption(true); break;
        default: break;
      }
      return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

void CFSSubdivideLineMode::SetOption(bool byDistance) {
  if (byDistance == m_byDistance) return;
  m_byDistance = byDistance;
  ShowOptionBar();
  ComputePoints();
}

void CFSSubdivideLineMode::SetValues(int count, double distance) {
  m_count = count;
  m_distance = distance;
  // The boxes are brought in line with the members, so a later ReadEdits finds the same values.
  SetEditBoxInt(m_countBox.get(), count);
  SetEditBoxHorizDistance(distance, m_distanceBox.get());
  ComputePoints();
}

bool CFSSubdivideLineMode::ReadEdits() {
  // Both boxes are read whichever bar is shown, so switching the option later uses the other value
  // as it stands.
  m_count = GetEditBoxInt(m_countBox.get());
  m_distance = GetEditBoxHorizDistance(m_distanceBox.get());
  ComputePoints();
  return true;
}

void CFSSubdivideLineMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_points.clear();
}

// ResetSelection clears the points but not m_lines, from which everything is rebuilt. With the
// starting count of 2, one line gives 3 points: its two ends and the middle.
void CFSSubdivideLineMode::ComputePoints() {
  ResetSelection();
  const double count = CountSubdivisionPoints(m_lines, m_byDistance, m_count, m_distance);
  if (count > kMaxBatchPoints) {
    TellBatchTooBig(count);
    ShowOkKey(false);
    PublishMapObjects();
    return;
  }
  for (const auto& line : m_lines) {
    // Stops at a null line just as the count and the computation do, so the drawing shows the same
    // lines.
    if (!line) break;
    if (line->GetLine()) CreateMapPolyObj(*m_objects, line->GetLine(), kGreen, false, false);
  }
  m_points = ComputeSubdivisionPoints(m_lines, m_byDistance, m_count, m_distance);
  for (const CLocation& point : m_points) AddMapPoint(point, 4, false, kRed);
  PublishMapObjects();
  ShowOkKey(m_objects && m_objects->GetSize() > 0);
}

bool CFSSubdivideLineMode::StoreResult() {
  if (m_points.empty()) return false;
  StoreOptions options;
  // Joined lines share an end point. Two adjoining segments halved by count give 6 points, of
  // which 5 are different, and the shared one is stored once.
  options.storeEqualOnce = true;
  const std::vector<CLocation> points = m_points;
  if (!StoreCreatedPoints(points, options)) return false;
  // Cleared only after a successful store, so a failed one keeps the lines. The selection pushed
  // next then starts with an empty list.
  m_lines.clear();
  PostModeMessage(kModeCodeRequestPush, CFSSelectMultipleTempLinesMode::kModeId);
  return true;
}

}  // namespace marvek::compute
