// The point prompts: the next free name of a series, a new code learnt on OK, the elevation
// answer applied, and the fields each mode enables.

#include "app/fieldwork/PointPrompts.h"

#include <gmock/gmock.h>

#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::fieldwork::testing {
namespace {

using ui::DialogDriver;

// Steps queued with driver.Then run while RunDialog shows the prompt, so they copy what they see
// into locals that are checked after the dialog has closed.
class PointPromptsTest : public marvek::testing::DialogTest {
 protected:
  PointPromptsTest() {
    ui::RegisterStandardControls();
    EXPECT_TRUE(document.CreateJob(PathToCString(folder / "job.fsj")));
    EXPECT_TRUE(document.FindOrAddLayer(CString(u"Survey"), layer, true));
  }
  // The last code outlives the prompt that set it and presets the next one, so it is cleared here.
  // Otherwise a code learnt in one test would show up in another.
  ~PointPromptsTest() override { SetLastPointCode(CString()); }
  void AddPoint(const char16_t* name) {
    ASSERT_NE(document.AddPoint(layer, CLocation(1, 2, 3), CString(name), CString()), nullptr);
  }
  // Posted, not sent: the driver step returns first, and the dialog handles OK afterwards from its
  // message queue.
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }

  // Named after the running test, so tests of this fixture do not share a job file.
  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CFSDocument document;
  int32_t layer = -1;
};

// P7 and P8 are both taken, so P7 moves on to P9. KERB has no number and gets a 2. In A009 the
// zeros stay and the 9 becomes 10, which gives A0010. Q1 is free and stays as proposed.
TEST_F(PointPromptsTest, ATakenNameShowsTheNextFreeOneOfItsSeries) {
  AddPoint(u"P7");
  AddPoint(u"P8");
  AddPoint(u"KERB");
  AddPoint(u"A009");
  struct Case {
    const char16_t* proposed;
    const char16_t* shown;
  } const cases[] = {{u"P7", u"P9"}, {u"KERB", u"KERB2"}, {u"A009", u"A0010"}, {u"Q1", u"Q1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.proposed).ToUtf8());
    CFSSurveyPointCode prompt;
    prompt.m_pointName = c.proposed;
    CString shown;
    driver.Then([&](DialogDriver& d) {
      shown = d.Text(CFSSurveyPointCode::kNameEdit);
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(prompt), IDCANCEL);
    EXPECT_EQ(shown, CString(c.shown));
  }
}

// The code is typed with blanks around it and expected without them in the prompt, in the last
// code and in the document's list.
TEST_F(PointPromptsTest, ANewCodeIsLearntAndKeptForTheNextPrompt) {
  CFSSurveyPointCode prompt;
  prompt.m_pointName = u"10";
  bool codeFocused = false;
  driver.Then([&](DialogDriver& d) {
    const HWND code = d.Control(CFSSurveyPointCode::kCodeBox), focus = ::GetFocus();
    codeFocused = focus == code || ::GetParent(focus) == code;  // the box or its edit field
    ::SetWindowText(d.Control(CFSSurveyPointCode::kCodeBox), u"  Manhole ");
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(prompt), IDOK);
  EXPECT_EQ(prompt.m_code, CString(u"Manhole"));
  EXPECT_EQ(GetLastPointCode(), CString(u"Manhole"));
  EXPECT_TRUE(codeFocused);
  const CStringArray& codes = document.GetCodeList();
  EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [](const CString& c) { return c == u"Manhole"; }));
  // This prompt is never run, so its code can only come from its construction.
  CFSSurveyPointCode next;
  EXPECT_EQ(next.m_code, CString(u"Manhole"));
}

TEST_F(PointPromptsTest, WithoutTheChoiceThePromptAsksAgainAlways) {
  CFSSurveyPointCode prompt;
  prompt.m_allowPromptChoice = false;
  bool enabled = true;
  driver.Then([&](DialogDriver& d) {
    enabled = d.Enabled(CFSSurveyPointCode::kPromptAgainBox);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(prompt), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(prompt.m_promptAgain, 1);
}

// Both steps act on the same dialog: the first records the initial state and switches the mode,
// the second sees the result of that switch.
TEST_F(PointPromptsTest, TheElevationAnswerAndTheFieldsOfEachMode) {
  CFSElevationOffset prompt;
  bool offsetEnabled = false, elevationEnabled = true;
  int focus = 0;
  driver.Then([&](DialogDriver& d) {
    offsetEnabled = d.Enabled(CFSElevationOffset::kOffsetEdit);
    elevationEnabled = d.Enabled(CFSElevationOffset::kElevationEdit);
    focus = d.FocusId();
    d.Tap(CFSElevationOffset::kElevationModeRadio);
  });
  driver.Then([&](DialogDriver& d) {
    EXPECT_FALSE(d.Enabled(CFSElevationOffset::kOffsetEdit));
    EXPECT_FALSE(d.Enabled(CFSElevationOffset::kAddRadio));
    EXPECT_TRUE(d.Enabled(CFSElevationOffset::kElevationEdit));
    EXPECT_EQ(d.FocusId(), CFSElevationOffset::kElevationEdit);
    ::SetWindowText(d.Control(CFSElevationOffset::kElevationEdit), u"0");
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(prompt), IDOK);
  EXPECT_TRUE(offsetEnabled);
  EXPECT_FALSE(elevationEnabled);
  EXPECT_EQ(focus, CFSElevationOffset::kOffsetEdit);
  EXPECT_EQ(prompt.m_mode, 1);
  // Mode 1 ignores the elevation passed in and returns the typed one. A typed 0 counts as a value,
  // not as an empty field.
  EXPECT_EQ(prompt.Apply(101.25), 0.0) << "a fixed elevation of 0 is stored as 0";
  // Mode 0 combines the offset with the elevation passed in. The direction left by the prompt
  // subtracts, 101.25 - 0.25 = 101.0, and direction 1 adds, 101.25 + 0.25 = 101.5.
  prompt.m_mode = 0;
  prompt.m_offset = 0.25;
  EXPECT_DOUBLE_EQ(prompt.Apply(101.25), 101.0);
  prompt.m_direction = 1;
  EXPECT_DOUBLE_EQ(prompt.Apply(101.25), 101.5);
}

TEST_F(PointPromptsTest, TheOptionIsOneOfTwoRadios) {
  CFSElevationOffsetOption option;
  driver.Then([](DialogDriver& d) {
    // The radios have consecutive ids, and the choice is the distance from the first: id + 1 gives
    // choice 1.
    d.Tap(CFSElevationOffsetOption::kFirstChoice + 1);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(option), IDOK);
  EXPECT_EQ(option.m_choice, 1);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
