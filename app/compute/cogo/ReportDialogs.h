#pragma once
// The report dialogs of the compute modes: the computation's result as text and a note (the
// computation's title until the operator types another); OK writes the computation with the note
// into the work report ("---" for an empty note or name), Cancel writes nothing. Outside the full
// user mode, in the basic mode's internal work order, the dialog has no OK key.
//
// User-interface thread only.

#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/NullValue.h"

namespace marvek::compute {

// False outside the full user mode while the basic mode's internal work order is open: nothing
// may be written to that work order's report.
bool ComputeReportAllowed();

class CFSComputationReportDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14318;
  static constexpr int kNoteEdit = 1000, kResultText = 1136, kNoteLabel = 2749;

  explicit CFSComputationReportDlg(UINT titleTextId);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  // The note, "---" when empty.
  CString GetNoteText() const;
  // "---" for an empty name.
  static CString ReportName(const CString& name);

  CString m_note;
  CString m_result;

 private:
  CFSAlphaEdit m_noteEdit;
  CScrollingStatic m_resultText;
};

class CFSDistanceReportDlg : public CFSComputationReportDlg {
 public:
  CFSDistanceReportDlg();
  void SetValues(double horizontal, double heightDifference, double grade, double direction, const CString& first,
                 const CString& second);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_horizontal = kNullValue, m_heightDifference = kNullValue, m_grade = kNullValue, m_direction = kNullValue;
  CString m_first, m_second;
};

class CFSTotalDistReportDlg : public CFSComputationReportDlg {
 public:
  CFSTotalDistReportDlg();
  void SetValues(double horizontal, double slope, double height);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_horizontal = kNullValue, m_slope = kNullValue, m_height = kNullValue;
};

class CFSAngleReportDlg : public CFSComputationReportDlg {
 public:
  CFSAngleReportDlg();
  void SetValues(double angle, const CString& first, const CString& vertex, const CString& third);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_angle = kNullValue;
  CString m_first, m_vertex, m_third;
};

class CFSDownOutReportDlg : public CFSComputationReportDlg {
 public:
  CFSDownOutReportDlg();
  // `out` as computed (the display sense is applied only to the text).
  void SetValues(double down, double out, const CString& start, const CString& end, const CString& point);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_down = kNullValue, m_out = kNullValue;
  CString m_start, m_end, m_point;
};

class CFSAreaReportDlg : public CFSComputationReportDlg {
 public:
  CFSAreaReportDlg();
  virtual void SetValues(double area, double perimeter);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_area = kNullValue, m_perimeter = kNullValue;
};

class CFSVolumeBetweenSurfacesReportDlg : public CFSComputationReportDlg {
 public:
  CFSVolumeBetweenSurfacesReportDlg();
  void SetValues(const CString& secondDesign, double net, double first, double second, double firstArea,
                 double secondArea, double boundaryArea, double boundaryPerimeter, const CString& design);
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_secondDesign, m_design;
  double m_net = 0, m_first = 0, m_second = 0, m_firstArea = 0, m_secondArea = 0, m_boundaryArea = 0,
         m_boundaryPerimeter = 0;
};

class CFSVolumeOfAreaThicknessReportDlg : public CFSComputationReportDlg {
 public:
  CFSVolumeOfAreaThicknessReportDlg();
  void SetValues(double area, double perimeter, double thickness, double volume);
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_area = 0, m_perimeter = 0, m_thickness = 0, m_volume = 0;
};

}  // namespace marvek::compute
