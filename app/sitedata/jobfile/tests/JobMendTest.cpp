// A job whose last write was cut off (a full card, a power cut, a killed program) mends itself when
// it opens: every whole record stays, the cut-off bytes are set aside beside the job, the job is
// cut back to its last whole record in place and stores again, and the operator is told once.
// Damage in the middle of a job costs only the records it hit.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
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

  // In a new folder: the job, with points 10 to 19 after it (so that a rewrite writes a few
  // records before it is killed), and beside it files of the name pattern of a rewrite's
  // temporaries that are not this job's: another job's (temp12), and no job at all (temp13).
  void MakeJobWithNeighbours() {
    fs::remove_all(folder);
    fs::create_directories(folder);
    MakeJob();
    {
      CJobFileDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      for (int i = 10; i < 20; ++i) ASSERT_TRUE(StorePoint(doc, i));
    }
    CJobFile other;
    ASSERT_TRUE(other.Create(CString((folder / "temp12").string()), true));
    other.Close();
    WriteBytes(folder / "temp13", "not a job");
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
// Damage in the middle of a job

// What a job holds, from its bytes: its points by name, and its line with the names along it.
struct Holding {
  std::set<std::u16string> points;
  bool line = false;
  std::vector<std::u16string> vertices;  // the line's start and its segments' ends, in file order
  // The records that the damage touched: their first byte to their last.
  size_t spanFrom = 0, spanTo = 0;

  // The numbers of the points (P<n>).
  std::set<int> Numbers() const {
    std::set<int> numbers;
    for (const std::u16string& name : points) numbers.insert(std::stoi(CString(name).ToUtf8().substr(1)));
    return numbers;
  }
};

// What the records of `bytes` that lie clear of the damage [from, to) hold.
Holding HeldClearOf(const std::string& bytes, size_t from, size_t to) {
  Holding held;
  for (const job_test::Head& h : job_test::Heads(bytes)) {
    if (h.position < to && h.End() > from) {
      if (held.spanTo == 0) held.spanFrom = h.position;
      held.spanTo = h.End();
      continue;
    }
    const size_t data = h.position + kJobRecordHeadSize;
    if (h.type == kJobPoint) held.points.insert(job_test::NameAt(bytes, data));
    if (h.type == kJobPointLine) {
      held.line = true;
      held.vertices.insert(held.vertices.begin(), job_test::NameAt(bytes, data + 46));
    }
    if (h.type == kJobPointSegment) held.vertices.push_back(job_test::NameAt(bytes, data + 6));
  }
  return held;
}

struct Damage {
  const char* what;
  size_t offset;  // from the record of point 10
  std::string bytes;
};

class JobDamageTest : public JobMendTest {
 protected:
  // A job of 20 points stored one by one; its bytes and records.
  void MakeTwentyPoints() {
    {
      CJobFileDoc doc;
      ASSERT_TRUE(doc.CreateJob(CString(job.string())));
      for (int i = 1; i <= 20; ++i) ASSERT_TRUE(StorePoint(doc, i));
    }
    whole = Bytes(job);
    heads = job_test::Heads(whole);
    for (const job_test::Head& h : heads) {
      if (h.type == kJobPoint && whole.compare(h.position + 8, 8, std::string("P\0001\0000\0\0\0", 8)) == 0) tenth = h.position;
    }
    ASSERT_NE(tenth, 0u);
  }

  // A new job of 20 points with the damage at point 10's record; what the damage left whole.
  Holding DamagedJob(const Damage& d, std::string& damaged) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    MakeTwentyPoints();
    damaged = whole;
    damaged.replace(tenth + d.offset, d.bytes.size(), d.bytes);
    WriteBytes(job, damaged);
    return HeldClearOf(whole, tenth + d.offset, tenth + d.offset + d.bytes.size());
  }

  // Every point of `expected` is in the document with the place it was stored at.
  static void ExpectPoints(CJobFileDoc& doc, const std::set<int>& expected) {
    EXPECT_EQ(doc.GetPointDatabase().GetCount(), static_cast<int>(expected.size()));
    for (int i : expected) {
      const CPointRecord* p = doc.GetPointDatabase().FindPoint(Name(i));
      ASSERT_NE(p, nullptr) << "P" << i;
      EXPECT_EQ(p->GetPosition().x, i);
      EXPECT_EQ(p->GetPosition().y, 2.0 * i);
      EXPECT_EQ(p->GetPosition().z, 100.0);
    }
  }

  std::string whole;
  std::vector<job_test::Head> heads;
  size_t tenth = 0;  // the record of point 10
};

std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

const Damage kMiddleDamage[] = {
    {"length past the end", 4, U32(0x7FFFFFF0u)},
    {"wrong length inside the file", 4, U32(300)},
    {"length of a record shorter than its type's", 4, U32(60)},
    {"zeroed block from a record start", 0, std::string(512, '\0')},
    {"zeroed head", 0, std::string(8, '\0')},
    {"garbage data under a whole head", 8, std::string(kJobPointLength, '\xFF')},
    {"garbage over two heads", kJobRecordHeadSize + kJobPointLength, std::string(140, '\x5A')},
};

// Damage in the middle of a job costs the records it hit and nothing else: every whole record
// after it stays in the job, at its place in the file, and the damaged bytes are kept beside
// the job before the job is mended in place; the job stores on and opens whole after that.
TEST_F(JobDamageTest, DamageInTheMiddleCostsOnlyTheRecordsItHit) {
  for (const Damage& d : kMiddleDamage) {
    SCOPED_TRACE(d.what);
    std::string damaged;
    const Holding hit = DamagedJob(d, damaged);
    ASSERT_LT(hit.points.size(), 20u);
    {
      TellingDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      ExpectPoints(doc, hit.Numbers());
      EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGE_MENDED});
      const std::string aside = damaged.substr(hit.spanFrom, hit.spanTo - hit.spanFrom);
      EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), aside);
      CString expected;
      expected.Format(u"The job file internal.fsj was damaged: %u bytes of it hold no readable record. They are kept in "
                      u"internal.fsj.torn for support; every record found whole before and after them was kept, and "
                      u"the job stores again.",
                      static_cast<unsigned>(aside.size()));
      EXPECT_EQ(doc.lastText, expected);
      // Mended in place: the damaged span is a deleted record now, every other byte as it was.
      const std::string now = Bytes(job);
      ASSERT_EQ(now.size(), damaged.size());
      EXPECT_EQ(now.substr(0, hit.spanFrom), damaged.substr(0, hit.spanFrom));
      EXPECT_EQ(now.substr(hit.spanTo), damaged.substr(hit.spanTo));
      EXPECT_EQ(job_test::At<uint32_t>(now, hit.spanFrom), kJobDeleted);
      EXPECT_EQ(job_test::At<uint32_t>(now, hit.spanFrom + 4), aside.size() - kJobRecordHeadSize);
      EXPECT_TRUE(StorePoint(doc, 30));
    }
    std::set<int> stored = hit.Numbers();
    stored.insert(30);
    ExpectWholeWith(job, stored, 31);
    EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"internal.fsj", "internal.fsj.torn"}));
  }
}

// A layer record whose head is whole but whose data makes no layer (no valid name) no longer
// fails the whole load: its bytes are set aside, the job opens with every point and takes its
// default layer again.
TEST_F(JobDamageTest, ALayerWhoseDataMakesNoLayerIsSetAsideAndTheJobOpens) {
  MakeTwentyPoints();
  const job_test::Head& layer = heads.front();
  ASSERT_EQ(layer.type, kJobLayer);
  std::string damaged = whole;
  std::fill(damaged.begin() + layer.position + kJobRecordHeadSize, damaged.begin() + layer.End(), '\0');
  WriteBytes(job, damaged);
  std::set<int> all;
  for (int i = 1; i <= 20; ++i) all.insert(i);
  {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    ExpectPoints(doc, all);
    EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGE_MENDED});
    EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), damaged.substr(layer.position, layer.End() - layer.position));
    EXPECT_NE(doc.GetLayerDatabase().FindByName(CString(u"0")), nullptr);
  }
  ExpectWholeWith(job, all, 21);
}

// A deleted record whose length was damaged to end on a later record's head reads as a whole
// chain, but would swallow the two points after it: they are found, and only the deleted
// record's bytes are set aside.
TEST_F(JobDamageTest, ADeletedRecordWhoseLengthSwallowsPointsCostsNoPoint) {
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(CString(job.string())));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(StorePoint(doc, i));
    CPointRecord* ten = doc.GetPointDatabase().FindPoint(Name(10));
    const uint32_t at = ten->GetFilePosition();
    ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(Name(10)), true, true));
    delete ten;
    tenth = at;
  }
  std::string damaged = Bytes(job);
  ASSERT_EQ(job_test::At<uint32_t>(damaged, tenth), kJobDeleted);
  const uint32_t swallowing = kJobPointLength + 2 * (kJobRecordHeadSize + kJobPointLength);
  std::memcpy(&damaged[tenth + 4], &swallowing, 4);
  WriteBytes(job, damaged);
  std::set<int> all;
  for (int i = 1; i <= 20; ++i) all.insert(i);
  all.erase(10);
  {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    ExpectPoints(doc, all);
    EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGE_MENDED});
    EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), damaged.substr(tenth, kJobRecordHeadSize + kJobPointLength));
  }
  ExpectWholeWith(job, all, 21);
}

// Where the damaged bytes cannot be set aside, the job opens with every record that can be read
// and says that it is damaged; its file stays byte for byte as it was until a later open mends it.
TEST_F(JobDamageTest, DamageThatCannotBeSetAsideLeavesTheFileAsItWas) {
  for (const Damage& d : kMiddleDamage) {
    SCOPED_TRACE(d.what);
    std::string damaged;
    const Holding hit = DamagedJob(d, damaged);
    {
      TellingDoc doc;
      marvek::FaultInjectingFileOps faults;
      marvek::ScopedFileOps full(faults);
      faults.FailNth(Call::kWrite, 1, ENOSPC, true);
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      ExpectPoints(doc, hit.Numbers());
      EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGED});
      EXPECT_EQ(Bytes(job), damaged);
      EXPECT_EQ(FolderNames(folder), std::set<std::string>{"internal.fsj"});
    }
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGE_MENDED});
    ExpectPoints(doc, hit.Numbers());
  }
}

// ---------------------------------------------------------------------------------------------
// A nearly full card

// A small tmpfs mounted on a folder, in a mount namespace of this test process's own (so that
// nothing of it reaches the machine's mounts); the reason in `why` where none can be had.
class ScopedTmpfs {
 public:
  ScopedTmpfs(const fs::path& at, size_t bytes, std::string& why) : at_(at) {
    static const std::string entered = [] {
      if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("the mounts cannot be made private: ") + std::strerror(errno);
      }
      return std::string();
    }();
    why = entered;
    if (!why.empty()) return;
    const std::string size = "size=" + std::to_string(bytes);
    if (mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      why = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~ScopedTmpfs() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Resize(size_t bytes) {
    const std::string size = "size=" + std::to_string(bytes);
    return mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

constexpr size_t kPage = 4096;  // a tmpfs gives room by pages
size_t Pages(size_t bytes) { return (bytes + kPage - 1) / kPage; }

class JobFullCardTest : public JobMendTest {
 protected:
  // A job of `points` points whose last record was cut off `torn` bytes into it, written beside
  // the card (the card itself is mounted on `folder`).
  std::string TornJob(int points, size_t torn) {
    const fs::path made = marvek::testing::MakeTempSubdir("full-card-job") / "internal.fsj";
    {
      CJobFileDoc doc;
      EXPECT_TRUE(doc.CreateJob(CString(made.string())));
    }
    std::string bytes = Bytes(made);
    for (int i = 1; i <= points; ++i) {
      JobPointData p;
      SetJobName(p.name, Name(i).GetString());
      SetJobName(p.code, u"PEG");
      p.east = i;
      p.north = 2.0 * i;
      p.elevation = 100.0;
      const uint32_t head[2] = {kJobPoint, kJobPointLength};
      bytes.append(reinterpret_cast<const char*>(head), sizeof head);
      const std::vector<uint8_t> data = EncodeJobPoint(p, false, kJobPointLength);
      bytes.append(data.begin(), data.end());
    }
    return bytes.substr(0, bytes.size() - (kJobRecordHeadSize + kJobPointLength) + torn);
  }
};

// A job torn on a nearly full card is mended with room for the torn bytes alone: the job is cut
// back in place (never written a second time), the next store finds its record's room, and the
// torn bytes are kept once however often the job opens again.
TEST_F(JobFullCardTest, ATornJobOnANearlyFullCardIsMendedWithRoomForTheTornBytesAlone) {
  constexpr int kPoints = 1200;
  constexpr size_t kTorn = 50;
  const std::string torn = TornJob(kPoints, kTorn);
  const size_t cut = torn.size() - kTorn;
  // The job, its torn bytes and one more record: nowhere near a second copy of the job.
  const size_t room = kPage * (std::max(Pages(torn.size()), Pages(cut + kJobRecordHeadSize + kJobPointLength)) + Pages(kTorn));
  ASSERT_GT(Pages(cut), room / kPage - Pages(torn.size()));
  std::string why;
  ScopedTmpfs card(folder, room, why);
  if (!why.empty()) GTEST_SKIP() << why;
  WriteBytes(job, torn);
  ASSERT_EQ(Bytes(job), torn) << "the card takes the job";
  {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_END_MENDED});
    EXPECT_EQ(doc.GetPointDatabase().GetCount(), kPoints - 1);
    EXPECT_EQ(fs::file_size(job), cut);
    EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), torn.substr(cut));
    EXPECT_TRUE(StorePoint(doc, kPoints + 1));
  }
  for (int open = 0; open < 100; ++open) {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    ASSERT_TRUE(doc.told.empty()) << "open " << open;
    ASSERT_EQ(doc.GetPointDatabase().GetCount(), kPoints);
  }
  EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"internal.fsj", "internal.fsj.torn"}));
}

// With no room even for the torn bytes, the job opens with every whole record, says that nothing
// can be stored in it, and changes nothing on the card, at every open; once room is given, the
// next open mends it and it stores.
TEST_F(JobFullCardTest, AJobTornOnAFullCardStoresOnceRoomIsGiven) {
  constexpr int kPoints = 300;
  constexpr size_t kTorn = 70;
  const std::string torn = TornJob(kPoints, kTorn);
  std::string why;
  ScopedTmpfs card(folder, kPage * Pages(torn.size()), why);
  if (!why.empty()) GTEST_SKIP() << why;
  WriteBytes(job, torn);
  ASSERT_EQ(Bytes(job), torn) << "the card takes the job";
  for (int open = 0; open < 100; ++open) {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    ASSERT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_DAMAGED_NO_STORE}) << "open " << open;
    ASSERT_EQ(doc.GetPointDatabase().GetCount(), kPoints - 1);
    ASSERT_FALSE(StorePoint(doc, kPoints + 1));
  }
  EXPECT_EQ(Bytes(job), torn);
  EXPECT_EQ(FolderNames(folder), std::set<std::string>{"internal.fsj"});
  ASSERT_TRUE(card.Resize(kPage * (Pages(torn.size()) + Pages(kTorn) + 1)));
  {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    EXPECT_EQ(doc.told, std::vector<unsigned>{IDS_JOB_END_MENDED});
    EXPECT_TRUE(StorePoint(doc, kPoints + 1));
  }
  std::set<int> stored;
  for (int i = 1; i < kPoints; ++i) stored.insert(i);
  stored.insert(kPoints + 1);
  ExpectWholeWith(job, stored, kPoints + 2);
  EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"internal.fsj", "internal.fsj.torn"}));
}

// ---------------------------------------------------------------------------------------------
// Damage at random

class JobCampaignTest : public JobMendTest {
 protected:
  // Points P1 to P35 (P20 deleted again) and the line L over P3 to P6, as the document stores
  // them.
  void MakeCampaignJob() {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(CString(job.string())));
    for (int i = 1; i <= 30; ++i) ASSERT_TRUE(StorePoint(doc, i));
    auto* line = new CPolyRecord;
    line->SetName(u"L");
    for (int i = 3; i <= 6; ++i) line->AppendPointRecord(doc.GetPointDatabase().FindPoint(Name(i)));
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
    CPointRecord* twenty = doc.GetPointDatabase().FindPoint(Name(20));
    ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(Name(20)), true, true));
    delete twenty;
    for (int i = 31; i <= 35; ++i) ASSERT_TRUE(StorePoint(doc, i));
  }

  // The job holds every point and the line of `held` as they were stored, and its file holds
  // every record clear of the damage [from, to) where it was, byte for byte.
  void ExpectHeld(const Holding& held, const std::string& whole, size_t from, size_t to) {
    TellingDoc doc;
    ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
    for (const std::u16string& name : held.points) {
      const CPointRecord* p = doc.GetPointDatabase().FindPoint(name.c_str());
      ASSERT_NE(p, nullptr) << CString(name).ToUtf8();
      const int i = std::stoi(CString(name).ToUtf8().substr(1));
      EXPECT_EQ(p->GetPosition().x, i);
      EXPECT_EQ(p->GetPosition().y, 2.0 * i);
    }
    if (held.line) {
      std::vector<std::u16string> expected;
      for (const std::u16string& name : held.vertices) {
        if (held.points.count(name) != 0) expected.push_back(name);
      }
      const CPolyRecord* line = nullptr;
      for (CPolyRecord* l : job_test::Lines(doc)) {
        if (std::u16string(l->GetName()) == u"L") line = l;
      }
      ASSERT_NE(line, nullptr) << "the line";
      // Each vertex of a whole record is on the line, in order (a damaged record that still
      // read may have kept its vertex too).
      std::vector<std::u16string> along = job_test::VertexNames(*line);
      if (along.empty() && line->GetStartPointRecord() != nullptr) along.emplace_back(line->GetStartPointRecord()->GetPointName());
      auto at = along.begin();
      for (const std::u16string& name : expected) {
        at = std::find(at, along.end(), name);
        ASSERT_NE(at, along.end()) << CString(name).ToUtf8();
      }
    }
    doc.DeleteContents();
    const std::string now = Bytes(job);
    for (const job_test::Head& h : job_test::Heads(whole)) {
      if ((h.position < to && h.End() > from) || h.type == kJobDeleted) continue;
      ASSERT_LE(h.End(), now.size());
      EXPECT_EQ(now.substr(h.position, h.End() - h.position), whole.substr(h.position, h.End() - h.position))
          << "the record at " << h.position;
    }
  }
};

// Jobs damaged at random offsets (in the middle and at the end, over heads and data, on a roomy
// disk and on a nearly full card) keep every record the damage did not touch, in place, and store
// on once there is room: at once on a disk with room, after room is given on a full card.
TEST_F(JobCampaignTest, DamageAtRandomNeverCostsAWholeRecordNorTheJobsStores) {
  MakeCampaignJob();
  const std::string whole = Bytes(job);
  const std::vector<job_test::Head> heads = job_test::Heads(whole);
  const size_t first = heads.front().position;
  std::mt19937 random(20261231);
  auto pick = [&](size_t low, size_t high) { return std::uniform_int_distribution<size_t>(low, high)(random); };
  constexpr int kTrials = 240;
  int fullCards = 0, skipped = 0;
  std::string why;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::string damaged = whole;
    size_t from = 0, to = 0;
    const int kind = static_cast<int>(pick(0, 5));
    const char* kinds[] = {"random bytes", "zeros", "a length", "a type", "cut off", "random bytes at the end"};
    switch (kind) {
      case 0:
      case 1: {
        from = pick(first, whole.size() - 1);
        to = std::min(whole.size(), from + pick(1, kind == 0 ? 300 : 600));
        for (size_t i = from; i < to; ++i) damaged[i] = kind == 0 ? static_cast<char>(pick(0, 255)) : '\0';
        break;
      }
      case 2:
      case 3: {
        const job_test::Head& h = heads[pick(0, heads.size() - 1)];
        from = h.position + (kind == 2 ? 4 : 0);
        to = from + 4;
        const uint32_t value = static_cast<uint32_t>(kind == 2 ? pick(0, 2 * whole.size()) : pick(0, 20));
        std::memcpy(&damaged[from], &value, 4);
        if (damaged == whole) continue;
        break;
      }
      case 4:
        from = pick(first, whole.size() - 1);
        to = whole.size();
        damaged.resize(from);
        break;
      default:
        to = whole.size();
        from = to - pick(1, 250);
        for (size_t i = from; i < to; ++i) damaged[i] = static_cast<char>(pick(0, 255));
        break;
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << kinds[kind] << " over [" << from << ", " << to << ")");
    const Holding held = HeldClearOf(whole, from, to);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const bool fullCard = trial % 6 == 5;
    std::optional<ScopedTmpfs> card;
    if (fullCard) {
      // Room for the damaged job and nothing more: nothing is stored, nothing of it is lost.
      card.emplace(folder, kPage * Pages(damaged.size()), why);
      if (!why.empty()) {
        ++skipped;
        card.reset();
        continue;
      }
      ++fullCards;
    }
    WriteBytes(job, damaged);
    ASSERT_EQ(Bytes(job), damaged);
    if (fullCard) {
      ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, whole, from, to));
      EXPECT_FALSE(fs::exists(folder / "internal.fsj.torn"));
      // Room for what the damage touched, and for one record more.
      size_t touched = 0;
      for (const job_test::Head& h : heads) touched += h.position < to && h.End() > from ? h.End() - h.position : 0;
      ASSERT_TRUE(card->Resize(kPage * (Pages(damaged.size()) + Pages(touched) + 2)));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(held, whole, from, to));
    {
      TellingDoc doc;
      ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
      EXPECT_TRUE(doc.told.empty()) << "mended once: " << doc.lastText.ToUtf8();
      ASSERT_TRUE(StorePoint(doc, 99)) << "the job stores";
    }
    Holding more = held;
    more.points.insert(u"P99");
    ASSERT_NO_FATAL_FAILURE(ExpectHeld(more, whole, from, to));
    const std::set<std::string> names = FolderNames(folder);
    EXPECT_LE(names.size(), 2u) << "one copy of the damaged bytes at most";
  }
  if (skipped > 0) std::printf("The full-card trials were skipped (%d): %s\n", skipped, why.c_str());
  EXPECT_TRUE(fullCards > 0 || skipped > 0);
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
  int Truncate(int fd, std::int64_t length) override {
    if (Due(Call::kTruncate)) raise(SIGKILL);
    return FileOps::Truncate(fd, length);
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

// The mending is killed at each of its steps: setting the torn bytes aside, syncing them and
// their folder, cutting the job back, syncing the job. The next open finds every whole record,
// mends the job and leaves one whole copy of the torn bytes; files beside the job that are not
// its own stay.
TEST_F(JobMendTest, KilledWhileMendingTheNextOpenMendsAndKeepsOneCopy) {
  struct Case {
    Call call;
    int n;
    size_t partial;
    bool partCopy = false;  // killed while the bytes were written: that part stays beside the whole copy
  };
  const Case cases[] = {{Call::kWrite, 1, 5, true}, {Call::kSync, 1, 0}, {Call::kSync, 2, 0},
                        {Call::kTruncate, 1, 0},    {Call::kSync, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.call) << " #" << c.n << ", " << c.partial << " bytes");
    ASSERT_NO_FATAL_FAILURE(MakeJobWithNeighbours());
    std::string bytes = Bytes(job);
    WriteBytes(job, bytes.substr(0, bytes.size() - 20));
    const std::string torn = bytes.substr(bytes.size() - (kJobRecordHeadSize + kJobPointLength), kJobRecordHeadSize + kJobPointLength - 20);
    RunKilled(KillingFileOps(c.call, c.n, c.partial), [&](auto) {
      CJobFileDoc doc;
      doc.OpenJobFile(CString(job.string()));
    });
    std::set<int> stored{1, 2, 3, 4, 5};
    for (int i = 10; i < 19; ++i) stored.insert(i);
    ExpectWholeWith(job, stored, 40);
    std::set<std::string> expected{"internal.fsj", "internal.fsj.torn", "temp12", "temp13"};
    if (c.partCopy) {
      EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), torn.substr(0, c.partial));
      EXPECT_EQ(Bytes(folder / "internal.fsj.torn2"), torn);
      expected.insert("internal.fsj.torn2");
    } else {
      EXPECT_EQ(Bytes(folder / "internal.fsj.torn"), torn);
    }
    EXPECT_EQ(FolderNames(folder), expected);
  }
}

// A rewrite of the job (the conversion of an older job writes one) is killed at each of its
// steps: making the new file, writing it, syncing it, renaming it over the job. The next open
// finds the job whole and removes what the killed rewrite left beside it: a temporary of this
// job, and an empty one made before the open, which tells nothing of whose it is. Files that are
// another job's, not a job at all, or made after the open began stay.
TEST_F(JobMendTest, KilledDuringARewriteTheNextOpenRemovesWhatItLeft) {
  struct Case {
    Call call;
    int n;
    size_t partial;
  };
  const Case cases[] = {{Call::kWrite, 1, 0}, {Call::kWrite, 3, 40}, {Call::kWrite, 9, 30},
                        {Call::kSync, 1, 0},  {Call::kRename, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.call) << " #" << c.n << ", " << c.partial << " bytes");
    ASSERT_NO_FATAL_FAILURE(MakeJobWithNeighbours());
    // Empty, but from a time after the open: a rewrite that is going on.
    WriteBytes(folder / "temp14", "");
    const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
    fs::last_write_time(folder / "temp14", later);
    const std::set<std::string> before = FolderNames(folder);
    RunKilled(KillingFileOps(c.call, c.n, c.partial), [&](auto) {
      CJobFileDoc doc;
      if (doc.OpenJobFile(CString(job.string()))) doc.RewriteJobFile();
    });
    EXPECT_GT(FolderNames(folder).size(), before.size()) << "the killed rewrite left its temporary";
    std::set<int> stored{1, 2, 3, 4, 5};
    for (int i = 10; i < 20; ++i) stored.insert(i);
    ExpectWholeWith(job, stored, 40);
    EXPECT_EQ(FolderNames(folder), before);
  }
}

}  // namespace
