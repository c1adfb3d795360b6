#pragma once
// The sortable point and line lists and the two dialogs that host them, for one pick of a point
// (or several) or of a line (or several):
// - CFSPointSortListCtrl: site points by name, code, the two coordinates in the site's order and
//   elevation. Names beginning with "~" are not listed; a point flagged by stakeout shows "*" in
//   front of its name. The "*" is for display only: each row keeps the point's own name, which
//   preselection matches and every choice returns.
// - CFSLineSortListCtrl: line entries by name and kind; a tap toggles a row.
// - CFSPointSelectionDlg, CFSLineSelectionDlg: the modal dialogs (template 14420).
// A tap on the header of column 0 or 1 sorts by it without regard to case, the same column again
// turns the direction; the header shows an arrow. The direction is one flag per list kind for the
// whole run (callers set it before and read it after a pick, with the sort column).

#include <memory>
#include <vector>

#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

class CPointRecord;

// One listed point's texts.
struct PointItemData {
  CString displayedName;  // the name, "*" in front of a flagged point's
  CString code;
  CString north;
  CString east;
  CString elevation;
  CString name;  // the point's own name: what preselection matches and a choice returns
};

// One line entry: the caller's index comes back untouched.
struct LineItemData {
  CString name;
  CString kind;
  bool selected = false;
  int index = 0;
};

// The sort directions of all point lists and all line lists (true: ascending).
bool& PointSortAscending();
bool& LineSortAscending();

// The header arrows shared by both lists: the sort column's item shows the direction.
class CFSSortListBase : public CEasyListCtrl {
 public:
  int GetSortColumn() const { return m_sortColumn; }
  void SetSortColumn(int column) { m_sortColumn = column; }
  bool IsMultipleSelection() const { return m_multiple; }

 protected:
  // Single or multiple choice, grid lines, full rows and, outside code page 1252, the list font.
  void PrepareList(bool multiple);
  void SetHeaderArrows(bool ascending);
  // The direction after a tap on `column`'s header: ascending for another column, else turned.
  static bool DirectionAfterClick(int column, int sortColumn, bool ascending);
  // Selects and focuses a row; in multiple choice a row toggles.
  void SelectRow(int row, bool toggle);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A tap on a row (true when taken); a header tap with the mouse button that made it.
  virtual bool OnRowTap(POINT point) = 0;
  virtual void OnHeaderTap(int column, int button) = 0;
  virtual bool IgnoresDoubleTaps() const = 0;

  int m_sortColumn = -1;
  bool m_multiple = false;
};

class CFSPointSortListCtrl : public CFSSortListBase {
 public:
  using PointArray = CArray<CPointRecord*, CPointRecord*>;
  static constexpr int kWaitFromCount = 51;

  CFSPointSortListCtrl();
  ~CFSPointSortListCtrl() override;

  void SetSourcePoints(const PointArray* points) { m_source = points; }
  // The name to preselect, the sort column and the direction of every point list.
  void SetSortState(const CString& name, int column, bool ascending);
  void SetPreselectedNames(const CStringArray& names);
  // Columns, arrows and rows; under a wait dialog (text 7125) from 51 points.
  void InitList(bool showCoordinates, bool markFlagged, bool multiple);
  // Selects and shows every row of the point named `name`; the last such row, -1 when none.
  int SelectByName(const CString& name);
  // The names of all selected rows, in row order, appended.
  void GetSelectedNames(CStringArray& out) const;
  // The first selected row's point name; empty without a selection.
  CString GetFirstSelectedName() const;
  const CString& GetPreselectedName() const { return m_preselectedName; }
  bool HasCoordinateColumns() const { return m_coordinateColumns; }
  const PointItemData* GetRowData(int row) const;
  // The base list's widths, measured from the rows' own texts.
  void AutoSizeColumns() override;

 protected:
  bool OnRowTap(POINT point) override;
  void OnHeaderTap(int column, int button) override;
  bool IgnoresDoubleTaps() const override { return true; }

 private:
  void FillItems();
  void SortRows();
  void ApplyShowCoordinates();

  const PointArray* m_source = nullptr;
  std::vector<std::unique_ptr<PointItemData>> m_items;
  CString m_preselectedName;
  CStringArray m_preselectedNames;
  bool m_coordinateColumns = false;
  bool m_showCoordinates = true;
  bool m_markFlagged = true;
};

class CFSLineSortListCtrl : public CFSSortListBase {
 public:
  static constexpr int kWaitFromCount = 51;

  CFSLineSortListCtrl();
  ~CFSLineSortListCtrl() override;

  // Takes an entry (listed when its name is not empty).
  void AddEntry(std::unique_ptr<LineItemData> entry);
  void SetPreselection(const CString& name, const CString& kind);
  // Columns, arrows and rows; under a wait dialog (text 6737) from 51 entries.
  void InitList(bool multiple);
  // The first selected row's entry; null in multiple choice or without a selection.
  LineItemData* GetSelectedItem() const;
  // Every row's entry in row order.
  void GetAllItems(std::vector<LineItemData*>& out) const;
  // Selects and shows the rows of that name and kind; the last, -1 when none.
  int SelectByNameAndKind(const CString& name, const CString& kind);
  const CString& GetPreselectedName() const { return m_preselectedName; }
  const CString& GetPreselectedKind() const { return m_preselectedKind; }
  LineItemData* GetRowData(int row) const;

 protected:
  bool OnRowTap(POINT point) override;
  void OnHeaderTap(int column, int button) override;
  bool IgnoresDoubleTaps() const override { return false; }

 private:
  void FillItems();
  void SortRows();

  std::vector<std::unique_ptr<LineItemData>> m_items;
  CString m_preselectedName;
  CString m_preselectedKind;
};

class CFSPointSelectionDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14420;
  static constexpr int kPromptId = 1007;
  static constexpr int kListId = 1081;

  CFSPointSelectionDlg();
  ~CFSPointSelectionDlg() override;

  void SetPreselectedNames(const CStringArray& names);
  // The chosen names (multiple choice), appended to `out`.
  void GetSelectedNames(CStringArray& out) const;

  CString m_prompt;
  const CFSPointSortListCtrl::PointArray* m_sourcePoints = nullptr;
  bool m_showCoordinates = true;
  bool m_markFlagged = true;
  bool m_multipleSelection = false;
  CString m_chosenName;
  CStringArray m_names;
  CFSPointSortListCtrl m_list;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CFSLineSelectionDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14420;
  static constexpr int kPromptId = 1007;
  static constexpr int kListId = 1081;

  explicit CFSLineSelectionDlg(bool multipleSelection);
  ~CFSLineSelectionDlg() override;

  // An entry whose kind or name is empty is not added.
  void AddLine(const CString& kind, const CString& name, int index, bool selected);
  // The first result or null; valid while the dialog lives.
  LineItemData* GetFirstResult() const;
  // Replaces `out` by the results; false when there are none.
  bool GetResults(std::vector<LineItemData*>& out) const;

  CString m_prompt;
  CFSLineSortListCtrl m_list;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  bool m_multipleSelection;
  std::vector<LineItemData*> m_results;
};
