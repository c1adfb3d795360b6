#include "app/ui/AppNotify.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;

struct Log {
  std::vector<std::string> calls;
};

struct Receiver {
  Log* log;
  std::string name;
};

void Record(unsigned event, void* data, void* context) {
  auto* receiver = static_cast<Receiver*>(context);
  receiver->log->calls.push_back(receiver->name + ":" + std::to_string(event) + ":" +
                                 std::to_string(reinterpret_cast<std::intptr_t>(data)));
}

void RecordAgain(unsigned event, void* data, void* context) {
  auto* receiver = static_cast<Receiver*>(context);
  receiver->log->calls.push_back(receiver->name + "'" + ":" + std::to_string(event) + ":" +
                                 std::to_string(reinterpret_cast<std::intptr_t>(data)));
}

class AppNotifyTest : public ::testing::Test {
 protected:
  ~AppNotifyTest() override {
    while (NotifyHandlerCount() > 0) {
      for (Receiver* r : {&a, &b, &c}) {
        UnregisterNotify(&Record, r);
        UnregisterNotify(&RecordAgain, r);
      }
    }
  }
  Log log;
  Receiver a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
};

TEST_F(AppNotifyTest, EveryHandlerIsCalledInRegistrationOrderWithEventAndData) {
  RegisterNotify(&Record, &b);
  RegisterNotify(&Record, &a);
  RegisterNotify(&RecordAgain, &b);  // same context, other callback: its own entry
  BroadcastNotify(kAppEventDeviceType, std::intptr_t{1});
  BroadcastNotify(kAppEventHeightChanged, nullptr);
  EXPECT_THAT(log.calls, ElementsAre("b:5:1", "a:5:1", "b':5:1", "b:6:0", "a:6:0", "b':6:0"));
}

TEST_F(AppNotifyTest, UnregisterRemovesOnlyTheFirstOfTwoEqualPairs) {
  RegisterNotify(&Record, &a);
  RegisterNotify(&Record, &b);
  RegisterNotify(&Record, &a);
  UnregisterNotify(&Record, &a);
  EXPECT_EQ(NotifyHandlerCount(), 2);
  BroadcastNotify(2, nullptr);
  EXPECT_THAT(log.calls, ElementsAre("b:2:0", "a:2:0"));
  // Neither the callback nor the context alone matches.
  UnregisterNotify(&RecordAgain, &b);
  UnregisterNotify(&Record, &c);
  EXPECT_EQ(NotifyHandlerCount(), 2);
}

// A handler that swaps itself out on an event, as the key bar does with its status items.
struct Swapper {
  Log* log;
  Receiver* replacement;
  Receiver* victim;
};

void Swap(unsigned event, void* data, void* context) {
  (void)data;
  auto* swapper = static_cast<Swapper*>(context);
  swapper->log->calls.push_back("swap:" + std::to_string(event));
  UnregisterNotify(&Swap, swapper);
  UnregisterNotify(&Record, swapper->victim);
  RegisterNotify(&Record, swapper->replacement);
}

TEST_F(AppNotifyTest, HandlersChangedDuringABroadcastAreNotCalledByIt) {
  Swapper swapper{&log, &c, &b};
  RegisterNotify(&Record, &a);
  RegisterNotify(&Swap, &swapper);
  RegisterNotify(&Record, &b);  // removed by the swap before its turn
  BroadcastNotify(5, nullptr);
  EXPECT_THAT(log.calls, ElementsAre("a:5:0", "swap:5"));
  log.calls.clear();
  BroadcastNotify(5, nullptr);
  EXPECT_THAT(log.calls, ElementsAre("a:5:0", "c:5:0"));
}

}  // namespace
}  // namespace marvek::ui
