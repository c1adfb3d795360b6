#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Units.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapOverlays.h"
#include "app/modes/map/MapSiteSource.h"
#include "app/modes/map/tests/FakeMapSite.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/Thread.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::testing::FakeSite;
using marvek::ui::DrawCall;
using marvek::ui::RecordingDC;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

void DrainMessages() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class MapRenderingTest : public marvek::testing::UiTest {
 protected:
  MapRenderingTest() : site(clock) {
    saved = gSite.Display;
    auto& d = gSite.Display;
    d.DrawControlPts = d.DrawStakeoutPts = d.DrawSurveyData = d.DrawSurfaceData = true;
    d.DrawBackground = d.DrawForeground = d.DrawContours = d.DrawRoadway = true;
    d.DrawStakeoutFlags = d.DrawGuideArrow = true;
    d.PointLineNames = d.PointDescs = d.PointCutFills = d.PointElevations = false;
    d.DrawRoadwayXSectionLines = false;
    map.Initialize();
    map.SetSiteSource(&site);
    // 300 x 200 pixels showing 0..100 by 0..66.7: 3 pixels per metre.
    ShowWidth(50, 33, 100);
  }
  ~MapRenderingTest() override {
    map.Shutdown();
    gSite.Display = saved;
  }

  // The plan view `width` world units wide, centred on (x, y).
  void ShowWidth(double x, double y, double width) {
    map.SetViewSize(kWidth, kHeight, kPlanView);
    Extents2D box;
    const double height = width * kHeight / kWidth;
    box.Set(y + height / 2, y - height / 2, x - width / 2, x + width / 2);
    map.ZoomViewToWindow(box, false, kPlanView);
  }

  // A drawing of `count` random lines and circles over the view.
  void AddBackgroundDrawing(int count) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    for (int i = 0; i < count; ++i) {
      if (i % 4 == 0) {
        auto circle = std::make_unique<CDxfCircle>();
        circle->m_centre = CLocation{at(random), at(random), 0};
        circle->m_radius = 2;
        circle->SetColour(1 + i % 7);
        drawing.ModelSpace().AddEntity(std::move(circle));
      } else {
        auto line = std::make_unique<CDxfPLine>();
        line->SetVertices(std::vector<CLocation>{{at(random), at(random), 0}, {at(random), at(random), 0}});
        line->SetColour(1 + i % 7);
        drawing.ModelSpace().AddEntity(std::move(line));
      }
    }
    site.background = {&drawing};
  }

  void AddJobPoints(int count) {
    for (int i = 0; i < count; ++i) {
      char16_t name[16];
      const std::string text = "J" + std::to_string(10000 + i);
      std::copy(text.begin(), text.end() + 1, name);
      site.AddJobPoint(name, 3.0 + (i * 7) % 95, 3.0 + (i * 13) % 60,
                       i % 3 == 0 ? JobPointLayer::kSurface : JobPointLayer::kSurvey);
    }
  }

  // The whole background drawn in one slice (no message waits, the clock stands still).
  void RebuildWhole() {
    map.Redraw(kPlanView);
    site.tick = false;
    DrainMessages();
    map.RebuildBackground();
    ASSERT_FALSE(map.IsBackgroundInProgress());
    ASSERT_FALSE(map.IsBackgroundDirty());
  }

  // The background rebuilt in as many slices as it takes with a message waiting before each and
  // the clock moving with every job point; `between` runs after every slice. The slices taken.
  int RebuildInSlices(const std::function<void(int)>& between = nullptr) {
    map.Redraw(kPlanView);
    site.tick = true;
    int slices = 0;
    do {
      DrainMessages();
      PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
      map.RebuildBackground();
      ++slices;
      if (between) between(slices);
    } while (map.IsBackgroundInProgress() && slices < 10000);
    DrainMessages();
    site.tick = false;
    return slices;
  }

  std::vector<COLORREF> Pixels() {
    CDC* dc = map.GetBackground().GetMemoryDC();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(dc->GetPixel(x, y));
    return pixels;
  }

  static std::size_t Inked(const std::vector<COLORREF>& pixels) {
    std::size_t n = 0;
    for (COLORREF p : pixels) n += p != RGB(255, 255, 255);
    return n;
  }

  marvek::testing::ScopedLanguageFile texts;
  FakeSite site;
  CFSMap map;
  CDxfFile drawing;
  decltype(gSite.Display) saved;
};

TEST_F(MapRenderingTest, ARebuildInSlicesGivesTheBackgroundOfAnUninterruptedOne) {
  AddBackgroundDrawing(200);
  site.AddListed(0x1, u"C1", 20, 20);
  site.AddListed(0x2, u"S1", 70, 40);
  auto line = std::make_unique<CPolyRecord>();
  line->AppendPosition(CLocation(5, 5, 0));
  line->AppendPosition(CLocation(95, 60, 0));
  site.lines.push_back(std::move(line));
  AddJobPoints(400);

  RebuildWhole();
  const std::vector<COLORREF> whole = Pixels();
  EXPECT_GT(Inked(whole), 1000u);

  const int slices = RebuildInSlices();
  EXPECT_GT(slices, 10);
  EXPECT_EQ(Pixels(), whole);

  // Once the drawings are done, continued slices do not go back to them: the drawing step is
  // asked for its drawings once per slice that draws them (200 entities giving way at every
  // 25th take at most 9 slices), then never again.
  site.drawingAsks = 0;
  int asksWhenDrawingsDone = -1;
  RebuildInSlices([&](int slice) {
    if (slice == 12) asksWhenDrawingsDone = site.drawingAsks;
  });
  EXPECT_LE(asksWhenDrawingsDone, 9);
  EXPECT_EQ(site.drawingAsks, asksWhenDrawingsDone);
  EXPECT_EQ(Pixels(), whole);
}

// A rebuild under way asks the idle loop for more time only while a plan view is shown to paint
// its next slice; with none it answers false (the idle loop would otherwise turn without end),
// and the rebuild goes on when a plan view paints again.
TEST_F(MapRenderingTest, ARebuildUnderWayAsksForIdleTimeOnlyWhileAPlanViewIsShown) {
  AddJobPoints(600);
  map.Redraw(kPlanView);
  site.tick = true;
  DrainMessages();
  map.RebuildBackground();
  ASSERT_TRUE(map.IsBackgroundInProgress());
  EXPECT_FALSE(map.ContinueBackgroundDrawing()) << "no map control";
  struct Control : CMapControlLink {
    int view = kPlanView;
    int GetViewType() const override { return view; }
    const void* GetMapDialog() const override { return this; }
    bool IsDialogSwitchedOff() const override { return false; }
    void SendRedraw() override {}
    void InvalidateView(const RECT*) override { ++invalidations; }
    int invalidations = 0;
  } section, plan;
  section.view = kCrossSectionView;
  map.RegisterMapCtrl(&section);
  EXPECT_FALSE(map.ContinueBackgroundDrawing()) << "a cross-section alone paints no plan background";
  EXPECT_EQ(section.invalidations, 1);
  map.UnregisterMapCtrl(&section);
  map.RegisterMapCtrl(&plan);
  EXPECT_TRUE(map.ContinueBackgroundDrawing());
  EXPECT_EQ(plan.invalidations, 1);
  int slices = 0;
  while (map.IsBackgroundInProgress() && ++slices < 10000) {
    DrainMessages();
    PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    map.RebuildBackground();
  }
  EXPECT_FALSE(map.ContinueBackgroundDrawing()) << "the rebuild is done";
  map.UnregisterMapCtrl(&plan);
  DrainMessages();
  site.tick = false;
}

TEST_F(MapRenderingTest, JobPointsAddedAndRemovedBetweenSlicesLeaveTheRebuildComplete) {
  AddJobPoints(600);
  int removed = 0, added = 0;
  RebuildInSlices([&](int slice) {
    if (!map.IsBackgroundInProgress()) return;
    // Remove a few points around the middle and at the front, and add some at the end and
    // before the slice's position.
    for (int k = 0; k < 3 && !site.jobPoints.empty(); ++k) {
      auto it = site.jobPoints.begin();
      std::advance(it, static_cast<long>(site.jobPoints.size() / 2));
      site.jobPoints.erase(it);
      site.jobPoints.erase(site.jobPoints.begin());
      removed += 2;
    }
    const std::string name = "K" + std::to_string(slice);
    site.AddJobPoint(std::u16string(name.begin(), name.end()), 50, 30);
    const std::string early = "A" + std::to_string(slice);
    site.AddJobPoint(std::u16string(early.begin(), early.end()), 40, 30);
    added += 2;
  });
  EXPECT_FALSE(map.IsBackgroundInProgress());
  EXPECT_FALSE(map.IsBackgroundDirty());
  EXPECT_GT(removed, 0);
  EXPECT_GT(added, 0);
}

TEST_F(MapRenderingTest, WithEveryDisplayOptionOffOnlyTheEnabledDrawingsShow) {
  AddBackgroundDrawing(40);
  site.AddListed(0x1, u"C1", 20, 20);
  site.AddListed(0x2, u"S1", 70, 40);
  AddJobPoints(100);
  auto& d = gSite.Display;
  d.DrawControlPts = d.DrawStakeoutPts = d.DrawSurveyData = d.DrawSurfaceData = false;
  d.DrawContours = d.DrawForeground = d.DrawRoadway = false;
  RebuildWhole();
  const std::vector<COLORREF> drawingOnly = Pixels();
  site.listed.clear();
  site.jobPoints.clear();
  RebuildWhole();
  EXPECT_EQ(Pixels(), drawingOnly);
  EXPECT_GT(Inked(drawingOnly), 100u);
  d.DrawBackground = false;
  RebuildWhole();
  EXPECT_EQ(Inked(Pixels()), 0u);
}

// Symbols and labels of single points drawn into a recording context.
class SitePointTest : public MapRenderingTest {
 protected:
  std::vector<DrawCall> Draw(CPointRecord& point, bool jobRule, bool force = false) {
    RecordingDC dc(kWidth, kHeight);
    if (jobRule)
      map.DrawSitePoint(&dc, point, 20006, true, false, true, force);
    else
      map.DrawSitePoint(&dc, point, 20049, false, false, false, true);
    return dc.Calls();
  }
  static std::vector<DrawCall> Only(const std::vector<DrawCall>& calls, const std::string& function) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
      if (c.function == function) out.push_back(c);
    return out;
  }
  static std::vector<std::u16string> Texts(const std::vector<DrawCall>& calls) {
    std::vector<std::u16string> out;
    for (const DrawCall& c : calls)
      if (c.function == "TextOut") out.push_back(c.text);
    return out;
  }
};

TEST_F(SitePointTest, ZoomedOutJobPointsAreSmallMarkersWhileControlPointsKeepTheirForcedLabels) {
  auto& d = gSite.Display;
  d.PointLineNames = d.PointDescs = d.PointCutFills = d.PointElevations = true;
  site.designElevation = 8.0;
  CPointRecord* job = site.AddJobPoint(u"J1", 50, 30);
  CPointRecord* control = site.AddListed(0x1, u"C1", 50, 30);
  control->SetPosition(50, 30, 20.0);

  ShowWidth(50, 30, 120);
  auto calls = Draw(*job, true);
  auto circles = Only(calls, "Ellipse");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].points[1].x - circles[0].points[0].x, 4);  // radius 2
  EXPECT_TRUE(Texts(calls).empty());
  // The control point: its icon, its name and description, no cut/fill and no elevation.
  calls = Draw(*control, false);
  EXPECT_EQ(Only(calls, "DrawIcon").size(), 1u);
  EXPECT_EQ(Texts(calls), (std::vector<std::u16string>{u"C1", u""}));

  // Beyond 150 units a single pixel.
  ShowWidth(50, 30, 160);
  calls = Draw(*job, true);
  EXPECT_TRUE(Only(calls, "Ellipse").empty());
  const auto dots = Only(calls, "LineTo");
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0].points[1].x - dots[0].points[0].x, 1);

  // Zoomed in: the job point's icon and every label.
  ShowWidth(50, 30, 60);
  calls = Draw(*job, true);
  EXPECT_EQ(Only(calls, "DrawIcon").size(), 1u);
  EXPECT_EQ(Texts(calls), (std::vector<std::u16string>{u"J1", u"", u"Cut 2.000", u"Elev 10.000"}));
}

TEST_F(SitePointTest, NameAndElevationLieOneLineApart) {
  auto& d = gSite.Display;
  d.PointLineNames = d.PointElevations = true;
  CPointRecord* job = site.AddJobPoint(u"J7", 50, 30);
  ShowWidth(50, 30, 60);
  const POINT pixel = map.GetViewConverter(kPlanView).WorldToScreen(50, 30);
  const auto texts = Only(Draw(*job, true), "TextOut");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"J7");
  EXPECT_EQ(texts[0].points[0].x, pixel.x + 8);
  EXPECT_EQ(texts[0].points[0].y, pixel.y - 8);
  EXPECT_EQ(texts[1].points[0].y, pixel.y);
  EXPECT_EQ(texts[1].textColour, static_cast<COLORREF>(0x000080));
}

TEST_F(SitePointTest, PointsBeyondTheViewAreDrawnWithinAMarginOf028) {
  ShowWidth(50, 30, 60);  // 5 pixels per metre
  // The last pixel drawn: the clip rectangle's right edge and 0.28 of its width more.
  const CViewTransform& plan = map.GetViewConverter(kPlanView);
  const RECT clip = plan.GetClipRect();
  const int last = clip.right + static_cast<int>(0.28 * (clip.right - clip.left));
  struct Case {
    int pixel;
    bool drawn;
  };
  const Case cases[] = {{clip.right - 5, true}, {clip.right + 5, true}, {last - 1, true}, {last + 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixel);
    CPointRecord* point = site.AddListed(0x1, u"E", plan.ScreenToWorld(c.pixel, 100).x, 30);
    EXPECT_EQ(Only(Draw(*point, false), "DrawIcon").size(), c.drawn ? 1u : 0u);
  }
}

// A control point on the scale bar: its label does not lie over the bar nor the bar's length
// beside it, which the map draws over the labels, and the point keeps its name, a row or more
// above the bar.
TEST_F(SitePointTest, ALabelKeepsOutOfTheScaleBar) {
  gSite.Display.PointLineNames = true;
  ShowWidth(50, 30, 60);
  RecordingDC scale(kWidth, kHeight);
  DrawScaleBar(map, map.GetViewConverter(kPlanView), &scale, kPlanView, false);
  // The text's rectangle as the font the call was made in measures it (its reference point at
  // its top left, or with the scale's bottom alignment its bottom left).
  const auto textRect = [](RecordingDC& dc, const DrawCall& call, bool bottom) {
    CFont font;
    font.CreateFontIndirect(&call.font);
    CFont* before = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(CString(call.text.c_str()));
    dc.SelectObject(before);
    const POINT at = call.points[0];
    return bottom ? RECT{at.x, at.y - size.cy, at.x + size.cx, at.y} : RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
  };
  const auto bars = scale.Calls("Rectangle");
  const auto lengths = scale.Calls("TextOut");
  ASSERT_EQ(bars.size(), 1u);
  ASSERT_EQ(lengths.size(), 1u);
  const RECT bar{bars[0].points[0].x, bars[0].points[0].y, bars[0].points[1].x, bars[0].points[1].y};
  const RECT length = textRect(scale, lengths[0], true);
  const CViewTransform& plan = map.GetViewConverter(kPlanView);
  // Points on the bar, at its middle and at its end.
  for (const int x : {(bar.left + bar.right) / 2, bar.right}) {
    SCOPED_TRACE(x);
    const CLocation at = plan.ScreenToWorld(x, (bar.top + bar.bottom) / 2);
    CPointRecord* point = site.AddListed(0x1, u"CP1", at.x, at.y);
    RecordingDC dc(kWidth, kHeight);
    map.DrawSitePoint(&dc, *point, 20049, false, false, false, true);
    int names = 0;
    for (const DrawCall& label : dc.Calls("TextOut")) {
      if (label.text.empty()) continue;
      names += label.text == u"CP1";
      const RECT line = textRect(dc, label, false);
      RECT under{};
      EXPECT_FALSE(IntersectRect(&under, &line, &bar)) << "over the bar";
      EXPECT_FALSE(IntersectRect(&under, &line, &length)) << "over the bar's length";
    }
    EXPECT_EQ(names, 1);
  }
}

// A point just beyond the view's bottom edge, drawn within the margin: its name does not move
// into the view, where it would show without its point.
TEST_F(SitePointTest, APointBelowTheViewShowsNoNameInIt) {
  gSite.Display.PointLineNames = true;
  ShowWidth(50, 30, 60);
  const CViewTransform& plan = map.GetViewConverter(kPlanView);
  const RECT clip = plan.GetClipRect();
  for (const int below : {2, 12, 20}) {
    SCOPED_TRACE(below);
    const CLocation at = plan.ScreenToWorld((clip.left + clip.right) / 2, clip.bottom + below);
    CPointRecord* point = site.AddListed(0x1, u"CP2", at.x, at.y);
    EXPECT_TRUE(Texts(Draw(*point, false)).empty());
  }
}

// A point under the guide arrow: its label does not lie under the arrow, which the map draws
// over the labels, whichever way it points.
TEST_F(SitePointTest, ALabelKeepsOutOfTheGuideArrow) {
  const bool arrowBefore = gSite.Display.DrawGuideArrow;
  gSite.Display.DrawGuideArrow = true;
  gSite.Display.PointLineNames = true;
  ShowWidth(50, 30, 60);
  map.UpdateCurrentPosition(CLocation(50, 30), true, kNullValue);
  const CViewTransform& plan = map.GetViewConverter(kPlanView);
  for (const CLocation& target : {CLocation(60, 30), CLocation(50, 40), CLocation(40, 25)}) {
    map.SetMapTargetPosition(target);
    RecordingDC arrowDc(kWidth, kHeight);
    DrawGuideArrow(map, kPlanView, &arrowDc, false);
    const auto polygons = arrowDc.Calls("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    RECT arrow{kWidth, kHeight, 0, 0};
    for (const POINT& p : polygons[0].points) {
      arrow.left = std::min(arrow.left, p.x);
      arrow.top = std::min(arrow.top, p.y);
      arrow.right = std::max(arrow.right, p.x + 1);
      arrow.bottom = std::max(arrow.bottom, p.y + 1);
    }
    // Points at the arrow's middle and on either side of it.
    for (const int x : {(arrow.left + arrow.right) / 2, arrow.left - 6, arrow.right - 4}) {
      SCOPED_TRACE(x);
      const CLocation at = plan.ScreenToWorld(x, (arrow.top + arrow.bottom) / 2);
      CPointRecord* point = site.AddListed(0x1, u"CP3", at.x, at.y);
      RecordingDC dc(kWidth, kHeight);
      map.DrawSitePoint(&dc, *point, 20049, false, false, false, true);
      for (const DrawCall& label : dc.Calls("TextOut")) {
        if (label.text.empty()) continue;
        CFont font;
        font.CreateFontIndirect(&label.font);
        CFont* before = dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent(CString(label.text.c_str()));
        dc.SelectObject(before);
        const RECT line{label.points[0].x, label.points[0].y, label.points[0].x + size.cx, label.points[0].y + size.cy};
        RECT under{};
        EXPECT_FALSE(IntersectRect(&under, &line, &arrow)) << "under the arrow";
      }
    }
  }
  gSite.Display.DrawGuideArrow = arrowBefore;
}

class FeetSite : public CUnitContext {
 public:
  int distance = 0;
  int GetDistanceUnit() const override { return distance; }
};

TEST_F(MapRenderingTest, TheScaleBarShowsAQuarterOfTheViewRoundedDown) {
  FeetSite units;
  SetCurrentUnitContext(&units);
  struct Case {
    double width;
    int distanceUnit;
    const char16_t* label;
    double value;
  };
  const Case cases[] = {
      {230, 0, u"50 m", 50},
      {3.6, 0, u"0.90 m", 0.9},
      {230, 1, u"100 ft", 100},
      {9000, 0, u"2000 m", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    units.distance = c.distanceUnit;
    ShowWidth(0, 0, c.width);
    RecordingDC dc(kWidth, kHeight);
    const double shown = DrawScaleBar(map, map.GetViewConverter(kPlanView), &dc, kPlanView, true);
    EXPECT_NEAR(shown, c.value, 1e-9);
    EXPECT_EQ(map.GetScaleBarValue(), shown);
    const auto texts = dc.Calls("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.label);
    const auto bars = dc.Calls("Rectangle");
    ASSERT_EQ(bars.size(), 1u);
    // The bar is as long as its value at the view's scale, 8 pixels high, 4 above the bottom.
    const double pixels = FromProjectUnits(c.value) * kWidth / c.width;
    EXPECT_NEAR(bars[0].points[1].x - bars[0].points[0].x, pixels, 1.0);
    EXPECT_EQ(bars[0].points[1].y, kHeight - 4);
    EXPECT_EQ(bars[0].points[1].y - bars[0].points[0].y, 8);
  }
  SetCurrentUnitContext(nullptr);
}

TEST_F(MapRenderingTest, TheContoursAndTheDrawingsInProjectUnitsMakeTheMapExtents) {
  FeetSite units;
  units.distance = 1;
  SetCurrentUnitContext(&units);
  auto pointAt = [](CDxfFile& file, double x, double y) {
    auto point = std::make_unique<CDxfPoint>();
    point->m_location = CLocation(x, y, 0);
    file.ModelSpace().AddEntity(std::move(point));
  };
  CDxfFile contours, feet;
  pointAt(contours, 20, 20);
  pointAt(contours, 500, 30);  // metres
  pointAt(feet, 1000, -1000);  // feet
  site.contours = &contours;
  site.background = {&feet};
  Extents2D box;
  map.ComputeMapExtents(box);
  EXPECT_DOUBLE_EQ(box.right, 500);
  EXPECT_NEAR(box.bottom, -304.8, 1e-9);
  EXPECT_DOUBLE_EQ(box.left, 20);
  auto& d = gSite.Display;
  d.DrawBackground = false;
  map.ComputeMapExtents(box);
  EXPECT_DOUBLE_EQ(box.bottom, 20);
  d.DrawContours = false;
  map.ComputeMapExtents(box);
  EXPECT_TRUE(box.IsEmpty());
  // The cross-section layer is drawn while its option, its own flag and the design layers are on.
  auto sectionPoint = std::make_unique<CDxfPoint>();
  sectionPoint->m_location = CLocation(40, 40, 0);
  map.GetCrossSectionLayer().ModelSpace().AddEntity(std::move(sectionPoint));
  const POINT s = map.GetViewConverter(kPlanView).WorldToScreen(40, 40);
  d.DrawRoadwayXSectionLines = true;
  for (bool shown : {true, false}) {
    map.SetCrossSectionLayerShown(shown);
    RebuildWhole();
    EXPECT_EQ(map.GetBackground().GetMemoryDC()->GetPixel(s.x, s.y) != RGB(255, 255, 255), shown);
  }
  map.SetCrossSectionLayerShown(true);
  d.DrawRoadwayXSectionLines = false;
  // The contours are drawn in metres with the rest of the background.
  d.DrawContours = true;
  d.DrawControlPts = d.DrawStakeoutPts = d.DrawSurveyData = d.DrawSurfaceData = false;
  RebuildWhole();
  const POINT p = map.GetViewConverter(kPlanView).WorldToScreen(20, 20);
  EXPECT_NE(map.GetBackground().GetMemoryDC()->GetPixel(p.x, p.y), RGB(255, 255, 255));
  SetCurrentUnitContext(nullptr);
}

// The design drawings, held in project units, are drawn where the plan view shows their metres:
// the pixels that a tap is read through, whatever the size, zoom, pan and unit.
TEST_F(MapRenderingTest, TheDrawingsInProjectUnitsLieUnderThePlanViewsPixels) {
  FeetSite units;
  SetCurrentUnitContext(&units);
  auto& d = gSite.Display;
  d.DrawControlPts = d.DrawStakeoutPts = d.DrawSurveyData = d.DrawSurfaceData = false;
  const CLocation marks[] = {{20, 10}, {80, 55}, {47, 30}};
  struct Case {
    int distanceUnit;
    int width, height;
    int zoomIns;
    double panX;
  };
  const Case cases[] = {
      {0, kWidth, kHeight, 0, 0}, {0, 292, 160, 0, 0}, {0, 292, 160, 2, 0},  {0, 318, 176, 1, 7.5},
      {1, kWidth, kHeight, 0, 0}, {1, 292, 160, 1, 0}, {1, 240, 300, 0, -4}, {2, 292, 160, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.distanceUnit << " " << c.width << "x" << c.height << " zoom "
                                    << c.zoomIns << " pan " << c.panX);
    units.distance = c.distanceUnit;
    CDxfFile inUnits;
    for (const CLocation& m : marks) {
      auto point = std::make_unique<CDxfPoint>();
      point->m_location = CLocation(ToProjectUnits(m.x), ToProjectUnits(m.y), 0);
      inUnits.ModelSpace().AddEntity(std::move(point));
    }
    site.background = {&inUnits};
    ShowWidth(50, 33, 100);
    map.SetViewSize(c.width, c.height, kPlanView);
    for (int i = 0; i < c.zoomIns; ++i) map.ZoomIn(kPlanView);
    if (c.panX != 0) map.PanBy(kPlanView, c.panX, 0);
    RebuildWhole();
    CDC* layer = map.GetBackground().GetMemoryDC();
    const CViewTransform& plan = map.GetViewConverter(kPlanView);
    for (const CLocation& m : marks) {
      const POINT p = plan.WorldToScreen(m.x, m.y);
      EXPECT_NE(layer->GetPixel(p.x, p.y), RGB(255, 255, 255)) << m.x << "," << m.y << " at " << p.x << "," << p.y;
    }
  }
  site.background.clear();
  SetCurrentUnitContext(nullptr);
}

}  // namespace
