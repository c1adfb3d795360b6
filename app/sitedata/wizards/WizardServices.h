#pragma once
// Puts the new-site and create-design wizards and the design preview behind the site dialogs'
// services: the site list's new-site button, the design lists and the new-design name page then
// run them. Every other question goes on to the services that were installed before.

#include "app/sitedata/dialogs/SiteDialogServices.h"

namespace marvek {

class WizardSiteDialogServices : public SiteDialogServices {
 public:
  // Installs itself over the services in use; the destructor puts those back.
  WizardSiteDialogServices();
  ~WizardSiteDialogServices() override;
  WizardSiteDialogServices(const WizardSiteDialogServices&) = delete;
  WizardSiteDialogServices& operator=(const WizardSiteDialogServices&) = delete;

  bool RunNewSiteWizard(CWnd* parent, CString& site) override;
  bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) override;
  void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile) override;

  void ClearMapTargetPoint() override { Next().ClearMapTargetPoint(); }
  void SetComputeViewFlag(bool raised) override { Next().SetComputeViewFlag(raised); }
  bool ChooseDataRootFolder(CWnd* parent) override { return Next().ChooseDataRootFolder(parent); }
  int UserMode() override { return Next().UserMode(); }
  bool IsGpsPositionServiceRunning() override { return Next().IsGpsPositionServiceRunning(); }
  int GpsConnectionState() override { return Next().GpsConnectionState(); }
  void ApplySolutionPrecision(int state) override { Next().ApplySolutionPrecision(state); }
  bool CheckSitePrecisionForSolution() override { return Next().CheckSitePrecisionForSolution(); }
  bool CanStartGpsSiteWork() override { return Next().CanStartGpsSiteWork(); }
  void ReviewStoredDatumOffset() override { Next().ReviewStoredDatumOffset(); }
  void RunBenchingDialog() override { Next().RunBenchingDialog(); }
  void ShowVerifyPointPosDlg() override { Next().ShowVerifyPointPosDlg(); }
  bool GetOrientedStation(sitedata::StationSetupReport& setup) override { return Next().GetOrientedStation(setup); }
  CString ProgramVersion() override { return Next().ProgramVersion(); }

 private:
  SiteDialogServices& Next();

  SiteDialogServices* m_previous = nullptr;
  SiteDialogServices m_defaults;
};

}  // namespace marvek
