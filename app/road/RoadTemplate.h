#pragma once
// Road templates: the queries over a road's templates, and RoadTemplate, the one template the
// template editing mode creates or loads, edits with undo, saves, cancels, exports and imports.
// A template holds six shapes (CRoadShape): the road surface, the cut tie and the fill tie of each
// side. Lengths are metres along the road's alignment (the engine's project units); template
// files lie in the data root folder as "<name>.rtl".

#include <array>
#include <memory>
#include <vector>

#include "app/road/RoadShape.h"
#include "platform/core/CString.h"

// The number of templates of the road (roadway 0); 0 when the engine answers none.
int GetTemplateCount(int road);
// Template i's length and name; false (length null, name empty) when there is none.
bool GetTemplateHeader(double& length, CString& name, int road, int i);
// The template found by the engine's mode (0 at or before, 1 in force, 2 at, 5 after the length);
// -1 for none, 0 when the length has no station.
int FindTemplateIndex(int alignment, int road, int mode, double length);
// The template before the length: the engine's "at or before", or, where a template lies at the
// length itself, the one with the greatest length below it.
bool GetPreviousTemplate(double& found, CString& name, double length, int road, int alignment);
// The template after the length, never the one at it.
bool GetNextTemplate(double& found, CString& name, double length, int road, int alignment);

class RoadTemplate {
 public:
  enum ShapeSlot { kLeftRoad, kRightRoad, kLeftCut, kRightCut, kLeftFill, kRightFill, kShapeCount };

  RoadTemplate();
  ~RoadTemplate();
  RoadTemplate(const RoadTemplate&) = delete;
  RoadTemplate& operator=(const RoadTemplate&) = delete;

  void Create(const CString& name, int road, int alignment, double length);
  void Load(int index, int road, int alignment);
  void Save(const CString& name);
  void SaveAt(const CString& name, int& index, bool clearUndo, double length);
  // Writes "<folder><name>.rtl" (the data root folder when none is given).
  bool Export(const CString& name, const CString& folder);
  bool Export(const CString& name);
  // Reads "<folder><name>.rtl" into this template. The file is opened and checked first: a file
  // missing or refused leaves the template, its shapes, name and index as they were. False then.
  bool Import(const CString& name, const CString& folder);
  bool Import(const CString& name);
  void Remove();
  void Cancel();

  int GetRoadShapeNodeCount(int side) const;
  void GetTieSlopes(double& leftCut, double& rightCut, double& leftFill, double& rightFill) const;
  void SetTieSlopes(double leftCut, double rightCut, double leftFill, double rightFill);
  bool InsertNode(int side, int node, const char* name, double offset, double elevation);
  bool RemoveNode(int side, int node);
  // Copies the other side's three shapes onto this side (-1: right onto left, else left onto
  // right), one undo operation.
  void Mirror(int side);
  // The fallback with nothing to undo; else 0 when the undone operation began with a right-side
  // shape, -1 otherwise.
  int Undo(int fallback);
  bool CanUndo() const { return !m_undo.empty(); }
  void ClearUndo() { m_undo.clear(); }

  int GetIndex() const { return m_index; }
  double GetLength() const { return m_length; }
  const CString& GetName() const { return m_name; }
  bool IsImported() const { return m_imported; }
  bool IsExisting() const { return m_existing; }
  CRoadShape& Shape(ShapeSlot slot) { return *m_shapes[slot]; }

 private:
  void MakeShapes();
  CRoadShape& RoadShapeOf(int side) { return *m_shapes[side == -1 ? kLeftRoad : kRightRoad]; }

  std::vector<std::vector<CRoadShape*>> m_undo;  // each operation: the shapes it changed, in order
  int m_road = -1, m_alignment = -1;
  double m_length;
  bool m_imported = false, m_existing = false;
  int m_index = -1;
  CString m_name;
  std::array<std::unique_ptr<CRoadShape>, kShapeCount> m_shapes;
};
