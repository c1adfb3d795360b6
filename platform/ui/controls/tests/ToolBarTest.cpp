// Toolbars: buttons from a toolbar resource, commands to the owner, states from command updates,
// prompts and tips from the commands' texts, the flat kind.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/ToolBar.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

constexpr UINT kNew = 57600, kOpen = 57601, kSave = 57603;

// A strip of three 16 x 16 pictures (red, green and blue squares on the light grey the bar
// shows through), as the bitmap record's hex bytes.
std::string StripHex(int pictures) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(dc, 16 * pictures, 16);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, 16 * pictures, 16};
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
  for (int i = 0; i < pictures; ++i) {
    HBRUSH brush = CreateSolidBrush(colours[i % 3]);
    RECT square{16 * i + 3, 3, 16 * i + 13, 13};
    FillRect(dc, &square, brush);
    DeleteObject(brush);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  const std::vector<std::uint8_t> png = EncodeBitmapPng(strip);
  DeleteObject(strip);
  std::string hex;
  static const char digits[] = "0123456789ABCDEF";
  for (std::uint8_t b : png) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The frame: it records the commands and prompts it is sent and answers the command updates.
class Frame : public CWnd {
 public:
  std::vector<std::string> log;
  BOOL OnUpdateCommand(CCmdUI* state) override {
    if (state->m_nID == kNew) state->Enable(TRUE);
    else if (state->m_nID == kOpen) {
      state->Enable(TRUE);
      state->SetCheck(openChecked ? 1 : 0);
    } else return FALSE;
    return TRUE;
  }
  bool openChecked = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && lParam == 0) log.push_back("command " + std::to_string(LOWORD(wParam)));
    if (message == WM_SETMESSAGESTRING) log.push_back("prompt " + std::to_string(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ToolBarTest : public UiTest {
 protected:
  ToolBarTest()
      : texts_("57600\tCreate a new document\\nNew\n"
               "57601\tOpen an existing document\\nOpen\n"
               "57603\tSave the active document\n"
               "toolbar\t128\t16\t16\t57600,0,57601,57603\n"
               "toolbar\t129\t16\t16\t57600,57601,57603,57604\n"
               "bitmap\t128\t-\tpng\t" + StripHex(3) + "\n"
               "bitmap\t129\t-\tpng\t" + StripHex(3) + "\n") {}

  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0, RecordingClass(), u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr,
                               nullptr));
    PumpPending();
  }
  // The middle of button `index` in screen coordinates.
  POINT Middle(CToolBar& bar, int index) {
    RECT r{};
    bar.GetItemRect(index, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(bar, &p);
    return p;
  }
  void Tap(CToolBar& bar, int index) {
    const POINT p = Middle(bar, index);
    InjectMouseMove(p.x, p.y);
    InjectTap(p.x, p.y);
    PumpPending();
  }

  marvek::testing::ScopedLanguageFile texts_;
  Frame frame;
};

TEST_F(ToolBarTest, ButtonsComeFromTheToolbarResourceAndItsBitmap) {
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  ASSERT_TRUE(bar.LoadToolBar(128));
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetItemID(0), kNew);
  EXPECT_EQ(bar.GetItemID(1), 0u) << "a separator";
  EXPECT_EQ(bar.CommandToIndex(kSave), 3);
  EXPECT_EQ(bar.CommandToIndex(0), -1);
  RECT first{}, gap{}, second{};
  bar.GetItemRect(0, &first);
  bar.GetItemRect(1, &gap);
  bar.GetItemRect(2, &second);
  EXPECT_EQ(first.right - first.left, 23);
  EXPECT_EQ(first.bottom - first.top, 23);
  EXPECT_EQ(gap.right - gap.left, 8);
  EXPECT_EQ(second.left, gap.right);
  EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cy, 29);
  EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_TOOLBAR));

  CToolBar missing, short_of_pictures;
  ASSERT_TRUE(missing.Create(&frame));
  EXPECT_FALSE(missing.LoadToolBar(130));
  ASSERT_TRUE(short_of_pictures.Create(&frame));
  EXPECT_FALSE(short_of_pictures.LoadToolBar(129)) << "four buttons, three pictures";
}

TEST_F(ToolBarTest, AButtonSendsItsCommandOnlyWhenEnabledAndReleasedOverIt) {
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  ASSERT_TRUE(bar.LoadToolBar(128));
  PumpPending();
  SendIdleUpdate(frame);
  EXPECT_EQ(bar.GetButtonState(0), TBSTATE_ENABLED);
  EXPECT_EQ(bar.GetButtonState(2), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(bar.GetButtonState(3), 0u) << "no one answers for Save";
  frame.openChecked = false;
  SendIdleUpdate(frame);
  EXPECT_EQ(bar.GetButtonState(2), TBSTATE_ENABLED);

  Tap(bar, 0);
  Tap(bar, 3);  // disabled
  Tap(bar, 1);  // the separator
  // Pressed on Open, released on New: nothing.
  const POINT open = Middle(bar, 2), fresh = Middle(bar, 0);
  InjectMouseMove(open.x, open.y);
  InjectMouseButton(MouseButton::Left, true, open.x, open.y);
  PumpPending();
  EXPECT_EQ(bar.GetButtonState(2), TBSTATE_ENABLED | TBSTATE_PRESSED);
  InjectMouseMove(fresh.x, fresh.y);
  InjectMouseButton(MouseButton::Left, false, fresh.x, fresh.y);
  PumpPending();
  EXPECT_EQ(bar.GetButtonState(2), TBSTATE_ENABLED);
  std::vector<std::string> commands;
  for (const std::string& line : frame.log)
    if (line.rfind("command", 0) == 0) commands.push_back(line);
  EXPECT_THAT(commands, ElementsAre("command 57600"));
}

TEST_F(ToolBarTest, PromptsFlyByAndTipsShowTheCommandsTexts) {
  CToolBar bar;
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
  ASSERT_TRUE(bar.LoadToolBar(128));
  ASSERT_NE(bar.GetToolTips(), nullptr);
  bar.GetToolTips()->SetDelayTime(100);
  PumpPending();
  const POINT fresh = Middle(bar, 0), save = Middle(bar, 3);
  InjectMouseMove(fresh.x, fresh.y);
  PumpPending();
  clock.Advance(150);
  PumpPending();
  EXPECT_EQ(bar.GetToolTips()->GetShownText(), u"New");
  InjectMouseMove(save.x, save.y);
  PumpPending();
  clock.Advance(150);
  PumpPending();
  EXPECT_EQ(bar.GetToolTips()->GetShownText(), u"") << "Save's text has no tip part";
  InjectMouseMove(200, 100);  // off the bar, over the frame
  PumpPending();
  EXPECT_THAT(frame.log, ElementsAre("prompt 57600", "prompt 57603", "prompt 57345"));
  // A tip shown goes with a key typed elsewhere, and a press elsewhere ends the prompt too.
  InjectMouseMove(fresh.x, fresh.y);
  PumpPending();
  clock.Advance(150);
  PumpPending();
  EXPECT_EQ(bar.GetToolTips()->GetShownText(), u"New");
  frame.SetFocus();
  InjectKeyPress(VK_SHIFT);
  PumpPending();
  EXPECT_EQ(bar.GetToolTips()->GetShownText(), u"");
  InjectMouseButton(MouseButton::Left, true, 200, 100);
  InjectMouseButton(MouseButton::Left, false, 200, 100);
  PumpPending();
  EXPECT_EQ(frame.log.back(), "prompt 57345");
}

TEST_F(ToolBarTest, TheFlatKindIsFlatOnceLoadedAndRepaintsAfterAMove) {
  CToolBarEx bar;
  ASSERT_TRUE(bar.Create(&frame));
  EXPECT_FALSE(bar.GetStyle() & TBSTYLE_FLAT);
  ASSERT_TRUE(bar.LoadToolBar(128));
  EXPECT_TRUE(bar.GetStyle() & TBSTYLE_FLAT);
  PumpPending();
  int repaints = 0;
  const int hook = AddMessageHook([&](MSG& msg) {
    if (msg.hwnd == bar.GetSafeHwnd() && msg.message == CToolBarEx::RepaintMessage()) ++repaints;
    return false;
  });
  bar.SetWindowPos(nullptr, 0, 0, 200, 29, SWP_NOMOVE | SWP_NOZORDER);
  PumpPending();
  EXPECT_EQ(repaints, 0) << "sized only";
  bar.SetWindowPos(nullptr, 0, 10, 200, 29, SWP_NOZORDER);
  PumpPending();
  EXPECT_EQ(repaints, 1);
  RemoveMessageHook(hook);
}

TEST_F(ToolBarTest, PlainFlatHotCheckedAndDisabledButtonsAsShown) {
  CToolBar plain;
  CToolBarEx flat;
  ASSERT_TRUE(plain.Create(&frame));
  ASSERT_TRUE(plain.LoadToolBar(128));
  ASSERT_TRUE(flat.Create(&frame));
  ASSERT_TRUE(flat.LoadToolBar(128));
  plain.MoveWindow(0, 0, 120, 29);
  flat.MoveWindow(0, 40, 120, 29);
  SendIdleUpdate(frame);
  const POINT fresh = Middle(flat, 0);
  InjectMouseMove(fresh.x, fresh.y);
  PumpPending();
  EXPECT_TRUE(MatchesPicture(frame, marvek::testing::SourceDir() / "platform/ui/controls/tests/data/toolbars.png"));
}

}  // namespace
}  // namespace marvek::ui::testing
