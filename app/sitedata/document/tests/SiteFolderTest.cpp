/*
 * Reads temporary site, design, work order and code list folders through FakeSiteDocument and
 * checks which files were picked, which points came in and which texts were shown. A test writes
 * its files to disk, calls a read method, then compares paths, point names, recorded messages and
 * the document's `calls`. Several tests write files out of name order or in another letter case,
 * so that the picking rules show. Tests that loop over cases give each case a fresh document and a
 * folder of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/document/tests/SiteTestSupport.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::FakeSiteDocument;
using marvek::testing::PathText;
using marvek::testing::Texts;
using marvek::testing::Names;
using marvek::testing::WriteFile;
using ::testing::ElementsAre;

class SiteFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site = marvek::testing::MakeTempSubdir("Site");
    // With a Site.ini in place the open skips the question about formats;
    // ANewSiteAsksForItsFormatsFirst removes the file to get it.
    WriteFile(site / "Site.ini", "[Units]\r\nDistance=0\r\n");
    doc.siteFolder = PathText(site) + u"/";
  }
  // The site settings are not a member of the fixture, so they are closed here, which also happens
  // when an ASSERT ends a test early.
  void TearDown() override { CloseSiteSettings(); }
  bool Read() { return doc.ReadSiteFolder(doc.siteFolder); }

  marvek::testing::ScopedSiteTexts texts;
  // Declared before `useApp`, which refers to it: members are built in this order and destroyed in
  // reverse.
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  FakeSiteDocument doc;
  std::filesystem::path site;
};

// Control.csv is taken in any letter case. Without it the first name in sorted order counts, not
// the first file written: b.csv is created before a.csv, yet a.csv is read. The reference file is
// never a candidate, so a folder with Reference.csv alone has no control file.
TEST_F(SiteFolderTest, ControlCsvWinsElseTheFirstCsvListed) {
  struct {
    std::vector<const char*> files;
    const char* control;
  } cases[] = {
      {{"b.csv", "Control.csv", "a.csv", "reference.csv"}, "Control.csv"},
      {{"b.csv", "a.csv", "reference.csv"}, "a.csv"},
      {{"CONTROL.CSV", "a.csv"}, "CONTROL.CSV"},
      {{"Reference.csv"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.front());
    FakeSiteDocument fresh;
    // The case's index in the array makes the folder name unique; two cases share the front file
    // b.csv, so that name would not do.
    const auto folder = marvek::testing::MakeTempSubdir("Site" + std::to_string(&c - cases));
    WriteFile(folder / "Site.ini", "[Units]\r\nDistance=0\r\n");
    // Each file holds one point named after the file itself, so the point's name tells which file
    // was read.
    for (const char* name : c.files) WriteFile(folder / name, std::string(name) + ",1,2,3\r\n");
    ASSERT_TRUE(fresh.ReadSiteFolder(PathText(folder) + u"/"));
    if (c.control) {
      EXPECT_EQ(fresh.ControlFilePath(), PathText(folder / c.control));
      EXPECT_THAT(Names(fresh.GetControlPoints()), ElementsAre(c.control));
    } else {
      EXPECT_TRUE(fresh.ControlFilePath().IsEmpty());
      EXPECT_TRUE(fresh.GetControlPoints().IsEmpty());
    }
  }
}

TEST_F(SiteFolderTest, ReadsControlAndReferencePointsByTheirRules) {
  WriteFile(site / "Control.csv", "C1,1,2,3,PEG\r\nBM1,,,55.5\r\n");
  // The reference position is the second group of three numbers, so R1 has z 3 as a point and 6 as
  // a reference.
  WriteFile(site / "reference.csv", "R1,1,2,3,4,5,6,BASE\r\nBM2,,,7,1,1,1\r\n");
  ASSERT_TRUE(Read());
  EXPECT_THAT(Names(doc.GetControlPoints()), ElementsAre("C1", "BM1"));  // elevation-only allowed
  ASSERT_THAT(Names(doc.GetReferencePoints()), ElementsAre("R1"));       // but not here
  auto* reference = dynamic_cast<CFSArveloPointRecord*>(doc.GetReferencePoints()[0]);
  ASSERT_NE(reference, nullptr);
  EXPECT_DOUBLE_EQ(reference->GetReferencePosition().z, 6);
  EXPECT_EQ(doc.ReferenceFilePath(), PathText(site / "reference.csv"));
  EXPECT_TRUE(doc.HasControlPoints());
  // BM2 was left out without a message.
  EXPECT_TRUE(app.messages().empty());
  EXPECT_TRUE(doc.calls.empty());
}

TEST_F(SiteFolderTest, ReadsThePointFilesOfEitherLocale) {
  struct {
    const char16_t* decimal;
    const char* control;
    const char* reference;
  } cases[] = {
      {u".", "C1,1.5,2.5,3.5,PEG\r\n", "R1,1.5,2.5,3.5,10.25,20.5,30.75\r\n"},
      {u",", "C1;1,5;2,5;3,5;PEG\r\n", "R1;1,5;2,5;3,5;10,25;20,5;30,75\r\n"},
  };
  for (const auto& c : cases) {
    // Must be set before the files are read. Its destructor restores the locale after each pass,
    // also when an ASSERT leaves the test.
    marvek::testing::ScopedDecimalSeparator locale(c.decimal);
    FakeSiteDocument fresh;
    const auto folder = marvek::testing::MakeTempSubdir(c.decimal[0] == u'.' ? "Dot" : "Comma");
    WriteFile(folder / "Site.ini", "[Units]\r\nDistance=0\r\n");
    WriteFile(folder / "Control.csv", c.control);
    WriteFile(folder / "reference.csv", c.reference);
    ASSERT_TRUE(fresh.ReadSiteFolder(PathText(folder) + u"/"));
    ASSERT_EQ(fresh.GetControlPoints().GetSize(), 1);
    const CLocation& p = fresh.GetControlPoints()[0]->GetPosition();
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(p.y, 2.5);
    EXPECT_DOUBLE_EQ(p.z, 3.5);
    ASSERT_EQ(fresh.GetReferencePoints().GetSize(), 1);
    const CLocation r = static_cast<CFSArveloPointRecord*>(fresh.GetReferencePoints()[0])->GetReferencePosition();
    EXPECT_DOUBLE_EQ(r.x, 10.25);
    EXPECT_DOUBLE_EQ(r.z, 30.75);
  }
}

TEST_F(SiteFolderTest, ANewSiteAsksForItsFormatsFirst) {
  std::filesystem::remove(site / "Site.ini");
  ASSERT_TRUE(Read());
  EXPECT_THAT(Texts(app), ElementsAre("6170"));
  EXPECT_THAT(doc.calls, ElementsAre("RunFormatSettingsDialog"));
  EXPECT_TRUE(std::filesystem::exists(site / "Site.ini"));
}

TEST_F(SiteFolderTest, RefusedSites) {
  struct {
    std::vector<std::pair<const char*, const char*>> files;
    bool calibrationImports;
    const char* message;
  } cases[] = {
      {{{"Site.ini", "[Units]\r\nGridDirection=4\r\n"}}, true, "6521"},
      {{{"a.dc", "x"}, {"b.DC", "x"}}, true, "7177"},
      {{{"site.dc", "x"}}, false, "5350 site.dc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A recorder for each case, so that `Texts(boxes)` holds nothing from the cases before it.
    marvek::RecordingAppServices boxes;
    marvek::ScopedAppServices use(boxes);
    FakeSiteDocument fresh;
    fresh.calibrationImports = c.calibrationImports;
    const auto folder = marvek::testing::MakeTempSubdir(std::string("Refused") + c.message);
    // Written before the case's own files, because the first case replaces Site.ini with one whose
    // GridDirection is refused.
    WriteFile(folder / "Site.ini", "[Units]\r\nDistance=0\r\n");
    for (const auto& [name, bytes] : c.files) WriteFile(folder / name, bytes);
    EXPECT_FALSE(fresh.ReadSiteFolder(PathText(folder) + u"/"));
    EXPECT_THAT(Texts(boxes), ElementsAre(c.message));
  }
  // Closes the settings left from the last case's folder before the fixture's own site is read.
  CloseSiteSettings();
  // The counterpart of the refused cases: a single .dc file whose import succeeds lets the site
  // open and becomes the calibration job file.
  WriteFile(site / "site.dc", "x");
  ASSERT_TRUE(Read());
  EXPECT_THAT(doc.calls, ElementsAre("ImportSiteCalibration site.dc"));
  EXPECT_EQ(doc.CalibrationJobFilePath(), PathText(site / "site.dc"));
}

TEST_F(SiteFolderTest, CancelAtABadNameStopsTheOpen) {
  WriteFile(site / "Control.csv", "~BAD,1,2,3\r\n");
  // The answer has to be queued before the read, which asks about the name ~BAD while it runs.
  app.Answer(IDCANCEL);
  EXPECT_FALSE(Read());
}

TEST_F(SiteFolderTest, DesignStakeoutFileIsStakeoutCsvElseTheFirstCsv) {
  const auto design = site / "Designs" / "Road";
  WriteFile(design / "b.csv", "B1,1,2,3\r\n");
  WriteFile(design / "a.csv", "A1,1,2,3\r\nBM,,,5\r\n");
  ASSERT_TRUE(doc.ReadDesignDrawings(PathText(design) + u"/"));
  EXPECT_EQ(doc.StakeoutFilePath(), PathText(design / "a.csv"));
  EXPECT_THAT(Names(doc.GetStakeoutPoints()), ElementsAre("A1"));  // no elevation-only points

  // Clears the points of the first read, so that the list compared below comes from the second one
  // alone.
  CFSSiteData::DeletePoints(doc.GetStakeoutPoints());
  // a.csv is still there and sorts first, but Stakeout.csv goes before it.
  WriteFile(design / "Stakeout.csv", "S1,1,2,3\r\n");
  ASSERT_TRUE(doc.ReadDesignDrawings(PathText(design) + u"/"));
  EXPECT_THAT(Names(doc.GetStakeoutPoints()), ElementsAre("S1"));
  EXPECT_TRUE(doc.GetDesignDrawings().IsEmpty());
}

TEST_F(SiteFolderTest, CodeListIsTrimmedNonEmptyLinesAndSavesAsLines) {
  const auto root = marvek::testing::MakeTempSubdir("Root");
  // This root ends in a slash and the one of `empty` below does not; the code list is found and
  // saved with both.
  doc.dataRoot = PathText(root) + u"/";
  WriteFile(root / "b.txt", "B\r\n");
  WriteFile(root / "a.txt", "A\r\n");
  doc.LoadCodeList();
  EXPECT_EQ(doc.GetCodeListPath(), PathText(root / "a.txt"));  // no Codes.txt: the first listed

  // Blank lines and lines of spaces are dropped, spaces and tabs around a code are cut, and TREE
  // counts although no line end follows it: three codes from five lines.
  WriteFile(root / "Codes.txt", "  KERB \r\n\r\n   \r\n\tFENCE\r\nTREE");
  // OLD and the modified flag are set to show that a load replaces the list and clears the flag.
  doc.GetCodeList().Add(u"OLD");
  doc.SetCodeListModified(true);
  doc.LoadCodeList();
  ASSERT_EQ(doc.GetCodeList().GetSize(), 3);
  EXPECT_EQ(doc.GetCodeList()[0], CString(u"KERB"));
  EXPECT_EQ(doc.GetCodeList()[1], CString(u"FENCE"));
  EXPECT_EQ(doc.GetCodeList()[2], CString(u"TREE"));
  EXPECT_FALSE(doc.IsCodeListModified());

  doc.GetCodeList().Add(u"WALL");
  ASSERT_TRUE(doc.SaveCodeList());
  // The save writes the trimmed codes, not the lines as they were read, and ends the last one with
  // a line break too.
  EXPECT_EQ(marvek::testing::ReadFile(root / "Codes.txt"), "KERB\r\nFENCE\r\nTREE\r\nWALL\r\n");

  // With no text file in the root the list stays empty, and the first save creates Codes.txt.
  FakeSiteDocument empty;
  const auto bare = marvek::testing::MakeTempSubdir("Bare");
  empty.dataRoot = PathText(bare);
  empty.LoadCodeList();
  EXPECT_TRUE(empty.GetCodeList().IsEmpty());
  empty.GetCodeList().Add(u"X");
  ASSERT_TRUE(empty.SaveCodeList());
  EXPECT_EQ(marvek::testing::ReadFile(bare / "Codes.txt"), "X\r\n");
}

TEST_F(SiteFolderTest, WorkOrderFolderOpensTheJobTakesTheFirstNoteAndLinksTwins) {
  const auto order = site / "Work Orders" / "WO1";
  WriteFile(order / "b-notes.txt", "second");
  WriteFile(order / "a-notes.TXT", "first");
  WriteFile(order / "WorkOrder.ini", "");
  doc.ReadWorkOrderFolder(PathText(order) + u"/");
  // The whole sequence is compared: the job is opened before the notes are read, the points are
  // linked last, and b-notes.txt is not read at all.
  EXPECT_THAT(doc.calls, ElementsAre("OpenInternalJob", "ReadNotesFile a-notes.TXT", "LinkStakedPoints"));
}

TEST_F(SiteFolderTest, FileTimesCopyAndCompare) {
  const auto model = WriteFile(site / "m.gxr", "model");
  const auto drawing = WriteFile(site / "m.dxf", "drawing");
  // Two files written one after the other can get the same time, so the drawing is set back five
  // hours to make the first comparison fail for certain.
  std::filesystem::last_write_time(drawing, std::filesystem::last_write_time(model) - std::chrono::hours(5));
  EXPECT_FALSE(FileTimesEqual(PathText(model), PathText(drawing)));
  ASSERT_TRUE(CopyFileTimes(PathText(model), PathText(drawing)));
  EXPECT_TRUE(FileTimesEqual(PathText(model), PathText(drawing)));
  // A missing file on either side gives false, both when comparing and when copying.
  EXPECT_FALSE(FileTimesEqual(PathText(model), PathText(site / "missing.dxf")));
  EXPECT_FALSE(CopyFileTimes(PathText(site / "missing.gxr"), PathText(drawing)));
  EXPECT_TRUE(IsDrawingExtension(u"DXF"));
  EXPECT_FALSE(IsDrawingExtension(u"dwg"));
}

}  // namespace
