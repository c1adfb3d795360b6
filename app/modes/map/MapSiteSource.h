#pragma once
// What the map draws of the open site, asked by the plan background's rebuild: the design
// drawings, the point lists and lines, the job points in name order with their job layers, and
// the design elevation under a point, and what the coverage layer asks of the design surfaces. The
// document answers it (SiteSourceOfDocument); tests hand
// the map a double (CFSMap::SetSiteSource).

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/PlatformNames.h"  // CString

class CDxfFile;
class CPointRecord;
struct CLocation;
class CPolyRecord;

// The job layers that decide how a job point is drawn.
enum class JobPointLayer { kOther, kStaked, kSurvey, kSurface, kStakeDesign, kCatchPoints };

class CMapSiteSource {
 public:
  virtual ~CMapSiteSource() = default;

  // False while there is no document: the background is not rebuilt.
  virtual bool HasDocument() const = 0;
  // The contour drawing the map shows (the drawing selected for the current function, else the
  // design's contours; metres); null when none.
  virtual const CDxfFile* GetContourDrawing() = 0;
  // The design's background and foreground drawings, in project units.
  virtual void GetBackgroundDrawings(std::vector<const CDxfFile*>& out) = 0;
  virtual void GetForegroundDrawings(std::vector<const CDxfFile*>& out) = 0;
  // The points of the kinds in `mask` (CFSDocument::CollectPoints), in collection order.
  virtual void CollectPoints(std::uint32_t mask, std::vector<CPointRecord*>& out) = 0;
  // The lines of the kinds in `mask`, open and closed, in store order.
  virtual void CollectLines(std::uint32_t mask, std::vector<CPolyRecord*>& out) = 0;
  // Visits the job points in name order from the first whose name does not come before `from`
  // (all of them for an empty name) until `visit` returns false. Points may be added and
  // removed between two walks.
  virtual void WalkJobPoints(const CString& from, const std::function<bool(CPointRecord&)>& visit) = 0;
  virtual JobPointLayer GetJobPointLayer(const CPointRecord& point) = 0;
  // The design elevation under the point (null where there is none).
  virtual double GetDesignElevation(CPointRecord& point) = 0;
  // The design point a point was staked from; null when it was not staked from one.
  virtual const CPointRecord* GetStakedFrom(const CPointRecord& point) = 0;
  // The horizontal stake tolerance (null when unset) and its test of a staked position.
  virtual double GetStakeTolerance() = 0;
  virtual bool IsWithinStakeTolerance(const CPointRecord& staked, const CPointRecord& design) = 0;

  // ---- the design surfaces, for the coverage layer ----
  // A design surface or road is loaded (CFSDocument::HasDesignSurface).
  virtual bool HasDesignSurface() = 0;
  // The second (sub-grade) surface holds a model.
  virtual bool HasSecondSurfaceModel() = 0;
  // The job layer "Surface" exists (asking does not make it).
  virtual bool HasSurfaceLayer() = 0;
  // The second surface's elevation under the position, raised by the surface offset; null where
  // there is none.
  virtual double GetSubgradeElevation(const CLocation& position) = 0;
};

// The source over the program's document (GetDocument); answers nothing while there is none.
CMapSiteSource& SiteSourceOfDocument();
