// The road feature list: its row texts and the choice from it that the selection base offers.

#include <gtest/gtest.h>

#include "app/foundation/values/Units.h"
#include "app/roadstake/RoadFeatureListDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/dialogs/MessageBox.h"

#include <vector>

namespace {

using namespace marvek::roadstake::testing;

struct Feet : CUnitContext {
  int GetDistanceUnit() const override { return 1; }
};

TEST(RoadFeatureListTexts, GradesInPercentOffsetsInTheProjectUnit) {
  SettingsKeeper settings;
  CFSRoadFeatureListDlg dialog;
  dialog.AddItem(3.048, 0.0235, CString(u"EP"));
  dialog.AddItem(-1.5, kNullValue, CString());
  const auto& items = dialog.m_list.m_items;
  EXPECT_EQ(CRoadFeatureListCtrl::GradeText(*items[0]), CString(u"2.35%"));
  EXPECT_EQ(CRoadFeatureListCtrl::GradeText(*items[1]), CString(u"---"));
  EXPECT_EQ(CRoadFeatureListCtrl::OffsetText(*items[1]), CString(u"-1.500"));
  Feet feet;
  SetCurrentUnitContext(&feet);
  EXPECT_EQ(CRoadFeatureListCtrl::OffsetText(*items[0]), CString(u"10.000"));
  SetCurrentUnitContext(nullptr);

  gSite.Units.GridDirection = 3;
  dialog.AddItem(5.0, 0.0, CString(u"R"));
  EXPECT_EQ(CRoadFeatureListCtrl::OffsetText(*items[2]), CString(u"-5.000"));
}

class RoadFeatureListChoiceTest : public marvek::testing::DialogTest {
 protected:
  RoadFeatureListChoiceTest() : section(new TestSection) {
    mode.m_host = host.Table();
    mode.m_selection = new CStakeoutFeatureSettingItems;
    mode.SetCrossSection(section);
    section->GetNodes(mode.NodeList(), false);
    mode.BuildFeatureList();
  }
  SettingsKeeper settings;
  RecordingHost host;
  ZtRefPtr<TestSection> section;
  TestMode mode;
};

TEST_F(RoadFeatureListChoiceTest, TheRowAfterTheCurrentNodeIsChosen) {
  int rows = -1, preselected = -1;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    rows = static_cast<int>(::SendMessage(d.Control(CFSRoadFeatureListDlg::kListId), LVM_GETITEMCOUNT, 0, 0));
    preselected = d.Selection(CFSRoadFeatureListDlg::kListId);
    ::SendMessage(d.Control(CFSRoadFeatureListDlg::kListId), WM_KEYDOWN, VK_DOWN, 0);
    d.Press(VK_RETURN);
  });
  ZtRefPtr<CRoadXSectionNode> current = Node(2, -4, 10, u"EPL");
  ZtRefPtr<CRoadXSectionNode> chosen = mode.ChooseNodeFromList(current.Get(), false, true);
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(rows, 6) << "the centre line left out";
  EXPECT_EQ(preselected, 1);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->nodeId, 3);
}

TEST_F(RoadFeatureListChoiceTest, TheUpArrowStopsAtTheFirstRow) {
  driver.Then([&](marvek::ui::DialogDriver& d) {
    ::SendMessage(d.Control(CFSRoadFeatureListDlg::kListId), WM_KEYDOWN, VK_UP, 0);
    ::SendMessage(d.Control(CFSRoadFeatureListDlg::kListId), WM_KEYDOWN, VK_UP, 0);
    d.Press(VK_RETURN);
  });
  ZtRefPtr<CRoadXSectionNode> first = Node(1, -7, 8.5);
  ZtRefPtr<CRoadXSectionNode> chosen = mode.ChooseNodeFromList(first.Get(), false, false);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->nodeId, 1);
}

TEST_F(RoadFeatureListChoiceTest, ACancelledListChoosesNothing) {
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(mode.ChooseNodeFromList(nullptr, false, false));
  EXPECT_TRUE(driver.finished());
}

// The wait dialogs opened, as the operator sees them.
class RecordingServices : public marvek::ui::DialogAppServices {
 public:
  int OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                     int maximum) override {
    opened.push_back(message);
    ++open;
    return DialogAppServices::OpenWaitDialog(title, message, showProgress, minimum, maximum);
  }
  void CloseWaitDialog(int dialog) override {
    --open;
    DialogAppServices::CloseWaitDialog(dialog);
  }
  std::vector<CString> opened;
  int open = 0;
};

TEST_F(RoadFeatureListChoiceTest, AWaitDialogShowsWhileTheListIsFilled) {
  RecordingServices services;
  marvek::ScopedAppServices installed(services);
  int openWhileShown = -1;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    openWhileShown = services.open;
    d.Press(VK_ESCAPE);
  });
  mode.ChooseNodeFromList(nullptr, false, false);
  ASSERT_EQ(services.opened.size(), 1u);
  EXPECT_EQ(services.opened[0], LoadResString(49002));
  EXPECT_EQ(openWhileShown, 0) << "closed once the list is there";
  EXPECT_EQ(services.open, 0);
}

}  // namespace
