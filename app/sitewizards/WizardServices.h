#pragma once
// Puts the new-site and create-design wizards, the design preview and the work order's map view
// behind the site dialogs' services: the site list's new-site button, the design lists and the
// new-design name page then run them, and an opened work order shows on the map. Every other
// question goes on to the services that were installed before.

#include "app/dialogs/SiteDialogServices.h"

namespace marvek {

class WizardSiteDialogServices : public ChainedSiteDialogServices {
 public:
  // Installs itself over the services in use; the destructor puts those back.
  WizardSiteDialogServices();
  ~WizardSiteDialogServices() override;
  WizardSiteDialogServices(const WizardSiteDialogServices&) = delete;
  WizardSiteDialogServices& operator=(const WizardSiteDialogServices&) = delete;

  bool RunNewSiteWizard(CWnd* parent, CString& site) override;
  bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) override;
  void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile) override;
  // The work order's view is the map screen (WorkOrderMapView.h).
  bool RunWorkOrderView(const WorkOrderView& view) override;
};

}  // namespace marvek
