#pragma once
// The volume inside one or more boundary lines of the site by one of three methods — against
// the design surface raised by an offset (1), down to an elevation (2), a stockpile over the
// surface its boundary spans (3) — and its two report pages: the volume report, where a swell
// or shrink percentage is typed, and the expansion report, which applies it and writes the work
// report entry each time it is shown. Built without boundaries, the wizard starts on a pile page
// where the operator taps them; leaving it computes against the design.
//
// The first volume is where the measured surface lies above the other surface (cut), the second
// where it lies below (fill); the surface area is the slope area of the measured surface inside
// the boundaries, the boundary area their plan area.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/segments/TriVertex.h"
#include "app/ui/controls/EditControls.h"
#include "common/values/NullValue.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"

class CCancelDialog;
class CPolyRecord;
class CSurfaceProgress;

namespace marvek::compute {

struct VolumeResults {
  CString designName;
  double expansionPercent = 0;
  double firstVolume = 0, secondVolume = 0, netVolume = 0;  // m^3
  double surfaceArea = 0;                                   // m^2, slope area of the measured surface
  double boundaryArea = 0, boundaryPerimeter = 0;           // m^2, m
  CString boundaryNames;                                    // each non-empty name and a line feed
  int method = 0;
  double elevation = kNullValue;
};

class CFSVolumeWizard;
class CFSSelectPileDlg;

class CFSVolumeReport : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20589;
  static constexpr int kExpansionEdit = 1000, kSwellRadio = 1032, kShrinkRadio = 1033, kReportText = 2492;

  explicit CFSVolumeReport(CFSVolumeWizard& wizard);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;

  CString m_report;
  int m_sign = 0;  // 0 swell, 1 shrink

 private:
  CFSVolumeWizard& m_wizard;
  CFSUnitValueEdit m_expansionEdit;
  CScrollingStatic m_reportText;
};

class CFSVolumeExpansionReport : public CFSHelpTextDlg {
 public:
  explicit CFSVolumeExpansionReport(CFSVolumeWizard& wizard);
  bool LoadData(bool forward) override;

 private:
  CFSVolumeWizard& m_wizard;
};

class CFSVolumeWizard : public CFSWizard {
 public:
  // The boundaries are the document's (borrowed).
  explicit CFSVolumeWizard(const std::vector<CPolyRecord*>& boundaries);
  ~CFSVolumeWizard() override;

  // Computes the results by the method (1, 2 or 3) under the cancel dialog; false, after the
  // failing boundary's message, on failure or cancel. The engine busy count is back where it
  // was on every way out.
  bool ComputeVolumes(int method);
  // Sets the coverage map's surface kind 2, then runs the pages; 1 when finished.
  INT_PTR DoModal() override;
  // The report of the results with the expansion applied; with `writeReport` the work report
  // gets the entry.
  CString BuildVolumeReportText(bool writeReport, double expansionPercent);

  // The boundary's vertices; false after text 5711 (two or fewer) or 7356 (a vertex without
  // elevation).
  static bool BoundaryToVertices(const CPolyRecord& line, CTriVertexArray& out);
  // Each gives the first and second volume and the slope area of one boundary.
  bool ComputeVolumeAgainstDesign(const CPolyRecord& line, double offset, CSurfaceProgress& progress, double& first,
                                  double& second, double& area);
  bool ComputeVolumeToElevation(const CPolyRecord& line, double elevation, CSurfaceProgress& progress, double& first,
                                double& second, double& area);
  bool ComputeStockpileVolume(const CPolyRecord& line, CSurfaceProgress& progress, double& first, double& second,
                              double& area);

  const VolumeResults& Results() const { return m_results; }
  const std::vector<CPolyRecord*>& Boundaries() const { return m_boundaries; }
  void SetBoundaries(std::vector<CPolyRecord*> boundaries) { m_boundaries = std::move(boundaries); }
  // The pile page; null when the wizard was built with boundaries.
  CFSSelectPileDlg* PilePage() const { return m_pilePage.get(); }

  double m_expansionPercent = 0;
  double m_elevation = kNullValue;    // method 2
  double m_designOffset = kNullValue;  // method 1

 protected:
  // The progress and Esc of the computation: the cancel dialog's.
  virtual std::unique_ptr<CSurfaceProgress> MakeProgress(CCancelDialog& dialog);

 private:
  bool ComputeBoundary(const CPolyRecord& line, CSurfaceProgress& progress, double& first, double& second,
                       double& area);

  std::vector<CPolyRecord*> m_boundaries;
  std::unique_ptr<CFSSelectPileDlg> m_pilePage;
  CFSVolumeReport m_reportPage;
  CFSVolumeExpansionReport m_expansionPage;
  int m_method = 0;
  VolumeResults m_results;
};

}  // namespace marvek::compute
