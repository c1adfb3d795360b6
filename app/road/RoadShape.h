#pragma once
// One shape of a road template's side: the surface shape (type 0) or one of the two tie shapes
// (types 1 and 2). It finds the shape the template holds in its slot, reads it from the engine's
// shape library into an editable engine polyline, applies the operator's edits with undo and
// redo, and writes the result back into the library and the template.
//
// The program's shapes live in one shape group of the engine, "MarvekSimpleRoad". A shape
// polyline starts at its hinge (0, 0), x outward, y up. Edits change the engine's library at once.
// An edit whose save fails leaves the polyline and the undo stack as they were.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The polyline library's segment record for a line (SRNC_InsertSegmentSarnic): 304 bytes, zero
// but the fields below.
struct RoadShapeSegmentRecord {
  std::int32_t reserved0 = 0;
  std::int32_t one = 1;          // byte 4
  std::int32_t two = 2;          // byte 8
  std::int32_t reserved12 = 0;
  std::int32_t flagBits = 0;     // byte 16: bits 10 to 14 of the last node's flags
  std::int32_t twelve = 12;      // byte 20
  std::int32_t seven = 7;        // byte 24
  std::int32_t nextNode = 0;     // byte 28: the last node's number plus 1 (0 when empty)
  std::uint8_t reserved32[24] = {};
  double startX = 0, startY = 0, startZ = 0;  // bytes 56, 64, 72
  std::uint8_t reserved80[24] = {};
  double endX = 0, endY = 0, endZ = 0;        // bytes 104, 112, 120
  std::uint8_t reserved128[176] = {};
};
static_assert(sizeof(RoadShapeSegmentRecord) == 304);
static_assert(offsetof(RoadShapeSegmentRecord, one) == 4 && offsetof(RoadShapeSegmentRecord, two) == 8);
static_assert(offsetof(RoadShapeSegmentRecord, flagBits) == 16 && offsetof(RoadShapeSegmentRecord, twelve) == 20);
static_assert(offsetof(RoadShapeSegmentRecord, seven) == 24 && offsetof(RoadShapeSegmentRecord, nextNode) == 28);
static_assert(offsetof(RoadShapeSegmentRecord, startX) == 56 && offsetof(RoadShapeSegmentRecord, startZ) == 72);
static_assert(offsetof(RoadShapeSegmentRecord, endX) == 104 && offsetof(RoadShapeSegmentRecord, endZ) == 120);

class CRoadShape {
 public:
  static constexpr std::size_t kNameSize = 17;
  using Name = std::array<char, kNameSize>;

  CRoadShape(int side, int shapeType, int designHandle);
  virtual ~CRoadShape();
  CRoadShape(const CRoadShape&) = delete;
  CRoadShape& operator=(const CRoadShape&) = delete;

  // The index of the group "MarvekSimpleRoad", made when missing; -1 when it can be neither.
  static int GetShapeGroup();
  // The first "<prefix><ten digits>" no shape of the group is named, from 0; false (out untouched)
  // past 99999 candidates. The names are read once.
  static bool MakeUniqueShapeName(Name& out, const char* prefix);
  static bool MakeUniqueEptName(Name& out) { return MakeUniqueShapeName(out, "EPT"); }
  // True for a name beginning with "EPT" in any case: a temporary copy's name.
  static bool IsEptName(const char* name);

  // The library index of the template slot's shape; -1 for none.
  int FindShapeIndex() const;
  // The slot of the shape in its template side: 0 for the surface shape; a tie shape takes slot
  // 1 while the side has fewer than two shapes or slot 1 holds its type, else slot 2.
  int GetShapeSlot() const;

  // A new, empty shape of a unique name, saved and put into the template; its index (-1 for none).
  int Create(int templateIndex);
  // Binds to the template's shape and reads it; false without one.
  bool Load(int templateIndex);
  // Reads library shape `index` into a new polyline: 1 read, 0 failed. A temporary copy's name
  // ("EPT...") is replaced by a unique one and saved.
  int Read(int index);
  // Writes the polyline to the library: edits shape `index`, or saves a new one when `index` is
  // negative (its index then in `index`). False when the engine refuses it.
  bool Save(int& index);
  bool AddToTemplate(int templateIndex, int designHandle, int side, int shapeIndex);

  // The slope of the first piece of a tie shape; null for the surface shape or without one.
  double GetFirstSlope() const;
  int GetNodeCount() const;
  void SetSingleSlope(double slope);
  bool AddLine(int nodeKey, const char* name, double dx, double dy);
  bool InsertLine(const char* name, double dx, double dy, int nodeKey);
  bool DeleteNode(int nodeKey);
  void ReplaceGeometry(const CRoadShape& source);
  // The number of entries left on the undo stack; 0 when it was empty.
  int Undo();
  void Remove();
  void Revert();
  void CopyTo(CRoadShape& target, int templateIndex) const;

  int GetPolyline() const { return m_polyline; }
  void SetTemplateIndex(int index) { m_templateIndex = index; }
  const Name& GetName() const { return m_name; }
  int GetTemplateIndex() const { return m_templateIndex; }
  int GetSide() const { return m_side; }
  bool IsCreated() const { return m_created; }
  std::size_t UndoDepth() const { return m_undo.size(); }
  std::size_t RedoDepth() const { return m_redo.size(); }

 private:
  int ShapeSlotFor(int type) const;
  // Saves the current polyline into the template's slot: edited in place when the slot holds a
  // shape, else saved anew under a unique name and put into the template.
  bool SaveIntoTemplate();
  void DeleteEngineShape();
  void ClearStack(std::vector<int>& stack);
  int CopyOfPolyline() const;  // 0 without a polyline or when the copy fails
  void PushUndo(int copy);

  int m_designHandle;
  int m_templateIndex = -1;
  int m_side;
  int m_polyline = 0;
  int m_loadedPolyline = 0;
  int m_headerFlag = 1;
  Name m_name{};
  double m_headerValue = 0.0;
  int m_h1 = 0, m_h2 = 0;
  int m_shapeType;
  int m_polylineStyle = 12, m_polylineValue = 0;
  int m_h4 = -1, m_h5 = -1, m_h6 = -1, m_h7, m_h8 = 1, m_h9 = 0;
  std::vector<int> m_undo, m_redo;  // engine polylines, owned
  bool m_created = false;
};
