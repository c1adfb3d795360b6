/*
 * Answers the pickers' questions from plain lists in memory, so a dialog can be tested without a
 * map or a document. A test fills the public fields before it runs the dialog; the overrides read
 * them and note some of what they were asked, for the test to check afterwards. The point searches
 * by position share CollectPointsNear, so they agree on what counts as near. Points in the two
 * owned lists are freed by the destructor, and by DeletePoint and SaveStakeoutPoints when those
 * drop them.
 */
#pragma once
// A pick source over a small job of its own: points it owns, scripted answers for the list, the
// coordinate entry, the design drawing and the lines, and a stakeout point list. Ten pixels are
// one metre.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"

namespace marvek::testing {

class FakePickSource : public modes::CPickSource {
 public:
  ~FakePickSource() override {
    for (CPointRecord* point : job) delete point;
    for (CPointRecord* point : stakeout) delete point;
  }

  // The caller owns the new point. The name goes in through SetPointName, while SetName takes the
  // code.
  static CFSPointRecord* MakePoint(const char16_t* name, const CLocation& position, const char16_t* code = u"") {
    auto* point = new CFSPointRecord;
    point->SetPointName(name);
    point->SetPosition(position.x, position.y, position.z);
    point->SetName(code);
    return point;
  }
  // The returned pointer remains the source's and is good until DeletePoint or the destructor
  // frees it.
  CFSPointRecord* AddJobPoint(const char16_t* name, const CLocation& position, const char16_t* code = u"") {
    CFSPointRecord* point = MakePoint(name, position, code);
    job.push_back(point);
    return point;
  }
  // Compares names exactly, unlike FindPointByName, which ignores case.
  CPointRecord* FindJobPoint(const CString& name) const {
    for (CPointRecord* point : job)
      if (name == point->GetPointName()) return point;
    return nullptr;
  }

  // ---- the source ----
  double DesignElevationAt(const CLocation& p) override { return design ? design(p) : kNullValue; }
  double SubgradeElevationAt(const CLocation& p) override { return subgrade ? subgrade(p) : kNullValue; }
  double PixelsToWorld(int pixels) override { return pixels / 10.0; }
  // Plan distance, strictly below the tolerance: at 2.4 a point exactly 2.4 m away is left out.
  // The kinds are ignored, and the result is in the order the points were added, not by distance.
  void CollectPointsNear(const CLocation& position, double tolerance, std::uint32_t,
                         std::vector<CPointRecord*>& out) override {
    out.clear();
    for (CPointRecord* point : job)
      if (Distance2D(point->GetPosition(), position) < tolerance) out.push_back(point);
  }
  // A job point beats the design entity even when the entity is closer. Of several points in reach
  // the first added wins, and the vertices flag is only recorded.
  NamedLocation FindSnapLocation(const CLocation& position, bool points, bool entities, bool vertices,
                                 std::uint32_t kinds, double tolerance) override {
    snapAsked.push_back({points, entities, vertices});
    NamedLocation pick;
    pick.Clear();
    if (points) {
      std::vector<CPointRecord*> near;
      CollectPointsNear(position, tolerance, kinds, near);
      if (!near.empty()) {
        const CPointRecord* p = near.front();
        return NamedLocation(p->GetPosition(), CString(p->GetPointName()), CString(p->GetName()));
      }
    }
    if (entities && designSnap && Distance2D(*designSnap, position) < tolerance) {
      pick.location = *designSnap;
    }
    return pick;
  }
  CPointRecord* HitPoint(const CLocation& position, std::uint32_t kinds) override {
    std::vector<CPointRecord*> near;
    CollectPointsNear(position, 2.4, kinds, near);
    return near.empty() ? nullptr : near.front();
  }
  std::uint32_t PickableKinds() override { return pickableKinds; }
  // The line with a vertex nearest to the position within 2.4 m.
  CPolyRecord* PickLineAmong(const std::vector<CPolyRecord*>& lines, const CLocation& position) override {
    CPolyRecord* best = nullptr;
    // Starting at the limit makes it the tolerance too. A vertex at exactly 2.4 m counts, and on a
    // tie the later line wins. Only vertices are measured, so a tap halfway along a 20 m segment
    // finds nothing.
    double bestDistance = 2.4;
    for (CPolyRecord* line : lines) {
      int index = 0;
      CLocation vertex;
      while (index >= 0 && line->GetNextVertex(index, vertex)) {
        const double distance = Distance2D(vertex, position);
        if (distance <= bestDistance) {
          bestDistance = distance;
          best = line;
        }
      }
    }
    return best;
  }
  // An empty name finds nothing, even if a point has no name.
  CPointRecord* FindPointByName(const CString& name, std::uint32_t) override {
    for (CPointRecord* point : job)
      if (!name.IsEmpty() && name.CompareNoCase(point->GetPointName()) == 0) return point;
    return nullptr;
  }
  // The scripted answers are used up in order; after the last one the result is null. The answers
  // are not owned.
  CPointRecord* SelectPointByKind(std::uint32_t kinds, unsigned titleId) override {
    listKinds.push_back(kinds);
    listTitles.push_back(titleId);
    CPointRecord* answer = listAnswers.empty() ? nullptr : listAnswers.front();
    if (!listAnswers.empty()) listAnswers.erase(listAnswers.begin());
    return answer;
  }
  bool EnterCoordinates(CLocation& position) override {
    // Noted before the position is overwritten, so a test sees what the dialog offered. Without a
    // scripted entry the position stays as it was.
    entryPrefill = position;
    if (!entered) return false;
    position = *entered;
    return true;
  }
  // The position and tolerance play no part: the scripted line is hit wherever the tap lands.
  bool PickDesignLine(const CLocation&, double, modes::PickedDesignLine& out) override {
    if (!designLine) return false;
    out = *designLine;
    return true;
  }
  bool PickSiteLine(const CLocation&, double, modes::PickedSiteLine& out) override {
    if (!siteLine) return false;
    out = *siteLine;
    return true;
  }
  bool IsLineVertex(const CString& name) override { return lineVertices.count(std::u16string(name.GetString())) > 0; }
  bool DeletePoint(CPointRecord* point) override {
    const auto it = std::find(job.begin(), job.end(), point);
    // The membership test comes first, so a pointer that is not in the job is never followed.
    // After a success the point is freed and the caller must drop its pointer.
    if (it == job.end() || refused.count(std::u16string(point->GetPointName()))) return false;
    job.erase(it);
    delete point;
    return true;
  }
  // Like the job's point database: a name that is taken gets the next free number.
  bool AddPointBack(CPointRecord* point) override {
    // With 7 and 8 in the job, a returning 7 becomes 9. std::stoi throws on a name without leading
    // digits, so only numbered points may clash. The source owns the point again afterwards.
    CString name(point->GetPointName());
    while (FindJobPoint(name)) name.Format(u"%d", std::stoi(ToAscii(name)) + 1);
    point->SetPointName(name);
    job.push_back(point);
    return true;
  }
  // The copies belong to the caller; pointers already in the list are dropped, not freed.
  void CopyStakeoutPoints(std::vector<CPointRecord*>& out) override {
    out.clear();
    for (const CPointRecord* point : stakeout)
      out.push_back(MakePoint(point->GetPointName(), point->GetPosition(), point->GetName()));
  }
  bool SaveStakeoutPoints(const std::vector<CPointRecord*>& points) override {
    ++stakeoutSaves;
    // The old points are freed before the new ones are copied, so the caller must pass points of
    // its own, not those in this list.
    for (CPointRecord* point : stakeout) delete point;
    stakeout.clear();
    for (const CPointRecord* point : points)
      stakeout.push_back(MakePoint(point->GetPointName(), point->GetPosition(), point->GetName()));
    return true;
  }

  // Keeps one byte per character, which is right for ASCII names only.
  static std::string ToAscii(const CString& text) {
    std::string s;
    for (char16_t c : std::u16string(text.GetString())) s += static_cast<char>(c);
    return s;
  }

  // ---- the job and the answers ----
  std::vector<CPointRecord*> job;       // owned
  std::vector<CPointRecord*> stakeout;  // owned
  std::function<double(const CLocation&)> design, subgrade;
  std::optional<CLocation> designSnap;  // a design entity there
  std::vector<CPointRecord*> listAnswers;
  std::vector<unsigned> listTitles;
  std::vector<std::uint32_t> listKinds;
  std::uint32_t pickableKinds = 0xFFFFFFFF;
  std::optional<CLocation> entered;
  CLocation entryPrefill;
  std::optional<modes::PickedDesignLine> designLine;
  std::optional<modes::PickedSiteLine> siteLine;
  // Both hold point names: those IsLineVertex confirms and those DeletePoint turns down.
  std::set<std::u16string> lineVertices, refused;
  struct Snap {
    bool points, entities, vertices;
  };
  // One entry per FindSnapLocation call, in order.
  std::vector<Snap> snapAsked;
  int stakeoutSaves = 0;
};

}  // namespace marvek::testing
