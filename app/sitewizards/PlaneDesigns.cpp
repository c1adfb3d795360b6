/*
 * Runs the dialog or wizard that defines a plane, keeps what the operator set, and exports the
 * plane as a design folder when asked. The level plane and the two wizard-driven planes keep their
 * data in different ways, but both paths end in SavePlaneAsDesign. That function needs an open
 * document, which supplies the proposed name, the folder searched for a background drawing and the
 * export itself. Its result is not passed on by the define functions, so a plane counts as defined
 * even when saving it as a design is cancelled.
 */
#include "app/sitewizards/PlaneDesigns.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/geometry/planes/Plane.h"
#include "app/shell/folders/DataRoot.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/sitewizards/DesignOptions.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek {
namespace {

// The first drawing of the design folder that is not a surface or avoidance drawing; empty
// when there is none.
CString FindBackgroundDrawing(const CString& designFolder) {
  if (designFolder.IsEmpty()) return CString();
  CStringArray files;
  FindFiles(designFolder, files, CString(u"*.*"), false, false);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    CString lower = files[i];
    lower.MakeLower();
    if (lower.Right(4) != u".dxf") continue;
    // 12 and 10 are the lengths of the two suffixes with their leading dot, so "Pit.surface.dxf"
    // is skipped while a drawing named just "surface.dxf" is still taken.
    if (lower.Right(12) == u".surface.dxf" || lower.Right(10) == u".avoid.dxf") continue;
    return files[i];
  }
  return CString();
}

// Keeps a sloping or three-point plane's offsets after its wizard, and saves it as a design when
// asked.
bool DefinePlaneByWizard(FSPlane* plane) {
  if (!plane) return false;
  bool saveAsDesign = false;
  if (!DesignFlowHooksInUse().RunPlaneWizard(*plane, saveAsDesign)) return false;
  plane->GetOffsets().Save(plane->GetName());
  if (saveAsDesign) SavePlaneAsDesign(plane);
  return true;
}

}  // namespace

bool DefineLevelPlane(FSLevelPlane* plane) {
  if (!plane) return false;
  bool saveAsDesign = false;
  if (!DesignFlowHooksInUse().RunLevelPlaneDialog(*plane, saveAsDesign)) return false;
  {
    // The block ends the wait cursor before the naming dialog of SavePlaneAsDesign can open.
    CWaitCursor wait;
    plane->SaveToWorkOrder();
  }
  if (saveAsDesign) SavePlaneAsDesign(plane);
  return true;
}

bool DefineSlopingPlane(FSSlopingPlane* plane) { return DefinePlaneByWizard(plane); }

bool DefineThreePointPlane(FSThreePointPlane* plane) { return DefinePlaneByWizard(plane); }

bool SavePlaneAsDesign(FSPlane* plane) {
  CFSDocument* document = GetDocument();
  if (!plane || !document) return false;
  const CString background = FindBackgroundDrawing(document->GetCurrentDesignFolder());

  FSCreateNewDesignDlg naming(document->GetDesignName(), !background.IsEmpty());
  if (naming.DoModal() == IDCANCEL) return false;
  CString folder = GetMemoryCardFolder(naming.m_name);
  if (folder.IsEmpty()) {
    ShowMessageById(IDS_NO_MEMORY_CARD_FOLDER, MB_OK);
    return false;
  }
  // The loop is left only with a path that is free, because the name was unused or because Yes
  // deleted the old tree. After No the same dialog object is shown again and its new name is
  // checked in turn.
  while (FolderExists(folder)) {
    if (ShowMessageById(IDS_REPLACE_CARD_DESIGN, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      if (DeleteFolderTree(folder)) break;
      ShowMessageById(IDS_CARD_DESIGN_NOT_DELETED, MB_OK | MB_ICONERROR);
      return false;
    }
    if (naming.DoModal() == IDCANCEL) return false;
    folder = GetMemoryCardFolder(naming.m_name);
    if (folder.IsEmpty()) {
      ShowMessageById(IDS_NO_MEMORY_CARD_FOLDER, MB_OK);
      return false;
    }
  }

  CreateFolderTree(folder);
  {
    CWaitCursor wait;
    // The file names are joined on without a separator, so `folder` is expected to end with one.
    document->ExportSiteDesign(folder + naming.m_name + u".rdx", *plane);
    // A drawing that cannot be copied leaves the design without its background, untold.
    if (naming.m_saveBackground && !background.IsEmpty())
      CopyFileKeepTime(background, folder + naming.m_name + u".BG.DXF");
  }
  return true;
}

}  // namespace marvek
