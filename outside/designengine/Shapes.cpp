// The shape library, templates' shapes and the design cross-sections of a context.

#include "outside/designengine/EngineModel.h"
#include "outside/sarnic/Chain.h"

namespace marvek::designengine {

// The pointer leads into the library's own vectors, so it holds only until a group or shape is
// added. A caller that needs the shape after such a change must look it up again.
Shape* Context::GetShape(int group, int shape) {
  if (group < 0 || static_cast<std::size_t>(group) >= m_shapeGroups.size()) return nullptr;
  auto& shapes = m_shapeGroups[group].shapes;
  // A deleted shape is treated like an index that never existed.
  if (shape < 0 || static_cast<std::size_t>(shape) >= shapes.size() || !shapes[shape].live) return nullptr;
  return &shapes[shape];
}

// Counts live shapes together with the templates of all roadways, as both draw on one limit.
// Deleted shapes do not count, although their entries remain.
int Context::LibraryObjects() const {
  std::size_t count = 0;
  for (const ShapeGroup& g : m_shapeGroups)
    for (const Shape& s : g.shapes) count += s.live ? 1 : 0;
  for (const Road& road : m_roads)
    for (const Roadway& w : road.roadways) count += w.templates.size();
  return static_cast<int>(count);
}

RoadTemplate* Context::GetTemplate(int road, int roadway, int index) {
  Roadway* w = GetRoadway(road, roadway);
  if (w == nullptr || index < 0 || static_cast<std::size_t>(index) >= w->templates.size()) return nullptr;
  // Points into the roadway's vector, so adding or removing templates there can invalidate it.
  return &w->templates[index];
}

int Context::NewSection() {
  const int handle = m_nextSection++;
  // The bare index expression is what creates the section, with default content.
  m_sections[handle];
  return handle;
}

DesignSection* Context::GetSection(int handle) {
  auto found = m_sections.find(handle);
  return found == m_sections.end() ? nullptr : &found->second;
}

Result Context::FreeSection(int handle) {
  auto found = m_sections.find(handle);
  if (found == m_sections.end()) return Result::NotFound;
  // A polyline number of 0 means the section has none. Otherwise the polyline goes with its
  // section, and it must be deleted before the entry holding its number is erased.
  if (found->second.polyline != 0) {
    auto lock = sarnic::Lock();
    DeleteSarnic(found->second.polyline);
  }
  m_sections.erase(found);
  return Result::Ok;
}

int Context::SectionLineCount() const {
  std::size_t count = 0;
  for (const Road& road : m_roads) count += road.sectionLines.size();
  return static_cast<int>(count);
}

int Context::OpenTemplateFile(TemplateFile file) {
  // Numbers only count up, so a closed handle is not given to a later file.
  const int handle = m_nextTemplateFile++;
  m_templateFiles[handle] = std::move(file);
  return handle;
}

Context::TemplateFile* Context::GetTemplateFile(int handle) {
  auto found = m_templateFiles.find(handle);
  return found == m_templateFiles.end() ? nullptr : &found->second;
}

Result Context::CloseTemplateFile(int handle) {
  // The map erases one entry or none, which tells a known handle from an unknown one.
  return m_templateFiles.erase(handle) == 1 ? Result::Ok : Result::NotFound;
}

}  // namespace marvek::designengine
