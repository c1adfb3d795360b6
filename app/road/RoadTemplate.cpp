/*
 * Answers queries over a road's templates and edits one template through six shape objects,
 * turning alignment lengths into engine stations before the engine is asked. Create or Load comes
 * first, since they store the road and alignment handles and make the shapes that the editing
 * methods dereference. An edit changes its shapes, which keep their own undo copies, and records
 * in m_undo which shapes it touched; Undo takes back the last record and has its shapes step back.
 * Files are written and read by the engine, and an export goes through a short-lived copy of the
 * template placed at a free length.
 */
#include "app/road/RoadTemplate.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/foundation/util/TextLayout.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/road/EngineNames.h"
#include "app/sitedata/document/DocumentServices.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"

namespace {

constexpr int kAtOrBefore = 0, kAt = 2, kAfter = 5;
// Slopes closer than this count as equal: with 0.5 stored, a wanted 0.50005 leaves the shape
// alone, while 0.5002 rebuilds it.
constexpr double kSlopeChange = 0.0001;
// Bounds the search for a free place in Export, so that a road occupied at each step ends in a
// failed export instead of an endless loop.
constexpr int kExportTries = 10000;

// The path of a template file, whole, as the engine takes it.
std::string TemplatePath(const CString& folder, const CString& name) { return (folder + name + u".rtl").ToUtf8(); }

bool StationOf(int alignment, double length, double& station, int& zone) {
  zone = -1;
  return GM_LengthToStationHal(length, alignment, &station, &zone) == 0;
}

}  // namespace

// ---- queries -------------------------------------------------------------------------------------

int GetTemplateCount(int road) {
  int count = 0;
  return GM_GetNumberTemplates(road, 0, 0, &count) == 0 ? count : 0;
}

bool GetTemplateHeader(double& length, CString& name, int road, int i) {
  length = kNullValue;
  name.Empty();
  // Room for the engine's 16 name bytes and the terminating zero.
  char buffer[17] = {};
  double found = 0;
  if (GM_GetHeaderTemplate(road, 0, 0, i, &found, nullptr, nullptr, nullptr, buffer) != 0) return false;
  length = found;
  name = FromEngineName(buffer);
  return true;
}

int FindTemplateIndex(int alignment, int road, int mode, double length) {
  double station = 0;
  int zone = -1;
  if (!StationOf(alignment, length, station, zone)) return 0;
  int index = -1, found = 0;
  // The call can succeed and still find nothing, so both its result and the found flag are tested.
  if (GM_FindTemplate(station, road, 0, 0, mode, zone, &index, &found) != 0 || found == 0) return -1;
  return index;
}

// With templates at 0, 50 and 100, a length of 70 gets 50 from the engine's own search. A length
// of 100 has a template on it, which that search would return, so the loop looks for the greatest
// length below 100 and also gets 50.
bool GetPreviousTemplate(double& found, CString& name, double length, int road, int alignment) {
  const int at = FindTemplateIndex(alignment, road, kAt, length);
  if (at != -1) {
    // A template lies at the length: the one with the greatest length below it, whatever the
    // engine's order of indices.
    double atLength = 0;
    CString atName;
    if (!GetTemplateHeader(atLength, atName, road, at)) return false;
    int best = -1;
    double bestLength = 0;
    CString bestName;
    for (int i = 0, n = GetTemplateCount(road); i < n; ++i) {
      double l = 0;
      CString text;
      // The strict comparison also passes over a second template at the same length, and one whose
      // header cannot be read is skipped.
      if (i == at || !GetTemplateHeader(l, text, road, i) || !(l < atLength)) continue;
      if (best < 0 || l > bestLength) best = i, bestLength = l, bestName = text;
    }
    if (best < 0) return false;
    found = bestLength;
    name = bestName;
    return true;
  }
  // GetTemplateHeader resets both outputs before it asks, so a failure there leaves them null and
  // empty; without any index they stay untouched.
  const int before = FindTemplateIndex(alignment, road, kAtOrBefore, length);
  return before != -1 && GetTemplateHeader(found, name, road, before);
}

bool GetNextTemplate(double& found, CString& name, double length, int road, int alignment) {
  const int after = FindTemplateIndex(alignment, road, kAfter, length);
  const int at = FindTemplateIndex(alignment, road, kAt, length);
  // An index equal to or below that of the template at the length is turned down, so the template
  // at the length is not returned as its own successor. With none at the length, `at` is -1 and
  // the engine's answer stands.
  if (after == -1 || (at != -1 && !(at < after))) return false;
  return GetTemplateHeader(found, name, road, after);
}

// ---- the template ----------------------------------------------------------------------------------

RoadTemplate::RoadTemplate() : m_length(kNullValue) {}

RoadTemplate::~RoadTemplate() { ClearUndo(); }

// A slot number packs side and type: slot 3, the right cut tie, gives side 1 and type 1. The
// shapes take m_road when they are made, so it must be set before. m_undo holds plain pointers to
// the shapes, so entries recorded before this call must not be used after it.
void RoadTemplate::MakeShapes() {
  for (int slot = 0; slot < kShapeCount; ++slot) m_shapes[slot] = std::make_unique<CRoadShape>(slot % 2, slot / 2, m_road);
}

void RoadTemplate::Create(const CString& name, int road, int alignment, double length) {
  m_road = road, m_alignment = alignment;
  m_existing = m_imported = false;
  m_index = -1;
  MakeShapes();
  SaveAt(name, m_index, true, length);
  m_length = length;
  m_name = name;
  // Only now is the engine's index known. It is still -1 when the length has no station, and the
  // shapes then get that -1.
  for (int slot = 0; slot < kShapeCount; ++slot) m_shapes[slot]->SetTemplateIndex(m_index);
}

void RoadTemplate::Load(int index, int road, int alignment) {
  m_road = road, m_alignment = alignment;
  m_existing = true, m_imported = false;
  m_length = kNullValue;
  m_index = index;
  MakeShapes();
  GetTemplateHeader(m_length, m_name, road, index);
  // The results are passed over because a template may lack a shape in some slot and still count
  // as loaded.
  for (auto& shape : m_shapes) shape->Load(index);
}

// Saves the template's header only, not its shapes. Without a station for the length, `index`
// keeps the value it came with, so a caller that starts from -1 can tell that nothing was saved.
void RoadTemplate::SaveAt(const CString& name, int& index, bool clearUndo, double length) {
  if (clearUndo) ClearUndo();
  double station = 0;
  int zone = -1;
  if (StationOf(m_alignment, length, station, zone))
    GM_SaveTemplate(station, m_road, 0, 0, zone, EngineName(name).c_str(), &index, nullptr);
}

void RoadTemplate::Save(const CString& name) {
  int indices[kShapeCount];
  // The library indices are collected before the engine saves, while the shapes still refer to the
  // old template index. After the save they are attached to the index the engine returned; slots
  // with -1 have nothing to attach.
  for (int slot = 0; slot < kShapeCount; ++slot) indices[slot] = m_shapes[slot] ? m_shapes[slot]->FindShapeIndex() : -1;
  double station = 0;
  int zone = -1;
  if (!StationOf(m_alignment, m_length, station, zone)) return;
  m_name = name;
  int index = -1;
  if (GM_SaveTemplate(station, m_road, 0, 0, zone, EngineName(name).c_str(), &index, nullptr) != 0) return;
  m_index = index;
  for (int slot = 0; slot < kShapeCount; ++slot)
    if (indices[slot] >= 0) {
      m_shapes[slot]->SetTemplateIndex(index);
      m_shapes[slot]->AddToTemplate(index, m_road, slot % 2, indices[slot]);
    }
}

bool RoadTemplate::Export(const CString& name) {
  return Export(name, marvek::DocumentServicesInUse().GetDataRootFolder());
}

bool RoadTemplate::Export(const CString& name, const CString& folder) {
  const CRoadEngine* road = GetCurrentRoadEngine();
  int alignment = -1;
  if (road == nullptr || !road->GetAlignmentHandle(alignment)) return false;
  // A free place for the temporary copy: the first whole step from the road's start without one.
  double length = road->GetStartLength();
  // From a start of 100 with templates at 100 and 101, the copy goes to 102. A length without a
  // station makes the search answer 0 instead of -1, so it counts as taken and is stepped over.
  int tries = 0;
  while (tries < kExportTries && FindTemplateIndex(alignment, m_road, kAt, length) != -1) length += 1.0, ++tries;
  if (tries == kExportTries) return false;
  int temporary = -1;
  // The undo list is kept, as exporting must not cost the user the edits that can still be undone.
  // The copy carries the export's name, and this template keeps its own.
  SaveAt(name, temporary, false, length);
  if (temporary < 0) return false;
  std::array<std::unique_ptr<CRoadShape>, kShapeCount> copies;
  for (int slot = 0; slot < kShapeCount; ++slot) {
    copies[slot] = std::make_unique<CRoadShape>(slot % 2, slot / 2, m_road);
    copies[slot]->SetTemplateIndex(temporary);
    m_shapes[slot]->CopyTo(*copies[slot], temporary);
  }
  const std::string path = TemplatePath(folder, name);
  int file = -1;
  bool written = false;
  if (GM_RDOpen(1, path.c_str(), &file) == 0) {
    written = GM_RDWriteInit(file, 1) == 0 && GM_RDExportTemplate(file, m_road, 0, 0, temporary) == 0;
    GM_RDClose(file);
  }
  // Runs after a failed open or write too, so the temporary copy does not stay on the road. Its
  // shapes are removed while the template that holds them still exists.
  for (auto& copy : copies) copy->Remove();
  GM_DeleteTemplate(m_road, nullptr, 0, temporary, nullptr);
  return written;
}

bool RoadTemplate::Import(const CString& name) {
  return Import(name, marvek::DocumentServicesInUse().GetDataRootFolder());
}

bool RoadTemplate::Import(const CString& name, const CString& folder) {
  // The file first: a file that is missing or refused changes nothing.
  const std::string path = TemplatePath(folder, name);
  int file = -1;
  if (GM_RDOpen(0, path.c_str(), &file) != 0) return false;
  if (GM_RDCheckImport(file, 1) != 0) {
    GM_RDClose(file);
    return false;
  }
  // From here the old template and its undo history are gone. The import needs a template to fill,
  // so an empty one is saved at the same length.
  Remove();
  SaveAt(name, m_index, true, m_length);
  double length = 0;
  // The import call takes the number from the saved template's header, not its index, so the
  // header is read back first.
  int number = 0;
  bool imported = false;
  if (GM_GetHeaderTemplate(m_road, 0, 0, m_index, &length, &number, nullptr, nullptr, nullptr) == 0)
    imported = GM_RDImportTemplate(length, file, m_road, 0, 0, number) == 0;
  GM_RDClose(file);
  // New shapes are made after a failure as well, so that the six slots can still be dereferenced.
  MakeShapes();
  if (imported) {
    if (m_shapes[kLeftRoad]->Load(m_index)) m_shapes[kRightRoad]->Load(m_index);
    for (int slot = kLeftCut; slot < kShapeCount; ++slot) m_shapes[slot]->Load(m_index);
  } else {
    GM_DeleteTemplate(m_road, nullptr, 0, m_index, nullptr);  // a failed import removes it again
    m_index = -1;
  }
  m_name = name;
  m_imported = true;
  return imported;
}

// The shapes are removed before the template that holds them. A slot is null until Create or Load
// has run, hence the test.
void RoadTemplate::Remove() {
  ClearUndo();
  for (auto& shape : m_shapes)
    if (shape) shape->Remove();
  if (m_index >= 0) GM_DeleteTemplate(m_road, nullptr, 0, m_index, nullptr);
}

void RoadTemplate::Cancel() {
  ClearUndo();
  for (auto& shape : m_shapes)
    if (shape) shape->Revert();
  // A loaded template stays in the engine with its shapes reverted; one made by Create is deleted.
  // Resetting the index keeps a second Cancel from deleting whatever template has that number by
  // then.
  if (!m_existing && m_index >= 0) {
    GM_DeleteTemplate(m_road, nullptr, 0, m_index, nullptr);
    m_index = -1;
  }
}

// Here -1 means left and any other value right, whereas the shapes number their sides 0 and 1.
int RoadTemplate::GetRoadShapeNodeCount(int side) const {
  return m_shapes[side == -1 ? kLeftRoad : kRightRoad]->GetNodeCount();
}

void RoadTemplate::GetTieSlopes(double& leftCut, double& rightCut, double& leftFill, double& rightFill) const {
  leftCut = m_shapes[kLeftCut]->GetFirstSlope();
  rightCut = m_shapes[kRightCut]->GetFirstSlope();
  leftFill = m_shapes[kLeftFill]->GetFirstSlope();
  rightFill = m_shapes[kRightFill]->GetFirstSlope();
}

void RoadTemplate::SetTieSlopes(double leftCut, double rightCut, double leftFill, double rightFill) {
  std::vector<CRoadShape*> changed;
  const std::pair<ShapeSlot, double> wanted[] = {
      {kLeftCut, leftCut}, {kRightCut, rightCut}, {kLeftFill, leftFill}, {kRightFill, rightFill}};
  for (const auto& [slot, slope] : wanted) {
    CRoadShape& shape = *m_shapes[slot];
    const double now = shape.GetFirstSlope();
    const bool nowSet = IsValidValue(now), newSet = IsValidValue(slope);
    // Two null slopes are no change, but null against a set slope is one in either direction.
    if (nowSet == newSet && (!newSet || std::fabs(now - slope) < kSlopeChange)) continue;
    shape.SetSingleSlope(slope);
    changed.push_back(&shape);
  }
  // All changed ties form one undo step. Undo reports the side of the first, so changing the right
  // fill alone gives 0, while changing both cuts gives -1 because the left is listed first.
  if (!changed.empty()) m_undo.push_back(std::move(changed));
}

bool RoadTemplate::InsertNode(int side, int node, const char* name, double offset, double elevation) {
  CRoadShape& shape = RoadShapeOf(side);
  // The new node at (offset, elevation): a line from the node it follows.
  double x = 0, y = 0;
  // AddLine takes a difference, not a position: after a node at (3, 1), a target of (5, 2) is
  // passed as (2, 1). Without a polyline or a matching node, x and y stay 0 and the line is
  // measured from the hinge.
  int number = 0;
  if (shape.GetPolyline() != 0 && GM_GetSarnicNode(shape.GetPolyline(), node, &number) == 0)
    GM_SarnicNode(shape.GetPolyline(), number, &x, &y, nullptr, nullptr, nullptr, nullptr);
  if (!shape.AddLine(node, name, offset - x, elevation - y)) return false;
  if (CRoadEngine* road = GetCurrentRoadEngine()) road->ClearCrossSectionCache();
  // Recorded only after AddLine has succeeded, so a refused line leaves no empty undo step.
  m_undo.push_back({&shape});
  return true;
}

bool RoadTemplate::RemoveNode(int side, int node) {
  CRoadShape& shape = RoadShapeOf(side);
  m_undo.push_back({&shape});
  return shape.DeleteNode(node);
}

void RoadTemplate::Mirror(int side) {
  const bool ontoLeft = side == -1;
  std::vector<CRoadShape*> changed;
  for (int kind = 0; kind < 3; ++kind) {
    // Each kind has its left shape in the even slot and its right in the odd one: mirroring the
    // cut ties onto the left copies slot 3 to slot 2.
    CRoadShape& from = *m_shapes[2 * kind + (ontoLeft ? 1 : 0)];
    CRoadShape& to = *m_shapes[2 * kind + (ontoLeft ? 0 : 1)];
    to.ReplaceGeometry(from);
    changed.push_back(&to);
  }
  m_undo.push_back(std::move(changed));
}

int RoadTemplate::Undo(int fallback) {
  if (m_undo.empty()) return fallback;
  // The operation is moved out before pop_back destroys its place in the list. A shape with no
  // undo copy left is skipped below.
  const std::vector<CRoadShape*> operation = std::move(m_undo.back());
  m_undo.pop_back();
  for (CRoadShape* shape : operation)
    if (shape->UndoDepth() > 0) shape->Undo();
  return !operation.empty() && operation.front()->GetSide() == 1 ? 0 : -1;
}
