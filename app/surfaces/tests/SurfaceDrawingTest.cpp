// A surface drawing's survey data: its entities sorted by the agreed layers, and an ezdxf drawing
// "internal.dxf" loaded into a new work order's job in a feet project and found again when the
// work order reopens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/Layers.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The job is read back in metres although the drawing is in feet, so expected values are scaled by
// this factor: x = 10 in the drawing must come back as 10 * 0.3048 = 3.048.
constexpr double kFoot = 0.3048;

// Adds a polyline to the model space, which takes ownership. The raw pointer is read before the
// move, because the unique_ptr is empty afterwards; the tests use it to compare entities by
// identity.
CDxfPLine* Polyline(CDxfFile& drawing, const char16_t* layer, std::vector<CLocation> vertices) {
  auto line = std::make_unique<CDxfPLine>();
  line->SetVertices(vertices);
  line->SetLayer(drawing.FindOrAddLayer(CString(layer)));
  CDxfPLine* raw = line.get();
  drawing.ModelSpace().AddEntity(std::move(line));
  return raw;
}

CDxfEntity* Point(CDxfFile& drawing, const char16_t* layer, const CLocation& at) {
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = at;
  point->SetLayer(drawing.FindOrAddLayer(CString(layer)));
  CDxfEntity* raw = point.get();
  drawing.ModelSpace().AddEntity(std::move(point));
  return raw;
}

// Surface points may also be drawn as inserts of a block named "POINT". The block is added once
// per drawing and reused by later inserts.
CDxfEntity* PointInsert(CDxfFile& drawing, const char16_t* layer, const CLocation& at) {
  CDxfBlock* block = drawing.FindBlock(CString(u"POINT"));
  if (block == nullptr) block = drawing.AddPointBlock();
  auto insert = std::make_unique<CDxfInsert>();
  insert->m_block = block;
  insert->SetTransform(at.x, at.y, at.z, 1, 1, 1, 0);
  insert->SetLayer(drawing.FindOrAddLayer(CString(layer)));
  CDxfEntity* raw = insert.get();
  drawing.ModelSpace().AddEntity(std::move(insert));
  return raw;
}

TEST(SurfaceDrawing, EntitiesSortedByTheirLayers) {
  // Used twice below: as a volume boundary, and again on the data layer, where the repeat has to
  // be recognised by its vertices.
  const std::vector<CLocation> triangle{{20, 20}, {40, 20}, {30, 40}};
  {
    SCOPED_TRACE("with a Surface-Data layer only its entities are data");
    CDxfFile drawing;
    // The layer names are spelled in different cases on purpose: this point and the insert after
    // it must both count as data.
    CDxfEntity* data = Point(drawing, u"surface-data", {1, 2, 3});
    CDxfEntity* block = PointInsert(drawing, u"Surface-Data", {4, 5, 6});
    Point(drawing, u"Other", {7, 8, 9});
    CDxfPLine* volume = Polyline(drawing, u"SURFACE-VOLBNDRY", triangle);
    CDxfPLine* second = Polyline(drawing, u"Surface-VolBndry", {{0, 0}, {1, 0}, {1, 1}});
    CDxfPLine* breakLine = Polyline(drawing, u"Surface-Data", {{0, 0}, {5, 5}});
    Polyline(drawing, u"Surface-Data", triangle);  // repeats a volume boundary
    Polyline(drawing, u"Surface-Data", {{20, 20}, {40, 20}});  // fewer vertices: a break line
    // The closed-area candidate with three vertices is the expected boundary. The two-vertex
    // polyline added after it on the same layer must not take its place.
    CDxfPLine* outer = Polyline(drawing, u"Surface-Boundary", {{0, 0}, {99, 0}, {99, 99}});
    Polyline(drawing, u"Surface-Boundary", {{0, 0}, {9, 9}});
    Polyline(drawing, u"Other", {{0, 0}, {9, 9}});

    std::vector<const CDxfEntity*> points;
    std::vector<const CDxfPLine*> breakLines, volumes;
    const CDxfPLine* boundary = nullptr;
    ASSERT_TRUE(marvek::ClassifySurfaceEntities(drawing, points, breakLines, volumes, boundary));
    EXPECT_EQ(points, (std::vector<const CDxfEntity*>{data, block}));
    // Three polylines lie on the data layer and two remain: the repeated triangle drops out. The
    // two-vertex one stays although it matches the triangle's first two vertices, so comparing
    // just the common vertices would not be enough.
    ASSERT_EQ(breakLines.size(), 2u);
    EXPECT_EQ(breakLines[0], breakLine);
    EXPECT_EQ(volumes, (std::vector<const CDxfPLine*>{volume, second}));
    EXPECT_EQ(boundary, outer);
  }
  {
    SCOPED_TRACE("without it every other entity counts");
    CDxfFile drawing;
    CDxfEntity* a = Point(drawing, u"0", {1, 2, 3});
    CDxfEntity* b = PointInsert(drawing, u"Anything", {4, 5, 6});
    CDxfPLine* line = Polyline(drawing, u"Kerbs", {{0, 0}, {5, 5}});
    Point(drawing, u"Surface-Boundary", {0, 0, 0});  // never surface data
    // The outputs start filled on purpose. Expecting {a, b} shows that old content is cleared, as
    // appending would give {a, a, b}; likewise the boundary starts at a line and must come back
    // null.
    std::vector<const CDxfEntity*> points{a};
    std::vector<const CDxfPLine*> breakLines, volumes;
    const CDxfPLine* boundary = line;
    ASSERT_TRUE(marvek::ClassifySurfaceEntities(drawing, points, breakLines, volumes, boundary));
    EXPECT_EQ(points, (std::vector<const CDxfEntity*>{a, b}));
    EXPECT_EQ(breakLines, (std::vector<const CDxfPLine*>{line}));
    EXPECT_TRUE(volumes.empty());
    EXPECT_EQ(boundary, nullptr);
  }
  {
    SCOPED_TRACE("nothing to sort");
    CDxfFile drawing;
    // The layer exists but holds no entities. The call must still ignore the point on "Notes" and
    // return false, so the presence of the layer alone decides which entities count.
    drawing.FindOrAddLayer(CString(u"Surface-Data"));
    Point(drawing, u"Notes", {1, 1, 1});
    std::vector<const CDxfEntity*> points;
    std::vector<const CDxfPLine*> breakLines, volumes;
    const CDxfPLine* boundary = nullptr;
    EXPECT_FALSE(marvek::ClassifySurfaceEntities(drawing, points, breakLines, volumes, boundary));
  }
}

// A data root with the site "North" and the work order "Day1" holding "internal.dxf".
class SiteServices : public marvek::SurfaceDocumentServices {
 public:
  explicit SiteServices(const CString& root) : m_root(root) {}
  CString GetDataRootFolder() override { return m_root; }

 private:
  CString m_root;
};

// A plain copy of a point record, so that the values can still be compared after the document has
// deleted its contents.
struct JobPoint {
  std::string name, code, layer;
  CLocation position;
};
struct JobLine {
  uint32_t kind;
  std::vector<CLocation> vertices;
  // True when the line ends on the very same point record it starts with. Equal coordinates in two
  // separate records do not count.
  bool lastIsFirst;
};

// Copies every point of the job, sorted by name, so that two readings can be compared index by
// index whatever order the database keeps.
std::vector<JobPoint> Points(CFSDocument& doc) {
  std::vector<JobPoint> points;
  CPointDatabase& database = doc.GetPointDatabase();
  for (auto at = database.GetHeadPosition(); at != nullptr;) {
    const CPointRecord* point = database.GetNext(at);
    CString layer;
    doc.GetLayerDatabase().GetLayerName(point->GetLayerId(), layer);
    // The two getters are easily confused: GetPointName fills the name ("P1") and GetName fills
    // the code ("KERB").
    points.push_back({marvek::Utf16ToUtf8(point->GetPointName()), CString(point->GetName()).ToUtf8(), layer.ToUtf8(),
                      point->GetPosition()});
  }
  std::sort(points.begin(), points.end(), [](const JobPoint& a, const JobPoint& b) { return a.name < b.name; });
  return points;
}

// Copies the job's lines, open and closed, sorted by kind. The test can rely on fixed positions
// because its three lines are all of different kinds.
std::vector<JobLine> Lines(CFSDocument& doc) {
  std::vector<JobLine> lines;
  CLineArray all;
  doc.CollectLines(kLinesAll, kOpenOrClosedLines, all);
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    JobLine line{doc.GetLineKind(all[i]), {}, false};
    std::vector<CPointRecord*> records;
    // The call moves the index on and makes it negative at the end. A vertex returned by that last
    // call is still kept, and a null one is skipped.
    for (int index = 0; index >= 0;) {
      if (CPointRecord* vertex = all[i]->GetNextVertexNode(index)) records.push_back(vertex);
    }
    for (CPointRecord* r : records) line.vertices.push_back(r->GetPosition());
    line.lastIsFirst = records.size() > 1 && records.back() == records.front();
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end(), [](const JobLine& a, const JobLine& b) { return a.kind < b.kind; });
  return lines;
}

TEST(SurfaceDrawing, AnEzdxfDrawingBecomesSurfacePointsAndLinesOfANewJob) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path root = marvek::testing::TempDir() / "data";
  const fs::path workOrder = root / "North" / "Work Orders" / "Day1";
  fs::create_directories(workOrder);
  // The units section stays empty, so the feet of the new job have to come from the installation's
  // default, which is set further down.
  std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
  const std::string script = (marvek::testing::SourceDir() / "scripts/surface_data_drawing.py").string();
  // The paths are quoted for the shell because the folder "Work Orders" contains a space. A
  // nonzero exit ends the test here, before a document is opened without its drawing.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + (workOrder / "internal.dxf").string() + "'").c_str()), 0);

  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  // The services are installed by address, so this object has to live until the previous ones are
  // put back at the end. The root is passed with a trailing slash.
  SiteServices services(marvek::PathToCString(root) + u"/");
  marvek::DocumentServices* previousServices = marvek::SetDocumentServices(&services);
  marvek::DxfDrawingFiles files;
  marvek::DrawingFiles* previousFiles = marvek::SetDrawingFiles(&files);
  // The setting is global to the process, so its value is kept and put back at the end for the
  // tests that run afterwards.
  const int savedUnit = gAllSites.Units.DefaultDistance;
  gAllSites.Units.DefaultDistance = 1;  // international feet

  std::vector<JobPoint> loaded;
  std::vector<JobLine> lines;
  {
    // The first document lives in its own scope, so it is gone before the work order is opened a
    // second time; just the copies in loaded and lines survive it.
    CFSDocument doc;
    ASSERT_TRUE(doc.OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false));
    ASSERT_EQ(doc.GetDistanceUnit(), 1);
    EXPECT_TRUE(app.messages().empty());
    EXPECT_FALSE(app.loadStatusOpen());
    loaded = Points(doc);
    lines = Lines(doc);
    doc.DeleteContents();
  }

  // Surface points: the named block, a generated name for the other block and the point entity,
  // elevations 0 and -999 unset; "N1" on "Notes" is not surface data.
  std::vector<const JobPoint*> surface;
  for (const JobPoint& p : loaded) {
    if (p.layer == "Surface") surface.push_back(&p);
  }
  ASSERT_EQ(surface.size(), 3u);
  const auto named = std::find_if(surface.begin(), surface.end(), [](const JobPoint* p) { return p->name == "P1"; });
  ASSERT_NE(named, surface.end());
  EXPECT_EQ((*named)->code, "KERB");
  EXPECT_NEAR((*named)->position.x, 10 * kFoot, 1e-9);
  EXPECT_NEAR((*named)->position.y, 20 * kFoot, 1e-9);
  EXPECT_NEAR((*named)->position.z, 100 * kFoot, 1e-9);
  // Counts the heights that are unset. Of the three surface points just "P1" has a height, so the
  // other two must both be null rather than 0 or -999.
  int unset = 0;
  for (const JobPoint* p : surface) {
    EXPECT_FALSE(p->name.empty());
    if (p == *named) continue;
    EXPECT_TRUE(p->code.empty());
    unset += !IsValidValue(p->position.z);
  }
  EXPECT_EQ(unset, 2);
  // Searches all loaded points and not just those on "Surface", so the point must not have come in
  // under another layer either.
  EXPECT_TRUE(std::none_of(loaded.begin(), loaded.end(), [](const JobPoint& p) { return p.name == "N1"; }));

  // Lines: the outer boundary closed to five vertices, the volume boundary closed, the break line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, kLinesBoundary);
  // Five vertices are four corners plus the first record again at the end.
  ASSERT_EQ(lines[0].vertices.size(), 5u);
  EXPECT_TRUE(lines[0].lastIsFirst);
  // The third corner lies at 200, 100 feet, which is 60.96, 30.48 metres. Its height must be
  // unset, unlike those of the volume boundary and the break line.
  EXPECT_NEAR(lines[0].vertices[2].x, 200 * kFoot, 1e-9);
  EXPECT_NEAR(lines[0].vertices[2].y, 100 * kFoot, 1e-9);
  EXPECT_FALSE(IsValidValue(lines[0].vertices[2].z));
  EXPECT_EQ(lines[1].kind, kLinesInnerBoundary);
  // Three corners plus the first record again.
  ASSERT_EQ(lines[1].vertices.size(), 4u);
  EXPECT_TRUE(lines[1].lastIsFirst);
  EXPECT_NEAR(lines[1].vertices[1].x, 40 * kFoot, 1e-9);
  EXPECT_NEAR(lines[1].vertices[1].z, 80 * kFoot, 1e-9);
  EXPECT_EQ(lines[2].kind, kLinesBreaklines);
  ASSERT_EQ(lines[2].vertices.size(), 3u);
  EXPECT_NEAR(lines[2].vertices[1].x, 50 * kFoot, 1e-9);
  EXPECT_NEAR(lines[2].vertices[1].z, 60 * kFoot, 1e-9);
  // Three surface points, three break line vertices, three corners of the volume boundary and four
  // of the outer boundary make 13. The closing vertices add nothing, because they reuse the first
  // record.
  EXPECT_EQ(loaded.size(), 3u + 3u + 3u + 4u);

  // The work order reopened from its job file holds the same points and lines.
  {
    CFSDocument doc;
    ASSERT_TRUE(doc.OpenSite(CString(u"North"), CString(), CString(), CString(u"Day1"), false));
    const std::vector<JobPoint> again = Points(doc);
    ASSERT_EQ(again.size(), loaded.size());
    // Both lists are sorted by name, so equal indexes stand for the same point.
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].name, loaded[i].name);
      EXPECT_EQ(again[i].code, loaded[i].code);
      EXPECT_EQ(again[i].layer, loaded[i].layer);
      EXPECT_NEAR(again[i].position.x, loaded[i].position.x, 1e-9);
      EXPECT_NEAR(again[i].position.y, loaded[i].position.y, 1e-9);
      // Heights are compared just by whether they are set, so two unset heights agree without a
      // numeric comparison.
      EXPECT_EQ(IsValidValue(again[i].position.z), IsValidValue(loaded[i].position.z));
    }
    const std::vector<JobLine> linesAgain = Lines(doc);
    ASSERT_EQ(linesAgain.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(linesAgain[i].kind, lines[i].kind);
      EXPECT_EQ(linesAgain[i].vertices.size(), lines[i].vertices.size());
      EXPECT_EQ(linesAgain[i].lastIsFirst, lines[i].lastIsFirst);
    }
    doc.DeleteContents();
  }
  // Covers both openings: neither loading the drawing nor reopening the job may have shown the
  // operator a message.
  EXPECT_TRUE(app.messages().empty());
  gAllSites.Units.DefaultDistance = savedUnit;
  marvek::SetDrawingFiles(previousFiles);
  marvek::SetDocumentServices(previousServices);
}

// A missing file is reported through the return value alone: no message appears and no load status
// stays open.
TEST(SurfaceDrawing, AMissingDrawingLeavesTheJobAsItWas) {
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
  CFSDocument doc;
  EXPECT_FALSE(marvek::LoadSurfaceDrawing(doc, marvek::PathToCString(marvek::testing::TempDir() / "internal.dxf")));
  EXPECT_TRUE(app.messages().empty());
  EXPECT_FALSE(app.loadStatusOpen());
}

}  // namespace
