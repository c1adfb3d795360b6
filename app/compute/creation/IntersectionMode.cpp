#include "app/compute/creation/IntersectionMode.h"

#include <cmath>

#include "app/compute/creation/LineModes.h"
#include "app/compute/creation/PointElevation.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/Segment.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/view/MapObjects.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kOkKeyText = 5031;
constexpr UINT kPointBitmaps[4] = {14443, 14448, 14443, 14448};
constexpr UINT kLineBitmaps[2] = {41402, 41403};
constexpr UINT kOptionBitmap = 14385;
constexpr UINT kPromptStart = 6154, kPromptEnd = 6155, kPromptLine1 = 15074, kPromptLine2 = 15076;
constexpr UINT kTitle = 7138, kNoIntersection = 7348;
constexpr int kLinesItem = 7346, kPointsItem = 7347, kOptionTitle = 41334;
constexpr int kElevationPrompt = 7349, kElevationTitle = 7350;
constexpr int kDesignItem = 7351, kLine1Item = 7352, kLine2Item = 7353, kKeyedItem = 15072, kNoneItem = 15071;
constexpr UINT kKeyedTitle = 41405;
constexpr double kOnArc = 0.0001;
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

const CSegment* FirstSegment(const CPolyAlignment& line) {
  const CPolyRecord* record = line.GetLine();
  return record && record->GetSegmentCount() > 0 ? record->GetSegment(0) : nullptr;
}

bool IsArc(const CSegment* segment) { return segment && segment->GetKind() == kSegmentArc; }

bool OnArcOf(const CPolyAlignment& line, const CLocation& point) {
  if (!IsArc(FirstSegment(line))) return true;
  double station = 0, offset = 0;
  return line.StationOffsetOfPoint(point, station, offset, false) && std::fabs(offset) < kOnArc;
}

double DesignElevationAt(const CLocation& location) {
  CFSDocument* document = GetDocument();
  return document ? GetDesignElevationAt(location, *document) : kNullValue;
}

}  // namespace

double& LastIntersectionElevation() {
  static double elevation = kNullValue;
  return elevation;
}

double ElevationAlongLine(const CLocation& p1, const CLocation& p2, const CLocation& at) {
  if (!IsValidValue(p1.z) || !IsValidValue(p2.z)) return kNullValue;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 > 0) {
    const double t = ((at.x - p1.x) * dx + (at.y - p1.y) * dy) / length2;
    if (t >= 0 && t <= 1) return p1.z + t * (p2.z - p1.z);
  }
  if (dy != 0) return p1.z + (at.y - p1.y) / dy * (p2.z - p1.z);
  if (dx != 0) return p1.z + (at.x - p1.x) / dx * (p2.z - p1.z);
  return kNullValue;
}

bool StartsWithArc(const CPolyAlignment& line) { return IsArc(FirstSegment(line)); }

std::vector<CLocation> IntersectFirstSegments(const CPolyAlignment& line1, const CPolyAlignment& line2) {
  std::vector<CLocation> results;
  const CSegment* a = FirstSegment(line1);
  const CSegment* b = FirstSegment(line2);
  if (!a || !b || (!IsArc(a) && !IsArc(b))) return results;
  CLocation s1, s2;
  int solutions = 0;
  if (IsArc(a) && IsArc(b)) {
    const auto* arcA = static_cast<const CArcSegment*>(a);
    const auto* arcB = static_cast<const CArcSegment*>(b);
    solutions = IntersectCircles(arcA->GetCenter(), arcA->GetRadius(), arcB->GetCenter(), arcB->GetRadius(), s1, s2);
  } else {
    const CSegment* straight = IsArc(a) ? b : a;
    const auto* arc = static_cast<const CArcSegment*>(IsArc(a) ? a : b);
    solutions = IntersectLineCircle(straight->GetStartPoint(), straight->GetEndPoint(), arc->GetCenter(),
                                    arc->GetRadius(), s1, s2);
  }
  const CLocation found[2] = {s1, s2};
  for (int i = 0; i < solutions && i < 2; ++i)
    if (OnArcOf(line1, found[i]) && OnArcOf(line2, found[i])) results.push_back(found[i]);
  if (solutions == 0) {
    const CLocation a0 = a->GetStartPoint(), a1 = a->GetEndPoint(), b0 = b->GetStartPoint(), b1 = b->GetEndPoint();
    const std::pair<CLocation, CLocation> pairs[] = {{b0, a0}, {b1, a0}, {b0, a1}, {b1, a1}};
    for (const auto& [second, first] : pairs)
      if (PointsCoincide(second, first)) {
        results.push_back(first);
        break;
      }
  }
  return results;
}

// ---- CFSSelectLine1Line2Bar ----

CFSSelectLine1Line2Bar::CFSSelectLine1Line2Bar() : m_prompt(170) {
  m_lineAtBottom = TRUE;
  m_prompt.m_autoFit = TRUE;
  for (int i = 0; i < 6; ++i)
    m_buttons[i] = AddModeBitmapButton(m_items, i < 4 ? kPointBitmaps[i] : kLineBitmaps[i - 4], kPickCommands[i], 0);
  m_option = AddModeBitmapButton(m_items, kOptionBitmap, kCommandOption, 0);
  Arrange();
}

CFSSelectLine1Line2Bar::~CFSSelectLine1Line2Bar() { RemoveAllItems(); }

void CFSSelectLine1Line2Bar::Arrange() {
  RemoveAllItems();
  AddItem(m_option, 0);
  AddItem(&m_prompt, 0);
  if (m_lines) {
    for (int i = 5; i >= 4; --i) AddItem(m_buttons[i], 2);
  } else {
    for (int i = 3; i >= 0; --i) AddItem(m_buttons[i], 2);
  }
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(FALSE);
  }
}

void CFSSelectLine1Line2Bar::SetLinesMode(bool lines) {
  if (lines == m_lines) return;
  m_lines = lines;
  Arrange();
}

void CFSSelectLine1Line2Bar::SetActivePick(int pick) {
  for (int i = 0; i < 6; ++i) m_buttons[i]->SetInverted(i == pick);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CFSSelectLine1Line2Bar::SetPrompt(const CString& text) {
  m_prompt.SetText(text);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- CFSSelectIntersectLinesMode ----

CFSSelectIntersectLinesMode::CFSSelectIntersectLinesMode() {
  m_offerElevationButton = 1.0;
  m_picker.m_acceptFreePosition = false;
  for (CLocation& point : m_points) point = CLocation(kNullValue, kNullValue, kNullValue);
}

CFSSelectIntersectLinesMode::~CFSSelectIntersectLinesMode() = default;

CString CFSSelectIntersectLinesMode::GetPromptText() { return LoadResString(kTitle); }

CFSModeToolBar* CFSSelectIntersectLinesMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  return MakeModeBar("CFSModeToolBarForIntersectLines", args).release();
}

bool CFSSelectIntersectLinesMode::Create() {
  if (!CFSPointCreationBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->HideOkKey();
  }
  ClearTopBars();
  AddTopBar(&m_bar);
  AddKeyButton(m_undoButton);
  AddKeyButton(m_resetButton);
  EnableButton(m_undoButton, false);
  return true;
}

bool CFSSelectIntersectLinesMode::Exit() {
  CreatedPointNames().clear();
  m_line1 = m_line2 = nullptr;
  return CFSPointCreationBaseMode::Exit();
}

bool CFSSelectIntersectLinesMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  ClearMapObjects();
  Compute();
  return true;
}

bool CFSSelectIntersectLinesMode::Deactivate() {
  ResetSelection();
  return CFSPointCreationBaseMode::Deactivate();
}

bool CFSSelectIntersectLinesMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  for (int i = 0; i < 6; ++i)
    if (code == CFSSelectLine1Line2Bar::kPickCommands[i]) {
      SetActivePick(i);
      return true;
    }
  switch (code) {
    case CFSSelectLine1Line2Bar::kCommandOption: {
      CFSAutoMenuDlg menu;
      SetTitleById(&menu, kOptionTitle);
      AddItemById(&menu, kLinesItem, true);
      AddItemById(&menu, kPointsItem, true);
      if (menu.DoModal() == IDOK && (menu.GetSelection() == 1 || menu.GetSelection() == 2))
        SetLinesMode(menu.GetSelection() == 1);
      return true;
    }
    case kModeCodeCancel: PostModeMessage(kModeCodeRequestPop, 2); return CFSPointCreationBaseMode::OnModeCommand(code, argument);
    default: return CFSPointCreationBaseMode::OnModeCommand(code, argument);
  }
}

void CFSSelectIntersectLinesMode::SetActivePick(int pick) {
  if (pick == m_active) return;
  m_active = pick;
  static constexpr UINT kPrompts[6] = {kPromptStart, kPromptEnd, kPromptStart, kPromptEnd, kPromptLine1, kPromptLine2};
  if (pick >= 0 && pick < 6) m_bar.SetPrompt(LoadResString(kPrompts[pick]));
  m_bar.SetActivePick(pick);
}

void CFSSelectIntersectLinesMode::SetLinesMode(bool lines) {
  if (lines == m_bar.LinesMode()) return;
  m_bar.SetLinesMode(lines);
  ResetSelection();
  HostSetTopBars();
}

void CFSSelectIntersectLinesMode::ResetSelection() {
  CFSPointCreationBaseMode::ResetSelection();
  m_results.clear();
  m_active = -1;
  SetActivePick(m_bar.LinesMode() ? 4 : 0);
  for (CLocation& point : m_points) point = CLocation(kNullValue, kNullValue, kNullValue);
  m_line1 = m_line2 = nullptr;
  ShowOkKey(false);
  Compute();
}

bool CFSSelectIntersectLinesMode::OnMapTap(const CLocation& world) {
  if (m_bar.LinesMode()) {
    ZtRefPtr<CPolyAlignment> line;
    if (PickLineAt(world, line) != LineTapResult::kChosen || !line) return true;
    SetKeyPointsAtVertices(*line, true);
    if (!CutToSegmentAt(*line, world)) return true;
    CLocation start, end;
    line->GetStartPoint(start);
    line->GetEndPoint(end);
    if (!start.IsValid() || !end.IsValid()) return true;
    if (m_active == 4) {
      m_points[0] = start;
      m_points[1] = end;
      m_line1 = line;
      if (!m_points[2].IsValid() || !m_points[3].IsValid()) SetActivePick(5);
    } else if (m_active == 5) {
      m_points[2] = start;
      m_points[3] = end;
      m_line2 = line;
      if (!m_points[0].IsValid() || !m_points[1].IsValid()) SetActivePick(4);
    }
  } else {
    if (!m_picker.PickAt(world, CString()) || m_active < 0 || m_active > 3) return true;
    m_points[m_active] = m_picker.GetPickLocation();
    switch (m_active) {
      case 0:
        if (!m_points[1].IsValid()) SetActivePick(1);
        break;
      case 1:
        if (!(m_points[2].IsValid() && !LocationsEqual(m_points[3], m_points[0]))) SetActivePick(2);
        break;
      case 2:
        if (!m_points[3].IsValid()) SetActivePick(3);
        break;
      case 3:
        if (LocationsEqual(m_points[3], m_points[2])) SetActivePick(0);
        break;
      default: break;
    }
  }
  Compute();
  return true;
}

void CFSSelectIntersectLinesMode::Compute() {
  ClearMapObjects();
  m_results.clear();
  const bool arcs = m_bar.LinesMode() && ((m_line1 && StartsWithArc(*m_line1)) || (m_line2 && StartsWithArc(*m_line2)));
  bool failed = false;
  if (arcs) {
    if (m_line1 && m_line1->GetLine()) CreateMapPolyObj(*m_objects, m_line1->GetLine(), kBlue, false, false);
    if (m_line2 && m_line2->GetLine()) CreateMapPolyObj(*m_objects, m_line2->GetLine(), kGreen, false, false);
    if (m_line1 && m_line2) {
      m_results = IntersectFirstSegments(*m_line1, *m_line2);
      for (const CLocation& result : m_results) {
        if (!StartsWithArc(*m_line1)) AddMapLine(m_points[0], result, kBlue, 0, false, false);
        if (!StartsWithArc(*m_line2)) AddMapLine(m_points[2], result, kGreen, 0, false, false);
      }
      failed = m_results.empty();
    }
  } else {
    if (m_points[0].IsValid() && m_points[1].IsValid() && m_points[2].IsValid() && m_points[3].IsValid()) {
      CLocation crossing;
      if (IntersectLines(m_points[0], m_points[1], m_points[2], m_points[3], false, crossing)) {
        crossing.z = kNullValue;
        m_results.push_back(crossing);
        AddMapLine(m_points[0], crossing, kBlue, 0, false, false);
        AddMapLine(m_points[2], crossing, kGreen, 0, false, false);
      } else {
        failed = true;
      }
    }
    if (m_points[0].IsValid() && m_points[1].IsValid()) AddMapLine(m_points[0], m_points[1], kBlue, 1, true, false);
    if (m_points[2].IsValid() && m_points[3].IsValid()) AddMapLine(m_points[2], m_points[3], kGreen, 1, true, false);
  }
  for (int i = 0; i < 4; ++i)
    if (m_points[i].IsValid()) AddMapPoint(m_points[i], 2, false, i < 2 ? kBlue : kGreen);
  for (const CLocation& result : m_results) AddMapPoint(result, 4, false, kRed);
  ShowOkKey(!m_results.empty());
  PublishMapObjects();
  if (failed) {
    ShowOkKey(false);
    ShowMessageById(kNoIntersection);
  }
}

bool CFSSelectIntersectLinesMode::StoreResult() {
  if (m_results.empty()) return false;
  const bool line1 = m_points[0].IsValid3D() && m_points[1].IsValid3D();
  const bool line2 = m_points[2].IsValid3D() && m_points[3].IsValid3D();
  bool design = true;
  for (const CLocation& result : m_results) design = design && IsValidValue(DesignElevationAt(result));
  CFSAutoMenuDlg menu;
  SetPromptById(kElevationPrompt, &menu);
  SetTitleById(&menu, kElevationTitle);
  AddItemById(&menu, kDesignItem, design);
  AddItemById(&menu, kLine1Item, line1);
  AddItemById(&menu, kLine2Item, line2);
  AddItemById(&menu, kKeyedItem, true);
  AddItemById(&menu, kNoneItem, true);
  if (menu.DoModal() != IDOK) return false;
  std::vector<CLocation> results = m_results;
  switch (menu.GetSelection()) {
    case 1:
      if (!AlignmentHooksInUse().EditVerticalOffset()) return false;
      for (CLocation& result : results) result.z = DesignElevationAt(result);
      break;
    case 2:
      for (CLocation& result : results) result.z = ElevationAlongLine(m_points[0], m_points[1], result);
      break;
    case 3:
      for (CLocation& result : results) result.z = ElevationAlongLine(m_points[2], m_points[3], result);
      break;
    case 4: {
      CFSEnterElevationDlg dialog;
      dialog.m_caption = LoadResString(kKeyedTitle);
      dialog.m_hidePrompt = 1;
      if (IsValidValue(LastIntersectionElevation())) dialog.m_elevation = LastIntersectionElevation();
      if (dialog.DoModal() != IDOK) return false;
      LastIntersectionElevation() = dialog.m_elevation;
      for (CLocation& result : results) result.z = dialog.m_elevation;
      break;
    }
    case 5:
      for (CLocation& result : results) result.z = kNullValue;
      break;
    default: return false;
  }
  StoreOptions options;
  options.undoNames = true;
  if (!StoreCreatedPoints(results, options)) return false;
  EnableButton(m_undoButton, true);
  DocumentServicesInUse().RedrawMap();
  return true;
}

}  // namespace marvek::compute
