/*
 * Checks what the map control draws by painting its layers into a recording device context and
 * searching the recorded calls by function, pen, text and coordinates. One test instead reads
 * pixels off the screen, because it is about whether a paint message draws at all. The controls
 * share one global map, position source, work-order and site settings, so the fixtures set these
 * up and put them back around each test. A test opens a control, zooms the view to a known box,
 * sets the position or objects, and only then records. The last test runs a whole map dialog
 * through its three views and saves a screenshot of each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapImages.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/map/tests/FakeMapSite.h"
#include "app/ui/SharedResources.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RecordingDc.h"
#include "platform/ui/UiKernel.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::FakeMapHooks;
using marvek::ui::DialogDriver;
using marvek::ui::DrawCall;
using marvek::ui::PumpPending;
using marvek::ui::RecordingDC;

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue, the reverse of the usual web notation.
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

class Host : public CWnd {
 public:
  // A borderless pop-up at the screen's origin, as large as the controls opened in it. A pixel
  // position in the control is therefore also its position on the screen, which the pixel test
  // relies on.
  Host() { CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr); }
  ~Host() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
};

// A walking position style: the centre icon is drawn at the position.
class WalkingGnss : public CMapGnss {
 public:
  int GetPositionIconStyle() override { return 1; }
};

// A cross-section of one segment: design nodes falling 2 % to the left of the centre line and
// rising 3 % to its right (the last one hidden), sub-grade nodes 0.5 below.
class SlopedSection : public CMapCrossSection {
 public:
  int GetSegmentCount() const override { return 1; }
  void GetNodes(int, int selector, std::vector<CSectionNode>& out) const override {
    // Selector 1 gives the design line and any other value the sub-grade. The drop is a fixed 0.5
    // whatever depth the work order holds. The slopes follow from the heights: (99.8 - 100.0) / 10
    // is -2 %, (100.3 - 100.0) / 10 is 3 %.
    const double drop = selector == 1 ? 0.0 : 0.5;
    out = {CSectionNode{CLocation(-10.0, 99.8 - drop), CLocation(-10.0, 0.0), false},
           CSectionNode{CLocation(0.0, 100.0 - drop), CLocation(0.0, 0.0), false},
           CSectionNode{CLocation(10.0, 100.3 - drop), CLocation(10.0, 0.0), true}};
  }
  Extents2D GetExtents() const override {
    Extents2D box;
    // The order is top, bottom, left, right. The top is the highest design node, 100.3, and the
    // bottom the lowest sub-grade node, 99.8 - 0.5 = 99.3.
    box.Set(100.3, 99.3, -10.0, 10.0);
    return box;
  }
};

// A link registered for another map dialog, over the controls of the test.
class OtherDialogLink : public CMapControlLink {
 public:
  int GetViewType() const override { return kPlanView; }
  // Its own address serves as the dialog's identity: it is not null and equals no real dialog's
  // address, so the map sees a different dialog.
  const void* GetMapDialog() const override { return this; }
  bool IsDialogSwitchedOff() const override { return false; }
  void SendRedraw() override {}
  void InvalidateView(const RECT*) override {}
};

// Gives the position of the first matching call, or -1 when none matches. Tests that compare
// positions must rule out -1 first, as it would sort before every real index.
int IndexOf(const std::vector<DrawCall>& calls, const std::function<bool(const DrawCall&)>& test) {
  const auto it = std::find_if(calls.begin(), calls.end(), test);
  return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

// Matches a part of the drawn text, so a caller can look for a unit such as " Hz" without knowing
// the number before it.
bool IsText(const DrawCall& call, const std::u16string& text) {
  return (call.function == "TextOut" || call.function == "ExtTextOut" || call.function == "DrawText") &&
         call.text.find(text) != std::u16string::npos;
}

// Collects the strings in drawing order, as copies, so the result stays valid after the recorded
// calls are gone.
std::vector<std::u16string> Texts(const std::vector<DrawCall>& calls) {
  std::vector<std::u16string> out;
  for (const DrawCall& call : calls)
    if (call.function == "TextOut" || call.function == "ExtTextOut" || call.function == "DrawText")
      out.push_back(call.text);
  return out;
}

// Owns a host window and two controls on the one global map. Most tests use only the first
// control; the second is for state that passes between controls.
class MapCtrlDrawingTest : public marvek::testing::UiTest {
 protected:
  MapCtrlDrawingTest() {
    CFSMap& map = GetGlobalMap();
    // The global map outlives a single test, so orientation and mirroring are set here rather than
    // assumed. A mirrored view would swap the sides that the slope signs and pixel positions
    // depend on.
    map.SetMapOrientation(1);
    for (int type : {kPlanView, kCrossSectionView, kProfileView}) {
      map.GetViewConverter(type).SetMirrorX(false);
      map.GetViewConverter(type).SetMirrorY(false);
    }
    SetMapGnss(&gnss);
    gWorkOrder.Roadway.Subgrade = 0.0;
    gWorkOrder.Display.XSectionSlope = true;
  }
  ~MapCtrlDrawingTest() override {
    // The windows go first, while the host and the position source they use still exist. A control
    // that a test never opened has no handle and is passed over.
    for (CFSMapCtrl* c : {&control, &other})
      if (c->GetSafeHwnd()) c->DestroyWindow();
    SetMapGnss(nullptr);
    ClearMapPopupMessage();
    GetMapControlGlobals() = MapControlGlobals();
    // Null coordinates stand for no position, so the next test does not start with this one's
    // position symbol on its map.
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    // A target left on the global map would widen every later zoom to the site's data.
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetWorkOrderSettings();
    ResetSiteSettings();
  }

  void Open(CFSMapCtrl& c, int viewType, UINT id = 1001) {
    // The view type is set before the window exists, so that the first paint, which PumpPending
    // lets through, already uses the right view.
    c.SetViewType(viewType);
    ASSERT_TRUE(c.Create(nullptr, u"MapCtrl", WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 240}, &host, id));
    PumpPending();
  }

  void OpenSection(double depth) {
    // The depth goes into the work order before the control opens, so no paint of this control
    // sees the depth of an earlier case.
    gWorkOrder.Roadway.Subgrade = depth;
    Open(control, kCrossSectionView);
    control.ShowCrossSection(CLocation(0.0, 0.0, 100.0), false, new SlopedSection, 0.0, false);
    Extents2D box;
    // Encloses the section with room to spare: offsets -10 to 10 within -12 to 12, heights 99.3 to
    // 100.3 within 97 to 103. The whole section and its labels can then appear in the recording.
    box.Set(103.0, 97.0, -12.0, 12.0);
    GetGlobalMap().ZoomViewToWindow(box, false, kCrossSectionView);
  }

  // Paints directly, without a paint message, so a test needs neither to invalidate nor to pump
  // before it sees changed settings. The calls are returned by value because the recording context
  // ends with this method.
  std::vector<DrawCall> Record() {
    RecordingDC dc(control.GetMapArea().right, control.GetMapArea().bottom);
    control.PaintLayers(&dc);
    return dc.Calls();
  }

  // Members are destroyed in reverse order, so the controls must stay declared after the host and
  // the position source they refer to.
  marvek::testing::ScopedLanguageFile texts;
  FakeMapHooks hooks;
  WalkingGnss gnss;
  Host host;
  CFSMapCtrl control{nullptr};
  CFSMapCtrl other{nullptr};
};

// Gives every layer something to draw, then compares the index of each layer's first call. What is
// drawn later covers what came before, so the order decides what stays visible.
TEST_F(MapCtrlDrawingTest, TheSectionViewPaintsItsLayersInOrder) {
  OpenSection(0.0);
  control.AddMapPoint(CLocation(5.0, 101.0), kRed, false, 0);
  GetGlobalMap().UpdateCurrentPosition(CLocation(3.0, 0.0, 100.5), true, 0.0);
  GetMapControlGlobals().rateDisplay = true;
  ShowMapPopup(u"Prism lost");
  const std::vector<DrawCall> calls = Record();
  // Finds the first call that is not a mere object selection. Index 0 means that the recording
  // begins with such a call.
  const int clear = IndexOf(calls, [](const DrawCall& c) { return c.function != "SelectObject"; });
  const int marker = IndexOf(calls, [](const DrawCall& c) { return c.function == "Ellipse" && c.pen.lopnColor == kGreen; });
  const int line = IndexOf(calls, [](const DrawCall& c) { return c.function == "LineTo"; });
  const int label = IndexOf(calls, [](const DrawCall& c) { return IsText(c, u"%"); });
  const int object = IndexOf(calls, [](const DrawCall& c) { return c.function == "Ellipse" && c.pen.lopnColor == kRed; });
  // Takes the first bitmap after the red point, since other pictures may be drawn earlier.
  // Comparing addresses works only because IndexOf hands over references into this same vector; a
  // copied call would break it. The max keeps the index valid when no red point was found.
  const int position = IndexOf(calls, [&](const DrawCall& c) {
    return (c.function == "TransparentBlt" || c.function == "BitBlt") && &c > &calls[static_cast<std::size_t>(std::max(object, 0))];
  });
  const int hint = IndexOf(calls, [](const DrawCall& c) { return IsText(c, u"Tap the icon for the plan view"); });
  const int rate = IndexOf(calls, [](const DrawCall& c) { return IsText(c, u" Hz"); });
  const int popup = IndexOf(calls, [](const DrawCall& c) { return IsText(c, u"Prism lost"); });
  EXPECT_EQ(clear, 0);
  std::vector<int> order = {marker, line, label, object, position, hint, rate, popup};
  // A missing layer has index -1, which could still leave the list sorted, so presence is checked
  // separately from order.
  for (int index : order) EXPECT_GE(index, 0);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()))
      << "markers " << marker << ", lines " << line << ", labels " << label << ", object " << object << ", position "
      << position << ", hint " << hint << ", rate " << rate << ", pop-up " << popup;
}

TEST_F(MapCtrlDrawingTest, GradeLabelsReadOutwardFromTheCentreLine) {
  OpenSection(0.0);
  const std::vector<std::u16string> labels = Texts(Record());
  EXPECT_NE(std::find(labels.begin(), labels.end(), u"-2.000%"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), u"3.000%"), labels.end());
  // The second recording uses the same open control, so it also shows that the setting is read at
  // paint time.
  gWorkOrder.Display.XSectionSlope = false;
  const std::vector<std::u16string> none = Texts(Record());
  EXPECT_EQ(std::count_if(none.begin(), none.end(), [](const std::u16string& t) { return t.find(u'%') != t.npos; }), 0);
}

// Each line has three nodes and so two segments. At depth 0 only the design line counts: two solid
// segments and two markers, its third node being hidden. At 0.25 the design line gives two dashed
// segments, and the sub-grade line two solid ones and three markers.
TEST_F(MapCtrlDrawingTest, TheSubgradeDepthDecidesDashesAndMarkers) {
  struct Case {
    double depth;
    int dashedSegments, solidSegments, markers;
  } cases[] = {
      {0.0, 0, 2, 2},    // the design line solid, its two visible nodes marked
      {0.25, 2, 2, 3},   // the design line dashed and unmarked; the sub-grade line solid, every node marked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // The same control object serves both cases, so its window from the previous round must go
    // before it is created again.
    if (control.GetSafeHwnd()) control.DestroyWindow();
    OpenSection(c.depth);
    const std::vector<DrawCall> calls = Record();
    int dashed = 0, solid = 0, markers = 0;
    for (const DrawCall& call : calls) {
      // Only the section's lines lie between the section's pixel rows.
      if (call.function == "LineTo" && call.pen.lopnStyle == PS_DASH) ++dashed;
      // Both coordinates must differ between the ends, which keeps horizontal and vertical black
      // lines out of the count. The section's segments slope, so they pass as long as the zoom
      // leaves them at least a pixel of fall.
      if (call.function == "LineTo" && call.pen.lopnStyle == PS_SOLID && call.pen.lopnColor == 0 &&
          call.points.size() == 2 && call.points[0].x != call.points[1].x && call.points[0].y != call.points[1].y)
        ++solid;
      if (call.function == "Ellipse" && call.pen.lopnColor == kGreen && call.pen.lopnWidth.x == 3) ++markers;
    }
    EXPECT_EQ(dashed, c.dashedSegments);
    EXPECT_EQ(solid, c.solidSegments);
    EXPECT_EQ(markers, c.markers);
  }
}

TEST_F(MapCtrlDrawingTest, SwitchingToTheZoomBarInOneControlShowsItInTheOtherAtItsNextPaint) {
  Open(control, kPlanView);
  // The second control needs its own id because both are children of the same host.
  Open(other, kPlanView, 1002);
  control.OnSwitchBar();
  EXPECT_EQ(control.GetCurrentBarIndex(), 1);
  // The other control still shows its old bar here: the switch reaches it when it paints, not at
  // the moment of the switch.
  EXPECT_EQ(other.GetCurrentBarIndex(), 0);
  other.Invalidate(FALSE);
  PumpPending();
  EXPECT_EQ(other.GetCurrentBarIndex(), 1);
  EXPECT_TRUE(other.GetZoomBar().IsWindowVisible());
}

TEST_F(MapCtrlDrawingTest, AControlOfAMapDialogUnderAnotherDoesNotRepaint) {
  Open(control, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  PumpPending();
  // The middle of the blue line added below, which runs from 40 to 60 at height 50. This one pixel
  // tells whether the control painted.
  const POINT at = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(50.0, 50.0);
  OtherDialogLink above;
  GetGlobalMap().RegisterMapCtrl(&above);
  control.AddMapLine(CLocation(40.0, 50.0), CLocation(60.0, 50.0), kBlue, 0, false, false);
  control.Invalidate(FALSE);
  PumpPending();
  EXPECT_NE(marvek::ui::GetScreenPixel(at.x, at.y), kBlue) << "not painted under another dialog";
  RECT update{};
  // The skipped paint must still validate the window. Windows keeps sending WM_PAINT as long as an
  // update region remains, so the message loop would otherwise not come to rest.
  EXPECT_FALSE(::GetUpdateRect(control.GetSafeHwnd(), &update, FALSE)) << "validated";
  // The link is a local object, so it must leave the global map before the test ends. The same
  // line then turning up blue shows that only the link held the painting back.
  GetGlobalMap().UnregisterMapCtrl(&above);
  control.Invalidate(FALSE);
  PumpPending();
  EXPECT_EQ(marvek::ui::GetScreenPixel(at.x, at.y), kBlue);
}

TEST_F(MapCtrlDrawingTest, TheRateTextKeepsItsLastValueWithoutUpdates) {
  Open(control, kPlanView);
  GetMapControlGlobals().rateDisplay = true;
  // Eleven updates 200 ms apart span 2000 ms with ten intervals, which makes 10 / 2 s = 5.0 Hz.
  for (unsigned long t = 1000; t <= 3000; t += 200) NotePositionUpdate(t);
  auto rateText = [&] {
    for (const std::u16string& text : Texts(Record()))
      if (text.find(u" Hz") != text.npos) return text;
    return std::u16string();
  };
  EXPECT_EQ(rateText(), u"5.0 Hz");
  // Time passes with no new update; the text must neither vanish nor fall towards zero.
  clock.Advance(10000);
  EXPECT_EQ(rateText(), u"5.0 Hz");
}

TEST_F(MapCtrlDrawingTest, AFixedExtentDrawsThePlainBlueRingedMarkAndNoTargetArrow) {
  gSite.Display.DrawGuideArrow = true;
  Open(control, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  GetGlobalMap().UpdateCurrentPosition(CLocation(50.0, 50.0), true, 0.0);
  GetGlobalMap().SetMapTargetPosition(CLocation(70.0, 80.0));
  control.SetTargetArrow();
  auto count = [](const std::vector<DrawCall>& calls, const std::function<bool(const DrawCall&)>& test) {
    return std::count_if(calls.begin(), calls.end(), test);
  };
  // Pen width 3 tells the target arrow from other polygons, as the blue pen tells the ring from
  // other ellipses.
  auto arrow = [](const DrawCall& c) { return c.function == "Polygon" && c.pen.lopnWidth.x == 3; };
  auto blueRing = [](const DrawCall& c) { return c.function == "Ellipse" && c.pen.lopnColor == kBlue; };
  // Recorded first without a fixed extent as a counter-check: it proves that the arrow can appear
  // here, so that its absence below means something.
  std::vector<DrawCall> calls = Record();
  EXPECT_GE(count(calls, arrow), 1) << "the target arrow without a fixed extent";
  EXPECT_EQ(count(calls, blueRing), 0);
  control.SetFixedExtent(box);
  calls = Record();
  EXPECT_EQ(count(calls, arrow), 0);
  EXPECT_GE(count(calls, blueRing), 1);
  EXPECT_EQ(count(calls, [](const DrawCall& c) { return c.function == "TransparentBlt"; }), 0) << "no position icon";
}

// A position style without an image of its own (no style has one in the program): the driving
// styles as the others, the centre picture centred on the position, so that the plan shows where
// the position is (the driving styles drew nothing).
TEST_F(MapCtrlDrawingTest, AStyleWithoutAnImageDrawsTheCentrePictureAtThePosition) {
  class StyleOnly : public CMapGnss {
   public:
    int GetPositionIconStyle() override { return style; }
    int style = 0;
  } styleOnly;
  SetMapGnss(&styleOnly);
  Open(control, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  GetGlobalMap().UpdateCurrentPosition(CLocation(50.0, 50.0), true, 0.0);
  const POINT position = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(50.0, 50.0);
  SIZE centre{};
  // The size is read from the shared picture itself, so the filter below follows the picture if it
  // is replaced by one of another size.
  marvek::ui::SharedZtBitmap(kImagePositionCentre)->GetSize(&centre);
  ASSERT_GT(centre.cx, 0);
  for (int style : {0, 6, 1}) {
    SCOPED_TRACE(style);
    styleOnly.style = style;
    // The pictures of the centre picture's size (the map's other pictures are larger).
    std::vector<POINT> drawn;
    for (const DrawCall& c : Record())
      if (c.function == "TransparentBlt" && c.points[1].x - c.points[0].x == centre.cx &&
          c.points[1].y - c.points[0].y == centre.cy)
        drawn.push_back(POINT{c.points[0].x + centre.cx / 2, c.points[0].y + centre.cy / 2});
    ASSERT_EQ(drawn.size(), 1u) << "the centre picture";
    EXPECT_EQ(drawn[0].x, position.x);
    EXPECT_EQ(drawn[0].y, position.y);
  }
}

// The position's symbol is drawn over the map's objects: a target's label beside it (the distance
// to the target) goes where the symbol leaves it whole, on the target's other side.
TEST_F(MapCtrlDrawingTest, ATargetsLabelKeepsOutOfThePositionsSymbol) {
  Open(control, kPlanView);
  Extents2D box;
  box.Set(100.0, 0.0, 0.0, 100.0);
  GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
  GetGlobalMap().UpdateCurrentPosition(CLocation(50.0, 50.0), true, 0.0);
  const CViewTransform& plan = GetGlobalMap().GetViewConverter(kPlanView);
  const POINT position = plan.WorldToScreen(50.0, 50.0);
  // The target 8 pixels left of the position and 8 below it: its label's first place, above it
  // at its right, lies on the position.
  auto* target = new CMapPointObj(plan.ScreenToWorld(position.x - 8, position.y + 8));
  target->label = u"0.600 m";
  control.AddObject(target);
  // A context of its own instead of Record, because the label's size has to be measured afterwards
  // with the recorded font.
  RecordingDC dc(control.GetMapArea().right, control.GetMapArea().bottom);
  control.PaintLayers(&dc);
  std::vector<RECT> symbol;
  RECT label{};
  int labels = 0;
  for (const DrawCall& c : dc.Calls()) {
    // Pictures drawn before the label belong to other layers, so collecting starts once the label
    // has been seen.
    if (c.function == "TransparentBlt" && labels > 0)  // the position's icons, drawn after the objects
      symbol.push_back(RECT{c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y});
    if (c.function == "DrawText" && c.text == u"0.600 m") {
      CFont font;
      font.CreateFontIndirect(&c.font);
      CFont* before = dc.SelectObject(&font);
      const CSize size = dc.GetTextExtent(CString(c.text.c_str()));
      // The old font goes back before the local one is destroyed, since a GDI font must not be
      // deleted while it is selected.
      dc.SelectObject(before);
      // The recorded point is taken as the text's lower left corner, so the rectangle reaches up
      // from it by the text height.
      label = RECT{c.points[0].x, c.points[0].y - size.cy, c.points[0].x + size.cx, c.points[0].y};
      ++labels;
    }
  }
  ASSERT_EQ(labels, 1);
  ASSERT_FALSE(symbol.empty()) << "the position's symbol";
  for (const RECT& r : symbol) {
    RECT under{};
    EXPECT_FALSE(IntersectRect(&under, &label, &r))
        << "label " << label.left << "," << label.top << " symbol " << r.left << "," << r.top << "-" << r.right << ","
        << r.bottom;
  }
}

class MapDialogScreenshotTest : public marvek::testing::DialogTest {
 protected:
  MapDialogScreenshotTest() { SetMapGnss(&gnss); }
  ~MapDialogScreenshotTest() override {
    SetMapGnss(nullptr);
    GetGlobalMap().SetSiteSource(nullptr);
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    ResetWorkOrderSettings();
    ResetSiteSettings();
  }
  FakeMapHooks hooks;
  WalkingGnss gnss;
};

// A map dialog over the fixture site in its three views.
TEST_F(MapDialogScreenshotTest, MapDialogScreenshots) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  marvek::ui::SetTestFontMode(false);
  const fs::path site = marvek::testing::MakeTempSubdir("fixture-site");
  // Writes the drawings that the reads below need, so a failing script ends the test here. The
  // quotes keep paths with spaces in one piece.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/site_drawings.py").string() +
                         "' '" + site.string() + "'")
                            .c_str()),
            0);
  marvek::DxfDrawingFiles files;
  CDxfFile* plan = nullptr;
  CDxfFile* road = nullptr;
  bool damaged = false;
  ASSERT_EQ(files.Read(CString((site / "Plan.dxf").u16string().c_str()), false, plan, damaged), 0);
  ASSERT_EQ(files.Read(CString((site / "Designs/Road/Road.dxf").u16string().c_str()), false, road, damaged), 0);
  marvek::testing::FakeSite fake(clock);
  fake.background = {plan, road};
  (void)damaged;
  fake.AddJobPoint(u"P1", 100.0, 200.0);
  fake.AddJobPoint(u"P3", 0.0, 0.0);
  fake.AddJobPoint(u"T7", 60.0, 120.0, JobPointLayer::kSurvey);
  GetGlobalMap().SetSiteSource(&fake);
  gSite.Display.DrawBackground = true;
  GetGlobalMap().UpdateCurrentPosition(CLocation(50.0, 100.0, 100.2), true, 0.0);

  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // MARVEK_SCREENSHOT_DIR chooses where the pictures are kept; without it they go to the temporary
  // directory.
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  gWorkOrder.Display.XSectionSlope = true;
  CFSMapDlg dialog;
  CMapGridTable table;
  auto settle = [&](DialogDriver& d) {
    // The background is drawn in portions, with messages pumped between them. The limit of 50
    // rounds keeps a drawing that does not finish from hanging the test.
    for (int i = 0; i < 50 && GetGlobalMap().ContinueBackgroundDrawing(); ++i) d.Pump();
    d.Pump();
  };
  // These steps are only queued here and run inside RunDialog below. They use the locals by
  // reference, which works because RunDialog returns before those go out of scope.
  driver.Then([&](DialogDriver& d) {
    dialog.GetPlanControl().OnZoomExtents();
    settle(d);
    EXPECT_TRUE(d.Screenshot(out / "map-dialog-plan.png"));
    dialog.ShowCrossSection(CLocation(50.0, 100.0, 100.0), false, new SlopedSection, 0.0, false);
    dialog.SetActiveView(kCrossSectionView);
    dialog.GetSectionControl().OnZoomExtents();
    settle(d);
    EXPECT_TRUE(d.Screenshot(out / "map-dialog-section.png"));
    MapGridCorners corners;
    // Three corners lie level at 0 and D is raised to 4, so the surface is not flat.
    corners.Set(CPointLocation(CLocation(0.0, 0.0, 0.0), u"A", u""), CPointLocation(CLocation(8.0, 0.0, 0.0), u"B", u""),
                CPointLocation(CLocation(0.0, 10.0, 0.0), u"C", u""), CPointLocation(CLocation(8.0, 10.0, 4.0), u"D", u""));
    EXPECT_TRUE(table.Build(corners, CLocation(4.0, -10.0, 0.0), 2.0, 1.0));
    table.SetCurrentCell(5);
    // Copied out of the table, so the profile shown does not hang on a pointer into it.
    const CFSVProfilePlane plane = *table.GetPlane();
    dialog.GetProfileControl().SetGridTable(&table);
    dialog.ShowProfile(plane);
    dialog.SetActiveView(kProfileView);
    dialog.GetProfileControl().OnZoomExtents();
    settle(d);
    EXPECT_TRUE(d.Screenshot(out / "map-dialog-profile.png"));
    // Ends the modal loop; its result is what RunDialog returns.
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The drawings are deleted only after the dialog has closed, because the fake site lists the
  // same pointers as its background.
  files.Delete(plan);
  files.Delete(road);
}

}  // namespace
