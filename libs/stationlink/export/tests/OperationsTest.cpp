// Operations, pointing and the instrument's modes through the exports, against the simulated
// instrument over a pseudo-terminal and over TCP: the life of an operation handle, measurements
// and streams, searches, turns, a lost link and an unanswered setter, and every setter read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/TsOperation.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/export/tests/InstrumentFixture.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "libs/stationlink/tests/LinkTestSupport.h"
#include "platform/core/Clock.h"

namespace stationlink {
namespace {

// A level line of sight has the vertical angle kPi / 2, about 1.5708, so a prism at "0 20 0" lies
// at horizontal 0 and vertical 1.5708, inside the window of -0.2 to 0.2 by 1.4 to 1.7 used below.
constexpr double kPi = 3.141592653589793;
// A prism straight ahead of the instrument's first pointing, inside the scene's search window.
constexpr const char* kAhead = "window -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\n";

// Count of a code among those a window got.
long Count(const std::vector<int>& codes, int code) { return std::count(codes.begin(), codes.end(), code); }

// Time stands still in these tests unless a test moves m_clock, through Step, Advance or
// DriveClockUntilDone. A call that blocks on that clock therefore needs another thread to move it.
// A test that connects several times ends the library with TsDestroyDLL before the next Connect,
// which starts it anew and replaces the instrument.
class Operations : public InstrumentTest {};

// The parameter is the link: false runs a test over the pseudo-terminal, true over TCP. LinkName
// turns it into the ending "Pty" or "Tcp" of the test's name, so a failure tells which link it
// came from.
INSTANTIATE_TEST_SUITE_P(Links, Operations, ::testing::Values(false, true), LinkName);

// --- The life of an operation ---

struct LifeCase {
  const char* name;
  // Given to Connect before the measurement starts, so `drive` finds the operation already
  // running.
  const char* scene;
  // Drives the measurement `op` of connection `c`; returns nothing, checks inside.
  std::function<void(Operations&, TS_HCONNECTION c, TS_HOPERATION op)> drive;
};

// Each case gets a fresh connection with one measurement just started and has to give the handle
// back itself. The count after each case ties an operation left over to the case that left it, not
// to the whole test.
TEST_P(Operations, LifeOfAnOperation) {
  // Builds the blocking wait as a function for DriveClockUntilDone. The handles and the pointer
  // are captured by value, because the parameters are gone when the function runs; the bool behind
  // `result` has to outlive the drive.
  auto waitEnd = [](TS_HCONNECTION c, TS_HOPERATION op, bool* result) {
    return [=] { *result = TsWaitForOperationFinish(c, op); };
  };
  const std::vector<LifeCase> cases = {
      {"waited to success", kAhead,
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         // Starts as the opposite of what is expected, so a wait that never stored its result
         // fails the check. The other tests set up their results in the same way.
         bool result = false;
         DriveClockUntilDone(t.m_clock, waitEnd(c, op, &result));
         EXPECT_TRUE(result);
         EXPECT_TRUE(TsIsOperationFinished(op));
         EXPECT_TRUE(TsIsOperationFinishedSuccessfully(op));
         // An ended operation can't be cancelled, but its handle stays valid and must still be
         // given back.
         EXPECT_FALSE(TsCancelOperation(c, op)) << "ended";
         EXPECT_TRUE(TsDestroyOperation(op));
       }},
      {"waited to failure (nothing in the beam)", "prism 1 passive 20 0 0\n",
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         bool result = true;
         DriveClockUntilDone(t.m_clock, waitEnd(c, op, &result));
         EXPECT_FALSE(result);
         EXPECT_TRUE(TsIsOperationFinished(op));
         EXPECT_FALSE(TsIsOperationFinishedSuccessfully(op));
         EXPECT_TRUE(TsDestroyOperation(op));
       }},
      {"cancelled before its end", kAhead,
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         // The clock hasn't moved since the start, so the measurement can't have ended yet and the
         // cancel is sure to meet a running operation.
         EXPECT_FALSE(TsIsOperationFinished(op));
         EXPECT_TRUE(TsCancelOperation(c, op));
         EXPECT_TRUE(TsIsOperationFinished(op));
         EXPECT_FALSE(TsIsOperationFinishedSuccessfully(op));
         EXPECT_FALSE(TsWaitForOperationFinish(c, op));
         EXPECT_FALSE(TsCancelOperation(c, op)) << "once more";
         // Twice the 1000 ms in which the next case sees the same measurement end. A shot that the
         // cancel failed to stop would have arrived by now and replaced kNullValue.
         t.Step(c, 2000);
         double sd = 0;
         EXPECT_TRUE(TsGetCurrentSD(c, &sd));
         EXPECT_EQ(sd, kNullValue) << "no shot came";
         EXPECT_TRUE(TsDestroyOperation(op));
       }},
      {"cancelled after its end", kAhead,
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         t.Step(c, 1000);
         ASSERT_TRUE(WaitUntil([&] { return TsIsOperationFinished(op); }));
         // The cancel comes too late and must not change the outcome: the operation still counts
         // as successful afterwards.
         EXPECT_FALSE(TsCancelOperation(c, op));
         EXPECT_TRUE(TsIsOperationFinishedSuccessfully(op));
         EXPECT_TRUE(TsDestroyOperation(op));
       }},
      {"destroyed while running", kAhead,
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         // Destroying gives back only the caller's hold. The handle is dead at once, while the
         // object lives on in the connection until the measurement ends, so the live count goes
         // from 1 to 0 only after the clock has moved.
         EXPECT_TRUE(TsDestroyOperation(op));
         EXPECT_FALSE(TsDestroyOperation(op)) << "given back once";
         EXPECT_FALSE(TsIsOperationFinished(op)) << "a destroyed handle";
         EXPECT_EQ(CTsOperation::LiveCount(), 1) << "the connection still holds it";
         t.Step(c, 1000);
         EXPECT_TRUE(WaitUntil([] { return CTsOperation::LiveCount() == 0; })) << "deleted at its end";
       }},
      {"released on another thread", kAhead,
       [&](Operations& t, TS_HCONNECTION c, TS_HOPERATION op) {
         t.Step(c, 1000);
         ASSERT_TRUE(WaitUntil([&] { return TsIsOperationFinished(op); }));
         bool released = false;
         // The handle isn't bound to the thread that started the operation. The join comes before
         // `released` is read. As the operation has ended, the connection no longer holds it and
         // the count is 0 at once, unlike in the case above.
         std::thread([&] { released = TsDestroyOperation(op); }).join();
         EXPECT_TRUE(released);
         EXPECT_EQ(CTsOperation::LiveCount(), 0);
       }},
  };
  for (const LifeCase& life : cases) {
    SCOPED_TRACE(life.name);
    TS_HCONNECTION c = Connect(life.scene);
    TS_HOPERATION op = TsTakeMeasurementAsync(c, 0);
    ASSERT_NE(op, nullptr);
    life.drive(*this, c, op);
    TsDestroyDLL();
    EXPECT_EQ(CTsOperation::LiveCount(), 0);
  }
}

TEST_P(Operations, MeasurementPutsItsShotInTheStoreAndPostsInOrder) {
  TS_HCONNECTION c = Connect(kAhead);
  Step(c, 0);  // the reading that follows the identification handled before the window listens
  CodeWindow window;
  ASSERT_TRUE(TsRegisterDataChangedNotification(c, window.Handle(), 0));
  TS_HOPERATION op = TsTakeMeasurementAsync(c, 1);
  ASSERT_NE(op, nullptr);
  Step(c, 100);
  ASSERT_TRUE(window.WaitForCode(kItemShotComplete));
  // The shot is already complete, so this wait can run on the test's own thread with nobody moving
  // the clock.
  EXPECT_TRUE(TsWaitForOperationFinish(c, op));
  // The angles are those the instrument reported when it was identified: unchanged, not posted.
  EXPECT_EQ(window.Pump(), (std::vector<int>{kItemSlopeDistance, kItemShotComplete}));
  double ha, va, sd;
  SYSTEMTIME time;
  DWORD flags = 0;
  ASSERT_TRUE(TsGetLastShot(c, &ha, &va, &sd, &time, &flags));
  EXPECT_NEAR(sd, 20.0, 1e-9);
  EXPECT_NEAR(va, kPi / 2, 1e-9);
  EXPECT_TRUE(TsDestroyOperation(op));
}

// --- Streams ---

struct StreamCase {
  const char* name;
  const char* scene;
  // Starts the stream and returns its handle, which the test cancels and destroys.
  std::function<TS_HOPERATION(TS_HCONNECTION)> start;
  // The clock step that brings exactly one reading: 100 for ten readings a second, 1000 for one.
  std::uint64_t periodMs;
  int code;  // counted once per reading
  // The start of the request expected at the instrument, with its arguments where they tell the
  // modes apart: "TRACK,1" is tracking, "TRACK,2" repeated standard.
  const char* command;
};

TEST_P(Operations, StreamsDeliverAtTheirRateUntilCancelled) {
  // Kept in a named string because the case below stores only its c_str(), which must stay valid
  // for the whole loop. The prism has to move here: an unchanged angle isn't posted, so with a
  // fixed prism there would be no readings to count.
  const std::string moving =
      "window -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\nwaypoint 0 0 20 0\nwaypoint 100000 20 20 0\n";
  const std::vector<StreamCase> cases = {
      {"tracking", kAhead, [](TS_HCONNECTION c) { return TsStartTrackingMode(c, false, false); }, 100, kItemShotComplete,
       "TRACK,1"},
      {"repeated standard", kAhead, [](TS_HCONNECTION c) { return TsStartRepeatedStdMode(c); }, 1000, kItemShotComplete,
       "TRACK,2"},
      {"angles of a moving prism", moving.c_str(), [](TS_HCONNECTION c) { return TsStartAngleTrackingMode(c); }, 100,
       kItemHorizontalAngle, "ANGLES"},
      {"levelling", kAhead, [](TS_HCONNECTION c) { return TsStartLevelingData(c); }, 1000, kItemTilt, "LEVEL"},
      {"synchronised with a sensor", "profile 1\nwindow -0.2 0.2 1.4 1.7\nprism 1 passive 0 20 0\n",
       [](TS_HCONNECTION c) { return TsStartKRXSyncMode(c, 2, true, u"KWZ500"); }, 100, kItemShotComplete,
       "SYNC,KWZ500,2,1"},
  };
  for (const StreamCase& stream : cases) {
    SCOPED_TRACE(stream.name);
    TS_HCONNECTION c = Connect(stream.scene);
    // Locked on the prism first, so that the instrument follows it.
    TS_HOPERATION search = TsSearchAsync(c);
    ASSERT_NE(search, nullptr);
    // Crossing the window of 0.4 + 0.3 rad takes 700 ms at 1 rad/s, so one step of 1000 ms ends
    // the search and the wait after it returns without further clock movement.
    Step(c, 1000);
    ASSERT_TRUE(TsWaitForOperationFinish(c, search));
    EXPECT_TRUE(TsDestroyOperation(search));
    // Registered only after the search, so that codes posted by the search don't enter the counts
    // below.
    CodeWindow window;
    ASSERT_TRUE(TsRegisterDataChangedNotification(c, window.Handle(), 0));
    TS_HOPERATION op = stream.start(c);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(Sent(stream.command), 1);
    // The count runs on from reading to reading and must equal i after step i. Two readings in one
    // period would jump past i, so a stream that is too fast fails here just as one that is too
    // slow does.
    for (int i = 1; i <= 5; ++i) {
      Step(c, stream.periodMs);
      ASSERT_TRUE(WaitUntil([&] { return Count(window.Pump(), stream.code) == i; })) << "reading " << i;
    }
    // A levelling reading posts two codes, the tilt and the compensator, so five readings give
    // five of each.
    if (stream.code == kItemTilt) {
      EXPECT_EQ(Count(window.Pump(), kItemCompensator), 5);
    }
    // A stream has no end of its own: after five readings it is still running. Cancelling ends it,
    // and a cancelled operation never counts as successful, however many readings it delivered.
    EXPECT_FALSE(TsIsOperationFinished(op));
    EXPECT_TRUE(TsCancelOperation(c, op));
    EXPECT_TRUE(TsIsOperationFinished(op));
    EXPECT_FALSE(TsIsOperationFinishedSuccessfully(op));
    // Three seconds would bring 30 more readings at 100 ms, or 3 at 1000 ms, if the stream were
    // still running.
    for (int i = 0; i < 3; ++i) Step(c, 1000);
    EXPECT_EQ(Count(window.Pump(), stream.code), 5) << "nothing after the cancel";
    EXPECT_TRUE(TsDestroyOperation(op));
    TsDestroyDLL();
  }
}

TEST_P(Operations, SyncNeedsItsSensorWord) {
  TS_HCONNECTION c = Connect("profile 1\n");
  // An unknown sensor word and a null one both yield no operation, so there is no handle to give
  // back; the unknown word is reported as kErrBadArguments.
  EXPECT_EQ(TsStartKRXSyncMode(c, 1, false, u"OTHER"), nullptr);
  EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
  EXPECT_EQ(TsStartKRXSyncMode(c, 1, false, nullptr), nullptr);
  TS_HOPERATION op = TsStartKRXSyncMode(c, 1, false, u"LQM500");
  ASSERT_NE(op, nullptr);
  // The sensor word goes first in the request and the flag becomes 0 or 1: the arguments 1, false,
  // "LQM500" are sent as "SYNC,LQM500,1,0".
  EXPECT_EQ(Sent("SYNC,LQM500,1,0"), 1);
  EXPECT_TRUE(TsCancelOperation(c, op));
  EXPECT_TRUE(TsDestroyOperation(op));
}

// --- Searches ---

TEST_P(Operations, Searches) {
  struct Case {
    const char* name;
    const char* scene;
    // Whether the search should find the prism. It decides the reported target and the lock, not
    // the success of the operation.
    bool found;
  };
  for (const Case& search : {Case{"inside the window", kAhead, true},
                             Case{"outside the window", "window -0.2 0.2 1.4 1.7\nprism 1 passive 20 0 0\n", false}}) {
    SCOPED_TRACE(search.name);
    TS_HCONNECTION c = Connect(search.scene);
    TS_HOPERATION op = TsSearchAsync(c);
    ASSERT_NE(op, nullptr);
    bool found = !search.found;
    // Until the search has ended there is no answer about the target, and the call returns false.
    EXPECT_FALSE(TsSearchWasTargetFound(op, &found)) << "not ended yet";
    Step(c, 1000);
    // True in both cases: a search that went through its window without finding a prism has still
    // succeeded. Callers have to ask TsSearchWasTargetFound for the outcome.
    EXPECT_TRUE(TsWaitForOperationFinish(c, op));
    ASSERT_TRUE(TsSearchWasTargetFound(op, &found));
    EXPECT_EQ(found, search.found);
    EXPECT_EQ(TsIsTargetLocked(c), search.found);
    EXPECT_TRUE(TsDestroyOperation(op));
    // The synchronous form around the same angles.
    found = !search.found;
    bool started = false;
    // This form blocks until the search is over, so the clock must be driven meanwhile. Its return
    // value says that the search ran, and `found` separately says whether it met a prism.
    DriveClockUntilDone(m_clock, [&] { started = TsSearch(c, 0, kPi / 2, false, &found, 0); });
    EXPECT_TRUE(started);
    EXPECT_EQ(found, search.found);
    TsDestroyDLL();
  }
}

TEST_P(Operations, ASearchEndsAtItsTimeLimit) {
  // A window of 0.4 + 0.3 rad takes 700 ms at 1 rad/s; the limit ends it after 150 ms.
  TS_HCONNECTION c = Connect(kAhead);
  TS_HOPERATION op = TsSearchAsync(c, 0, kPi / 2, false, 150);
  ASSERT_NE(op, nullptr);
  // 100 ms is short of the limit of 150, so the search still runs; the next 50 ms reach the limit
  // exactly and end it. Step returns only after the instrument has answered at the new time, so
  // the state can be checked directly.
  Step(c, 100);
  EXPECT_FALSE(TsIsOperationFinished(op));
  Step(c, 50);
  EXPECT_TRUE(TsIsOperationFinished(op));
  bool found = false;
  EXPECT_TRUE(TsSearchWasTargetFound(op, &found));
  // Ending at the limit isn't a failure: the prism counts as found although only 150 of the 700 ms
  // have passed.
  EXPECT_TRUE(found);
  EXPECT_TRUE(TsDestroyOperation(op));
}

TEST_P(Operations, SynchronousSearchThatDoesNotStart) {
  TS_HCONNECTION c = Connect("profile 3 servo-only\n");  // no tracker: the instrument refuses
  // True on purpose: had the refused search written its result, false would show here.
  bool found = true;
  EXPECT_FALSE(TsSearch(c, 0, kPi / 2, false, &found, 1000));
  EXPECT_TRUE(found) << "left as it was";
  EXPECT_EQ(TsGetLastError(c), kErrNotSupported);
  // A refused search also accepts a null pointer for the result.
  EXPECT_FALSE(TsSearch(c, 0, kPi / 2, false, nullptr, 1000));
}

// --- Lost link, unanswered request ---

TEST_P(Operations, ALostLinkEndsAWaitWith17) {
  TS_HCONNECTION c = Connect(kAhead);
  TS_HOPERATION op = TsStartTrackingMode(c, false, false);
  ASSERT_NE(op, nullptr);
  bool result = true;
  // The wait blocks on the test clock, so it gets its own thread while this one moves the clock.
  std::thread waiting([&] { result = TsWaitForOperationFinish(c, op); });
  // The clock may move only once the wait is really blocked. Otherwise the link could be lost
  // before the wait began, and the test would not show that a loss ends a wait in progress.
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  // From here on the instrument answers nothing at all, unlike DelayAnswers in the next test,
  // which holds back a single command.
  m_sim->SetSilent(true);
  for (int i = 0; i < 5; ++i) {
    // A short pause in real time before each second lets the other threads act on the previous
    // one. There is no arriving line to wait for, as the instrument is silent.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    m_clock.Advance(1000);
  }
  waiting.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(TsGetLastError(c), kErrLinkLost);
  EXPECT_TRUE(TsIsOperationFinished(op));
  EXPECT_FALSE(TsCancelOperation(c, op));
  EXPECT_EQ(TsTakeMeasurementAsync(c, 0), nullptr) << "nothing starts on a lost link";
  // A lost link ends the operation but doesn't give the handle back; that remains the caller's
  // part.
  EXPECT_TRUE(TsDestroyOperation(op));
}

TEST_P(Operations, ASetterNeverAnsweredFailsWith15WhileHeartbeatsGoOn) {
  TS_HCONNECTION c = Connect(kAhead);
  // A delay of -1 means that SET is never answered. Other requests still are, so the link stays
  // alive and only the setter runs out of time.
  m_sim->DelayAnswers("SET", -1);
  bool result = true;
  std::thread asking([&] { result = TsSetServoMode(c, 1, 0); });
  ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
  for (int second = 0; second < 5; ++second) {
    m_clock.Advance(1000);
    if (second < 4) {
      // Each second must bring a line from the instrument before the next one starts. If the clock
      // ran ahead of the heartbeats, the link would be taken for lost and the error would be
      // kErrLinkLost. After the fifth second the loop doesn't wait any more, and the join collects
      // the setter's failure.
      ASSERT_TRUE(WaitUntil([&] { return ConnectionOf(c)->LastLineMs() == m_clock.MonotonicMs(); }));
    }
  }
  asking.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(TsGetLastError(c), kErrNoAnswer);
  EXPECT_FALSE(ConnectionOf(c)->LinkLost());
}

// Both blocking calls and the wait through a handle must give up within the five seconds driven
// here, long before the turn is done. The link must stay up throughout, so each second waits for a
// line from the instrument as in the test above.
TEST_P(Operations, ATurnThatNeverEndsFailsWith15WhileHeartbeatsGoOn) {
  struct Case {
    const char* name;
    std::function<bool(TS_HCONNECTION)> turn;
  };
  const Case cases[] = {
      {"to angles", [](TS_HCONNECTION c) { return TsSetPosition(c, 1.0, kPi / 2, true); }},
      {"by a step", [](TS_HCONNECTION c) { return TsTurn(c, 1, 1.0, false); }},
      {"waited through its handle", [](TS_HCONNECTION c) {
         TS_HOPERATION op = TsTurnToAsync(c, 1.0, kPi / 2);
         const bool result = op && TsWaitForOperationFinish(c, op);
         // The wait that gave up has also ended the operation, so it isn't left running; its
         // handle still has to be destroyed.
         EXPECT_TRUE(TsIsOperationFinished(op));
         EXPECT_TRUE(TsDestroyOperation(op));
         return result;
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // At 0.01 rad/s a turn of 1 rad takes 100 s.
    TS_HCONNECTION c = Connect("speed 0.01\n");
    bool result = true;
    std::thread turning([&] { result = row.turn(c); });
    ASSERT_TRUE(marvek::TestClock::WaitForBlockedThreads(1));
    for (int second = 0; second < 5; ++second) {
      m_clock.Advance(1000);
      if (second < 4) {
        ASSERT_TRUE(WaitUntil([&] { return ConnectionOf(c)->LastLineMs() == m_clock.MonotonicMs(); }));
      }
    }
    turning.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(TsGetLastError(c), kErrNoAnswer);
    EXPECT_FALSE(ConnectionOf(c)->LinkLost());
    TsDestroyDLL();
  }
}

TEST_P(Operations, ClosingEndsARunningOperation) {
  TS_HCONNECTION c = Connect(kAhead);
  TS_HOPERATION op = TsStartAngleTrackingMode(c);
  ASSERT_NE(op, nullptr);
  // Closing ends the stream just as a lost link does, and a wait reports the same kErrLinkLost.
  // Both handles can still be used for these questions after the close, and the operation is still
  // to be given back.
  EXPECT_TRUE(TsCloseConnection(c));
  EXPECT_TRUE(TsIsOperationFinished(op));
  EXPECT_FALSE(TsWaitForOperationFinish(c, op));
  EXPECT_EQ(TsGetLastError(c), kErrLinkLost);
  EXPECT_TRUE(TsDestroyOperation(op));
}

// --- Turning ---

TEST_P(Operations, JoystickBounds) {
  struct Case {
    int horizontal, vertical, third;
    // A newer instrument takes -100 to 100 for the first two values and 1 to 100 for the third,
    // bounds included. With an older one nothing is refused, and every row starts.
    bool startsOnNewer;
  };
  const Case cases[] = {
      {-101, 0, 50, false}, {-100, 0, 50, true}, {100, 0, 50, true}, {101, 0, 50, false},
      {0, -101, 50, false}, {0, 100, 50, true},  {0, 101, 50, false}, {10, 10, 0, false},
      {10, 10, 1, true},    {10, 10, 100, true}, {10, 10, 101, false},
  };
  for (bool newer : {true, false}) {
    SCOPED_TRACE(newer ? "newer" : "older");
    TS_HCONNECTION c = Connect(newer ? "profile 3\n" : "profile 0\n");
    // The instrument's transcript covers the whole connection, so the expected number runs on. On
    // the newer one the first four rows give 0, 1, 2, 2: the refused -101 and 101 add nothing. On
    // the older one they give 1, 2, 3, 4.
    long sent = 0;
    for (const Case& row : cases) {
      SCOPED_TRACE(testing::Message() << row.horizontal << " " << row.vertical << " " << row.third);
      TS_HOPERATION op = TsJoystickTurn(c, row.horizontal, row.vertical, row.third);
      const bool starts = !newer || row.startsOnNewer;
      EXPECT_EQ(op != nullptr, starts);
      if (starts) ++sent;
      EXPECT_EQ(Sent("RATE"), sent) << "nothing sent when refused";
      if (op) {
        EXPECT_TRUE(TsCancelOperation(c, op));
        EXPECT_TRUE(TsDestroyOperation(op));
      }
    }
    TsDestroyDLL();
  }
}

TEST_P(Operations, SetPositionWithEachNullCombination) {
  struct Case {
    const char* name;
    double ha, va;
    // kNullValue leaves that axis where it is. With both axes null there is nothing to turn, and
    // the call returns false.
    bool turns;
  };
  const Case cases[] = {
      {"both", 0.5, 1.2, true},
      {"horizontal only", 0.5, kNullValue, true},
      {"vertical only", kNullValue, 1.2, true},
      {"neither", kNullValue, kNullValue, false},
  };
  TS_HCONNECTION c = Connect("prism 1 passive 0 20 0\n");
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Every row starts from 0 and kPi / 2, so the angle of an axis left alone is known. Without
    // this, "vertical only" would find the 0.5 of an earlier row. The inner assertion leaves only
    // the function it stands in.
    ASSERT_TRUE(DriveClockUntilDone(m_clock, [&] { ASSERT_TRUE(TsSetPosition(c, 0, kPi / 2, true)); }) < 10000);
    bool result = !row.turns;
    DriveClockUntilDone(m_clock, [&] { result = TsSetPosition(c, row.ha, row.va, true); });
    EXPECT_EQ(result, row.turns);
    double ha = 0, va = 0;
    m_sim->Pointing(&ha, &va);
    EXPECT_NEAR(ha, row.ha == kNullValue ? 0 : row.ha, 1e-9);
    EXPECT_NEAR(va, row.va == kNullValue ? kPi / 2 : row.va, 1e-9);
  }
  // Without waiting: true once the turn started.
  EXPECT_TRUE(TsSetPosition(c, 1.0, 1.0, false));
  // The turn was started without a handle, so there is nothing to wait on. The sleep is in real
  // time and only keeps the clock being driven long enough for the turn to finish.
  DriveClockUntilDone(m_clock, [&] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
  double ha = 0, va = 0;
  m_sim->Pointing(&ha, &va);
  EXPECT_NEAR(ha, 1.0, 1e-9);
}

TEST_P(Operations, TurnByEachTypeAndFlip) {
  TS_HCONNECTION c = Connect("prism 1 passive 0 20 0\n");
  struct Case {
    TURNTYPE type;
    double dha, dva;
  };
  // Types 0 and 1 lower and raise the horizontal angle, 2 and 3 the vertical one. From 1 and 1.5,
  // type 2 by 0.1 leads to 1 and 1.4.
  const Case cases[] = {{0, -0.1, 0}, {1, 0.1, 0}, {2, 0, -0.1}, {3, 0, 0.1}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.type);
    // Back to the same start for every row, so the steps don't add up.
    DriveClockUntilDone(m_clock, [&] { ASSERT_TRUE(TsSetPosition(c, 1, 1.5, true)); });
    bool result = false;
    DriveClockUntilDone(m_clock, [&] { result = TsTurn(c, row.type, 0.1, false); });
    EXPECT_TRUE(result);
    double ha = 0, va = 0;
    m_sim->Pointing(&ha, &va);
    EXPECT_NEAR(ha, 1 + row.dha, 1e-9);
    EXPECT_NEAR(va, 1.5 + row.dva, 1e-9);
  }
  // The last row left the vertical angle at 1.6, so the flip must lead to 2 * kPi - 1.6, about
  // 4.683. It is called without driving the clock, and the new pointing is there as soon as it
  // returns.
  double before = 0, ha = 0, va = 0;
  m_sim->Pointing(&ha, &before);
  EXPECT_TRUE(TsFlip(c, false));
  m_sim->Pointing(&ha, &va);
  EXPECT_NEAR(va, 2 * kPi - before, 1e-9);
}

TEST_P(Operations, MeasureAnglesAsksAnOlderInstrumentFirst) {
  // A newer instrument has streamed its pointing since it was identified, with or without a prism
  // in the beam: its angles are there at once, unasked.
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "newer" : "older");
    TS_HCONNECTION c = Connect(newer ? "profile 3\n" : "profile 0\n");
    Step(c, 0);  // what the instrument sent since its identification handled
    // 7 is neither of the expected angles, so the checks below also show that both values were
    // written.
    double ha = 7, va = 7;
    EXPECT_TRUE(TsMeasureAngles(c, &ha, &va));
    EXPECT_EQ(Sent("ANG"), newer ? 0 : 1);
    EXPECT_NEAR(ha, 0, 1e-12);
    EXPECT_NEAR(va, kPi / 2, 1e-12);
    TsDestroyDLL();
  }
}

// --- Modes and settings ---

struct SettingCase {
  const char* name;
  // Returns the setter's own result. The read-only row has nothing to set and just returns true.
  std::function<bool(TS_HCONNECTION)> set;
  // Reads back through the getter or the instrument's store.
  std::function<bool(TS_HCONNECTION, const CTsSimulator&)> readBack;
};

TEST_P(Operations, EverySetterReadsBack) {
  using V = std::vector<std::string>;
  // All rows share one connection and each is read back before the next, so a later row may
  // overwrite a value, as "target" does with the "4", "1" left by "DR". Value returns the stored
  // fields as text; it checks settings that have no getter here, and some that have one as well.
  const std::vector<SettingCase> cases = {
      {"servo", [](TS_HCONNECTION c) { return TsSetServoMode(c, 1, 0); },
       [](TS_HCONNECTION c, const CTsSimulator&) { int m = 0; return TsGetServoMode(c, &m) && m == 1; }},
      {"DR", [](TS_HCONNECTION c) { return TsSetDRMode(c, true, 4, 1); },
       [](TS_HCONNECTION c, const CTsSimulator& s) { bool on = false; return TsGetDRMode(c, &on) && on && s.Value("TARGET") == V{"4", "1"}; }},
      {"knob", [](TS_HCONNECTION c) { return TsSetKnobMode(c, 2); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("KNOB") == V{"2"}; }},
      {"laser", [](TS_HCONNECTION c) { return TsSetLaserPointerState(c, true); },
       [](TS_HCONNECTION c, const CTsSimulator&) { return TsGetLaserPointerState(c); }},
      {"EDM repeated", [](TS_HCONNECTION c) { return TsSetEDMMode(c, 2, false); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("EDM") == V{"2"}; }},
      {"EDM other, passed on", [](TS_HCONNECTION c) { return TsSetEDMMode(c, 7, false); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("EDM") == V{"7"}; }},
      {"target", [](TS_HCONNECTION c) { return TsSetTargetId(c, 3, 1); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("TARGET") == V{"3", "1"}; }},
      {"search window", [](TS_HCONNECTION c) { return TsSetSearchWindow(c, 0.25, 0.5, 1.25, 1.75); },
       [](TS_HCONNECTION c, const CTsSimulator&) {
         // The four limits are different, so a mix-up of sides would show, and each is an exact
         // binary fraction, so == holds after the trip through the request's text.
         double l, r, u, d;
         return TsGetSearchWindow(c, &l, &r, &u, &d) && l == 0.25 && r == 0.5 && u == 1.25 && d == 1.75;
       }},
      {"search range", [](TS_HCONNECTION c) { return TsSetSearchRange(c, 2.5, 300); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("RANGE") == V{"2.5", "300"}; }},
      {"standard deviation", [](TS_HCONNECTION c) { return TsSetStandardDeviation(c, 0.002); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("STDDEV") == V{"0.002"}; }},
      {"weak signal", [](TS_HCONNECTION c) { return TsSetWeakSignalModeEnabled(c, true); },
       [](TS_HCONNECTION c, const CTsSimulator& s) { bool on = false; return TsGetWeakSignalModeEnabled(c, &on) && on && s.Value("WEAK") == V{"1"}; }},
      {"vistrel", [](TS_HCONNECTION c) { return TsSetVistrelMode(c, 2); },
       [](TS_HCONNECTION c, const CTsSimulator&) { return TsGetVistrelMode(c) == 2; }},
      {"volume", [](TS_HCONNECTION c) { return TsSetSignalVolume(c, 3); },
       [](TS_HCONNECTION c, const CTsSimulator&) { int v = 0; return TsGetSignalVolume(c, &v) && v == 3; }},
      {"reticle", [](TS_HCONNECTION c) { return TsSetReticleIlluminationLevel(c, 4); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("RETICLE") == V{"4"}; }},
      {"lost-target scan", [](TS_HCONNECTION c) { return TsSetTargetLostScanTime(c, 1500); },
       [](TS_HCONNECTION, const CTsSimulator& s) { return s.Value("LOSTSCAN") == V{"1500"}; }},
      {"limited range", [](TS_HCONNECTION c) { return TsSetTrackerLimitedRange(c, 12.5); },
       [](TS_HCONNECTION c, const CTsSimulator&) { return TsGetTrackerLimitedRange(c) == 12.5 && !TsIsTrackerOutOfLimitedRange(c); }},
      {"tracker measure mode", [](TS_HCONNECTION c) { return TsSetKRXMeasureMode(c, 2); },
       [](TS_HCONNECTION c, const CTsSimulator&) { int m = 0; return TsGetKRXMeasureMode(c, &m) && m == 2; }},
      {"tracker update rate", [](TS_HCONNECTION c) { return TsSetKRXUpdateRate(c, 20); },
       [](TS_HCONNECTION c, const CTsSimulator&) { int r = 0; return TsGetKRXUpdateRate(c, &r) && r == 20; }},
      {"tracker channel (read only)", [](TS_HCONNECTION) { return true; },
       [](TS_HCONNECTION c, const CTsSimulator&) { int ch = 0; return TsScanTrackerChannel(c, &ch) && ch == 1; }},
  };
  TS_HCONNECTION c = Connect("profile 3\nprism 1 passive 0 20 0\n");
  for (const SettingCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.set(c));
    EXPECT_TRUE(row.readBack(c, *m_sim));
  }
  // Checked once at the end, this covers the getters and setters of all rows together.
  EXPECT_EQ(TsGetLastError(c), 0) << "nothing failed";
}

TEST_P(Operations, ARefusedSetterKeepsTheRefusal) {
  TS_HCONNECTION c = Connect("profile 0\nprism 1 passive 0 20 0\n");
  // Every SET is now refused as busy. The setter has to pass that code on, and the getter must not
  // report a value that the instrument never took.
  m_sim->RefuseCommand("SET", kErrBusy);
  EXPECT_FALSE(TsSetVistrelMode(c, 2));
  EXPECT_EQ(TsGetLastError(c), kErrBusy);
  EXPECT_EQ(TsGetVistrelMode(c), 0) << "not set";
  EXPECT_FALSE(TsSetKRXUpdateRate(c, 5)) << "an older instrument has no such value";
  EXPECT_EQ(TsGetLastError(c), kErrNotSupported);
  // 9 marks the value as untouched. On an older instrument the call returns true without writing a
  // channel, so the result alone doesn't tell that one was read.
  int channel = 9;
  EXPECT_TRUE(TsScanTrackerChannel(c, &channel)) << "an older instrument answers true";
  EXPECT_EQ(channel, 9);
  EXPECT_FALSE(TsSetTrackerLimitedRange(c, 5)) << "without the capability";
}

}  // namespace
}  // namespace stationlink
