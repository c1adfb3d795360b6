#pragma once
// Doubles for the engine surface and the volume computations: the site's points and lines, a
// cancel dialog that cancels after a given number of checks, and terrain models written from
// plain lists.

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/testing/TestSupport.h"

namespace engine_surface_test {

// The site's "Surface" points and lines by kind, counted as the document counts them.
class FakeSiteSource final : public CSurfaceSiteSource {
 public:
  FakeSiteSource() : m_previous(SetSurfaceSiteSource(this)) {}
  ~FakeSiteSource() override { SetSurfaceSiteSource(m_previous); }
  FakeSiteSource(const FakeSiteSource&) = delete;
  FakeSiteSource& operator=(const FakeSiteSource&) = delete;

  void CollectPoints(std::uint32_t mask, std::vector<CLocation>& out) override {
    out.clear();
    if ((mask & kPointsSurface) != 0) out = points;
  }
  void CollectLines(std::uint32_t mask, int, std::vector<std::vector<CLocation>>& out) override {
    out.clear();
    for (const Line& line : lines)
      if ((mask & line.kind) != 0) out.push_back(line.vertices);
  }
  int CountSurfaceVertices(std::uint32_t mask) override {
    if (countOverride >= 0) return countOverride;
    int count = static_cast<int>(points.size());
    for (const Line& line : lines)
      if ((mask & line.kind) != 0) count += static_cast<int>(line.vertices.size());
    return count;
  }

  struct Line {
    std::uint32_t kind;
    std::vector<CLocation> vertices;
  };
  std::vector<CLocation> points;
  std::vector<Line> lines;
  int countOverride = -1;

 private:
  CSurfaceSiteSource* m_previous;
};

// Records the progress; the check numbered `cancelAt` (from 1) and every later one report Esc.
class ScriptedProgress final : public CSurfaceProgress {
 public:
  explicit ScriptedProgress(int cancelAt = -1) : m_cancelAt(cancelAt) {}
  void SetProgress(int percent) override { progress.push_back(percent); }
  bool CheckCancel() override {
    ++checks;
    return m_cancelAt > 0 && checks >= m_cancelAt;
  }
  std::vector<int> progress;
  int checks = 0;

 private:
  int m_cancelAt;
};

// Writes the surface as a terrain-model file in the order of the site's setting and loads it as
// the program's readers do (swap = "x is northing").
inline bool LoadModel(const TinFileData& surface, const std::string& name, CTinFile& model) {
  const std::filesystem::path path = marvek::testing::TempDir() / name;
  return WriteTinFile(path, surface, TinStoredOrder(gSite.Units.IsXNorthing)) &&
         model.Load(path, gSite.Units.IsXNorthing);
}

inline CTriVertexArray Ring(const std::vector<CTriVertex>& points) {
  CTriVertexArray ring;
  for (const CTriVertex& p : points) ring.Add(p);
  return ring;
}

}  // namespace engine_surface_test
