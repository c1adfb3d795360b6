// The main menu's simulated instrument: the model and configuration menus make the instrument,
// and with one connected the choice lets its link be lost and come back.

#include "app/totalstation/TsSimulatedChoice.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;

class TsSimulatedChoiceTest : public marvek::testing::DialogTest {
 protected:
  TsSimulatedChoiceTest() { CTsManager::Reset(); }
  ~TsSimulatedChoiceTest() override { CTsManager::Reset(); }
  // The keys pressed in the menus that open, one menu each.
  bool Choose(std::vector<unsigned> keys) {
    for (unsigned key : keys) driver.Then([key](marvek::ui::DialogDriver& d) { d.Press(key); });
    return ChooseSimulatedInstrument();
  }
  TSDebugConnection* Current() { return dynamic_cast<TSDebugConnection*>(CTsManager::CurrentConnection()); }
};

TEST_F(TsSimulatedChoiceTest, ModelsAndConfigurations) {
  const struct {
    std::vector<unsigned> keys;
    int kind;
    bool robotic, lock;
  } cases[] = {
      {{'1'}, 0, true, true},          {{'2'}, 1, true, true},          {{'3'}, 2, true, true},
      {{'4', '1'}, 3, true, true},     {{'4', '2'}, 3, false, true},    {{'4', '3'}, 3, false, false},
      {{'5', '2'}, 4, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CTsManager::Reset();
    ASSERT_TRUE(Choose(c.keys));
    TSDebugConnection* connection = Current();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Kind(), c.kind);
    EXPECT_EQ(connection->IsDeviceCapable(1), c.robotic);
    EXPECT_EQ(connection->IsServoCapable(), c.lock);
    EXPECT_TRUE(CTsManager::IsListed(connection));
  }
}

TEST_F(TsSimulatedChoiceTest, CancelInEitherMenuMakesNone) {
  EXPECT_FALSE(Choose({VK_ESCAPE}));
  EXPECT_FALSE(Choose({'5', VK_ESCAPE}));
  EXPECT_FALSE(CTsManager::HasCurrentConnection());
}

TEST_F(TsSimulatedChoiceTest, WithOneConnectedItsLinkIsLostAndComesBack) {
  std::vector<int> events;
  SetTsManagerHooks({.connectionLostDialog = [](unsigned) { return 0; }});
  const auto record = [](TSConnection*, int code, std::intptr_t, void* user) {
    static_cast<std::vector<int>*>(user)->push_back(code);
  };
  ASSERT_TRUE(Choose({'2'}));
  CTsManager::AddHandler(record, &events);
  EXPECT_TRUE(ChooseSimulatedInstrument());
  EXPECT_TRUE(Current()->IsLinkLost());
  EXPECT_TRUE(ChooseSimulatedInstrument());
  EXPECT_FALSE(Current()->IsLinkLost());
  EXPECT_THAT(events, ::testing::IsSupersetOf({8, 9}));
  EXPECT_EQ(events.front(), 8);
  CTsManager::RemoveHandler(record, &events);
  SetTsManagerHooks({});
}

}  // namespace
