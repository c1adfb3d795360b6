#pragma once
// The globe's picture: the cached 8-bit image rebuilt from the map layers when a view or layer
// property changed (or the drawing area's size did), shaded into the 81 entries of the globe's
// palette, the paint with the client's Paint hook in between, and the overlay methods (lines
// along great circles, meridians and parallels, area outlines, the zoom to an area, text).
//
// The control object holds one Globe: it stores the properties here and sets the flags its puts
// name. Everything runs on the thread that made it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/orbview/projection/Projection.h"
#include "components/orbview/raster/Rasterizer.h"
#include "platform/com/ComBase.h"
#include "platform/ui/WinGdi.h"

namespace marvek::orbview {

using OleColor = std::uint32_t;  // 0x00BBGGRR, or 0x800000nn for system colour nn

// The RGB value of an OLE colour.
COLORREF TranslateOleColor(OleColor colour);

// Great-circle solutions on the unit sphere (Vincenty's formulae with a = b = 1): the initial
// azimuth (clockwise from north) and the arc, and the position at an arc along an azimuth.
void GeodesicInverse(double lat1, double lon1, double lat2, double lon2, double& azimuth1, double& arc);
void GeodesicDirect(double lat1, double lon1, double azimuth1, double arc, double& lat2, double& lon2);

// The palette index of a colour class at a shade level 0 ... 255.
int ClassToPaletteIndex(int colorClass, int level);

struct GlobeProperties {
  double centralLatitude = 0.0, centralLongitude = 0.0, zoomFactor = 1.0;
  OleColor backColor = 0, foreColor = 0;
  OleColor waterColor = 0xFF0000, landColor = 0x00FF00, gridColor = 0xFFFFFF;
  OleColor nationalBorderColor = 0x0000FF, stateBorderColor = 0xFF00FF;
  long drawWidth = 1;
  bool appearance3D = true;
  int alignment = 0;  // 0 left, 1 right, 2 centre
  bool showRivers = true, showNationalBorders = true, showStateBorders = true;
};

class Globe {
 public:
  using Palette = std::array<COLORREF, 81>;
  using RandomSource = std::function<int()>;

  Globe();
  ~Globe();
  Globe(const Globe&) = delete;
  Globe& operator=(const Globe&) = delete;

  GlobeProperties properties;
  bool rebuild = true, paletteChanged = true, penChanged = true;
  // The dither noise of the 3-D shading; the run-time library's rand() unless a test sets it.
  RandomSource random;
  // Fired at every paint while the composed globe is on the paint surface.
  std::function<void()> onPaint;
  // The font of DrawText (none: text draws nothing) and the window for a DC outside a paint.
  HFONT font = nullptr;
  HWND window = nullptr;

  // Paints the globe into `target` within `bounds`: S_OK, E_OUTOFMEMORY when the image cannot be
  // had (the rebuild is tried again at the next paint). An empty area paints nothing.
  HRESULT Draw(HDC target, const RECT& bounds);

  // The overlay methods (radians); they never fail.
  void DrawGeodesicLine(double lat1, double lon1, double lat2, double lon2);
  void DrawMeridianLine(double lat1, double lon1, double lat2);
  void DrawParallelLine(double lat1, double lon1, double lon2);
  void DrawAreaRectangle(double lat1, double lon1, double lat2, double lon2);
  void ZoomToAreaRectangle(double lat1, double lon1, double lat2, double lon2);
  void DrawText(const std::u16string& text, double latitude, double longitude);
  // The DC being painted during a paint; otherwise the window's, taken once (0 without a window).
  HDC PaintDC();
  void PixelToGeo(int x, int y, double& latitude, double& longitude) const;

  // The pieces of a paint, public for the tests.
  Palette BuildPalette() const;
  void ShadeImage();
  void DrawGraticule();
  const ViewState& View() const { return m_raster.View(); }
  Rasterizer& Raster() { return m_raster; }
  const Palette& CurrentPalette() const { return m_palette; }
  // Called when the window goes: the DC taken for it is given back.
  void ReleaseWindowDC();

 private:
  void SelectPen();
  void RestorePen();
  // One of the three line methods: n + 1 points from `point(i, value, latitude, longitude)`,
  // the value running from `start` by delta / n, joined as a path.
  template <class Point>
  void DrawSteppedLine(double delta, double start, Point point);
  // The path's points ia..ib into the image, given the end points: pieces that cannot draw
  // anything, or only what their ends already show, are passed over (see the definition).
  template <class At>
  void DrawSteps(long long ia, const ViewPoint& a, long long ib, const ViewPoint& b, double stepAngle, const At& at);
  bool DrawSqueezedRun(const ViewPoint& a, const ViewPoint& b, double angle);

  Rasterizer m_raster;
  Palette m_palette{};
  // The shaded image in RGB, kept until the image or the palette changes; each paint's surface
  // bitmap is made from it.
  std::vector<std::uint32_t> m_rgb;
  HDC m_surface = nullptr;
  HPEN m_pen = nullptr;
  HGDIOBJ m_previousPen = nullptr;
  bool m_penSelected = false;
  HDC m_windowDC = nullptr;
  HWND m_windowOfDC = nullptr;
};

}  // namespace marvek::orbview
