#pragma once
// Fixtures for tests of windows and dialogs, for the platform's and the field program's tests.
//
// UiTest runs the window system headless on a test clock: the headless display, the fixed-metric
// test font (layouts and pictures do not depend on the installed fonts), and a clock that timed
// waits of the test's thread (the user-interface thread) advance by themselves, so a flash or a
// blinking caret runs through without a second thread. Every window is destroyed at the end.
//
// DialogTest adds the program's language file (texts and dialog layouts), the real message boxes
// of the application services (boxes the program shows by text number included) and a dialog
// driver whose script answers every box, the platform's and the program's alike:
//
//   TEST_F(MyDialogTest, NameIsAskedFor) {
//     CMyDialog dialog;
//     HWND shown = nullptr;
//     driver.Then([&](DialogDriver& d) { shown = d.Dialog(); d.Tap(IDOK); }).AnswerMessageBoxes({IDOK});
//     EXPECT_EQ(RunDialog(dialog), IDCANCEL);
//     EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"Please enter a name."));
//     EXPECT_TRUE(MatchesPicture(shown, SourceDir() / "app/ui/tests/data/name-asked.png"));
//   }

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "platform/core/Clock.h"
#include "platform/core/PlatformNames.h"  // CDialog
#include "platform/core/app/AppServices.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/ui/Display.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Rect.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/dialogs/MessageBox.h"

inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace marvek::testing {

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  // Compares what `window` shows on the screen (its whole rectangle, frame included, after the
  // paints pending now) with the stored PNG picture. When they differ, or no picture is stored,
  // the failure says where and how, and the window's picture is written to
  // <build>/test-pictures/<suite>.<test>/<name of the stored picture> for a look (copy it over
  // the stored one when the change is meant). With MARVEK_UPDATE_GOLDEN=1 in the environment the
  // stored picture is rewritten instead.
  ::testing::AssertionResult MatchesPicture(HWND window, const std::filesystem::path& stored);

  TestClock clock;

 private:
  ScopedClock m_installedClock{clock};
  ui::ScopedTestFont m_testFont;
  ui::HeadlessDisplay m_display;
  ui::Display* m_displayBefore;
};

class DialogTest : public UiTest {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Runs `dialog` modally while the driver plays its steps and answers its boxes; returns what
  // DoModal returned. A fault of the script (a dialog or box left waiting, a box without the
  // scripted button) or a step left unplayed fails the test.
  INT_PTR RunDialog(CDialog& dialog);

  ScopedLanguageFile texts;
  ui::DialogDriver driver;

 private:
  ui::DialogAppServices m_services;
  ScopedAppServices m_installedServices{m_services};
};

}  // namespace marvek::testing
