// The NTRIP client against a real caster: str2str (Debian rtklib) serving one mount point, run
// in a private network namespace of the test thread so that its listening port is ours alone.

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/tests/NtripTestSupport.h"
#include "libs/roverlink/tests/QuiescentClock.h"
#include "platform/testing/TestSupport.h"

extern char** environ;

namespace {

// Brings the loopback interface of the current network namespace up.
bool LoopbackUp() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
  ::close(s);
  return ok;
}

int FreeLoopbackPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

// Waits (a bounded real time: the caster is a separate program starting up) until the port accepts.
bool WaitUntilListening(int port) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// str2str serving `mount` with its standard input as the stream.
class CasterProcess {
 public:
  CasterProcess(const std::string& program, int port) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string out = "ntripc://USER:PWD@:" + std::to_string(port) + "/MNT:Capture;RTCM 3;1005(10);2;GPS;;;0;0;0;0";
    std::vector<std::string> args = {program, "-out", out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    input_ = fds[1];
  }
  ~CasterProcess() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  bool Feed(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::write(input_, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

std::vector<int> ExpectedTypes(const std::filesystem::path& chk) {
  std::vector<int> types;
  std::ifstream file(chk);
  for (std::string line; std::getline(file, line);)
    if (!line.empty()) types.push_back(nlohmann::json::parse(line)["type"].get<int>());
  return types;
}

RTK_NTRIPSETTINGS Settings(int port, const char16_t* password, const char16_t* stream) {
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
  s.port = port;
  CopyToTextField(s.user, 50, CString(u"USER"));
  CopyToTextField(s.password, 50, CString(password));
  CopyToTextField(s.stream, 100, CString(stream));
  return s;
}

// The body, run on a thread inside its own network namespace.
void StreamFromCaster(const std::string& program, marvek::TestClock& clock) {
  ASSERT_TRUE(LoopbackUp());
  const int port = FreeLoopbackPort();
  CasterProcess caster(program, port);
  ASSERT_TRUE(caster.Started());
  ASSERT_TRUE(WaitUntilListening(port));
  const auto dir = marvek::testing::TestDataDir() / "gnss";
  const std::string capture = marvek::testing::ReadFile(dir / "rtcm3.2.log");
  const std::vector<int> expected = ExpectedTypes(dir / "rtcm3.2.log.chk");
  QuiescentClockDriver driver(clock, 50, 1);

  auto* connection = new CRtkNtripConnection();
  connection->AddRef();
  RTK_NTRIPSETTINGS s = Settings(port, u"PWD", u"mnt");
  ASSERT_TRUE(connection->SetSettings(&s));
  std::vector<CString> names;
  ASSERT_TRUE(connection->GetStreamList(&names));
  EXPECT_EQ(names, std::vector<CString>{CString(u"MNT")});
  RTK_STREAMINFO info{};
  ASSERT_TRUE(connection->GetStreamInfo(CString(u"MNT"), &info));
  EXPECT_EQ(std::u16string(info.identifier), u"Capture");
  EXPECT_EQ(info.format, kRtkRtcm30);

  ASSERT_TRUE(connection->Open()) << connection->lastError;
  EXPECT_EQ(connection->FormatCode(), 5);
  ASSERT_TRUE(caster.Feed(capture));
  CStreamBuffer frames;
  std::vector<int> types;
  uint8_t frame[CStreamBuffer::kCapacity];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (types.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    uint8_t chunk[1024];
    int count = 0;
    if (!connection->Read(chunk, sizeof chunk, &count)) {
      Sleep(10);
      continue;
    }
    ASSERT_TRUE(frames.AppendBytes(chunk, count));
    for (int length = 0;;) {
      const int before = frames.Length();
      if (frames.NextRtcm3Frame(frame, length))
        types.push_back((frame[3] << 4) | (frame[4] >> 4));
      else if (frames.Length() == before)
        break;
    }
  }
  EXPECT_EQ(types, expected);
  EXPECT_EQ(connection->GetBytesRead(), static_cast<int>(capture.size()));
  EXPECT_TRUE(connection->Close());

  // A wrong password, and a mount point the caster's table lacks.
  struct Case {
    const char16_t* password;
    const char16_t* stream;
    int error;
  } cases[] = {{u"WRONG", u"MNT", kRtkConnUnauthorised}, {u"PWD", u"NOPE", kRtkConnNoSuchStream}};
  for (const Case& c : cases) {
    RTK_NTRIPSETTINGS other = Settings(port, c.password, c.stream);
    ASSERT_TRUE(connection->SetSettings(&other));
    EXPECT_FALSE(connection->Open());
    EXPECT_EQ(connection->lastError, c.error);
  }
  connection->Release();
}

TEST(NtripCasterTest, ClientStreamsTheCaptureFromARealCaster) {
  MARVEK_REQUIRE_TESTDATA();
  const std::string program = marvek::testing::FindProgram("str2str");
  MARVEK_REQUIRE_PEER(!program.empty(), "str2str (Debian package rtklib, installed by scripts/setup) is absent");
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  bool isolated = false;
  int error = 0;
  std::thread worker([&] {
    // Only this thread (and what it starts) enters the new namespace.
    isolated = ::unshare(CLONE_NEWNET) == 0;
    error = errno;
    if (isolated) StreamFromCaster(program, clock);
  });
  worker.join();
  if (!isolated) GTEST_SKIP() << "cannot enter a private network namespace (needs root): " << std::strerror(error);
}

}  // namespace
