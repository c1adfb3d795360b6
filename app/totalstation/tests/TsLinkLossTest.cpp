// The lost link: the connection-lost dialog and its retry, the newer instruments' reconnect wait
// of 60 s and its question, the older instruments' resume worker joined also after Cancel, the
// link coming back (event 9) and the failure handling every instrument operation goes through.

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;

// An instrument whose link the test loses and brings back.
class LinkInstrument : public TSDebugConnection {
 public:
  // The first base argument decides which way the manager restores the link in these tests:
  // through Reconnect with 3, through Resume with 0.
  explicit LinkInstrument(bool newer) : TSDebugConnection(newer ? 3 : 0, true, true) {}
  // A newer instrument's reconnect: the link comes back (event 9 from the library's thread) when asked.
  void Reconnect() override {
    ++reconnects;
    // The event comes from another thread, but the join means it has been broadcast by the time
    // Reconnect returns.
    if (comesBack) std::thread([] { CTsManager::BroadcastEvent(0, kTsEventLinkRestored); }).join();
  }
  // An older instrument's resume, on the manager's worker: takes `resumeMs` of the clock.
  bool Resume() override {
    if (onResume) onResume();
    Sleep(resumeMs);
    // Set after the sleep, so a true value proves that the worker ran to its end and was not left
    // behind.
    resumeFinished = true;
    return resumes;
  }
  int GetLastError() override { return lastError; }

  int reconnects = 0;
  bool comesBack = true;
  std::function<void()> onResume;
  DWORD resumeMs = 0;
  bool resumes = true;
  // Atomic because the manager's worker writes it and the test thread reads it.
  std::atomic<bool> resumeFinished{false};
  int lastError = 0;
};

class LinkLossTest : public marvek::testing::DialogTest {
 protected:
  LinkLossTest() {
    // Waits on the UI thread move the test clock forward, so the 60 s and 2 s waits can be
    // measured without being sat through.
    clock.SetAdvanceOnUiThreadWaits(true);
    CTsManager::Reset();
  }
  ~LinkLossTest() override {
    // The hooks capture locals of the test bodies by reference and must be gone before anything
    // can call them again.
    SetTsManagerHooks({});
    CTsManager::Reset();
  }
  LinkInstrument* MakeCurrent(bool newer) { return tstest::MakeCurrentInstrument<LinkInstrument>(newer); }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }
  marvek::RecordingAppServices app;
  // Declared after the services it puts in place, so it is destroyed first and they are never in
  // use after their end.
  marvek::ScopedAppServices use{app};
};

TEST_F(LinkLossTest, RetryInTheConnectionLostDialogReconnects) {
  LinkInstrument* connection = MakeCurrent(true);
  std::vector<unsigned> shown;
  SetTsManagerHooks({.connectionLostDialog = [&](unsigned text) {
    shown.push_back(text);
    // The connection is marked as lost before the dialog opens, so code running under the dialog
    // already sees the loss.
    EXPECT_TRUE(CTsManager::CurrentConnection()->IsLinkLost());
    CTsManager::BroadcastEvent(0, kTsEventLinkLost);  // again while it shows: no second dialog
    // The answer 4 makes the manager reconnect, as the count below shows.
    return 4;
  }});
  CTsManager::BroadcastEvent(0, kTsEventLinkLost);
  EXPECT_THAT(shown, ElementsAre(5992u));
  EXPECT_EQ(connection->reconnects, 1);
  EXPECT_FALSE(connection->IsLinkLost()) << "event 9 arrived during the wait";
  EXPECT_THAT(app.sounds(), ElementsAre(6));
  CTsManager::BroadcastEvent(0, kTsEventLinkLost);
  EXPECT_EQ(shown.size(), 2u) << "lost again: the dialog again";
}

TEST_F(LinkLossTest, TheNewerInstrumentsWaitEndsAfterSixtySecondsWithAQuestion) {
  LinkInstrument* connection = MakeCurrent(true);
  // No event 9 will come, so only the time limit can end the wait.
  connection->comesBack = false;
  connection->SetLinkLost(true);
  app.Answer(IDNO);  // 12005: give up
  const std::uint64_t start = clock.MonotonicMs();
  EXPECT_FALSE(CTsManager::Reconnect());
  EXPECT_GE(clock.MonotonicMs() - start, 60000u);
  // The upper bound leaves 2 s for the steps of the wait and rules out a second round.
  EXPECT_LT(clock.MonotonicMs() - start, 62000u);
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(6545)));
  EXPECT_EQ(app.messages()[0].yesLabel, LoadResString(12006));
  EXPECT_EQ(app.messages()[0].noLabel, LoadResString(12005));
  EXPECT_EQ(connection->reconnects, 1);
  // Retry, then give up: a second wait of its own.
  app.Clear();
  app.Answer(IDYES);
  app.Answer(IDNO);
  EXPECT_FALSE(CTsManager::Reconnect());
  // One attempt from the first call, then two from this one: the first wait, and the one started
  // by Yes before No ends it.
  EXPECT_EQ(connection->reconnects, 3);
  EXPECT_EQ(app.messages().size(), 2u);
}

TEST_F(LinkLossTest, TheOlderInstrumentsWorkerIsJoinedAfterCancel) {
  LinkInstrument* connection = MakeCurrent(false);
  connection->SetLinkLost(true);
  connection->resumes = false;
  // The worker still has 5 s to run after Cancel has been posted, so a manager that returned at
  // once would be caught with resumeFinished false.
  connection->resumeMs = 5000;
  const CString title = LoadResString(5837);
  connection->onResume = [&] {
    // The operator presses Cancel while the worker resumes.
    HWND dialog = nullptr;
    // This runs on the worker, which may be ahead of the dialog, so it polls for the window by its
    // title. Posting the command afterwards does not make the worker wait for the UI thread.
    tstest::WaitUntil([&] { return (dialog = FindWindow(nullptr, title.GetString())) != nullptr; });
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  app.Answer(IDNO);
  EXPECT_FALSE(CTsManager::Reconnect());
  EXPECT_TRUE(connection->resumeFinished) << "joined before the answer";
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5993)));
  EXPECT_TRUE(connection->IsLinkLost());
  app.Clear();
  connection->resumeFinished = false;
  connection->onResume = nullptr;
  // The last error picks the question: 5993 above with no error set, 5994 when the instrument gave
  // no answer.
  connection->lastError = kTsErrorNoAnswer;
  app.Answer(IDNO);
  EXPECT_FALSE(CTsManager::Reconnect());
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5994)));
  app.Clear();
  connection->resumes = true;
  // A successful resume clears the lost state by itself: this instrument's Resume broadcasts no
  // event 9.
  EXPECT_TRUE(CTsManager::Reconnect());
  EXPECT_FALSE(connection->IsLinkLost());
  EXPECT_TRUE(app.messages().empty());
}

TEST_F(LinkLossTest, LinkBackWithoutALossDoesNothing) {
  LinkInstrument* connection = MakeCurrent(false);
  ASSERT_TRUE(connection->SetEDMMode(kEdmTracking, true, false));
  CTsManager::BroadcastEvent(0, kTsEventLinkRestored);
  EXPECT_TRUE(app.sounds().empty());
  EXPECT_TRUE(app.events().empty());
  connection->SetLinkLost(true);
  // Taken after the first event, so the 2000 ms belong to the restored link alone.
  const std::uint64_t start = clock.MonotonicMs();
  CTsManager::BroadcastEvent(0, kTsEventLinkRestored);
  EXPECT_FALSE(connection->IsLinkLost());
  EXPECT_THAT(app.sounds(), ElementsAre(6));
  EXPECT_EQ(clock.MonotonicMs() - start, 2000u) << "the wait after the link came back";
}

TEST_F(LinkLossTest, FailureHandlingByCase) {
  // The result says whether the failure has been dealt with: false leaves the message to the
  // caller, true means the operator needs no other.
  EXPECT_FALSE(HandleTsFailure()) << "no connection";
  EXPECT_TRUE(app.sounds().empty());
  LinkInstrument* connection = MakeCurrent(false);
  connection->lastError = 9;
  EXPECT_FALSE(HandleTsFailure()) << "another failure: the caller's own message";
  EXPECT_THAT(app.sounds(), ElementsAre(0));
  EXPECT_TRUE(app.messages().empty());

  connection->lastError = kTsErrorLinkLost;
  // The error code and the connection's lost state are both set, as after a real loss.
  connection->SetLinkLost(true);
  app.Clear();
  app.Answer(IDNO);
  EXPECT_TRUE(HandleTsFailure()) << "a lost link: the reconnect question";
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(6062)));
  EXPECT_EQ(app.messages()[0].yesLabel, LoadResString(5174));
  // The answer was No, so nothing was tried, and HandleTsFailure still returned true: it reports
  // the failure as handled, not the link as restored.
  EXPECT_EQ(connection->reconnects, 0);

  app.Clear();
  bool monitoring = true;
  // The error and the lost state from above still hold, so only the monitoring hook changes the
  // outcome: a sound and no question.
  SetTsManagerHooks({.pointMonitoringRunning = [&] { return monitoring; }});
  EXPECT_TRUE(HandleTsFailure()) << "unattended monitoring: handled quietly";
  EXPECT_THAT(app.sounds(), ElementsAre(0));
  EXPECT_TRUE(app.messages().empty());
  // The reconnect question also declines without asking while monitoring runs, so it cannot block
  // with nobody there to answer.
  EXPECT_FALSE(AskTsReconnect());
}

TEST_F(LinkLossTest, RequireAConnection) {
  app.Answer(IDCANCEL);
  EXPECT_FALSE(RequireTsConnection());
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5971)));
  EXPECT_EQ(app.messages()[0].title, LoadResString(5972));
  // OK lets the caller go on although there is still no connection; only Cancel stops it.
  app.Answer(IDOK);
  EXPECT_TRUE(RequireTsConnection());
  MakeCurrent(false);
  app.Clear();
  // With a current connection the check passes without a question, which is why no answer is
  // queued here.
  EXPECT_TRUE(RequireTsConnection());
  EXPECT_TRUE(app.messages().empty());
}

}  // namespace
