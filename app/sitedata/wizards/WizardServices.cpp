/*
 * Sends the site dialogs' requests for a new site, a new design or its preview to the global
 * wizard functions while an instance lives. Each instance remembers the services it replaced, so
 * nested instances must be destroyed in reverse order.
 */
#include "app/sitedata/wizards/WizardServices.h"

#include "app/sitedata/wizards/DesignPreview.h"
#include "app/sitedata/wizards/NewDesign.h"
#include "app/sitedata/wizards/NewSite.h"

namespace marvek {

WizardSiteDialogServices::WizardSiteDialogServices() { m_previous = SetSiteDialogServices(this); }

WizardSiteDialogServices::~WizardSiteDialogServices() { SetSiteDialogServices(m_previous); }

SiteDialogServices& WizardSiteDialogServices::Next() { return m_previous ? *m_previous : m_defaults; }

// The leading :: selects the free function; without it the method would call itself.
bool WizardSiteDialogServices::RunNewSiteWizard(CWnd* parent, CString& site) { return ::RunNewSiteWizard(parent, site); }

bool WizardSiteDialogServices::CreateNewDesign(CWnd* parent, const CString& site, CString& design) {
  return ::CreateNewDesign(parent, site, design);
}

void WizardSiteDialogServices::ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile,
                                                    const CString& drawingFile) {
  ::ShowNewDesignPreview(parent, surfaceFile, drawingFile);
}

}  // namespace marvek
