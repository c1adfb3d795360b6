// The working alignment's choice: the picker's options by the caller's flag bits, a cancel
// keeping the working alignment; the staking interval without an alignment (5644).

#include "app/fieldwork/WorkingAlignment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/testing/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::fieldwork;

// Fixture whose map hooks live as long as the test, so they are there while its dialogs are open.
class WorkingAlignmentTest : public marvek::testing::DialogTest {
 protected:
  marvek::testing::FakeMapHooks hooks;
};

// Bit 1 turns on the surface at offset, bit 4 asks only when changed and bit 8 skips the elevation
// question. Bit 2 works in reverse: it clears mustSelect, which is on by default. 11 is 8 + 2 + 1,
// so it sets the first and last options and clears mustSelect.
TEST_F(WorkingAlignmentTest, ThePickersOptionsFollowTheFlagBits) {
  struct Case {
    unsigned flags;
    bool surfaceAtOffset, mustSelect, onlyWhenChanged, skipElevation;
  };
  const Case cases[] = {{0, false, true, false, false},  {1, true, true, false, false},
                        {2, false, false, false, false}, {4, false, true, true, false},
                        {8, false, true, false, true},   {11, true, false, false, true}};
  for (const Case& c : cases) {
    Case seen{};
    driver.Then([&](DialogDriver& d) {
      // Looks up the C++ object already attached to the window. The cast also proves that the open
      // dialog is the picker, whose members are read while it still exists.
      auto* picker = dynamic_cast<CFSSelectAlignmentDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(picker, nullptr);
      seen = {c.flags, picker->m_offerSurfaceAtOffset, picker->m_mustSelect, picker->m_askOnlyWhenChanged,
              picker->m_skipElevationQuestion};
      d.Press(VK_ESCAPE);
    });
    // Escape makes the call return false, whatever the flags.
    EXPECT_FALSE(SelectAlignment(c.flags, nullptr)) << c.flags;
    EXPECT_EQ(seen.surfaceAtOffset, c.surfaceAtOffset) << c.flags;
    EXPECT_EQ(seen.mustSelect, c.mustSelect) << c.flags;
    EXPECT_EQ(seen.onlyWhenChanged, c.onlyWhenChanged) << c.flags;
    EXPECT_EQ(seen.skipElevation, c.skipElevation) << c.flags;
  }
}

TEST_F(WorkingAlignmentTest, TheStakingIntervalNeedsAnAlignment) {
  driver.AnswerMessageBoxes({IDOK});
  // Without an alignment a message is the only thing shown; no dialog step is queued.
  EXPECT_FALSE(ChooseStakingInterval(nullptr, nullptr));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(5644)));

  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0, 0), CLocation(100, 0, 0));
  // Both calls return false, one for the missing alignment and one for the Escape. Only this flag
  // tells that the dialog opened the second time.
  bool shown = false;
  driver.Then([&](DialogDriver& d) {
    shown = dynamic_cast<CFSStakingIntervalDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(ChooseStakingInterval(line.Get(), nullptr));
  EXPECT_TRUE(shown);
}

// The work report in a file of the test's own.
class ReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  // Installs itself as the report's hooks and keeps the previous ones, which the destructor puts
  // back before the object goes away.
  ReportFile() : m_before(marvek::sitedata::SetWorkReportHooks(this)) {}
  ~ReportFile() override { marvek::sitedata::SetWorkReportHooks(m_before); }
  CString ReportPath() override { return CString(path.u16string().c_str()); }
  // Read in binary, so line ends are compared as written. A report that does not exist yet reads
  // as empty text.
  std::string Text() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Declared before m_before, so the path is ready when the constructor installs the hooks.
  std::filesystem::path path = marvek::testing::MakeTempSubdir("alignment-report") / "Day1.txt";

 private:
  marvek::sitedata::WorkReportHooks* m_before;
};

// The first choice opens four dialog stages in a fixed order, and one step is queued for each:
// start a new line, define it, accept the picker, accept the options. The second choice needs a
// single step, since keeping the line asks nothing more.
TEST_F(WorkingAlignmentTest, AnotherLineChosenGoesToTheWorkReportTheSameLineKeptDoesNot) {
  marvek::testing::FakePickSource source;
  source.AddJobPoint(u"A", CLocation(0, 0, 1));
  source.AddJobPoint(u"B", CLocation(40, 0, 1));
  // The source is a local object, so the earlier one must be put back before the test ends.
  marvek::modes::CPickSource* sourceBefore = marvek::modes::SetPickSource(&source);
  // Holds a reference, so the earlier alignment stays alive while another one is in its place.
  const ZtRefPtr<CAlignment> workingBefore = GetWorkingAlignment();
  ReportFile report;
  // A new line keyed in the picker: its options asked, then the report block.
  driver.Then([](DialogDriver& d) {
    ::PostMessage(d.Dialog(), WM_COMMAND, CFSSelectAlignBar::kCmdDefine, 0);
  });
  driver.Then([](DialogDriver& d) {
    auto* define = dynamic_cast<CFSDefineLineSegDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(define, nullptr);
    define->OnMapTap(0, CLocation(0, 0));
    define->OnMapTap(0, CLocation(40, 0));
    d.Press(VK_RETURN);
  });
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the picker's OK
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the line's options
  // The flag leaves out the elevation question, for which no step is queued.
  EXPECT_TRUE(SelectAlignment(kAlignmentSkipElevationQuestion, nullptr));
  // A copy taken now, so that anything the second choice adds shows up as a difference.
  const std::string afterNew = report.Text();
  // The working line kept: OK at once asks nothing and reports nothing.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
  EXPECT_TRUE(SelectAlignment(kAlignmentAskOnlyWhenChanged | kAlignmentSkipElevationQuestion, nullptr));
  const std::string afterKept = report.Text();
  ::SetCurrentAlignment(workingBefore.Get());
  marvek::modes::SetPickSource(sourceBefore);
  EXPECT_NE(afterNew.find(LoadResString(5569).ToUtf8()), std::string::npos) << afterNew;
  EXPECT_NE(afterNew.find(LoadResString(5572).ToUtf8()), std::string::npos) << "the start station";
  // Compares the whole text: keeping the line must add nothing at all, not just no second block.
  EXPECT_EQ(afterKept, afterNew);
}

}  // namespace
