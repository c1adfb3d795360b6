#include "app/modes/pickers/SurfaceLinePickers.h"

#include <algorithm>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapHooks.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/surfaces/MeasuredContours.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/segments/Segment.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

namespace {

enum : UINT {
  kBoundaryTitle = 5655,
  kBreakLineTitle = 6332,
  kOkKeyText = 5062,
  kAskCloseCrossing = 5656,
  kBoundaryCaption = 5591,
  kCrossesExisting = 6435,
  kAskFinish = 5804,
  kBreakLineCrossesItself = 15099,
  kBreakLineCaption = 15100,
  kBreakLineCrossesExisting = 15101,
  kBoundaryTooShort = 5657,
  kBreakLineTooShort = 6333,
  kClosingEdgeCrosses = 5658,
  kSelectBoundaryCaption = 5719,
  kNoBoundarySelected = 5717,
  kMenuLog = 5705,
  kMenuContours = 5163,
  kMenuDefineBoundary = 6334,
  kMenuDefineInnerBoundary = 6335,
  kMenuDefineBreakLine = 6336,
};
constexpr UINT kUndoBitmap = 14428;
constexpr std::uint32_t kSurfacePointKinds = 0x478;
constexpr int kSurfaceLineCoverage = 2;  // the elevation coverage
constexpr COLORREF kGrey = 0xA0A0A0;
constexpr COLORREF kRed = 0x0000FF;
constexpr int kPointStyle = 4;
constexpr int kNormalPen = 0;
constexpr unsigned kDigitOne = '1';

bool SamePlanPosition(const CLocation& a, const CLocation& b) { return a.x == b.x && a.y == b.y; }

// The plan ends of every segment of the lines.
template <class Visit>
void ForEachSegment(const CPolyRecord& line, Visit visit) {
  const int count = line.GetSegmentCount();
  for (int i = 0; i < count; ++i)
    if (const CSegment* segment = line.GetSegment(i)) visit(segment->GetStartPoint(), segment->GetEndPoint());
}

}  // namespace

// ---- crossing tests ----

bool SegmentsIntersect(const CLocation& edgeStart, const CLocation& newStart, const CLocation& newEnd,
                       const CLocation& edgeEnd) {
  const CLocation& p = newStart;
  const CLocation& q = newEnd;
  const CLocation& r = edgeStart;
  const CLocation& s = edgeEnd;
  if (std::max(p.x, q.x) < std::min(r.x, s.x) || std::max(r.x, s.x) < std::min(p.x, q.x)) return false;
  if (std::max(p.y, q.y) < std::min(r.y, s.y) || std::max(r.y, s.y) < std::min(p.y, q.y)) return false;
  const double d = (s.y - r.y) * (q.x - p.x) - (s.x - r.x) * (q.y - p.y);
  if (d == 0.0) return false;
  const double t = ((s.x - r.x) * (p.y - r.y) - (p.x - r.x) * (s.y - r.y)) / d;
  const double u = ((q.x - p.x) * (p.y - r.y) - (p.x - r.x) * (q.y - p.y)) / d;
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return false;
  for (const CLocation* a : {&p, &q})
    for (const CLocation* b : {&r, &s})
      if (SamePlanPosition(*a, *b)) return false;
  return true;
}

bool IsSelfIntersectingEdge(const std::vector<CLocation>& vertices, const CLocation& next) {
  const std::size_t count = vertices.size();
  if (count < 3) return false;
  const CLocation& last = vertices.back();
  for (std::size_t i = 0; i + 2 < count; ++i)
    if (SegmentsIntersect(vertices[i], last, next, vertices[i + 1])) return true;
  return false;
}

bool IsSelfIntersectingEdge(const CPolyRecord& line, const CLocation& next) {
  std::vector<CLocation> vertices;
  int index = 0;
  CLocation vertex;
  while (index >= 0 && line.GetNextVertex(index, vertex)) vertices.push_back(vertex);
  if (vertices.size() > 1 && SamePlanPosition(vertices.front(), vertices.back())) vertices.pop_back();
  return IsSelfIntersectingEdge(vertices, next);
}

bool SegmentCrossesSurfaceLines(const CPolyRecord& line, const CLocation& next) {
  return SegmentCrossesSurfaceLines(line.GetEndPoint(), next);
}

bool SegmentCrossesSurfaceLines(const CLocation& start, const CLocation& next) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CLineArray lines;
  document->CollectLines(kLinesBoundary | kLinesInnerBoundary | kLinesBreaklines, kOpenOrClosedLines, lines);
  bool crosses = false;
  for (INT_PTR i = 0; i < lines.GetSize() && !crosses; ++i)
    ForEachSegment(*lines[i], [&](const CLocation& a, const CLocation& b) {
      if (!crosses && SegmentsIntersect(a, start, next, b)) crosses = true;
    });
  return crosses;
}

// ---- CFSDefineBoundaryBar ----

CFSDefineBoundaryBar::CFSDefineBoundaryBar(int kind) : m_textItem(LogicalScreenWidth()) {
  m_textItem.m_autoFit = TRUE;
  m_textItem.SetText(LoadResString(kind == kLinesBreaklines ? kBreakLineTitle : kBoundaryTitle));
  AddItem(&m_textItem, 0);
}

CFSDefineBoundaryBar::~CFSDefineBoundaryBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSDefineBoundaryBar::SetTitleText(CString text) { ShowTitleText(m_textItem, text); }

// ---- CFSDefineSurfaceLineDlg ----

CFSDefineSurfaceLineDlg::CFSDefineSurfaceLineDlg(int kind, const CString& name, CWnd* parent)
    : CFSMapDlg(parent), m_kind(kind), m_name(name), m_titleBar(kind), m_undoButton(kUndoBitmap, kCmdUndo) {
  m_picked.SetSize(0, 50);
  SetTitleBar(&m_titleBar);
  if (CKeyBar* keys = GetKeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->AddItem(&m_undoButton, 1);
  }
  m_undoButton.Disable();
}

CFSDefineSurfaceLineDlg::~CFSDefineSurfaceLineDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSDefineSurfaceLineDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  m_previousCoverageKind = GetGlobalMap().GetCoverage().SetSurfaceKind(kSurfaceLineCoverage);
  m_coverageSwitched = true;
  UpdateUndoButton();
  return TRUE;
}

void CFSDefineSurfaceLineDlg::OnDestroy() {
  if (m_coverageSwitched) {
    GetGlobalMap().GetCoverage().SetSurfaceKind(m_previousCoverageKind);
    m_coverageSwitched = false;
  }
  CFSMapDlg::OnDestroy();
}

bool CFSDefineSurfaceLineDlg::IsPicked(const CPointRecord* point) const {
  for (INT_PTR i = 0; i < m_picked.GetSize(); ++i)
    if (m_picked[i] == point) return true;
  return false;
}

std::vector<CLocation> CFSDefineSurfaceLineDlg::PickedPositions() const {
  std::vector<CLocation> positions;
  for (INT_PTR i = 0; i < m_picked.GetSize(); ++i) positions.push_back(m_picked[i]->GetPosition());
  return positions;
}

bool CFSDefineSurfaceLineDlg::CrossesExistingLine(const CLocation& next, UINT textId, UINT captionId) {
  CFSDocument* document = GetDocument();
  if (!document || m_picked.IsEmpty()) return false;
  const CLocation last = m_picked[m_picked.GetSize() - 1]->GetPosition();
  CLineArray lines;
  document->CollectLines(kLinesAll & ~static_cast<std::uint32_t>(kLinesSurvey), kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    bool crosses = false;
    // The segments' stored ends: a segment without point records is tested as it stands.
    ForEachSegment(*lines[i], [&](const CLocation& start, const CLocation& end) {
      if (!crosses && SegmentsIntersect(start, last, next, end)) crosses = true;
    });
    if (crosses) {
      ShowMessageByIds(static_cast<int>(textId), static_cast<int>(captionId), MB_OK | MB_ICONSTOP);
      return true;
    }
  }
  return false;
}

bool CFSDefineSurfaceLineDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  TapPoint(GetGlobalMap().HitTest(world, 0.0, kSurfacePointKinds));
  return true;
}

void CFSDefineSurfaceLineDlg::TapPoint(CPointRecord* point) {
  if (!point) return;
  const INT_PTR count = m_picked.GetSize();
  if (count >= 2 && point->IsSamePoint(*m_picked[count - 2])) return;
  const CLocation next = point->GetPosition();
  if (IsClosedKind()) {
    if (IsSelfIntersectingEdge(PickedPositions(), next)) {
      if (ShowMessageByIds(kAskCloseCrossing, kBoundaryCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) OnOK();
      return;
    }
    if (CrossesExistingLine(next, kCrossesExisting, kBoundaryCaption)) return;
    if (IsPicked(point) && point != m_picked[0]) return;
    if (count > 2 && point->IsSamePoint(*m_picked[0])) {
      if (ShowMessageById(kAskFinish, MB_YESNO | MB_ICONQUESTION) == IDYES) OnOK();
      return;
    }
    // The first point again with fewer than three others would close nothing.
    if (IsPicked(point)) return;
  } else {
    if (IsSelfIntersectingEdge(PickedPositions(), next)) {
      ShowMessageByIds(kBreakLineCrossesItself, kBreakLineCaption, MB_OK | MB_ICONSTOP);
      return;
    }
    if (CrossesExistingLine(next, kBreakLineCrossesExisting, kBreakLineCaption)) return;
  }
  m_picked.Add(point);
  UpdateUndoButton();
  RedrawMapViews();
}

void CFSDefineSurfaceLineDlg::UpdateUndoButton() {
  if (m_picked.IsEmpty())
    m_undoButton.Disable();
  else
    m_undoButton.Enable();
  if (CKeyBar* keys = GetKeyBar(); keys && keys->GetSafeHwnd()) keys->Invalidate();
}

void CFSDefineSurfaceLineDlg::OnUndo() {
  if (!m_picked.IsEmpty()) m_picked.RemoveAt(m_picked.GetSize() - 1);
  UpdateUndoButton();
  RedrawMapViews();
}

BOOL CFSDefineSurfaceLineDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdUndo) {
    OnUndo();
    return TRUE;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

void CFSDefineSurfaceLineDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  if (CFSDocument* document = GetDocument()) {
    CLineArray lines;
    const std::uint32_t family = IsClosedKind() ? (kLinesBoundary | kLinesInnerBoundary) : kLinesBreaklines;
    document->CollectLines(family, kOpenOrClosedLines, lines);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
      ForEachSegment(*lines[i], [&](const CLocation& start, const CLocation& end) {
        plan.AddMapLine(start, end, kGrey, kNormalPen, false, false);
      });
  }
  for (INT_PTR i = 0; i < m_picked.GetSize(); ++i) {
    const CLocation position = m_picked[i]->GetPosition();
    plan.AddMapPoint(position, kRed, false, kPointStyle);
    if (i > 0) plan.AddMapLine(m_picked[i - 1]->GetPosition(), position, kRed, kNormalPen, false, false);
  }
}

void CFSDefineSurfaceLineDlg::OnOK() {
  const INT_PTR count = m_picked.GetSize();
  if (IsClosedKind() && count < 3) {
    ShowMessageById(kBoundaryTooShort, MB_OK | MB_ICONSTOP);
    return;
  }
  if (!IsClosedKind() && count < 2) {
    ShowMessageById(kBreakLineTooShort, MB_OK | MB_ICONSTOP);
    return;
  }
  if (IsClosedKind()) {
    const CLocation first = m_picked[0]->GetPosition();
    const CLocation last = m_picked[count - 1]->GetPosition();
    if (!LocationsEqual(first, last)) {
      // The closing edge runs from the last point to the first: every edge but the two that
      // meet it there.
      const std::vector<CLocation> positions = PickedPositions();
      for (std::size_t i = 1; i + 2 < positions.size(); ++i) {
        if (SegmentsIntersect(positions[i], last, first, positions[i + 1])) {
          ShowMessageByIds(kClosingEdgeCrosses, kBoundaryCaption, MB_OK | MB_ICONSTOP);
          return;
        }
      }
    }
  }
  CFSDocument* document = GetDocument();
  CPolyRecord* line = document ? document->NewLine(static_cast<std::uint32_t>(m_kind)) : nullptr;
  if (!line) return;
  line->SetName(m_name);
  for (INT_PTR i = 0; i < count; ++i) AppendPointToLine(m_picked[i], line, *document);
  if (IsClosedKind()) CloseLine(line);
  m_createdLine = line;
  ReportLineDefined(m_kind);
  EndDialog(IDOK);
}

// ---- CFSSelectBoundaryDlg ----

CFSSelectBoundaryDlg::CFSSelectBoundaryDlg(CWnd* parent) : CFSMapDlg(parent) {
  SetTitleBar(&m_titleBar);
  m_caption = LoadResString(kSelectBoundaryCaption);
}

CFSSelectBoundaryDlg::~CFSSelectBoundaryDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CFSSelectBoundaryDlg::OnInitDialog() {
  CFSMapDlg::OnInitDialog();
  m_contoursShownBefore = gSite.Display.DrawContours;
  m_titleBar.SetTitleText(m_caption);
  return TRUE;
}

void CFSSelectBoundaryDlg::OnDestroy() {
  if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
  if (m_contoursChanged && gSite.Display.DrawContours != m_contoursShownBefore) SetDrawContours(m_contoursShownBefore);
  m_contoursChanged = false;
  CFSMapDlg::OnDestroy();
}

bool CFSSelectBoundaryDlg::SaveData() {
  if (!CFSMapDlg::SaveData()) return false;
  if (m_selected.IsEmpty()) {
    ShowMessageById(kNoBoundarySelected, MB_OK);
    return false;
  }
  return true;
}

void CFSSelectBoundaryDlg::CollectOfferedLines(std::vector<CPolyRecord*>& out) const {
  out.clear();
  CFSDocument* document = GetDocument();
  const std::uint32_t kinds = GetGlobalMap().GetVisibleLineKinds() & m_kindMask;
  if (!document || kinds == 0) return;
  CLineArray lines;
  document->CollectLines(kinds, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) out.push_back(lines[i]);
}

void CFSSelectBoundaryDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  CFSMapCtrl& plan = GetPlanControl();
  std::vector<CPolyRecord*> lines;
  CollectOfferedLines(lines);
  for (CPolyRecord* line : lines)
    ForEachSegment(*line, [&](const CLocation& start, const CLocation& end) {
      plan.AddMapLine(start, end, kGrey, kNormalPen, false, false);
    });
  for (INT_PTR i = 0; i < m_selected.GetSize(); ++i)
    ForEachSegment(*m_selected[i], [&](const CLocation& start, const CLocation& end) {
      plan.AddMapLine(start, end, kRed, kNormalPen, true, false);
    });
}

bool CFSSelectBoundaryDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  std::vector<CPolyRecord*> lines, near;
  CollectOfferedLines(lines);
  CFSMap& map = GetGlobalMap();
  if (!map.CollectLinesNearPosition(near, 0.0, world, lines)) return true;
  CPolyRecord* line = map.PickNearestLine(near, world);
  if (!line) return true;
  INT_PTR found = -1;
  for (INT_PTR i = 0; i < m_selected.GetSize(); ++i)
    if (m_selected[i] == line) found = i;
  if (found >= 0)
    m_selected.RemoveAt(found);
  else
    m_selected.Add(line);
  RedrawMapViews();
  return true;
}

void CFSSelectBoundaryDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  CPolyRecord* boundary = nullptr;
  CFSDocument* document = GetDocument();
  const bool hasBoundary = document && document->GetBoundaryLine(boundary);
  AddMenuItem(items, LoadResString(kMenuLog), true);
  AddMenuItem(items, LoadResString(kMenuContours), true);
  AddMenuItem(items, LoadResString(kMenuDefineBoundary), !hasBoundary);
  AddMenuItem(items, LoadResString(kMenuDefineInnerBoundary), true);
  AddMenuItem(items, LoadResString(kMenuDefineBreakLine), true);
}

void CFSSelectBoundaryDlg::GenerateContours() {
  CFSDocument* document = GetDocument();
  if (!document) return;
  std::unique_ptr<CDxfFile> drawing = marvek::GenerateContours(
      *document, [](double& interval) { return MapHooksInUse().RunGenerateContoursDialog(interval, interval); });
  if (!drawing) return;
  document->SetSelectedObject(drawing.get());
  m_measuredContours = std::move(drawing);
  m_contoursChanged = true;
  if (!gSite.Display.DrawContours) SetDrawContours(true);
  RedrawMap();
}

bool CFSSelectBoundaryDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  switch (key) {
    case kDigitOne:
      MapHooksInUse().ShowLog();
      return true;
    case kDigitOne + 1:
      GenerateContours();
      return true;
    case kDigitOne + 2: {
      CPolyRecord* boundary = nullptr;
      CFSDocument* document = GetDocument();
      if (document && document->GetBoundaryLine(boundary)) return false;
      marvek::shell::RunFieldFunction(this, marvek::shell::FSF_DEFINE_BOUNDARY);
      return true;
    }
    case kDigitOne + 3:
      marvek::shell::RunFieldFunction(this, marvek::shell::FSF_DEFINE_INNER_BOUNDARY);
      return true;
    case kDigitOne + 4:
      marvek::shell::RunFieldFunction(this, marvek::shell::FSF_DEFINE_BREAK_LINE);
      return true;
    default:
      return CFSMapDlg::OnKey(key, repeat, flags);
  }
}
