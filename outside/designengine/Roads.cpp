// The roads of a context's project: roads on horizontal alignments, their roadways and surfaces.

#include <algorithm>

#include "outside/designengine/EngineModel.h"

namespace marvek::designengine {

namespace {

// Stores and edits a context's roads as nested vectors, each road holding its roadways and each
// roadway its templates, all addressed by position. The calls check their indexes, texts and
// alignments before they change anything, so a refused call leaves the project as it was. Roads
// and roadways are only appended or rewritten here, which keeps their indexes steady, while
// templates stay sorted by length and shift when one is added or deleted.
bool ValidText(std::string_view text, std::size_t most, bool mayBeEmpty) {
  return (mayBeEmpty || !text.empty()) && text.size() <= most && text.find('\0') == std::string_view::npos;
}

}  // namespace

Result Context::SaveRoad(std::string_view name, std::string_view description, int alignment, int& road) {
  if (!ValidText(name, kRoadNameMax, false) || !ValidText(description, kRoadDescriptionMax, true))
    return Result::Argument;
  if (GetAlignment(AlignmentStore::Horizontal, alignment) == nullptr) return Result::NotFound;
  if (std::any_of(m_roads.begin(), m_roads.end(), [&](const Road& r) { return r.name == name; })) return Result::Exists;
  m_roads.push_back(Road{std::string(name), std::string(description), alignment, {}, {}});
  road = static_cast<int>(m_roads.size()) - 1;
  return Result::Ok;
}

Result Context::EditRoad(int road, int alignment) {
  if (road < 0 || static_cast<std::size_t>(road) >= m_roads.size()) return Result::NotFound;
  if (GetAlignment(AlignmentStore::Horizontal, alignment) == nullptr) return Result::NotFound;
  m_roads[road].alignment = alignment;
  return Result::Ok;
}

// A roadway of -1 appends a new one, and any other index must already exist. A vertical of -1 is
// accepted as no profile, though RoadwayNodes can cut a section only where it finds one.
Result Context::SaveRoadway(int road, int roadway, int alignment, int vertical, std::string_view name, int& index) {
  if (road < 0 || static_cast<std::size_t>(road) >= m_roads.size()) return Result::NotFound;
  if (!ValidText(name, kRoadNameMax, true)) return Result::Argument;
  if (GetAlignment(AlignmentStore::Horizontal, alignment) == nullptr) return Result::NotFound;
  if (vertical != -1 && GetAlignment(AlignmentStore::Vertical, vertical) == nullptr) return Result::NotFound;
  auto& roadways = m_roads[road].roadways;
  if (roadway < -1 || roadway >= static_cast<int>(roadways.size())) return Result::NotFound;
  if (roadway == -1) {
    roadways.push_back(Roadway{std::string(name), alignment, vertical, {}, 1});
    index = static_cast<int>(roadways.size()) - 1;
  } else {
    // Saved again, a roadway keeps its templates.
    Roadway& kept = roadways[roadway];
    kept.name = std::string(name);
    kept.alignment = alignment;
    kept.vertical = vertical;
    index = roadway;
  }
  return Result::Ok;
}

// The pointer goes straight into the road's vector, so it holds only until a road or roadway is
// added.
Roadway* Context::GetRoadway(int road, int roadway) {
  if (road < 0 || static_cast<std::size_t>(road) >= m_roads.size()) return nullptr;
  auto& roadways = m_roads[road].roadways;
  return roadway >= 0 && static_cast<std::size_t>(roadway) < roadways.size() ? &roadways[roadway] : nullptr;
}

Result Context::SaveTemplate(int road, int roadway, double length, std::string_view name, int& index) {
  Roadway* w = GetRoadway(road, roadway);
  if (w == nullptr) return Result::NotFound;
  if (!IsSetValue(length) || !ValidText(name, kRoadNameMax, true)) return Result::Argument;
  auto& templates = w->templates;
  // The search starts one slack below the length, so a template a hair short of it is found too
  // and renamed instead of doubled. That keeps stored lengths distinct, which RoadwayNodes needs
  // when it divides by the gap between two templates.
  auto at = std::lower_bound(templates.begin(), templates.end(), length - kTemplateSlack,
                             [](const RoadTemplate& t, double l) { return t.length < l; });
  if (at != templates.end() && at->length <= length + kTemplateSlack) {
    at->name = std::string(name);
  } else {
    if (!RoomForLibraryObject()) return Result::Limit;
    // The id comes from a counter that only goes up, so a deleted template's id is not given out
    // again and NodeKey can tell the old template from the new.
    at = templates.insert(at, RoadTemplate{length, std::string(name), w->nextTemplate++});
  }
  index = static_cast<int>(at - templates.begin());
  return Result::Ok;
}

Result Context::DeleteTemplate(int road, int roadway, int index) {
  Roadway* w = GetRoadway(road, roadway);
  if (w == nullptr || index < 0 || static_cast<std::size_t>(index) >= w->templates.size()) return Result::NotFound;
  w->templates.erase(w->templates.begin() + index);
  return Result::Ok;
}

Result Context::AddRoadSurface(int road, std::string_view layer, int k) {
  if (road < 0 || static_cast<std::size_t>(road) >= m_roads.size()) return Result::NotFound;
  if (!ValidText(layer, kLayerNameMax, false)) return Result::Argument;
  m_roads[road].surfaces.push_back({std::string(layer), k});
  return Result::Ok;
}

}  // namespace marvek::designengine
