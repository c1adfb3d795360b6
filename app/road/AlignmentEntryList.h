#pragma once
// The tables in which a road's horizontal and vertical alignments are keyed in: one row per
// element (the start first, an empty row for a new element last), one column per value. The rows
// (`CGridRow`) hold the values; the list (`CAlignmentEntryListCtrl`) keeps one row object per
// list item, moves the cursor from cell to cell (an incomplete row cannot be left, locked cells
// are stepped over), marks choice cells (a second activation opens their menu), edits text cells
// in place and checks the whole list. The horizontal and vertical lists (HalEntryList.h,
// ValEntryList.h) give the meaning of the rows.
//
// Row kinds: 0 the empty row; 1 the start (station, north or elevation, east); horizontal 2 line
// (azimuth, length), 3 arc, 4 entry spiral, 5 exit spiral (azimuth, direction, radius, length),
// 6 spiral between two arcs (azimuth, length); vertical 7 point without curve (station,
// elevation), 8 with a curve by radius, 9 by length (station, elevation, radius or length).
// Values are metres; azimuths decimal degrees clockwise from north (null: tangent to the element
// before); a direction is -1 or +1.
//
// User-interface thread only.

#include <utility>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/ListControls.h"
#include "common/values/RefCount.h"

// Texts of the alignment lists.
inline constexpr UINT kAlignTextBadValue = 15387, kAlignTextEmptyRowBetween = 15388, kAlignTextIncompleteRow = 7382;
// The command the list posts to its dialog after an edit that moves stations.
inline constexpr UINT kCmdAlignmentChanged = 5138;
// The end key of an edit closed by the dialog's Next carries these bits.
inline constexpr int kNextMarkerBits = 0x3E7;
// The control the alignment name is keyed into (the list's focus rule knows it).
inline constexpr UINT kAlignmentNameControl = 1001;

enum AlignmentRowKind {
  kRowEmpty = 0,
  kRowStart = 1,
  kRowLine = 2,
  kRowArc = 3,
  kRowEntrySpiral = 4,
  kRowExitSpiral = 5,
  kRowSpiralBetweenArcs = 6,
  kRowPoint = 7,
  kRowPointRadius = 8,
  kRowPointLength = 9,
};

// A kind and up to four values in cell order (cell 1 first), for SetRow.
struct RowValues {
  int kind = 0;
  double values[4] = {kNullValue, kNullValue, kNullValue, kNullValue};
};

class CGridRow : public ZtRefCount {
 public:
  static constexpr int kCells = 5;
  int m_kind = 0;
  bool m_free[kCells] = {true, true, true, true, true};
  double m_value[kCells] = {kNullValue, kNullValue, kNullValue, kNullValue, kNullValue};

  // Each writes only where the kind has the cell and the cell is free, unless forced.
  void SetStation(double v, bool force = false);    // cell 1 of 1, 7, 8, 9
  void SetNorth(double v, bool force = false);      // cell 2 of 1
  void SetEast(double v, bool force = false);       // cell 3 of 1
  void SetAzimuth(double v, bool force = false);    // cell 1 of 2 to 6
  void SetLength(double v, bool force = false);     // cell 2 of 2 and 6, 3 of 9, 4 of 3 to 5
  void SetRadius(double v, bool force = false);     // cell 3 of 3, 4, 5, 8
  void SetDirection(int v, bool force = false);     // cell 2 of 3 to 5
  void SetElevation(double v, bool force = false);  // cell 2 of 1, 7, 8, 9
  // Null (0 for the direction) where the kind lacks the cell.
  double GetStation() const;
  double GetNorth() const;
  double GetEast() const;
  double GetAzimuth() const;
  double GetLength() const;
  double GetRadius() const;
  int GetDirection() const;
  double GetElevation() const;
  // The cell of the length (0 when the kind has none) and of the radius.
  int LengthCell() const;
  int RadiusCell() const;
  // A typed value for column `column` passes the kind's rule.
  bool CheckCellValue(int column, double value) const;
  bool IsFree(int cell) const { return cell >= 0 && cell < kCells && m_free[cell]; }

 private:
  void Write(int cell, double v, bool has, bool force);
  double Read(int cell, bool has) const { return has ? m_value[cell] : kNullValue; }
};

// The editor laid over a cell (control 39321). With an alternative text it opens showing that
// text; committing that text unchanged (any case) commits the cell's own text instead.
class CFSRoadAlignmentListCtrlEdit : public CFSListCtrlEdit {
 public:
  CFSRoadAlignmentListCtrlEdit(int item, int subItem, const CString& text, const CString& alternative);
  void BeginEdit() override;
  // What the list stores for a committed text.
  CString CommittedText(const CString& text) const;

  CString m_alternativeText;
};

class CAlignmentEntryListCtrl : public CEditableListCtrl {
 public:
  CAlignmentEntryListCtrl();
  ~CAlignmentEntryListCtrl() override;

  // ---- what the lists give ----
  virtual bool InitList(int roadIndex);
  virtual void FitColumns() = 0;
  virtual void ScrollCellIntoView(int row, int column);
  virtual bool InsertElement() = 0;
  virtual bool DeleteElement() = 0;
  virtual bool BuildGeometry() = 0;
  // Plan (or profile) lines of the built geometry, the caller's to keep.
  virtual bool GetDisplayEntities(std::vector<std::vector<CKeyPoint>>& lines) = 0;
  virtual bool GetStationPoints(std::vector<CKeyPoint>& points) = 0;
  virtual bool SaveAlignment(const CString& name, bool editExisting) = 0;
  virtual double GetEndStation() = 0;
  virtual bool ValidateAll();
  virtual bool IsStartStationChanged() = 0;
  virtual void GetErrorText(CString& text) = 0;
  virtual int GetErrorCode() = 0;
  virtual void SetErrorCode(int code) = 0;
  virtual void ClearError() { SetErrorCode(-1); }
  virtual void FreeGeometry() = 0;
  virtual bool ParseCell(int row, int column, CString& text, double& value);
  virtual bool CanSetKind(int row, int kind);
  // An incomplete row: warning 7382, the row deselected and made current.
  virtual bool ValidateRow(int row, int& missingColumn);
  virtual bool IsRowComplete(int row, int& missingColumn) = 0;
  virtual bool IsCellInRow(int row, int column);
  virtual bool IsChoiceCell(int row, int column);
  virtual bool IsCellEditable(int row, int column);
  virtual bool StoreCellValue(int row, int column, double value) = 0;
  virtual void MoveToCell(int row, int column);
  virtual bool AddRowToGeometry(int row) = 0;
  virtual void SetRow(int row, int kind, const RowValues* values) = 0;
  virtual void OnAlignmentChanged() {}

  // Every column as wide as its widest text plus 16 (16 more with an image list); what is left
  // of the list's width goes to the last column, less 4.
  void AutoSizeColumns() override;
  void SetCellMark(int item, int column, BOOL set) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // ---- rows ----
  int GetRowCount() const { return static_cast<int>(m_rows.GetSize()); }
  CGridRow* Row(int row) const { return m_rows.GetAt(row); }
  int GetCurrentRow() const { return m_currentRow; }
  int GetCurrentColumn() const { return m_currentColumn; }
  void SetCurrentCell(int row, int column) { m_currentRow = row, m_currentColumn = column; }
  bool IsMarked(int row, int column) const { return m_marked && m_markRow == row && m_markColumn == column; }
  bool HasMark() const { return m_marked; }
  // The editor open now, or null.
  CFSRoadAlignmentListCtrlEdit* GetEditor() const { return m_editor; }
  // The empty last row takes the element, and a new empty row follows it; the element's row.
  int AppendElement(const RowValues& values);
  // Opens the in-place editor over a cell (`alternative`: the text it shows first).
  virtual CFSListCtrlEdit* BeginCellEdit(int row, int column);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  CFSListCtrlEdit* NewCellEditor(int item, int column, const CString& text) override;

  // ---- pieces of the navigation the lists tune ----
  virtual int LastColumn() const = 0;
  // The kind of a row read from its column-0 text (-1 none).
  virtual int KindFromText(int row) = 0;
  virtual void ShowCaptions(int kind) = 0;
  virtual void OpenKindMenu(int row) = 0;
  virtual void OpenDirectionMenu(int row) { (void)row; }
  // The cursor leaves a column of the current row (the horizontal list's linked cells).
  virtual void OnLeaveColumn(int row, int column) {
    (void)row;
    (void)column;
  }
  virtual bool IsCellLocked(int row, int column) {
    (void)row;
    (void)column;
    return false;
  }
  // Row 0, column 0 clears the marker image too (the horizontal list).
  virtual bool ClearsMarkerOnStartRow() const { return false; }
  // The editor's alternative text for a cell (empty: none).
  virtual CString AlternativeTextFor(int row, int column) {
    (void)row;
    (void)column;
    return CString();
  }

  // The element insertion and deletion both lists share: the focused row after row 0 gets an
  // empty row before it (checked first when asked), or goes; the row inserted or the one now at
  // the deleted row's place, -1 when refused.
  int InsertEmptyElement(bool validateFirst);
  int DeleteFocusedElement();
  // A row object and list item together.
  void InsertRow(int row, int kind);
  void RemoveRow(int row);
  void RemoveAllRows();
  void SetText(int row, int column, const CString& text);
  void SetTextById(int row, int column, UINT textId);
  void ClearMark();
  void MarkCellAt(int row, int column);
  // The focused row after row 0 (-1 none).
  int FocusedElementRow();
  void SelectAndFocus(int row, bool on);
  // A pop-up menu at the cell of items (text number, enabled), numbered from 1; 0 when none is
  // chosen.
  int PopupMenuAtCell(int row, int column, const std::vector<std::pair<UINT, bool>>& items);
  void OnKeyDownInList(UINT key);
  void OnTap(POINT point);
  void CommitEdit(int row, int column, const CString* text, int endKey, bool shift);
  // Shift as it was when the key that moves the cursor was pressed.
  bool IsShiftDown() const;

  ZtRefPtrArray<CGridRow> m_rows;
  int m_currentRow = 0;
  int m_currentColumn = -1;
  bool m_marked = false;
  int m_markRow = -1, m_markColumn = -1;
  CFSRoadAlignmentListCtrlEdit* m_editor = nullptr;
  CString m_pendingAlternative;
  int m_shiftOfKey = -1;  // 0 or 1 while a key ending an edit is replayed
};

class CVexlibRoad;
// The road the lists, their pages and the wizard read and edit: the document's current road
// unless a source is set (tests); returns the source set before.
CVexlibRoad* CurrentAlignmentRoad();
using AlignmentRoadSource = CVexlibRoad* (*)();
AlignmentRoadSource SetAlignmentRoadSource(AlignmentRoadSource source);

// ---- helpers of both lists ----
// Nothing beyond the start row: no rows, one row, or two of which the second is empty.
bool IsListEmpty(const CAlignmentEntryListCtrl& list);
// Cell 1 of row 0; null without rows.
double GetStartStation(const CAlignmentEntryListCtrl& list);
void SetStartStation(CAlignmentEntryListCtrl& list, double station);
void ClearCellMark(CAlignmentEntryListCtrl& list);
// The text as the prompt of the warning pop-up, until it is closed.
void ShowWarningPopup(const CString& text);
void ShowWarningPopupById(UINT textId);

// Parsers of typed cells (false: the text does not read).
bool ParseStationText(const CString& text, double& value);
bool ParseCoordinateText(const CString& text, double& value);
bool ParseAzimuthText(const CString& text, double& value);
bool ParsePositiveDistanceText(const CString& text, double& value);
bool ParseVerticalDistanceText(const CString& text, double& value);

namespace road_lists {
// A list's decimal degrees (clockwise from north) to the program's displayed direction, and back
// (degrees between -270 and 90, not wrapped).
double AzimuthDegreesToDirection(double degrees);
double DirectionToAzimuthDegrees(double direction);
}  // namespace road_lists
// The direction negated under the counter-clockwise direction displays ("GridDirection" 3 or 4).
int DirectionForGrid(int direction);
