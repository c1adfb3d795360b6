#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"
#include "platform/testing/TestSupport.h"

namespace {

constexpr char16_t kName[] = u"Marvek Edit 1f2e";

// The helper as a second process, working on the test's mutex name.
class OtherProcess : public marvek::testing::ChildProcess {
 public:
  explicit OtherProcess(const char* command)
      : ChildProcess(MARVEK_TEST_MUTEX_HELPER, {"Marvek Edit 1f2e", command}) {}
};

// What a zero wait of another process gives now. The helper is let end by itself: killed on its
// way out, its leak checker's tracer (which shares its files) could outlive it for a moment and
// keep its locks, so that the next case would still find the name in use.
std::string OtherZeroWait() {
  OtherProcess other("wait0");
  std::string line = other.ReadLine();
  other.Finish();
  return line;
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
    EXPECT_TRUE(holder.Send("release"));
  });
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  release.join();
  EXPECT_EQ(holder.ReadLine(), "released");
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
  EXPECT_EQ(holder.Finish(), 0);  // ended by itself, not killed on its way out (see OtherZeroWait)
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
