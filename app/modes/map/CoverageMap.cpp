#include "app/modes/map/CoverageMap.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Location.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/sitedata/document/GradeClassification.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

// The smallest width in pixels of a drawn block.
constexpr int kBlockPixels = 16;
// A time-limited drawing looks at the clock before every tenth column and stops after this.
constexpr DWORD kSliceMs = 100;
constexpr int kColumnsPerCheck = 10;
// Points near the view: its clip rectangle grown by this fraction.
constexpr double kNearViewMargin = 0.28;

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00C000;
constexpr COLORREF kGrey = 0x808080;

// A cell or block index from a coordinate quotient, held well inside the int range so that a
// far-away coordinate cannot overflow it.
int ToIndex(double quotient) {
  const double f = std::floor(quotient);
  if (!(f > -1e9)) return -1000000000;
  if (f > 1e9) return 1000000000;
  return static_cast<int>(f);
}

Extents2D BoxOfPoint(double x, double y) {
  Extents2D box;
  box.AddPoint(x, y);
  return box;
}

}  // namespace

COLORREF CFSCoverageMap::ElevationColour(int k) {
  return RGB(0, 255 - k * 255 / kElevationSteps, 255 - k * 127 / kElevationSteps);
}

CFSCoverageMap::CFSCoverageMap(CFSMap& map)
    : m_map(map),
      m_redBrush(std::make_unique<CBrush>(kRed)),
      m_blueBrush(std::make_unique<CBrush>(kBlue)),
      m_greenBrush(std::make_unique<CBrush>(kGreen)),
      m_greyBrush(std::make_unique<CBrush>(kGrey)) {
  for (int k = 0; k <= kElevationSteps; ++k) m_elevationBrushes.push_back(std::make_unique<CBrush>(ElevationColour(k)));
  ResetElevationRange();
}

CFSCoverageMap::~CFSCoverageMap() = default;

// ---- settings and cells ----

double CFSCoverageMap::CellSize() const { return gWorkOrder.GPS.CoverageSize; }

// A coverage size of 0 or less cannot cut the site into cells: it counts as unset.
bool CFSCoverageMap::IsCoverageSizeSet() const {
  const double g = CellSize();
  return IsValidValue(g) && g > 0.0;
}

bool CFSCoverageMap::CellOf(double x, double y, int& i, int& j) const {
  if (m_extents.IsEmpty() || !IsCoverageSizeSet()) return false;
  const double g = CellSize();
  i = ToIndex((x - m_extents.left) / g);
  j = ToIndex((m_extents.top - y) / g);
  return i >= 0 && i < m_columns && j >= 0 && j < m_rows;
}

double CFSCoverageMap::GetCell(int i, int j) const {
  if (i < 0 || i >= m_columns || j < 0 || j >= m_rows || m_cells.empty()) return kNullValue;
  return m_cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j)];
}

void CFSCoverageMap::ResetElevationRange() {
  m_maxElevation = -1.7976931348623157e308;
  m_minElevation = 1.7976931348623157e308;
}

void CFSCoverageMap::FreeGrid() {
  m_cells.clear();
  m_cells.shrink_to_fit();
  m_columns = m_rows = 0;
  // The collected points belong to the grid: without it they would be read after the document
  // may have freed them (closing the work order sets the kind 0).
  m_pendingPoints.clear();
}

int CFSCoverageMap::ComputeBlockSize(const CViewTransform& transform) const {
  if (!IsCoverageSizeSet()) return 1;
  const double g = CellSize();
  // The world length of 16 pixels, whatever the mirrors and the rotation of the view.
  const double d = Distance2D(transform.ScreenToWorld(kBlockPixels, 0), transform.ScreenToWorld(0, 0));
  if (!(g < d)) return 1;
  const double blocks = std::ceil(d / g);
  return blocks > kMaxBlockSize ? 0 : static_cast<int>(blocks);
}

// ---- the layer's operations ----

void CFSCoverageMap::SetTransform(const CViewTransform& transform) {
  // The block size first, so that the drawing the base operation starts (Clear) is laid out in
  // the new blocks.
  m_blockSize = ComputeBlockSize(transform);
  CBackgroundBitmap::SetTransform(transform);
}

void CFSCoverageMap::Resize(int width, int height) {
  m_screenColumns = width > 0 ? (width + kBlockPixels - 1) / kBlockPixels : 0;
  m_screenRows = height > 0 ? (height + kBlockPixels - 1) / kBlockPixels : 0;
  CBackgroundBitmap::Resize(width, height);
  CBackgroundBitmap::Clear();
  FreeGrid();
  BuildGrid();
}

void CFSCoverageMap::Clear() {
  CBackgroundBitmap::Clear();
  if (GetMemoryDC() != nullptr && IsCoverageSizeSet()) StartDrawing(false, GetTransform().GetVisibleExtents());
}

int CFSCoverageMap::SetSurfaceKind(int kind) {
  const int previous = m_kind;
  if (kind == m_kind) return previous;
  m_kind = kind;
  FreeGrid();
  m_extents.SetEmpty();
  ResetElevationRange();
  BuildGrid();
  return previous;
}

void CFSCoverageMap::Reset() {
  const int kind = m_kind;
  SetSurfaceKind(0);
  SetSurfaceKind(kind);
}

// ---- the grid ----

void CFSCoverageMap::BuildGrid() {
  // The grid does not depend on the block size: a grid built while the view is zoomed out too far
  // to draw is there when it is zoomed in.
  if (m_kind == 0 || GetMemoryDC() == nullptr || m_screenColumns == 0 || m_screenRows == 0) return;
  CMapSiteSource& site = m_map.GetSiteSource();
  if (m_kind == 1 && !site.HasDesignSurface()) return;
  if (m_kind == 3 && !site.HasSecondSurfaceModel()) return;
  if (!IsCoverageSizeSet() || !site.HasSurfaceLayer()) return;

  m_extents.SetEmpty();
  m_pendingPoints.clear();
  site.WalkJobPoints(CString(), [&](CPointRecord& point) {
    if (site.GetJobPointLayer(point) != JobPointLayer::kSurface) return true;
    const CLocation& p = point.GetPosition();
    if (!point.IsValid() || !p.IsValid3D()) return true;
    m_maxElevation = std::max(m_maxElevation, p.z);
    m_minElevation = std::min(m_minElevation, p.z);
    m_pendingPoints.push_back(&point);
    m_extents.AddPoint(p.x, p.y);
    return true;
  });
  if (m_extents.IsEmpty()) {
    m_columns = m_rows = 0;
    return;
  }

  const double g = CellSize();
  const double w = (m_extents.right - m_extents.left) / 4.0;
  const double h = (m_extents.top - m_extents.bottom) / 4.0;
  m_extents.left = std::floor((m_extents.left - w) / g) * g;
  m_extents.right = std::ceil((m_extents.right + w) / g) * g;
  m_extents.top = std::ceil((m_extents.top + h) / g) * g;
  m_extents.bottom = std::floor((m_extents.bottom - h) / g) * g;

  const double columns = std::trunc(std::fabs(m_extents.right - m_extents.left) / g) + 1.0;
  const double rows = std::trunc(std::fabs(m_extents.top - m_extents.bottom) / g) + 1.0;
  if (!(columns * rows <= kMaxCells)) {
    m_columns = m_rows = 0;
    return;
  }
  try {
    m_cells.assign(static_cast<std::size_t>(columns * rows), kNullValue);
  } catch (const std::bad_alloc&) {
    m_cells.clear();
    m_columns = m_rows = 0;
    return;
  }
  m_columns = static_cast<int>(columns);
  m_rows = static_cast<int>(rows);
  m_fillPending = true;
}

bool CFSCoverageMap::FillPendingPoints() {
  if (!m_fillPending) return false;
  m_fillPending = false;
  if (m_pendingPoints.empty()) return false;
  {
    marvek::CWaitCursor wait;
    // PutPoint never changes the list; a copy keeps the loop sound all the same.
    const std::vector<CPointRecord*> points = m_pendingPoints;
    for (CPointRecord* point : points) PutPoint(*point, false);
    m_pendingPoints.clear();
  }
  m_map.Redraw(kPlanView);
  return false;
}

double CFSCoverageMap::GetPointDesignElevation(CPointRecord& point) {
  return m_map.GetSiteSource().GetDesignElevation(point);
}

void CFSCoverageMap::PutPoint(CPointRecord& point, bool now) {
  CMapSiteSource& site = m_map.GetSiteSource();
  if (m_kind == 1 && !site.HasDesignSurface()) return;
  if (m_kind == 3 && !site.HasSecondSurfaceModel()) return;
  const CLocation& p = point.GetPosition();
  int i = 0, j = 0;
  const bool exists = CellOf(p.x, p.y, i, j);
  if (m_kind == 1 || m_kind == 3) {
    if (!exists) return;
    double v = kNullValue;
    if (m_kind == 1) {
      const double c = SubtractOrUnset(GetPointDesignElevation(point), p.z);
      if (IsValidValue(c)) {
        double above = 0.0, below = 0.0;
        GetGradeTolerances(above, below);
        const int cls = ClassifyGrade(c);
        v = cls == 0 ? 0.0 : cls < 0 ? -(std::fabs(c) - below) : c - above;
      }
    } else {
      const double c = SubtractOrUnset(site.GetSubgradeElevation(p), p.z);
      if (IsValidValue(c)) {
        const int cls = ClassifyThickness(c);
        v = cls == 0   ? 0.0
            : cls < 0  ? -(std::fabs(c) - gWorkOrder.Thickness.LowTolerance)
                       : c - gWorkOrder.Thickness.HighTolerance;
      }
    }
    // An unset difference (no design under the point) unsets the cell: it outweighs any value.
    double& cell = m_cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j)];
    const bool takes = !IsValidValue(cell) || !IsValidValue(v) || std::fabs(v) > std::fabs(cell);
    if (!takes) return;
    cell = IsValidValue(v) ? v : kNullValue;
  } else if (m_kind == 2 && exists) {
    m_cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(j)] = p.z;
  }
  StartDrawing(now, BoxOfPoint(p.x, p.y));
}

void CFSCoverageMap::AddPoint(CPointRecord& point) {
  const CLocation& p = point.GetPosition();
  if (!p.IsValid3D()) return;
  // The grid is made of the points of "Surface" (BuildGrid); another point would change a cell
  // only until the grid is next built.
  if (m_map.GetSiteSource().GetJobPointLayer(point) != JobPointLayer::kSurface) return;
  m_maxElevation = std::max(m_maxElevation, p.z);
  m_minElevation = std::min(m_minElevation, p.z);
  if (p.x < m_extents.left || p.x > m_extents.right || p.y > m_extents.top || p.y < m_extents.bottom) {
    Reset();
    StartDrawing(true, BoxOfPoint(p.x, p.y));
  } else {
    PutPoint(point, true);
  }
}

bool CFSCoverageMap::GetPointBlockRect(const CPointRecord& point, RECT& rect) const {
  rect = RECT{};
  const CLocation& p = point.GetPosition();
  if (!IsCoverageSizeSet() || !p.IsValid()) return false;
  const double b = m_blockSize * CellSize();
  const CViewTransform& view = GetTransform();
  const POINT corners[] = {view.WorldToScreen(p.x - b, p.y + b), view.WorldToScreen(p.x + b, p.y + b),
                           view.WorldToScreen(p.x - b, p.y - b), view.WorldToScreen(p.x + b, p.y - b)};
  rect = RECT{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINT& c : corners) {
    rect.left = std::min(rect.left, c.x);
    rect.top = std::min(rect.top, c.y);
    rect.right = std::max(rect.right, c.x);
    rect.bottom = std::max(rect.bottom, c.y);
  }
  return view.IsPointNearView(kNearViewMargin, p);
}

// ---- drawing ----

void CFSCoverageMap::StartDrawing(bool now, const Extents2D& box) {
  if (m_kind == 0) return;
  if (now && m_drawingPending)
    while (ContinueDrawing()) {
    }
  m_drawingPending = false;
  if (!IsCoverageSizeSet() || m_blockSize == 0) return;
  if (m_cells.empty() || box.IsEmpty()) return;  // nothing to draw until a grid is built
  const double h = CellSize() * m_blockSize;
  m_nextColumnX = std::floor(std::max(box.left, m_extents.left) / h) * h;
  if (now)
    DrawBlocks(box, false);
  else
    m_drawingPending = true;
}

bool CFSCoverageMap::ContinueDrawing() {
  if (!m_drawingPending) return false;
  DrawBlocks(GetTransform().GetVisibleExtents(), true);
  m_map.RedrawViews(true, false, false, nullptr);
  return m_drawingPending;
}

bool CFSCoverageMap::DrawBlocks(const Extents2D& box, bool timeLimited) {
  m_drawingPending = false;
  if (m_blockSize == 0 || !IsCoverageSizeSet()) return false;
  CDC* dc = GetMemoryDC();
  if (dc == nullptr || m_cells.empty() || box.IsEmpty()) return false;
  Extents2D region;
  region.left = std::max(box.left, m_extents.left);
  region.right = std::min(box.right, m_extents.right);
  region.top = std::min(box.top, m_extents.top);
  region.bottom = std::max(box.bottom, m_extents.bottom);
  if (region.left > region.right || region.bottom > region.top) return false;

  const double g = CellSize();
  const double h = m_blockSize * g;
  double bottom = std::floor(region.bottom / h) * h;
  const double top = std::ceil(region.top / h) * h;
  double right = std::ceil(region.right / h) * h;
  // A region of no height or width (one point) on a block edge still holds the block of its
  // cell: the one below it, and the one right of it.
  if (top <= bottom) bottom = top - h;
  if (region.left == region.right && right <= m_nextColumnX) right = m_nextColumnX + h;

  const int j0 = ToIndex((m_extents.top - (bottom + g / 2.0)) / g);
  int i = ToIndex((m_nextColumnX + g / 2.0 - m_extents.left) / g);
  double x = m_nextColumnX;

  CGdiObject* oldPen = dc->SelectStockObject(WHITE_PEN);
  const HGDIOBJ oldBrush = ::GetCurrentObject(dc->GetSafeHdc(), OBJ_BRUSH);
  const CViewTransform& view = GetTransform();
  const DWORD start = GetTickCount();
  int column = 0;
  while (x < right) {
    ++column;
    if (timeLimited && column % kColumnsPerCheck == 0 && GetTickCount() - start > kSliceMs) {
      m_drawingPending = true;
      break;
    }
    double y = bottom;
    int j = j0;
    while (y < top) {
      if (CBrush* brush = BlockBrush(i, j)) {
        dc->SelectObject(brush);
        const POINT corners[] = {view.WorldToScreen(x, y), view.WorldToScreen(x, y + h), view.WorldToScreen(x + h, y + h),
                                 view.WorldToScreen(x + h, y)};
        dc->Polygon(corners, 4);
      }
      j -= m_blockSize;
      if (j < 0) break;
      y += h;
    }
    i += m_blockSize;
    if (i >= m_columns) break;
    x += h;
  }
  m_nextColumnX = x;
  ::SelectObject(dc->GetSafeHdc(), oldBrush);
  if (oldPen != nullptr) dc->SelectObject(static_cast<HGDIOBJ>(oldPen->m_hObject));
  return m_drawingPending;
}

CBrush* CFSCoverageMap::BlockBrush(int i, int j) const {
  bool anyUnset = false;
  if (i < 0 || i >= m_columns || j < 0 || j >= m_rows) {
    i = std::clamp(i, 0, m_columns - 1);
    j = std::clamp(j, 0, m_rows - 1);
    anyUnset = true;
  }
  bool anySet = false;
  double largest = 0.0;  // the value of largest magnitude, the first of equal ones
  double elevation = 0.0;
  for (int ci = i; ci < i + m_blockSize; ++ci) {
    for (int cj = j; cj > j - m_blockSize; --cj) {
      const double v = GetCell(ci, cj);
      if (!IsValidValue(v)) {
        if (anySet) return m_greyBrush.get();
        anyUnset = true;
        continue;
      }
      if (anyUnset) return m_greyBrush.get();
      if (!anySet) {
        anySet = true;
        largest = v;
        elevation = v;
        continue;
      }
      if (std::fabs(v) > std::fabs(largest)) largest = v;
      elevation = std::max({elevation, m_maxElevation - v, v - m_minElevation});
    }
  }
  if (!anySet) return nullptr;
  if (m_kind == 2) {
    const double step = (m_maxElevation - m_minElevation) / kElevationSteps;
    int k = 0;
    if (step > 0) {
      const double index = std::floor((elevation - m_minElevation) / step);
      // Blocks of several cells and elevations below the range would leave the table.
      k = index > 0 ? static_cast<int>(std::min(index, static_cast<double>(kElevationSteps))) : 0;
    }
    return m_elevationBrushes[static_cast<std::size_t>(k)].get();
  }
  if (largest < 0) return m_blueBrush.get();
  if (largest > 0) return m_redBrush.get();
  return m_greenBrush.get();
}
