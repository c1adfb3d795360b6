// Commits of the job document are durable: every commit that reports success ends with a sync of
// the job file, one for everything written together, so a power cut right after it loses
// nothing; a failed sync fails the commit. A line's commit writes only the records that changed. Temporary files of a rewrite never follow a link.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "app/segments/ArcSegment.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/Clock.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Call = marvek::FileOps::Call;

class JobCommitTest : public ::testing::Test {
 protected:
  void SetUp() override { faults.RecordUnsyncedWrites(); }

  CPointRecord* AddPoint(CJobFileDoc& doc, const char16_t* name, double x) {
    CPointRecord* p = doc.NewPointRecord(CString(name), CString(u"PEG"), CLocation(x, 2 * x, 100.0));
    EXPECT_TRUE(doc.GetPointDatabase().AddPoint(p, true, false)) << CString(name);
    return p;
  }
  int Syncs() const { return faults.CallCount(Call::kSync); }

  CString path{(marvek::testing::TempDir() / "internal.fsj").string()};
  marvek::FaultInjectingFileOps faults;
  marvek::ScopedFileOps installed{faults};
};

// Every kind of commit is followed by a power cut at the worst moment (right after it reported
// success): the job reopens with everything committed up to then.
TEST_F(JobCommitTest, PowerCutAfterACommitLosesNothingCommitted) {
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(path));
    CPointRecord* a = AddPoint(doc, u"1", 1);
    CPointRecord* b = AddPoint(doc, u"2", 2);
    CPointRecord* c = AddPoint(doc, u"3", 3);
    CPointRecord* removed = AddPoint(doc, u"4", 4);
    auto* line = new CPolyRecord;
    line->AppendPointRecord(a);
    line->AppendPointRecord(b);
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
    ASSERT_TRUE(c->SetName(u"KERB"));                          // rewritten now
    line->AppendPointRecord(c);                                // queued for the idle time
    doc.FlushCommitQueue();
    ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(u"4"), true, true));
    delete removed;
    EXPECT_EQ(doc.GetFailedWriteCount(), 0);
  }
  EXPECT_EQ(faults.DropUnsyncedWrites(), 0);  // nothing was left unsynced
  CJobFileDoc again;
  ASSERT_TRUE(again.OpenJob(path));
  EXPECT_EQ(again.GetPointDatabase().GetCount(), 3);
  ASSERT_NE(again.GetPointDatabase().FindPoint(u"3"), nullptr);
  EXPECT_EQ(std::u16string(again.GetPointDatabase().FindPoint(u"3")->GetName()), u"KERB");
  EXPECT_EQ(again.GetPointDatabase().FindPoint(u"4"), nullptr);
  const auto lines = job_test::Lines(again);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetSegmentCount(), 2);
}

// What a power cut takes is what was not synced: here the idle-time batch whose sync failed.
TEST_F(JobCommitTest, PowerCutTakesTheBatchWhoseSyncFailed) {
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(path));
    CPointRecord* a = AddPoint(doc, u"1", 1);
    CPointRecord* b = AddPoint(doc, u"2", 2);
    CPointRecord* c = AddPoint(doc, u"3", 3);
    auto* line = new CPolyRecord;
    line->AppendPointRecord(a);
    line->AppendPointRecord(b);
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
    line->AppendPointRecord(c);
    EXPECT_EQ(doc.GetQueuedCount(), 1);
    faults.FailNth(Call::kSync, 1, EIO, true);
    doc.FlushCommitQueue();
    EXPECT_EQ(doc.GetFailedWriteCount(), 1);
  }
  EXPECT_EQ(faults.DropUnsyncedWrites(), 1);
  faults.Clear();
  CJobFileDoc again;
  ASSERT_TRUE(again.OpenJob(path));
  EXPECT_EQ(again.GetPointDatabase().GetCount(), 3);
  const auto lines = job_test::Lines(again);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetSegmentCount(), 1);  // the line as its last successful commit left it
}

// One sync per commit, whatever it writes: a line with its segment records, a record with its
// attribute record, a batch of queued records. A failed sync fails the commit that needed it.
TEST_F(JobCommitTest, OneSyncPerCommitAndAFailedSyncFailsIt) {
  CJobFileDoc doc;
  ASSERT_TRUE(doc.CreateJob(path));
  std::vector<CPointRecord*> points;
  for (int i = 0; i < 6; ++i) {
    CString name;
    name.Format(u"%d", i + 1);
    const int before = Syncs();
    points.push_back(AddPoint(doc, name, i));
    EXPECT_EQ(Syncs(), before + 1);
  }
  auto* line = new CPolyRecord;
  for (int i = 0; i < 5; ++i) line->AppendPointRecord(points[i]);
  int before = Syncs();
  ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));  // a header and four segments
  EXPECT_EQ(Syncs(), before + 1);

  auto* other = new CPolyRecord;
  other->AppendPointRecord(points[0]);
  ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(other, true));
  line->AppendPointRecord(points[5]);
  other->AppendPointRecord(points[1]);
  ASSERT_TRUE(points[2]->CommitLater());
  ASSERT_EQ(doc.GetQueuedCount(), 3);
  before = Syncs();
  doc.FlushCommitQueue();
  EXPECT_EQ(Syncs(), before + 1);
  EXPECT_EQ(doc.GetFailedWriteCount(), 0);
  doc.FlushCommitQueue();  // nothing queued: nothing to sync
  EXPECT_EQ(Syncs(), before + 1);

  faults.FailNth(Call::kSync, 1, EIO);
  CPointRecord* kept = doc.NewPointRecord(CString(u"7"), CString(), CLocation(7, 7, 7));
  EXPECT_TRUE(doc.GetPointDatabase().AddPoint(kept, true, false));  // kept in memory, the failure noted
  EXPECT_EQ(doc.GetFailedWriteCount(), 1);
  EXPECT_TRUE(points[3]->SetName(u"X"));  // the next sync works again
  faults.FailNth(Call::kSync, 1, EIO);
  EXPECT_FALSE(points[4]->SetName(u"Y"));
  EXPECT_EQ(faults.FailureCount(Call::kSync), 2);
}

// Appending a vertex to a stored line writes its one segment record, in one write before the
// one sync, however long the line; the other records are not written again. A power cut after it
// loses nothing. After a sync that failed nothing is taken as written: the line goes out whole.
TEST_F(JobCommitTest, AppendingAVertexWritesItsSegmentOnceBeforeTheOneSync) {
  for (const int vertices : {2, 10, 1000}) {
    SCOPED_TRACE(vertices);
    faults.Clear();
    faults.RecordUnsyncedWrites();
    const CString job{(marvek::testing::TempDir() / ("append-" + std::to_string(vertices) + ".fsj")).string()};
    {
      CJobFileDoc doc;
      ASSERT_TRUE(doc.CreateJob(job));
      std::vector<CPointRecord*> points;
      for (int i = 0; i <= vertices + 1; ++i) {
        CString name;
        name.Format(u"%d", i + 1);
        points.push_back(AddPoint(doc, name, i));
      }
      auto* line = new CPolyRecord;
      for (int i = 0; i < vertices; ++i) line->AppendPointRecord(points[i]);
      ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
      const uint32_t before = doc.GetJobFile().GetLength();
      const int writes = faults.CallCount(Call::kWrite), syncs = Syncs();
      line->AppendPointRecord(points[vertices]);
      doc.FlushCommitQueue();
      EXPECT_EQ(faults.CallCount(Call::kWrite), writes + 1);
      EXPECT_EQ(Syncs(), syncs + 1);
      EXPECT_EQ(doc.GetJobFile().GetLength(), before + kJobRecordHeadSize + kJobPointSegmentLength);
      EXPECT_EQ(doc.GetFailedWriteCount(), 0);

      faults.FailNth(Call::kSync, 1, EIO);
      line->AppendPointRecord(points[vertices + 1]);
      doc.FlushCommitQueue();
      EXPECT_EQ(doc.GetFailedWriteCount(), 1);
      const int afterFailure = faults.CallCount(Call::kWrite);
      ASSERT_TRUE(line->SetName(u"EDGE"));  // the whole line again: its header and every segment
      EXPECT_EQ(faults.CallCount(Call::kWrite), afterFailure + 1 + vertices + 1);
    }
    EXPECT_EQ(faults.DropUnsyncedWrites(), 0);
    CJobFileDoc again;
    ASSERT_TRUE(again.OpenJob(job));
    const auto lines = job_test::Lines(again);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetSegmentCount(), vertices + 1);
    EXPECT_EQ(std::u16string(lines[0]->GetName()), u"EDGE");
  }
}

// From the first append after the job opens, appending a vertex writes its one segment record
// and nothing else, however long the line. Any other change of the line before the append (a
// point moved off an arc, which straightens it; a segment changed in place and the line
// committed) has the line written as it is, and the next append again writes only its segment.
TEST_F(JobCommitTest, TheFirstAppendAfterOpeningWritesOnlyTheNewSegment) {
  enum class Before { kNothing, kArcStraightened, kChangedInPlace };
  struct Case {
    const char* what;
    int vertices;
    Before before;
  };
  const Case cases[] = {
      {"a short line", 3, Before::kNothing},
      {"a long line", 2000, Before::kNothing},
      {"an arc straightened by a moved point", 50, Before::kArcStraightened},
      {"a segment changed in place", 50, Before::kChangedInPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString job{(marvek::testing::TempDir() / "first-append.fsj").string()};
    {
      CJobFileDoc doc;
      ASSERT_TRUE(doc.CreateJob(job));
      std::vector<CPointRecord*> points;
      for (int i = 0; i < c.vertices; ++i) {
        CString name;
        name.Format(u"%d", i + 1);
        points.push_back(AddPoint(doc, name, i));
      }
      auto* line = new CPolyRecord;
      for (CPointRecord* p : points) line->AppendPointRecord(p);
      // The second segment an arc through its centre beside it.
      line->GetData()->Replace(line->GetData()->horizontal, 1,
                               std::make_unique<CArcSegment>(points[1], points[2], CLocation(1.5, 10.0), false, 0.0, 0.0));
      ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
      AddPoint(doc, u"NEXT", 9999);
    }
    CJobFileDoc doc;
    ASSERT_TRUE(doc.OpenJob(job));
    ASSERT_EQ(job_test::Lines(doc).size(), 1u);
    CPolyRecord& line = *job_test::Lines(doc)[0];
    ASSERT_EQ(line.GetSegment(1)->GetKind(), kSegmentArc);
    if (c.before == Before::kArcStraightened) {
      ASSERT_TRUE(doc.GetPointDatabase().FindPoint(u"3")->SetPosition(2.5, 7.0, 100.0));
      doc.FlushCommitQueue();
    } else if (c.before == Before::kChangedInPlace) {
      static_cast<CArcSegment*>(line.GetSegment(1))->SetDefinition(0x0300);
      ASSERT_TRUE(line.Commit());
    }
    const int writes = faults.CallCount(Call::kWrite);
    line.AppendPointRecord(doc.GetPointDatabase().FindPoint(u"NEXT"));
    doc.FlushCommitQueue();
    EXPECT_EQ(faults.CallCount(Call::kWrite), writes + 1);
    EXPECT_EQ(doc.GetFailedWriteCount(), 0);
    doc.DeleteContents();
    CJobFileDoc again;
    ASSERT_TRUE(again.OpenJob(job));
    CPolyRecord& reread = *job_test::Lines(again)[0];
    EXPECT_EQ(reread.GetVertexCount(), c.vertices + 1);
    EXPECT_EQ(reread.GetEndPointRecord(), again.GetPointDatabase().FindPoint(u"NEXT"));
    EXPECT_EQ(reread.GetSegment(1)->GetKind(), c.before == Before::kArcStraightened ? kSegmentLine : kSegmentArc);
    if (c.before == Before::kChangedInPlace) {
      EXPECT_EQ(static_cast<CArcSegment*>(reread.GetSegment(1))->GetDefinition() & 0x0F00, 0x0300);
    }
  }
}

// The rewrite of an older job takes a free temporary name beside it and never writes through a
// link planted under the name it would take first, dangling or not.
TEST_F(JobCommitTest, RewriteNeverFollowsAPlantedLink) {
  const fs::path folder = marvek::testing::TempDir() / "planted";
  fs::create_directories(folder);
  const fs::path job = folder / "internal.fsj";
  fs::copy_file(job_test::MakeJobFixtures() / "v4.fsj", job);
  marvek::TestClock clock(marvek::TestClock::kDefaultUtcStart, 7000);
  marvek::ScopedClock useClock(clock);
  const fs::path outside = marvek::testing::TempDir() / "elsewhere.bin";
  fs::create_symlink(outside, folder / ("temp" + std::to_string(GetTickCount())));
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use(app);
  app.Answer(IDOK);
  CJobFileDoc doc;
  ASSERT_TRUE(doc.OpenJobFile(CString(job.string())));
  EXPECT_EQ(doc.GetJobFile().GetVersion(), kJobVersion);
  EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(job)));
  EXPECT_EQ(doc.GetPointDatabase().GetCount(), 3);
}

}  // namespace
