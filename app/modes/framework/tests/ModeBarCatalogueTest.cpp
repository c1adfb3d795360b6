// The bars of every mode: each built through the toolbar registry and every button tapped, then
// the operations of the bars that modes call.

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/FixedModeAnswers.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UiKernel.h"

namespace {

using namespace marvek::modes;
using marvek::ui::InjectTap;
using marvek::ui::PumpPending;

// What a tap made the bar's parent receive: a mode message (code, argument) or a window command
// (argument -1).
using Posted = std::pair<unsigned, long long>;
// No row in the table below expects a mode message with argument -1, so the value tells a
// WM_COMMAND apart: {kModeCodeCaptionButton, -1} arrived as a command, {kModeCodeMapMenu, 0} as a
// mode message.
constexpr long long kCommand = -1;

// A real popup window that serves as the bar's parent, because bars report taps by sending
// messages to their parent. It records what arrives, in order, for the test to compare.
class DialogStandIn : public CWnd {
 public:
  DialogStandIn() { CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 0, 700, 240, nullptr, nullptr); }
  ~DialogStandIn() override {
    // Destroying the window here, while this class is still whole, lets its last messages reach
    // the override below and the vector it writes to. From the base destructor on, the override no
    // longer applies.
    if (GetSafeHwnd()) DestroyWindow();
  }
  // Wide enough that no item of a bar overlaps another.
  void Place(CWnd& bar) {
    bar.Create(nullptr, u"bar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 26}, this, 100);
    // The bar's pending messages are handled before the caller goes on, because Tap reads item
    // rectangles straight afterwards.
    PumpPending();
  }
  // Compared as a whole vector, so a missing, extra or reordered post fails the test as surely as
  // a wrong code.
  std::vector<Posted> posted;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A mode message ends here with result 0, whereas a WM_COMMAND is recorded and still goes on
    // to CWnd for its normal handling.
    if (message == kModeMessage) {
      posted.emplace_back(static_cast<unsigned>(wParam), static_cast<long long>(lParam));
      return 0;
    }
    // The low word of wParam is the command id. The high word holds the notification code and has
    // to be cut off, or the id would not match the expected one.
    if (message == WM_COMMAND) posted.emplace_back(static_cast<unsigned>(LOWORD(wParam)), kCommand);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The bar must already be placed, since both its window handle and the item's rectangle are used.
// On return the tap has been processed and its posts are in the dialog's vector.
void Tap(const CFSToolbar& bar, const CFSToolbarItem& item) {
  // A height button is tapped on its value, right of its bitmap.
  const bool height = dynamic_cast<const CFSHeightButton*>(&item) != nullptr;
  // An ordinary item spanning 40 to 80 is tapped at x = 60, its centre. A height button whose
  // right edge is 120 is tapped at x = 117, three pixels inside that edge. Both use the vertical
  // middle.
  POINT p{height ? item.m_rect.right - 3 : (item.m_rect.left + item.m_rect.right) / 2,
          (item.m_rect.top + item.m_rect.bottom) / 2};
  ::ClientToScreen(bar.GetSafeHwnd(), &p);
  InjectTap(p.x, p.y);
  PumpPending();
}

// Sets up the registry, the language texts and the parent window for each test. The tests change
// process-wide settings, so the destructor puts these back; it also runs when an ASSERT leaves a
// test early.
class ModeBarCatalogueTest : public marvek::testing::UiTest {
 protected:
  ModeBarCatalogueTest() { RegisterModeBars(); }
  ~ModeBarCatalogueTest() override {
    UnregisterModeBars();
    gAllSites.General.LastUsedDeviceType = m_deviceType;
    // Level 2 is set outright, not restored from a saved value, so each test leaves level 2 behind
    // whatever was in force before it.
    SetModeUserInterfaceLevel(2);
  }
  marvek::testing::ScopedLanguageFile texts;
  DialogStandIn dialog;

 private:
  // The initializer runs before any test body, so it captures the device type as it was before a
  // test overwrites it.
  int m_deviceType = gAllSites.General.LastUsedDeviceType;
};

// Each bar's id and what its buttons post, in the bar's item order.
struct BarCase {
  // Not a unique key: 43 belongs to two bars and 38 to several, and one bar has -1. That is why
  // the table is keyed by class name.
  int toolbarId;
  std::vector<Posted> buttons;
};

const Posted kMap{kModeCodeMapMenu, 0};
const Posted kHeight{kModeCodeHeightButton, 0};
const Posted kCaptionButton{kModeCodeCaptionButton, kCommand};
const Posted kMenu{kModeCodeOpenModeMenu, 0};
// The three menu buttons share one code and differ only in the argument, so the argument has to be
// compared to tell a swapped pair of buttons.
const std::vector<Posted> kBasicField{kHeight, {kModeCodeOpenModeMenu, 8194}, {kModeCodeOpenModeMenu, 8193},
                                      {kModeCodeOpenModeMenu, 8195}};

// Built on the first call, after the constants above have been initialized, and then kept.
// Returning a reference to the same map keeps an iterator from one call comparable with end() from
// another. An empty list means that tapping whatever buttons the bar has posts nothing.
const std::map<std::string, BarCase>& ExpectedBars() {
  static const std::map<std::string, BarCase> bars = {
      {"CFSModeStakeoutSurfaceTitleBar", {50, {kMap, kHeight}}},
      {"CFSModeStakeoutPlaneTitleBar", {55, {kMap, kHeight}}},
      {"CFSModeStakeoutPtTitleBar", {51, {kMap, kHeight, {kModeCodeTextButton, 0}}}},
      {"CFSModeStakeoutLineTitleBar", {52, {kMap, kHeight, {17746, 0}}}},
      {"CFSModeToolBarForBasicCheckPlane", {0, kBasicField}},
      {"CFSModeToolBarForBasicMeasure", {1, kBasicField}},
      {"CFSModeToolBarForBasicNavigate", {2, kBasicField}},
      {"CFSModeToolBarForSelectPoint", {3, {{20494, 0}, {20493, 0}}}},
      {"CFSModeToolBarForSelectRoad", {5, {{20493, 0}}}},
      {"CFSModeToolBarForTempLineResults", {33, {{20498, 0}, {17186, 0}, {12931, 0}}}},
      {"CFSModeToolBarForSurfaceLine", {6, {}}},
      {"CFSModeToolBarForComputeVolume", {6, {}}},
      {"CFSModeToolBarForVolumeEdit", {7, {}}},
      {"CFSModeToolBarForGenerateContours", {8, {}}},
      {"CFSModeToolBarFor3DViewer", {9, {}}},
      {"CFSModeToolBarForDeletePoints", {10, {}}},
      {"CFSModeToolBarForDeleteLines", {11, {}}},
      {"CFSModeToolBarForComputeInitial", {12, {}}},
      {"CFSModeToolBarForComputeDistance", {13, {}}},
      {"CFSModeToolBarForComputeTotalDistance", {14, {}}},
      {"CFSModeToolBarForComputeAngle", {15, {}}},
      {"CFSModeToolBarForComputeArea", {16, {}}},
      {"CFSModeToolBarForComputeDownAndOut", {17, {}}},
      {"CFSModeToolBarForComputeVolumeBetweenSurfaces", {18, {}}},
      {"CFSModeToolBarForComputeVolumeOfAreaThickness", {19, {}}},
      {"CFSModeToolBarForInitialPointCreation", {20, {}}},
      {"CFSModeToolBarForFreePointPick", {21, {}}},
      {"CFSModeToolBarForEndPointsLineArc", {22, {}}},
      {"CFSModeToolBarForMidPointsLineArc", {23, {}}},
      {"CFSModeToolBarForCreateRadius", {24, {}}},
      {"CFSModeToolBarForSelectTempLine", {25, {}}},
      {"CFSModeToolBarForStartEndPt", {27, {}}},
      {"CFSModeToolBarForSubdivideLine", {28, {}}},
      {"CFSModeToolBarForIntersectLines", {29, {}}},
      {"CFSModeToolBarForSelectRoadforOffset", {32, {}}},
      {"CFSModeToolBarForPCDeletePoints", {34, {}}},
      {"CFSModeToolBar2DPoints", {41, {}}},
      {"CFSModeToolBarUseNoTie", {43, {kCaptionButton}}},
      {"CFSModeToolBarUseOriginal", {43, {kCaptionButton}}},
      {"CFSRoadSurfaceElevationToolbar", {44, {kCaptionButton}}},
      {"CFSModeToolBarForInitialKeyinRoad", {46, {}}},
      {"CFSModeToolBarWithHOffsetEdit", {37, {}}},
      {"CFSModeToolBarForOffsetPoints", {37, {kMenu}}},
      {"CFSModeToolBarForDownOutPoint", {37, {}}},
      {"CFSModeToolBarForPointCreationVOffset", {38, {kCaptionButton}}},
      {"CFSModeToolBarWithSlopeEdit", {38, {}}},
      {"CFSModeToolBarWithPositiveSlopeEdit", {38, {}}},
      // The buttons before the two boxes carry the indicator command: they mark the boxes and post nothing.
      {"CFSVDistEditBarForKeyinRoad", {38, {kCaptionButton, {24580, 0}, {24579, 0}, {17185, 0}}}},
      {"CFSModeToolBarWithAzimuthEdit", {-1, {}}},
      {"CFSModeToolBarForDeflectionFromLine", {30, {}}},
      {"CFSModeToolBarForPointInDirection", {31, {}}},
      {"CFSModeToolBarForBasicSelectLineWithLineEdit", {4, {{20498, 0}, {17186, 0}, {12931, 0}}}},
      {"CFSModeToolBarForNodeCode", {45, {kMenu}}},
      {"CFSModeToolbarWith2EditBoxes", {39, {}}},
      {"CFSModeToolBarWithTemplateStationEdit", {40, {}}},
  };
  return bars;
}

TEST_F(ModeBarCatalogueTest, EveryBarComesFromTheRegistryWithItsIdAndItsButtonsPostTheirCommands) {
  gAllSites.General.LastUsedDeviceType = 1;  // the stakeout point bar's text button
  // The loop only looks up names that the catalogue holds, so it would not notice a bar missing
  // from the catalogue. The size comparison does.
  ASSERT_EQ(ModeBarCatalogue().size(), ExpectedBars().size());
  for (const ModeBarEntry& entry : ModeBarCatalogue()) {
    SCOPED_TRACE(entry.className);
    const auto expected = ExpectedBars().find(entry.className);
    ASSERT_NE(expected, ExpectedBars().end());
    std::unique_ptr<CFSModeToolBar> bar = MakeModeToolbar(entry.className);
    ASSERT_NE(bar, nullptr);
    // The id is held in two places, the built bar and the catalogue entry, and both must agree
    // with the table.
    EXPECT_EQ(bar->GetToolbarId(), expected->second.toolbarId);
    EXPECT_EQ(entry.toolbarId, expected->second.toolbarId);
    dialog.Place(*bar);
    // Cleared after placing, so anything the parent received while the bar was being created does
    // not count as a result of a tap.
    dialog.posted.clear();
    for (CFSToolbarItem* item : bar->Items())
      if (dynamic_cast<CFSToolbarButton*>(item)) Tap(*bar, *item);
    EXPECT_EQ(dialog.posted, expected->second.buttons);
    // The window goes before the bar object does, and before the next pass creates another child
    // with the same id and rectangle in the same dialog.
    bar->DestroyWindow();
  }
}

TEST_F(ModeBarCatalogueTest, TheBasicFieldBarsShowTheirThreeMenuButtonsBeforeASiteIsOpen) {
  // The precondition of this test: with a document open, the result would say nothing about the
  // state before a site is open.
  ASSERT_EQ(GetDocument(), nullptr);
  for (const char* name :
       {"CFSModeToolBarForBasicCheckPlane", "CFSModeToolBarForBasicMeasure", "CFSModeToolBarForBasicNavigate"}) {
    SCOPED_TRACE(name);
    auto bar = MakeModeBar(name);
    auto* field = dynamic_cast<CFSModeToolBarForBasicField*>(bar.get());
    ASSERT_NE(field, nullptr);
    for (CFSModeBitmapButton* button : {field->m_siteSetupButton, field->m_workModeButton, field->m_settingsButton}) {
      EXPECT_TRUE(field->ContainsItem(button));
      EXPECT_EQ(button->m_commandId, kModeCodeOpenModeMenu);
    }
  }
}

TEST_F(ModeBarCatalogueTest, TheStakeoutPointTitleBarFollowsTheDeviceType) {
  gAllSites.General.LastUsedDeviceType = 0;
  // Built with device type 0, the bar already lacks the button, so the constructor applies the
  // device type without a call to UpdateForDevice.
  CFSModeStakeoutPtTitleBar bar;
  EXPECT_FALSE(bar.ContainsItem(bar.m_nextButton));
  gAllSites.General.LastUsedDeviceType = 1;
  bar.UpdateForDevice();
  EXPECT_TRUE(bar.ContainsItem(bar.m_nextButton));
  EXPECT_EQ(bar.m_nextButton->m_buttonWidth, 64);  // beside the title and the height button on 320 pixels
  // A repeated update with an unchanged type must not add the button a second time, hence the
  // count of exactly 1.
  bar.UpdateForDevice();
  EXPECT_EQ(std::count(bar.Items().begin(), bar.Items().end(), bar.m_nextButton), 1);
  gAllSites.General.LastUsedDeviceType = 2;
  bar.UpdateForDevice();
  EXPECT_FALSE(bar.ContainsItem(bar.m_nextButton));
}

TEST_F(ModeBarCatalogueTest, ASelectPointBarWithoutANameShowsAnEmptyFiveTwelfthsItem) {
  CFSModeToolBarForSelectPoint bar;
  bar.ShowTwoValues(1200.5, 3400.25);
  EXPECT_TRUE(bar.ContainsItem(bar.m_display.m_pane));
  EXPECT_EQ(bar.m_display.m_firstValue->GetText(), CString(u"N: ") + FormatCoordinate(1200.5));
  EXPECT_EQ(bar.m_display.m_secondValue->GetText(), CString(u"E: ") + FormatCoordinate(3400.25));
  // An empty name still replaces the two-value pane with the name item; it does not leave the old
  // coordinates showing.
  bar.ShowPointName(CString());
  EXPECT_FALSE(bar.ContainsItem(bar.m_display.m_pane));
  ASSERT_TRUE(bar.ContainsItem(bar.m_display.m_nameItem));
  EXPECT_TRUE(bar.m_display.m_nameItem->GetText().IsEmpty());
  // The multiplication comes first because the division is integral: on 320 pixels, 1600 / 12
  // gives 133, while 320 / 12 * 5 would give 130.
  EXPECT_EQ(bar.m_display.m_nameItem->m_width, 5 * LogicalScreenWidth() / 12);
  bar.ShowPointName(u"P17");
  EXPECT_EQ(bar.m_display.m_nameItem->GetText(), CString(u"Point P17"));

  // Hiding the list button also takes out the blank item, while the pick button stays.
  bar.HideListButtons();
  EXPECT_FALSE(bar.ContainsItem(bar.m_listButton));
  EXPECT_FALSE(bar.ContainsItem(bar.m_firstBlank));
  EXPECT_TRUE(bar.ContainsItem(bar.m_pickButton));
}

TEST_F(ModeBarCatalogueTest, TheOffsetPointsBarInPointModeHasNoEditBox) {
  CFSModeToolBarForOffsetPoints bar;
  EXPECT_TRUE(bar.ContainsItem(&bar.m_box));
  EXPECT_EQ(bar.m_promptItem->GetText(), CString(u"Interval: "));
  // Point mode both removes the box from the bar and disables it, and changes the prompt. The
  // switch back below must undo the removal and the disabling.
  bar.SetPointMode(true);
  EXPECT_FALSE(bar.ContainsItem(&bar.m_box));
  EXPECT_EQ(bar.m_box.m_enabled, 0);
  EXPECT_TRUE(bar.ContainsItem(bar.m_menuButton));
  EXPECT_EQ(bar.m_promptItem->GetText(), LoadResString(7324));
  bar.SetPointMode(false);
  EXPECT_TRUE(bar.ContainsItem(&bar.m_box));
  EXPECT_EQ(bar.m_box.m_enabled, 1);
  EXPECT_EQ(bar.m_box.m_errorText, LoadResString(7322));
}

TEST_F(ModeBarCatalogueTest, SlopeTextIsWrittenInPercentAndTextThatDoesNotReadIsTheNullValue) {
  CFSModeToolBarWithSlopeEdit bar(u"Slope", 110);
  SetBarSlopeText(bar, 0.025);
  EXPECT_EQ(bar.GetToolbarEditText(), FormatSlope(0.025, 1));
  // The value makes a round trip through text, 0.025 being 2.5 percent, so it is compared with a
  // tolerance and not bit for bit.
  EXPECT_NEAR(GetBarSlopeValue(bar), 0.025, 1e-12);
  for (const char16_t* text : {u"abc", u"", u"1:x"}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    bar.SetEditText(text);
    // Compared exactly, because the null value is a fixed marker and not a computed result.
    // Callers must test for it before using the slope; a return of 0 would look like a level
    // slope.
    EXPECT_EQ(GetBarSlopeValue(bar), -9.99e27);
  }
}

TEST_F(ModeBarCatalogueTest, ClearingTheMapTargetRemovesIt) {
  GetGlobalMap().SetMapTargetPosition(CLocation(10.0, 20.0));
  // Checked first so that the later invalid position is known to come from the clearing and not
  // from a target that was never set.
  EXPECT_TRUE(GetGlobalMap().GetTargetPosition().IsValid());
  ClearMapTargetPosition();
  EXPECT_FALSE(GetGlobalMap().GetTargetPosition().IsValid());
}

// A minimal alignment in which only FormatStation does real work: 1500.0 becomes "km 1.5". The
// unusual "km" prefix shows that the bar's text came from the alignment and not from a format of
// its own.
class StationsAsText : public CStationBoxAlignment {
 public:
  bool ParseStation(const CString&, double&) const override { return false; }
  CString FormatStation(double station) const override {
    CString text;
    text.Format(u"km %.1f", station / 1000.0);
    return text;
  }
  void PointAtStation(double, CLocation&) const override {}
  double GetEndStation() const override { return 0.0; }
};

TEST_F(ModeBarCatalogueTest, TheStakeoutLineBarShowsTheStationAsItsAlignmentWritesIt) {
  CFSModeStakeoutLineTitleBar bar;
  EXPECT_FALSE(bar.ContainsItem(bar.m_titleItem));
  ZtRefPtr<StationsAsText> alignment(new StationsAsText);
  bar.ShowStation(alignment.Get(), 1500.0);
  // Find returns -1 when the text is absent. Searching for a part leaves the bar free to put other
  // text around the station.
  EXPECT_NE(bar.m_valueItem->GetText().Find(u"km 1.5"), -1);
  bar.ClearValue();
  EXPECT_EQ(bar.m_valueItem->GetText().Find(u"km"), -1);
}

TEST_F(ModeBarCatalogueTest, CaptionsFollowTheModesValues) {
  struct Case {
    const char* name;
    ModeBarArgs args;
    int level;
    CString caption;
  };
  ModeBarArgs cut;
  // The flag selects the side named in the caption: set, it gives "Cut"; left at its default, as
  // in the "Original Fill slope" case, it gives "Fill".
  cut.flag = true;
  ModeBarArgs given;
  given.caption = u"Tap the first point";
  const Case cases[] = {
      {"CFSModeToolBarForVolumeEdit", {}, 2, LoadResString(6610)},
      {"CFSModeToolBarForVolumeEdit", {}, 1, LoadResString(7252)},
      {"CFSModeToolBarUseNoTie", cut, 2, u"No tie on the Cut side"},
      {"CFSModeToolBarUseOriginal", {}, 2, u"Original Fill slope"},
      {"CFSModeToolBarForFreePointPick", given, 2, u"Tap the first point"},
      {"CFSModeToolBar2DPoints", {}, 2, LoadResString(5571) + u":"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the bar is made, so the level is in force while the caption is chosen. The volume
    // edit bar appears twice in the cases because its text differs between levels 2 and 1.
    SetModeUserInterfaceLevel(c.level);
    auto bar = MakeModeBar(c.name, c.args);
    auto* caption = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(bar.get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->KeptCaption(), c.caption);
  }
}

TEST_F(ModeBarCatalogueTest, TheSurfaceLineBarAndTheTemporaryLineBarFollowTheirConstructorValues) {
  // The temporary bar lives until the end of the full expression, long enough for its text item to
  // be read through the pointer.
  EXPECT_EQ(CFSModeToolBarForSurfaceLine(8).m_textItem->GetText(), LoadResString(6332));
  EXPECT_EQ(CFSModeToolBarForSurfaceLine(2).m_textItem->GetText(), LoadResString(5655));

  CFSModeToolBarForTempLineResults withMenu(true);
  EXPECT_EQ(withMenu.m_textItem->GetText(), LoadResString(7318));
  // Built with true, the bar has no last button at all, so asking to show it must neither create
  // one nor fail on the null pointer.
  withMenu.ShowLastButton(true);
  EXPECT_EQ(withMenu.m_lastButton, nullptr);

  CFSModeToolBarForTempLineResults plain(false);
  plain.ShowLastButton(false);
  EXPECT_FALSE(plain.ContainsItem(plain.m_lastButton));
  plain.ShowLastButton(true);
  EXPECT_TRUE(plain.ContainsItem(plain.m_lastButton));
}

TEST_F(ModeBarCatalogueTest, TheKeyinRoadDistanceBarEnablesBothBoxesTogether) {
  CFSVDistEditBarForKeyinRoad bar(80);
  // One call governs the inherited box and the horizontal one, and both directions are checked so
  // that neither box can stay behind in its old state.
  bar.SetEditEnabled(FALSE);
  EXPECT_EQ(bar.m_box.m_enabled, 0);
  EXPECT_EQ(bar.m_horizontalBox.m_enabled, 0);
  bar.SetEditEnabled(TRUE);
  EXPECT_EQ(bar.m_box.m_enabled, 1);
  EXPECT_EQ(bar.m_horizontalBox.m_enabled, 1);
}

TEST_F(ModeBarCatalogueTest, TheMachineNetworkPairCopies) {
  const CMachineNetworkPair pair{u"Network 3", 3};
  const CMachineNetworkPair copy(pair);
  EXPECT_EQ(copy.text, CString(u"Network 3"));
  EXPECT_EQ(copy.value, 3);
}

}  // namespace
