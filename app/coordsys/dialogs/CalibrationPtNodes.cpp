/*
 * Keeps the cell states of calibration rows and the rules for changing and merging them. The
 * checked flag guards a cell's text both ways, so a caller has to check a cell before writing to
 * it or reading it through GetText. The name is read from cell 0 without that guard, which lets
 * rows be matched even when they are not in use. A GNSS point is turned into a node, adjusted to
 * its flags and then handed to the merge, which either updates a row or appends one.
 */
#include "app/coordsys/dialogs/CalibrationPtNodes.h"

#include <cmath>

#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/values/NumberText.h"
#include "common/values/NullValue.h"

// ---- rows --------------------------------------------------------------------------------------------

const NodeData& CCalibrationPtNode::Cell(int col) const {
  // This also rejects column 0 of a node without cells, so GetName and IsUsed need at least one
  // AddCell first.
  if (col < 0 || col >= GetCellCount()) marvek::detail::ThrowRefArrayInvalidArg();
  return m_cells[static_cast<std::size_t>(col)];
}

NodeData& CCalibrationPtNode::Cell(int col) {
  if (col < 0 || col >= GetCellCount()) marvek::detail::ThrowRefArrayInvalidArg();
  return m_cells[static_cast<std::size_t>(col)];
}

void CCalibrationPtNode::AddCell(const CString& text) { m_cells.push_back(NodeData{text, true, true}); }

bool CCalibrationPtNode::IsChecked(int col) const { return Cell(col).checked; }

void CCalibrationPtNode::SetChecked(int col, bool value) { Cell(col).checked = value; }

void CCalibrationPtNode::SetAllChecked(bool value) {
  SetChecked(0, value);
  for (NodeData& cell : m_cells) cell.checked = value;
}

bool CCalibrationPtNode::IsCheckable(int col) const { return Cell(col).checkable; }

// The checked flag stays as it was; a caller that also wants the value out of use must clear it
// separately.
void CCalibrationPtNode::ClearCheckable(int col) { Cell(col).checkable = false; }

CString CCalibrationPtNode::GetText(int col) const {
  const NodeData& cell = Cell(col);
  return cell.checked ? cell.text : CString();
}

void CCalibrationPtNode::SetText(int col, const CString& text) {
  NodeData& cell = Cell(col);
  if (cell.checked) cell.text = text;
}

CGPSCalibrationPtNode::CGPSCalibrationPtNode(const CString& name, const CString& horizontal,
                                             const CString& vertical) {
  AddCell(name);
  AddCell(horizontal);
  AddCell(vertical);
  SetAllChecked(true);
}

CInstCalibrationPtNode::CInstCalibrationPtNode(const CString& name, const CString& value1, const CString& value2,
                                               const CString& value3, const CString& value4,
                                               const CString& value5) {
  for (const CString* text : {&name, &value1, &value2, &value3, &value4, &value5}) AddCell(*text);
  SetAllChecked(true);
}

// ---- row arrays ----------------------------------------------------------------------------------------

ZtRefPtr<CCalibrationPtNode> GetCalibrationPtNode(const CalibrationPtNodeArray& rows, int index) {
  if (index < 0 || index >= rows.GetSize()) return nullptr;
  return RefPtrArrayGetAt(rows, index);
}

bool AddOrMergeCalibrationPtNode(ZtRefPtr<CCalibrationPtNode> node, CalibrationPtNodeArray& rows) {
  if (!node) return false;
  const CString name = node->GetName();
  for (std::intptr_t i = 0; i < rows.GetSize(); ++i) {
    CCalibrationPtNode* row = rows.GetAt(i);
    if (row->GetName() != name) continue;
    // Rows of different length share only their leading cells: with 3 and 6 cells, the first 3 are
    // copied.
    const int cells = std::min(row->GetCellCount(), node->GetCellCount());
    // Only values on both sides: an unchecked cell of the new row has no text to give.
    for (int col = 0; col < cells; ++col)
      if (node->IsChecked(col)) row->SetText(col, node->GetText(col));
    // Must follow the copy, because SetText goes by the old flags; checking first would let new
    // texts into cells that were unchecked.
    row->SetAllChecked(true);
    return true;
  }
  const std::intptr_t before = rows.GetSize();
  // A successful append returns the index of the new row, which equals the size before it.
  return rows.Add(node) == before;
}

void SetCalibrationPtNodeText(CalibrationPtNodeArray& rows, int row, const CString& text, int col) {
  rows.GetAt(row)->SetText(col, text);
}

void SetCalibrationPtNodeChecked(CalibrationPtNodeArray& rows, int row, int col, bool value) {
  CCalibrationPtNode* node = rows.GetAt(row);
  node->SetChecked(col, value);
  // Works in one direction only: unchecking a value leaves the row in use, and unchecking cell 0
  // leaves the value flags alone.
  if (value && !node->IsChecked(0)) node->SetChecked(0, true);
}

// ---- GNSS rows -----------------------------------------------------------------------------------------

double HorizontalResidual(const CalibrationPoint& point) {
  // Tested first so that a null is not computed with as if it were a length. Residuals of 0.03 and
  // 0.04 give 0.05.
  if (!IsValidValue(point.residuals[0]) || !IsValidValue(point.residuals[1])) return kNullValue;
  return std::hypot(point.residuals[0], point.residuals[1]);
}

bool AddGpsCalibrationPtRow(CalibrationPoint& point, CalibrationPtNodeArray& rows) {
  // The texts go in while every cell is checked. A cell unchecked below keeps its text, and
  // GetText returns it once the cell is checked again.
  ZtRefPtr<CCalibrationPtNode> node = new CGPSCalibrationPtNode(
      point.name, FormatDistance(HorizontalResidual(point)), FormatHeight(point.residuals[2]));
  // A point in use with neither part in use is treated as unused, so all three cells are
  // unchecked. With only useHoriz false, just cell 1 is.
  if (!point.usePoint || (!point.useHoriz && !point.useVert)) {
    node->SetAllChecked(false);
  } else if (!point.useHoriz) {
    node->SetChecked(1, false);
  } else if (!point.useVert) {
    node->SetChecked(2, false);
  }
  // Applied after the use flags so that it wins over them: a missing part ends unchecked and
  // without a box even if its flag was set, and the caller's point is changed to match.
  if (point.HasNoVertical()) {
    point.useVert = false;
    node->SetChecked(2, false);
    node->ClearCheckable(2);
  }
  if (point.HasNoHorizontal()) {
    point.useHoriz = false;
    node->SetChecked(1, false);
    node->ClearCheckable(1);
  }
  // When the name is already listed, the flags set here only decide which texts are copied; the
  // merge leaves the existing row fully checked, with its own check boxes.
  return AddOrMergeCalibrationPtNode(node, rows);
}
