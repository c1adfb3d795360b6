// The simulator on its two links, reached as the library reaches an instrument: a pseudo-terminal
// mapped to a COM port through the port map, and loopback TCP; and the program stationlink-sim.
// Waits for bytes are bounded in real time; the instrument's own time is the test clock.

#include "libs/stationlink/sim/SimServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/sim/Simulator.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/serial/SerialDevice.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/testing/TestSupport.h"

extern char** environ;

namespace stationlink {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGuard = std::chrono::seconds(10);

// Reads lines from a descriptor until one satisfies `wanted` or the guard time passes.
class LineWaiter {
 public:
  explicit LineWaiter(int fd) : m_fd(fd) {}
  // The first line (fields) for which `wanted` is true; empty when none came in time.
  template <typename Predicate>
  std::vector<std::string> WaitFor(Predicate wanted) {
    const auto deadline = Clock::now() + kGuard;
    for (;;) {
      for (std::string body; m_reader.Next(&body);) {
        std::vector<std::string> fields;
        for (std::string_view f : SplitFields(body)) fields.emplace_back(f);
        if (wanted(fields)) return fields;
      }
      if (Clock::now() >= deadline) return {};
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) m_reader.Feed(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  std::vector<std::string> Answer(int number) {
    return WaitFor([number](const auto& f) { return f[0] == "A" && f.size() > 2 && f[1] == std::to_string(number); });
  }

 private:
  int m_fd;
  CTsLineReader m_reader;
};

bool SendAll(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Identification, then a heartbeat once the test clock passes a second.
void ExchangeOverLink(int fd, marvek::TestClock& clock, const char* model, int second = 1) {
  LineWaiter waiter(fd);
  ASSERT_TRUE(SendAll(fd, FrameLine("Q,1,ID")));
  const auto id = waiter.Answer(1);
  ASSERT_GE(id.size(), 5u) << "no answer in time";
  EXPECT_EQ(id[2], "0");
  EXPECT_EQ(id[3], model);
  clock.Advance(1000);
  const auto heartbeat = waiter.WaitFor([](const auto& f) { return f[0] == "H"; });
  ASSERT_EQ(heartbeat.size(), 2u);
  EXPECT_EQ(heartbeat[1], std::to_string(second));
}

TEST(SimServer, ServesOnAPseudoTerminalMappedToAComPort) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  CTsSimulator simulator(SceneOf("profile 1\n"));
  CTsSimServer server(simulator);
  ASSERT_TRUE(server.StartPty());
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(u"COM7", marvek::Utf8ToUtf16(server.PtyPath())));
  ASSERT_EQ(marvek::SerialPortPath(7), server.PtyPath());

  marvek::SerialDevice device;
  int error = 0;
  ASSERT_TRUE(device.Open(marvek::SerialPortPath(7), false, &error)) << error;
  marvek::SerialSettings settings;
  settings.baudRate = 38400;
  ASSERT_TRUE(device.Apply(settings));
  ExchangeOverLink(device.Descriptor(), clock, "KRX");
  // A line split over writes is one request.
  const std::string line = FrameLine("Q,2,GET,EDM");
  ASSERT_TRUE(SendAll(device.Descriptor(), line.substr(0, 5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(SendAll(device.Descriptor(), line.substr(5)));
  LineWaiter waiter(device.Descriptor());
  EXPECT_EQ(waiter.Answer(2), (std::vector<std::string>{"A", "2", "0", "0"}));
  device.Close();
  server.Stop();
  EXPECT_EQ(simulator.Transcript(), (std::vector<std::string>{"Q,1,ID", "Q,2,GET,EDM"}));
}

TEST(SimServer, ServesOnLoopbackTcpOneClientAfterTheOther) {
  marvek::TestClock clock;
  marvek::ScopedClock scoped(clock);
  CTsSimulator simulator(SceneOf("profile 4\n"));
  CTsSimServer server(simulator);
  ASSERT_TRUE(server.StartTcp());
  ASSERT_GT(server.TcpPort(), 0);
  const int first = ConnectLoopback(server.TcpPort());
  ASSERT_GE(first, 0);
  ExchangeOverLink(first, clock, "KVN150/170");
  ::close(first);
  // The next client is served as the first was.
  const int second = ConnectLoopback(server.TcpPort());
  ASSERT_GE(second, 0);
  ExchangeOverLink(second, clock, "KVN150/170", 2);
  ::close(second);
  server.Stop();
}

// The program: started on a scene file with --tcp, it prints its port, serves, takes a line of its
// standard input as a cue (the instrument switched off until "on" answers after it) or as the
// operator's tilt of the instrument, and ends when its standard input closes.
TEST(SimServer, ProgramServesASceneFile) {
  const auto folder = marvek::testing::MakeTempSubdir("stationlink-sim");
  const auto scene = marvek::testing::WriteFile(folder / "scene.txt",
                                                "# a robotic instrument\nprofile 3 robotic\nserial K 42\noff until on\n");
  const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "stationlink-sim").string();
  int in[2], out[2];
  ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string scenePath = scene.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--tcp"), const_cast<char*>(scenePath.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);

  std::string first;
  const auto deadline = Clock::now() + kGuard;
  while (first.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    char c;
    if (::poll(&p, 1, 50) > 0 && ::read(out[0], &c, 1) == 1) first += c;
  }
  ASSERT_EQ(first.rfind("tcp ", 0), 0u) << first;
  ASSERT_EQ(::write(in[1], "on\n", 3), 3);
  std::string cue;
  while (cue.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    char c;
    if (::poll(&p, 1, 50) > 0 && ::read(out[0], &c, 1) == 1) cue += c;
  }
  ASSERT_EQ(cue, "cue on\n");
  // The operator knocks the instrument out of level: the program says so once it took the tilt.
  const std::string tilt = "tilt 0.003 0.002\n";
  ASSERT_EQ(::write(in[1], tilt.data(), tilt.size()), static_cast<ssize_t>(tilt.size()));
  std::string tilted;
  while (tilted.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    char c;
    if (::poll(&p, 1, 50) > 0 && ::read(out[0], &c, 1) == 1) tilted += c;
  }
  EXPECT_EQ(tilted, tilt);
  const int fd = ConnectLoopback(std::stoi(first.substr(4)));
  ASSERT_GE(fd, 0);
  LineWaiter waiter(fd);
  ASSERT_TRUE(SendAll(fd, FrameLine("Q,9,ID")));
  const auto id = waiter.Answer(9);
  ASSERT_GE(id.size(), 6u);
  EXPECT_EQ(id[3], "KVN120");
  EXPECT_EQ(id[5], "K 42");
  ::close(fd);

  ::close(in[1]);  // standard input closes: the program ends
  int status = -1;
  for (auto end = Clock::now() + kGuard; Clock::now() < end;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program did not end";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(out[0]);
}

}  // namespace
}  // namespace stationlink
