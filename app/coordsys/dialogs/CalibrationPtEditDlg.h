#pragma once
// The dialogs that review a calibration point by point (layout 14292): the list of rows with
// their boxes, a summary of the solution and a line of advice. A tap on a box switches a point,
// or its horizontal or vertical part, in or out of the solution, which is computed again at once.
// OK keeps the changes; Cancel puts back the use flags the dialog opened with. Both save the
// list's column widths.
// - CFSGPSCalibrationPtEditDlg: the points of a GNSS site calibration (the caller's records are
//   changed in place); GetResult 1 and 2 are the horizontal and vertical RMS residuals.
// - CFSTSCalibrationPtEditDlg: the observations of a station set-up (TsCalibrationSetup.h), whose
//   use flags are changed; GetResult 1 to 5 are its solution values.
//
// User-interface thread only; each recomputation of a GNSS calibration first waits 700 ms.

#include <cstdint>
#include <vector>

#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/dialogs/CalibrationPtListCtrl.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

class TsCalibrationSetup;

class CFSCalibrationPtEditDlg : public CFSDialog, public CalibrationPtListOwner {
 public:
  static constexpr UINT kTemplateId = 14292;
  static constexpr int kListId = 2647;
  static constexpr int kSummaryId = 2648;
  static constexpr int kMessageId = 2651;
  static constexpr int kPictureId = 2746;

  ~CFSCalibrationPtEditDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  virtual void ShowResult() = 0;
  virtual bool Recompute() = 0;
  virtual bool ApplyRow() = 0;
  virtual void SaveSnapshot() = 0;
  virtual void RestoreSnapshot() = 0;
  virtual void ClearSnapshot() { m_snapshot.clear(); }
  // Text and checked state of a cell of the row of the last accepted tap; false without one.
  virtual bool GetSelectedCell(int col, CString& text, bool& checked) = 0;
  // A solution value by kind; null for an unknown kind.
  virtual double GetResult(int kind) = 0;

  bool HasEnoughPoints() const override { return m_enoughPoints; }
  CString SetupReferenceName() const override { return CString(); }

  // A tap on the list: (column << 16) | row. 0 when ignored (no row, no column, no box there),
  // 1 when the box was toggled and the solution computed again.
  LRESULT OnCellTapped(WPARAM flags, LPARAM cell);

  CalibrationPtNodeArray& Rows() { return m_rows; }
  CFSCalibrationPtListCtrl& List() { return m_list; }
  int SelectedRow() const { return m_selectedRow; }
  const CString& SummaryText() const { return m_summary.GetText(); }
  const CResizableStatic& Summary() const { return m_summary; }
  const CString& MessageText() const { return m_message.GetText(); }
  const CResizableStatic& Message() const { return m_message; }
  bool IsPictureShown() const;

 protected:
  CFSCalibrationPtEditDlg(bool gnssLayout, bool separateUse);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Toggle(int row, int col);

  bool m_gnssLayout;
  bool m_separateUse;
  bool m_enoughPoints = true;
  int m_selectedRow = -1;
  CResizableStatic m_summary;
  CResizableStatic m_message;
  CStaticBitmap m_picture;
  CFSCalibrationPtListCtrl m_list;
  CalibrationPtNodeArray m_rows;
  std::vector<unsigned> m_snapshot;
};

class CFSGPSCalibrationPtEditDlg : public CFSCalibrationPtEditDlg {
 public:
  // The points stay the caller's; the dialog changes their use flags and residuals.
  explicit CFSGPSCalibrationPtEditDlg(CalibrationPointList* points);

  BOOL OnInitDialog() override;
  void ShowResult() override;
  bool Recompute() override;
  bool ApplyRow() override;
  void SaveSnapshot() override;
  void RestoreSnapshot() override;
  bool GetSelectedCell(int col, CString& text, bool& checked) override;
  double GetResult(int kind) override;
  // The row of a point, merged into the rows by name (CalibrationPtNodes.h).
  virtual bool AddRow(CalibrationPoint& point);

 private:
  CalibrationPointList* m_points;
  double m_horizontalRms;
  double m_verticalRms;
};

class CFSTSCalibrationPtEditDlg : public CFSCalibrationPtEditDlg {
 public:
  // Instrument pictures beside the summary while horizontal and vertical use are separate.
  static constexpr UINT kNewerInstrumentBitmap = 14293;
  static constexpr UINT kInstrumentBitmap = 14294;

  // `angleTest`: the summary's tolerance test takes the angle (or a single observation) rather
  // than the distance.
  CFSTSCalibrationPtEditDlg(bool angleTest, bool separateUse);

  // The set-up (not owned), set before the dialog is shown.
  void SetSetup(TsCalibrationSetup* setup) { m_setup = setup; }

  BOOL OnInitDialog() override;
  void ShowResult() override;
  bool Recompute() override;
  bool ApplyRow() override;
  void SaveSnapshot() override;
  void RestoreSnapshot() override;
  bool GetSelectedCell(int col, CString& text, bool& checked) override;
  double GetResult(int kind) override;
  CString SetupReferenceName() const override;

  // A row of an observation before the dialog is shown: value 1 an angle, values 2, 4 and 5
  // distances, value 3 a height; kind 1 has no horizontal box, kind 2 no vertical one (with
  // separate use; without it neither has a box).
  virtual bool AddRowWithoutHeight(const CString& name, double value1, double value2, double value4, double value5,
                                   int kind, bool used, bool horizontal, bool vertical);
  virtual bool AddRow(const CString& name, double value1, double value2, double value3, double value4,
                      double value5, int kind, bool used, bool horizontal, bool vertical);

 private:
  TsCalibrationSetup* m_setup = nullptr;
  bool m_angleTest;
  double m_values[6];  // angle, distance, height; three further values
};
