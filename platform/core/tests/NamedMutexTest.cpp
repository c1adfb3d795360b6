#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"

extern char** environ;

namespace {

constexpr char16_t kName[] = u"Marvek Edit 1f2e";

// The helper as a second process, its input and output piped to the test.
class OtherProcess {
 public:
  explicit OtherProcess(const char* command) {
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = MARVEK_TEST_MUTEX_HELPER, name = "Marvek Edit 1f2e", what = command;
    char* argv[] = {program.data(), name.data(), what.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
  }
  ~OtherProcess() {
    if (m_in >= 0) ::close(m_in);
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
    Wait();
    ::close(m_out);
  }
  // The next line it prints; empty when it ends or hangs for 20 s.
  std::string ReadLine() {
    std::string line;
    char c;
    pollfd fd{m_out, POLLIN, 0};
    while (::poll(&fd, 1, 20000) == 1 && ::read(m_out, &c, 1) == 1) {
      if (c == '\n') return line;
      line.push_back(c);
    }
    return line;
  }
  void Send(const std::string& line) { ASSERT_EQ(::write(m_in, (line + "\n").data(), line.size() + 1), static_cast<ssize_t>(line.size() + 1)); }
  // Ends its input and waits for it.
  void Finish() {
    ::close(m_in);
    m_in = -1;
    Wait();
  }
  void Kill() {
    ::kill(m_pid, SIGKILL);
    Wait();
  }

 private:
  void Wait() {
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
};

// What a zero wait of another process gives now.
std::string OtherZeroWait() {
  OtherProcess other("wait0");
  return other.ReadLine();
}

TEST(NamedMutexTest, ANameExistsWhileSomeProcessHoldsAHandle) {
  SetLastError(0);
  EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  {
    OtherProcess creator("handle");
    ASSERT_EQ(creator.ReadLine(), "open");
    // Made there, not owned: it opens here and is free.
    HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    HANDLE same = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    creator.Finish();
    // Still held here after the creator ended.
    EXPECT_EQ(OtherZeroWait(), "0");
    CloseHandle(mutex);
    CloseHandle(same);
  }
  // The last handle closed: the name is gone.
  EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(OtherZeroWait(), "error 2");
  HANDLE fresh = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(fresh);
}

TEST(NamedMutexTest, AHolderElsewhereTimesWaitsOut) {
  OtherProcess holder("hold");
  ASSERT_EQ(holder.ReadLine(), "held 0");
  HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(mutex, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // A wait without limit returns once the holder releases.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    holder.Send("release");
  });
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  release.join();
  EXPECT_EQ(holder.ReadLine(), "released");
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(NamedMutexTest, TheNextWaiterAfterADeadHolderGetsItAbandoned) {
  OtherProcess holder("hold");
  ASSERT_EQ(holder.ReadLine(), "held 0");
  HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName);
  ASSERT_NE(mutex, nullptr);
  holder.Kill();
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED_0);
  // Owned now: the next acquisition counts up, and another process finds it taken.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(OtherZeroWait(), "102");
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(OtherZeroWait(), "0");  // released properly: not abandoned any more
  CloseHandle(mutex);
}

TEST(NamedMutexTest, TheOwnerAcquiresAgainAndReleasesAsOften) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kName);  // owned from the start
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(OtherZeroWait(), "102");
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(OtherZeroWait(), "102");  // one acquisition left
  // Another thread of this process neither takes nor releases it.
  std::thread other([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(mutex));
  });
  other.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(OtherZeroWait(), "0");
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  HANDLE events[2] = {mutex, mutex};
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_FAILED);  // a mutex is waited for alone
  CloseHandle(mutex);
}

TEST(NamedMutexTest, AThreadThatEndsOwningAbandonsIt) {
  for (const char16_t* name : {kName, static_cast<const char16_t*>(nullptr)}) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(mutex, nullptr);
    std::thread owner([&] { EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0); });
    owner.join();
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
  }
}

}  // namespace
