// The mode controller with fake modes, a fake dialog and a recording GNSS operation.

#include <gmock/gmock.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/framework/ModeMessage.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"

namespace {

using namespace marvek::modes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What a fake mode of an id does; looked up on every call, so a test may change it later.
struct Behaviour {
  // Group 0 means no group: switching into such a mode takes nothing off the stack.
  int group = 0;
  bool enterFails = false;
  bool staysInactive = false;  // Enter succeeds but leaves the mode inactive
  bool enterThrows = false;
  bool positionEvents = false;
  // Runs inside Enter, after the base class has entered the mode, so a test can let messages
  // arrive halfway through a change of mode.
  std::function<void()> duringEnter;
};

std::map<int, Behaviour> g_behaviour;
// Addresses of the modes alive now. Together with the two counters it shows both a mode deleted
// twice and one that was not deleted.
std::set<const void*> g_live;
int g_made = 0;
int g_deleted = 0;

// Counts its calls and then passes them to the base class, so the real mode logic runs. What
// differs between the modes comes from g_behaviour, by id.
class FakeMode : public CFSBaseMode {
 public:
  explicit FakeMode(int id) : m_id(id) {
    g_live.insert(this);
    ++g_made;
  }
  ~FakeMode() override {
    // erase answers 0 when the address is no longer in the set, which is how a second deletion is
    // noticed.
    EXPECT_EQ(g_live.erase(this), 1u) << "mode " << m_id << " deleted twice";
    ++g_deleted;
  }
  bool Enter(CFSBaseMode* previous) override {
    // A reference into the map, not a copy. Map entries stay where they are when others are added,
    // so changes made while duringEnter runs are seen by the lines after it.
    const Behaviour& b = g_behaviour[m_id];
    ++enters;
    previousAtEnter = previous;
    // Noted at once, because the previous mode may be deleted or entered again before the test
    // looks.
    previousCancelled = previous && previous->IsCancelled();
    if (b.positionEvents) EnablePositionEvents();
    // Thrown before the base class is entered but after position events were asked for, so the
    // controller is left with a half-entered mode.
    if (b.enterThrows) throw std::runtime_error("enter");
    CFSBaseMode::Enter(previous);
    if (b.duringEnter) b.duringEnter();
    // The base Enter has made the mode active, so this has to follow it. With staysInactive the
    // answer is still true: success, yet not active.
    if (b.enterFails || b.staysInactive) m_active = false;
    return !b.enterFails;
  }
  bool Resume() override {
    ++resumes;
    return CFSBaseMode::Resume();
  }
  bool Exit() override {
    ++exits;
    return CFSBaseMode::Exit();
  }
  int GetModeId() override { return m_id; }
  int GetModeGroup() override { return g_behaviour[m_id].group; }
  CFSModeToolBar* CreateToolbar() override { return new CFSModeToolBar(m_id); }
  bool OnModeCommand(unsigned code, std::intptr_t argument) override {
    commands.emplace_back(code, argument);
    return CFSBaseMode::OnModeCommand(code, argument);
  }
  // In these tests a position is a plain int. Its value is copied, since the source behind the
  // pointer changes between calls.
  void OnPosition(const void*, const void* position, std::intptr_t, std::uint8_t changed) override {
    positions.emplace_back(*static_cast<const int*>(position), changed);
  }

  int m_id;
  std::vector<std::pair<int, int>> positions;  // (position, changed) as they came
  int enters = 0, resumes = 0, exits = 0;
  CFSBaseMode* previousAtEnter = nullptr;
  bool previousCancelled = false;
  std::vector<std::pair<unsigned, std::intptr_t>> commands;
};

// Gives null for a null pointer, so a caller that is not sure of a current mode has to check.
FakeMode* Fake(CFSBaseMode* mode) { return dynamic_cast<FakeMode*>(mode); }

// Logs the pauses and resumes in order and keeps the handler list, so tests can check pairing and
// can call a registered handler themselves.
class RecordingGnss : public ModeGnss {
 public:
  void PauseAutoDetect(bool wait) override { log.push_back(wait ? "pause, waiting" : "pause"); }
  void ResumeAutoDetect() override { log.push_back("resume"); }
  void RegisterGpsHandler(ModePositionCallback callback, void* user) override { handlers.emplace_back(callback, user); }
  // Removes one entry that matches both callback and user. A handler registered twice and removed
  // once therefore stays in the list, and the fixture's destructor reports it.
  void UnregisterGpsHandler(ModePositionCallback callback, void* user) override {
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
      if (it->first == callback && it->second == user) {
        handlers.erase(it);
        return;
      }
  }
  // The current position (-1: none) goes to the one handler asked for, as a changed one.
  void SendCurrentPosition(ModePositionCallback callback, void* user) override {
    // While current is -1 the callback is not called at all. Otherwise the changed flag is 1.
    if (current >= 0) callback(nullptr, &current, 0, 1, user);
  }
  std::vector<std::string> log;
  std::vector<std::pair<ModePositionCallback, void*>> handlers;
  int current = -1;
};

// Records what the controller asks of its dialog without closing anything, so a test can go on
// sending messages after an end. Assigning FakeDialog{} resets it at the same address.
class FakeDialog : public ModeControllerHost {
 public:
  int GetFirstModeId() override { return firstId; }
  int GetDefaultModeId() override { return defaultId; }
  bool EndModes(int result) override {
    endResults.push_back(result);
    return acceptsEnd;
  }
  void CancelModes() override { ++cancels; }
  void SetLayoutEnabled(bool enabled) override { layoutEnabled = enabled; }
  void Layout(int, bool) override { ++layouts; }
  void EndDialog(int result) override { dialogResults.push_back(result); }

  int firstId = 4097;
  int defaultId = 4099;
  bool acceptsEnd = true;
  std::vector<int> endResults;
  std::vector<int> dialogResults;
  int cancels = 0;
  int layouts = 0;
  // Holds the last value set. Tests read it after a change of mode to see that layout was switched
  // on again.
  bool layoutEnabled = true;
};

// kUnknown is not registered with the factory. The id just below it is free too, and one test
// registers it for a while.
constexpr int kFirst = 4097, kOther = 4098, kDefault = 4099, kGroupA = 4100, kGroupB = 4101, kPlain = 4102,
              kUnknown = 4108;

class ModeControllerTest : public marvek::testing::UiTest {
 protected:
  ModeControllerTest() {
    // The records are globals that outlive a test, so each test starts by clearing them.
    g_behaviour.clear();
    g_made = g_deleted = 0;
    g_behaviour[kGroupA].group = 1;
    g_behaviour[kGroupB].group = 1;
    // One factory function serves every id and passes it on to the mode. The registrations last as
    // long as the fixture.
    for (int id : {kFirst, kOther, kDefault, kGroupA, kGroupB, kPlain})
      m_registrations.push_back(
          std::make_unique<ScopedModeRegistration>(id, [](int modeId) { return std::make_unique<FakeMode>(modeId); }));
    m_gnssBefore = SetModeGnss(&gnss);
    callbacks.host = this;
    // Mode messages are put in a queue rather than handled on the spot, so the controller is not
    // called again while it is still in the middle of a mode's call.
    callbacks.entries[ModeHostCallbacks::kPostMessage] = [](std::intptr_t message, std::intptr_t code,
                                                           std::intptr_t argument, void* host) -> std::intptr_t {
      if (message == kModeMessage) static_cast<ModeControllerTest*>(host)->posted.emplace_back(code, argument);
      return 0;
    };
  }
  ~ModeControllerTest() override {
    // The controller goes first: that deletes its modes and removes their handlers while the
    // recording GNSS is still installed. The balance checks below make sense only after that.
    controller.reset();
    EXPECT_EQ(g_made, g_deleted);
    EXPECT_THAT(g_live, IsEmpty());
    EXPECT_THAT(gnss.handlers, IsEmpty());
    SetModeGnss(m_gnssBefore);
  }

  CFSModeController& Start() {
    // The new controller is built before the assignment destroys the old one, so on a repeated
    // Start two sets of modes exist for a moment.
    controller = std::make_unique<CFSModeController>(&dialog, callbacks);
    controller->EnterFirstMode();
    return *controller;
  }
  // Hands the mode messages the modes posted to the controller, as the dialog's queue would.
  void Deliver() {
    // Runs until the queue is empty, so messages posted while another is handled are delivered in
    // the same call.
    while (!posted.empty()) {
      auto [code, argument] = posted.front();
      // Taken off before it is handled, because OnMessage may add to the queue.
      posted.pop_front();
      controller->OnMessage(static_cast<unsigned>(code), argument);
    }
  }
  FakeMode* Current() { return Fake(controller->CurrentMode()); }

  FakeDialog dialog;
  RecordingGnss gnss;
  ModeHostCallbacks callbacks;
  std::deque<std::pair<std::intptr_t, std::intptr_t>> posted;
  std::unique_ptr<CFSModeController> controller;

 private:
  std::vector<std::unique_ptr<ScopedModeRegistration>> m_registrations;
  ModeGnss* m_gnssBefore = nullptr;
};

TEST_F(ModeControllerTest, TheFirstModeIsCreatedButEnteredOnlyByEnterFirstMode) {
  controller = std::make_unique<CFSModeController>(&dialog, callbacks);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->enters, 0);
  // Both bars exist as soon as the mode is created, before it is entered.
  EXPECT_NE(Current()->Toolbar(), nullptr);
  EXPECT_NE(Current()->KeyBar(), nullptr);
  EXPECT_TRUE(controller->CanStart());
  controller->EnterFirstMode();
  EXPECT_EQ(Current()->enters, 1);
  EXPECT_TRUE(Current()->IsActive());
  EXPECT_THAT(dialog.dialogResults, IsEmpty());
  EXPECT_TRUE(dialog.layoutEnabled);
}

TEST_F(ModeControllerTest, AnUnknownOrFailingFirstModeEndsTheDialogWithCancel) {
  for (bool unknown : {true, false}) {
    SCOPED_TRACE(unknown ? "unknown first id" : "first mode fails to enter");
    // Clears the end result recorded in the previous round; without this the second round would
    // see two entries.
    dialog = FakeDialog{};
    dialog.firstId = unknown ? kUnknown : kFirst;
    g_behaviour[kFirst].enterFails = !unknown;
    controller = std::make_unique<CFSModeController>(&dialog, callbacks);
    // CanStart tells whether there is a first mode, not whether it will enter: it is true for the
    // mode that fails a moment later.
    EXPECT_EQ(controller->CanStart(), !unknown);
    controller->EnterFirstMode();
    // 2 is the standard cancel result of a Windows dialog.
    EXPECT_THAT(dialog.dialogResults, ElementsAre(2));
    // A command that arrives after the failed start is still answered as handled.
    EXPECT_TRUE(controller->OnMessage(20490, 0));
  }
}

TEST_F(ModeControllerTest, UnknownIdsChangeNothingButASwitchStillTrimsTheStackByTheCurrentGroup) {
  Start();
  controller->OnMessage(kModeCodePush, kGroupA);
  // The stack is now the first mode with the kGroupA mode on top, and the kGroupB mode is current.
  controller->OnMessage(kModeCodePush, kGroupB);
  FakeMode* current = Current();
  ASSERT_EQ(current->m_id, kGroupB);
  ASSERT_EQ(controller->Stack().size(), 2u);
  CFSBaseMode* bottom = controller->Stack()[0];

  controller->OnMessage(kModeCodePush, kUnknown);
  EXPECT_EQ(Current(), current);
  EXPECT_EQ(controller->Stack().size(), 2u);

  // The trim does not depend on the new id being known: the current mode is in group 1, so the
  // kGroupA mode leaves the stack although no switch follows.
  controller->OnMessage(kModeCodeSwitch, kUnknown);
  EXPECT_EQ(Current(), current);
  EXPECT_TRUE(current->IsActive());
  EXPECT_EQ(current->enters, 1);
  EXPECT_THAT(controller->Stack(), ElementsAre(bottom));  // the group-1 mode on top went
}

TEST_F(ModeControllerTest, APopOnAnEmptyStackAsksTheDialogToEndWithTheResult) {
  struct Case {
    std::intptr_t result;
    bool accepts;
  };
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << "result " << c.result << (c.accepts ? "" : ", refused"));
    dialog = FakeDialog{};
    dialog.acceptsEnd = c.accepts;
    Start();
    FakeMode* first = Current();
    controller->OnMessage(kModeCodePop, c.result);
    EXPECT_THAT(dialog.endResults, ElementsAre(static_cast<int>(c.result)));
    EXPECT_EQ(Current(), first);
    // The mode goes inactive only if the dialog agrees to end. After a refusal the user is still
    // in it, so it has to be active.
    EXPECT_EQ(first->IsActive(), !c.accepts);
  }
}

TEST_F(ModeControllerTest, PushThenPopEntersTheFirstModeAgainWithThePushedModeAsPrevious) {
  for (std::intptr_t result : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "pop requested with " << result);
    Start();
    FakeMode* first = Current();
    controller->OnMessage(kModeCodePush, kOther);
    FakeMode* pushed = Current();
    ASSERT_EQ(pushed->m_id, kOther);
    EXPECT_EQ(pushed->previousAtEnter, first);
    EXPECT_FALSE(first->IsActive());
    EXPECT_THAT(controller->Stack(), ElementsAre(first));

    // The request goes to the current mode, which posts the actual pop to the dialog. Nothing
    // changes until Deliver hands that message to the controller.
    controller->OnMessage(kModeCodeRequestPop, result);  // the mode's soft key
    Deliver();
    EXPECT_EQ(Current(), first);
    // After a pop the mode below is entered anew, with the popped mode as its previous one. Resume
    // is not used on this path.
    EXPECT_EQ(first->enters, 2);
    EXPECT_EQ(first->resumes, 0);
    EXPECT_EQ(first->previousAtEnter, pushed);
    // Result 2 marks the popped mode as cancelled, result 1 does not; the flag was read during
    // Enter.
    EXPECT_EQ(first->previousCancelled, result == 2);
    EXPECT_THAT(controller->Stack(), IsEmpty());
  }
}

TEST_F(ModeControllerTest, AFailedEnterFallsBackAsTheChangeOfModeRequires) {
  // Switch: a fresh instance of the old mode.
  Start();
  FakeMode* first = Current();
  g_behaviour[kOther].enterFails = true;
  controller->OnMessage(kModeCodeSwitch, kOther);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->m_id, kFirst);
  // Same id but another object: the old mode was replaced, not taken back.
  EXPECT_NE(Current(), first);
  EXPECT_TRUE(Current()->IsActive());
  EXPECT_EQ(controller->ModeToRestore(), nullptr);
  // One mode left alive means that both the failed mode and the old instance were deleted.
  EXPECT_EQ(g_made - g_deleted, 1);

  // Push: the saved mode resumes.
  FakeMode* saved = Current();
  controller->OnMessage(kModeCodePush, kOther);
  EXPECT_EQ(Current(), saved);
  // Unlike the switch, a failed push takes the saved object back from the stack and resumes it, so
  // its state is kept.
  EXPECT_EQ(saved->resumes, 1);
  EXPECT_TRUE(saved->IsActive());
  EXPECT_THAT(controller->Stack(), IsEmpty());
  EXPECT_EQ(g_made - g_deleted, 1);
}

TEST_F(ModeControllerTest, AFailedPopFallsBackToTheModeToRestoreThenTheDefaultModeThenTheDialogsEnd) {
  enum Fallback { kRestore, kDefaultMode, kEnd };
  for (Fallback fallback : {kRestore, kDefaultMode, kEnd}) {
    SCOPED_TRACE(fallback);
    // The previous round made these modes fail or stay inactive. Without the reset, Start would
    // already fail in the second round.
    g_behaviour.erase(kFirst);
    g_behaviour.erase(kDefault);
    g_behaviour.erase(kPlain);
    dialog = FakeDialog{};
    Start();
    FakeMode* first = Current();
    controller->OnMessage(kModeCodePush, kOther);
    FakeMode* pushed = Current();
    if (fallback == kRestore) {
      // The switch succeeds, but because the new mode is not active the controller keeps the old
      // one as the mode to restore.
      g_behaviour[kPlain].staysInactive = true;  // the pushed mode is kept to restore
      controller->OnMessage(kModeCodeSwitch, kPlain);
      ASSERT_EQ(controller->ModeToRestore(), pushed);
    }
    if (fallback == kEnd) g_behaviour[kDefault].enterFails = true;
    // Set after Start, so the first mode enters normally once and fails only when the pop enters
    // it again.
    g_behaviour[kFirst].enterFails = true;
    controller->OnMessage(kModeCodePop, 1);
    switch (fallback) {
      case kRestore:
        EXPECT_EQ(Current(), pushed);
        // The restored mode is resumed, and the controller then holds nothing more to restore.
        EXPECT_EQ(pushed->resumes, 1);
        EXPECT_EQ(controller->ModeToRestore(), nullptr);
        EXPECT_THAT(dialog.endResults, IsEmpty());
        break;
      case kDefaultMode:
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->m_id, kDefault);
        EXPECT_TRUE(Current()->IsActive());
        EXPECT_THAT(dialog.endResults, IsEmpty());
        break;
      case kEnd:
        // With no mode left to fall back on, the first mode stays current although its Enter
        // failed, and the dialog is asked to end with the pop's own result, 1.
        EXPECT_EQ(Current(), first);
        EXPECT_THAT(dialog.endResults, ElementsAre(1));
        break;
    }
    EXPECT_THAT(controller->Stack(), IsEmpty());
    // Destroyed inside the loop, so the count of made and deleted modes is checked for each
    // fallback separately.
    controller.reset();
    EXPECT_EQ(g_made, g_deleted);
  }
}

TEST_F(ModeControllerTest, SwitchingIntoAGroupRemovesThatGroupsModesOnTopOfTheStackOnly) {
  Start();
  CFSBaseMode* first = controller->CurrentMode();
  controller->OnMessage(kModeCodePush, kGroupA);
  CFSBaseMode* groupBelow = controller->CurrentMode();
  controller->OnMessage(kModeCodePush, kPlain);
  CFSBaseMode* plain = controller->CurrentMode();
  controller->OnMessage(kModeCodePush, kGroupA);
  controller->OnMessage(kModeCodePush, kGroupB);
  controller->OnMessage(kModeCodePush, kOther);
  ASSERT_EQ(controller->Stack().size(), 5u);
  // The stack is first, A, plain, A, B from bottom to top. The trim takes B and A, stops at plain,
  // and so leaves the lower A: three modes remain.
  controller->OnMessage(kModeCodeSwitch, kGroupB);
  EXPECT_EQ(Current()->m_id, kGroupB);
  EXPECT_THAT(controller->Stack(), ElementsAre(first, groupBelow, plain));

  controller->OnMessage(kModeCodeSwitch, kOther);  // group 0 trims nothing
  EXPECT_EQ(controller->Stack().size(), 3u);
}

TEST_F(ModeControllerTest, AFailedSwitchFromAModeTheFactoryNoLongerKnowsEntersTheOldModeAgain) {
  Start();
  // A registration with its own lifetime, so the test can withdraw the id while a mode made from
  // it is current.
  auto plain = std::make_unique<ScopedModeRegistration>(kUnknown - 1, [](int id) { return std::make_unique<FakeMode>(id); });
  controller->OnMessage(kModeCodeSwitch, kUnknown - 1);
  FakeMode* old = Current();
  ASSERT_EQ(old->m_id, kUnknown - 1);
  plain.reset();  // the old mode's id is unknown from now on
  g_behaviour[kOther].enterFails = true;
  // The switch fails and the factory cannot make a fresh instance of the old mode, so the old
  // object itself is entered a second time.
  controller->OnMessage(kModeCodeSwitch, kOther);
  EXPECT_EQ(Current(), old);
  EXPECT_TRUE(old->IsActive());
  EXPECT_EQ(old->enters, 2);
  EXPECT_EQ(controller->ModeToRestore(), nullptr);
  EXPECT_EQ(g_made - g_deleted, 1);
}

TEST_F(ModeControllerTest, EndEndAndClearAndCancelReachTheDialog) {
  Start();
  controller->OnMessage(kModeCodePush, kOther);
  controller->OnMessage(kModeCodeEnd, 1);
  EXPECT_THAT(dialog.endResults, ElementsAre(1));
  EXPECT_FALSE(Current()->IsActive());
  // A plain end leaves the stack as it was; end-and-clear, sent next, empties it.
  EXPECT_EQ(controller->Stack().size(), 1u);
  controller->OnMessage(kModeCodeEndAndClear, 2);
  EXPECT_THAT(dialog.endResults, ElementsAre(1, 2));
  EXPECT_THAT(controller->Stack(), IsEmpty());
  // Puts a mode on the stack again, so that the cancel has something to clear.
  controller->OnMessage(kModeCodePush, kPlain);
  controller->OnMessage(kModeCodeCancelModes, 0);
  EXPECT_EQ(dialog.cancels, 1);
  EXPECT_FALSE(Current()->IsActive());
  EXPECT_THAT(controller->Stack(), IsEmpty());
  // Other codes reach the current mode.
  EXPECT_TRUE(controller->OnMessage(20490, 7));
  // The current mode was made inactive by the cancel just before, and the command reaches it all
  // the same.
  EXPECT_THAT(Current()->commands, ElementsAre(std::pair<unsigned, std::intptr_t>(20490, 7)));
}

TEST_F(ModeControllerTest, AutoDetectionIsPausedAroundEveryChangeOfModeAlsoWhenAModeThrows) {
  Start();
  controller->OnMessage(kModeCodeSwitch, kOther);
  controller->OnMessage(kModeCodePush, kPlain);
  controller->OnMessage(kModeCodePop, 1);
  controller->OnMessage(20490, 0);
  controller->OnMessage(kModeCodeEnd, 1);
  // Three pairs for the switch, the push and the pop. Entering the first mode, an ordinary command
  // and an end leave no entry.
  EXPECT_THAT(gnss.log, ElementsAre("pause", "resume", "pause", "resume", "pause", "resume"));
  gnss.log.clear();
  g_behaviour[kDefault].enterThrows = true;
  // The exception passes through OnMessage to the caller. On its way out, detection is resumed and
  // layout is switched on again.
  EXPECT_THROW(controller->OnMessage(kModeCodePush, kDefault), std::runtime_error);
  EXPECT_THAT(gnss.log, ElementsAre("pause", "resume"));
  EXPECT_TRUE(dialog.layoutEnabled);
}

TEST_F(ModeControllerTest, PositionEventsReachAModeOnlyWhileItIsCurrentAndItsFlagIsSet) {
  g_behaviour[kOther].positionEvents = true;
  Start();
  controller->OnMessage(kModeCodePush, kOther);
  ASSERT_EQ(gnss.handlers.size(), 1u);
  // The handler is registered with the mode itself as user data, so a handler left behind would
  // point to a mode that may be gone.
  EXPECT_EQ(gnss.handlers[0].second, controller->CurrentMode());
  // The mode turns its flag off while current: no events, and it is still removed when left.
  Current()->DisablePositionEvents();
  controller->OnMessage(kModeCodePush, kPlain);
  // The removal must not depend on the flag, which is already off here; going by the flag would
  // leave the handler registered.
  EXPECT_THAT(gnss.handlers, IsEmpty());
  controller->OnMessage(kModeCodePop, 1);
  ASSERT_EQ(gnss.handlers.size(), 1u);  // entered again with its flag set by Enter
}

// A screen shown computes at once from where the instrument is, before the next position comes:
// on entry and on resume, not when its flag is off or there is no position yet.
TEST_F(ModeControllerTest, AModeTakingPositionsGetsTheCurrentOneWhenItIsShown) {
  g_behaviour[kOther].positionEvents = true;
  Start();
  controller->OnMessage(kModeCodePush, kOther);  // no position yet
  // The pointer stays good across the next push and pop, as a pushed-over mode is kept on the
  // stack and comes back as the same object.
  FakeMode* mode = Fake(controller->CurrentMode());
  EXPECT_THAT(mode->positions, IsEmpty());
  gnss.current = 7;
  controller->OnMessage(kModeCodePush, kPlain);
  EXPECT_THAT(Fake(controller->CurrentMode())->positions, IsEmpty()) << "its flag is off";
  controller->OnMessage(kModeCodePop, 1);  // resumed
  ASSERT_EQ(controller->CurrentMode(), mode);
  gnss.current = 8;
  // Calls the registered handler directly with a changed flag of 0, to show that the mode gets the
  // flag as sent.
  gnss.handlers[0].first(nullptr, &gnss.current, 0, 0, gnss.handlers[0].second);  // a position that did not change
  // The 7 came from being shown again, marked as changed; the 8 came through the handler. The
  // first entry left nothing, as there was no position yet.
  EXPECT_THAT(mode->positions, ElementsAre(std::make_pair(7, 1), std::make_pair(8, 0)));
}

// Re-entrancy on the kernel's queue: a dialog window hands mode messages to the controller; a
// mode's Enter runs a modal loop in which a mode message posted to the dialog arrives.
class DialogWindow : public CWnd {
 public:
  DialogWindow() { CreateEx(0, nullptr, u"modes", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr); }
  ~DialogWindow() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  // Null until a test connects one; until then mode messages are answered with TRUE and dropped.
  CFSModeController* controller = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kModeMessage) return controller ? controller->OnMessage(static_cast<unsigned>(wParam), lParam) : TRUE;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A modal box that ends its loop on WM_APP.
class LoopBox : public CWnd {
 public:
  explicit LoopBox(CWnd& owner) {
    CreateEx(0, nullptr, u"box", WS_POPUP | WS_VISIBLE, 40, 40, 100, 60, owner.GetSafeHwnd(), nullptr);
  }
  ~LoopBox() override {
    if (GetSafeHwnd()) DestroyWindow();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message serves as an end mark: whatever was queued before it has been handled inside the
    // modal loop by the time the loop ends.
    if (message == WM_APP) {
      ::EndDialog(m_hWnd, 0);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ModeControllerTest, AModeMessageArrivingInsideAModesEnterLeavesEveryModeDestroyedOnce) {
  DialogWindow window;
  // Replaces the fixture's own queue with the kernel's, and has to happen before Start, which
  // passes the callbacks to the controller.
  callbacks.host = &window;
  callbacks.entries[ModeHostCallbacks::kPostMessage] = [](std::intptr_t message, std::intptr_t code,
                                                         std::intptr_t argument, void* host) -> std::intptr_t {
    static_cast<CWnd*>(host)->PostMessage(static_cast<UINT>(message), static_cast<WPARAM>(code), argument);
    return 0;
  };
  for (unsigned change : {kModeCodeSwitch, kModeCodePush}) {
    // Two outer changes times three inner messages give six combinations, each with its own
    // controller.
    for (unsigned inner : {kModeCodeSwitch, kModeCodePush, kModeCodePop}) {
      SCOPED_TRACE(testing::Message() << change << " entering a mode that meets " << inner);
      g_behaviour[kOther].duringEnter = [&window, inner] {
        g_behaviour[kOther].duringEnter = nullptr;  // the first entry only
        // A pop carries the result 1 as its argument, while a switch or push carries the id of the
        // mode to go to.
        window.PostMessage(kModeMessage, inner, inner == kModeCodePop ? 1 : kPlain);
        LoopBox box(window);
        box.PostMessage(WM_APP, 0, 0);  // queued behind the mode message
        marvek::ui::BeginModal(box.GetSafeHwnd());
        marvek::ui::RunModalLoop(box.GetSafeHwnd());
      };
      dialog = FakeDialog{};
      Start();
      // Connected after the first mode has been entered, so the nested messages meet a controller
      // that is fully set up.
      window.controller = controller.get();
      window.PostMessage(kModeMessage, change, kOther);
      marvek::ui::PumpPending();
      // An inner switch or push ends in kPlain. An inner pop goes back to kFirst if kOther was
      // pushed; after a switch the stack is empty, so the pop only asks the dialog to end and
      // kOther stays.
      EXPECT_EQ(Fake(controller->CurrentMode())->m_id, inner == kModeCodePop ? (change == kModeCodePush ? kFirst : kOther) : kPlain);
      // Collects every mode the controller still holds: stack, current, to restore and retired.
      // The set drops repeats while the count keeps them.
      std::set<CFSBaseMode*> held;
      std::size_t count = 0;
      for (CFSBaseMode* mode : controller->Stack()) held.insert(mode), ++count;
      for (CFSBaseMode* mode : {controller->CurrentMode(), controller->ModeToRestore(), controller->RetiredMode()})
        if (mode) held.insert(mode), ++count;
      // A difference would mean one mode is held in two places and would be deleted twice.
      EXPECT_EQ(held.size(), count);
      // The modes alive must be exactly those held: more would be a leak, fewer a pointer to a
      // deleted mode.
      EXPECT_EQ(g_made - g_deleted, static_cast<int>(count));
      // Cut before the controller is destroyed, so a late mode message cannot reach a controller
      // that is gone.
      window.controller = nullptr;
      controller.reset();
      EXPECT_EQ(g_made, g_deleted);
    }
  }
}

}  // namespace
