/*
 * Makes a design from what a two-page wizard collected. The folder is created if needed and the
 * chosen files are copied in turn; only after the last copy is the name handed out, the report
 * written and the road offsets reset. The pages are members of the wizard, so their values can be
 * read after DoModal.
 */
#include "app/sitewizards/NewDesign.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "platform/core/app/AppServices.h"

CFSNewDesignOptsDlg::CFSNewDesignOptsDlg(CWnd* parent) : CFSSourceFilesPage(kTemplateId, parent) {
  // Each row gives the base page the address of the string that receives its file.
  AddRow({kSurfaceCheck, kSurfaceBrowse, kSurfaceName, u"gxr", IDS_SURFACE_FILE_FILTER, &m_surfaceFile});
  AddRow({kDrawingCheck, kDrawingBrowse, kDrawingName, u"dxf", 0, &m_drawingFile});
  AddRow({kPointCheck, kPointBrowse, kPointName, u"csv", IDS_POINT_FILE_FILTER, &m_pointFile});
}

CFSCreateDesignWizard::CFSCreateDesignWizard(const CString& site, CWnd* parent) : CFSWizard(parent) {
  m_namePage.m_site = site;
  AddPage(&m_namePage);
  AddPage(&m_optionsPage);
}

bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) {
  CFSCreateDesignWizard wizard(site, parent);
  if (wizard.DoModal() != IDOK) return false;
  const CFSNewDesignOptsDlg& options = wizard.m_optionsPage;
  CWaitDialog wait(LoadResString(IDS_CREATING_DESIGN), false, 0, 100);
  const CString folder = GetDesignFolder(site, wizard.m_namePage.m_name);
  if (!FolderExists(folder)) CreateFolderTree(folder);
  for (const CString* source : {&options.m_surfaceFile, &options.m_drawingFile, &options.m_pointFile}) {
    if (source->IsEmpty()) continue;
    // The parts are joined without a separator, so GetDesignFolder must return one at the end. The
    // copy keeps its source's file name.
    if (!CopyFileKeepTime(*source, folder + GetFileNamePart(*source))) {
      // What was copied so far stays in the design folder.
      CString text;
      text.Format(LoadResString(IDS_DESIGN_FILE_NOT_COPIED), GetFileNamePart(*source).GetString());
      ShowMessage(text, MB_OK);
      return false;
    }
  }
  // Set only on success; after a cancel or failed copy the caller's string is unchanged.
  design = wizard.m_namePage.m_name;
  ReportDesignCreated(design, options.m_surfaceFile);
  ResetRoadwayOffsets();
  return true;
}
