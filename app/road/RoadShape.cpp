/*
 * Keeps the shape of one side of a road template as a polyline the object owns, and writes its
 * edits through to the design engine. There the shape sits in a shape group found by name, and a
 * numbered slot of the template refers to it. The template index, design handle, side and shape
 * type together select that slot, so they must be set before anything looks the shape up; Create
 * and Load set the template index. Adding or deleting a line first copies the polyline, then
 * changes and saves it, and keeps the copy for Undo. A polyline handle of 0 means there is none.
 */
#include "app/road/RoadShape.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"

namespace {

constexpr char kGroupName[] = "MarvekSimpleRoad";
constexpr int kGroupType = 5;
constexpr int kMostCandidates = 100000;
// Horizontal length of the line that SetSingleSlope draws; a slope of 0.02 over it rises 10.
constexpr double kSingleSlopeRun = 500.0;

int NewPolyline() {
  int polyline = 0;
  return GM_NewSarnic(&polyline) == 0 ? polyline : 0;
}

// Takes the handle by reference and zeroes it, so deleting the same variable twice does nothing
// the second time.
void DeletePolyline(int& polyline) {
  if (polyline != 0) GM_DeleteSarnic(polyline);
  polyline = 0;
}

// The side's shape counts of the template.
bool SideCounts(int design, int templateIndex, int& left, int& right) {
  return GM_GetHeaderTemplate(design, 0, 0, templateIndex, nullptr, nullptr, &left, &right, nullptr) == 0;
}

}  // namespace

// m_h7 starts at 0 for shape type 0 and at 1 for the others; Read later replaces it with the
// stored value.
CRoadShape::CRoadShape(int side, int shapeType, int designHandle)
    : m_designHandle(designHandle), m_side(side), m_shapeType(shapeType), m_h7(shapeType != 0 ? 1 : 0) {}

// Frees only the polylines held here. The engine's shape and the template's reference to it stay.
CRoadShape::~CRoadShape() {
  DeletePolyline(m_polyline);
  DeletePolyline(m_loadedPolyline);
  ClearStack(m_undo);
  ClearStack(m_redo);
}

// ---- the group and names -------------------------------------------------------------------------

int CRoadShape::GetShapeGroup() {
  // Compares names exactly and creates the group when no name matches, so even a lookup can add
  // it. Returns -1 when the group cannot be made.
  int count = 0;
  if (GM_GetNumberShapeGroups(&count) == 0) {
    for (int i = 0; i < count; ++i) {
      char name[kNameSize] = {};
      if (GM_GetShapeGroup(i, nullptr, nullptr, name) == 0 && std::strcmp(name, kGroupName) == 0) return i;
    }
  }
  int index = -1;
  return GM_NewShapeGroup(kGroupType, kGroupName, &index, nullptr) == 0 ? index : -1;
}

// Tries the prefix followed by a ten-digit number, counting up from 0. With an empty prefix and
// 0000000000 already taken, the result is 0000000001. When every candidate is taken, it returns
// false and leaves the output name as it was.
bool CRoadShape::MakeUniqueShapeName(Name& out, const char* prefix) {
  // Every name of the group, read once.
  std::set<std::string> taken;
  const int group = GetShapeGroup();
  int shapes = 0;
  if (group >= 0 && GM_GetNumberShapes(group, &shapes) == 0) {
    for (int i = 0; i < shapes; ++i) {
      char name[kNameSize] = {};
      if (GM_GetShapeHeader(group, i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, name) == 0)
        taken.insert(name);
    }
  }
  for (int i = 0; i < kMostCandidates; ++i) {
    Name candidate{};
    std::snprintf(candidate.data(), candidate.size(), "%s%.10d", prefix != nullptr ? prefix : "", i);
    if (taken.count(candidate.data()) == 0) {
      out = candidate;
      return true;
    }
  }
  return false;
}

// Ignores case. A shorter name fails at its terminating zero, so nothing past its end is read:
// "EP" stops at the third character.
bool CRoadShape::IsEptName(const char* name) {
  if (name == nullptr) return false;
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "EPT"[i]) return false;
  return true;
}

// ---- the template's slot ---------------------------------------------------------------------------

int CRoadShape::ShapeSlotFor(int type) const {
  // Chooses between slots 1 and 2 for a shape type other than 0. Slot 1 is the answer when the
  // side has fewer than two shapes, or when slot 1 already holds this type. For example, with two
  // shapes on the side and type 3 in slot 1, asking for type 3 gives 1 and asking for type 4 gives
  // 2.
  int left = 0, right = 0;
  if (!SideCounts(m_designHandle, m_templateIndex, left, right)) return 1;
  if ((m_side == 0 ? left : right) < 2) return 1;
  int group = -1, index = -1, itsType = -1;
  if (GM_GetShapeinTemplate(m_designHandle, 0, 0, m_templateIndex, m_side, 1, nullptr, nullptr, nullptr, &group, &index,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    index = -1;
  // An index of -1 from a failed read skips the type check and leads to slot 2.
  if (index >= 0 && GM_GetShapeHeader(group, index, nullptr, nullptr, nullptr, &itsType, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      itsType == type)
    return 1;
  return 2;
}

int CRoadShape::GetShapeSlot() const { return m_shapeType == 0 ? 0 : ShapeSlotFor(m_shapeType); }

// A shape in the slot that belongs to another group counts as not found, so Save never edits it
// through this index.
int CRoadShape::FindShapeIndex() const {
  int group = -1, index = -1;
  if (GM_GetShapeinTemplate(m_designHandle, 0, 0, m_templateIndex, m_side, GetShapeSlot(), nullptr, nullptr, nullptr,
                            &group, &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
    return -1;
  return group == GetShapeGroup() && index != -1 ? index : -1;
}

// The slot comes from this object's own template, design, side and type, not from the arguments.
// Callers must therefore give the members the same values first, as Create and CopyTo do.
bool CRoadShape::AddToTemplate(int templateIndex, int designHandle, int side, int shapeIndex) {
  int left = 0, right = 0;
  if (!SideCounts(designHandle, templateIndex, left, right)) return false;
  const int slot = GetShapeSlot();
  if (GM_SaveShapeinTemplate(0, 0, 0, designHandle, 0, 0, templateIndex, side, slot, GetShapeGroup(), shapeIndex, 0, 0,
                             -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 4, nullptr) != 0)
    return false;
  double t1 = 0, t2 = 0;
  int t[15] = {};
  // The edit call takes the whole transition, so the present values are read first and all but
  // t[0] are handed back unchanged.
  if (GM_GetSITTrans(designHandle, 0, 0, templateIndex, side, slot, &t1, &t2, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5],
                     &t[6], &t[7], &t[8], &t[9], &t[10], &t[11], &t[12], &t[13], &t[14]) != 0)
    return false;
  // The transition's third value becomes 1.
  return GM_EditSITTrans(t1, t2, designHandle, 0, 0, templateIndex, side, slot, 1, t[1], t[2], t[3], t[4], t[5], t[6],
                         t[7], t[8], t[9], t[10], t[11], t[12], t[13], t[14]) == 0;
}

// ---- reading and saving ----------------------------------------------------------------------------

int CRoadShape::Create(int templateIndex) {
  // Lets Revert remove the shape again when no loaded polyline exists to go back to.
  m_created = true;
  m_templateIndex = templateIndex;
  DeletePolyline(m_polyline);
  m_polyline = NewPolyline();
  MakeUniqueShapeName(m_name, "");
  int index = -1;
  if (!Save(index)) return -1;
  AddToTemplate(templateIndex, m_designHandle, m_side, index);
  return index;
}

bool CRoadShape::Load(int templateIndex) {
  // Must come before FindShapeIndex, which looks in this template.
  m_templateIndex = templateIndex;
  const int index = FindShapeIndex();
  if (index == -1) return false;
  const int read = Read(index);
  // Keeps a separate copy of what was read, for Revert.
  DeletePolyline(m_loadedPolyline);
  if (m_polyline != 0 && GM_CopySarnic(m_polyline, &m_loadedPolyline) != 0) m_loadedPolyline = 0;
  return read == 1;
}

int CRoadShape::Read(int index) {
  GM_SetCurrPoly(m_polyline, 1);
  // The engine fills a fresh polyline, so a failed read leaves the present polyline and name in
  // place.
  const int polyline = NewPolyline();
  if (polyline == 0) return 0;
  const int group = GetShapeGroup();
  int v = 0;
  Name name{};
  if (GM_GetShapeHeader(group, index, &m_headerValue, &m_h1, &m_h2, &m_shapeType, &m_h4, &m_h5, &m_h6, &m_h7, &m_h8,
                        &m_h9, &m_polylineStyle, &m_polylineValue, &v, &m_headerFlag, name.data()) != 0 ||
      GM_GetShape(group, index, polyline, &m_headerValue, &m_h1, &m_h2, &m_shapeType, &m_h4, &m_h5, &m_h6, &m_h7, &m_h8,
                  &m_h9, &m_headerFlag, name.data()) != 0) {
    int dropped = polyline;
    DeletePolyline(dropped);
    return 0;
  }
  DeletePolyline(m_polyline);
  m_polyline = polyline;
  m_name = name;
  if (IsEptName(m_name.data())) {
    // A temporary copy gets its final name the first time it is read.
    MakeUniqueShapeName(m_name, "");
    // Passing the existing index makes Save edit that shape, so the new name replaces the old one
    // without adding a second shape.
    int same = index;
    Save(same);
  }
  return 1;
}

// An index of 0 or more edits that shape; a negative one stores a new shape and receives its
// index, but only on success. Without a polyline nothing is saved.
bool CRoadShape::Save(int& index) {
  if (m_polyline == 0) return false;
  GM_PutHeaderSarnic(m_polyline, 0, 0, 12, m_polylineValue, 0, 0);
  // Starts as a failure, since success needs both a zero result and a zero error.
  int error = 1;
  const int group = GetShapeGroup();
  if (index >= 0) {
    const int result = GM_EditShape(m_headerValue, group, index, m_polyline, m_h1, m_h2, m_shapeType, m_h4, m_h5, m_h6,
                                    m_h7, m_h8, m_h9, 1, m_name.data(), &error);
    return result == 0 && error == 0;
  }
  int made = -1;
  const int result = GM_SaveShape(m_headerValue, group, m_polyline, m_h1, m_h2, m_shapeType, m_h4, m_h5, m_h6, m_h7,
                                  m_h8, m_h9, 1, m_name.data(), &made, &error);
  if (result != 0 || error != 0) return false;
  index = made;
  return true;
}

// Edits the shape the slot refers to, or else stores a new one under a fresh name and puts it in
// the template.
bool CRoadShape::SaveIntoTemplate() {
  int index = FindShapeIndex();
  if (index >= 0) return Save(index);
  MakeUniqueShapeName(m_name, "");
  index = -1;
  return Save(index) && AddToTemplate(m_templateIndex, m_designHandle, m_side, index);
}

// The polyline held here is untouched; callers delete or replace it themselves.
void CRoadShape::DeleteEngineShape() {
  const int index = FindShapeIndex();
  if (index >= 0) GM_DeleteShape(GetShapeGroup(), index);
  m_created = false;
}

// ---- geometry ----------------------------------------------------------------------------------------

double CRoadShape::GetFirstSlope() const {
  // Rise over run from node 1 to node 2: (0, 0) to (500, 10) gives 0.02. A vertical first line,
  // fewer than two nodes or shape type 0 gives the null value.
  if (m_shapeType == 0 || m_polyline == 0 || GetNodeCount() < 2) return kNullValue;
  double x1, y1, x2, y2;
  if (GM_SarnicNode(m_polyline, 1, &x1, &y1, nullptr, nullptr, nullptr, nullptr) != 0 ||
      GM_SarnicNode(m_polyline, 2, &x2, &y2, nullptr, nullptr, nullptr, nullptr) != 0 || x2 == x1)
    return kNullValue;
  return (y2 - y1) / (x2 - x1);
}

int CRoadShape::GetNodeCount() const {
  int count = 0;
  return m_polyline != 0 && GM_SarnicHead(m_polyline, nullptr, nullptr, &count) == 0 ? count : 0;
}

// The caller owns the copy. The result is 0 both when there is no polyline and when copying fails.
int CRoadShape::CopyOfPolyline() const {
  int copy = 0;
  return m_polyline != 0 && GM_CopySarnic(m_polyline, &copy) == 0 ? copy : 0;
}

void CRoadShape::ClearStack(std::vector<int>& stack) {
  for (int& polyline : stack) DeletePolyline(polyline);
  stack.clear();
}

// Takes ownership of the copy. A copy of 0 is a valid entry and stands for no shape. Redo entries
// are dropped because they belong to a state the new edit has replaced.
void CRoadShape::PushUndo(int copy) {
  ClearStack(m_redo);
  m_undo.push_back(copy);
}

bool CRoadShape::InsertLine(const char* name, double dx, double dy, int nodeKey) {
  if (m_polyline == 0) return false;
  int node = 0, count = 0;
  GM_SarnicHead(m_polyline, nullptr, nullptr, &count);
  // An unknown node key does not fail: an empty polyline gets its first point, and any other is
  // continued from its last node.
  if (GM_GetSarnicNode(m_polyline, nodeKey, &node) != 0) {
    // A shape always starts at its hinge: without the node, the first point at (0, 0).
    if (count == 0) {
      int limited = 0;
      if (GM_InsertPointSarnic(0, 0, 0, m_polyline, 0, 1, 0, 0, 0, 1, 0, nullptr, &node, &limited) != 0) return false;
    } else {
      node = count;
    }
  }
  RoadShapeSegmentRecord record;
  double x = 0, y = 0;
  int flags = 0;
  if (GM_SarnicNode(m_polyline, node, &x, &y, nullptr, nullptr, nullptr, nullptr) != 0) return false;
  // The count was read before any first point was added, so it is still 0 for a polyline that was
  // empty. The label then comes from the new node, and nextNode stays 0.
  GM_SarnicNodeLabel(m_polyline, count > 0 ? count : node, nullptr, &flags, nullptr);
  // Keeps bits 10 to 14 of the label flags; flags of 0x0C00 give 3.
  record.flagBits = (flags >> 10) & 0x1F;
  record.nextNode = count > 0 ? count + 1 : 0;
  record.startX = x, record.startY = y;
  // The offsets are relative to the start node: from (3, 1), a dx of 2 and a dy of -1 end at (5,
  // 0).
  record.endX = x + dx, record.endY = y + dy;
  // Here 0 means failure, the opposite of the GM_ calls.
  if (SRNC_InsertSegmentSarnic(m_polyline, node, &record, name, 0) == 0) return false;
  int index = FindShapeIndex();
  return index >= 0 ? Save(index) : true;
}

bool CRoadShape::AddLine(int nodeKey, const char* name, double dx, double dy) {
  if (m_polyline == 0 && Create(m_templateIndex) < 0) return false;
  // Copied after Create, so undoing the first line returns to an empty polyline.
  const int copy = CopyOfPolyline();
  if (copy == 0) return false;
  const int before = CopyOfPolyline();
  if (!InsertLine(name, dx, dy, nodeKey)) {
    // The edit or its save failed: the polyline as it was.
    int dropped = copy;
    DeletePolyline(dropped);
    if (before != 0) {
      DeletePolyline(m_polyline);
      m_polyline = before;
    }
    return false;
  }
  int unused = before;
  DeletePolyline(unused);
  PushUndo(copy);
  return true;
}

bool CRoadShape::DeleteNode(int nodeKey) {
  int node = 0;
  // The first node cannot be deleted, because the line removed is the one that leads to the node
  // from its predecessor.
  if (m_polyline == 0 || GM_GetSarnicNode(m_polyline, nodeKey, &node) != 0 || node < 2) return false;
  const int copy = CopyOfPolyline();
  if (copy == 0) return false;
  // Without an engine shape only the polyline changes, and that counts as success.
  int index = FindShapeIndex();
  if (GM_DeleteLineSarnic(m_polyline, node - 1, node, 0) != 0 || (index >= 0 && !Save(index))) {
    DeletePolyline(m_polyline);
    m_polyline = copy;  // as it was
    return false;
  }
  PushUndo(copy);
  return true;
}

void CRoadShape::SetSingleSlope(double slope) {
  // Pushed even when there is no polyline, so Undo can return to having no shape.
  PushUndo(CopyOfPolyline());
  if (m_polyline != 0) {
    DeleteEngineShape();
    DeletePolyline(m_polyline);
  }
  // A null slope leaves the side without a shape.
  if (!IsValidValue(slope)) return;
  if (Create(m_templateIndex) < 0) return;
  Name piece{};
  // Create has already stored the shape's own name in the group, so the line gets a different one.
  MakeUniqueShapeName(piece, "");
  InsertLine(piece.data(), kSingleSlopeRun, kSingleSlopeRun * slope, 0);
}

void CRoadShape::ReplaceGeometry(const CRoadShape& source) {
  int copy = 0;
  // Copying before anything is changed means a failed copy leaves this shape and its undo stack
  // alone. A source without a polyline clears this one.
  if (source.m_polyline != 0 && GM_CopySarnic(source.m_polyline, &copy) != 0) return;
  PushUndo(CopyOfPolyline());
  DeletePolyline(m_polyline);
  m_polyline = copy;
  if (m_polyline == 0) {
    DeleteEngineShape();
    return;
  }
  SaveIntoTemplate();
}

int CRoadShape::Undo() {
  if (m_undo.empty()) return 0;
  // Handles move between the stacks and m_polyline without being copied, so each keeps one owner.
  // The result is the number of steps left, which is also 0 when there was nothing to undo.
  m_redo.push_back(m_polyline);
  m_polyline = m_undo.back();
  m_undo.pop_back();
  if (m_polyline != 0)
    SaveIntoTemplate();
  else
    DeleteEngineShape();
  return static_cast<int>(m_undo.size());
}

void CRoadShape::Remove() {
  ClearStack(m_undo);
  ClearStack(m_redo);
  if (m_polyline != 0) {
    DeletePolyline(m_polyline);
    DeleteEngineShape();
  }
  m_created = false;
}

void CRoadShape::Revert() {
  ClearStack(m_undo);
  ClearStack(m_redo);
  if (m_loadedPolyline != 0) {
    DeletePolyline(m_polyline);
    m_polyline = m_loadedPolyline;
    // The handle now belongs to m_polyline; without this reset the destructor would free it twice.
    m_loadedPolyline = 0;
    int index = FindShapeIndex();
    // A negative index would make Save store a new shape that no template refers to.
    if (index >= 0) Save(index);
  } else if (m_created) {
    Remove();
  }
}

void CRoadShape::CopyTo(CRoadShape& target, int templateIndex) const {
  if (m_polyline == 0) return;
  MakeUniqueEptName(target.m_name);
  DeletePolyline(target.m_polyline);
  target.m_polyline = CopyOfPolyline();
  // These members and the shape type must be set before AddToTemplate, since the target works out
  // its slot from them.
  target.m_templateIndex = templateIndex;
  target.m_designHandle = m_designHandle;
  target.m_side = m_side;
  target.m_headerFlag = m_headerFlag;
  target.m_headerValue = m_headerValue;
  target.m_h1 = m_h1, target.m_h2 = m_h2, target.m_shapeType = m_shapeType;
  target.m_h4 = m_h4, target.m_h5 = m_h5, target.m_h6 = m_h6, target.m_h7 = m_h7, target.m_h8 = m_h8, target.m_h9 = m_h9;
  target.m_polylineStyle = m_polylineStyle;
  target.m_polylineValue = m_polylineValue;
  int index = -1;
  if (target.Save(index)) target.AddToTemplate(templateIndex, m_designHandle, m_side, index);
}
