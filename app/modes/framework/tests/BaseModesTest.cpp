// The base modes against a recording host table: the guarded host calls, binding the bars, the
// request codes, the map mode's view states and objects, composites, blank modes, the icon help,
// the left icon bars and the fixed answers with the toolbar registry.

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/CompositeMode.h"
#include "app/modes/framework/FixedModeAnswers.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/MapMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeDialogs.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/view/MapObjects.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::modes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One call of a host entry.
struct HostCall {
  int entry;
  std::intptr_t first, second, third;
  // Compares the entry and all three arguments, so an expected call must also list the unused
  // arguments as 0.
  bool operator==(const HostCall&) const = default;
};

// Lets a failed expectation print the call's numbers instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const HostCall& c) {
  return out << "entry " << c.entry << " (" << c.first << ", " << c.second << ", " << c.third << ")";
}

// A host whose every entry records its call and answers `answer`.
struct RecordingHost {
  std::vector<HostCall> calls;
  // Differs from 0 and 1 on purpose: a wrapper that passes the answer through gives 7, one that
  // turns it into yes or no gives 1.
  std::intptr_t answer = 7;

  // A table entry is a plain function pointer and cannot carry state. The entry number is
  // therefore a template argument, and the host pointer leads back to the recorder.
  template <int N>
  static std::intptr_t Entry(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* host) {
    auto* self = static_cast<RecordingHost*>(host);
    self->calls.push_back(HostCall{N, first, second, third});
    return self->answer;
  }

  template <int... N>
  ModeHostCallbacks Table(std::integer_sequence<int, N...>) {
    ModeHostCallbacks table;
    // Modes keep a copy of the table with this raw pointer in it, so the recorder must outlive
    // them and must not move.
    table.host = this;
    ((table.entries[N] = &Entry<N>), ...);
    return table;
  }
  // Expands to the numbers 0 to 41, so no entry of the table is left empty.
  ModeHostCallbacks Table() { return Table(std::make_integer_sequence<int, ModeHostCallbacks::kEntries>{}); }

  // The mode messages posted through entry 14.
  std::vector<std::pair<std::intptr_t, std::intptr_t>> Posted() const {
    // Entry 14 also carries ordinary window messages, such as 273 for a command. Those are left
    // out here, and what remains is the code and argument of each mode message.
    std::vector<std::pair<std::intptr_t, std::intptr_t>> posted;
    for (const HostCall& c : calls)
      if (c.entry == kHostPostMessage && c.first == kModeMessage) posted.emplace_back(c.second, c.third);
    return posted;
  }
  std::vector<int> Entries() const {
    std::vector<int> entries;
    for (const HostCall& c : calls) entries.push_back(c.entry);
    return entries;
  }
};

std::intptr_t Address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

class PlainMode : public CFSBaseMode {
 public:
  int GetModeId() override { return 4097; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(1); }
  // Sets the flag directly, without going through Enter, so a test can have an active mode while
  // no host call has been recorded.
  void SetActive(bool active) { m_active = active; }
};

class TestMapMode : public CFSMapMode {
 public:
  int GetModeId() override { return 4099; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(2); }
  // The hooks write into one list, so a test can check which of them ran and in what order.
  void OnPublishPlanObjects() override { published.push_back("plan"); }
  void OnPublishSectionObjects() override { published.push_back("section"); }
  void OnPublishOtherObjects() override { published.push_back("other"); }
  void OnOptionMenu(std::intptr_t menu) override { optionMenus.push_back(menu); }
  void OnBeforeMapCommand() override { published.push_back("before"); }
  void OnAfterMapCommand() override { published.push_back("after"); }
  void SetActive(bool active) { m_active = active; }
  // Changes the state behind the mode's back: no host call is made and the saved state is not
  // touched.
  void SetState(int state) { m_viewState = state; }

  std::vector<std::string> published;
  std::vector<std::intptr_t> optionMenus;
};

class BaseModesTest : public marvek::testing::UiTest {
 protected:
  template <typename Mode>
  std::unique_ptr<Mode> Made() {
    // The table goes in before Create, because a composite mode's inner mode is expected to have
    // the host as soon as Create returns.
    auto mode = std::make_unique<Mode>();
    mode->m_host = host.Table();
    mode->Create();
    return mode;
  }

  marvek::testing::ScopedLanguageFile texts;
  // Modes made inside a test body are destroyed before this member, so the host pointer in them is
  // good to the end.
  RecordingHost host;
};

// ---- the guarded host calls ----

struct WrapperCase {
  const char* name;
  std::function<std::intptr_t(PlainMode&)> call;  // the wrapper's answer (0 for those without one)
  HostCall expected;
  // The answer when the call does not get through, either because the mode is inactive or because
  // the entry is empty. It is 0 in each row but the 3-D view's, where it is 1.
  std::intptr_t notCalled;
  std::intptr_t answer;  // when the host answers 7: 7, 1 for a yes-or-no answer, 0 for none
};

// Lives at namespace scope because its address is part of the expected call: the wrapper has to
// pass on the address of the very box it was given, not of a copy.
const Extents2D kExtent;

// Pointers such as 0x40 are never followed; the recorder only compares them as numbers. A row
// without an answer of its own returns 0 from its lambda. The mode message row shows that
// PostModeMessage goes through entry 14 with the message number put in front of code and argument.
const WrapperCase kWrappers[] = {
    {"run mode menu", [](PlainMode& m) { m.HostRunModeMenu(reinterpret_cast<CFSModeMenu*>(0x40)); return 0; },
     {0, 0x40, 0, 0}, 0, 0},
    {"title bar", [](PlainMode& m) { return m.HostSetTitleBar(); }, {1, -1, 0, 0}, 0, 7},
    {"top bars", [](PlainMode& m) { return m.HostSetTopBars(); }, {2, -1, 0, 0}, 0, 7},
    {"left bars", [](PlainMode& m) { return m.HostSetLeftBars(); }, {3, -1, 0, 0}, 0, 7},
    {"key bar", [](PlainMode& m) { m.HostSetKeyBar(); return 0; }, {4, -1, 0, 0}, 0, 0},
    {"map objects", [](PlainMode& m) { return m.HostSetMapObjects(reinterpret_cast<void*>(0x50)); },
     {5, 0x50, 0, 0}, 0, 7},
    {"hide section hint", [](PlainMode& m) { m.HostHideSectionHint(); return 0; }, {6, 0, 0, 0}, 0, 0},
    {"show section hint", [](PlainMode& m) { m.HostShowSectionHint(); return 0; }, {7, 0, 0, 0}, 0, 0},
    {"section option A", [](PlainMode& m) { m.HostSetSectionOptionA(); return 0; }, {8, 0, 0, 0}, 0, 0},
    {"section option B", [](PlainMode& m) { m.HostSetSectionOptionB(); return 0; }, {9, 0, 0, 0}, 0, 0},
    {"section option C", [](PlainMode& m) { return m.HostSetSectionOptionC(); }, {10, 0, 0, 0}, 0, 7},
    {"section map objects", [](PlainMode& m) { return m.HostSetSectionMapObjects(reinterpret_cast<void*>(0x60)); },
     {11, 0x60, 0, 0}, 0, 7},
    {"post message", [](PlainMode& m) { m.HostPostMessage(273, 13907, 5); return 0; }, {14, 273, 13907, 5}, 0, 0},
    {"mode message", [](PlainMode& m) { m.PostModeMessage(20490, 3); return 0; }, {14, kModeMessage, 20490, 3}, 0, 0},
    {"show position", [](PlainMode& m) { return m.HostShowPosition(reinterpret_cast<void*>(0x70)); },
     {18, 0x70, 0, 0}, 0, 7},
    {"cross-section view active", [](PlainMode& m) { return std::intptr_t{m.HostIsCrossSectionViewActive()}; },
     {20, 0, 0, 0}, 0, 1},
    {"reset view", [](PlainMode& m) { m.ResetView(); return 0; }, {21, 0, 0, 0}, 0, 0},
    {"show 3-D view", [](PlainMode& m) { return std::intptr_t{m.HostShow3DView(true)}; }, {22, 1, 0, 0}, 1, 1},
    {"resume layout", [](PlainMode& m) { return m.HostResumeLayout(); }, {23, 1, 0, 0}, 0, 7},
    {"zoom extents", [](PlainMode& m) { return m.HostZoomExtents(); }, {24, 0, 0, 0}, 0, 7},
    {"show cross-section view", [](PlainMode& m) { return m.HostShowCrossSectionView(); }, {25, 1, 0, 0}, 0, 7},
    {"disable section icon", [](PlainMode& m) { m.HostDisableSectionIconTaps(); return 0; }, {26, 0, 0, 0}, 0, 0},
    {"enable section icon", [](PlainMode& m) { return m.HostEnableSectionIconTaps(); }, {27, 0, 0, 0}, 0, 7},
    {"single line on", [](PlainMode& m) { m.HostSingleLineSectionOn(); return 0; }, {28, 0, 0, 0}, 0, 0},
    {"single line off", [](PlainMode& m) { m.HostSingleLineSectionOff(); return 0; }, {29, 0, 0, 0}, 0, 0},
    {"toggle fixed extent", [](PlainMode& m) { m.HostToggleFixedExtent(); return 0; }, {30, 0, 0, 0}, 0, 0},
    {"unmute side panel", [](PlainMode& m) { return m.HostUnmuteSidePanel(); }, {31, 0, 0, 0}, 0, 7},
    {"mute side panel", [](PlainMode& m) { return m.HostMuteSidePanel(); }, {32, 0, 0, 0}, 0, 7},
    {"show prompt buttons", [](PlainMode& m) { return m.HostShowPromptButtons(); }, {33, 0, 0, 0}, 0, 7},
    {"hide prompt buttons", [](PlainMode& m) { return m.HostHidePromptButtons(); }, {34, 0, 0, 0}, 0, 7},
    {"fixed extent", [](PlainMode& m) { m.HostSetFixedExtent(kExtent); return 0; }, {35, Address(&kExtent), 0, 0},
     0, 0},
    {"layout", [](PlainMode& m) { m.HostLayout(); return 0; }, {37, 0, 0, 0}, 0, 0},
    {"is fixed extent", [](PlainMode& m) { return std::intptr_t{m.HostIsFixedExtent()}; }, {38, 0, 0, 0}, 0, 1},
    {"dialog flag", [](PlainMode& m) { return std::intptr_t{m.HostIsDialogFlagSet()}; }, {41, 0, 0, 0}, 0, 1},
};

// Each row runs three times: on an inactive mode, on an active one, and on an active one whose
// entry has been emptied. The mode is new for each row because the last round damages its table.
TEST_F(BaseModesTest, AnInactiveModeReachesNothingAndGetsTheNotCalledAnswerAnActiveOneItsEntry) {
  for (const WrapperCase& c : kWrappers) {
    SCOPED_TRACE(c.name);
    auto mode = Made<PlainMode>();
    HostCall expected = c.expected;
    // -1 stands for the mode's own bar or list.
    const std::map<int, const void*> own = {{1, mode->Toolbar()},
                                            {2, &mode->TopBars()},
                                            {3, &mode->LeftBars()},
                                            {4, mode->KeyBar()}};
    // Gives the row the address of this mode's own bar or list. The map throws for an entry it
    // lacks, so a new row with -1 needs a line above as well.
    if (expected.first == -1) expected.first = Address(own.at(expected.entry));

    // Forgets whatever was recorded so far, so that only the wrapper's own call counts.
    host.calls.clear();
    EXPECT_EQ(c.call(*mode), c.notCalled);
    EXPECT_THAT(host.calls, IsEmpty());

    mode->SetActive(true);
    EXPECT_EQ(c.call(*mode), c.answer);
    EXPECT_THAT(host.calls, ElementsAre(expected));

    // An empty entry answers as an inactive mode does.
    mode->m_host.entries[expected.entry] = nullptr;
    host.calls.clear();
    EXPECT_EQ(c.call(*mode), c.notCalled);
    EXPECT_THAT(host.calls, IsEmpty());
  }
}

// These two do not go through the active check that guards the wrappers. The mode remembers the id
// asked for last, 4106 after 4105, and Enter forgets it again.
TEST_F(BaseModesTest, SwitchAndPushRequestsPostWhetherOrNotTheModeIsActive) {
  auto mode = Made<PlainMode>();
  mode->SwitchMode(4105);
  mode->PushMode(4106);
  EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodeSwitch, 4105}, std::pair{kModeCodePush, 4106}));
  EXPECT_EQ(mode->RequestedModeId(), 4106);
  mode->Enter(nullptr);
  EXPECT_EQ(mode->RequestedModeId(), CFSBaseMode::kNoRequestedMode);
}

// Bars and panels given to an inactive mode are only stored, and no host entry is called. The
// dialog gets them when the mode is entered or resumed: title bar, top bars, left bars, key bar,
// side panel, map panel.
TEST_F(BaseModesTest, EnterAndResumeHandTheBarsToTheDialogInOrderAndThePanelsAreKeptWhileInactive) {
  auto mode = Made<PlainMode>();
  CFSToolbar top, left, side, panel;
  mode->AddTopBar(&top);
  EXPECT_TRUE(top.m_lineAtBottom);
  mode->AddLeftBar(&left);
  mode->SetSidePanel(&side);
  mode->SetMapPanel(&panel);
  EXPECT_THAT(host.calls, IsEmpty());

  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "resume" : "enter");
    // Cleared before Deactivate, not after it. The six calls expected below therefore also show
    // that deactivating a plain mode calls no host entry, unlike a map mode.
    host.calls.clear();
    mode->Deactivate();
    resume ? mode->Resume() : mode->Enter(nullptr);
    EXPECT_THAT(host.calls, ElementsAre(HostCall{1, Address(mode->Toolbar()), 0, 0},
                                        HostCall{2, Address(&mode->TopBars()), 0, 0},
                                        HostCall{3, Address(&mode->LeftBars()), 0, 0},
                                        HostCall{4, Address(mode->KeyBar()), 0, 0}, HostCall{16, Address(&side), 0, 0},
                                        HostCall{17, Address(&panel), 0, 0}));
  }
  // Entering and resuming have handed the list over twice, yet it still holds the bar once.
  EXPECT_THAT(mode->TopBars(), ElementsAre(&top));

  // Removing a top bar lays an active mode's dialog out again; an unknown bar changes nothing.
  host.calls.clear();
  // This bar was never added, so removing it must not cause a new layout.
  CFSToolbar other;
  mode->RemoveTopBar(&other);
  EXPECT_THAT(host.calls, IsEmpty());
  mode->RemoveTopBar(&top);
  EXPECT_FALSE(mode->HasTopBar(&top));
  EXPECT_THAT(host.Entries(), ElementsAre(kHostLayout));
}

// The argument of a pop request is passed on unchanged, even 5, which is neither of the two known
// results; just 2 sets the flag. An unknown code such as 20490 posts nothing but still counts as
// handled.
TEST_F(BaseModesTest, APopRequestWithTwoSetsTheCancelledFlagAndEveryCodeIsConsumed) {
  struct Case {
    unsigned code;
    std::intptr_t argument;
    std::vector<std::pair<std::intptr_t, std::intptr_t>> posted;
    bool cancelled;
  };
  const Case cases[] = {
      {kModeCodeRequestSwitch, 4105, {{kModeCodeSwitch, 4105}}, false},
      {kModeCodeRequestPush, 4106, {{kModeCodePush, 4106}}, false},
      {kModeCodeRequestPop, 1, {{kModeCodePop, 1}}, false},
      {kModeCodeRequestPop, 2, {{kModeCodePop, 2}}, true},
      {kModeCodeRequestPop, 5, {{kModeCodePop, 5}}, false},
      {20490, 9, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto mode = Made<PlainMode>();
    mode->SetActive(true);
    EXPECT_TRUE(mode->OnModeCommand(c.code, c.argument));
    EXPECT_EQ(host.Posted(), c.posted);
    EXPECT_EQ(mode->IsCancelled(), c.cancelled);
    // The mode is new in each round but the recorder is shared, so its calls must not run on into
    // the next case.
    host.calls.clear();
  }
}

// The search answers null for a toolbar without such a button, so code that uses the result must
// be ready for that.
TEST_F(BaseModesTest, TheHeightButtonIsFoundAmongTheToolbarsItems) {
  class HeightMode : public PlainMode {
   public:
    CFSModeToolBar* CreateToolbar() override { return new CFSModeHeightBar(7); }
  };
  auto plain = Made<PlainMode>();
  EXPECT_EQ(plain->FindHeightButton(), nullptr);
  auto height = Made<HeightMode>();
  // The cast holds because HeightMode's CreateToolbar makes exactly this type.
  EXPECT_EQ(height->FindHeightButton(), static_cast<CFSModeHeightBar*>(height->Toolbar())->m_heightButton);
}

// ---- icon help ----

class IconHelpTest : public BaseModesTest {
 protected:
  IconHelpTest() {
    // The runner is global and the lambda captures this fixture. The earlier runner is kept so
    // that the destructor can put it back before the fixture is gone.
    m_before = SetIconHelpRunner([this](const std::vector<IconHelpLine>& lines) { shown.push_back(lines); });
  }
  ~IconHelpTest() override { SetIconHelpRunner(std::move(m_before)); }

  std::vector<std::vector<IconHelpLine>> shown;

 private:
  IconHelpRunner m_before;
};

TEST_F(IconHelpTest, TheIconHelpListsTheLeftBarsHelpItemsThenTheModesLinesAndIsNotShownWithoutLines) {
  // The last argument is the help text id. The button with 0 sits on the bar in each case and must
  // never give a line; the other one's 5260 comes out as "Select Point".
  CFSModeIconButton withHelp(20490, 20615, 1, 5260), withoutHelp(20491, 20616, 2, 0);
  struct Case {
    const char* name;
    bool helpButton;
    bool extraLine;
    std::vector<std::pair<unsigned, std::u16string>> lines;  // empty: no dialog
  };
  const Case cases[] = {
      {"no texts and no extra lines", false, false, {}},
      {"a button with help", true, false, {{20615, u"Select Point"}}},
      {"an extra line only", false, true, {{14385, u"Clear"}}},
      {"both", true, true, {{20615, u"Select Point"}, {14385, u"Clear"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    auto mode = Made<PlainMode>();
    CFSModeIconButtonLeftMapBar bar;
    bar.AddIcon(&withoutHelp);
    if (c.helpButton) bar.AddIcon(&withHelp);
    mode->AddLeftBar(&bar);
    if (c.extraLine) mode->m_iconHelpLines.push_back(IconHelpLine{14385, u"Clear"});
    mode->SetActive(true);
    // The code counts as handled even when there are no lines and the runner is not called.
    EXPECT_TRUE(mode->OnModeCommand(kModeCodeIconHelp, 0));
    if (c.lines.empty()) {
      EXPECT_THAT(shown, IsEmpty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(shown[0][i].imageId, c.lines[i].first);
      EXPECT_EQ(shown[0][i].text, CString(c.lines[i].second.c_str()));
    }
  }
}

// ---- map modes ----

TEST_F(BaseModesTest, AMapModeInTheCrossSectionViewReturnsToThePlanViewWhenEntered) {
  auto mode = Made<TestMapMode>();
  // Puts the mode into the state it would have if it had been left in the cross-section view.
  mode->SetState(CFSMapMode::kViewSection);
  mode->Enter(nullptr);
  // Entering also sends bars and objects, so the view calls are picked out. The section state 2 is
  // sent first, then the plan state 1, and last the cross-section view is closed. State 2 stays
  // behind as the saved one.
  std::vector<HostCall> view;
  for (const HostCall& c : host.calls)
    if (c.entry == kHostSetViewState || c.entry == kHostCloseCrossSectionView) view.push_back(c);
  EXPECT_THAT(view, ElementsAre(HostCall{13, 2, 0, 0}, HostCall{13, 1, 0, 0}, HostCall{21, 0, 0, 0}));
  EXPECT_EQ(mode->ViewState(), CFSMapMode::kViewPlan);
  EXPECT_EQ(mode->SavedViewState(), CFSMapMode::kViewSection);
}

// Each change saves the state it leaves, except when that state is hidden. Going from plan to
// section saves plan, from section to hidden saves section, and from hidden back to plan leaves
// section in place. The flags travel as the second argument of entry 13.
TEST_F(BaseModesTest, ViewStatesAreSavedUnlessTheMapIsHidden) {
  auto mode = Made<TestMapMode>();
  mode->SetActive(true);
  mode->SetViewState(CFSMapMode::kViewSection, 0);
  EXPECT_EQ(mode->SavedViewState(), CFSMapMode::kViewPlan);
  mode->SetViewState(CFSMapMode::kViewHidden, 0);
  EXPECT_EQ(mode->SavedViewState(), CFSMapMode::kViewSection);
  mode->SetViewState(CFSMapMode::kViewPlan, 4);
  EXPECT_EQ(mode->SavedViewState(), CFSMapMode::kViewSection);
  EXPECT_EQ(mode->ViewFlags(), 4);
  EXPECT_THAT(host.calls, ElementsAre(HostCall{13, 2, 0, 0}, HostCall{13, 0, 0, 0}, HostCall{13, 1, 4, 0}));
}

// The plan and section states run their hook and then hand over the object list, through entry 5
// or entry 11. The kept state runs its hook alone, and the other two do nothing.
TEST_F(BaseModesTest, AMapModePublishesItsObjectsByViewState) {
  struct Case {
    int state;
    std::vector<std::string> published;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {CFSMapMode::kViewHidden, {}, {}},
      {CFSMapMode::kViewPlan, {"plan"}, {kHostSetMapObjects}},
      {CFSMapMode::kViewSection, {"section"}, {kHostSetSectionMapObjects}},
      {CFSMapMode::kViewKept, {"other"}, {}},
      {CFSMapMode::kViewActive, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    auto mode = Made<TestMapMode>();
    mode->SetActive(true);
    mode->SetState(c.state);
    mode->PublishMapObjects();
    EXPECT_EQ(mode->published, c.published);
    EXPECT_EQ(host.Entries(), c.entries);
    // Both maps are given the same list; the mode has no separate one for the cross-section.
    for (const HostCall& call : host.calls) EXPECT_EQ(call.first, Address(&mode->MapObjects()));
    host.calls.clear();
  }
}

TEST_F(BaseModesTest, AMapModesObjectsAreHeldByTheModeUntilItExitsAndDeactivatingClearsTheMaps) {
  auto mode = Made<TestMapMode>();
  mode->Enter(nullptr);
  // The third location has no first coordinate, which makes AddMapPoint answer null and add
  // nothing.
  const CLocation a{10, 20, 0}, b{30, 40, 0}, unset{kNullValue, 20, 0};
  ZtRefPtr<CMapPointObj> marker = mode->AddMapMarker(a, 4);
  ASSERT_TRUE(marker);
  // AddMapMarker takes no colour or selection, so the values checked here are the ones it fills in
  // itself.
  EXPECT_EQ(marker->color, 0xff0000u);
  EXPECT_TRUE(marker->selected);
  EXPECT_FALSE(marker->keepFullSize);
  EXPECT_EQ(marker->radius, 4);
  EXPECT_FALSE(mode->AddMapPoint(unset, 3, false, 0x00ff00));
  ZtRefPtr<CMapLineObj> line = mode->AddMapLine(a, b, 0x0000ff, 2, false, true);
  EXPECT_TRUE(line->arrow);
  EXPECT_EQ(line->penWidth, 2);
  EXPECT_TRUE(mode->AddMapInfiniteLine(a, 1.0, 1, true));
  CMapObjectList other;
  CreateMapLineObj(other, b, a, 0, 0, false, false);
  mode->AddMapObjects(other);
  // Four objects: the marker, the line, the infinite line and the one from the other list. The
  // refused point is not among them.
  EXPECT_EQ(mode->MapObjects().GetSize(), 4);
  // The object is shared, not copied: one reference belongs to the other list and one to the mode.
  EXPECT_EQ(other[0]->GetRefCount(), 2);

  host.calls.clear();
  mode->Deactivate();
  // Null through entry 5 takes the objects off the plan map, and null through entry 12 clears the
  // alignment layer.
  EXPECT_THAT(host.calls, ElementsAre(HostCall{5, 0, 0, 0}, HostCall{12, 0, 0, 0}));
  EXPECT_FALSE(mode->IsActive());

  // Deactivating only withdrew the list from the dialog; the mode still holds the marker next to
  // this test's pointer. The count falls to 1 when Exit empties the list.
  EXPECT_EQ(marker->GetRefCount(), 2);
  mode->Exit();
  EXPECT_EQ(marker->GetRefCount(), 1);
  EXPECT_EQ(other[0]->GetRefCount(), 1);
  EXPECT_EQ(mode->MapObjects().GetSize(), 0);
  EXPECT_EQ(mode->m_host.host, nullptr);
}

// The single call expected shows two things: adding a marker does not publish by itself, and
// clearing does so at once, with the list's address and not null.
TEST_F(BaseModesTest, ClearingTheObjectsPublishesTheEmptyList) {
  auto mode = Made<TestMapMode>();
  mode->SetActive(true);
  mode->AddMapMarker(CLocation{1, 2, 0}, 3);
  mode->ClearMapObjects();
  EXPECT_EQ(mode->MapObjects().GetSize(), 0);
  EXPECT_THAT(host.calls, ElementsAre(HostCall{5, Address(&mode->MapObjects()), 0, 0}));
}

// The map menu code is not handled on the spot but posted as window command 273. Taps and keys
// answer false, which tells the caller that they are still unhandled. The view type code changes
// the state without any host call: argument 1 gives state 2 and argument 0 gives state 1.
TEST_F(BaseModesTest, AMapModeHandlesMapCodesAndLeavesTapsAndKeysToTheDialog) {
  struct Case {
    unsigned code;
    std::intptr_t argument;
    bool answer;
    std::vector<HostCall> calls;
    std::vector<std::string> published;
    int viewState;
  };
  const Case cases[] = {
      {kModeCodeMapMenu, 0, true, {{14, 273, 13907, 0}}, {}, 1},
      {kModeCodeOptionMenu, 0, true, {}, {}, 1},
      {kModeCodeBeforeMapCommand, 0, true, {}, {"before"}, 1},
      {kModeCodeAfterMapCommand, 0, true, {}, {"after"}, 1},
      {kModeCodeTap, 0x1000, false, {}, {}, 1},
      {kModeCodeKey, 13, false, {}, {}, 1},
      {kModeCodeViewType, 1, true, {}, {}, 2},
      {kModeCodeViewType, 0, true, {}, {}, 1},
      {kModeCodeRequestPop, 1, true, {{14, kModeMessage, kModeCodePop, 1}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto mode = Made<TestMapMode>();
    mode->SetActive(true);
    // A new map mode is already in the plan state, so it must start from the section state for the
    // change back to show.
    if (c.code == kModeCodeViewType && c.argument == 0) mode->SetState(CFSMapMode::kViewSection);
    EXPECT_EQ(mode->OnModeCommand(c.code, c.argument), c.answer);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(mode->published, c.published);
    EXPECT_EQ(mode->ViewState(), c.viewState);
    host.calls.clear();
  }
  // The loop's modes are gone, so a new one shows that the option menu's argument reaches the hook
  // unchanged.
  auto mode = Made<TestMapMode>();
  mode->SetActive(true);
  mode->OnModeCommand(kModeCodeOptionMenu, 0x2000);
  EXPECT_THAT(mode->optionMenus, ElementsAre(0x2000));
}

// The dialog gets the object as a plain integer, so the mode must hold a reference of its own
// while the entry runs: the count is 2 inside the call and 1 again after it.
TEST_F(BaseModesTest, TheAlignmentLayerObjectIsHeldAcrossTheCall) {
  class Design : public ZtRefCount {};
  auto mode = Made<TestMapMode>();
  mode->SetActive(true);
  ZtRefPtr<Design> design(new Design);
  int countDuringCall = 0;
  // The lambda captures nothing, as it has to become a plain function pointer. It reports the
  // count through the host pointer instead.
  mode->m_host.entries[kHostSetAlignmentLayerObject] = [](std::intptr_t, std::intptr_t object, std::intptr_t,
                                                          void* count) -> std::intptr_t {
    *static_cast<int*>(count) = reinterpret_cast<Design*>(object)->GetRefCount();
    return 3;
  };
  // From here the host pointer is the counter. The recording entries must no longer be called on
  // this mode, because they would take it for a RecordingHost.
  mode->m_host.host = &countDuringCall;
  EXPECT_EQ(mode->SetAlignmentLayerObject(1, design.Get()), 3);
  EXPECT_EQ(countDuringCall, 2);
  EXPECT_EQ(design->GetRefCount(), 1);
}

// ---- left icon bars ----

class LeftBarTest : public BaseModesTest {
 protected:
  // The first and third buttons share image 20615 but differ in value, 1 and 3. Only the first two
  // go into the set, so the tests can tell whether a button was found by its image, its value or
  // its place in the set.
  LeftBarTest() : first(20490, 20615, 1, 0), second(20490, 20616, 2, 0), third(20490, 20615, 3, 0) {
    set.Add(&first);
    set.Add(&second);
  }
  std::vector<BOOL> Inverted() const { return {first.m_inverted, second.m_inverted, third.m_inverted}; }

  CFSModeIconButton first, second, third;
  CFSModeIconButtonSet set;
  CFSModeIconButtonLeftMapBar bar;
};

// Buttons appear in the order of the refresh calls, not in the order of the set, and asking for
// the same image again adds nothing. An image the set does not know is ignored.
TEST_F(LeftBarTest, RefreshButtonAddsOnlyTheSetsButtonOfTheIconOnce) {
  EXPECT_TRUE(bar.m_vertical);
  bar.SetIconButtonSet(&set);
  bar.RefreshButton(20999);
  EXPECT_THAT(bar.Icons(), IsEmpty());
  EXPECT_THAT(bar.Items(), IsEmpty());
  bar.RefreshButton(20616);
  bar.RefreshButton(20615);
  bar.RefreshButton(20616);
  EXPECT_THAT(bar.Icons(), ElementsAre(&second, &first));
  EXPECT_THAT(bar.Items(), ElementsAre(&second, &first));
  EXPECT_TRUE(bar.HasItemValue(1));
  // The third button has the same image as the first but is not in the set, so its value must not
  // turn up on the bar.
  EXPECT_FALSE(bar.HasItemValue(3));

  bar.ResetButtons();
  EXPECT_THAT(bar.Icons(), IsEmpty());
  EXPECT_THAT(bar.Items(), IsEmpty());
  // Resetting empties the bar but keeps the link to the set, so later refreshes can fill it again.
  EXPECT_EQ(bar.m_iconSet, &set);

  // A bar that was never given a set must take a refresh quietly and stay empty.
  CFSModeIconButtonLeftMapBar empty;
  empty.RefreshButton(20615);
  EXPECT_THAT(empty.Icons(), IsEmpty());
}

TEST_F(LeftBarTest, SelectingAValueInvertsOnlyItsButtonAndAnUnknownValueNone) {
  // This item is no icon button, so inverting and selecting have to pass over it.
  CFSBlankItem blank(3);
  bar.AddItem(&blank, 0);
  bar.AddIcon(&first);
  bar.AddIcon(&second);
  bar.AddIcon(&third);
  bar.SetAllIconsInverted(TRUE);
  EXPECT_THAT(Inverted(), ElementsAre(TRUE, TRUE, TRUE));
  bar.SelectModeIcon(2);
  EXPECT_THAT(Inverted(), ElementsAre(FALSE, TRUE, FALSE));
  // No button has value 9. The earlier choice is cleared all the same, which leaves the bar
  // without a selected icon.
  bar.SelectModeIcon(9);
  EXPECT_THAT(Inverted(), ElementsAre(FALSE, FALSE, FALSE));

  bar.RemoveAllIcons();
  EXPECT_THAT(bar.Icons(), IsEmpty());
  // The blank item is gone too: the whole item list is emptied, not just the icons.
  EXPECT_THAT(bar.Items(), IsEmpty());
}

// Each bar is asked whether it holds the value before anything is selected. Value 7 is on none of
// them, so nothing changes, although selecting it on a bar directly would clear that bar. Value 1
// is on one bar, so the second button is cleared while the third, on another bar, stays inverted.
TEST_F(LeftBarTest, UpdateToolbarItemSelectsTheValueOnTheLeftBarsHoldingItAndChangesNothingElse) {
  auto mode = Made<PlainMode>();
  CFSModeIconButtonLeftMapBar otherBar;
  CFSToolbar plainBar;
  bar.AddIcon(&first);
  bar.AddIcon(&second);
  otherBar.AddIcon(&third);
  // An ordinary toolbar stands first among the left bars, so the update must step over a bar that
  // is not an icon bar.
  mode->AddLeftBar(&plainBar);
  mode->AddLeftBar(&bar);
  mode->AddLeftBar(&otherBar);
  second.m_inverted = TRUE;
  third.m_inverted = TRUE;

  mode->UpdateToolbarItem(7);
  EXPECT_THAT(Inverted(), ElementsAre(FALSE, TRUE, TRUE));
  mode->UpdateToolbarItem(1);
  EXPECT_THAT(Inverted(), ElementsAre(TRUE, FALSE, TRUE));
}

TEST_F(LeftBarTest, AMapModeHasAHelpItemWhenAnyLeftBarItemCarriesAHelpText) {
  auto mode = Made<TestMapMode>();
  bar.AddIcon(&first);
  mode->AddLeftBar(&bar);
  EXPECT_FALSE(mode->HasHelpItem());
  // The help text is set before the button is added, so the second check sees a bar whose later
  // item carries one.
  second.m_helpTextId = 5260;
  bar.AddIcon(&second);
  EXPECT_TRUE(mode->HasHelpItem());
}

// ---- composite modes ----

class InnerMode : public PlainMode {
 public:
  explicit InnerMode(int id) : m_id(id) {}
  int GetModeId() override { return m_id; }
  bool Enter(CFSBaseMode* previous) override {
    enteredWith = previous;
    PlainMode::Enter(previous);
    return enterAnswer;
  }
  // The count is kept outside this object, because the composite deletes its inner mode on exit.
  // The answer false lets the test see that the composite returns the inner mode's answer.
  bool Exit() override {
    ++*exits;
    PlainMode::Exit();
    return false;
  }
  bool OnModeCommand(unsigned code, std::intptr_t argument) override {
    commands.emplace_back(code, argument);
    // Refuses code 20499 alone, so a test can see both answers come back through the composite.
    return code != 20499;
  }
  // Gives a toolbar id that depends on the mode id: 4156 ends in 6, which makes 36.
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(30 + m_id % 10); }

  int m_id;
  bool enterAnswer = true;
  CFSBaseMode* enteredWith = nullptr;
  int* exits = nullptr;
  std::vector<std::pair<unsigned, std::intptr_t>> commands;
};

class TestComposite : public CFSBaseCompositeMode {
 public:
  explicit TestComposite(int id, std::vector<std::string>* log) : CFSBaseCompositeMode(id), m_log(log) {}
  // The shift by 100 makes a mapped argument easy to recognise: a request for 4157 is posted as
  // 4257.
  std::intptr_t MapRequestArgument(std::intptr_t argument) override { return argument + 100; }
  std::unique_ptr<CFSBaseMode> CreateInner(int modeId) override {
    auto inner = std::make_unique<InnerMode>(modeId);
    // The pointer has to be set here, since Exit writes through it without a check.
    inner->exits = &innerExits;
    return inner;
  }
  void OnFirstInstance() override { m_log->push_back("first"); }
  void OnLastInstance() override { m_log->push_back("last"); }
  // Usable between Create and Exit; before and after that the composite has no inner mode.
  InnerMode* TheInner() const { return static_cast<InnerMode*>(Inner()); }

  int innerExits = 0;

 private:
  std::vector<std::string>* m_log;
};

// Switch and push requests are mapped and posted by the composite and never reach the inner mode,
// whose list holds just the two other codes. The composite shows the inner mode's toolbar as its
// own.
TEST_F(BaseModesTest, ACompositeForwardsUnknownCodesToItsInnerModeAndMapsSwitchAndPushRequests) {
  std::vector<std::string> log;
  TestComposite composite(4156, &log);
  composite.m_host = host.Table();
  composite.Create();
  InnerMode* inner = composite.TheInner();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->m_host.host, &host);
  EXPECT_EQ(inner->m_id, 4156);
  EXPECT_EQ(composite.GetModeId(), 4156);
  EXPECT_EQ(composite.Toolbar()->GetToolbarId(), 36);

  PlainMode previous;
  EXPECT_TRUE(composite.Enter(&previous));
  EXPECT_TRUE(composite.IsActive());
  EXPECT_EQ(inner->enteredWith, &previous);
  host.calls.clear();

  EXPECT_TRUE(composite.OnModeCommand(kModeCodeRequestSwitch, 4157));
  EXPECT_TRUE(composite.OnModeCommand(kModeCodeRequestPush, 4158));
  EXPECT_TRUE(composite.OnModeCommand(20490, 5));
  EXPECT_FALSE(composite.OnModeCommand(20499, 13));
  EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodeSwitch, 4257}, std::pair{kModeCodePush, 4258}));
  EXPECT_THAT(inner->commands, ElementsAre(std::pair{20490u, 5}, std::pair{20499u, 13}));

  host.calls.clear();
  // Both modes get the cancelled flag, but the pop is posted once. A second post would end another
  // mode as well.
  EXPECT_TRUE(composite.OnModeCommand(kModeCodeRequestPop, 2));
  EXPECT_TRUE(composite.IsCancelled());
  EXPECT_TRUE(inner->IsCancelled());
  EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodePop, 2}));

  EXPECT_TRUE(composite.Deactivate());
  EXPECT_FALSE(composite.IsActive());
  EXPECT_FALSE(inner->IsActive());
  EXPECT_FALSE(composite.Exit());  // the inner mode's answer
  // Read from the composite's own counter, because the inner mode no longer exists.
  EXPECT_EQ(composite.innerExits, 1);
  EXPECT_EQ(composite.Inner(), nullptr);
}

// The count is shared by all composites in the process. The hook for the first runs when it rises
// from 0, and the hook for the last runs on the exit that brings it back to 0.
TEST_F(BaseModesTest, TheFirstCompositeMadeAndTheLastExitedAreTold) {
  std::vector<std::string> log;
  // A composite left alive by an earlier test would spoil each number below, so the test stops
  // here in that case.
  ASSERT_EQ(CFSBaseCompositeMode::LiveCount(), 0);
  auto a = std::make_unique<TestComposite>(4161, &log);
  auto b = std::make_unique<TestComposite>(4162, &log);
  a->Create();
  b->Create();
  EXPECT_EQ(CFSBaseCompositeMode::LiveCount(), 2);
  a->Exit();
  EXPECT_THAT(log, ElementsAre("first"));
  b->Exit();
  EXPECT_THAT(log, ElementsAre("first", "last"));
  // Both have already left the count in Exit, so deleting them must not lower it a second time.
  a.reset();
  b.reset();
  EXPECT_EQ(CFSBaseCompositeMode::LiveCount(), 0);

  // One deleted without Exit leaves the count all the same.
  auto c = std::make_unique<TestComposite>(4163, &log);
  c->Create();
  EXPECT_EQ(CFSBaseCompositeMode::LiveCount(), 1);
  c.reset();
  EXPECT_EQ(CFSBaseCompositeMode::LiveCount(), 0);
  // Deletion lowers the count but does not run the hook for the last one: the log gains a "first"
  // and no further "last".
  EXPECT_THAT(log, ElementsAre("first", "last", "first"));
}

// ---- blank modes ----

class RecordingWait : public ModeWaitDialog {
 public:
  explicit RecordingWait(std::vector<std::string>* log) : m_log(log) { m_log->push_back("open"); }
  ~RecordingWait() override { m_log->push_back("close"); }
  void BeginWaitCursor() override { m_log->push_back("cursor on"); }
  void EndWaitCursor() override { m_log->push_back("cursor off"); }

 private:
  std::vector<std::string>* m_log;
};

class BlankModesTest : public BaseModesTest {
 protected:
  BlankModesTest() {
    // The text and range are logged before the dialog is made, so "text" comes ahead of "open" in
    // the log.
    m_maker = SetWaitDialogMaker([this](unsigned textId, int range) {
      log.push_back("text " + std::to_string(textId) + ", range " + std::to_string(range));
      return std::make_unique<RecordingWait>(&log);
    });
  }
  // The maker, the work functions and the registered ids are global. All are taken back here so
  // that later tests start without them, even if a test stopped halfway.
  ~BlankModesTest() override {
    SetWaitDialogMaker(std::move(m_maker));
    for (int id : {4110, 4111, 4112, 4113, 4114, 4134}) {
      SetBlankModeWork(id, nullptr);
      UnregisterMode(id);
    }
  }

  std::vector<std::string> log;

 private:
  WaitDialogMaker m_maker;
};

// A blank mode does its work inside Enter and then posts one request. It posts the request code
// 20483 or 20485 and not the final switch or pop code, so the request still passes through command
// handling.
TEST_F(BlankModesTest, TheFrameworksBlankModesRunTheirWorkInEnterAndPostItsRequest) {
  RegisterFrameworkModes();
  for (int id : {4110, 4111, 4112, 4113, 4114, 4134}) {
    SCOPED_TRACE(id);
    std::unique_ptr<CFSBaseMode> mode = MakeMode(id);
    ASSERT_NE(mode, nullptr);
    mode->m_host = host.Table();
    mode->Create();
    EXPECT_EQ(mode->GetModeId(), id);
    EXPECT_TRUE(mode->IsBusy());
    EXPECT_EQ(mode->Toolbar()->GetToolbarId(), -1);

    // Without its work the mode pops itself as cancelled.
    host.calls.clear();
    EXPECT_TRUE(mode->Enter(nullptr));
    EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodeRequestPop, 2}));

    int ran = 0;
    // The work is stored globally and refers to this round's counter, so it must not run again
    // after the round ends; the fixture removes it.
    SetBlankModeWork(id, [&ran](CFSBlankMode& blank) {
      ++ran;
      EXPECT_TRUE(blank.IsActive());
      return BlankModeRequest{kModeCodeRequestSwitch, 4097};
    });
    host.calls.clear();
    // The first Enter left the mode active, so it is deactivated before it is entered again.
    mode->Deactivate();
    EXPECT_TRUE(mode->Enter(nullptr));
    EXPECT_EQ(ran, 1);
    EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodeRequestSwitch, 4097}));
    mode->Exit();
  }
  EXPECT_NE(dynamic_cast<CFSEnterLineNameMode*>(MakeMode(4134).get()), nullptr);
}

// The old dialog closes before the next one is made, so there are never two at once. The cursor
// calls go to whichever dialog is open: on to the first, off to the second.
TEST_F(BlankModesTest, TheWaitDialogIsReplacedByTheNextAndClosedOnExit) {
  CFSChangeDesignMode mode;
  mode.m_host = host.Table();
  mode.Create();
  mode.SetWaitCursor(true);  // no dialog: nothing
  EXPECT_THAT(log, IsEmpty());
  SetBlankModeWork(CFSChangeDesignMode::kModeId, [](CFSBlankMode& blank) {
    blank.ShowWait(CFSBlankMode::kWaitTextId);
    blank.SetWaitCursor(true);
    return BlankModeRequest{kModeCodeCancelModes, 0};
  });
  mode.Enter(nullptr);
  EXPECT_THAT(host.Posted(), ElementsAre(std::pair{kModeCodeCancelModes, 0}));
  // The dialog stays open after the work has returned and its request is posted; it closes on the
  // next ShowWait or on Exit.
  EXPECT_TRUE(mode.IsWaitShown());
  mode.ShowWait(5316);
  mode.SetWaitCursor(false);
  EXPECT_TRUE(mode.Exit());
  EXPECT_FALSE(mode.IsWaitShown());
  EXPECT_EQ(mode.m_host.host, nullptr);
  EXPECT_THAT(log, ElementsAre("text 5316, range 100", "open", "cursor on", "close", "text 5316, range 100", "open",
                               "cursor off", "close"));
}

// ---- the mode factory's table ----

TEST_F(BaseModesTest, IdsNoModeHasCannotBeRegistered) {
  // A refused id must also give no mode afterwards. The neighbour 4107 is accepted below, so the
  // refusal is about these ids and not about the maker.
  for (int id : {4108, 4115, 4121, 4122, 4123, 4174, 4096, 4180}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(RegisterMode(id, [](int) { return std::make_unique<PlainMode>(); }));
    EXPECT_EQ(MakeMode(id), nullptr);
  }
  ScopedModeRegistration registration(4107, [](int) { return std::make_unique<PlainMode>(); });
  EXPECT_NE(MakeMode(4107), nullptr);
}

// ---- fixed answers and the toolbar registry ----

TEST_F(BaseModesTest, TheFixedAnswerTableBuildsEachToolbarThroughTheRegistry) {
  // Only these two toolbar classes are registered, with ids 2 and 32 that the rows for modes 4098
  // and 4109 are then checked against.
  ScopedModeToolbarRegistration navigate("CFSModeToolBarForBasicNavigate",
                                         [] { return std::make_unique<CFSModeToolBar>(2); });
  ScopedModeToolbarRegistration offset("CFSModeToolBarForSelectRoadforOffset",
                                       [] { return std::make_unique<CFSModeToolBar>(32); });
  const std::map<int, int> registryIds = {{4098, 2}, {4109, 32}};
  int rows = 0;
  for (const ModeFixedAnswers& row : ModeFixedAnswerTable()) {
    SCOPED_TRACE(row.className);
    ++rows;
    // Compares addresses: the lookup must answer the row in the table itself, not a copy.
    EXPECT_EQ(FindModeFixedAnswers(row.modeId), &row);
    std::unique_ptr<CFSModeToolBar> bar = MakeFixedAnswerToolbar(row);
    switch (row.toolbarSource) {
      case ModeToolbarSource::kRegistry:
        ASSERT_NE(bar, nullptr);
        // Throws for a mode id missing from the map, so a new row that uses the registry also
        // needs a registration and an id above.
        EXPECT_EQ(bar->GetToolbarId(), registryIds.at(row.modeId));
        break;
      case ModeToolbarSource::kBlank:
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetToolbarId(), -1);
        break;
      case ModeToolbarSource::kInherited:
        EXPECT_EQ(bar, nullptr);
        break;
    }
  }
  // Guards against a short or empty table, for which the loop would pass without checking
  // anything.
  EXPECT_EQ(rows, 15);
  EXPECT_EQ(FindModeFixedAnswers(4097), nullptr);

  const ModeFixedAnswers* breakLine = FindModeFixedAnswers(4127);
  ASSERT_NE(breakLine, nullptr);
  EXPECT_EQ(breakLine->lineKind, 8);
  EXPECT_EQ(breakLine->titleTextId, 7009u);
  EXPECT_EQ(FindModeFixedAnswers(4144)->captionTextId, 7128u);
}

// An empty class name and a missing maker are refused and leave nothing registered. The nested
// scopes show that the latest registration wins and that each one puts back its predecessor when
// it ends: id 2 inside, id 1 after it, then none.
TEST_F(BaseModesTest, TheToolbarRegistryAnswersNullForAnUnregisteredClassAndRestoresWhatWasBefore) {
  EXPECT_EQ(MakeModeToolbar("CFSModeToolBarForBasicNavigate"), nullptr);
  EXPECT_FALSE(RegisterModeToolbar("", [] { return std::make_unique<CFSModeToolBar>(1); }));
  EXPECT_FALSE(RegisterModeToolbar("CFSModeToolBarForBasicNavigate", nullptr));
  {
    ScopedModeToolbarRegistration outer("CFSModeToolBarForBasicNavigate",
                                        [] { return std::make_unique<CFSModeToolBar>(1); });
    {
      ScopedModeToolbarRegistration inner("CFSModeToolBarForBasicNavigate",
                                          [] { return std::make_unique<CFSModeToolBar>(2); });
      EXPECT_EQ(MakeModeToolbar("CFSModeToolBarForBasicNavigate")->GetToolbarId(), 2);
    }
    EXPECT_EQ(MakeModeToolbar("CFSModeToolBarForBasicNavigate")->GetToolbarId(), 1);
  }
  EXPECT_FALSE(IsModeToolbarRegistered("CFSModeToolBarForBasicNavigate"));
}

}  // namespace
