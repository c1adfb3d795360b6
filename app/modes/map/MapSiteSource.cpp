/*
 * Answers the map's questions about the open site from the current document. The document is
 * looked up again on each call that needs it and never kept, so the source stays usable when a
 * document opens or closes. With no document, lists come out empty, tests are false and elevations
 * are null. Records handed out are the document's own pointers, not copies.
 */
#include "app/modes/map/MapSiteSource.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Location.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"

namespace {

class DocumentSource : public CMapSiteSource {
 public:
  bool HasDocument() const override { return GetDocument() != nullptr; }

  const CDxfFile* GetContourDrawing() override {
    CFSDocument* doc = GetDocument();
    return doc != nullptr ? doc->GetActiveContours() : nullptr;
  }

  void GetBackgroundDrawings(std::vector<const CDxfFile*>& out) override {
    // Cleared before the document is looked up, so a caller reusing its vector is not left with
    // drawings of a closed one.
    out.clear();
    if (CFSDocument* doc = GetDocument())
      for (int i = 0; i < doc->GetSiteDrawings().GetSize(); ++i) out.push_back(doc->GetSiteDrawings()[i]);
  }

  void GetForegroundDrawings(std::vector<const CDxfFile*>& out) override {
    out.clear();
    if (CFSDocument* doc = GetDocument())
      for (int i = 0; i < doc->GetDesignDrawings().GetSize(); ++i) out.push_back(doc->GetDesignDrawings()[i]);
  }

  void CollectPoints(std::uint32_t mask, std::vector<CPointRecord*>& out) override {
    out.clear();
    CFSDocument* doc = GetDocument();
    if (doc == nullptr) return;
    CPointArray points;
    doc->CollectPoints(mask, points);
    for (int i = 0; i < points.GetSize(); ++i) out.push_back(points[i]);
  }

  void CollectLines(std::uint32_t mask, std::vector<CPolyRecord*>& out) override {
    out.clear();
    CFSDocument* doc = GetDocument();
    if (doc == nullptr) return;
    CLineArray lines;
    doc->CollectLines(mask, kOpenOrClosedLines, lines);
    for (int i = 0; i < lines.GetSize(); ++i) out.push_back(lines[i]);
  }

  void WalkJobPoints(const CString& from, const std::function<bool(CPointRecord&)>& visit) override {
    CFSDocument* doc = GetDocument();
    if (doc == nullptr) return;
    const CPointDatabase& points = doc->GetPointDatabase();
    CPointDatabase::Position at = from.IsEmpty() ? points.GetHeadPosition() : points.GetPositionFrom(from.GetString());
    while (at != nullptr) {
      // GetNext moves `at` on before the visit, so the loop advances even past a null entry, which
      // is skipped without ending the walk.
      CPointRecord* point = points.GetNext(at);
      if (point != nullptr && !visit(*point)) return;
    }
  }

  JobPointLayer GetJobPointLayer(const CPointRecord& point) override {
    CFSDocument* doc = GetDocument();
    if (doc == nullptr) return JobPointLayer::kOther;
    const int32_t layer = point.GetLayerId();
    int32_t id = -1;
    // The id counts only if the lookup succeeds, so a layer that does not exist matches no point.
    // The first match wins: for a point on layer 7 with staked 3 and survey 7, the first test
    // fails and the second gives kSurvey.
    if (doc->GetStakedLayerId(false, id) && id == layer) return JobPointLayer::kStaked;
    if (doc->GetSurveyLayerId(false, id) && id == layer) return JobPointLayer::kSurvey;
    if (doc->GetSurfaceLayerId(false, id) && id == layer) return JobPointLayer::kSurface;
    if (doc->GetStakeDesignLayerId(false, id) && id == layer) return JobPointLayer::kStakeDesign;
    if (doc->GetCatchPointsLayerId(false, id) && id == layer) return JobPointLayer::kCatchPoints;
    return JobPointLayer::kOther;
  }

  double GetDesignElevation(CPointRecord& point) override {
    auto* fs = dynamic_cast<CFSPointRecord*>(&point);
    if (fs == nullptr) return kNullValue;
    // An elevation already computed is reused; otherwise it is worked out now, which is why the
    // point is not const.
    return fs->IsDesignElevationComputed() ? fs->GetDesignElevation() : fs->UpdateDesignElevation();
  }

  const CPointRecord* GetStakedFrom(const CPointRecord& point) override {
    const auto* fs = dynamic_cast<const CFSPointRecord*>(&point);
    return fs != nullptr ? fs->GetStakedPoint() : nullptr;
  }

  double GetStakeTolerance() override { return gAllSites.Stakeout.HorzTolerance; }

  bool IsWithinStakeTolerance(const CPointRecord& staked, const CPointRecord& design) override {
    const double tolerance = GetStakeTolerance();
    // An unset tolerance accepts nothing. The limit itself is inside: with 0.5, a plan distance of
    // 0.5 passes and 0.6 does not.
    return IsValidValue(tolerance) && Distance2D(staked.GetPosition(), design.GetPosition()) <= tolerance;
  }

  bool HasDesignSurface() override {
    CFSDocument* doc = GetDocument();
    return doc != nullptr && doc->HasDesignSurface();
  }

  bool HasSecondSurfaceModel() override {
    CFSDocument* doc = GetDocument();
    return doc != nullptr && doc->HasSecondSurfaceModel();
  }

  bool HasSurfaceLayer() override {
    CFSDocument* doc = GetDocument();
    int32_t id = -1;
    // Only the lookup's success matters here; the id is dropped.
    return doc != nullptr && doc->GetSurfaceLayerId(false, id);
  }

  double GetSubgradeElevation(const CLocation& position) override {
    CFSDocument* doc = GetDocument();
    return doc != nullptr ? GetSubgradeElevationAt(position, *doc, true) : kNullValue;
  }
};

}  // namespace

CMapSiteSource& SiteSourceOfDocument() {
  // Built on the first call and shared by all callers, who must not delete it.
  static DocumentSource source;
  return source;
}
