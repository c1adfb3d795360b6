// A job whose last write was cut off (a full card, a power cut, a killed program) mends itself when
// it opens: every whole record stays, the cut-off bytes are set aside beside the job, the job is
// rewritten whole and stores again, and the operator is told once. A killed rewrite's temporary
// goes at the next open, and only that job's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Call = marvek::FileOps::Call;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> FolderNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The job document with the messages it gave the operator.
class TellingDoc : public CJobFileDoc {
 public:
  void ShowMessage(unsigned textId, const CString& text) override {
    told.push_back(textId);
    lastText = text;
  }
  std::vector<unsigned> told;
  CString lastText;
};

CString Name(int i) {
  CString name;
  name.Format(u"P%d", i);
  return name;
}

// Stores point `i`; true when the store reported it written.
bool StorePoint(CJobFileDoc& doc, int i) {
  CPointRecord* p = doc.NewPointRecord(Name(i), CString(u"PEG"), CLocation(i, 2.0 * i, 100.0));
  const int failed = doc.GetFailedWriteCount();
  doc.GetPointDatabase().AddPoint(p, true, false);
  return p->IsStored() && doc.GetFailedWriteCount() == failed;
}

// Reopens the job: every point of `stored` is in it, it is whole, and a further point stores.
void ExpectWholeWith(const fs::path& job, const std::set<int>& stored, int further) {
  TellingDoc doc;
  ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
  EXPECT_FALSE(doc.GetJobFile().HasTornEnd());
  for (int i : stored) EXPECT_NE(doc.GetPointDatabase().FindPoint(Name(i)), nullptr) << "P" << i;
  EXPECT_TRUE(StorePoint(doc, further));
  doc.DeleteContents();
  TellingDoc again;
  ASSERT_TRUE(again.OpenJobFile(CString(job.string())));
  EXPECT_TRUE(again.told.empty());
  EXPECT_NE(again.GetPointDatabase().FindPoint(Name(further)), nullptr);
}

class JobMendTest : public ::testing::Test {
 protected:
  // A job of four points, a line over the first three and a fifth point: its last two records
  // are the line's second segment record and point 5.
  void MakeJob() {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(CString(job.string())));
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(StorePoint(doc, i));
    auto* line = new CPolyRecord;
    for (int i = 1; i <= 3; ++i) line->AppendPointRecord(doc.GetPointDatabase().FindPoint(Name(i)));
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
    ASSERT_TRUE(StorePoint(doc, 5));
  }

  marvek::testing::ScopedLanguageFile texts;
  fs::path folder = marvek::testing::MakeTempSubdir("mend");
  fs::path job = folder / "internal.fsj";
};

TEST_F(JobMendTest, EveryCutInTheLastTwoRecordsIsMendedAndTheJobStoresOn) {
  MakeJob();
  const std::string whole = Bytes(job);
  constexpr size_t kPoint = kJobRecordHeadSize + kJobPointLength;
  constexpr size_t kSegment = kJobRecordHeadSize + kJobPointSegmentLength;
  const size_t pointAt = whole.size() - kPoint, segmentAt = pointAt - kSegment;
  for (size_t cut = 1; cut < kPoint + kSegment; ++cut) {
    SCOPED_TRACE(cut);
    const size_t length = whole.size() - cut;
    // Where the whole records end, and how many segments the line keeps.
    const size_t kept = length >= pointAt ? pointAt : segmentAt;
    const int segments = length >= pointAt ? 2 : 1;
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(job, whole.substr(0, length));
    {
      TellingDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      const bool torn = length != kept;
      EXPECT_EQ(doc.told, torn ? std::vector<unsigned>{IDS_JOB_END_MENDED} : std::vector<unsigned>{});
      EXPECT_FALSE(doc.GetJobFile().HasTornEnd());
      EXPECT_TRUE(doc.GetJobFile().IsIntact());
      EXPECT_EQ(doc.GetPointDatabase().GetCount(), 4);
      const auto lines = job_test::Lines(doc);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]->GetSegmentCount(), segments);
      if (torn) {
        EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), whole.substr(kept, length - kept));
        CString expected;
        expected.Format(u"The last write to the job file internal.fsj was cut off. Every complete record was kept and "
                        u"the job stores again; the %u unreadable bytes are kept in internal.fsj.torn for support.",
                        static_cast<unsigned>(length - kept));
        EXPECT_EQ(doc.lastText, expected);
        EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"internal.fsj", "internal.fsj.torn"}));
      } else {
        EXPECT_EQ(FolderNames(folder), std::set<std::string>{"internal.fsj"});
      }
      EXPECT_TRUE(StorePoint(doc, 6));
    }
    ExpectWholeWith(job, {1, 2, 3, 4, 6}, 7);
  }
}

// A second torn end later is set aside under a name of its own, never over the first one.
TEST_F(JobMendTest, ASecondTearIsSetAsideBesideTheFirst) {
  MakeJob();
  for (const char* aside : {"internal.fsj.torn", "internal.fsj.torn2"}) {
    std::string bytes = Bytes(job);
    WriteBytes(job, bytes.substr(0, bytes.size() - 3));
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    EXPECT_EQ(doc.told.size(), 1u);
    EXPECT_EQ(Bytes(folder / aside).size(), kJobRecordHeadSize + kJobPointLength - 3) << aside;
    EXPECT_TRUE(StorePoint(doc, 9));
  }
}

// The card fills up while points are stored: the write that meets the full card takes part of
// its record, and every store after it fails. Given room, the job stores on, and after a reopen
// it holds every point that was reported stored.
TEST_F(JobMendTest, AFullCardThatIsGivenRoomLosesNoStoredPoint) {
  struct Case {
    int fullAtWrite;
    size_t partial;  // bytes of the record the card still took
  };
  const Case cases[] = {{3, 0}, {3, 1}, {4, 7}, {5, 8}, {5, 60}, {6, kJobRecordHeadSize + kJobPointLength - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "write " << c.fullAtWrite << ", " << c.partial << " bytes");
    fs::remove_all(folder);
    fs::create_directories(folder);
    MakeJob();
    std::set<int> stored{1, 2, 3, 4, 5};
    {
      TellingDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      marvek::FaultInjectingFileOps faults;
      {
        marvek::ScopedFileOps full(faults);
        faults.FailNth(Call::kWrite, c.fullAtWrite, ENOSPC, true, c.partial);
        for (int i = 10; i < 20; ++i) {
          if (StorePoint(doc, i)) stored.insert(i);
        }
        EXPECT_GE(faults.FailureCount(Call::kWrite), 1);
      }
      // Room again: the job stores on in the same session.
      EXPECT_TRUE(StorePoint(doc, 20));
      stored.insert(20);
    }
    ExpectWholeWith(job, stored, 21);
    // With the room given only after the program ended, the next open mends the job.
    std::set<int> before = stored;
    {
      TellingDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      marvek::FaultInjectingFileOps faults;
      marvek::ScopedFileOps full(faults);
      faults.FailNth(Call::kWrite, 1, ENOSPC, true, c.partial);
      EXPECT_FALSE(StorePoint(doc, 30));
    }
    ExpectWholeWith(job, before, 31);
  }
}

// ---------------------------------------------------------------------------------------------
// kill -9 in a child process

// Operations that kill their own process with SIGKILL at the n-th call of a kind: a write first
// writes `partial` bytes of what it was given.
class KillingFileOps : public marvek::FileOps {
 public:
  KillingFileOps(Call call, int n, size_t partial) : call_(call), n_(n), partial_(partial) {}
  std::int64_t Write(int fd, const void* data, std::size_t count) override {
    if (Due(Call::kWrite)) {
      if (partial_ > 0) FileOps::Write(fd, data, std::min(partial_, count));
      raise(SIGKILL);
    }
    return FileOps::Write(fd, data, count);
  }
  int DataSync(int fd) override {
    if (Due(Call::kSync)) raise(SIGKILL);
    return FileOps::DataSync(fd);
  }
  int Sync(int fd) override {
    if (Due(Call::kSync)) raise(SIGKILL);
    return FileOps::Sync(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Due(Call::kRename)) raise(SIGKILL);
    return FileOps::Rename(from, to);
  }

 private:
  bool Due(Call call) { return call == call_ && ++seen_ == n_; }
  Call call_;
  int n_;
  size_t partial_;
  int seen_ = 0;
};

// Runs `work` in a child process that reports each point it stored through a pipe and is killed
// by its file operations; returns the points reported.
template <typename Work>
std::set<int> RunKilled(const KillingFileOps& plan, Work&& work) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    KillingFileOps ops = plan;
    marvek::ScopedFileOps installed(ops);
    work([&](int i) { (void)!write(pipeFds[1], &i, sizeof i); });
    _exit(0);  // not killed: the parent sees it
  }
  close(pipeFds[1]);
  std::set<int> reported;
  int i = 0;
  while (read(pipeFds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) reported.insert(i);
  close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  return reported;
}

TEST_F(JobMendTest, KilledDuringAStoreTheJobReopensWithEveryPointReportedStored) {
  struct Case {
    Call call;
    int n;
    size_t partial;
  };
  // Each store writes its record and syncs the job once.
  const Case cases[] = {{Call::kWrite, 1, 0}, {Call::kWrite, 3, 1}, {Call::kWrite, 4, 50},
                        {Call::kWrite, 6, kJobRecordHeadSize + kJobPointLength - 1}, {Call::kSync, 2, 0}, {Call::kSync, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.call) << " #" << c.n << ", " << c.partial << " bytes");
    fs::remove_all(folder);
    fs::create_directories(folder);
    MakeJob();
    std::set<int> stored = RunKilled(KillingFileOps(c.call, c.n, c.partial), [&](auto report) {
      CJobFileDoc doc;
      if (!doc.OpenJobFile(CString(job.string()))) return;
      for (int i = 10; i < 30; ++i) {
        if (StorePoint(doc, i)) report(i);
      }
    });
    EXPECT_FALSE(stored.empty() && c.n > 2) << "the child stored nothing";
    for (int i = 1; i <= 5; ++i) stored.insert(i);
    ExpectWholeWith(job, stored, 40);
  }
}

// The mending rewrite is killed at each of its steps: setting the torn bytes aside, writing the
// new file, syncing it, renaming it over the job. The next open finds every whole record, mends
// the job, and removes what the killed rewrite left of its own beside the job, but nothing else.
TEST_F(JobMendTest, KilledDuringTheMendingRewriteTheNextOpenMendsAndRemovesItsTemporary) {
  struct Case {
    Call call;
    int n;
    size_t partial;
    // Killed between making the temporary and its first write: an empty file, which tells
    // nothing of whose it is, stays.
    bool leavesEmpty = false;
  };
  const Case cases[] = {{Call::kWrite, 1, 5},  {Call::kWrite, 2, 0, true}, {Call::kWrite, 3, 40},
                        {Call::kWrite, 5, 0},  {Call::kWrite, 9, 30},      {Call::kSync, 1, 0},
                        {Call::kSync, 2, 0},   {Call::kRename, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.call) << " #" << c.n << ", " << c.partial << " bytes");
    fs::remove_all(folder);
    fs::create_directories(folder);
    MakeJob();
    {
      // More records, so that the rewrite writes a few of them before it is killed.
      CJobFileDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      for (int i = 10; i < 20; ++i) ASSERT_TRUE(StorePoint(doc, i));
    }
    std::string bytes = Bytes(job);
    WriteBytes(job, bytes.substr(0, bytes.size() - 20));
    // Files of the same name pattern that are not this job's temporaries: another job's, and
    // something else altogether.
    {
      CJobFile other;
      ASSERT_TRUE(other.Create(CString((folder / "temp12").string()), true));
    }
    WriteBytes(folder / "temp13", "not a job");
    RunKilled(KillingFileOps(c.call, c.n, c.partial), [&](auto) {
      CJobFileDoc doc;
      doc.OpenJobFile(CString(job.string()));
    });
    std::set<int> stored{1, 2, 3, 4, 5};
    for (int i = 10; i < 19; ++i) stored.insert(i);
    ExpectWholeWith(job, stored, 40);
    std::set<std::string> names = FolderNames(folder);
    names.erase("internal.fsj.torn2");  // when the killed rewrite had set the bytes aside already
    int empty = 0;
    for (auto it = names.begin(); it != names.end();) {
      const bool left = it->rfind("temp", 0) == 0 && *it != "temp12" && *it != "temp13" && fs::file_size(folder / *it) == 0;
      empty += left ? 1 : 0;
      it = left ? names.erase(it) : std::next(it);
    }
    EXPECT_EQ(empty, c.leavesEmpty ? 1 : 0);
    EXPECT_EQ(names, (std::set<std::string>{"internal.fsj", "internal.fsj.torn", "temp12", "temp13"}));
  }
}

}  // namespace
