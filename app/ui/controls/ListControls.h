#pragma once
// Report-view lists that draw their own rows: CEasyListCtrl (an optional small image, per-cell
// text colours, column auto-size, selection by item data, a tap on an item's check box toggles
// it), CEditableListCtrl (an edit window laid over a tapped cell, whose text is stored when the
// editor ends) and COptionListCtrl (a check-box list where a tap anywhere on an item toggles it).

#include "app/foundation/values/NumberText.h"
#include "app/ui/controls/BaseControls.h"
#include "platform/ui/controls/CommonControls.h"

class CFSListCtrlEdit;

// Measures texts as the device context a list draws on shows them.
class CDcTextMeasurer : public marvek::TextMeasurer {
 public:
  explicit CDcTextMeasurer(CDC* dc) : m_dc(dc) {}
  int TextWidth(const CString& text) const override;

 private:
  CDC* m_dc;
};

class CEasyListCtrl : public CBaseListCtrl {
 public:
  static constexpr int kCellMargin = 16;

  CEasyListCtrl();
  ~CEasyListCtrl() override;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Report view: each column as wide as its header text and every item's text, plus 16; column 0
  // 16 more with a small image list or check boxes.
  virtual void AutoSizeColumns();
  virtual COLORREF GetCellTextColor(int item, int column);

  void CreateSmallImageList(int cx, int cy, int count);
  CImageList& SmallImages() { return m_smallImages; }
  void EqualizeColumnWidths();
  // Selects (alone) and shows the first item of that data; FALSE and index 0 when none.
  BOOL SelectItemByData(int* index, DWORD_PTR data);
  void ClearSelection();
  // The cell under a point of the client area (report view).
  BOOL HitTestCell(POINT point, int* item, int* column);
  BOOL HasCellImage(int item, int column);
  BOOL UpdateItem(int item) { return Update(item); }

  int m_checkToggleHitMask = LVHT_ONITEMSTATEICON;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A tap on the part of an item the hit mask names toggles its check; TRUE when it did.
  BOOL ToggleCheckAt(POINT point);
  int ColumnCount();
  bool IsReportView() const;

  CImageList m_smallImages;
};

class CEditableListCtrl : public CEasyListCtrl {
 public:
  static constexpr UINT kEditorId = 39321;

  virtual void SetCellText(int item, int column, LPCWSTR* text);
  virtual void SetCellImage(int item, int column, int image);
  // Image 0 when set, none when clear.
  virtual void SetCellMark(int item, int column, BOOL set);
  virtual void SetColumnText(int column, LPCWSTR* text);
  virtual BOOL CanEndEdit(int item, int column) {
    (void)item;
    (void)column;
    return TRUE;
  }
  // Opens the editor over a cell; null when the item cannot be shown whole, the column does not
  // exist or is narrower than 5 pixels. The editor ends and deletes itself.
  virtual CFSListCtrlEdit* EditCell(int item, int column);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The editor EditCell lays over the cell (not yet created): by default one that stores the
  // typed text into the cell unless cancelled.
  virtual CFSListCtrlEdit* NewCellEditor(int item, int column, const CString& text);
};

class COptionListCtrl : public CEasyListCtrl {
 public:
  COptionListCtrl();
  int AddOption(LPCWSTR text, DWORD_PTR data);
  // -1 when the text does not load.
  int AddOptionById(UINT textId, DWORD_PTR data);

 protected:
  void PreSubclassWindow() override;
};
