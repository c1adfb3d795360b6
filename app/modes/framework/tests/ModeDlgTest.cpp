// The mode dialog with recording modes, headless: the controller's start, mode messages, keys,
// the soft keys and the hardware Enter and Escape keys, layout, panels, the 42 host callbacks and
// the basic-mode screen's exit choice.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/map/tests/FakeMapHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/ui/InstrumentHooks.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

namespace fs = std::filesystem;
using namespace marvek::modes;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Command = std::pair<unsigned, std::intptr_t>;

constexpr int kFirst = 4097, kChild = 4098;
constexpr unsigned kKeyTaken = 'Q';

// What a recording mode does; looked up at each call.
struct Behaviour {
  bool canStart = true;
};
std::map<int, Behaviour> g_behaviour;

class RecordingMode : public CFSBaseMode {
 public:
  explicit RecordingMode(int id) : m_id(id) {}
  bool CanStart() override { return g_behaviour[m_id].canStart; }
  bool Enter(CFSBaseMode* previous) override {
    ++enters;
    previousCancelled.push_back(previous && previous->IsCancelled());
    return CFSBaseMode::Enter(previous);
  }
  int GetModeId() override { return m_id; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(m_id); }
  bool OnModeCommand(unsigned code, std::intptr_t argument) override {
    commands.emplace_back(code, argument);
    if (code == kModeCodeKey) return argument == kKeyTaken;
    if (code == kModeCodeTap) return true;
    return CFSBaseMode::OnModeCommand(code, argument);
  }
  std::intptr_t Call(int entry, std::intptr_t a = 0, std::intptr_t b = 0, std::intptr_t c = 0) {
    return CallHost(entry, a, b, c);
  }

  int m_id;
  int enters = 0;
  std::vector<bool> previousCancelled;
  std::vector<Command> commands;
};

// A mode dialog of the common form: result 1 closes with OK, any other with cancel.
class TestModeDlg : public CFSModeDlg {
 public:
  explicit TestModeDlg(bool dialogFlag = false) : CFSModeDlg(nullptr, kFirst, kFirst, dialogFlag) {}
  bool EndModes(int result) override {
    endResults.push_back(result);
    if (result == 1)
      OnOK();
    else
      OnCancel();
    return true;
  }
  BOOL OnInitDialog() override {
    ++inits;
    return CFSModeDlg::OnInitDialog();
  }
  void PositionViews() override {
    ++placements;
    CFSModeDlg::PositionViews();
  }
  RecordingMode& Mode() const { return *dynamic_cast<RecordingMode*>(GetController()->CurrentMode()); }

  std::vector<int> endResults;
  int inits = 0;
  int placements = 0;
};

class RecordingServices : public ModeDialogServices {
 public:
  RecordingServices() : m_before(SetModeDialogServices(this)) {}
  ~RecordingServices() override { SetModeDialogServices(m_before); }
  bool ConfirmApplicationExit(bool& exitChoice) override {
    ++exitQuestions;
    exitChoice = true;
    return confirm;
  }
  void MuteSidePanelBeeps() override {
    if (!m_muted) ++mutedSounds;
    m_muted = true;
  }
  bool confirm = true;
  int exitQuestions = 0;
  int mutedSounds = 0;

 private:
  ModeDialogServices* m_before;
};

using RootServices = marvek::testing::DataRootServices;

class FlatSection : public CMapCrossSection {
 public:
  int GetSegmentCount() const override { return 1; }
  void GetNodes(int, int, std::vector<CSectionNode>& out) const override {
    out.clear();
    for (double x : {-5.0, 0.0, 5.0}) out.push_back(CSectionNode{CLocation(x, 100.0), CLocation(x, 0.0, 100.0), false});
  }
  Extents2D GetExtents() const override {
    Extents2D box;
    box.Set(100.0, 100.0, -5.0, 5.0);
    return box;
  }
};

class ModeDlgTest : public marvek::testing::DialogTest {
 protected:
  ModeDlgTest() : root(marvek::testing::MakeTempSubdir("mode-dialog")), documents(root) {
    g_behaviour.clear();
    for (int id : {kFirst, kChild})
      m_registrations.push_back(std::make_unique<ScopedModeRegistration>(
          id, [](int modeId) { return std::make_unique<RecordingMode>(modeId); }));
    m_registrations.push_back(std::make_unique<ScopedModeRegistration>(
        CFSBasicModeDlg::kFirstMode, [](int modeId) { return std::make_unique<RecordingMode>(modeId); }));
  }

  // Plays the steps in the dialog's loop; the dialog must have ended when they are done.
  INT_PTR Run(CFSModeDlg& dialog, std::vector<DialogDriver::Step> steps) {
    for (auto& step : steps) driver.Then(std::move(step));
    return RunDialog(dialog);
  }

  fs::path root;
  RootServices documents;
  marvek::testing::FakeMapHooks hooks;
  RecordingServices services;

 private:
  std::vector<std::unique_ptr<ScopedModeRegistration>> m_registrations;
};

void Close(CFSModeDlg& dialog) { dialog.EndDialog(IDCANCEL); }

std::intptr_t Address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

TEST_F(ModeDlgTest, AFirstModeThatCannotStartGivesCancelWithoutAWindow) {
  g_behaviour[kFirst].canStart = false;
  TestModeDlg dialog;
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_EQ(dialog.inits, 0);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(ModeDlgTest, ModeMessagesBeforeTheControllerAreAnsweredTrueAndIgnored) {
  TestModeDlg dialog;
  EXPECT_TRUE(dialog.SendModeMessage(kModeCodeMenuItem, 5));
  EXPECT_EQ(dialog.GetController(), nullptr);
}

TEST_F(ModeDlgTest, TheFirstModeIsEnteredAndTheDialogNoLongerTakesPositionEvents) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
                 EXPECT_EQ(dialog.Mode().enters, 1);
                 EXPECT_TRUE(dialog.Mode().IsActive());
                 EXPECT_EQ(dialog.GetTitleBar(), dialog.Mode().Toolbar());
                 EXPECT_THAT(hooks.handlers, IsEmpty());
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, AKeyTheModeTakesStopsThereAndOneItLeavesReachesTheMapDialog) {
  TestModeDlg dialog;
  driver.AnswerMessageBoxes({IDNO});
  Run(dialog, {[&](DialogDriver& d) { d.Press(kKeyTaken); },
               [&](DialogDriver& d) {
                 EXPECT_THAT(dialog.Mode().commands, ElementsAre(Command{kModeCodeKey, kKeyTaken}));
                 EXPECT_THAT(driver.messageBoxTexts(), IsEmpty());
                 // The map dialog's F key asks about the tap log.
                 d.Press('F');
               },
               [&](DialogDriver&) {
                 EXPECT_THAT(dialog.Mode().commands,
                             ElementsAre(Command{kModeCodeKey, kKeyTaken}, Command{kModeCodeKey, 'F'}));
                 EXPECT_EQ(driver.messageBoxTexts().size(), 1u);
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, ATapOnTheMapReachesTheModeAsAWorldPoint) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver& d) { d.TapAt(d.Control(CFSMapDlg::kPlanControlId), 100, 60); },
               [&](DialogDriver&) {
                 ASSERT_EQ(dialog.Mode().commands.size(), 1u);
                 EXPECT_EQ(dialog.Mode().commands[0].first, kModeCodeTap);
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, LayoutWaitsWhileDisabledUnlessForcedAndRunsOnceAfterAModeIsEntered) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
                 dialog.SetLayoutEnabled(false);
                 dialog.placements = 0;
                 dialog.Layout(1, false);
                 dialog.Layout();
                 EXPECT_EQ(dialog.placements, 0);
                 dialog.Layout(1, true);
                 EXPECT_EQ(dialog.placements, 1);
                 dialog.SetLayoutEnabled(true);
                 dialog.placements = 0;
                 dialog.PostMessage(kModeMessage, kModeCodePush, kChild);
               },
               [&](DialogDriver&) {
                 EXPECT_EQ(dialog.Mode().GetModeId(), kChild);
                 EXPECT_EQ(dialog.placements, 1);
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, PanelsWaitForTheWindowAndTakeTheLeftStripAndTheMapArea) {
  TestModeDlg dialog;
  CFSToolbar side;
  CFSToolbar panel;
  dialog.SetSidePanel(&side);
  EXPECT_EQ(dialog.GetSidePanel(), nullptr);
  EXPECT_EQ(side.GetSafeHwnd(), nullptr);
  Run(dialog, {[&](DialogDriver& d) {
                 dialog.SetSidePanel(&side);
                 dialog.SetMapPanel(&panel);
                 ASSERT_NE(side.GetSafeHwnd(), nullptr);
                 EXPECT_EQ(d.Control(CFSModeDlg::kSidePanelId), side.GetSafeHwnd());
                 EXPECT_EQ(d.Control(CFSModeDlg::kMapPanelId), panel.GetSafeHwnd());
                 const RECT& strip = dialog.GetSidePanelRect();
                 EXPECT_EQ(strip.right - strip.left, CFSModeDlg::kSidePanelWidth);
                 EXPECT_EQ(strip.left, dialog.GetMapArea().left);
                 EXPECT_EQ(dialog.GetMapRect().left, strip.right);
                 // A point under the strip (or within 20 pixels of it) is covered.
                 const CLocation under = dialog.GetPlanControl().PixelToWorld(POINT{strip.left + 5, strip.top + 40});
                 EXPECT_TRUE(dialog.IsPointCovered(kPlanView, under));
                 dialog.SetSidePanel(nullptr);
                 EXPECT_EQ(side.GetSafeHwnd(), nullptr);
                 EXPECT_EQ(dialog.GetMapRect().left, dialog.GetMapArea().left);
                 Close(dialog);
               }});
  EXPECT_EQ(panel.GetSafeHwnd(), nullptr);
}

TEST_F(ModeDlgTest, TheOkKeyPostsTheKeyBarsCurrentCommandAndIsRefusedWhileHidden) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
                 dialog.Mode().KeyBar()->HideOkKey();
                 EXPECT_FALSE(dialog.PressOkKey());
                 dialog.Mode().KeyBar()->ShowOkKey();
                 dialog.Mode().KeyBar()->SetOkKeyCommand(kModeCodeMenuItem);
                 EXPECT_TRUE(dialog.PressOkKey());
               },
               [&](DialogDriver&) {
                 EXPECT_THAT(dialog.Mode().commands, ElementsAre(Command{kModeCodeMenuItem, 0}));
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, EnterAfterSetOkKeyCommandPostsTheCommandWithArgumentZero) {
  TestModeDlg dialog;
  const INT_PTR result = Run(dialog, {[&](DialogDriver& d) {
                                       dialog.Mode().KeyBar()->SetOkKeyCommand(kModeCodeEnd);
                                       d.Press(VK_RETURN);
                                     }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_THAT(dialog.endResults, ElementsAre(0));
}

// The hardware keys with the default pop commands, as a tap on the soft keys.
struct HardwareKeyCase {
  const char* name;
  UINT key;
  bool cancelled;
};

TEST_F(ModeDlgTest, HardwareKeysPopAChildAsItsSoftKeyDoes) {
  for (const HardwareKeyCase& c : {HardwareKeyCase{"Enter", VK_RETURN, false}, HardwareKeyCase{"Escape", VK_ESCAPE, true}}) {
    SCOPED_TRACE(c.name);
    TestModeDlg dialog;
    Run(dialog, {[&](DialogDriver&) { dialog.PostMessage(kModeMessage, kModeCodeRequestPush, kChild); },
                 [&](DialogDriver& d) {
                   EXPECT_EQ(dialog.Mode().GetModeId(), kChild);
                   d.Press(c.key);
                 },
                 [&](DialogDriver&) {
                   RecordingMode& parent = dialog.Mode();
                   EXPECT_EQ(parent.GetModeId(), kFirst);
                   EXPECT_EQ(parent.enters, 2);
                   EXPECT_EQ(parent.previousCancelled.back(), c.cancelled);
                   EXPECT_THAT(dialog.endResults, IsEmpty());
                   Close(dialog);
                 }});
  }
}

TEST_F(ModeDlgTest, HardwareKeysOnAnEmptyStackEndTheDialog) {
  for (const HardwareKeyCase& c : {HardwareKeyCase{"Enter", VK_RETURN, false}, HardwareKeyCase{"Escape", VK_ESCAPE, true}}) {
    SCOPED_TRACE(c.name);
    TestModeDlg dialog;
    const INT_PTR result = Run(dialog, {[&](DialogDriver& d) { d.Press(c.key); }});
    EXPECT_EQ(result, c.cancelled ? IDCANCEL : IDOK);
    EXPECT_THAT(dialog.endResults, ElementsAre(c.cancelled ? 2 : 1));
  }
}

TEST_F(ModeDlgTest, TotalStationEventTwelveActsAsEnter) {
  TestModeDlg dialog;
  const INT_PTR result = Run(dialog, {[&](DialogDriver&) {
    marvek::ui::InstrumentHooksInUse().FireTsEvent(nullptr, 12, reinterpret_cast<std::intptr_t>(dialog.GetSafeHwnd()));
  }});
  EXPECT_EQ(result, IDOK);
  EXPECT_THAT(dialog.endResults, ElementsAre(1));
}

TEST_F(ModeDlgTest, RequestsTheDialogSendsToTheModeCarryTheirCodes) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
                 std::vector<CFSCorvaneMenuItem> items;
                 dialog.FillOptionMenu(items);
                 dialog.SetActiveView(kCrossSectionView);
                 dialog.SetActiveView(kPlanView);
                 dialog.OnPromptButton();
                 // The option menu opens inside; the next step plays in it.
                 dialog.SendMessage(WM_COMMAND, kCmdOptionMenu, 0);
               },
               [](DialogDriver& d) { d.Press(VK_ESCAPE); },
               [&](DialogDriver&) {
                 const std::vector<Command>& got = dialog.Mode().commands;
                 ASSERT_EQ(got.size(), 7u);
                 EXPECT_EQ(got[0].first, kModeCodeOptionMenu);
                 EXPECT_EQ(got[1], (Command{kModeCodeCrossSectionActive, 0}));
                 EXPECT_EQ(got[2], (Command{kModeCodeOtherViewActive, 0}));
                 EXPECT_EQ(got[3], (Command{kModeCodePromptButton, 0}));
                 EXPECT_EQ(got[4], (Command{kModeCodeBeforeMapCommand, 0}));
                 EXPECT_EQ(got[5].first, kModeCodeOptionMenu);
                 EXPECT_EQ(got[6], (Command{kModeCodeAfterMapCommand, 0}));
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, DeactivationMutesTheSidePanelAndActivationAllowsItsBeepsAgain) {
  TestModeDlg dialog;
  Run(dialog, {[&](DialogDriver&) {
                 dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
                 EXPECT_TRUE(services.SidePanelBeepsMuted());
                 dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
                 EXPECT_EQ(services.mutedSounds, 1);
                 dialog.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
                 EXPECT_FALSE(services.SidePanelBeepsMuted());
                 Close(dialog);
               }});
}

TEST_F(ModeDlgTest, AModeMenuPostsTheChosenItemToTheModeAndNothingWhenASubmenuIsLeft) {
  TestModeDlg dialog;
  CFSModeMenu menu(u"Top", 1);
  menu.AddItem(u"a", kModeCodeMenuItem, 10);
  menu.AddSubmenu(u"sub", 2)->AddItem(u"c", kModeCodeMenuItem, 30);
  Run(dialog, {[&](DialogDriver&) { dialog.Mode().Call(kHostRunModeMenu, Address(&menu)); },
               [](DialogDriver& d) { d.Press('2'); },
               [](DialogDriver& d) { d.Press('1'); },
               [&](DialogDriver&) {
                 EXPECT_THAT(dialog.Mode().commands, ElementsAre(Command{kModeCodeMenuItem, 30}));
                 dialog.Mode().Call(kHostRunModeMenu, Address(&menu));
               },
               [](DialogDriver& d) { d.Press('2'); },
               [](DialogDriver& d) { d.Press(VK_ESCAPE); },
               [&](DialogDriver&) {
                 EXPECT_EQ(dialog.Mode().commands.size(), 1u);
                 Close(dialog);
               }});
}

// ---- the host callbacks ----

struct EntryRow {
  int entry;
  std::function<void(TestModeDlg&, RecordingMode&)> check;
};

TEST_F(ModeDlgTest, EveryHostCallbackReachesItsDialogOperation) {
  TestModeDlg dialog(true);
  CFSModeToolBar title(7);
  CFSToolbar top;
  CFSToolbar left;
  CFSModeKeyBar keyBar;
  CFSToolbar side;
  CFSToolbar panel;
  const ModeBarList tops{&top};
  const ModeBarList lefts{&left};
  CMapObjectList objects;
  CreateMapPointObj(CLocation(1.0, 2.0), objects, RGB(255, 0, 0), false, false, 0);
  ZtRefPtr<FlatSection> section(new FlatSection);
  Extents2D box;
  box.Set(10.0, 0.0, 0.0, 10.0);

  const std::vector<EntryRow> rows = {
      {kHostRunModeMenu, [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostRunModeMenu, 0), 0); }},
      {kHostSetTitleBar,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetTitleBar, Address(&title));
         EXPECT_EQ(d.GetTitleBar(), &title);
         EXPECT_NE(title.GetSafeHwnd(), nullptr);
       }},
      {kHostSetTopBars,
       [&](TestModeDlg&, RecordingMode& m) {
         m.Call(kHostSetTopBars, Address(&tops));
         EXPECT_EQ(top.GetDlgCtrlID(), static_cast<int>(CFSMapDlg::kFirstTopBarId));
       }},
      {kHostSetLeftBars,
       [&](TestModeDlg&, RecordingMode& m) {
         m.Call(kHostSetLeftBars, Address(&lefts));
         EXPECT_NE(left.GetSafeHwnd(), nullptr);
       }},
      {kHostSetKeyBar,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetKeyBar, Address(&keyBar));
         EXPECT_EQ(d.GetKeyBar(), &keyBar);
         EXPECT_EQ(keyBar.GetDlgCtrlID(), static_cast<int>(kKeyBarId));
       }},
      {kHostSetMapObjects,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetMapObjects, Address(&objects));
         EXPECT_EQ(d.GetPlanControl().GetObjects().GetSize(), 1);
       }},
      {kHostHideSectionHint,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostHideSectionHint);
         EXPECT_FALSE(d.GetSectionControl().IsSectionHintShown());
       }},
      {kHostShowSectionHint,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostShowSectionHint);
         EXPECT_TRUE(d.GetSectionControl().IsSectionHintShown());
       }},
      {kHostSectionOptionA,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSectionOptionA);
         EXPECT_TRUE(d.GetSectionControl().IsSectionNodeSelector());
       }},
      {kHostSectionOptionB,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSectionOptionB);
         EXPECT_TRUE(d.GetSectionControl().IsCentreMarkerHidden());
       }},
      {kHostSectionOptionC,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSectionOptionC);
         EXPECT_TRUE(d.GetSectionControl().AreNodeMarkersHidden());
       }},
      {kHostSetSectionMapObjects,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetSectionMapObjects, Address(&objects));
         EXPECT_EQ(d.GetSectionControl().GetObjects().GetSize(), 1);
       }},
      {kHostSetAlignmentLayerObject,
       [](TestModeDlg& d, RecordingMode& m) {
         EXPECT_EQ(m.Call(kHostSetAlignmentLayerObject, 1, 0), 0);
         EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
       }},
      {kHostSetViewState,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetViewState, 0, 0);
         EXPECT_TRUE(d.IsMapHidden());
         m.Call(kHostSetViewState, 1, 1);
         EXPECT_FALSE(d.IsMapHidden());
         EXPECT_NE(d.GetPlanControl().GetDisplayFlags() & 1, 0);
         EXPECT_EQ(d.GetPlanControl().GetDisplayFlags() & 4, 0);
       }},
      {kHostPostMessage,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostPostMessage, kModeMessage, kModeCodeMenuItem, 41);
         EXPECT_THAT(m.commands, IsEmpty());
         d.PumpWaitingMessages();
         EXPECT_THAT(m.commands, ElementsAre(Command{kModeCodeMenuItem, 41}));
       }},
      {kHostSendMessage,
       [](TestModeDlg&, RecordingMode& m) {
         m.Call(kHostSendMessage, kModeMessage, kModeCodeMenuItem, 42);
         EXPECT_THAT(m.commands, ElementsAre(Command{kModeCodeMenuItem, 42}));
       }},
      {kHostSetSidePanel,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetSidePanel, Address(&side));
         EXPECT_EQ(d.GetSidePanel(), &side);
         EXPECT_EQ(side.GetDlgCtrlID(), static_cast<int>(CFSModeDlg::kSidePanelId));
       }},
      {kHostSetMapPanel,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetMapPanel, Address(&panel));
         EXPECT_EQ(d.GetMapPanel(), &panel);
         EXPECT_EQ(panel.GetDlgCtrlID(), static_cast<int>(CFSModeDlg::kMapPanelId));
       }},
      {kHostShowPosition,
       [](TestModeDlg& d, RecordingMode& m) {
         ModeSectionPosition position;
         position.station = 12.5;
         m.Call(kHostShowPosition, Address(&position));
         EXPECT_EQ(d.GetKeptSectionStation(), 12.5);
       }},
      {kHostShowSectionObject,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetMapObjects, 0);
         m.Call(kHostShowSectionObject, Address(static_cast<ZtRefCount*>(section.Get())));  // the count's own address
         EXPECT_GT(d.GetPlanControl().GetObjects().GetSize(), 0);
       }},
      {kHostIsCrossSectionViewActive,
       [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostIsCrossSectionViewActive), 0); }},
      {kHostCloseCrossSectionView,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostCloseCrossSectionView);
         EXPECT_FALSE(d.IsCrossSectionShown());
       }},
      {kHostShow3DView, [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostShow3DView, 1), 0); }},
      {kHostEnableLayout,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostEnableLayout, 0);
         EXPECT_FALSE(d.IsLayoutEnabled());
         d.placements = 0;
         m.Call(kHostEnableLayout, 1);
         EXPECT_TRUE(d.IsLayoutEnabled());
         EXPECT_GT(d.placements, 0);
       }},
      {kHostZoomExtents, [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostZoomExtents), 0); }},
      {kHostSetActiveView,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetActiveView, kCrossSectionView);
         EXPECT_EQ(d.GetActiveViewType(), kCrossSectionView);
         EXPECT_EQ(m.Call(kHostIsCrossSectionViewActive), 1);
         EXPECT_THAT(m.commands, ElementsAre(Command{kModeCodeCrossSectionActive, 0}));
         d.SetActiveView(kPlanView);
       }},
      {kHostDisableSectionIcon,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostDisableSectionIcon);
         EXPECT_FALSE(d.GetPlanControl().IsSectionIconEnabled());
         EXPECT_FALSE(d.GetSectionControl().IsSectionIconEnabled());
       }},
      {kHostEnableSectionIcon,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostEnableSectionIcon);
         EXPECT_TRUE(d.GetPlanControl().IsSectionIconEnabled());
       }},
      {kHostSingleLineSectionOn,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSingleLineSectionOn);
         EXPECT_TRUE(d.GetSectionControl().IsSingleSectionLine());
       }},
      {kHostSingleLineSectionOff,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSingleLineSectionOff);
         EXPECT_FALSE(d.GetSectionControl().IsSingleSectionLine());
       }},
      {kHostToggleFixedExtent,
       [&](TestModeDlg& d, RecordingMode& m) {
         d.GetPlanControl().SetFixedExtent(box);
         m.Call(kHostToggleFixedExtent);
         EXPECT_FALSE(d.GetPlanControl().IsFixedExtent());
       }},
      {kHostUnmuteSidePanel,
       [&](TestModeDlg&, RecordingMode& m) {
         services.MuteSidePanelBeeps();
         m.Call(kHostUnmuteSidePanel);
         EXPECT_FALSE(services.SidePanelBeepsMuted());
       }},
      {kHostMuteSidePanel,
       [&](TestModeDlg&, RecordingMode& m) {
         m.Call(kHostMuteSidePanel);
         EXPECT_TRUE(services.SidePanelBeepsMuted());
       }},
      {kHostShowPromptButtons,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostShowPromptButtons);
         m.Call(kHostShowPromptButtons);
         EXPECT_TRUE(d.ArePromptButtonsShown());
         EXPECT_EQ(d.GetPlanControl().GetTopControls().size(), 1u);
         EXPECT_EQ(d.GetSectionControl().GetTopControls().size(), 1u);
       }},
      {kHostHidePromptButtons,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostHidePromptButtons);
         EXPECT_FALSE(d.ArePromptButtonsShown());
         EXPECT_THAT(d.GetPlanControl().GetTopControls(), IsEmpty());
       }},
      {kHostSetFixedExtent,
       [&](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostSetFixedExtent, Address(&box));
         EXPECT_TRUE(d.GetPlanControl().IsFixedExtent());
         EXPECT_EQ(m.Call(kHostIsFixedExtent), 1);
       }},
      {kHostToggleFixedExtentToo,
       [](TestModeDlg& d, RecordingMode& m) {
         m.Call(kHostToggleFixedExtentToo);
         EXPECT_FALSE(d.GetPlanControl().IsFixedExtent());
       }},
      {kHostLayout,
       [](TestModeDlg& d, RecordingMode& m) {
         d.placements = 0;
         m.Call(kHostLayout);
         EXPECT_GT(d.placements, 0);
       }},
      {kHostIsFixedExtent, [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostIsFixedExtent), 0); }},
      {kHostShowTargetArrow,
       [](TestModeDlg& d, RecordingMode& m) {
         d.HideTargetArrow();
         m.Call(kHostShowTargetArrow);
         EXPECT_NE(d.GetPlanControl().GetDisplayFlags() & 1, 0);
       }},
      {kHostShowTargetLine,
       [](TestModeDlg& d, RecordingMode& m) {
         d.HideTargetLine();
         m.Call(kHostShowTargetLine);
         EXPECT_NE(d.GetPlanControl().GetDisplayFlags() & 4, 0);
       }},
      {kHostDialogFlag, [](TestModeDlg&, RecordingMode& m) { EXPECT_EQ(m.Call(kHostDialogFlag), 1); }},
  };
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(ModeHostCallbacks::kEntries));

  ModeHostCallbacks table;
  dialog.FillHostCallbacks(table);
  EXPECT_EQ(table.host, &dialog);
  EXPECT_EQ(table.entries[kHostToggleFixedExtent], table.entries[kHostToggleFixedExtentToo]);
  Run(dialog, {[&](DialogDriver&) {
                 for (std::size_t i = 0; i < rows.size(); ++i) {
                   SCOPED_TRACE(testing::Message() << "entry " << rows[i].entry);
                   EXPECT_EQ(rows[i].entry, static_cast<int>(i));
                   EXPECT_NE(table.entries[i], nullptr);
                   RecordingMode& mode = dialog.Mode();
                   mode.commands.clear();
                   rows[i].check(dialog, mode);
                 }
                 Close(dialog);
               }});
  // The bars stay the test's: their windows went with the dialog.
  EXPECT_EQ(title.GetSafeHwnd(), nullptr);
  EXPECT_EQ(side.GetSafeHwnd(), nullptr);
}

// ---- the basic-mode screen ----

TEST_F(ModeDlgTest, DecliningTheBasicModeExitLeavesDialogAndModeAsTheyWere) {
  CFSBasicModeDlg dialog;
  const INT_PTR result = Run(dialog, {[&](DialogDriver&) {
                                       services.confirm = false;
                                       dialog.PostMessage(kModeMessage, kModeCodeEnd, 1);
                                     },
                                     [&](DialogDriver&) {
                                       EXPECT_EQ(services.exitQuestions, 1);
                                       EXPECT_NE(dialog.GetSafeHwnd(), nullptr);
                                       CFSBaseMode* mode = dialog.GetController()->CurrentMode();
                                       EXPECT_EQ(mode->GetModeId(), CFSBasicModeDlg::kFirstMode);
                                       EXPECT_TRUE(mode->IsActive());
                                       EXPECT_FALSE(services.SidePanelBeepsMuted());
                                       services.confirm = true;
                                       dialog.PostMessage(kModeMessage, kModeCodeEnd, 1);
                                     }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(services.exitQuestions, 2);
  EXPECT_TRUE(dialog.m_exitChoice);
  EXPECT_TRUE(services.SidePanelBeepsMuted());
}

TEST_F(ModeDlgTest, CancellingTheBasicModesClosesWithoutTheExitChoice) {
  CFSBasicModeDlg dialog;
  const INT_PTR result =
      Run(dialog, {[&](DialogDriver&) { dialog.PostMessage(kModeMessage, kModeCodeCancelModes, 0); }});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(services.exitQuestions, 0);
}

}  // namespace
