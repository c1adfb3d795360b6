// Pictures of the globe painted in a window of the headless display, compared with stored ones.
#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <vector>

#include "components/orbview/globe/Globe.h"
#include "components/orbview/tests/MemorySurface.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"

namespace marvek::orbview {
namespace {

// Paints globes and judges them mostly by their pixels. GlobeWindow draws its Globe on WM_PAINT
// and is compared with a stored picture; finer questions use a memory surface painted twice, or
// the bounds of a drawn outline. Properties, font and hook are set before Show, so that they are
// in place at the first paint. The shaded pictures take seeded noise, so that their dither
// repeats.
constexpr double kDegree = std::numbers::pi / 180.0;

class GlobeWindow : public CWnd {
 public:
  Globe globe;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Reports the erasing as done, so no background is painted ahead of the globe, whose picture
    // fills the client area itself.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      // Takes the whole client area, not just the part to repaint, because the image's size
      // follows this rectangle.
      globe.Draw(dc, client);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class OrbviewPicture : public marvek::testing::UiTest {
 protected:
  void Show(GlobeWindow& w) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"OrbviewPictureWindow";
    RegisterClass(&wc);  // once; later calls find it there
    ASSERT_TRUE(w.CreateEx(0, u"OrbviewPictureWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr));
  }
  static std::filesystem::path Stored(const char* name) {
    return marvek::testing::SourceDir() / "components/orbview/tests/data" / name;
  }
  // The dither noise of a fixed seed.
  static Globe::RandomSource Seeded() {
    // Copies of the source share one engine through the pointer and so go on in one sequence. The
    // standard fixes what mt19937 gives for a seed, and the mask keeps 31 bits, so the int is
    // never negative.
    auto engine = std::make_shared<std::mt19937>(7);
    return [engine] { return static_cast<int>((*engine)() & 0x7FFFFFFF); };
  }
};

TEST_F(OrbviewPicture, FlatAndShadedInTwoPalettes) {
  GlobeWindow flat;
  flat.globe.properties.appearance3D = false;
  Show(flat);
  EXPECT_TRUE(MatchesPicture(flat.m_hWnd, Stored("globe-flat.png")));

  GlobeWindow shaded;
  shaded.globe.random = Seeded();
  shaded.globe.properties.centralLatitude = 40 * kDegree;
  shaded.globe.properties.centralLongitude = -95 * kDegree;
  shaded.globe.properties.zoomFactor = 1.5;
  shaded.globe.properties.backColor = 0x404040;
  shaded.globe.properties.waterColor = 0x804000;
  shaded.globe.properties.landColor = 0x30A0C0;
  shaded.globe.properties.gridColor = 0xC0C0C0;
  Show(shaded);
  EXPECT_TRUE(MatchesPicture(shaded.m_hWnd, Stored("globe-shaded.png")));
}

TEST_F(OrbviewPicture, LineAndTextFromPaint) {
  GlobeWindow w;
  Globe& g = w.globe;
  g.random = Seeded();
  g.properties.centralLatitude = 45 * kDegree;
  g.properties.centralLongitude = 10 * kDegree;
  g.properties.zoomFactor = 2;
  g.properties.foreColor = 0x00FFFF;  // yellow
  g.properties.drawWidth = 2;
  g.properties.alignment = 2;
  HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  g.font = font;
  HDC seen = nullptr;
  // The overlay is drawn from inside the paint, while PaintDC has a device context to give. The
  // hook refers to g and seen, which must outlive the window's last paint.
  g.onPaint = [&] {
    seen = g.PaintDC();
    g.DrawGeodesicLine(48.86 * kDegree, 2.35 * kDegree, 41.9 * kDegree, 12.5 * kDegree);
    g.DrawText(u"Roma", 41.9 * kDegree, 12.5 * kDegree);
  };
  Show(w);
  EXPECT_TRUE(MatchesPicture(w.m_hWnd, Stored("globe-overlay.png")));
  EXPECT_NE(seen, nullptr);
  // The window goes first, as a paint after DeleteObject would use a deleted font.
  w.DestroyWindow();
  DeleteObject(font);
}

TEST_F(OrbviewPicture, TextOnlyOnTheNearSideAndWithAFont) {
  HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  // Whether text at (lat, lon) from the Paint hook changes the picture of a flat globe.
  const auto drawsText = [&](double lat, double lon, HFONT withFont) {
    // Paints the same globe with and without the text. Shading stays off because its noise could
    // make the two pictures differ by itself.
    const auto paint = [&](bool text) {
      Globe g;
      g.properties.appearance3D = false;
      g.properties.showNationalBorders = g.properties.showRivers = false;
      g.font = withFont;
      g.onPaint = [&] {
        if (text) g.DrawText(u"Xx", lat, lon);
      };
      MemorySurface s(120, 120);
      const RECT r{0, 0, 120, 120};
      g.Draw(s.dc, r);
      std::vector<COLORREF> pixels;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) pixels.push_back(GetPixel(s.dc, x, y));
      return pixels;
    };
    return paint(true) != paint(false);
  };
  // The view is centred on 0, 0. The cosine of the distance from there is cos 0.1 * cos 0.1 = 0.99
  // here, on the near side, and cos 0.1 * cos 3.0 = -0.99 for the next position, behind the rim.
  EXPECT_TRUE(drawsText(0.1, 0.1, font));
  EXPECT_FALSE(drawsText(0.1, 3.0, font));     // the far side
  EXPECT_FALSE(drawsText(0.1, 0.1, nullptr));  // no font
  // Outside a paint and without a window there is nowhere to draw.
  Globe g;
  g.font = font;
  g.Raster().SetView(ViewState::Build(120, 120, 0.0, 0.0, 1.0));
  g.DrawText(u"Xx", 0.0, 0.0);
  EXPECT_EQ(g.PaintDC(), nullptr);
  DeleteObject(font);
}

TEST_F(OrbviewPicture, AreaRectangleRunsEastOverTheDateLine) {
  Globe g;
  g.Raster().SetView(ViewState::Build(200, 200, 0.15, std::numbers::pi, 1.0));
  g.Raster().boundsMode = true;
  g.DrawAreaRectangle(0.1, 3.0, 0.2, -3.0);  // -6.0 apart: the second longitude becomes 3.28
  // At radius 100 the width is about 100 * 0.283 * cos 0.15 = 28 pixels and the height about 10.
  // Longitudes 3.0 and 3.283 lie 0.142 either side of the central pi, so the middle falls on x =
  // 100.
  const SegmentBounds b = g.Raster().bounds;
  ASSERT_TRUE(b.Touched());
  // About 0.28 rad wide and 0.1 rad high around the view's centre, not the long way round.
  EXPECT_NEAR(b.maxX - b.minX, 100 * 0.28, 3);
  EXPECT_NEAR(b.maxY - b.minY, 100 * 0.1, 3);
  EXPECT_NEAR((b.minX + b.maxX) / 2, 100, 3);
}

}  // namespace
}  // namespace marvek::orbview
