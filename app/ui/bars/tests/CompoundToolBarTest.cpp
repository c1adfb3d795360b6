// The compound bar: child bars made with its window, one shown at a time, the arrow box that shows
// the next (its icon whole and centred), commands passed on to the dialog, and field-work values
// handed to the shown child through the setter of its kind, also when they change on a worker
// thread.

#include "app/ui/bars/CompoundToolBar.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/bars/tests/ToolbarTestSupport.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"
#include "platform/core/Thread.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

// Holds just the one dialog, 961, that the fixture creates as the parent of the compound bar.
constexpr char kLayout[] =
    "dialog\t961\t-\t0x80C80000\t0\t0\t318\t214\t0\n"
    "end\n";

// Child bars that record what they are handed.
class RecordingBar : public CFSToolbar {
 public:
  std::vector<std::string> calls;
  void Record(const std::string& call) { calls.push_back(call); }
  // Writes values in rounded tenths so that expected calls are short and exact: 1.1 becomes "11"
  // and 1.0 becomes "10". Rounding matters because 1.1 * 10 need not be exactly 11 in floating
  // point. The null value gets a word of its own.
  static std::string N(double v) { return v == kNullValue ? "null" : std::to_string(std::lround(v * 10)); }
};

// Each recording bar implements one values interface, so what it records shows which setter was
// chosen for it. This one has two setters, told apart by the prefixes "nav" and "navz".
class NavigationBar : public RecordingBar, public NavigationValuesBar {
 public:
  void ShowNavigation(const CLocation& a, const CLocation& b, BOOL flag) override {
    Record("nav " + N(a.x) + " " + N(b.x) + " " + std::to_string(flag));
  }
  void ShowNavigationElevation(const CLocation& a, const CLocation& b, double elevation) override {
    Record("navz " + N(a.x) + " " + N(b.x) + " " + N(elevation));
  }
};
class AheadBackBar : public RecordingBar, public AheadBackInOutValuesBar {
 public:
  void SetValues(double aheadBack, double inOut) override { Record("ab " + N(aheadBack) + " " + N(inOut)); }
};
class StationOffsetBar : public RecordingBar, public StationOffsetValuesBar {
 public:
  void SetValues(ZtRefPtr<ZtRefCount> record, double station, double offset) override {
    // Only the presence of a record is noted, since the source makes a new one for each call and
    // its identity means nothing here.
    Record(std::string("so ") + (record ? "record " : "none ") + N(station) + " " + N(offset));
  }
};
class CutFillBar : public RecordingBar, public CutFillValuesBar {
 public:
  void SetValues(double a, double b, double c) override { Record("cf " + N(a) + " " + N(b) + " " + N(c)); }
  int GetDisplayKind() const override { return kind; }
  // Changed by the test table: with bit 512, kind 0 and kind 3 must lead to different values.
  int kind = 0;
};

// The field-work values with a value per getter (tenths: 1.1, 1.2, ...) that calls its
// subscribers as the record does: only bars with a window that want the bit.
class FakeValues : public FieldWorkValueSource {
 public:
  void Subscribe(Callback callback, void* context) override {
    std::lock_guard lock(mutex);
    subscribers.push_back({callback, context});
  }
  BOOL Unsubscribe(void* context) override {
    std::lock_guard lock(mutex);
    for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
      if (it->second == context) {
        subscribers.erase(it);
        return TRUE;
      }
    }
    return FALSE;
  }
  // The lock is held while callbacks run, so a callback must not subscribe or unsubscribe on the
  // same thread: std::mutex is not recursive.
  void Set(UINT bit) {
    std::lock_guard lock(mutex);
    for (auto& [callback, context] : subscribers) {
      // Relies on every subscriber having passed a CFSCompoundToolBar pointer as its context;
      // another type would make this cast invalid.
      auto* bar = static_cast<CFSCompoundToolBar*>(context);
      if (bar->GetSafeHwnd() && bar->WantsEvent(bit)) callback(bit, context);
    }
  }
  void GetNavigation(CLocation& a, CLocation& b, BYTE& flag) override {
    a = CLocation(1.1, 0);
    b = CLocation(1.2, 0);
    flag = 1;
  }
  double GetAheadBack() override { return 2.1; }
  double GetInOut() override { return 2.2; }
  ZtRefPtr<ZtRefCount> GetStationOffsetRecord() override { return ZtRefPtr<ZtRefCount>(new ZtRefCount); }
  double GetStation() override { return 3.1; }
  double GetOffset() override { return 3.2; }
  double GetCutFill() override { return 4.1; }
  double GetReferenceCutFill() override { return 4.2; }
  double GetDesignElevation() override { return 4.3; }
  double GetReferenceSurfaceElevation() override { return 4.4; }
  double GetDesignToReferenceHeight() override { return 4.5; }
  double GetMeasuredElevation() override { return 4.6; }
  double GetThicknessCheckElevation() override { return 4.7; }
  double GetVerticalOffset() override { return 4.8; }
  BYTE GetVerticalOffsetFlag() override { return 1; }
  double GetFirstExtraValue() override { return 5.1; }
  double GetSecondExtraValue() override { return 5.2; }

  std::mutex mutex;
  std::vector<std::pair<Callback, void*>> subscribers;
};

class CompoundToolBarTest : public marvek::testing::DialogTest {
 protected:
  CompoundToolBarTest() : m_layouts(marvek::testing::LanguageFileOf(kLayout)), dialog(961) {
    // Comes before CreateModeless, which needs the layout of dialog 961. The fixture keeps the
    // layouts in a member declared before the dialog, so they are destroyed after it.
    SetDialogResources(m_layouts.get());
    SetLogicalScreenSize();
    EXPECT_TRUE(dialog.CreateModeless(961));
  }
  ~CompoundToolBarTest() override {
    // The compound bar's window is a child of the dialog, so it is taken down first, while the
    // dialog and the child bars still exist.
    compound.DestroyWindow();
    dialog.DestroyWindow();
  }
  void Make(std::initializer_list<CFSToolbar*> bars) {
    // Bars are added before the window exists; their own windows are made together with it.
    for (CFSToolbar* bar : bars) EXPECT_TRUE(compound.AddBar(bar));
    ASSERT_TRUE(compound.Create(nullptr, u"Compound", WS_CHILD | WS_VISIBLE, CRect(0, 60, 318, 86), &dialog, 800));
    PumpPending();
  }
  // A tap of its own: later than a double click would be.
  void TapArrow() {
    clock.Advance(1000);
    // The arrow box begins where the child bar ends, so 5 pixels past the child width is inside
    // it. The point is turned into screen coordinates because taps are injected there.
    POINT p{compound.GetChildWidth() + 5, 5};
    compound.ClientToScreen(&p);
    InjectTap(p.x, p.y);
    PumpPending();
  }

  std::shared_ptr<const LanguageFile> m_layouts;
  CFSDialog dialog;
  // Child bars outlive the compound bar's window.
  NavigationBar navigation;
  AheadBackBar a, b, c;
  StationOffsetBar stationOffset;
  CutFillBar cutFill;
  CFSCompoundToolBar compound;
};

TEST_F(CompoundToolBarTest, TheArrowBoxShowsItsIconWholeAndCentred) {
  Make({&a, &b});
  ASSERT_TRUE(compound.HasArrow());
  POINT origin{compound.GetChildWidth(), 0};
  compound.ClientToScreen(&origin);
  const IconCell cell = ReadIconCell([](int x, int y) { return GetScreenPixel(x, y); }, origin.x, origin.y);
  EXPECT_EQ(cell.frameCovered, 0);
  // Stops the test when no icon pixels were found, since the centring checks below would then
  // compare meaningless edges.
  ASSERT_FALSE(cell.Empty());
  EXPECT_LE(std::abs(cell.TwiceOffX(origin.x)), 1) << cell.left - origin.x << ".." << cell.right - origin.x;
  EXPECT_LE(std::abs(cell.TwiceOffY(origin.y)), 1) << cell.top - origin.y << ".." << cell.bottom - origin.y;
}

TEST_F(CompoundToolBarTest, OneBarHasNoArrowAndCoversTheWidth) {
  AheadBackBar& only = a;
  // A single bar leaves nothing to step to, so no width is set aside for an arrow and the child
  // must be as wide as the compound bar.
  Make({&only});
  EXPECT_FALSE(compound.HasArrow());
  CRect child;
  only.GetWindowRect(&child);
  CRect all;
  compound.GetClientRect(&all);
  EXPECT_EQ(child.Width(), all.Width());
  EXPECT_TRUE(only.IsWindowVisible());
  EXPECT_TRUE(only.m_active);
}

TEST_F(CompoundToolBarTest, TheArrowShowsTheNextBarAndFlashes) {
  Make({&a, &b, &c});
  // Adding a bar again succeeds without a second entry, which the count of 3 confirms.
  EXPECT_TRUE(compound.AddBar(&b)) << "a bar already held";
  EXPECT_EQ(compound.GetBarCount(), 3);
  // The arrow box takes 25 of the 318 pixels and leaves 293 for the child.
  EXPECT_EQ(compound.GetChildWidth(), 318 - 25);
  char16_t name[32] = {};
  ::GetWindowText(b.GetSafeHwnd(), name, 32);
  EXPECT_EQ(CString(name), u"CompoundBar2");
  EXPECT_EQ(::GetDlgCtrlID(b.GetSafeHwnd()), 1200);
  EXPECT_EQ(compound.GetActiveBarIndex(), 0);

  // The tap is written out instead of using TapArrow, because the clock must be read after the
  // advance of 1000 and before the tap; otherwise that advance alone would satisfy the check for
  // 100 ms.
  clock.Advance(1000);
  const std::uint64_t before = clock.MonotonicMs();
  POINT p{compound.GetChildWidth() + 5, 5};
  compound.ClientToScreen(&p);
  InjectTap(p.x, p.y);
  PumpPending();
  EXPECT_GE(clock.MonotonicMs() - before, 100u) << "the arrow box flashes for 100 ms";
  EXPECT_EQ(compound.GetCurrentBar(), &b);
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_FALSE(a.IsWindowVisible());
  EXPECT_FALSE(a.m_active);
  // Two more taps go from b to c and then wrap round to a, which the removal below needs as the
  // current bar.
  TapArrow();
  EXPECT_EQ(compound.GetCurrentBar(), &c);
  TapArrow();
  EXPECT_EQ(compound.GetCurrentBar(), &a);

  compound.ShowBarAt(9);  // outside: the first
  EXPECT_EQ(compound.GetActiveBarIndex(), 0);
  // Removing the current bar at index 0 keeps the index, so b moves into that place and is shown.
  // The removed bar also loses its window, although the object itself lives on in the fixture.
  EXPECT_TRUE(compound.RemoveBar(&a));
  EXPECT_EQ(compound.GetCurrentBar(), &b) << "the bar that now holds its place";
  EXPECT_EQ(a.GetSafeHwnd(), nullptr);
  compound.RemoveAllBars();
  EXPECT_EQ(compound.GetCurrentBar(), nullptr);
  // With no bars left the index falls back to 0, so an index of 0 does not prove that a bar
  // exists; GetCurrentBar does.
  EXPECT_EQ(compound.GetActiveBarIndex(), 0);
  EXPECT_FALSE(compound.AddBar(nullptr));
}

TEST_F(CompoundToolBarTest, ChildCommandsGoOnToTheDialog) {
  Make({&a, &b});
  // A button of a child bar posts its command to the child's parent, the compound bar.
  ::PostMessage(compound.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(4321, 0), 0);
  MSG msg{};
  bool reached = false;
  // The loop looks at each message before dispatching it. The compound bar's own WM_COMMAND must
  // be dispatched so that it can pass the command on; the copy addressed to the dialog is only
  // noted. This works because the command is posted: PeekMessage does not return sent messages.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.hwnd == dialog.GetSafeHwnd() && msg.message == WM_COMMAND && LOWORD(msg.wParam) == 4321) reached = true;
    else ::DispatchMessage(&msg);
  }
  EXPECT_TRUE(reached);
}

TEST_F(CompoundToolBarTest, EveryValueBitReachesTheSetterOfItsKind) {
  AheadBackBar& aheadBack = a;
  Make({&navigation, &aheadBack, &stationOffset, &cutFill});
  FakeValues values;
  compound.AttachValues(&values);
  // Each row gives the bit to raise, the bar that must receive it, the display kind and the exact
  // call expected. Bit 8, for example, must yield cut/fill 4.1, design elevation 4.3 and vertical
  // offset 4.8, recorded as "cf 41 43 48". For bits 4096 and 8192 the last number is the vertical
  // offset flag, whose 1 is recorded as "10".
  struct Case {
    UINT bit;
    RecordingBar* bar;
    int kind;
    const char* call;
  } cases[] = {
      {1, &navigation, 0, "nav 11 12 1"},
      {256, &navigation, 0, "navz 11 12 43"},
      {2, &aheadBack, 0, "ab 21 22"},
      {4, &stationOffset, 0, "so record 31 32"},
      {8, &cutFill, 0, "cf 41 43 48"},
      {16, &cutFill, 0, "cf 42 44 48"},
      {32, &cutFill, 0, "cf 41 46 null"},
      {64, &cutFill, 0, "cf 41 47 null"},
      {512, &cutFill, 0, "cf 41 43 48"},
      {512, &cutFill, 3, "cf 52 51 48"},
      {4096, &cutFill, 0, "cf 52 51 10"},
      {8192, &cutFill, 0, "cf 52 51 10"},
      {0x4000, &cutFill, 0, "cf 45 43 48"},
      {0x8000, &cutFill, 0, "cf 45 44 48"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Only the shown child is handed values, so the bar of the row is brought up first; its mask
    // is then narrowed to the one bit under test.
    compound.ShowBar(c.bar);
    c.bar->m_eventMask = c.bit;
    cutFill.kind = c.kind;
    // Drops what the previous row, or the showing itself, may have recorded, so ElementsAre sees
    // the calls of this bit alone.
    c.bar->calls.clear();
    values.Set(c.bit);
    PumpPending();
    EXPECT_THAT(c.bar->calls, ElementsAre(c.call));
  }
  // A bit the shown bar does not listen to is not offered; an unknown bit shows nothing.
  cutFill.calls.clear();
  cutFill.m_eventMask = 8;
  values.Set(16);
  // Calls the compound bar directly and so passes by the filter in the source. The shown cut/fill
  // bar has no setter for the values of bit 2, and 1024 is a bit without values.
  compound.ShowValues(2);
  compound.ShowValues(1024);
  // Pumped before the check, so that a value still waiting in the queue would be caught too.
  PumpPending();
  EXPECT_TRUE(cutFill.calls.empty());
  EXPECT_TRUE(compound.WantsEvent(8));
  // The mask still contains 8, so the refusal that follows comes from the inactive state alone.
  cutFill.SetActive(FALSE);
  EXPECT_FALSE(compound.WantsEvent(8));
  // Needed before the test ends: values is a local, while the compound bar belongs to the fixture
  // and would keep pointing at it.
  compound.DetachValues();
  EXPECT_TRUE(values.subscribers.empty());
}

TEST_F(CompoundToolBarTest, AValueSetOnAWorkerThreadIsShownOnceTheQueueIsPumped) {
  AheadBackBar &aheadBack = a, &other = b;
  Make({&aheadBack, &other});
  aheadBack.m_eventMask = 2;
  FakeValues values;
  compound.AttachValues(&values);
  {
    // Set runs the callback on the worker, and Join waits for it to finish. The calls can then be
    // read without a race, and an empty list means the value is still queued, not that the worker
    // has yet to run.
    marvek::Thread worker("values", [&values] { values.Set(2); });
    worker.Join();
  }
  EXPECT_TRUE(aheadBack.calls.empty()) << "nothing is shown from the worker thread";
  // Delivery happens here, on the thread that owns the windows.
  PumpPending();
  EXPECT_THAT(aheadBack.calls, ElementsAre("ab 21 22"));
  compound.DetachValues();
}

TEST_F(CompoundToolBarTest, CompoundToolbarScreenshot) {
  SetTestFontMode(false);
  // A map-style screen: a bar of edit boxes (one being edited) above the compound bar.
  CFSToolbar boxes;
  CFSHorizOffsetEditBox offset(u"Offset", 70);
  CFSIntegerEditBox count(u"Count", 40);
  offset.SetText(u"2.500");
  count.SetText(u"12");
  boxes.AddItem(&offset, 0);
  boxes.AddItem(&count, 0);
  ASSERT_TRUE(boxes.Create(nullptr, u"Boxes", WS_CHILD | WS_VISIBLE, CRect(0, 30, 318, 56), &dialog, 801));
  CFSStaticTextItem label(u"Cut 0.125 m   Fill ---");
  // Added before Make, so the label is already in the bar when its window is created and painted.
  a.AddItem(&label, 0);
  Make({&a, &b});
  // Starts an edit with a typed 7, so the picture includes a box in its editing state.
  count.BeginEdit(u'7');
  PumpPending();
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  // The picture goes to the directory named by the environment, or to the test's temporary
  // directory when none is set. The test checks only that it could be written, not how it looks.
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "compound-toolbar.png";
  EXPECT_TRUE(driver.Screenshot(path));
  // The edit is ended with FALSE and the window destroyed while the boxes still exist; being
  // declared after the toolbar, they are destroyed before it.
  count.EndEdit(FALSE);
  boxes.DestroyWindow();
  // The bar is a fixture member and outlives this local label, so it must not go on holding it.
  a.RemoveItem(&label);
}

}  // namespace
}  // namespace marvek::ui::testing
