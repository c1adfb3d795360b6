#pragma once
// The rows of the calibration point lists: one row per point name, its cells a text with a
// checked flag (the value is in use) and a checkable flag (the cell shows a check box). GNSS rows
// hold the name and the horizontal and vertical residual; total-station rows the name and five
// values of an observation of a station set-up. Rows are reference counted and shared between a
// dialog's row array and its list control. A column index outside a row raises the framework's
// invalid-argument error.
//
// User-interface thread only.

#include <vector>

#include "common/values/RefCount.h"
#include "platform/core/CString.h"

struct CalibrationPoint;

struct NodeData {
  CString text;
  bool checked = true;
  bool checkable = true;
};

class CCalibrationPtNode : public ZtRefCount {
 public:
  // Appends a cell that is checked and checkable.
  void AddCell(const CString& text);
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }

  bool IsChecked(int col) const;
  void SetChecked(int col, bool value);
  // Cell 0 first, then every cell.
  void SetAllChecked(bool value);
  bool IsCheckable(int col) const;
  // Removes the check box of a cell for good.
  void ClearCheckable(int col);
  // The text of a checked cell; empty for an unchecked one.
  CString GetText(int col) const;
  // Stores the text only in a checked cell; an unchecked cell keeps its old text.
  void SetText(int col, const CString& text);

  CString GetName() const { return GetText0(); }
  bool IsUsed() const { return IsChecked(0); }
  void SetUsed(bool value) { SetChecked(0, value); }
  bool IsUsedCheckable() const { return IsCheckable(0); }

 protected:
  CCalibrationPtNode() = default;

 private:
  const NodeData& Cell(int col) const;
  NodeData& Cell(int col);
  CString GetText0() const { return Cell(0).text; }

  std::vector<NodeData> m_cells;
};

// Name, horizontal residual, vertical residual; every cell checked.
class CGPSCalibrationPtNode : public CCalibrationPtNode {
 public:
  CGPSCalibrationPtNode(const CString& name, const CString& horizontal, const CString& vertical);
};

// Name and five values; every cell checked.
class CInstCalibrationPtNode : public CCalibrationPtNode {
 public:
  CInstCalibrationPtNode(const CString& name, const CString& value1, const CString& value2, const CString& value3,
                         const CString& value4, const CString& value5);
};

using CalibrationPtNodeArray = ZtRefPtrArray<CCalibrationPtNode>;

// The row with a reference of its own; none beyond the array.
ZtRefPtr<CCalibrationPtNode> GetCalibrationPtNode(const CalibrationPtNodeArray& rows, int index);
// Merges the row into the row of the same name (exact case): the texts of cells checked on both
// sides are copied and then every cell of the existing row is checked. Otherwise appends it.
// True unless the append failed.
bool AddOrMergeCalibrationPtNode(ZtRefPtr<CCalibrationPtNode> node, CalibrationPtNodeArray& rows);
void SetCalibrationPtNodeText(CalibrationPtNodeArray& rows, int row, const CString& text, int col);
// Checking a value cell checks cell 0 too.
void SetCalibrationPtNodeChecked(CalibrationPtNodeArray& rows, int row, int col, bool value);

// The horizontal residual of a point (the length of its north and east residuals), null when
// either is.
double HorizontalResidual(const CalibrationPoint& point);
// The GNSS row of a point, merged into the rows: residual texts (distance and height formats),
// checked states from the point's use flags, and the availability rules, which also clear the
// point's use flag of a part it can never have.
bool AddGpsCalibrationPtRow(CalibrationPoint& point, CalibrationPtNodeArray& rows);
