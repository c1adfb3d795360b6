/*
 * Drives the free functions for message boxes, sounds, wait cursor, wait dialogs and load status,
 * then checks what reached a recording backend. The fixture installs that backend and a small
 * language file, so texts asked for by number have known values. Cursor count, load-status depth
 * and the user-interface thread live outside the fixture, so cases bring them back to rest before
 * they end. The last test covers the calls with no backend.
 */
#include "platform/core/app/AppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/lang/LanguageFile.h"

namespace marvek {
namespace {

using Kind = RecordingAppServices::Kind;

class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::shared_ptr<const LanguageFile> file = LanguageFile::Parse(
        "MARVEK-LTK\t1\nlanguage\tENU\nversion\t1\n"
        "5029\tAnother field program is running.\n7001\tWelcome\n13000\tPlease Wait\n7369\tPreparing\n",
        error);
    ASSERT_NE(file, nullptr) << error;
    SetCurrentLanguageFile(file);
    // A negative step drops any wait count left by an earlier case. It may itself reach the
    // recorder, so Clear has to come after it, or the event lists compared below could start with
    // an extra entry.
    DoWaitCursor(-1);
    m_app.Clear();
  }
  void TearDown() override { SetCurrentLanguageFile(nullptr); }

  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& event : m_app.events()) kinds.push_back(event.kind);
    return kinds;
  }

  RecordingAppServices m_app;
  // Declared after m_app, so it is destroyed first and does not outlive the recorder it was given.
  ScopedAppServices m_use{m_app};
};

TEST_F(AppServicesTest, MessageBoxesAnswerFromTheScriptElseAsEsc) {
  struct Case {
    unsigned type;
    int scripted;  // 0: no answer queued
    int expected;
  };
  const Case cases[] = {
      {MB_OK, 0, IDOK},
      {MB_OKCANCEL, 0, IDCANCEL},
      {MB_OKCANCEL, IDOK, IDOK},
      {MB_YESNOCANCEL, 0, IDNO},
      {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
      {MB_YESNO, 0, IDNO},
      {MB_YESNO, IDYES, IDYES},
      {MB_ICONERROR, 0, IDOK},                // 0x10: OK with the error icon
      {MB_ICONEXCLAMATION, 0, IDOK},          // 0x30: OK with the warning icon
      {MB_YESNO | MB_ICONQUESTION, 0, IDNO},  // icon bits do not change the buttons
      {MB_ABORTRETRYIGNORE, 0, IDABORT},
      {MB_RETRYCANCEL, 0, IDCANCEL},
      {6, 0, 0},  // types 6 to 15 show no box
  };
  for (const Case& c : cases) {
    // Starts each row with an empty record and script, so the size of 1 and the unscripted count
    // of 0 or 1 hold per row.
    m_app.Clear();
    if (c.scripted != 0) m_app.Answer(c.scripted);
    EXPECT_EQ(ShowMessage(u"Delete the point?", c.type), c.expected) << c.type;
    ASSERT_EQ(m_app.messages().size(), 1u);
    EXPECT_EQ(m_app.messages()[0].type, c.type);
    EXPECT_EQ(m_app.messages()[0].text, u"Delete the point?");
    EXPECT_EQ(m_app.unscriptedMessages(), c.scripted == 0 ? 1 : 0);
  }
}

TEST_F(AppServicesTest, MessagesByNumberWithLabelsAndTitle) {
  m_app.Answer(IDYES);
  m_app.Answer(IDNO);
  EXPECT_EQ(ShowMessageById(5029, MB_YESNO, u"Keep", u"Drop"), IDYES);
  EXPECT_EQ(ShowMessageByIds(7001, 5029, MB_YESNO), IDNO);
  // The first two calls used up the queued answers in order, so this box is unscripted and its
  // default type gives IDOK.
  EXPECT_EQ(ShowMessageById(99999), IDOK);  // a missing number shows an empty text
  const auto messages = m_app.messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, u"Another field program is running.");
  EXPECT_EQ(messages[0].yesLabel, u"Keep");
  EXPECT_EQ(messages[0].noLabel, u"Drop");
  EXPECT_TRUE(messages[0].title.IsEmpty());
  EXPECT_EQ(messages[1].text, u"Welcome");
  EXPECT_EQ(messages[1].title, u"Another field program is running.");
  EXPECT_TRUE(messages[1].yesLabel.IsEmpty());
  EXPECT_TRUE(messages[2].text.IsEmpty());
}

TEST_F(AppServicesTest, NotifySoundsAreRecordedInOrder) {
  PlayNotifySound(6);
  PlayNotifySound(0);
  PlayNotifySound(12);
  EXPECT_EQ(m_app.sounds(), (std::vector<int>{6, 0, 12}));
}

TEST_F(AppServicesTest, WaitCursorCounts) {
  struct Step {
    int n;
    int count;
    bool wait;
  };
  // The rows build on one running count, so their order matters: the -1 after a count of 2 must
  // give 0, not 1.
  const Step steps[] = {
      {1, 1, true}, {0, 2, true},    // 0 counts as +1
      {-1, 0, false},                // any negative step ends all waiting
      {-1, 0, false},                // and never goes below zero
      {3, 3, true}, {-5, 0, false},
  };
  for (const Step& step : steps) {
    DoWaitCursor(step.n);
    EXPECT_EQ(WaitCursorCount(), step.count) << step.n;
    EXPECT_EQ(m_app.waitCursorShown(), step.wait) << step.n;
  }
}

TEST_F(AppServicesTest, WaitDialogOnTheUiThreadShowsAWindowAndTheCursor) {
  BeginWaitCursor();
  {
    // The inner block ends the dialog's life before the checks that follow, since closing happens
    // in its destructor.
    CWaitDialog wait(u"Moving grid files", true, 0, 50);
    EXPECT_EQ(m_app.openWaitDialogs(), 1);
    EXPECT_TRUE(m_app.waitCursorShown());
    EXPECT_EQ(WaitCursorCount(), 1);  // the dialog took over the running wait
    wait.SetProgress(20);
  }
  EXPECT_EQ(m_app.openWaitDialogs(), 0);
  EXPECT_FALSE(m_app.waitCursorShown());
  // BeginWaitCursor has no matching end here: closing the dialog also ended the wait it took over.
  EXPECT_EQ(WaitCursorCount(), 0);
  const auto& events = m_app.events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[1].kind, Kind::WaitDialogOpen);
  EXPECT_EQ(events[1].detail, u"Please Wait");  // title: text 13000
  EXPECT_EQ(events[1].text, u"Moving grid files");
  EXPECT_EQ(events[1].position, 50);
  EXPECT_EQ(events[3].kind, Kind::WaitProgress);
  EXPECT_EQ(events[3].position, 20);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::WaitCursor, Kind::WaitDialogOpen, Kind::WaitCursor, Kind::WaitProgress,
                                        Kind::WaitDialogClose, Kind::WaitCursor}));
}

TEST_F(AppServicesTest, WaitDialogOffTheUiThreadOnlySetsTheCursor) {
  std::vector<bool> shown;
  std::thread worker([&] {
    EXPECT_FALSE(OnUiThread());
    CWaitDialog wait(u"Sending");
    shown.push_back(m_app.waitCursorShown());
    wait.SetProgress(3);
  });
  worker.join();
  EXPECT_TRUE(OnUiThread());
  EXPECT_EQ(shown, std::vector<bool>{true});
  // Just the cursor going on and off: neither the dialog nor SetProgress(3) left an event.
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::WaitCursor, Kind::WaitCursor}));
  EXPECT_FALSE(m_app.waitCursorShown());
}

TEST_F(AppServicesTest, MarkedUiThreadReplacesTheMainThread) {
  // The mark outlasts the worker, so after the join this thread is not the user-interface one
  // until it marks itself again.
  std::thread worker([] {
    MarkUiThread();
    EXPECT_TRUE(OnUiThread());
  });
  worker.join();
  EXPECT_FALSE(OnUiThread());
  MarkUiThread();  // the test's own thread is the user-interface thread again, as for every case
  EXPECT_TRUE(OnUiThread());
}

TEST_F(AppServicesTest, LoadStatusNestsAndOnlyTheOutermostEndCloses) {
  BeginLoadStatus(u"Opening site", 7369);
  BeginLoadStatus(u"Reading designs");
  BeginLoadStatus(u"Reading surface", 0);
  EndLoadStatus();
  EndLoadStatus();
  // Three begins less two ends leave a depth of 1; the next end brings it to 0 and closes the
  // window.
  EXPECT_TRUE(m_app.loadStatusOpen());
  EndLoadStatus();
  EXPECT_FALSE(m_app.loadStatusOpen());
  EndLoadStatus();  // an unmatched end does nothing
  const auto& events = m_app.events();
  // Three texts and one close: the two inner ends and the unmatched one record nothing.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].text, u"Opening site");
  EXPECT_EQ(events[0].detail, u"Preparing");
  EXPECT_EQ(events[0].value, 1);  // opened
  EXPECT_EQ(events[1].text, u"Reading designs");
  EXPECT_TRUE(events[1].detail.IsEmpty());
  EXPECT_EQ(events[1].value, 2);  // texts replaced in the open window
  EXPECT_EQ(events[3].kind, Kind::LoadStatusClose);
}

TEST_F(AppServicesTest, LoadStatusDetailKeepsTheMainTextAndNeedsAnOpenWindow) {
  SetLoadStatusDetail(u"Reading designs");  // closed: nothing opens
  EXPECT_TRUE(m_app.events().empty());
  BeginLoadStatus(u"Opening site", 7369);
  BeginLoadStatus(u"Site A");
  // The detail goes out together with the latest main text, so the event carries "Site A" and not
  // "Opening site".
  SetLoadStatusDetail(u"Reading designs");
  EndLoadStatus();
  EndLoadStatus();
  SetLoadStatusDetail(u"Too late");
  const auto& events = m_app.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].text, u"Site A");
  EXPECT_EQ(events[2].detail, u"Reading designs");
  EXPECT_EQ(events[2].value, 2);  // replaced in the open window
  EXPECT_EQ(events[3].kind, Kind::LoadStatusClose);
}

TEST_F(AppServicesTest, SuppressedLoadStatusDoesNothing) {
  SetLoadStatusSuppressed(true);
  BeginLoadStatus(u"Opening work order");
  EndLoadStatus();
  EndLoadStatus();
  SetLoadStatusSuppressed(false);
  EXPECT_TRUE(m_app.events().empty());
  // One pair is enough to open and close again, so the suppressed begin and its two ends left no
  // depth behind.
  BeginLoadStatus(u"Opening work order");
  EndLoadStatus();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::LoadStatus, Kind::LoadStatusClose}));
}

// A plain TEST, so no fixture installs a backend or a language file.
TEST(QuietAppServicesTest, AnswersLikeEscWithoutABackend) {
  ASSERT_EQ(SetAppServices(nullptr), nullptr);
  EXPECT_EQ(ShowMessage(u"Overwrite?", MB_YESNO), IDNO);
  EXPECT_EQ(ShowMessage(u"Stored.", MB_OK), IDOK);
  // 0x1 | 0x30 is 0x31; its low four bits leave 1, OK and Cancel, which Esc answers with IDCANCEL.
  EXPECT_EQ(ShowMessage(u"Go on?", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
  PlayNotifySound(1);
  // No check follows: the dialog's constructor, and its destructor at the end of the test, just
  // have to run through.
  CWaitDialog wait(u"Working");
}

}  // namespace
}  // namespace marvek
