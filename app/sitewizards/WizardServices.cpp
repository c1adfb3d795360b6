/*
 * Forwards four dialog services to the free functions that do the work, for as long as the object
 * lives; as each object puts back what it found, nested ones must be destroyed in reverse order.
 */
#include "app/sitewizards/WizardServices.h"

#include "app/sitewizards/DesignPreview.h"
#include "app/sitewizards/NewDesign.h"
#include "app/sitewizards/NewSite.h"
#include "app/sitewizards/WorkOrderMapView.h"

namespace marvek {

WizardSiteDialogServices::WizardSiteDialogServices() { SetNext(SetSiteDialogServices(this)); }

WizardSiteDialogServices::~WizardSiteDialogServices() { SetSiteDialogServices(GetNext()); }

// The leading :: is needed, because the plain name would find this member and call it without end.
bool WizardSiteDialogServices::RunNewSiteWizard(CWnd* parent, CString& site) { return ::RunNewSiteWizard(parent, site); }

bool WizardSiteDialogServices::CreateNewDesign(CWnd* parent, const CString& site, CString& design) {
  return ::CreateNewDesign(parent, site, design);
}

void WizardSiteDialogServices::ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile,
                                                    const CString& drawingFile) {
  ::ShowNewDesignPreview(parent, surfaceFile, drawingFile);
}

bool WizardSiteDialogServices::RunWorkOrderView(const WorkOrderView& view) { return RunWorkOrderMapView(view); }

}  // namespace marvek
