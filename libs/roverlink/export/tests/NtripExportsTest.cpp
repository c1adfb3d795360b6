// The NTRIP exports against a scripted caster on loopback.

#include <gtest/gtest.h>

#include <string>

#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/NtripTestSupport.h"
#include "libs/roverlink/tests/QuiescentClock.h"
#include "platform/core/Clock.h"

namespace {

const std::string kLongName(150, 'M');

const std::string kTable =
    "SOURCETABLE 200 OK\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "STR;Alpha;Alpha Town;RTCM 3.1;1004(1);2;GPS;NET;DEU;50.1;8.6;1;1;sNTRIP;none;B;N;2400;\r\n"
    "STR;Bravo;Bravo Hill;CMR+;;2;GPS;NET;DEU;50.2;8.7;0;0;sNTRIP;none;D;Y;9600\r\n"
    "STR;" + kLongName + ";Long;rtcm 2.x\r\n"
    "ENDSOURCETABLE\r\n";

class NtripExportsTest : public ::testing::Test {
 protected:
  marvek::TestClock clock_;
  marvek::ScopedClock scoped_{clock_};
  QuiescentClockDriver driver_{clock_, 50, 1};
};

TEST_F(NtripExportsTest, DeviceSettingsAndTheStreamList) {
  ScriptedCaster caster([](int, const std::string&) { return CasterReply{kTable, true}; });
  void* device = CFRtkConnectToNtripServer(u"127.0.0.1", caster.Port(), u"user", u"secret", u"Alpha");
  ASSERT_NE(device, nullptr);
  void* connection = CFRtkGetDeviceConnection(device);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(rtkIsConnectionOfType(connection, kRtkNtrip), 1);

  char16_t server[kRtkNtripServerCapacity];
  char16_t user[kRtkNtripUserCapacity];
  char16_t password[kRtkNtripPasswordCapacity];
  char16_t stream[kRtkNtripStreamCapacity];
  int port = 0;
  ASSERT_EQ(CFRtkGetNtripSettings(connection, server, &port, user, password, stream), 1);
  EXPECT_EQ(std::u16string(server), u"127.0.0.1");
  EXPECT_EQ(port, caster.Port());
  EXPECT_EQ(std::u16string(user), u"user");
  EXPECT_EQ(std::u16string(stream), u"Alpha");

  int count = 0;
  ASSERT_EQ(CFRtkGetNtripStreamCount(connection, &count), 1);
  ASSERT_EQ(count, 3);
  char16_t name[kRtkNtripStreamCapacity + 4];
  std::fill(std::begin(name), std::end(name), u'#');
  ASSERT_EQ(CFRtkGetNtripStreamName(connection, 2, name), 1);
  EXPECT_EQ(std::u16string(name), std::u16string(kRtkNtripStreamCapacity - 1, u'M'));
  EXPECT_EQ(name[kRtkNtripStreamCapacity], u'#');
  ASSERT_EQ(rtkGetNtripStreamName(connection, 1, name), 1);
  EXPECT_EQ(std::u16string(name), u"Bravo");
  EXPECT_EQ(rtkGetNtripStreamName(connection, 3, name), 0);
  EXPECT_EQ(rtkGetNtripStreamName(connection, -1, name), 0);

  RTK_STREAMINFO info{};
  ASSERT_EQ(rtkGetNtripStreamInfo(connection, u"bravo", &info), 1);
  EXPECT_EQ(std::u16string(info.mountPoint), u"Bravo");
  EXPECT_EQ(info.format, kRtkCmrPlus);

  ASSERT_EQ(CFRtkSetNtripSettings(connection, u"127.0.0.1", caster.Port(), u"other", u"word", u"Bravo"), 1);
  ASSERT_EQ(CFRtkGetNtripSettings(connection, server, &port, user, password, stream), 1);
  EXPECT_EQ(std::u16string(user), u"other");
  EXPECT_EQ(std::u16string(stream), u"Bravo");
  EXPECT_EQ(rtkUnUseObject(device), 1);
}

}  // namespace
