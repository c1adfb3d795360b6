/*
 * Measures volumes and areas by driving an engine through a fixed sequence of steps that share one
 * run object. A run copies the boundary, opens a context sized for the data, adds surfaces, builds
 * the region, and then sets boundaries before loading points. The isopach step must come before
 * the slope area wherever that area is taken from the layer the isopach filled. Each step after
 * opening reports through the surface it worked on, and the first failure ends the run. Results
 * stay in locals until the last step has succeeded.
 */
#include "app/geometry/surface/VolumeComputations.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/sitedata/document/FieldDocument.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

// The site's lines that shape the measured surface: boundaries, inner boundaries, break lines.
constexpr std::uint32_t kCountedLineKinds = kLinesBoundary | kLinesInnerBoundary | kLinesBreaklines;
// The lines loaded into the measured surface: inner boundaries and break lines.
constexpr std::uint32_t kLoadedLineKinds = kLinesInnerBoundary | kLinesBreaklines;

// Both texts are looked up by number: the reason is loaded first, then placed into the general
// failure text.
void ShowFailure(int errorText) {
  CString reason;
  reason.LoadString(static_cast<unsigned>(errorText));
  CString text;
  text.Format(static_cast<unsigned>(kVolumeFailedText), reason);
  ShowMessage(text, MB_OK);
}

// The first count is widened before the sum, so large models add up in 64 bits. A model of 4
// vertices and 2 triangles gives 4 + 2 - 2 = 4; an empty one gives -2, which the clamp in Open
// absorbs if the total falls below zero.
long long ModelObjects(const CTinFile& model) {
  return static_cast<long long>(model.Header().vertices.count) + model.Header().triangles.count - 2;
}

// One computation's engine context, surfaces and region, released in that order's reverse.
class VolumeRun {
 public:
  // Keeps a reference to the progress object, which must outlive the run, but copies the boundary,
  // so closing it for the region leaves the caller's array as it was.
  VolumeRun(const CArrayFixed<CTriVertex>& boundary, CSurfaceProgress& progress) : m_progress(progress) {
    m_progress.SetProgress(0);
    m_boundary.Copy(boundary);
  }
  // Covers the early returns that go through neither Fail nor Succeed; after those two it finds
  // nothing left to release.
  ~VolumeRun() { Release(); }

  // Sizes the context for the site's surface, the boundary and the models; shows the failure.
  bool Open(long long modelObjects) {
    // Outer boundary lines are counted here although they are not among the kinds loaded later.
    const long long n =
        SurfaceSiteSource().CountSurfaceVertices(kCountedLineKinds) + m_boundary.GetSize() + modelObjects;
    // Five objects are reserved per counted item: 1000 site vertices, 10 boundary points and a
    // model counted as 4 give n = 1014 and 5070 objects. The upper clamp keeps the cast to int
    // below from overflowing.
    const long long objects = std::clamp(5 * n, 0LL, static_cast<long long>(INT_MAX));
    m_context = std::make_unique<CEngineContext>();
    if (!m_context->Create(static_cast<int>(objects))) {
      // The error text is read from the context, so this must come before Release destroys it.
      // Callers just return false afterwards, since the message has already been shown.
      ShowFailure(m_context->GetErrorText());
      Release();
      return false;
    }
    return true;
  }

  // The run owns the surface. The returned reference stays valid while further surfaces are added,
  // because the vector moves only the pointers, but it dangles once Release has run.
  CFSSurfaceVx& AddSurface(const char16_t* name, int attribute1, int attribute2) {
    m_surfaces.push_back(std::make_unique<CFSSurfaceVx>(name, attribute1, attribute2));
    return *m_surfaces.back();
  }

  // The region of the boundary (the copy is closed by it); a failure is told by `surface`.
  bool BuildRegion(CFSSurfaceVx& surface) {
    // Region() is null until this runs, so it has to precede every SetBoundary call.
    m_region = new CVxSarnic();
    if (m_region->BuildFromVertices(m_boundary)) return true;
    // Building the region sets no error on a surface by itself; recording it here lets Fail find a
    // text to show.
    surface.SetError(kVxSurfaceBoundary);
    return false;
  }

  CArrayFixed<CTriVertex>& Boundary() { return m_boundary; }
  CVxSarnic* Region() { return m_region.Get(); }
  CSurfaceProgress& Progress() { return m_progress; }

  // The failure of a step, told by the surface that failed unless the operator cancelled.
  bool Fail(const CFSSurfaceVx& surface) {
    // Reads the error before Release, which destroys the very surface passed in. The constant
    // false lets callers return the call directly.
    if (!m_progress.CheckCancel()) ShowFailure(EngineSurfaceErrorText(surface.GetError()));
    Release();
    return false;
  }

  bool Succeed(int progress, const char16_t* project) {
    m_progress.SetProgress(progress);
    // The project is written while the context and its surfaces still exist, hence before Release.
    WriteEngineProjectIfEnabled(project);
    Release();
    return true;
  }

 private:
  // Region and surfaces go before the context they were made under. Repeated calls do no harm, as
  // everything is already empty.
  void Release() {
    m_region = nullptr;
    m_surfaces.clear();
    m_context.reset();
  }

  CSurfaceProgress& m_progress;
  CArrayFixed<CTriVertex> m_boundary;
  std::unique_ptr<CEngineContext> m_context;
  std::vector<std::unique_ptr<CFSSurfaceVx>> m_surfaces;
  ZtRefPtr<CVxSarnic> m_region;
};

}  // namespace

bool ComputeSurfaceToSurfaceVolume(const CArrayFixed<CTriVertex>& boundary, const CTinFile& design, double designShift,
                                   CSurfaceProgress& progress, double& volume1, double& volume2, double& area) {
  if (boundary.GetSize() < 3) return false;
  VolumeRun run(boundary, progress);
  // Checked after the run has set progress to 0 but before a context exists, so nothing is shown.
  if (!design.IsLoaded()) return false;
  if (!run.Open(ModelObjects(design))) return false;
  progress.SetProgress(10);
  CFSSurfaceVx& pile = run.AddSurface(u"Measured Pile", 28, 17);
  CFSSurfaceVx& other = run.AddSurface(u"Design", 32, 38);
  // Receives no boundary or points here; it only supplies the layer that takes the difference and
  // is then measured for slope area.
  CFSSurfaceVx& isopach = run.AddSurface(u"ISOPATCH", 28, 17);
  if (!run.BuildRegion(pile)) return run.Fail(pile);

  if (!pile.SetBoundary(run.Boundary(), run.Region(), true)) return run.Fail(pile);
  progress.SetProgress(20);
  if (!other.SetBoundary(run.Boundary(), run.Region(), false)) return run.Fail(other);
  progress.SetProgress(25);
  if (!pile.LoadSiteSurface(kLoadedLineKinds, &progress)) return run.Fail(pile);
  progress.SetProgress(45);
  // The shift raises the design before comparison: measured ground at 105 over a design at 100
  // with a shift of 2 lies 3 above and counts towards volume 1.
  if (!other.LoadTinModel(design, &progress, designShift)) return run.Fail(other);
  progress.SetProgress(70);
  double above = 0, below = 0, slope = 0;
  if (!pile.ComputeIsopachVolumes(other.GetLayerIndex(), isopach.GetLayerIndex(), 0.0, above, below))
    return run.Fail(pile);
  progress.SetProgress(90);
  if (!pile.ComputeSlopeArea(isopach.GetLayerIndex(), slope)) return run.Fail(pile);
  volume1 = above, volume2 = below, area = slope;
  return run.Succeed(98, u"Surface2SurfaceVolume.pro");
}

bool ComputeStockpileVolume(const CArrayFixed<CTriVertex>& boundary, CSurfaceProgress& progress, double& volume1,
                            double& volume2, double& area) {
  if (boundary.GetSize() < 3) return false;
  VolumeRun run(boundary, progress);
  if (!run.Open(0)) return false;
  progress.SetProgress(5);
  CFSSurfaceVx& pile = run.AddSurface(u"Measured Pile", 28, 17);
  CFSSurfaceVx& base = run.AddSurface(u"Design", 32, 38);
  if (!run.BuildRegion(pile)) return run.Fail(pile);

  if (!pile.SetBoundary(run.Boundary(), run.Region(), true)) return run.Fail(pile);
  progress.SetProgress(15);
  if (!pile.LoadSiteSurface(kLoadedLineKinds, &progress)) return run.Fail(pile);
  progress.SetProgress(25);
  if (!base.BuildFromBoundary(run.Boundary(), &progress, kNullValue)) return run.Fail(base);
  progress.SetProgress(55);
  double above = 0, below = 0, slope = 0;
  // Layer 3 receives the difference, and the slope area below reads the same layer, so the two
  // numbers must change together.
  if (!pile.ComputeIsopachVolumes(base.GetLayerIndex(), 3, 0.0, above, below)) return run.Fail(pile);
  progress.SetProgress(65);
  if (!pile.ComputeSlopeArea(3, slope)) return run.Fail(pile);
  progress.SetProgress(88);
  volume1 = above, volume2 = below, area = slope;
  return run.Succeed(97, u"StockPile_DepressionVolume.pro");
}

bool ComputeVolumeToElevation(const CArrayFixed<CTriVertex>& boundary, double elevation, CSurfaceProgress& progress,
                              double& volume1, double& volume2, double& area) {
  if (boundary.GetSize() < 3) return false;
  VolumeRun run(boundary, progress);
  if (!run.Open(0)) return false;
  progress.SetProgress(5);
  CFSSurfaceVx& pile = run.AddSurface(u"Measured Pile", 28, 17);
  if (!run.BuildRegion(pile)) return run.Fail(pile);

  if (!pile.SetBoundary(run.Boundary(), run.Region(), true)) return run.Fail(pile);
  progress.SetProgress(15);
  if (!pile.LoadSiteSurface(kLoadedLineKinds, &progress)) return run.Fail(pile);
  progress.SetProgress(25);
  double above = 0, below = 0, slope = 0;
  // With no second surface, -1 stands where the other computations pass a layer index, and the
  // elevation replaces their 0.0. Ground at 103 over 50 square metres against elevation 100 adds
  // 150 to volume 1.
  if (!pile.ComputeIsopachVolumes(-1, 3, elevation, above, below)) return run.Fail(pile);
  progress.SetProgress(55);
  if (!pile.ComputeSlopeArea(3, slope)) return run.Fail(pile);
  progress.SetProgress(88);
  volume1 = above, volume2 = below, area = slope;
  return run.Succeed(97, u"Volume_Eleavtion.pro");
}

bool ComputeGxrToGxrVolume(const CArrayFixed<CTriVertex>& boundary, const CTinFile& first, const CTinFile& second,
                           CSurfaceProgress& progress, double& volume1, double& volume2, double& firstArea,
                           double& secondArea) {
  if (boundary.GetSize() < 3) return false;
  VolumeRun run(boundary, progress);
  if (!first.IsLoaded() || !second.IsLoaded()) return false;
  if (!run.Open(ModelObjects(first) + ModelObjects(second))) return false;
  progress.SetProgress(10);
  CFSSurfaceVx& one = run.AddSurface(u"1st Design", 28, 17);
  CFSSurfaceVx& two = run.AddSurface(u"2nd Design", 32, 38);
  if (!run.BuildRegion(one)) return run.Fail(one);

  if (!one.SetBoundary(run.Boundary(), run.Region(), true)) return run.Fail(one);
  progress.SetProgress(20);
  if (!two.SetBoundary(run.Boundary(), run.Region(), false)) return run.Fail(two);
  progress.SetProgress(25);
  if (!one.LoadTinModel(first, &progress, 0.0)) return run.Fail(one);
  progress.SetProgress(45);
  if (!two.LoadTinModel(second, &progress, 0.0)) return run.Fail(two);
  progress.SetProgress(70);
  double above = 0, below = 0, area1 = 0, area2 = 0;
  // Passes -1 instead of a result layer, as no slope area of the difference is taken afterwards.
  if (!one.ComputeIsopachVolumes(two.GetLayerIndex(), -1, 0.0, above, below)) return run.Fail(one);
  progress.SetProgress(90);
  if (!one.ComputeSurfaceArea(3, one.GetBoundaryRecord(), area1)) return run.Fail(one);
  // Uses the first surface's boundary record as well, so both areas are measured within the same
  // outline.
  if (!two.ComputeSurfaceArea(4, one.GetBoundaryRecord(), area2)) return run.Fail(two);
  volume1 = above, volume2 = below, firstArea = area1, secondArea = area2;
  return run.Succeed(98, u"GXR2GXRVolume.pro");
}
