// A work order whose job file was damaged, opened through the program's assembly: the program's
// own message box tells the operator, with a title that names what it is about.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/SiteDocument.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

class ProgramJobMendTest : public marvek::testing::DialogTest {
 protected:
  // The program's own message boxes.
  marvek::ui::ToolkitAppServices m_toolkit;
  marvek::ScopedAppServices m_useToolkit{m_toolkit};
  SiteDocument m_document;
};

TEST_F(ProgramJobMendTest, TheBoxOfAMendedJobNamesItInItsTitle) {
  const fs::path site = MakeProjectedSite("Torn");
  ASSERT_TRUE(m_document.Open("Torn"));
  m_document->DeleteContents();
  // The work order's job, its last write cut off 30 bytes into a point record.
  const fs::path job = site / "Work Orders" / "Day1" / "internal.fsj";
  {
    std::ofstream out(job, std::ios::binary | std::ios::app);
    const uint32_t head[2] = {13, 100};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    out << std::string(22, 'P');
  }
  std::vector<std::u16string> screen;
  driver.Then([&](DialogDriver& d) {
    screen = marvek::ui::ScreenTextLines();
    d.Press(VK_RETURN);
  });
  ASSERT_TRUE(m_document.Open("Torn"));
  EXPECT_TRUE(driver.finished()) << "no box was shown";
  ASSERT_FALSE(screen.empty());
  // The title bar's line, then the text as the box wraps it.
  std::string shown;
  for (const std::u16string& line : screen) shown += (shown.empty() ? "" : " ") + CString(line).ToUtf8();
  EXPECT_EQ(CString(screen[0]).ToUtf8(), "Damaged job file") << shown;
  EXPECT_NE(shown.find("The last write to the job file internal.fsj was cut off. Every complete record was kept and "
                       "the job stores again; the 30 unreadable bytes are kept in internal.fsj.torn for support."),
            std::string::npos)
      << shown;
  EXPECT_TRUE(fs::exists(job.string() + ".torn"));
}

}  // namespace
