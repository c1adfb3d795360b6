// Input scripts: parsing, and running one against windows on the test clock.

#include <algorithm>
#include <optional>

#include "platform/core/Thread.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Display.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

TEST(InputScript, ParsesStepsAndNamesTheBadLine) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("# comment\n\nkey ENTER ctrl+k\ntext 12.5 m\ntap 10 20\nwait 150\nscreenshot a\nquit\n",
                               steps, error));
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].verb, "KEY");
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"ENTER", "ctrl+k"}));
  EXPECT_EQ(steps[1].args, (std::vector<std::string>{"12.5 m"}));
  EXPECT_EQ(steps[2].line, 5);
  // The blanks before a comment are the comment's, not the text's; a text's own blanks stay.
  ASSERT_TRUE(ParseInputScript("text CP1      # the point\ntext  a b \nuntil T1 stored  # shown\n", steps, error));
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"CP1"}));
  EXPECT_EQ(steps[1].args, (std::vector<std::string>{"a b "}));
  EXPECT_EQ(steps[2].verb, "UNTIL");
  EXPECT_EQ(steps[2].args, (std::vector<std::string>{"T1 stored"}));
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"tap 10\n", "script line 1: needs two whole numbers X Y"},
      {"key\n", "script line 1: key needs a key name"},
      {"\nwait -5\n", "script line 2: wait needs milliseconds"},
      {"screenshot ../up\n", "script line 1: a screenshot name may not hold a path"},
      {"fly 1\n", "script line 1: unknown step"},
      {"signal\n", "script line 1: signal needs one word"},
      {"signal go on\n", "script line 1: signal needs one word"},
      {"await\n", "script line 1: await needs one file"},
      {"until  \n", "script line 1: until needs a text"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParseInputScript(b.text, steps, error)) << b.text;
    EXPECT_EQ(error, b.message);
  }
  EXPECT_EQ(VirtualKeyFromName("f12"), VK_F12);
  EXPECT_EQ(VirtualKeyFromName("Esc"), VK_ESCAPE);
  EXPECT_EQ(VirtualKeyFromName("7"), static_cast<UINT>('7'));
  EXPECT_EQ(VirtualKeyFromName("F13"), 0u);
}

using InputScriptRun = UiTest;

TEST_F(InputScriptRun, FeedsKeysTextTapsAndLetsTimeRunForTimers) {
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  top.SetTimer(3, 100);
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("key CTRL+K\ntext aB / x_(7)*\ntap 5 5\nwait 250\n", steps, error)) << error;
  ScriptRunner runner;
  EXPECT_TRUE(RunInputScript(steps, runner));
  std::vector<std::string> seen;
  for (const auto& s : log)
    if (s.find(":CHAR") != std::string::npos || s.find(":LDOWN") != std::string::npos ||
        s.find(":TIMER") != std::string::npos)
      seen.push_back(s);
  std::vector<std::string> typed{"top:CHAR:\x0B"};
  for (char c : std::string("aB / x_(7)*")) typed.push_back(std::string("top:CHAR:") + c);
  for (const char* rest : {"top:LDOWN", "top:TIMER:3", "top:TIMER:3"}) typed.push_back(rest);
  EXPECT_EQ(seen, typed)
      << "Ctrl+K gives character 11; the 100 ms timer runs twice in 250 ms";
  EXPECT_EQ(GetTickCount(), 1250u);

  // A signal is a line on standard output, at its place among the steps.
  ASSERT_TRUE(ParseInputScript("signal T2\nwait 10\nsignal T3\n", steps, error)) << error;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(RunInputScript(steps, runner));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "signal T2\nsignal T3\n");

  // An await goes on once another thread (another process, usually) made the file.
  const std::filesystem::path cue = marvek::testing::MakeTempSubdir("script-await") / "go";
  ASSERT_TRUE(ParseInputScript("await " + cue.string() + "\nsignal after\n", steps, error)) << error;
  marvek::Thread maker("maker", [&] { marvek::testing::WriteFile(cue, ""); });
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(RunInputScript(steps, runner));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "signal after\n");
  maker.Join();

  ScriptRunner bad;
  std::vector<ScriptStep> unknown{ScriptStep{"KEY", {"NOSUCHKEY"}, 1}};
  EXPECT_FALSE(RunInputScript(unknown, bad));
  ASSERT_EQ(bad.errors().size(), 1u);
}

TEST_F(InputScriptRun, AKeyOfTheScriptAnswersABoxThatAnEarlierKeyOpened) {
  // A window opens a box on Enter. The script's Esc answers the first box; the next Enter reaches
  // the window again and opens a second box, which the last Enter answers. The steps run inside
  // the boxes' modal loops, which must see their box ended before the next step comes.
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  std::vector<int> answers;
  top.hook = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {  // handled later, as the dialogs handle keys
      top.PostMessage(WM_APP, 0, 0);
      result = 0;
      return true;
    }
    if (message != WM_APP) return false;
    answers.push_back(MessageBox(top.m_hWnd, u"Go on?", nullptr, MB_YESNO));
    result = 0;
    return true;
  };
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  top.SetFocus();
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("key ENTER\nkey ESC\nkey ENTER\nkey ENTER\n", steps, error)) << error;
  ScriptRunner& runner = CurrentDisplay()->script();
  runner.SetScript(steps);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(answers, (std::vector<int>{IDNO, IDYES}));
  EXPECT_TRUE(runner.errors().empty());
}

// The script's end closes every modal screen; a flow that asks again until it is answered (a box
// whose "No" opens it once more) goes on opening its box, each returning at once, until the
// runner's stuck handler ends the run. Before the end the boxes wait for the script.
TEST_F(InputScriptRun, AFlowThatAsksAgainAfterTheScriptsEndMeetsTheStuckHandler) {
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  top.SetFocus();
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("key ESC\n", steps, error)) << error;  // one answer, then the end
  ScriptRunner& runner = CurrentDisplay()->script();
  bool stuck = false;
  runner.SetStuckHandler([&] { stuck = true; });
  runner.SetScript(steps);
  int asked = 0;
  bool endedAtFirst = true;
  while (!stuck && asked < 3 * ScriptRunner::kStuckQuits) {
    ++asked;
    if (MessageBox(top.m_hWnd, u"Give up?", nullptr, MB_YESNO) == IDYES) break;
    if (asked == 1) endedAtFirst = runner.ended();
  }
  runner.SetStuckHandler(nullptr);
  EXPECT_FALSE(endedAtFirst) << "the script's Esc answered the first box";
  EXPECT_TRUE(stuck);
  EXPECT_TRUE(runner.ended());
  EXPECT_LT(asked, 2 * ScriptRunner::kStuckQuits);
  MSG msg;
  PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the last box's quit
}

// An until holds the script while the program's loop runs, until a visible window shows the
// text: a caption or a control's text, as shown (without the mnemonic's '&'), shown from the start
// or set later by what another thread posted; a text that never shows, or only in a hidden window,
// is an error naming the line, and the script ends there.
TEST_F(InputScriptRun, AnUntilHoldsTheScriptUntilAWindowShowsTheText) {
  struct Case {
    const char* script;
    const char* output;
    const char* error;  // empty: none
  } cases[] = {
      {"until Ready\nsignal after\n", "signal after\n", ""},
      {"until to go\nsignal after\n", "signal after\n", ""},
      // Enter makes another thread post the message that gives the label its text "T&1 stored".
      {"key ENTER\nuntil T1 stored\nsignal after\n", "signal after\n", ""},
      {"signal before\nuntil T1 stored\nsignal after\n", "signal before\n",
       "line 2: no window showed \"T1 stored\" within 200 ms (shown: \"Ready to go\", \"Measure\")"},
      {"until Hidden\n", "", "line 1: no window showed \"Hidden\" within 200 ms (shown: \"Ready to go\", \"Measure\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<std::string> log;
    RecordingWnd top("top", log), button("button", log), label("label", log), hidden("hidden", log);
    ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
    ASSERT_TRUE(button.CreateChild(top, 1, 0, 0, 50, 20));
    ASSERT_TRUE(label.CreateChild(top, 2, 0, 30, 50, 20));
    ASSERT_TRUE(hidden.CreateChild(top, 3, 0, 60, 50, 20, WS_CHILD));
    top.SetWindowText(u"Ready to go");
    button.SetWindowText(u"&Measure");
    hidden.SetWindowText(u"Hidden");
    top.SetFocus();
    std::optional<marvek::Thread> poster;
    top.hook = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      if (message == WM_KEYDOWN && wParam == VK_RETURN)
        poster.emplace("poster", [&] { top.PostMessage(WM_APP, 0, 0); });
      else if (message == WM_APP)
        label.SetWindowText(u"T&1 stored");
      else
        return false;
      result = 0;
      return true;
    };
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseInputScript(c.script, steps, error)) << error;
    ScriptRunner& runner = CurrentDisplay()->script();
    const std::size_t errorsBefore = runner.errors().size();
    runner.SetUntilLimitMs(*c.error ? 200 : 30000);
    runner.SetScript(steps);
    ::testing::internal::CaptureStdout();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    if (poster) poster->Join();
    const std::vector<std::string> errors(runner.errors().begin() + static_cast<std::ptrdiff_t>(errorsBefore),
                                          runner.errors().end());
    EXPECT_EQ(errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

// An until that fails lists what the screen shows, and a password edit shows its marks, not what
// was typed into it: the typed secret never reaches the run's error output.
TEST_F(InputScriptRun, AFailedUntilNeverListsATypedPassword) {
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  HWND edit = CreateWindowEx(0, u"Edit", u"pa ss#=word", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 10, 200, 20,
                             top.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  top.SetWindowText(u"Cloud settings");
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("until Connected\n", steps, error)) << error;
  ScriptRunner& runner = CurrentDisplay()->script();
  const std::size_t errorsBefore = runner.errors().size();
  runner.SetUntilLimitMs(200);
  runner.SetScript(steps);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  ASSERT_EQ(runner.errors().size(), errorsBefore + 1);
  const std::string& failed = runner.errors().back();
  EXPECT_NE(failed.find("Cloud settings"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("pa ss"), std::string::npos) << failed;
  DestroyWindow(edit);
}

// The lines of text drawn on the screen, as an until sees them: runs drawn side by side read as
// one line; a text drawn again in its place replaces the old one, a fill over it removes it, a
// bitmap's texts come along with its transfer to the screen, and a hidden window's texts go.
TEST_F(InputScriptRun, TheScreensTextLinesAreWhatTheVisibleWindowsDrewLast) {
  std::vector<std::string> log;
  RecordingWnd top("top", log), bar("bar", log);
  std::u16string north = u"5040.000\u00A0m";  // the value tied to its unit
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  ASSERT_TRUE(bar.CreateChild(top, 1, 0, 200, 320, 40));
  top.hook = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(top.m_hWnd, &ps);
    TextOut(dc, 10, 10, u"N:", 2);
    TextOut(dc, 40, 10, north.c_str(), static_cast<int>(north.size()));
    RECT below{10, 40, 300, 60};
    DrawText(dc, u"Design: ---", -1, &below, DT_LEFT | DT_SINGLELINE);
    EndPaint(top.m_hWnd, &ps);
    result = 0;
    return true;
  };
  bar.hook = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar.m_hWnd, &ps);
    // Drawn on a bitmap first, then put on the screen whole.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    TextOut(memory, 2, 2, u"Fixed", 5);
    BitBlt(dc, 100, 10, 100, 20, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(bar.m_hWnd, &ps);
    result = 0;
    return true;
  };
  auto lines = [] {
    std::vector<std::string> out;
    for (const std::u16string& line : ScreenTextLines()) out.push_back(Utf16ToUtf8(line));
    return out;
  };
  PumpPending();
  EXPECT_EQ(lines(), (std::vector<std::string>{"N: 5040.000\u00A0m", "Design: ---", "Fixed"}));
  EXPECT_TRUE(ScreenShowsText(u"N: 5040.000 m"));  // a no-break space reads as a space
  EXPECT_TRUE(ScreenShowsText(u"N: 5040.000\u00A0m"));

  north = u"5012.500 m";
  top.InvalidateRect(nullptr);
  PumpPending();
  EXPECT_EQ(lines(), (std::vector<std::string>{"N: 5012.500 m", "Design: ---", "Fixed"}));
  EXPECT_FALSE(ScreenShowsText(u"5040.000"));

  HDC dc = GetDC(top.m_hWnd);
  RECT cover{0, 35, 320, 65};
  FillRect(dc, &cover, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(top.m_hWnd, dc);
  EXPECT_EQ(lines(), (std::vector<std::string>{"N: 5012.500 m", "Fixed"}));

  bar.ShowWindow(SW_HIDE);
  EXPECT_EQ(lines(), (std::vector<std::string>{"N: 5012.500 m"}));
}

// On the system clock a wait pauses the script, not the program: a progress loop of the program
// (a 10 ms step waiting for input, as a static occupation does) runs its steps during the wait,
// and the script's next key comes after it. A wait that slept would hold the loop still.
TEST_F(InputScriptRun, AWaitOnTheSystemClockLetsTheProgramsLoopsRunOn) {
  marvek::ScopedClock system(marvek::SystemClock());
  std::vector<std::string> log;
  RecordingWnd top("top", log);
  int stepsBeforeKey = -1;
  top.hook = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
      top.PostMessage(WM_APP, 0, 0);
      result = 0;
      return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
      stepsBeforeKey = static_cast<int>(std::count(log.begin(), log.end(), "step"));
      result = 0;
      return true;
    }
    if (message != WM_APP) return false;
    // The progress loop: 100 steps of 10 ms each, until the Esc key.
    for (int step = 0; step < 100 && stepsBeforeKey < 0; ++step) {
      log.push_back("step");
      MSG msg;
      const DWORD until = GetTickCount() + 10;
      while (stepsBeforeKey < 0 && static_cast<int>(until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, until - GetTickCount(), QS_ALLINPUT);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      }
    }
    result = 0;
    return true;
  };
  ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
  top.SetFocus();
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ParseInputScript("key ENTER\nwait 300\nkey ESC\n", steps, error)) << error;
  ScriptRunner& runner = CurrentDisplay()->script();
  runner.SetScript(steps);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_GT(stepsBeforeKey, 3) << "the loop ran on while the script waited";
  EXPECT_TRUE(runner.errors().empty());
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

// The text-fit check of a screenshot: what the operator cannot read is named with the screen, a
// text cut by its window, its bitmap or a window over it, a text something was drawn over since
// (on the screen or on the bitmap it came from), a screen that shows nothing; a text that shows
// whole, one in a window under a modal dialog and one the caret blinks over are not.
TEST_F(InputScriptRun, AScreenshotNamesTheTextsTheOperatorCannotReadWhole) {
  struct Case {
    const char* what;
    std::function<void(HDC dc)> paint;  // the top window's paint, on white
    bool cover = false;                 // a window over the top window's left half
    bool modal = false;                 // the window over it is a modal dialog's: the top one is disabled
    const char* error;                  // the error the screenshot names; null: none
  };
  auto onBitmap = [](HDC dc, const std::function<void(HDC)>& draw) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 100, 20};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(memory);
    BitBlt(dc, 100, 100, 100, 20, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  };
  RECT bar{120, 100, 140, 120};
  // A line in a font of its own height (logical pixels), drawn at x, y.
  auto inFont = [](HDC dc, int height, int x, int y, const char16_t* text) {
    LOGFONT lf{};
    lf.lfHeight = -height;
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TextOut(dc, x, y, text, static_cast<int>(std::u16string_view(text).size()));
    SelectObject(dc, old);
    DeleteObject(font);
  };
  const Case cases[] = {
      {"whole", [](HDC dc) { TextOut(dc, 100, 100, u"Fixed", 5); }, false, false, nullptr},
      {"cut by the window's edge", [](HDC dc) { TextOut(dc, 290, 100, u"Search", 6); }, false, false,
       "text cut off on shot: \"Search\" in 48 x 16, needs 48 x 16"},
      {"cut by its rectangle",
       [](HDC dc) {
         RECT r{100, 100, 120, 116};
         ExtTextOut(dc, 100, 100, ETO_CLIPPED, &r, u"Servo", 5, nullptr);
       },
       false, false, "text cut off on shot: \"Servo\" in 20 x 16, needs 40 x 16"},
      {"an icon drawn over its last letter",
       [&](HDC dc) {
         TextOut(dc, 100, 100, u"Cancel", 6);
         FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       false, false, "text covered on shot: \"Cancel\" at 100, 100"},
      {"drawn over an icon already there",
       [&](HDC dc) {
         RECT padlock{112, 104, 120, 120};
         FillRect(dc, &padlock, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         SetBkMode(dc, TRANSPARENT);
         TextOut(dc, 100, 100, u"Off", 3);
       },
       false, false, "text covered on shot: \"Off\" at 100, 100, drawn over"},
      {"on a bar that holds it whole",
       [](HDC dc) {
         RECT face{96, 96, 200, 124};
         FillRect(dc, &face, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
         SetBkMode(dc, TRANSPARENT);
         TextOut(dc, 100, 100, u"Fixed", 5);
       },
       false, false, nullptr},
      {"drawn again on itself",
       [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         TextOut(dc, 100, 100, u"Fixed", 5);
         TextOut(dc, 100, 100, u"Fixed", 5);
       },
       false, false, nullptr},
      {"a value shown anew in its place",
       [](HDC dc) {
         TextOut(dc, 100, 100, u"9.5", 3);
         TextOut(dc, 100, 100, u"10.25", 5);
       },
       false, false, nullptr},
      {"inside a larger line's cell",
       [&](HDC dc) {
         inFont(dc, 10, 104, 106, u"CP1");
         inFont(dc, 32, 100, 96, u"60 m");
       },
       false, false, "text covered on shot: \"CP1\" at 104, "},
      {"cut by its bitmap", [&](HDC dc) { onBitmap(dc, [](HDC m) { TextOut(m, 80, 2, u"Grade", 5); }); }, false, false,
       "text cut off on shot: \"Grade\" in 40 x 16, needs 40 x 16"},
      {"under a bar on its bitmap",
       [&](HDC dc) {
         onBitmap(dc, [](HDC m) {
           TextOut(m, 2, 2, u"CP1", 3);
           RECT under{0, 0, 40, 20};
           FillRect(m, &under, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         });
       },
       false, false, "text covered on shot: \"CP1\" at 102, 102"},
      {"half under a window", [](HDC dc) { TextOut(dc, 150, 100, u"Standard", 8); }, true, false,
       "text cut off on shot: \"Standard\" in 64 x 16, needs 64 x 16"},
      {"under a modal dialog", [](HDC dc) { TextOut(dc, 150, 100, u"Standard", 8); }, true, true, nullptr},
      {"nothing", [](HDC) {}, false, false, "screen shows nothing on shot"},
  };
  StartTextFitCheck();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    RecordingWnd top("top", log), over("over", log);
    ASSERT_TRUE(top.CreateTop(0, 0, 320, 240));
    top.hook = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
      if (message != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(top.m_hWnd, &ps);
      c.paint(dc);
      EndPaint(top.m_hWnd, &ps);
      result = 0;
      return true;
    };
    if (c.cover) { ASSERT_TRUE(over.CreateTop(0, 0, 182, 240, WS_POPUP | WS_VISIBLE | WS_BORDER, top.m_hWnd)); }
    if (c.modal) top.EnableWindow(FALSE);
    PumpPending();
    ScriptRunner runner;
    runner.SetScreenshotFolder(marvek::testing::MakeTempSubdir("fit-check"));
    ASSERT_TRUE(runner.Screenshot("shot"));
    if (!c.error) {
      EXPECT_TRUE(runner.errors().empty()) << runner.errors().front();
    } else {
      ASSERT_EQ(runner.errors().size(), 1u) << (runner.errors().empty() ? "" : runner.errors().back());
      EXPECT_EQ(runner.errors()[0].rfind(c.error, 0), 0u) << runner.errors()[0];
    }
    if (over.m_hWnd) over.DestroyWindow();
    top.DestroyWindow();
  }
  StopTextFitCheck();
}

}  // namespace
}  // namespace marvek::ui::testing
