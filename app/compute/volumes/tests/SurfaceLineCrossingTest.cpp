// The crossing tests of the surface line modes against shapely's `crosses`: a new edge against
// one edge, against the line it continues and against the site's boundaries and break lines, on
// random segments in general position and on the cases that matter (an end point shared, a
// boundary closed on its first vertex, edges overlapping on one line).

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using Polyline = std::vector<CLocation>;

std::string Coordinates(const Polyline& line) {
  std::ostringstream out;
  out.precision(17);
  for (const CLocation& p : line) out << p.x << ' ' << p.y << ' ';
  return out.str();
}

// Shapely's answer for each pair: the first polyline crosses the second.
std::vector<bool> ShapelyCrosses(const std::vector<std::pair<Polyline, Polyline>>& pairs) {
  const fs::path input = marvek::testing::TempDir() / "crossings-in.txt";
  const fs::path output = marvek::testing::TempDir() / "crossings-out.txt";
  {
    std::ofstream file(input);
    for (const auto& [first, second] : pairs) file << Coordinates(first) << "| " << Coordinates(second) << '\n';
  }
  int status = -1;
  const std::string log = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "crossing_lines_shapely.py").string() + "' '" +
          input.string() + "' '" + output.string() + "'",
      status);
  EXPECT_EQ(status, 0) << log;
  std::vector<bool> answers;
  std::ifstream file(output);
  for (std::string row; std::getline(file, row);) answers.push_back(row == "1");
  EXPECT_EQ(answers.size(), pairs.size());
  answers.resize(pairs.size());
  return answers;
}

// Random polylines over 100 x 100 m: coordinates with all their digits, so in general position.
class RandomLines {
 public:
  Polyline Line(int vertices) {
    Polyline line;
    for (int i = 0; i < vertices; ++i) line.emplace_back(m_coordinate(m_engine), m_coordinate(m_engine), 0.0);
    return line;
  }

 private:
  std::mt19937_64 m_engine{20261220};
  std::uniform_real_distribution<double> m_coordinate{0.0, 100.0};
};

class SurfaceLineCrossingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("shapely"), "python3-shapely is not installed");
  }
};

TEST_F(SurfaceLineCrossingTest, ANewEdgeCrossesAnEdgeOrItsOwnLineWhereShapelySaysSo) {
  RandomLines random;
  std::vector<std::pair<Polyline, Polyline>> pairs;
  std::vector<bool> ours;
  // A new edge against one existing edge.
  for (int i = 0; i < 2000; ++i) {
    const Polyline edge = random.Line(2), fresh = random.Line(2);
    pairs.emplace_back(fresh, edge);
    ours.push_back(SegmentsIntersect(edge[0], fresh[0], fresh[1], edge[1]));
  }
  // The edge from a line's last vertex to the next against the line's earlier edges.
  for (int i = 0; i < 1000; ++i) {
    const Polyline vertices = random.Line(3 + i % 6);
    const CLocation next = random.Line(1)[0];
    pairs.emplace_back(Polyline{vertices.back(), next}, Polyline(vertices.begin(), vertices.end() - 1));
    ours.push_back(IsSelfIntersectingEdge(vertices, next));
  }
  const std::vector<bool> theirs = ShapelyCrosses(pairs);
  int crossings = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(ours[i], theirs[i]) << "case " << i << ": " << Coordinates(pairs[i].first) << "| "
                                  << Coordinates(pairs[i].second);
    crossings += theirs[i] ? 1 : 0;
  }
  EXPECT_GT(crossings, 300) << "the random cases cross often enough to compare";
}

TEST_F(SurfaceLineCrossingTest, TouchingClosingAndOverlappingEdgesAreNoCrossing) {
  const Polyline square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const struct {
    const char* what;
    Polyline vertices;  // the line so far; the new edge runs from its last vertex
    CLocation next;
    bool crosses;
  } cases[] = {
      {"an end point shared with an earlier edge", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {10, 0, 0}, false},
      {"a boundary closed on its first vertex", square, {0, 0, 0}, false},
      {"along an earlier edge, overlapping it", {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {6, 5, 0}, {6, 0, 0}}, {3, 0, 0},
       false},
      {"a bow tie", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}}, {0, 10, 0}, true},
      {"beyond the first edge's end", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {20, -5, 0}, false},
  };
  std::vector<std::pair<Polyline, Polyline>> pairs;
  for (const auto& c : cases)
    pairs.emplace_back(Polyline{c.vertices.back(), c.next}, Polyline(c.vertices.begin(), c.vertices.end() - 1));
  const std::vector<bool> theirs = ShapelyCrosses(pairs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(IsSelfIntersectingEdge(cases[i].vertices, cases[i].next), cases[i].crosses);
    EXPECT_EQ(theirs[i], cases[i].crosses) << "shapely agrees";
  }
}

// The site's boundaries and break lines as the line modes test a new edge against them.
TEST_F(SurfaceLineCrossingTest, ANewEdgeCrossesTheSitesSurfaceLinesWhereShapelySaysSo) {
  const fs::path root = marvek::testing::MakeTempSubdir("surface-line-crossings");
  fs::create_directories(root / "North" / "Designs" / "Pad");
  fs::create_directories(root / "North" / "Work Orders" / "Day1");
  std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
  marvek::testing::RecordingDocumentServices services(PathToCString(root) + u"/");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
  RandomLines random;
  std::int32_t layer = -1;
  document.GetSurfaceLayerId(true, layer);
  std::vector<Polyline> lines;
  const std::uint32_t kinds[] = {kLinesBreaklines, kLinesInnerBoundary, kLinesSurvey};
  for (int i = 0; i < 6; ++i) {
    const Polyline vertices = random.Line(4);
    CPolyRecord* line = document.NewLine(kinds[i % 3]);
    for (const CLocation& v : vertices)
      AppendPointToLine(document.AddPoint(layer, v, CString(), CString()), line, document);
    if (kinds[i % 3] != kLinesSurvey) lines.push_back(vertices);  // survey lines never count
  }
  std::vector<std::pair<Polyline, Polyline>> pairs;
  std::vector<bool> ours;
  for (int i = 0; i < 300; ++i) {
    const Polyline fresh = random.Line(2);
    ours.push_back(SegmentCrossesSurfaceLines(fresh[0], fresh[1]));
    for (const Polyline& line : lines) pairs.emplace_back(fresh, line);
  }
  const std::vector<bool> theirs = ShapelyCrosses(pairs);
  int crossings = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    bool any = false;
    for (std::size_t k = 0; k < lines.size(); ++k) any = any || theirs[i * lines.size() + k];
    EXPECT_EQ(ours[i], any) << "new edge " << i << ": " << Coordinates(pairs[i * lines.size()].first);
    crossings += any ? 1 : 0;
  }
  EXPECT_GT(crossings, 50);
  document.DeleteContents();
}

}  // namespace
}  // namespace marvek::compute::testing
