#include "components/orbview/globe/Globe.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

#include "components/orbview/data/MapTables.h"
#include "platform/ui/WinUser.h"

namespace marvek::orbview {
namespace {

constexpr double kPi = std::numbers::pi;

ShapeTable TableOf(const map::Table& t) { return ShapeTable(t.values, t.count); }

// The reduced latitude's cosine and sine as the ellipsoidal method forms them (equal to the
// latitude's on the sphere).
void Reduced(double latitude, double& cosU, double& sinU) {
  const double tanU = std::sin(latitude) / std::cos(latitude);
  cosU = 1.0 / std::sqrt(1.0 + tanU * tanU);
  sinU = tanU * cosU;
}

}  // namespace

COLORREF TranslateOleColor(OleColor colour) {
  if ((colour & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(colour & 0xFFu));
  return colour & 0x00FFFFFFu;
}

void GeodesicInverse(double lat1, double lon1, double lat2, double lon2, double& azimuth1, double& arc) {
  double cosU1 = 0.0, sinU1 = 0.0, cosU2 = 0.0, sinU2 = 0.0;
  Reduced(lat1, cosU1, sinU1);
  Reduced(lat2, cosU2, sinU2);
  // With no flattening the longitude on the auxiliary sphere is the longitude itself: the first
  // round of the iteration is its last.
  const double lambda = lon2 - lon1;
  const double a = cosU2 * std::sin(lambda);
  const double b = cosU1 * sinU2 - sinU1 * cosU2 * std::cos(lambda);
  azimuth1 = std::atan2(a, b);
  arc = std::atan2(std::sqrt(a * a + b * b), sinU1 * sinU2 + cosU1 * cosU2 * std::cos(lambda));
}

void GeodesicDirect(double lat1, double lon1, double azimuth1, double arc, double& lat2, double& lon2) {
  double cosU1 = 0.0, sinU1 = 0.0;
  Reduced(lat1, cosU1, sinU1);
  const double sinAlpha = cosU1 * std::sin(azimuth1);
  const double cosS = std::cos(arc), sinS = std::sin(arc), cosA1 = std::cos(azimuth1);
  const double t = sinU1 * sinS - cosU1 * cosS * cosA1;
  lat2 = std::atan2(sinU1 * cosS + cosU1 * sinS * cosA1, std::sqrt(sinAlpha * sinAlpha + t * t));
  lon2 = lon1 + std::atan2(sinS * std::sin(azimuth1), cosU1 * cosS - sinU1 * sinS * cosA1);
  if (lon2 > kPi)
    lon2 -= 2.0 * kPi;
  else if (lon2 < -kPi)
    lon2 += 2.0 * kPi;
}

int ClassToPaletteIndex(int colorClass, int level) {
  if (colorClass < 0 || colorClass > 4) return 0;
  return 16 * colorClass + 1 + level / 16;
}

Globe::Globe() : random([] { return std::rand(); }) {}

Globe::~Globe() {
  ReleaseWindowDC();
  if (m_pen) DeleteObject(m_pen);
}

Globe::Palette Globe::BuildPalette() const {
  Palette p{};
  p[0] = TranslateOleColor(properties.backColor);
  const OleColor ramps[] = {properties.waterColor, properties.landColor, properties.gridColor,
                            properties.nationalBorderColor, properties.stateBorderColor};
  for (int r = 0; r < 5; ++r) {
    const COLORREF c = TranslateOleColor(ramps[r]);
    const unsigned channels[3] = {c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu};
    for (unsigned k = 1; k <= 16; ++k) {
      unsigned v[3];
      for (int i = 0; i < 3; ++i) v[i] = k * (channels[i] / 16) + channels[i] % 16;
      p[1 + 16 * r + (k - 1)] = v[0] | (v[1] << 8) | (v[2] << 16);
    }
  }
  return p;
}

void Globe::ShadeImage() {
  const ViewState& v = m_raster.View();
  const int w = v.width, h = v.height;
  std::uint8_t* image = m_raster.Image();
  const std::size_t stride = m_raster.Stride();
  for (int i = 0; i <= (h - 1) / 2; ++i) {
    int a = 0;
    const double e = ((v.cy - i) / v.radius) * ((v.cy - i) / v.radius);
    for (int j = 0; j <= (w - 1) / 2; ++j) {
      std::uint8_t* pixels[4] = {image + i * stride + j, image + i * stride + (w - 1 - j),
                                 image + (h - 1 - i) * stride + j, image + (h - 1 - i) * stride + (w - 1 - j)};
      const double r2 = ((j - v.cx) / v.radius) * ((j - v.cx) / v.radius) + e;
      if (!(r2 < 1.0)) {
        for (std::uint8_t* p : pixels) *p = 0;
        a = 0;
        continue;
      }
      int level = 255;
      if (properties.appearance3D) {
        a = std::clamp(a + 65 + static_cast<int>(190.0 * std::sqrt(1.0 - r2)), 0, 255);
        level = (a & ~15) + 15;
        a = a + random() % 12 - level;
      } else {
        a = 0;
      }
      std::uint8_t classes[4];
      for (int k = 0; k < 4; ++k) classes[k] = *pixels[k];
      for (int k = 0; k < 4; ++k) *pixels[k] = static_cast<std::uint8_t>(ClassToPaletteIndex(classes[k], level));
    }
  }
}

void Globe::DrawGraticule() {
  const double z = properties.zoomFactor;
  const double n = z <= 1.0 ? 6.0 : (std::floor(std::log(z) / std::log(2.0)) + 1.0) * 6.0;
  if (!std::isfinite(n) || n > 1.0e6) return;  // a zoom of no finite picture
  const double b = kPi / n;
  double latitude = -kPi / 2;
  for (int k = 1; k <= static_cast<int>(n) - 1; ++k) {
    latitude += b;
    DrawParallelLine(latitude, -kPi, kPi);
  }
  for (int k = 0; k <= 2 * static_cast<int>(n) - 1; ++k) DrawMeridianLine(-kPi / 2, -kPi + k * b, kPi / 2);
}

HRESULT Globe::Draw(HDC target, const RECT& bounds) {
  const long long w = static_cast<long long>(bounds.right) - bounds.left;
  const long long h = static_cast<long long>(bounds.bottom) - bounds.top;
  if (w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX) return S_OK;
  const ViewState& current = m_raster.View();
  if (rebuild || current.width != w || current.height != h) {
    const ViewState view = ViewState::Build(static_cast<int>(w), static_cast<int>(h), properties.centralLatitude,
                                            properties.centralLongitude, properties.zoomFactor);
    if (!m_raster.Allocate(view)) return E_OUTOFMEMORY;
    m_raster.zoom = properties.zoomFactor;
    m_raster.target = SegmentTarget::Image;
    m_raster.colorClass = ccLand;
    m_raster.DrawPolygonTable(TableOf(map::LandPolygons()));
    m_raster.colorClass = ccWater;
    if (properties.showRivers) m_raster.DrawPolylineTable(TableOf(map::Rivers()));
    m_raster.DrawPolygonTable(TableOf(map::WaterPolygons()));
    m_raster.colorClass = ccStateBorder;
    if (properties.showStateBorders) m_raster.DrawPolylineTable(TableOf(map::StateBorders()));
    m_raster.colorClass = ccNationalBorder;
    if (properties.showNationalBorders) m_raster.DrawPolylineTable(TableOf(map::NationalBorders()));
    m_raster.colorClass = ccGrid;
    DrawGraticule();
    ShadeImage();
    m_raster.ReleaseRows();
    m_raster.target = SegmentTarget::None;
    rebuild = false;
    m_rgb.clear();
  }
  if (paletteChanged) {
    m_palette = BuildPalette();
    paletteChanged = false;
    m_rgb.clear();
  }

  const ViewState& view = m_raster.View();
  const int width = view.width, height = view.height;
  if (m_rgb.empty()) {
    // The palette indices become RGB once per image and palette: the platform draws in 32 bits.
    try {
      m_rgb.resize(static_cast<std::size_t>(width) * height);
    } catch (const std::bad_alloc&) {
      m_rgb.clear();
      return E_OUTOFMEMORY;
    }
    const std::size_t stride = m_raster.Stride();
    const std::uint8_t* image = m_raster.Image();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF c = m_palette[std::min<int>(image[y * stride + x], 80)];
        m_rgb[static_cast<std::size_t>(y) * width + x] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      }
  }
  // The paint surface: a memory DC whose bitmap starts as the globe image.
  m_surface = CreateCompatibleDC(target);
  HBITMAP surfaceBitmap = CreateBitmap(width, height, 1, 32, m_rgb.data());
  HGDIOBJ previousBitmap = SelectObject(m_surface, surfaceBitmap);
  SelectPen();
  m_raster.target = SegmentTarget::Paint;
  m_raster.paintLine = [this](int x0, int y0, int x1, int y1) {
    MoveToEx(m_surface, x0, y0, nullptr);
    LineTo(m_surface, x1, y1);
  };
  ClearFloatingPointFlags();
  if (onPaint) onPaint();
  m_raster.target = SegmentTarget::None;
  m_raster.paintLine = nullptr;
  RestorePen();
  BitBlt(target, bounds.left, bounds.top, width, height, m_surface, 0, 0, SRCCOPY);
  SelectObject(m_surface, previousBitmap);
  DeleteObject(surfaceBitmap);
  DeleteDC(m_surface);
  m_surface = nullptr;
  return S_OK;
}

void Globe::SelectPen() {
  if (penChanged) {
    if (m_penSelected && m_surface) SelectObject(m_surface, m_previousPen);
    m_penSelected = false;
    if (m_pen) DeleteObject(m_pen);
    m_pen = CreatePen(PS_SOLID, static_cast<int>(properties.drawWidth), TranslateOleColor(properties.foreColor));
    penChanged = false;
  }
  if (!m_penSelected && m_pen && m_surface) {
    m_previousPen = SelectObject(m_surface, m_pen);
    m_penSelected = true;
  }
}

void Globe::RestorePen() {
  if (m_pen && m_previousPen && m_surface && m_penSelected) SelectObject(m_surface, m_previousPen);
  m_penSelected = false;
}

// Lines of up to this many steps are walked step by step; longer ones (a zoomed globe, whose
// lines run mostly outside the image or behind it) through DrawSteps, whose work follows what
// the image shows.
constexpr long long kStepsWalkedOneByOne = 2048;

template <class Point>
void Globe::DrawSteppedLine(double delta, double start, Point point) {
  const double count = std::floor(std::abs(m_raster.View().radius * delta / 6.0));
  // A non-finite length, or one of more steps than a 32-bit count holds, draws nothing.
  if (!std::isfinite(count) || count > static_cast<double>(INT_MAX)) {
    ClearFloatingPointFlags();
    return;
  }
  const long long n = std::max(1LL, static_cast<long long>(count));
  const double step = delta / static_cast<double>(n);
  SelectPen();
  const auto at = [&](long long i, double value) {
    double latitude = 0.0, longitude = 0.0;
    point(i, value, latitude, longitude);
    ++m_raster.projected;
    return GeoToView(m_raster.View(), latitude, longitude);
  };
  if (n > kStepsWalkedOneByOne && m_raster.target == SegmentTarget::Image && !m_raster.boundsMode) {
    const auto atStep = [&](long long i) { return at(i, start + static_cast<double>(i) * step); };
    DrawSteps(0, atStep(0), n, atStep(n), std::abs(step), atStep);
  } else {
    ViewPoint previous;
    double value = start;
    for (long long i = 0; i <= n; ++i) {
      if (i > 0) value += step;
      const ViewPoint current = at(i, value);
      if (i >= 1) m_raster.DrawPathEdge(previous, current);
      previous = current;
    }
  }
  RestorePen();
  ClearFloatingPointFlags();
}

// Each step of a path moves its point at most `stepAngle` on the unit sphere (the step of a
// meridian's latitude or a geodesic's arc; a parallel's arc is shorter than its longitude's
// step), and the view's projection moves it no farther: every point of ia..ib lies within
// (ib - ia) * stepAngle of a, in depth as on the image (times the radius in pixels). So a piece
// wholly behind the globe draws nothing, and a piece wholly visible and outside the image, whose
// lines are squeezed onto one edge column or row, draws only the span its ends draw, unless it
// may reach beyond that span; every other piece is halved.
template <class At>
void Globe::DrawSteps(long long ia, const ViewPoint& a, long long ib, const ViewPoint& b, double stepAngle,
                      const At& at) {
  if (std::isnan(a.d) || std::isnan(b.d)) return;
  if (ib - ia <= 1) {
    m_raster.DrawPathEdge(a, b);
    return;
  }
  const double angle = static_cast<double>(ib - ia) * stepAngle;
  if (a.d + angle <= 0.0) return;
  if (a.d - angle > 0.0 && DrawSqueezedRun(a, b, angle)) return;
  const long long im = ia + (ib - ia) / 2;
  const ViewPoint m = at(im);
  DrawSteps(ia, a, im, m, stepAngle, at);
  DrawSteps(im, m, ib, b, stepAngle, at);
}

bool Globe::DrawSqueezedRun(const ViewPoint& a, const ViewPoint& b, double angle) {
  const ViewState& view = m_raster.View();
  const PixelPoint p = ToPixel(view, a.x, a.y);
  const double reach = angle * view.radius + 1.0;  // a pixel more for the rounding
  const IntPixel ra = ToRoundedPixel(view, a.x, a.y), rb = ToRoundedPixel(view, b.x, b.y);
  // The span of the other coordinate that the squeezed piece can reach, against the one its ends
  // draw: the lines of consecutive points join, so the ends' span is drawn whole.
  const auto within = [&](double centre, long long end0, long long end1, int size) {
    const auto clamp = [&](double v) { return std::clamp(v, 0.0, static_cast<double>(size - 1)); };
    const double low = clamp(std::floor(centre - reach + 0.5)), high = clamp(std::floor(centre + reach + 0.5));
    const double e0 = clamp(static_cast<double>(end0)), e1 = clamp(static_cast<double>(end1));
    return low >= std::min(e0, e1) && high <= std::max(e0, e1);
  };
  const bool column = p.x + reach < -0.5 || p.x - reach > view.width - 0.5;
  const bool row = p.y + reach < -0.5 || p.y - reach > view.height - 0.5;
  if ((column && within(p.y, ra.y, rb.y, view.height)) || (row && within(p.x, ra.x, rb.x, view.width))) {
    m_raster.RasterizeLine(ra.x, ra.y, rb.x, rb.y);
    return true;
  }
  return false;
}

void Globe::DrawGeodesicLine(double lat1, double lon1, double lat2, double lon2) {
  double azimuth = 0.0, arc = 0.0;
  GeodesicInverse(lat1, lon1, lat2, lon2, azimuth, arc);
  DrawSteppedLine(arc, 0.0, [&](long long i, double s, double& lat, double& lon) {
    if (i == 0) {
      lat = lat1;
      lon = lon1;
      return;
    }
    GeodesicDirect(lat1, lon1, azimuth, s, lat, lon);
  });
}

void Globe::DrawMeridianLine(double lat1, double lon1, double lat2) {
  DrawSteppedLine(lat2 - lat1, lat1, [&](long long, double latitude, double& lat, double& lon) {
    lat = latitude;
    lon = lon1;
  });
}

void Globe::DrawParallelLine(double lat1, double lon1, double lon2) {
  DrawSteppedLine(lon2 - lon1, lon1, [&](long long, double longitude, double& lat, double& lon) {
    lat = lat1;
    lon = longitude;
  });
}

void Globe::DrawAreaRectangle(double lat1, double lon1, double lat2, double lon2) {
  if (lon2 - lon1 <= -kPi) lon2 += 2.0 * kPi;  // east from the first longitude over the date line
  DrawMeridianLine(lat1, lon1, lat2);
  DrawMeridianLine(lat1, lon2, lat2);
  DrawParallelLine(lat1, lon1, lon2);
  DrawParallelLine(lat2, lon1, lon2);
}

void Globe::ZoomToAreaRectangle(double lat1, double lon1, double lat2, double lon2) {
  m_raster.bounds = SegmentBounds{};
  m_raster.boundsMode = true;
  DrawAreaRectangle(lat1, lon1, lat2, lon2);
  m_raster.boundsMode = false;
  const SegmentBounds b = m_raster.bounds;
  if (b.Touched()) {
    const long long midX = (static_cast<long long>(b.minX) + b.maxX) / 2;
    const long long midY = (static_cast<long long>(b.minY) + b.maxY) / 2;
    double latitude = kOffGlobe, longitude = kOffGlobe;
    if (midX >= INT_MIN && midX <= INT_MAX && midY >= INT_MIN && midY <= INT_MAX)
      orbview::PixelToGeo(View(), static_cast<int>(midX), static_cast<int>(midY), latitude, longitude);
    // An outline whose centre is not on the globe (one hugging the rim) leaves the view.
    if (latitude != kOffGlobe) {
      double z = properties.zoomFactor;
      const long long dx = static_cast<long long>(b.maxX) - b.minX, dy = static_cast<long long>(b.maxY) - b.minY;
      if (dx != 0 && dy != 0)
        z = z * 0.9 * std::min(static_cast<double>(View().height) / dy, static_cast<double>(View().width) / dx);
      properties.centralLatitude = latitude;
      properties.centralLongitude = longitude;
      properties.zoomFactor = z < 0.1 ? 0.1 : z;
      rebuild = true;
    }
  }
  ClearFloatingPointFlags();
}

void Globe::DrawText(const std::u16string& text, double latitude, double longitude) {
  const ViewPoint p = GeoToView(View(), latitude, longitude);
  if (!(p.d >= 0.0) || !font) return;  // behind the rim (on it is drawn), or no font
  const PixelPoint at = ToPixel(View(), p.x, p.y);
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
  HDC dc = m_surface;
  const bool own = !dc;
  if (own) {
    if (!window) return;
    dc = GetDC(window);
  }
  SelectPen();
  HGDIOBJ previousFont = SelectObject(dc, font);
  const IntPixel anchor = ToRoundedPixel(View(), p.x, p.y);
  SetBkMode(dc, TRANSPARENT);
  const UINT horizontal = properties.alignment == 1 ? TA_RIGHT : properties.alignment == 2 ? TA_CENTER : TA_LEFT;
  SetTextAlign(dc, horizontal | TA_BASELINE);
  const auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  TextOut(dc, clampInt(anchor.x), clampInt(anchor.y), text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, previousFont);
  RestorePen();
  if (own) ReleaseDC(window, dc);
}

HDC Globe::PaintDC() {
  if (m_surface) return m_surface;
  if (!window) return nullptr;
  if (!m_windowDC || m_windowOfDC != window) {
    ReleaseWindowDC();
    m_windowDC = GetDC(window);
    m_windowOfDC = window;
  }
  return m_windowDC;
}

void Globe::ReleaseWindowDC() {
  if (m_windowDC) ReleaseDC(m_windowOfDC, m_windowDC);
  m_windowDC = nullptr;
  m_windowOfDC = nullptr;
}

void Globe::PixelToGeo(int x, int y, double& latitude, double& longitude) const {
  orbview::PixelToGeo(View(), x, y, latitude, longitude);
}

}  // namespace marvek::orbview
