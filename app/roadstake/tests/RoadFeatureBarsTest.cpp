// The road feature selection bars and mode dialogs: widths on the 320-pixel screen, the second
// bar's layouts by feature kind, the titles, and the dialogs' results.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/roadstake/RoadFeatureBars.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::roadstake::testing;

// Compares addresses. A button exists as a member of its bar whether or not it is shown, so only
// the item list tells if it is placed.
bool Placed(const CFSToolbar& bar, const CFSToolbarItem* item) {
  return std::find(bar.Items().begin(), bar.Items().end(), item) != bar.Items().end();
}

class RoadFeatureBarsTest : public marvek::testing::DialogTest {};

TEST_F(RoadFeatureBarsTest, TextWidthsAreFractionsOfTheScreen) {
  CFSSelectRoadFeatureTopbar top;
  CFSOverrideTieTitleBar tie;
  CFSSelectRoadStakeOffsetLocationTopbar offset;
  // Two thirds of 320 are 213.3 and five sixths are 266.7; both are cut to whole pixels.
  EXPECT_EQ(top.m_title->m_width, 213);
  EXPECT_EQ(tie.m_text->m_width, 266);
  EXPECT_EQ(offset.m_text->m_width, 266);
  EXPECT_EQ(top.GetToolbarId(), 47);
  EXPECT_EQ(tie.GetToolbarId(), 48);
  EXPECT_EQ(offset.GetToolbarId(), 49);
  EXPECT_EQ(tie.m_text->GetText(), LoadResString(43));
  EXPECT_EQ(offset.m_text->GetText(), LoadResString(7983));
  EXPECT_FALSE(Placed(offset, offset.m_helpButton));
  offset.ShowButton(false);
  EXPECT_FALSE(Placed(offset, offset.m_baseNodeButton));
  offset.ShowButton(true);
  // The second call must not place the button twice, hence the count of one.
  offset.ShowButton(true);
  EXPECT_EQ(std::count(offset.Items().begin(), offset.Items().end(), offset.m_baseNodeButton), 1);
}

TEST_F(RoadFeatureBarsTest, TheKindTitleKeepsItsTextForAnUnknownKind) {
  CFSSelectRoadFeatureTopbar top;
  EXPECT_EQ(top.m_title->GetText(), LoadResString(7962));
  top.SetKindTitle(2);
  EXPECT_EQ(top.m_title->GetText(), LoadResString(7982));
  // Kind 3 comes right after kind 2, so a title that is kept reads the same as before, text 7982.
  top.SetKindTitle(3);
  EXPECT_EQ(top.m_title->GetText(), LoadResString(7982));
  top.SetKindTitle(1);
  EXPECT_EQ(top.m_title->GetText(), LoadResString(7981));
}

// The text and the list button are placed for each kind tried. Kind 1 adds the segment button and
// two node buttons, 2 + 1 + 2 = 5, and kind 2 leaves out the segment button, which gives 4.
TEST_F(RoadFeatureBarsTest, TheSecondBarShowsTheChoicesOfTheKind) {
  CFSSelectRoadFeatureSecondbar bar;
  EXPECT_EQ(bar.m_text->GetText(), LoadResString(7980));
  EXPECT_TRUE(bar.m_segmentButton->m_inverted);
  EXPECT_FALSE(bar.m_firstNodeButton->m_inverted);
  struct Case {
    int kind;
    std::size_t items;
    bool segment, nodes;
  } cases[] = {{0, 2, false, false}, {1, 5, true, true}, {2, 4, false, true}};
  for (const Case& c : cases) {
    // One bar goes through all cases, so each layout has to take away what the previous one
    // placed: from kind 1 to kind 2 the segment button must go.
    bar.SetLayout(c.kind);
    EXPECT_EQ(bar.Items().size(), c.items) << "kind " << c.kind;
    EXPECT_TRUE(Placed(bar, bar.m_text) && Placed(bar, bar.m_listButton));
    EXPECT_EQ(Placed(bar, bar.m_segmentButton), c.segment);
    EXPECT_EQ(Placed(bar, bar.m_firstNodeButton), c.nodes);
    EXPECT_EQ(Placed(bar, bar.m_secondNodeButton), c.nodes);
  }
}

TEST_F(RoadFeatureBarsTest, TheThirdBarNamesTheOffsetMode) {
  CFSSelectRoadFeatureThirdbar bar;
  EXPECT_EQ(bar.m_text->GetText(), LoadResString(6581));
  bar.SetOffsetMode(true);
  // The title is put together from two texts with a space between them.
  EXPECT_EQ(bar.m_text->GetText(), LoadResString(6279) + u" " + LoadResString(12014));
  EXPECT_TRUE(Placed(bar, &bar.m_offsetBox));
}

// A mode that ends its dialog at once with the result asked for.
class EndingMode : public TestMode {
 public:
  explicit EndingMode(int result) : m_result(result) {}
  bool Enter(CFSBaseMode* previous) override {
    if (!CFSMapMode::Enter(previous)) return false;
    // The request is posted, not carried out here, so Enter returns before the mode is popped.
    PostModeMessage(marvek::modes::kModeCodeRequestPop, m_result);
    return true;
  }

 private:
  int m_result;
};

// A pop with 1 ends the dialog with IDOK, and a pop with 2 ends it with IDCANCEL.
TEST_F(RoadFeatureBarsTest, ThePopRequestsResultDecidesTheDialogsResult) {
  for (int result : {1, 2}) {
    // Registered anew in each round, because the factory captures the result its mode is to end
    // with.
    marvek::modes::ScopedModeRegistration registration(
        kSelectRoadFeatureMode, [result](int) { return std::unique_ptr<CFSBaseMode>(new EndingMode(result)); });
    CFSSelectRoadFeatureModeDlgs dialog;
    EXPECT_EQ(dialog.DoModal(), result == 1 ? IDOK : IDCANCEL) << "pop with " << result;
  }
}

}  // namespace
