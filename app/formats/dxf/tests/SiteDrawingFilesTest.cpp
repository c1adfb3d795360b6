// The site and design folder readers over real drawings: fixture folders written by
// scripts/site_drawings.py with ezdxf, and the public drawings of the shared test data.
#include "app/formats/dxf/SiteDrawingFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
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
using marvek::testing::WriteFile;
using ::testing::ElementsAre;

// Gives each test a fresh temporary site with a Designs/Road path, a fake document set to that
// site, and `drawings` installed as the reader of drawing files. The Road folder itself is not
// created here; a test gets it from MakeDrawings or makes it.
class SiteDrawingFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The replaced service is kept so that TearDown can put it back.
    previous = marvek::SetDrawingFiles(&drawings);
    site = marvek::testing::MakeTempSubdir("Site");
    road = site / "Designs" / "Road";
    WriteFile(site / "Site.ini", "[Units]\r\nDistance=0\r\n");
    doc.siteFolder = PathText(site) + u"/";
  }
  void TearDown() override {
    CloseSiteSettings();
    // Both lists are emptied while `drawings`, which was installed when they were loaded, is still
    // in place.
    CFSSiteData::DeleteDrawings(doc.GetSiteDrawings());
    CFSSiteData::DeleteDrawings(doc.GetDesignDrawings());
    // `drawings` dies with the fixture, so the installed pointer must not go on naming it.
    marvek::SetDrawingFiles(previous);
  }
  // Writes the fixture drawings with ezdxf.
  void MakeDrawings() {
    // The quotes keep a path with spaces as one shell argument. Anything but a clean exit of the
    // script gives a result other than 0.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/site_drawings.py").string() +
                           "' '" + site.string() + "'")
                              .c_str()),
              0);
  }
  // Adds the closing separator, the same form that siteFolder has.
  CString Folder(const std::filesystem::path& path) { return PathText(path) + u"/"; }

  marvek::testing::ScopedSiteTexts texts;
  marvek::RecordingAppServices app;
  // Refers to `app`, so it must be declared after it; members are destroyed in reverse order,
  // which takes it away first.
  marvek::ScopedAppServices useApp{app};
  marvek::DxfDrawingFiles drawings;
  marvek::DrawingFiles* previous = nullptr;
  FakeSiteDocument doc;
  std::filesystem::path site, road;
};

// Checks which files become site drawings and in what order: the site folder's own come first,
// then those of Designs. The two empty files differ only in their folder, and that alone decides
// whether they are loaded.
TEST_F(SiteDrawingFilesTest, SiteDrawingsComeFromTheSiteAndDesignsFolders) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  MakeDrawings();
  WriteFile(site / "Empty.dxf", "");              // not loaded
  WriteFile(site / "Designs" / "Blank.dxf", "");  // loaded without a length test: an empty drawing
  WriteFile(site / "Control.csv", "C1,1,2,3\r\n");
  ASSERT_TRUE(doc.ReadSiteFolder(Folder(site)));
  // Plan, Blank and Overview; a count of 4 would mean that Empty.dxf got in. The assertion also
  // guards the indexing below.
  ASSERT_EQ(doc.GetSiteDrawings().GetSize(), 3);
  EXPECT_EQ(doc.GetSiteDrawings()[0]->ModelSpace().m_entities.size(), 2u);  // Plan.dxf
  EXPECT_EQ(doc.GetSiteDrawings()[1]->ModelSpace().m_entities.size(), 0u);  // Designs/Blank.dxf
  EXPECT_EQ(doc.GetSiteDrawings()[2]->ModelSpace().m_entities.size(), 1u);  // Designs/Overview.dxf
  // Neither the skipped empty file nor the loaded one may raise a message.
  EXPECT_TRUE(app.messages().empty());
  EXPECT_EQ(doc.GetControlPoints().GetSize(), 1);
}

// Checks that named point inserts leave the drawing and become design points, scaled by
// designScale, while the rest of the drawing stays.
TEST_F(SiteDrawingFilesTest, DesignDrawingsGiveUpTheirPointBlocks) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  MakeDrawings();
  // Must be set before the read, since the points come out already scaled.
  doc.designScale = 0.3048;  // a feet drawing
  ASSERT_TRUE(doc.ReadDesignDrawings(Folder(road)));
  ASSERT_EQ(doc.GetDesignDrawings().GetSize(), 1);  // not the surface and "avoid" drawings
  // Walked from the last entity to the first; the staked point on "Staked-Points" is dropped.
  const CPointList& points = doc.GetDesignDrawingPoints();
  ASSERT_EQ(points.GetSize(), 4);
  // Parallel lists in the order of the walk, so the first point of the drawing, P1, stands last at
  // index 3. An empty code is expected for P3 and ~P2.
  const char16_t* names[] = {u"ABCDEFGHIJKLMNOP", u"P3", u"~P2", u"P1"};
  const char16_t* codes[] = {u"DDDDDDDDDDDDDDDD", u"", u"", u"KERB"};
  for (int i = 0; i < 4; ++i) {
    // GetPointName holds the point's name, and GetName its code.
    EXPECT_EQ(CString(points[i]->GetPointName()), CString(names[i]));
    EXPECT_EQ(CString(points[i]->GetName()), CString(codes[i]));
  }
  // A drawing position of (100, 200, 10) comes out as (30.48, 60.96, 3.048); the height is scaled
  // like the plan coordinates.
  EXPECT_DOUBLE_EQ(points[3]->GetPosition().x, 100 * 0.3048);
  EXPECT_DOUBLE_EQ(points[3]->GetPosition().y, 200 * 0.3048);
  EXPECT_DOUBLE_EQ(points[3]->GetPosition().z, 10 * 0.3048);
  // The null value is compared exactly: it must arrive unscaled, or it would no longer be
  // recognised as null.
  EXPECT_EQ(points[1]->GetPosition().z, kNullValue);  // an elevation of 0
  // The drawing keeps its linework and the insert without a name.
  const auto& left = doc.GetDesignDrawings()[0]->ModelSpace().m_entities;
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->GetType(), kDxfInsert);
  EXPECT_TRUE(app.messages().empty());
}

// Follows one surface drawing through four reads: no model yet, an up-to-date model, a changed
// drawing, and a conversion that fails. Each step relies on the files left by the one before.
TEST_F(SiteDrawingFilesTest, SurfaceDrawingIsConvertedOnceUntilItChanges) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  MakeDrawings();
  const CString folder = Folder(road);
  ASSERT_TRUE(doc.ReadDesignSurfaceFiles(folder, SurfaceSlot::kDesign));
  EXPECT_THAT(doc.calls, ElementsAre("ConvertSurfaceDrawing Ground.surface.gxr", "LoadSurfaceModel Ground.surface.gxr"));
  // Equal file times mark the model as current, which is why the next read loads it without
  // converting.
  EXPECT_TRUE(FileTimesEqual(PathText(road / "Ground.surface.gxr"), PathText(road / "Ground.surface.dxf")));

  // Cleared before each read so that the exact match sees that read's calls alone.
  doc.calls.clear();
  ASSERT_TRUE(doc.ReadDesignSurfaceFiles(folder, SurfaceSlot::kSecondDesign));
  EXPECT_THAT(doc.calls, ElementsAre("LoadSecondSurfaceModel Ground.surface.gxr"));

  doc.calls.clear();
  const auto drawing = road / "Ground.surface.dxf";
  // Puts the drawing three seconds past the time its model carries, so the times no longer match.
  std::filesystem::last_write_time(drawing, std::filesystem::last_write_time(drawing) + std::chrono::seconds(3));
  ASSERT_TRUE(doc.ReadDesignSurfaceFiles(folder, SurfaceSlot::kDesign));
  EXPECT_THAT(doc.calls, ElementsAre("ConvertSurfaceDrawing Ground.surface.gxr", "LoadSurfaceModel Ground.surface.gxr"));

  doc.calls.clear();
  doc.conversionWorks = false;
  // The time has to move again: the last conversion brought the model up to date, and without a
  // change the failing conversion would not be tried.
  std::filesystem::last_write_time(drawing, std::filesystem::last_write_time(drawing) + std::chrono::seconds(3));
  EXPECT_FALSE(doc.ReadDesignSurfaceFiles(folder, SurfaceSlot::kDesign));
  // After the failed conversion the old model on disk is not loaded in its place.
  EXPECT_THAT(doc.calls, ElementsAre("ConvertSurfaceDrawing Ground.surface.gxr"));
  EXPECT_TRUE(app.messages().empty());
}

// A model whose name differs from the surface drawing's is used as it is: Old.gxr is loaded, and
// Ground.surface.dxf is left unconverted.
TEST_F(SiteDrawingFilesTest, AModelOfAnotherNameWarnsAndLoadsUnconverted) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  MakeDrawings();
  WriteFile(road / "Old.gxr", "model");
  WriteFile(road / "Road.pro", "road");
  ASSERT_TRUE(doc.ReadDesignSurfaceFiles(Folder(road), SurfaceSlot::kDesign));
  EXPECT_THAT(doc.calls, ElementsAre("LoadSurfaceModel Old.gxr"));
  // Matched in order, so index 1 below is the message 5351.
  EXPECT_THAT(Texts(app), ElementsAre("6524", "5351"));
  EXPECT_EQ(app.messages()[1].type, static_cast<unsigned>(MB_ICONEXCLAMATION));
  EXPECT_EQ(app.sounds(), std::vector<int>{6});

  // A design folder without model or surface drawing has no surface.
  doc.calls.clear();
  const auto bare = site / "Designs" / "Bare";
  std::filesystem::create_directories(bare);
  // Having no surface counts as success, unlike the failed conversion in the test above.
  EXPECT_TRUE(doc.ReadDesignSurfaceFiles(Folder(bare), SurfaceSlot::kDesign));
  EXPECT_TRUE(doc.calls.empty());
}

// The public drawings read as design drawings through links in a design folder (never copies).
TEST_F(SiteDrawingFilesTest, PublicDrawingsOpenAsDesignDrawings) {
  MARVEK_REQUIRE_TESTDATA();
  const auto data = marvek::testing::TestDataDir() / "dxf";
  // MakeDrawings is not run here, so the folder has to be made before the links.
  std::filesystem::create_directories(road);
  int linked = 0;
  for (const char* name : {"ASCII_R12.dxf", "bin_dxf_r2000.dxf", "multi_insert_with_attribs.dxf", "3dface.dxf"}) {
    // A drawing that is absent is passed over; with three of the four present, three links and
    // three loaded drawings are expected.
    if (!std::filesystem::exists(data / name)) continue;
    std::filesystem::create_symlink(data / name, road / name);
    ++linked;
  }
  MARVEK_REQUIRE_PEER(linked > 0, "the public drawings (../shared/testdata/dxf) are absent");
  ASSERT_TRUE(doc.ReadDesignDrawings(Folder(road)));
  EXPECT_EQ(doc.GetDesignDrawings().GetSize(), linked);
  EXPECT_TRUE(app.messages().empty());
  // Reading design drawings takes point inserts out, so this also shows that each drawing keeps
  // some content.
  for (INT_PTR i = 0; i < doc.GetDesignDrawings().GetSize(); ++i)
    EXPECT_FALSE(doc.GetDesignDrawings()[i]->ModelSpace().m_entities.empty());
}

// A drawing with groups outside its sections loads whole, with a warning that names it.
TEST_F(SiteDrawingFilesTest, ADamagedDrawingLoadsWithAWarning) {
  // The header variable and an ENDSEC come before any SECTION; the ENTITIES section after them is
  // well formed and holds two points.
  const auto path = WriteFile(site / "Damaged.dxf",
                              "9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                              "0\nPOINT\n10\n1\n20\n2\n0\nPOINT\n10\n3\n20\n4\n0\nENDSEC\n0\nEOF\n");
  CDxfFile* drawing = LoadDrawingFile(PathText(path));
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->ModelSpace().m_entities.size(), 2u);
  // Loaded without a document, so no list in TearDown covers it and the test deletes it itself.
  drawings.Delete(drawing);
  EXPECT_THAT(Texts(app), ElementsAre("6525 " + PathText(path).ToUtf8()));
  EXPECT_EQ(app.messages()[0].type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
  // The load status must be closed again even when the load ends with a warning.
  EXPECT_FALSE(app.loadStatusOpen());
}

// A path without a file gives null and one message with the path, and the load status is closed on
// this way out too.
TEST_F(SiteDrawingFilesTest, AMissingDrawingIsReported) {
  const CString path = PathText(site / "missing.dxf");
  EXPECT_EQ(LoadDrawingFile(path), nullptr);
  EXPECT_THAT(Texts(app), ElementsAre("6523 " + path.ToUtf8()));
  EXPECT_FALSE(app.loadStatusOpen());
}

}  // namespace
