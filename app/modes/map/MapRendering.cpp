// The global map's drawing of the site into the plan background: the design drawings and road
// layers, the point lists with their symbols and labels, the measured lines and the job points,
// rebuilt in slices.

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/files/IconHandle.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapOverlays.h"
#include "app/modes/map/MapRebuildState.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/view/MapDrawing.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/SharedResources.h"
#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

// Point kinds of the document's collections.
constexpr std::uint32_t kControlKinds = 0x1 | 0x80 | 0x100;
constexpr std::uint32_t kStakeoutKind = 0x2;
constexpr std::uint32_t kFourKind = 0x4;
constexpr std::uint32_t kKind200 = 0x200;
// Line kinds: every kind but the survey lines, and the survey lines.
constexpr std::uint32_t kSurfaceLineKinds = 1 | 2 | 8;
constexpr std::uint32_t kSurveyLineKind = 4;

// Icons of the points.
enum : unsigned {
  kControlIcon = 20049,
  kStakeoutIcon = 310,
  kKind200Icon = 14147,
  kCatchPointIcon = 14216,
  kSurfacePointIcon = 20007,
  kJobPointIcon = 20006,
  kStakedIcon = 14032,
  kStakedWithinIcon = 20607,
  kStakedOutsideIcon = 20608,
};

// Texts of the labels.
enum : unsigned {
  IDS_LABEL_CUT = 6303,
  IDS_LABEL_FILL = 6304,
  IDS_LABEL_ELEVATION = 6305,
};

constexpr double kPointMargin = 0.28;
constexpr double kLabelViewSize = 100.0;
constexpr COLORREF kLabelColour = 0x000080;
constexpr int kLabelOffset = 8;
constexpr int kJobPointsPerCheck = 50;
constexpr DWORD kJobPointSliceMs = 50;

// The label rule of a list of points.
struct LabelRule {
  bool hideWhenZoomedOut;
  bool cutFillAllowed;
  bool force;
};
constexpr LabelRule kControlRule{false, false, true};
constexpr LabelRule kStakeoutRule{false, false, false};

bool IsZoomedOut(const Extents2D& visible) {
  return visible.right - visible.left > kLabelViewSize || visible.top - visible.bottom > kLabelViewSize;
}

bool IsZoomedIn(const Extents2D& visible) {
  return visible.right - visible.left < kLabelViewSize && visible.top - visible.bottom < kLabelViewSize;
}

// Job points of these layers are drawn (the display options hide the others; staked points are
// drawn by their design points).
bool IsJobLayerShown(JobPointLayer layer) {
  switch (layer) {
    case JobPointLayer::kStaked: return false;
    case JobPointLayer::kSurvey: return gSite.Display.DrawSurveyData;
    case JobPointLayer::kSurface: return gSite.Display.DrawSurfaceData;
    case JobPointLayer::kStakeDesign:
    case JobPointLayer::kCatchPoints: return gSite.Display.DrawStakeoutPts;
    case JobPointLayer::kOther: break;
  }
  return true;
}

}  // namespace

// ---- the source and the drawer ----

void CFSMap::SetSiteSource(CMapSiteSource* source) { m_siteSource = source; }

CMapSiteSource& CFSMap::GetSiteSource() const {
  return m_siteSource != nullptr ? *m_siteSource : SiteSourceOfDocument();
}

CFSDxfDrawer& CFSMap::GetDxfDrawer() { return m_rebuild->drawer; }

CViewTransform CFSMap::MakeProjectUnitTransform(const CViewTransform& view) const {
  CViewTransform units;
  units.SetRotation(view.GetRotationState());
  units.SetWindow(ToProjectUnits(view.GetWindowMinX()), ToProjectUnits(view.GetWindowMaxX()),
                  ToProjectUnits(view.GetWindowMaxY()), ToProjectUnits(view.GetWindowMinY()), true, view.GetScreenRect());
  const int axes = GetCurrentUnitContext().GetGridDirection();
  units.SetMirrorX(axes == 2 || axes == 3);
  units.SetMirrorY(axes == 2 || axes == 4);
  return units;
}

// ---- the rebuild ----

void CFSMap::RebuildBackground() {
  MapRebuildState& r = *m_rebuild;
  CMapSiteSource& site = GetSiteSource();
  if (!m_backgroundDirty && !m_backgroundInProgress) return;
  if (!site.HasDocument()) return;
  if (m_backgroundInProgress) {
    m_backgroundInProgress = false;
  } else {
    m_coverage->Clear();
    m_background.Clear();
    r.Restart();
  }
  CDC* dc = m_background.GetMemoryDC();
  if (dc == nullptr) return;
  const CViewTransform& plan = m_views[kPlanView];

  // The coverage first: its slices go before anything else of the background.
  if (m_coverage->ContinueDrawing()) {
    m_backgroundInProgress = true;
    return;
  }

  if (r.step == MapRebuildState::kDrawings) {
    // The drawings in their fixed order, each with the transform it is drawn through.
    const CViewTransform units = MakeProjectUnitTransform(plan);
    std::vector<std::pair<const CDxfFile*, const CViewTransform*>> drawings;
    if (gSite.Display.DrawContours)
      if (const CDxfFile* contours = site.GetContourDrawing()) drawings.push_back({contours, &plan});
    std::vector<const CDxfFile*> list;
    if (gSite.Display.DrawBackground) {
      site.GetBackgroundDrawings(list);
      for (const CDxfFile* d : list) drawings.push_back({d, &units});
    }
    if (gSite.Display.DrawForeground) {
      site.GetForegroundDrawings(list);
      for (const CDxfFile* d : list) drawings.push_back({d, &units});
    }
    if (gSite.Display.DrawRoadway && m_designLayersShown) drawings.push_back({m_roadwayLayer.get(), &plan});
    if (gSite.Display.DrawRoadwayXSectionLines && m_crossSectionLayerShown && m_designLayersShown)
      drawings.push_back({m_crossSectionLayer.get(), &plan});

    r.drawer.BeginDrawing(dc);
    for (; r.drawing < drawings.size(); ++r.drawing) {
      const auto& [drawing, transform] = drawings[r.drawing];
      if (drawing == nullptr) continue;
      // A drawing that is no longer the one under way (the lists changed) starts from its first.
      if (r.drawer.CurrentDrawing() != nullptr && r.drawer.CurrentDrawing() != drawing) r.drawer.ResetResume();
      if (r.drawer.DrawNextSlice(*drawing, *transform, dc)) {
        r.drawer.EndDrawing(dc);
        m_backgroundInProgress = true;
        return;
      }
    }
    r.drawer.EndDrawing(dc);
    r.step = MapRebuildState::kListsAndLines;
  }

  if (r.step == MapRebuildState::kListsAndLines) {
    std::vector<CPointRecord*> points;
    auto drawList = [&](std::uint32_t kinds, unsigned icon, const LabelRule& rule) {
      site.CollectPoints(kinds, points);
      for (CPointRecord* point : points) {
        if (gSite.Display.DrawStakeoutFlags && site.GetStakedFrom(*point) != nullptr)
          DrawStakedPoint(*point, dc, rule.cutFillAllowed, rule.force);
        else
          DrawSitePoint(dc, *point, icon, rule.hideWhenZoomedOut, false, rule.cutFillAllowed, rule.force);
      }
    };
    if (gSite.Display.DrawControlPts) drawList(kControlKinds, kControlIcon, kControlRule);
    if (gSite.Display.DrawStakeoutPts) {
      drawList(kStakeoutKind, kStakeoutIcon, kStakeoutRule);
      drawList(kFourKind, kStakeoutIcon, kStakeoutRule);
    }
    std::vector<CPolyRecord*> lines;
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    if (gSite.Display.DrawSurfaceData) {
      site.CollectLines(kSurfaceLineKinds, lines);
      for (const CPolyRecord* line : lines) DrawPolyRecordLines(*line, dc);
    }
    if (gSite.Display.DrawSurveyData) {
      site.CollectLines(kSurveyLineKind, lines);
      for (const CPolyRecord* line : lines) DrawPolyRecordLines(*line, dc);
    }
    if (oldPen != nullptr) dc->SelectObject(static_cast<HGDIOBJ>(oldPen->m_hObject));
    if (gSite.Display.DrawControlPts) drawList(kKind200, kKind200Icon, kControlRule);
    r.step = MapRebuildState::kJobPoints;
  }

  // The job points, 50 ms at a time, checked after every 50th drawn point. The slice remembers
  // the name of the point it stopped before, so that points added or removed meanwhile do not
  // matter: the next slice goes on from the first name that does not come before it.
  const DWORD start = GetTickCount();
  int drawn = 0;
  bool checkNow = false, more = false;
  site.WalkJobPoints(r.nextJobPoint, [&](CPointRecord& point) {
    if (checkNow) {
      checkNow = false;
      const DWORD now = GetTickCount();
      if (now - start >= kJobPointSliceMs || now < start) {
        r.nextJobPoint = CString(point.GetPointName());
        more = true;
        return false;
      }
    }
    if (!IsJobLayerShown(site.GetJobPointLayer(point))) return true;
    DrawJobPoint(point, false);
    if (++drawn % kJobPointsPerCheck == 0) checkNow = true;
    return true;
  });
  if (more) {
    m_backgroundInProgress = true;
    return;
  }
  r.drawer.ResetResume();
  r.step = MapRebuildState::kDrawings;
  m_backgroundDirty = false;
  RedrawViews(true, false, false, nullptr);
}

void CFSMap::DrawPlanBackground(CDC* dc) {
  RebuildBackground();
  if (gSite.Display.DrawCoverage) {
    m_coverage->Blit(dc, m_views[kPlanView], false);
    m_background.Blit(dc, m_views[kPlanView], true);
  } else {
    m_background.Blit(dc, m_views[kPlanView], false);
  }
}

void CFSMap::AddPointToMap(CPointRecord& point) {
  if (m_coverage->GetSurfaceKind() != 0 && IsValidValue(gWorkOrder.GPS.CoverageSize)) {
    m_coverage->AddPoint(point);
    RECT blocks;
    if (m_coverage->GetPointBlockRect(point, blocks)) AddDirtyRect(blocks);
  }
  // Drawn as the rebuild would draw it: a point of a layer the display options hide stays hidden.
  if (IsJobLayerShown(GetSiteSource().GetJobPointLayer(point))) DrawJobPoint(point, true);
  FlushDirtyRect();
}

void CFSMap::DrawDxfPreviewBackground(const CDxfFile* first, CDC* dc, const CDxfFile* second) {
  MapRebuildState& r = *m_rebuild;
  CDC* layer = m_background.GetMemoryDC();
  if (layer != nullptr && (m_backgroundDirty || m_backgroundInProgress)) {
    if (m_backgroundInProgress) {
      m_backgroundInProgress = false;
    } else {
      m_background.Clear();
      r.Restart();
    }
    const CViewTransform& plan = m_views[kPlanView];
    const CViewTransform units = MakeProjectUnitTransform(plan);
    const std::pair<const CDxfFile*, const CViewTransform*> drawings[] = {{first, &plan}, {second, &units}};
    r.drawer.BeginDrawing(layer);
    for (; r.drawing < 2; ++r.drawing) {
      const auto& [drawing, transform] = drawings[r.drawing];
      if (drawing != nullptr && r.drawer.DrawNextSlice(*drawing, *transform, layer)) {
        m_backgroundInProgress = true;
        break;
      }
    }
    r.drawer.EndDrawing(layer);
    if (!m_backgroundInProgress) {
      r.Restart();
      m_backgroundDirty = false;
    }
  }
  m_background.Blit(dc, m_views[kPlanView], false);
}

// ---- points and lines ----

void CFSMap::DrawSitePoint(CDC* dc, CPointRecord& point, unsigned icon, bool hideWhenZoomedOut, bool addToDirty,
                           bool cutFillAllowed, bool forceLabels) {
  const CLocation& at = point.GetPosition();
  if (!IsValidValue(at.x) || !IsValidValue(at.y) || point.IsHidden()) return;
  const CViewTransform& plan = m_views[kPlanView];
  if (!plan.IsPointNearView(kPointMargin, at)) return;
  const POINT pixel = plan.WorldToScreen(at.x, at.y);
  IconHandle* symbol = marvek::ui::SharedIcon(icon);
  if (addToDirty) AddDirtyPoint(pixel, (symbol != nullptr ? symbol->Width() : 16) / 2);
  const Extents2D& visible = plan.GetVisibleExtents();
  if (!hideWhenZoomedOut || IsZoomedIn(visible)) {
    if (symbol != nullptr) symbol->Draw(dc->GetSafeHdc(), pixel.x, pixel.y, true);
  } else {
    DrawPointSymbol(plan, at, *dc, RGB(0, 0, 0), false, false, 2, 10);
  }

  const auto& display = gSite.Display;
  if (!display.PointLineNames && !display.PointDescs && !display.PointCutFills && !display.PointElevations) return;
  const bool zoomedOut = IsZoomedOut(visible);
  if (hideWhenZoomedOut && zoomedOut) return;
  // Zoomed out, only forced names and descriptions show: a point without any label sets up no
  // text drawing (a site's many points drawn zoomed out).
  const bool names = (forceLabels || !zoomedOut) && (display.PointLineNames || display.PointDescs);
  const bool values = !zoomedOut && ((cutFillAllowed && display.PointCutFills) || display.PointElevations);
  if (!names && !values) return;

  CFont* oldFont = m_labelFont != nullptr ? dc->SelectObject(m_labelFont.get()) : nullptr;
  const COLORREF oldColour = dc->SetTextColor(kLabelColour);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  std::vector<CString> lines;
  if (forceLabels || !zoomedOut) {
    if (display.PointLineNames) lines.push_back(CString(point.GetPointName()));
    if (display.PointDescs) lines.push_back(CString(point.GetName()));
  }
  if (!zoomedOut) {
    if (cutFillAllowed && display.PointCutFills) {
      const double design = GetSiteSource().GetDesignElevation(point);
      const double v = IsValidValue(at.z) && IsValidValue(design) ? at.z - design : kNullValue;
      CString text;
      if (!IsValidValue(v) || v >= 0)
        text.Format(IDS_LABEL_CUT, FormatHeight(v).GetString());
      else
        text.Format(IDS_LABEL_FILL, FormatHeight(std::fabs(v)).GetString());
      lines.push_back(text);
    }
    if (display.PointElevations) {
      CString text;
      text.Format(IDS_LABEL_ELEVATION, FormatElevation(at.z).GetString());
      lines.push_back(text);
    }
  }
  // The lines one below the other, each at the point's right, else at its left where the view
  // shows it whole there (not under the map dialog's bars, the scale bar and its length, nor the
  // guide arrow). Where a line finds no such place, the lines of a point in the view go up a row
  // at a time, then down, up to three rows, so that a point near the scale bar keeps its name;
  // where they find none there either, the lines that have a place beside the point show.
  RECT shown{};
  dc->GetClipBox(&shown);
  const RECT scaleBar = ScaleBarArea(*this, dc, kPlanView);
  const RECT arrow = GuideArrowArea(*this, kPlanView);
  const auto placeAt = [&](const CString& text, int y) {
    const CSize size = dc->GetTextExtent(text);
    for (const int x : {pixel.x + kLabelOffset, pixel.x - kLabelOffset - static_cast<int>(size.cx)}) {
      const RECT line{x, y, x + size.cx, y + size.cy};
      RECT under{};
      if (line.left < shown.left || line.top < shown.top || line.right > shown.right || line.bottom > shown.bottom ||
          IntersectRect(&under, &line, &m_barsRect) || IntersectRect(&under, &line, &scaleBar) ||
          IntersectRect(&under, &line, &arrow))
        continue;
      return std::optional<RECT>(line);
    }
    return std::optional<RECT>();
  };
  const int top = pixel.y - kLabelOffset;
  // A point beyond the view's edge keeps its lines on their own rows: moved, they would show
  // without their point.
  const bool pointShown = pixel.x >= shown.left && pixel.x < shown.right && pixel.y >= shown.top && pixel.y < shown.bottom;
  int shift = 0;
  for (const int rows : {0, -1, -2, -3, 1, 2, 3}) {
    if (rows != 0 && !pointShown) break;
    bool placed = true;
    for (std::size_t i = 0; i < lines.size() && placed; ++i)
      placed = placeAt(lines[i], top + (rows + static_cast<int>(i)) * kLabelOffset).has_value();
    if (placed) {
      shift = rows;
      break;
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int y = top + (shift + static_cast<int>(i)) * kLabelOffset;
    if (const std::optional<RECT> line = placeAt(lines[i], y)) {
      dc->TextOut(line->left, y, lines[i]);
      if (addToDirty) AddDirtyRect(*line);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

void CFSMap::DrawJobPoint(CPointRecord& point, bool addToDirty) {
  CDC* dc = m_background.GetMemoryDC();
  if (dc == nullptr) return;
  CMapSiteSource& site = GetSiteSource();
  if (gSite.Display.DrawStakeoutFlags && site.GetStakedFrom(point) != nullptr) {
    DrawStakedPoint(point, dc, true, false);
    return;
  }
  const JobPointLayer layer = site.GetJobPointLayer(point);
  const unsigned icon = layer == JobPointLayer::kCatchPoints ? kCatchPointIcon
                        : layer == JobPointLayer::kSurface   ? kSurfacePointIcon
                                                             : kJobPointIcon;
  DrawSitePoint(dc, point, icon, true, addToDirty, true, false);
}

void CFSMap::DrawStakedPoint(CPointRecord& point, CDC* dc, bool cutFillAllowed, bool forceLabels) {
  CMapSiteSource& site = GetSiteSource();
  unsigned icon = kStakedIcon;
  if (IsValidValue(site.GetStakeTolerance())) {
    const CPointRecord* staked = site.GetStakedFrom(point);
    icon = staked != nullptr && site.IsWithinStakeTolerance(*staked, point) ? kStakedWithinIcon : kStakedOutsideIcon;
  }
  DrawSitePoint(dc, point, icon, false, false, cutFillAllowed, forceLabels);
}

void CFSMap::DrawPolyRecordLines(const CPolyRecord& line, CDC* dc) {
  if (line.GetVertexCount() < 2) return;
  const CViewTransform& plan = m_views[kPlanView];
  int index = 0;
  CLocation previous, current;
  bool hasPrevious = false;
  while (index >= 0 && line.GetNextVertex(index, current)) {
    const bool valid = IsValidValue(current.x) && IsValidValue(current.y);
    if (hasPrevious && valid) {
      POINT a, b;
      if (plan.SegmentToScreen(previous.x, previous.y, current.x, current.y, true, a, b)) {
        dc->MoveTo(a);
        dc->LineTo(b);
      }
    }
    previous = current;
    hasPrevious = valid;
  }
}
