// The working alignment's choice: the picker's options by the caller's flag bits, a cancel
// keeping the working alignment; the staking interval without an alignment (5644).

#include "app/fieldwork/WorkingAlignment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::fieldwork;

class WorkingAlignmentTest : public marvek::testing::DialogTest {
 protected:
  marvek::testing::FakeMapHooks hooks;
};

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
      auto* picker = dynamic_cast<CFSSelectAlignmentDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(picker, nullptr);
      seen = {c.flags, picker->m_offerSurfaceAtOffset, picker->m_mustSelect, picker->m_askOnlyWhenChanged,
              picker->m_skipElevationQuestion};
      d.Press(VK_ESCAPE);
    });
    EXPECT_FALSE(SelectAlignment(c.flags, nullptr)) << c.flags;
    EXPECT_EQ(seen.surfaceAtOffset, c.surfaceAtOffset) << c.flags;
    EXPECT_EQ(seen.mustSelect, c.mustSelect) << c.flags;
    EXPECT_EQ(seen.onlyWhenChanged, c.onlyWhenChanged) << c.flags;
    EXPECT_EQ(seen.skipElevation, c.skipElevation) << c.flags;
  }
}

TEST_F(WorkingAlignmentTest, TheStakingIntervalNeedsAnAlignment) {
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(ChooseStakingInterval(nullptr, nullptr));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(5644)));

  ZtRefPtr<CPolyAlignment> line = new CPolyAlignment();
  line->SetFromTwoPoints(CLocation(0, 0, 0), CLocation(100, 0, 0));
  bool shown = false;
  driver.Then([&](DialogDriver& d) {
    shown = dynamic_cast<CFSStakingIntervalDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
    d.Press(VK_ESCAPE);
  });
  EXPECT_FALSE(ChooseStakingInterval(line.Get(), nullptr));
  EXPECT_TRUE(shown);
}

}  // namespace
