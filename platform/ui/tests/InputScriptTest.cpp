// Input scripts: parsing, and running one against windows on the test clock.

#include "platform/ui/Display.h"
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
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"tap 10\n", "script line 1: needs two whole numbers X Y"},
      {"key\n", "script line 1: key needs a key name"},
      {"\nwait -5\n", "script line 2: wait needs milliseconds"},
      {"screenshot ../up\n", "script line 1: a screenshot name may not hold a path"},
      {"fly 1\n", "script line 1: unknown step"},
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
  ASSERT_TRUE(ParseInputScript("key CTRL+K\ntext aB\ntap 5 5\nwait 250\n", steps, error)) << error;
  ScriptRunner runner;
  EXPECT_TRUE(RunInputScript(steps, runner));
  std::vector<std::string> seen;
  for (const auto& s : log)
    if (s.find(":CHAR") != std::string::npos || s.find(":LDOWN") != std::string::npos ||
        s.find(":TIMER") != std::string::npos)
      seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<std::string>{"top:CHAR:\x0B", "top:CHAR:a", "top:CHAR:B", "top:LDOWN", "top:TIMER:3",
                                            "top:TIMER:3"}))
      << "Ctrl+K gives character 11; the 100 ms timer runs twice in 250 ms";
  EXPECT_EQ(GetTickCount(), 1250u);

  ScriptRunner bad;
  std::vector<ScriptStep> unknown{ScriptStep{"KEY", {"NOSUCHKEY"}, 1}};
  EXPECT_FALSE(RunInputScript(unknown, bad));
  ASSERT_EQ(bad.errors().size(), 1u);
}

}  // namespace
}  // namespace marvek::ui::testing
