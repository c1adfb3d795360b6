#include "app/compute/creation/LineModes.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/view/MapObjects.h"
#include "app/compute/creation/PointElevation.h"
#include "app/foundation/values/NumberText.h"
#include "app/road/RoadCompoundBars.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kOkKeyText = 5031;
constexpr UINT kScopeBitmap = 14385, kKeyInBitmap = 14337, kListBitmap = 20578;
constexpr UINT kListTitle = 7435, kDesignKind = 5498;
constexpr int kWholeLineItem = 7332, kSegmentItem = 7333, kScopeMenuTitle = 41333;
constexpr UINT kSegmentText = 41318, kWholeLineText = 7334;
constexpr UINT kEndPointsPrompt = 41130, kMidPointsPrompt = 41131;
constexpr double kSamePlace = 0.0001;
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

bool SameKeyPoint(const CKeyPoint& a, const CKeyPoint& b) {
  return std::fabs(a.x - b.x) < kSamePlace && std::fabs(a.y - b.y) < kSamePlace;
}

bool FromDesign(const CPolyAlignment& line) { return line.GetDxfType() != kAlignmentFromLine; }

// Same origin and the same key points.
bool EqualLines(const CPolyAlignment& a, const CPolyAlignment& b) {
  if (FromDesign(a) != FromDesign(b)) return false;
  const auto& ka = a.GetKeyPoints();
  const auto& kb = b.GetKeyPoints();
  if (ka.size() != kb.size()) return false;
  for (std::size_t i = 0; i < ka.size(); ++i)
    if (!SameKeyPoint(ka[i], kb[i])) return false;
  return true;
}

bool SameStoredPlace(const CLocation& a, const CLocation& b) {
  if (Distance2D(a, b) >= kSamePlace) return false;
  const bool aHeight = IsValidValue(a.z), bHeight = IsValidValue(b.z);
  if (aHeight != bHeight) return false;
  return !aHeight || std::fabs(a.z - b.z) < kSamePlace;
}

CFSModeToolBar* PromptBar(const char* className, const CString& prompt) {
  ModeBarArgs args;
  args.caption = prompt;
  return MakeModeBar(className, args).release();
}

// The kind text of a line record by its layer kind.
CString KindText(std::uint32_t kind) {
  switch (kind) {
    case 1: return LoadResString(7012);
    case 2: return LoadResString(7011);
    case 4: return LoadResString(7014);
    case 8: return LoadResString(7009);
    default: return CString();
  }
}

}  // namespace

void SetKeyPointsAtVertices(CPolyAlignment& line, bool on) {
  line.SetOffsets(line.GetHorizontalOffset(), line.GetVerticalOffset(), line.GetStartStation(), on);
  line.Update();
}

bool CutToSegmentAt(CPolyAlignment& line, const CLocation& world) {
  double station = 0, offset = 0;
  if (!line.StationOffsetOfPoint(world, station, offset, false)) return false;
  const CKeyPoint* before = nullptr;
  const CKeyPoint* after = nullptr;
  for (const CKeyPoint& key : line.GetKeyPoints()) {
    if (key.station <= station) before = &key;
    if (key.station > station && !after) after = &key;
  }
  if (!before || !after || !IsValidValue(before->x) || !IsValidValue(after->x)) return false;
  const CLocation a(before->x, before->y, before->z), b(after->x, after->y, after->z);
  if (!line.TrimToPoints(a, b)) return false;
  SetKeyPointsAtVertices(line, true);
  return true;
}

CLocation LinePointAt(const CPolyAlignment& line, double station, double offset) {
  CLocation point(kNullValue, kNullValue, kNullValue);
  line.PointAtStationOffset(point, station, offset, nullptr, nullptr);
  return point;
}

bool ReadHorizontalDistance(const CString& text, double& metres) {
  BYTE rewrite = 0;
  return ParseDistanceOrPointPair(text, metres, kDistanceHorizontal, rewrite);
}

std::unique_ptr<CFSModeToolBarWithHOffsetEdit> MakeOffsetToolbar() {
  ModeBarArgs args;
  args.caption = LoadResString(5570);
  args.width = 110;
  return std::unique_ptr<CFSModeToolBarWithHOffsetEdit>(
      static_cast<CFSModeToolBarWithHOffsetEdit*>(MakeModeBar("CFSModeToolBarWithHOffsetEdit", args).release()));
}

std::unique_ptr<CFSModeCompoundToolBarForVDistEdit> MakeVerticalDistanceBar(CFSEditBoxGroup& boxes) {
  auto bar = std::make_unique<CFSModeCompoundToolBarForVDistEdit>(&boxes, false);
  bar->m_vOffsetBar.SetEditText(FormatLength(0.0));
  bar->RegisterEditBoxes();
  return bar;
}

void ShowVerticalDistanceInput(CFSModeCompoundToolBarForVDistEdit* bar, bool lineMissesElevation) {
  if (!bar) return;
  if (ThePointElevationChoice().method == PointElevationChoice::kNone && lineMissesElevation)
    bar->ShowTwoDPoints();
  else
    bar->ShowCurrentBar();
}

CLocation WithVerticalDistance(CFSModeCompoundToolBarForVDistEdit* bar, CLocation point, double horizontalDistance) {
  if (!bar || !IsValidValue(point.z)) return point;
  const double difference = bar->GetVerticalDistance(horizontalDistance);
  if (IsValidValue(difference)) point.z += difference;
  return point;
}

CLocation MiddleOfLine(const CPolyAlignment& line) {
  return LinePointAt(line, line.GetStartStation() + line.GetTotalLength() / 2.0, 0.0);
}

std::vector<CLocation> LineKeyLocations(const CPolyAlignment& line) {
  std::vector<CLocation> points;
  const auto& keys = line.GetKeyPoints();
  std::size_t count = keys.size();
  if (line.IsClosed() && count > 1) --count;
  for (std::size_t i = 0; i < count; ++i) points.emplace_back(keys[i].x, keys[i].y, keys[i].z);
  return points;
}

// ---- CFSEndMidPointSelectionBaseMode ----

CFSEndMidPointSelectionBaseMode::CFSEndMidPointSelectionBaseMode() : m_text(480) {
  m_text.m_autoFit = TRUE;
  m_text.m_wrap = TRUE;  // the tap's scope, beside its buttons
  m_offerElevationButton = 1.0;
}

CFSEndMidPointSelectionBaseMode::~CFSEndMidPointSelectionBaseMode() = default;

bool CFSEndMidPointSelectionBaseMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(GetModeId());
  if (CFSModeKeyBar* keys = KeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
  m_scopeButton = AddModeBitmapButton(m_items, kScopeBitmap, kCommandScope, 0);
  m_keyInButton = AddModeBitmapButton(m_items, kKeyInBitmap, kCommandKeyIn, 0);
  m_listButton = AddModeBitmapButton(m_items, kListBitmap, kCommandList, 0);
  m_resultsBar.AddItem(m_scopeButton, 0);
  m_text.SetText(LoadResString(m_scope == 1 ? kWholeLineText : kSegmentText));
  m_resultsBar.AddItem(&m_text, 0);
  m_resultsBar.AddItem(m_keyInButton, 2);
  if (m_scope == 1) m_resultsBar.AddItem(m_listButton, 2);
  AddKeyButton(m_undoButton);
  AddKeyButton(m_resetButton);
  EnableButton(m_undoButton, false);
  EnableButton(m_resetButton, false);
  AddTopBar(&m_resultsBar);
  return true;
}

bool CFSEndMidPointSelectionBaseMode::Exit() {
  m_selection.clear();
  return CFSPointCreationBaseMode::Exit();
}

bool CFSEndMidPointSelectionBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandScope: RunScopeMenu(); return true;
    case kCommandList:
      if (m_scope == 1) LineListSelection();
      return true;
    case kCommandKeyIn: KeyInLine(); return true;
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

void CFSEndMidPointSelectionBaseMode::SetSelectionScope(int scope) {
  m_scope = scope == 1 ? 1 : 0;
  m_text.SetText(LoadResString(m_scope == 1 ? kWholeLineText : kSegmentText));
  if (m_listButton) {
    const bool shown = m_resultsBar.ContainsItem(m_listButton) != FALSE;
    if (m_scope == 1 && !shown) m_resultsBar.AddItem(m_listButton, 2);
    if (m_scope == 0 && shown) m_resultsBar.RemoveItem(m_listButton);
  }
  if (m_resultsBar.GetSafeHwnd()) {
    m_resultsBar.Layout();
    m_resultsBar.Invalidate(FALSE);
  }
}

void CFSEndMidPointSelectionBaseMode::KeyInLine() {
  CFSDefineLineSegDlg dialog;
  if (dialog.DoModal() != IDOK) return;
  ZtRefPtr<CPolyAlignment> line = dialog.TakeAlignment();
  if (!line) return;
  SetKeyPointsAtVertices(*line, true);
  m_selection.push_back(line);
  RefreshPreview();
  UpdateResults();
  ShowOkKey(true);
}

void CFSEndMidPointSelectionBaseMode::LineListSelection() {
  LineListChoice choice;
  if (!RunLineList(m_selection, choice)) return;
  for (const auto& [name, design] : choice.unchecked)
    for (int i = static_cast<int>(m_selection.size()) - 1; i >= 0; --i)
      if (IsListedAs(*m_selection[static_cast<std::size_t>(i)], name, design)) RemoveSelectionAt(i);
  if (choice.anyChecked) ShowOkKey(true);
  for (const auto& line : choice.checked) {
    bool equal = false;
    for (const auto& selected : m_selection) equal = equal || EqualLines(*selected, *line);
    if (!equal) {
      m_selection.push_back(line);
      UpdateResults();
    }
  }
  RefreshPreview();
}

// ---- the line lists ----

namespace {

// The named lines a line list offers: the design's polylines and arcs (while the foreground is
// drawn) first, then the site's lines with segments; each entry's index is its place here.
class ListedLines {
 public:
  explicit ListedLines(CFSDocument& document) {
    if (gSite.Display.DrawForeground) document.HasDesignLines(m_entities);
    document.CollectLines(kLinesAll, kOpenOrClosedLines, m_lines);
    const CString designKind = LoadResString(kDesignKind);
    for (INT_PTR i = 0; i < m_entities.GetSize(); ++i)
      m_rows.push_back({designKind, marvek::GetDrawingFiles().GetEntityName(*m_entities[i]), true});
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
      if (m_lines[i]->HasNoSegments())
        m_rows.push_back({CString(), CString(), false});
      else
        m_rows.push_back({KindText(document.GetLineKind(m_lines[i])), CString(m_lines[i]->GetName()), false});
    }
  }
  int Count() const { return static_cast<int>(m_rows.size()); }
  const CString& Kind(int index) const { return m_rows[static_cast<std::size_t>(index)].kind; }
  const CString& Name(int index) const { return m_rows[static_cast<std::size_t>(index)].name; }
  bool IsDesign(int index) const { return m_rows[static_cast<std::size_t>(index)].design; }
  ZtRefPtr<CPolyAlignment> Build(int index) const {
    const int designs = static_cast<int>(m_entities.GetSize());
    if (index < designs) return CFSSelectAlignmentDlg::FromDesignEntity(*m_entities[index]);
    return CFSSelectAlignmentDlg::FromLine(*m_lines[index - designs]);
  }

 private:
  struct Row {
    CString kind, name;
    bool design;
  };
  CDrawingEntityArray m_entities;
  CLineArray m_lines;
  std::vector<Row> m_rows;
};

// The list run with the stored sort, which a changed sort replaces; false when cancelled.
bool RunSortedList(CFSLineSelectionDlg& list) {
  list.m_list.SetSortColumn(gAllSites.LineSelectionList.SortColumn);
  LineSortAscending() = gAllSites.LineSelectionList.SortAscending;
  if (list.DoModal() != IDOK) return false;
  SetLineSelectionSort(list.m_list.GetSortColumn(), LineSortAscending());
  return true;
}

}  // namespace

bool IsListedAs(const CPolyAlignment& line, const CString& name, bool design) {
  CString own;
  line.GetName(own);
  return FromDesign(line) == design && !own.IsEmpty() && own.CompareNoCase(name) == 0;
}

bool RunLineList(const std::vector<ZtRefPtr<CPolyAlignment>>& held, LineListChoice& choice) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const ListedLines listed(*document);
  auto isHeld = [&held](const CString& name, bool design) {
    for (const auto& line : held)
      if (line && IsListedAs(*line, name, design)) return true;
    return false;
  };
  CFSLineSelectionDlg list(true);
  list.m_prompt = LoadResString(kListTitle);
  for (int i = 0; i < listed.Count(); ++i)
    list.AddLine(listed.Kind(i), listed.Name(i), i, isHeld(listed.Name(i), listed.IsDesign(i)));
  if (!RunSortedList(list)) return false;
  std::vector<LineItemData*> rows;
  list.GetResults(rows);
  auto checked = [&rows](int index) {
    for (const LineItemData* row : rows)
      if (row->index == index) return row->selected;
    return false;
  };
  for (int i = 0; i < listed.Count(); ++i) {
    if (listed.Name(i).IsEmpty()) continue;
    const bool wasHeld = isHeld(listed.Name(i), listed.IsDesign(i));
    if (wasHeld && !checked(i)) {
      choice.unchecked.emplace_back(listed.Name(i), listed.IsDesign(i));
    } else if (!wasHeld && checked(i)) {
      choice.anyChecked = true;
      if (ZtRefPtr<CPolyAlignment> line = listed.Build(i)) {
        SetKeyPointsAtVertices(*line, true);
        choice.checked.push_back(line);
      }
    }
  }
  return true;
}

void CFSEndMidPointSelectionBaseMode::RunScopeMenu() {
  CFSAutoMenuDlg menu;
  SetTitleById(&menu, kScopeMenuTitle);
  AddItemById(&menu, kWholeLineItem, true);
  AddItemById(&menu, kSegmentItem, true);
  if (menu.DoModal() != IDOK) return;
  switch (menu.GetSelection()) {
    case 1: SetSelectionScope(1); break;
    case 2: SetSelectionScope(0); break;
    default: break;
  }
}

bool CFSEndMidPointSelectionBaseMode::PickLineAtTap(const CLocation& world) {
  ZtRefPtr<CPolyAlignment> line;
  if (PickLineAt(world, line) != LineTapResult::kChosen || !line) {
    if (m_selection.empty()) ClearMapObjects();
    RefreshPreview();
    return false;
  }
  SetKeyPointsAtVertices(*line, true);
  ShowOkKey(true);
  if (m_scope == 0 && !CutToSegmentAt(*line, world)) return false;
  bool equal = false;
  for (const auto& selected : m_selection) equal = equal || EqualLines(*selected, *line);
  if (!equal) m_selection.push_back(line);
  RefreshPreview();
  return true;
}

void CFSEndMidPointSelectionBaseMode::RemoveSelectionAt(int index) {
  if (index < 0 || index >= static_cast<int>(m_selection.size())) return;
  m_selection.erase(m_selection.begin() + index);
}

void CFSEndMidPointSelectionBaseMode::UndoLast() {
  if (!m_selection.empty()) RemoveSelectionAt(static_cast<int>(m_selection.size()) - 1);
  if (m_selection.empty()) ShowOkKey(false);
  RefreshPreview();
}

void CFSEndMidPointSelectionBaseMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_selection.clear();
  EnableButton(m_undoButton, false);
  EnableButton(m_resetButton, false);
  ShowOkKey(false);
  RefreshPreview();
}

void CFSEndMidPointSelectionBaseMode::DrawSelection(int keyPointIcon) {
  ClearMapObjects();
  for (const auto& line : m_selection) {
    for (const CLocation& point : LineKeyLocations(*line)) AddMapPoint(point, keyPointIcon, false, kRed);
    if (line->GetLine()) CreateMapPolyObj(*m_objects, line->GetLine(), kGreen, false, false);
  }
}

// ---- CFSEndPointsLineArcMode ----

CString CFSEndPointsLineArcMode::GetPromptText() { return LoadResString(kEndPointsPrompt); }

CFSModeToolBar* CFSEndPointsLineArcMode::CreateToolbar() {
  return PromptBar("CFSModeToolBarForEndPointsLineArc", GetPromptText());
}

bool CFSEndPointsLineArcMode::Create() { return CFSEndMidPointSelectionBaseMode::Create(); }

void CFSEndPointsLineArcMode::RefreshPreview() {
  DrawSelection(4);
  const bool any = m_objects && m_objects->GetSize() > 0;
  EnableButton(m_undoButton, any);
  EnableButton(m_resetButton, any);
  PublishMapObjects();
}

bool CFSEndPointsLineArcMode::StoreResult() {
  std::vector<CLocation> locations;
  bool first = true;
  for (const auto& line : m_selection) {
    for (CLocation point : LineKeyLocations(*line)) {
      if (!point.IsValid3D()) {
        if (!ResolvePointElevation(point, first, false)) return false;
        first = false;
      }
      bool taken = false;
      for (const CLocation& earlier : locations) taken = taken || SameStoredPlace(earlier, point);
      if (!taken) locations.push_back(point);
    }
  }
  if (locations.empty()) return false;
  return StoreCreatedPoints(locations);
}

// ---- CFSMidPointLineArcMode ----

CString CFSMidPointLineArcMode::GetPromptText() { return LoadResString(kMidPointsPrompt); }

CFSModeToolBar* CFSMidPointLineArcMode::CreateToolbar() {
  return PromptBar("CFSModeToolBarForMidPointsLineArc", GetPromptText());
}

bool CFSMidPointLineArcMode::Create() { return CFSEndMidPointSelectionBaseMode::Create(); }

void CFSMidPointLineArcMode::ResetSelection() {
  m_midPoints.clear();
  CFSEndMidPointSelectionBaseMode::ResetSelection();
}

// The last line goes with its mid point (RemoveSelectionAt).
void CFSMidPointLineArcMode::UndoLast() { CFSEndMidPointSelectionBaseMode::UndoLast(); }

bool CFSMidPointLineArcMode::OnMapTap(const CLocation& world) {
  const std::size_t before = m_selection.size();
  if (!PickLineAtTap(world)) return false;
  if (m_selection.size() > before) UpdateResults();
  return true;
}

void CFSMidPointLineArcMode::UpdateResults() {
  if (m_selection.empty()) return;
  m_midPoints.push_back(MiddleOfLine(*m_selection.back()));
  RefreshPreview();
}

void CFSMidPointLineArcMode::RemoveSelectionAt(int index) {
  if (index < 0 || index >= static_cast<int>(m_selection.size())) return;
  const CLocation middle = MiddleOfLine(*m_selection[static_cast<std::size_t>(index)]);
  for (auto it = m_midPoints.begin(); it != m_midPoints.end(); ++it)
    if (Distance2D(*it, middle) < kSamePlace) {
      m_midPoints.erase(it);
      break;
    }
  CFSEndMidPointSelectionBaseMode::RemoveSelectionAt(index);
}

void CFSMidPointLineArcMode::RefreshPreview() {
  DrawSelection(0);
  for (const CLocation& middle : m_midPoints) AddMapPoint(middle, 4, false, kBlue);
  const bool any = m_objects && m_objects->GetSize() > 0;
  EnableButton(m_undoButton, any);
  EnableButton(m_resetButton, any);
  PublishMapObjects();
}

bool CFSMidPointLineArcMode::StoreResult() {
  std::vector<CLocation> middles;
  bool first = true;
  for (const auto& line : m_selection) {
    CLocation middle = MiddleOfLine(*line);
    if (!middle.IsValid3D()) {
      if (!ResolvePointElevation(middle, first, false)) return false;
      first = false;
    }
    middles.push_back(middle);
  }
  if (middles.empty()) return false;
  m_midPoints = middles;
  return StoreCreatedPoints(middles);
}

}  // namespace marvek::compute
