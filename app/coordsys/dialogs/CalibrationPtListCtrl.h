#pragma once
// The report list of calibration points (GNSS layout: name, horizontal and vertical residual) or
// of the observations of a station set-up (total-station layout: name and five values), drawn
// from a dialog's row array (CalibrationPtNodes.h). Every checkable cell shows a box, checked or
// not; a tap is sent to the dialog as message 37429 and toggles nothing by itself, and a double
// tap does nothing, so every tap toggles at most one box. Column widths are kept per layout in
// "AllSites.ini", section "Display", "GpsCBPtListCol1".."3" and "TsCBPtListCol1".."6".

#include <memory>
#include <vector>

#include "app/coordsys/dialogs/CalibrationPtNodes.h"
#include "app/ui/controls/ListControls.h"

// What a list asks of the dialog that owns it.
class CalibrationPtListOwner {
 public:
  virtual ~CalibrationPtListOwner() = default;
  // False while a GNSS calibration has fewer than three rows: every cell then shows "---".
  virtual bool HasEnoughPoints() const = 0;
  // The station set-up's reference point (total-station layout); empty when none.
  virtual CString SetupReferenceName() const = 0;
};

class CFSCalibrationPtListCtrl : public CEasyListCtrl {
 public:
  static constexpr UINT kMsgCellTapped = 37429;  // wParam: mouse flags; lParam: (column << 16) | row
  static constexpr UINT kCheckBoxBitmap = 14296;

  CFSCalibrationPtListCtrl();
  ~CFSCalibrationPtListCtrl() override;

  // Takes the rows (borrowed; they must outlive the control) and the layout, sets the own font
  // on code pages other than 1252, the box images, the columns, and fills the rows.
  void Attach(CalibrationPtNodeArray* rows, bool gnssLayout, bool separateUse, CalibrationPtListOwner* owner);
  void InsertColumns(bool gnssLayout);
  void SaveColumnWidths();
  void UpdateItemCount();
  // Every row again, cell by cell, with its text and box.
  void Refill();
  // What a cell shows and whether its box is checked.
  void GetCellText(int row, int col, CString& text, bool& checked) const;
  // The box a cell shows as the last fill left it: 1 checked, 0 unchecked, -1 none.
  int CellImage(int row, int col) const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  CFont* OwnFont() const { return m_font.get(); }
  bool IsGnssLayout() const { return m_gnssLayout; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString WidthKey(int column) const;

  CalibrationPtNodeArray* m_rows = nullptr;
  CalibrationPtListOwner* m_owner = nullptr;
  int m_rowCount = 0;
  std::vector<std::vector<int>> m_cellImages;  // per row and column, as filled
  bool m_gnssLayout = true;
  std::unique_ptr<CFont> m_font;
};
