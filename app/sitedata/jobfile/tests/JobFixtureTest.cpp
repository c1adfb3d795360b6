// Job files of every version, written byte by byte by scripts/make_job_fixtures.py from the
// layouts of the job file, opened by the document.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/segments/Segment.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Both tests call this for the folder that holds the fixtures, named v2.fsj to v5.fsj after their
// version.
fs::path Fixtures() { return job_test::MakeJobFixtures(); }

using job_test::Lines;

TEST(JobFixtures, EveryVersionOpensAsItsLayoutSays) {
  const fs::path folder = Fixtures();
  {
    CJobFileDoc doc;
    EXPECT_FALSE(doc.OpenJob(CString((folder / "v2.fsj").string())));  // no layout to read
    // A refused open must leave no file open behind it.
    EXPECT_FALSE(doc.GetJobFile().IsOpen());
  }
  // The three jobs hold the same points and lines, so one body checks them all. Where the layouts
  // differ, the expected value is worked out from `version`.
  for (int version : {3, 4, 5}) {
    SCOPED_TRACE(version);
    CJobFileDoc doc;
    ASSERT_TRUE(doc.OpenJob(CString((folder / ("v" + std::to_string(version) + ".fsj")).string())));
    EXPECT_EQ(doc.GetJobFile().GetVersion(), version);
    EXPECT_FALSE(doc.WasLoadDamaged());
    EXPECT_EQ(doc.GetJobFile().GetCreationTime().wYear, 2024);
    EXPECT_EQ(doc.GetJobFile().GetCreationTime().wMilliseconds, 10);
    EXPECT_EQ(doc.GetDistanceUnit(), 1);
    CPointRecord* one = nullptr;
    CPointRecord* three = nullptr;
    job_test::ExpectSitePoints(doc, one, three);
    // A fatal failure inside ExpectSitePoints returns from that helper alone. Without this check
    // the test would go on to read through `one` and `three` while they may still be null.
    if (HasFatalFailure()) return;
    EXPECT_EQ(three->GetMeasurementPosition().y, 2.5);
    // Positions are kept for a version 5 job only: older ones are rewritten before they are written.
    EXPECT_EQ(one->IsStored(), version == 5);
    // Version 3 points fall back to layer 0; for versions 4 and 5 the layer id 5 must come
    // through.
    EXPECT_EQ(one->GetLayerId(), version == 3 ? 0 : 5);
    ASSERT_EQ(doc.GetFreePositions().size(), 1u);

    CLayerRecord* kerbs = doc.GetLayerDatabase().FindByName(CString(u"Kerbs"));
    // The layer must be found from version 4 on and be missing in version 3, so the pointer is
    // tested before its state is read.
    EXPECT_EQ(kerbs != nullptr, version >= 4);
    if (kerbs != nullptr) {
      EXPECT_FALSE(kerbs->IsOn());
    }
    EXPECT_NE(doc.GetLayerDatabase().FindById(0), nullptr);  // layer "0", made for version 3
    if (version >= 4) {
      EXPECT_EQ(doc.GetLayerDatabase().GetCurrentLayerId(), 5);
    }

    const std::vector<CPolyRecord*> lines = Lines(doc);
    ASSERT_EQ(lines.size(), 2u);
    CPolyRecord& edge = *lines[0];
    EXPECT_EQ(edge.GetLineId(), 41);
    EXPECT_EQ(std::u16string(edge.GetName()), u"Edge");
    ASSERT_EQ(edge.GetSegmentCount(), 2);
    EXPECT_EQ(edge.GetSegment(0)->GetKind(), kSegmentLine);
    EXPECT_EQ(edge.GetSegment(1)->GetKind(), kSegmentArc);
    // These compare pointers, so the line must hold the very records that ExpectSitePoints
    // returned; copies with equal coordinates would fail.
    EXPECT_EQ(edge.GetStartPointRecord(), one);
    EXPECT_EQ(edge.GetEndPointRecord(), three);
    CPolyRecord& free = *lines[1];
    EXPECT_EQ(free.GetLineId(), 42);
    EXPECT_EQ(free.GetLineKind(), kLineCoordinates);
    EXPECT_EQ(free.GetStartStation(), 100);
    ASSERT_EQ(free.GetSegmentCount(), 1);
    EXPECT_NEAR(free.GetEndPoint().x, 60, 1e-9);
    EXPECT_NEAR(free.GetStartPoint().y, 50, 1e-9);
    EXPECT_GE(GetLastLineId(), 42);
  }
}

TEST(JobFixtures, ReferenceJobPointsAndTheirNames) {
  const fs::path folder = Fixtures();
  CJobFileDoc doc;
  ASSERT_TRUE(doc.CreateJob(CString((marvek::testing::TempDir() / "internal.fsj").string())));
  CPointRecord* own = doc.NewPointRecord(CString(u"100"), CString(), CLocation(1, 1, 1));
  ASSERT_TRUE(doc.GetPointDatabase().AddPoint(own, true, false));
  ASSERT_TRUE(doc.LoadReferenceJob(CString((folder / "v5.fsj").string())));
  // One own point, "100", plus three reference points.
  EXPECT_EQ(doc.GetPointDatabase().GetCount(), 4);
  CPointRecord* reference = doc.GetPointDatabase().FindPoint(u"2");
  ASSERT_NE(reference, nullptr);
  EXPECT_TRUE(reference->IsReference());
  EXPECT_FALSE(reference->IsStored());
  // Reference points go on this document's control layer, whatever layer they had in their own
  // job.
  EXPECT_EQ(reference->GetLayerId(), doc.GetLayerDatabase().GetControlLayerId());
  EXPECT_TRUE(Lines(doc).empty());  // lines of a reference job are not loaded

  // A reference job that holds a name in use fails, and no reference point stays.
  struct Messages : CJobFileDoc {
    void ShowMessage(unsigned id, const CString&) override { shown.push_back(id); }
    std::vector<unsigned> shown;
  } clash;
  ASSERT_TRUE(clash.CreateJob(CString((marvek::testing::TempDir() / "clash.fsj").string())));
  CPointRecord* two = clash.NewPointRecord(CString(u"2"), CString(), CLocation(1, 1, 1));
  ASSERT_TRUE(clash.GetPointDatabase().AddPoint(two, true, false));
  EXPECT_FALSE(clash.LoadReferenceJob(CString((folder / "v5.fsj").string())));
  // Comparing the whole vector also proves that the message came exactly once.
  EXPECT_EQ(clash.shown, std::vector<unsigned>{IDS_REFERENCE_POINT_NAME_USED});
  EXPECT_EQ(clash.GetPointDatabase().GetCount(), 1);
  // Removing reference points never touches the job file.
  doc.RemoveReferencePoints();
  // Of the four points the three reference points go, and the own point "100" stays.
  EXPECT_EQ(doc.GetPointDatabase().GetCount(), 1);
}

}  // namespace
