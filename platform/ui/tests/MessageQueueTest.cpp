// Message order, filters, nested modal loops, cross-thread sending and timers.

#include <atomic>

#include "platform/core/Thread.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

using MessageQueue = UiTest;

// Picks the USER+ and TIMER entries out of a shared log in their original order, so that tests can
// compare exact sequences such as "outer:USER+10" without depending on creation, paint or
// destruction entries. The match is on a substring anywhere in the entry, so a window name
// containing either word would let its other entries through too.
std::vector<std::string> UserMessages(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& s : log)
    if (s.find("USER+") != std::string::npos || s.find("TIMER") != std::string::npos) out.push_back(s);
  return out;
}

TEST_F(MessageQueue, PostedMessagesComeInOrderAndFiltersPickAmongThem) {
  std::vector<std::string> log;
  RecordingWnd a("a", log);
  ASSERT_TRUE(a.CreateTop(0, 0, 50, 50));
  // Creation may leave messages of its own in the queue, so they are drained before the unfiltered
  // reads below.
  PumpPending();
  a.PostMessage(WM_USER + 1);
  a.PostMessage(WM_USER + 2);
  a.PostMessage(WM_USER + 3);

  MSG msg{};
  // A range filter takes the first message inside it and leaves the others in order.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2) << "no-remove left it in place";
  // The range 0, 0 sets no limit on message numbers. Messages 1 and 3 are still queued here, so
  // the window handle alone must reject them.
  EXPECT_FALSE(PeekMessage(&msg, reinterpret_cast<HWND>(0x7777), 0, 0, PM_NOREMOVE)) << "a window filter matches nothing else";
  // Message 2 was taken out of turn, so the oldest one left is message 1, and message 3 follows
  // it.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(GetMessage(&msg, a.m_hWnd, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 3);

  PostQuitMessage(3);
  // GetMessage returns FALSE for WM_QUIT but still fills in the structure, with the exit code in
  // wParam.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, RegisteredMessagesAreOneNumberPerNameIgnoringCase) {
  UINT a = RegisterWindowMessage(u"UWM_ARE_YOU_ME-{1}");
  // Registered messages are numbered from 0xC000 up, which keeps them clear of the WM_USER and
  // WM_APP ranges.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"uwm_are_you_me-{1}"), a);
  EXPECT_NE(RegisterWindowMessage(u"another"), a);
  // Zero is the failure result, as an empty name cannot be registered.
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST_F(MessageQueue, HandlesStayInvalidAfterDestructionAndAreNotReused) {
  std::vector<std::string> log;
  RecordingWnd a("a", log);
  ASSERT_TRUE(a.CreateTop(0, 0, 10, 10));
  // The handle is copied because the member becomes null once the window is destroyed.
  HWND old = a.m_hWnd;
  a.DestroyWindow();
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(a.m_hWnd, nullptr) << "the object is detached after WM_NCDESTROY";
  EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(old, WM_USER, 0, 0), 0);
  RecordingWnd b("b", log);
  // The second window is created after the first is gone, the moment when a recycled handle value
  // would show up.
  ASSERT_TRUE(b.CreateTop(0, 0, 10, 10));
  EXPECT_NE(b.m_hWnd, old);
  EXPECT_NE(std::find(log.begin(), log.end(), "b:CREATE"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "a:NCDESTROY"), log.end());
}

// The mode controller and the busy dialogs rely on posted messages being handled inside a
// nested modal loop, and on EndDialog ending only its own loop.
TEST_F(MessageQueue, NestedModalLoopsHandlePostedMessagesAndUnwindInOrder) {
  // The nesting runs like this: outer handles message 10 at depth 1 and opens the inner loop. That
  // loop delivers 20 to inner, which posts 11 to outer. Outer handles 11 at depth 2, marks its own
  // loop ended with 5 and posts 21, on which inner ends with 7. The inner call returns first, then
  // the outer loop returns 5.
  std::vector<std::string> log;
  RecordingWnd outer("outer", log), inner("inner", log);
  ASSERT_TRUE(outer.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(inner.CreateTop(20, 20, 100, 100, WS_POPUP, outer.m_hWnd));
  std::vector<int> depths;
  INT_PTR innerResult = 0;
  outer.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER + 10) {
      depths.push_back(ModalLoopDepth());
      inner.PostMessage(WM_USER + 20);  // handled inside the inner loop
      // This blocks inside the handler for message 10 until inner is ended, so the log entry below
      // is written after messages 20, 11 and 21 have been handled.
      innerResult = DoModalWindow(inner.m_hWnd);
      log.push_back("inner returned " + std::to_string(innerResult));
      return true;
    }
    if (m == WM_USER + 11) {
      depths.push_back(ModalLoopDepth());
      // Ending the outer loop first must not end the inner one.
      EndDialog(outer.m_hWnd, 5);
      inner.PostMessage(WM_USER + 21);
      return true;
    }
    return false;
  };
  inner.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER + 20) {
      EXPECT_FALSE(outer.IsWindowEnabled()) << "the owner is disabled while the inner window is modal";
      outer.PostMessage(WM_USER + 11);
      return true;
    }
    if (m == WM_USER + 21) {
      EndDialog(inner.m_hWnd, 7);
      return true;
    }
    return false;
  };
  // The modal state is entered separately from running the loop, so message 10 is already queued
  // when the loop starts.
  BeginModal(outer.m_hWnd);
  outer.PostMessage(WM_USER + 10);
  INT_PTR outerResult = RunModalLoop(outer.m_hWnd);

  EXPECT_EQ(outerResult, 5);
  EXPECT_EQ(innerResult, 7);
  EXPECT_EQ(depths, (std::vector<int>{1, 2})) << "message 11 was handled inside the inner loop";
  // The messages appear although the hooks return true for them, so an entry is logged whether or
  // not a hook handles the message.
  EXPECT_EQ(UserMessages(log), (std::vector<std::string>{"outer:USER+10", "inner:USER+20", "outer:USER+11",
                                                         "inner:USER+21"}));
  EXPECT_EQ(log.back(), "inner returned 7");
  EXPECT_TRUE(outer.IsWindowEnabled());
  EXPECT_FALSE(inner.IsWindowVisible());
  EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(MessageQueue, ModalLoopEndsAtOnceWhenEndedBeforeItRunsOrOnQuit) {
  std::vector<std::string> log;
  RecordingWnd dlg("dlg", log);
  ASSERT_TRUE(dlg.CreateTop(0, 0, 100, 100, WS_POPUP));
  // The result is set between entering the modal state and running the loop. It must be kept until
  // then, or DoModalWindow would wait for an end that has already happened.
  BeginModal(dlg.m_hWnd);
  EndDialog(dlg.m_hWnd, IDCANCEL);  // as a dialog does from WM_INITDIALOG
  EXPECT_EQ(DoModalWindow(dlg.m_hWnd), IDCANCEL);

  // WM_QUIT ends the loop with -1 and stays posted for the enclosing loop.
  EXPECT_FALSE(IsQuitPosted());
  PostQuitMessage(9);
  EXPECT_TRUE(IsQuitPosted());
  EXPECT_EQ(RunModalLoop(dlg.m_hWnd), -1);
  EXPECT_TRUE(IsQuitPosted());
  MSG msg;
  // This read consumes the quit message. If it stayed posted, the last loop in this test would
  // return -1 because of it and prove nothing about destruction.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(IsQuitPosted());

  // Destroying the window ends its loop.
  dlg.hook = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER) dlg.DestroyWindow();
    return false;
  };
  dlg.PostMessage(WM_USER);
  HWND h = dlg.m_hWnd;
  EXPECT_EQ(RunModalLoop(h), -1);
}

TEST_F(MessageQueue, ModalLoopKicksIdleUntilTheWindowDeclines) {
  std::vector<std::string> log;
  RecordingWnd dlg("dlg", log);
  ASSERT_TRUE(dlg.CreateTop(0, 0, 100, 100, WS_POPUP));
  std::vector<LPARAM> counts;
  dlg.hook = [&](UINT m, WPARAM, LPARAM lParam, LRESULT& result) {
    if (m == WM_KICKIDLE) {
      counts.push_back(lParam);
      // A nonzero result asks for another idle call. Counts 0 and 1 give 1, while count 2 gives 0
      // and also ends the loop with result 1.
      result = lParam < 2;  // asks for idle calls 0, 1, 2
      if (lParam == 2) EndDialog(dlg.m_hWnd, 1);
      return true;
    }
    return false;
  };
  EXPECT_EQ(RunModalLoop(dlg.m_hWnd), 1);
  EXPECT_EQ(counts, (std::vector<LPARAM>{0, 1, 2}));
}

// The application's idle work runs inside a modal loop until it is done, though the window
// declined more idle calls at once; an ordinary message starts both again from count 0.
TEST_F(MessageQueue, ModalLoopRunsTheApplicationsIdleWorkUntilItIsDone) {
  std::vector<std::string> log;
  RecordingWnd dlg("dlg", log);
  ASSERT_TRUE(dlg.CreateTop(0, 0, 100, 100, WS_POPUP));
  std::vector<LPARAM> kicks;
  dlg.hook = [&](UINT m, WPARAM, LPARAM lParam, LRESULT& result) {
    if (m != WM_KICKIDLE) return false;
    kicks.push_back(lParam);
    result = 0;
    return true;
  };
  std::vector<long> counts;
  int phase = 0;
  // In phase 0 the handler runs for counts 0 to 3 and posts a message at 3. That message restarts
  // the count, and in phase 1 the handler ends the loop at count 1. It returns true each time, so
  // the loop stops through EndDialog and not for lack of idle work.
  IdleHandler before = SetModalLoopIdleHandler([&](long count) {
    counts.push_back(count);
    if (phase == 0 && count == 3) {
      phase = 1;
      dlg.PostMessage(WM_USER);
      return true;
    }
    if (phase == 1 && count == 1) EndDialog(dlg.m_hWnd, 7);
    return true;
  });
  EXPECT_FALSE(before);
  EXPECT_EQ(RunModalLoop(dlg.m_hWnd), 7);
  EXPECT_EQ(counts, (std::vector<long>{0, 1, 2, 3, 0, 1}));
  // The window declines at count 0, so it is asked once at the start and once more after the
  // posted message.
  EXPECT_EQ(kicks, (std::vector<LPARAM>{0, 0}));
  EXPECT_EQ(UserMessages(log), (std::vector<std::string>{"dlg:USER+0"}));
  // The handler captures locals by reference, so it has to be taken out before they go out of
  // scope.
  EXPECT_TRUE(SetModalLoopIdleHandler(std::move(before)));  // the test's handler comes back out
}

TEST_F(MessageQueue, MainLoopRunsIdleWorkAndPreTranslateChainCanConsume) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), child("child", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  ASSERT_TRUE(child.CreateChild(top, 1, 0, 0, 10, 10));
  int hookCalls = 0;
  int id = AddMessageHook([&](MSG& m) {
    ++hookCalls;
    return m.message == WM_USER + 1;  // the library's hook takes this one
  });
  child.PostMessage(WM_USER + 1);
  child.PostMessage(WM_USER + 2);
  std::vector<long> idle;
  // Idle call 0 asks for another. Call 1 posts the quit message and declines, and the loop returns
  // the quit code 4.
  int code = RunMessageLoop([&](long count) {
    idle.push_back(count);
    if (count == 1) PostQuitMessage(4);
    return count < 1;
  });
  // The hook refers to a local counter and must not outlive this test.
  RemoveMessageHook(id);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(UserMessages(log), (std::vector<std::string>{"child:USER+2"}));
  // Other messages may pass through the hook as well, so this is a lower bound.
  EXPECT_GE(hookCalls, 2);
  EXPECT_EQ(idle, (std::vector<long>{0, 1}));
}

TEST_F(MessageQueue, SendFromAnotherThreadRunsOnTheOwnerThreadAndWaits) {
  std::vector<std::string> log;
  RecordingWnd wnd("w", log);
  ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<DWORD> handledOn{0};
  wnd.hook = [&](UINT m, WPARAM wParam, LPARAM, LRESULT& result) {
    if (m == WM_USER + 1) {
      handledOn = GetCurrentThreadId();
      EXPECT_TRUE(InSendMessage());
      result = static_cast<LRESULT>(wParam * 2);
      return true;
    }
    return false;
  };
  // With the queue drained, the first message GetMessage can return is the one the worker posts.
  PumpPending();
  std::atomic<LRESULT> answer{0};
  std::atomic<BOOL> posted{FALSE};
  Thread worker("sender", [&] {
    // The send blocks until the window's thread has answered with 21 * 2 = 42, so the post always
    // comes after it.
    answer = SendMessage(wnd.m_hWnd, WM_USER + 1, 21, 0);
    posted = PostMessage(wnd.m_hWnd, WM_USER + 2, 0, 0);
  });
  MSG msg;
  // GetMessage handles the sent message inside and returns the posted one.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  // GetMessage can return before the worker has stored the result of its post, so the join comes
  // before the checks.
  worker.Join();
  EXPECT_EQ(msg.message, WM_USER + 2);
  EXPECT_EQ(answer.load(), 42);
  EXPECT_TRUE(posted.load());
  EXPECT_EQ(handledOn.load(), uiThread);
}

TEST_F(MessageQueue, SendTimeoutRunsOnTheClockAndWithdrawsTheMessage) {
  std::vector<std::string> log;
  RecordingWnd wnd("w", log);
  ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
  // The starting value -1 tells a call that is still waiting from one that has failed with 0.
  std::atomic<LRESULT> ok{-1};
  Thread worker("sender", [&] {
    DWORD_PTR result = 0;
    ok = SendMessageTimeout(wnd.m_hWnd, WM_USER + 1, 0, 0, SMTO_NORMAL, 200, &result);
  });
  // The clock may move only once the sender is waiting. Otherwise its 200 would be counted from a
  // later time, and 199 + 1 would not reach the deadline.
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  clock.Advance(199);
  ASSERT_TRUE(TestClock::WaitForBlockedThreads(1));
  EXPECT_EQ(ok.load(), -1) << "still waiting before the time-out";
  clock.Advance(1);
  worker.Join();
  EXPECT_EQ(ok.load(), 0);
  PumpPending();
  EXPECT_TRUE(UserMessages(log).empty()) << "a timed-out message is not delivered late";
}

TEST_F(MessageQueue, WindowsOfAnEndedThreadRefuseMessagesInsteadOfHanging) {
  HWND orphan = nullptr;
  Thread worker("owner", [&] {
    // The thread ends without destroying its window, which leaves a handle whose owner can no
    // longer run a message loop.
    orphan = CreateWindowEx(0, RecordingClass(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  worker.Join();
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(SendMessage(orphan, WM_GETTEXTLENGTH, 0, 0), 0);
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeout(orphan, WM_USER, 0, 0, SMTO_NORMAL, 1000, &result), 0);
  EXPECT_FALSE(PostMessage(orphan, WM_USER, 0, 0));
}

TEST_F(MessageQueue, TimersFireOnTheTestClockAndCoalesce) {
  std::vector<std::string> log;
  RecordingWnd wnd("w", log);
  ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
  // A lambda passed as a timer callback cannot capture, so the counter is static. It is reset by
  // assignment because a static keeps its value if the test runs again in the same process.
  static int threadTicks;
  threadTicks = 0;
  wnd.SetTimer(7, 150);
  // Without a window the system picks the timer's id, and the returned value is needed to stop it
  // later.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++threadTicks; });
  ASSERT_NE(threadTimer, 0u);
  PumpPending();
  clock.Advance(99);
  PumpPending();
  EXPECT_TRUE(UserMessages(log).empty());
  EXPECT_EQ(threadTicks, 0);
  // The clock now stands at 100 after the start, where the thread timer is due but the window
  // timer, with a period of 150, is not. The next step of 50 brings that one due.
  clock.Advance(1);
  PumpPending();
  EXPECT_EQ(threadTicks, 1);
  clock.Advance(50);
  PumpPending();
  EXPECT_EQ(UserMessages(log), (std::vector<std::string>{"w:TIMER:7"}));
  // A late queue gets one WM_TIMER per timer, however many periods passed.
  clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(UserMessages(log).size(), 2u);
  EXPECT_EQ(threadTicks, 2);
  EXPECT_TRUE(wnd.KillTimer(7));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  clock.Advance(1000);
  PumpPending();
  EXPECT_EQ(UserMessages(log).size(), 2u);
  EXPECT_EQ(threadTicks, 2);
  // The timer is already gone, so stopping it a second time reports failure.
  EXPECT_FALSE(wnd.KillTimer(7));
}

TEST_F(MessageQueue, GetMessageWaitsOnTheClockForTheNextTimer) {
  // The wait must block until the other thread moves the clock, not move it by itself.
  clock.SetAdvanceOnUiThreadWaits(false);
  std::vector<std::string> log;
  RecordingWnd wnd("w", log);
  ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
  wnd.SetTimer(1, 150);
  PumpPending();
  Thread advancer("advancer", [&] {
    // The clock moves only after the main thread has blocked in GetMessage, so the timer message
    // has to end a real wait.
    TestClock::WaitForBlockedThreads(1);
    clock.Advance(150);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  advancer.Join();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(MessageQueue, InvalidationFromAnotherThreadWakesTheQueue) {
  std::vector<std::string> log;
  RecordingWnd wnd("w", log);
  ASSERT_TRUE(wnd.CreateTop(0, 0, 10, 10));
  // This handles the painting left from creation, so the WM_PAINT below can come only from the
  // worker's invalidation.
  PumpPending();
  Thread worker("invalidator", [&] {
    TestClock::WaitForBlockedThreads(1);
    InvalidateRect(wnd.m_hWnd, nullptr, FALSE);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  worker.Join();
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, wnd.m_hWnd);
}

}  // namespace
}  // namespace marvek::ui::testing
