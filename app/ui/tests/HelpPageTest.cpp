// Help pages opened in the desktop's viewer through a recording launcher.

#include "app/ui/HelpPage.h"

#include <gmock/gmock.h>

#include <memory>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/system/Help.h"
#include "platform/testing/LanguageTexts.h"

namespace marvek::ui {
namespace {

class HelpPageTest : public ::testing::Test {
 protected:
  HelpPageTest() {
    auto recording = std::make_unique<RecordingHelpLauncher>();
    launcher = recording.get();
    m_previous = SetHelpLauncher(std::move(recording));
  }
  ~HelpPageTest() override { SetHelpLauncher(std::move(m_previous)); }

  RecordingHelpLauncher* launcher = nullptr;
  marvek::testing::ScopedLanguageFile texts;
  RecordingAppServices services;
  ScopedAppServices m_installed{services};

 private:
  std::unique_ptr<HelpLauncher> m_previous;
};

TEST_F(HelpPageTest, RelativePagesComeFromTheHelpFolderAndFullPathsStayAsTheyAre) {
  const std::string help = "file://" + GetExeFolder().ToUtf8() + "Help/";
  struct Case {
    const char16_t* page;
    const char16_t* anchor;
    std::string address;
  } cases[] = {
      {u"Measure.htm", u"shots", help + "Measure.htm#shots"},
      {u"", u"", help + "cpro1.htm"},                                     // no page: the first page
      {u"Stake\\Lines.htm", u"", help + "Stake/Lines.htm"},               // separators of either kind
      {u"/opt/guide/start.htm", u"top", "file:///opt/guide/start.htm#top"},  // a full path
      {u"\\\\server\\guide\\a.htm", u"", "file://server/guide/a.htm"},  // a share
  };
  for (const Case& c : cases) {
    launcher->opened.clear();
    ShowHelpPage(c.page, c.anchor);
    EXPECT_THAT(launcher->opened, ::testing::ElementsAre(c.address)) << CString(c.page).ToUtf8();
  }
  EXPECT_TRUE(services.messages().empty());
}

TEST_F(HelpPageTest, AViewerThatDoesNotStartIsNamedInAMessage) {
  launcher->succeed = false;
  ShowHelpPage(u"Measure.htm", u"");
  ASSERT_EQ(services.messages().size(), 1u);
  CString expected;
  expected.Format(LoadResString(5013).GetString(), u"xdg-open");
  EXPECT_EQ(services.messages()[0].text, expected);
  EXPECT_NE(services.messages()[0].text.Find(u"xdg-open"), -1);
  EXPECT_EQ(services.messages()[0].type, static_cast<unsigned>(MB_OK));
}

}  // namespace
}  // namespace marvek::ui
