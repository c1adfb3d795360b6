// The field function runner: chains asked for while functions run, the values that run nothing,
// the measuring entry, the line functions' name prompt and the computation functions' map frame.

#include "app/shell/menus/FunctionRunner.h"

#include <gmock/gmock.h>

#include "app/shell/menus/tests/RecordingMenuServices.h"

namespace marvek::shell::testing {
namespace {

using ::testing::ElementsAre;
using Op = MenuOperation;

// The runner is reached through a global function and outlives a test, so it is reset on both
// sides of each one; otherwise a queue or a last measuring function would leak into the next.
class FunctionRunnerTest : public ::testing::Test {
 protected:
  FunctionRunnerTest() { FunctionRunner().Reset(); }
  ~FunctionRunnerTest() override { FunctionRunner().Reset(); }

  // The first call of `operation` asks for `next` (while it runs); later calls ask for nothing.
  void AskOnce(Op operation, FSFUNCTION next) {
    // The lambda is mutable so that the flag survives between calls. It is set before the request
    // is made, so a second run of the same operation asks for nothing and the chain comes to an
    // end.
    services.actions[operation] = [operation, next, asked = false]() mutable {
      if (asked) return;
      asked = true;
      // Counted while the operation runs, and the running one is not part of the count. With
      // nothing waiting, A asking for B raises it from 0 to 2: B and then A again.
      const int pendingBefore = FunctionRunner().PendingCount();
      RunFieldFunction(nullptr, next);
      // The request only queued: the running one and the asked one.
      EXPECT_EQ(FunctionRunner().PendingCount(), pendingBefore + 2) << MenuOperationName(operation);
      EXPECT_TRUE(FunctionRunner().IsChainPending());
    };
  }

  RecordingMenuServices services;
};

TEST_F(FunctionRunnerTest, AFunctionAskedForWhileAnotherRunsRunsNextThenTheInterruptedOneAgain) {
  RunFieldFunction(nullptr, FSF_STAKEOUT_POINT);  // none runs: at once
  EXPECT_THAT(services.calls, ElementsAre("StakeoutPoint 0"));
  EXPECT_EQ(FunctionRunner().PendingCount(), 0);
  EXPECT_EQ(FunctionRunner().RunningFunction(), FSF_NONE);

  services.calls.clear();
  AskOnce(Op::StakeoutPoint, FSF_STAKEOUT_LINE);  // B while A
  AskOnce(Op::StakeoutLine, FSF_STAKEOUT_SURFACE);  // C while B
  RunFieldFunction(nullptr, FSF_STAKEOUT_POINT);
  // A is interrupted by B and B by C. C finishes first, then B runs again, then A; both repeats
  // find their flag set and ask for nothing.
  EXPECT_THAT(services.calls, ElementsAre("StakeoutPoint 0", "StakeoutLine 0", "StakeoutSurface 0", "StakeoutLine 0",
                                          "StakeoutPoint 0"));
  EXPECT_EQ(FunctionRunner().PendingCount(), 0);

  services.calls.clear();
  services.actions.clear();
  // The first run queues the requested plane and its own repeat, which makes three runs in all.
  AskOnce(Op::StakeoutPlane, FSF_STAKEOUT_PLANE);  // a function asking for itself runs twice more
  RunFieldFunction(nullptr, FSF_STAKEOUT_PLANE);
  EXPECT_THAT(services.calls, ElementsAre("StakeoutPlane 0", "StakeoutPlane 0", "StakeoutPlane 0"));
}

TEST_F(FunctionRunnerTest, ValuesWithoutAFunctionRunNothingAndKeepTheQueue) {
  services.actions[Op::StakeoutPoint] = [] {
    // Dispatched from inside a running function, where a valid id would have been queued; the
    // count stays 0 and the running function is unchanged.
    for (int id : {7, 8, 27, 0, -1}) DispatchFieldFunction(nullptr, static_cast<FSFUNCTION>(id));
    EXPECT_EQ(FunctionRunner().PendingCount(), 0);
    EXPECT_EQ(FunctionRunner().RunningFunction(), FSF_STAKEOUT_POINT);
  };
  RunFieldFunction(nullptr, FSF_STAKEOUT_POINT);
  // The same ids with nothing running: still no call is recorded beyond the first.
  for (int id : {7, 8, 27}) RunFieldFunction(nullptr, static_cast<FSFUNCTION>(id));
  EXPECT_THAT(services.calls, ElementsAre("StakeoutPoint 0"));
}

TEST_F(FunctionRunnerTest, TheMeasuringEntryIsClearedOnlyWhenAnotherMeasuringFunctionStarts) {
  struct Case {
    std::vector<FSFUNCTION> run;
    int clears;
  } cases[] = {
      {{FSF_MEASURE_CHECK_GRADE, FSF_MEASURE_CHECK_GRADE}, 1},
      {{FSF_MEASURE_CHECK_GRADE, FSF_MEASURE_CHECK_THICKNESS}, 2},
      {{FSF_MEASURE_CHECK_GRADE, FSF_STAKEOUT_POINT, FSF_MEASURE_CHECK_GRADE}, 1},
      {{FSF_MEASURE_OBJECT, FSF_MEASURE_SURFACE, FSF_MEASURE_OBJECT}, 3},
  };
  for (const Case& c : cases) {
    // Forgets the last measuring function, so the first measurement of each case clears once.
    FunctionRunner().Reset();
    services.calls.clear();
    for (FSFUNCTION id : c.run) RunFieldFunction(nullptr, id);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "ClearLastMeasureEntry 0"), c.clears)
        << ::testing::PrintToString(services.calls);
  }
  // The last case ends with the object measurement, and the runner still remembers it after it has
  // returned.
  EXPECT_EQ(FunctionRunner().LastMeasuringFunction(), FSF_MEASURE_OBJECT);
}

TEST_F(FunctionRunnerTest, LineFunctionsAskForTheNameFirstAndComputationsBlockTheMapPosition) {
  // EnterLineName has no answer set and so counts as cancelled; the line definition must not
  // follow.
  RunFieldFunction(nullptr, FSF_DEFINE_BOUNDARY);  // the name prompt cancelled
  EXPECT_THAT(services.calls, ElementsAre("EnterLineName 4"));
  services.calls.clear();
  services.answers[Op::EnterLineName] = 1;
  for (FSFUNCTION id : {FSF_DEFINE_BOUNDARY, FSF_DEFINE_INNER_BOUNDARY, FSF_DEFINE_BREAK_LINE})
    RunFieldFunction(nullptr, id);
  EXPECT_THAT(services.calls, ElementsAre("EnterLineName 4", "DefineSurfaceLine 1", "EnterLineName 3",
                                          "DefineSurfaceLine 2", "EnterLineName 1", "DefineSurfaceLine 8"));
  services.calls.clear();
  RunFieldFunction(nullptr, FSF_VOLUME_EDIT);
  RunFieldFunction(nullptr, FSF_DELETE_LINES);
  // The volume edit is framed by a block and an unblock, while deleting lines gets no frame but
  // redraws the map afterwards.
  EXPECT_THAT(services.calls, ElementsAre("BlockMapPosition 0", "VolumeEdit 0", "UnblockMapPosition 0", "DeleteLines 0",
                                          "RedrawMap 0"));
  services.calls.clear();
  // 0 is a cancelled choice and starts nothing, 1 starts the alignment side slope and 2 the point
  // side slope.
  for (int choice : {0, 1, 2}) {
    services.answers[Op::SelectSideSlopeType] = choice;
    RunFieldFunction(nullptr, FSF_STAKEOUT_SIDE_SLOPE);
  }
  EXPECT_THAT(services.calls, ElementsAre("SelectSideSlopeType 0", "SelectSideSlopeType 0", "AlignmentSideSlope 0",
                                          "SelectSideSlopeType 0", "PointSideSlope 0"));
}

}  // namespace
}  // namespace marvek::shell::testing
