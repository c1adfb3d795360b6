/*
 * Changes the open work order's designs in steps that can be taken back. SelectDesign asks for the
 * names, loads both designs, has EnsureSecondDesign settle a usable second one, records the names
 * and opens the whole set again; when a step fails it empties the document and opens the old
 * names. The Ensure functions repeat the same dialog until the surface they need is loaded or the
 * operator gives up. All work on the document that GetDocument returns, so the second design's
 * name is read back from it after loading.
 */
#include "app/sitewizards/DesignSelection.h"

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/planes/Offsets.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/dialogs/SiteLists.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek {
namespace {

// The design selection over the document's site and designs; with `secondOnly` the second
// design alone.
class DesignChoice {
 public:
  // The names are taken at construction, so each round of a loop makes a new object to start from
  // what the last round opened.
  DesignChoice(CWnd* parent, const CFSDocument& document, bool secondOnly) : m_dialog(parent) {
    m_dialog.m_site = document.GetSiteName();
    m_dialog.m_topDesign = document.GetDesignName();
    m_dialog.m_subDesign = document.GetSecondDesignName();
    m_dialog.m_secondDesignOnly = secondOnly ? 1 : 0;
  }
  bool Run() { return m_dialog.DoModal() == IDOK; }
  const CString& Design() const { return m_dialog.m_topDesign; }
  const CString& SecondDesign() const { return m_dialog.m_subDesign; }

 private:
  CSelectDesignDlg m_dialog;
};

// Loads the design and its second design into the document's surface slots (the design already
// open stays as it is).
bool LoadSecondDesign(CFSDocument& document, const CString& design, const CString& secondDesign) {
  // The first failure ends the work and closes only the design that failed. Bringing the old set
  // back is left to the caller.
  if (!document.OpenDesign(design)) {
    document.CloseDesign();
    return false;
  }
  if (!document.OpenSecondDesign(secondDesign)) {
    document.CloseSecondDesign();
    return false;
  }
  return true;
}

// Opens the design with its second design for the work order (drawings, surfaces, roads), the
// station kept.
bool OpenDesignSet(CFSDocument& document, const CString& site, const CString& design, const CString& secondDesign,
                   const CString& workOrder) {
  return document.OpenSite(site, design, secondDesign, workOrder, true);
}

// The map's design layers and coverage after the design changed.
void RefreshDesignLayers() {
  DocumentServices& services = DocumentServicesInUse();
  services.RefreshCoverageMap();
  services.RedrawMap();
}

// What the work order keeps about its design, back to the state of a new design.
void ResetDesignSettings() {
  SetWorkingAlignment(true, true);
  ResetRoadwayOffsets();
  geometry::WorkOrderGradeOffsets().Reset(u"Grade", false);
  ResetHalvalSettings();
}

// Shows the work order with its new designs; true when the operator accepts them.
bool AcceptInWorkOrderView(const CString& site, const CString& workOrder, const CString& design,
                           const CString& secondDesign) {
  return marvek::SiteDialogServicesInUse().RunWorkOrderView({.site = site,
                                                              .workOrder = workOrder,
                                                              .topDesign = design,
                                                              .subDesign = secondDesign,
                                                              .okTextId = IDS_DESIGNS_ACCEPT_KEY});
}

}  // namespace

bool SelectDesign(CWnd* parent, bool showWorkOrder, bool option) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // The flag is turned round on its way in: option false means the second design only.
  DesignChoice choice(parent, *document, !option);
  if (!choice.Run()) return false;

  // Copied before anything is loaded, because loading changes the document and the way back needs
  // the old names.
  const CString site = document->GetSiteName();
  const CString workOrder = document->GetWorkOrderName();
  const CString oldDesign = document->GetDesignName();
  const CString oldSecondDesign = document->GetSecondDesignName();
  const CString design = choice.Design();
  const CString secondDesign = choice.SecondDesign();
  // "Road" and "ROAD" count as the same design here.
  const bool sameDesign = design.CompareNoCase(oldDesign) == 0;

  bool turnedDown = false;
  // The order matters: EnsureSecondDesign tests the surface slot that the load has just filled. If
  // either fails, control falls through to the restoration below.
  if (LoadSecondDesign(*document, design, secondDesign) && EnsureSecondDesign(parent)) {
    // The second design as it stands now (the operator may have chosen another one).
    const CString usedSecondDesign = document->GetSecondDesignName();
    // The record changes before the new set is opened or accepted, which is why the way back
    // writes the old names again.
    SetWorkOrderDesignFolders(site, workOrder, design, usedSecondDesign);
    // With the same top design the settings that depend on it keep their values, and the
    // work-order view is not shown even when showWorkOrder is set.
    if (sameDesign) {
      AppendDesignChangeToReport(oldDesign, design, oldSecondDesign, usedSecondDesign);
      return true;
    }
    if (OpenDesignSet(*document, site, design, usedSecondDesign, workOrder)) {
      // Without showWorkOrder an opened set counts as accepted. A set that fails to open leaves
      // turnedDown false, which keeps a failure apart from a refusal below.
      turnedDown = showWorkOrder && !AcceptInWorkOrderView(site, workOrder, design, usedSecondDesign);
      if (!turnedDown) {
        // Reset only after acceptance, since the way back restores the designs but not these
        // settings.
        ResetDesignSettings();
        RefreshDesignLayers();
        AppendDesignChangeToReport(oldDesign, design, oldSecondDesign, usedSecondDesign);
        return true;
      }
    }
  }

  // Back to the designs the work order had.
  {
    // The block ends the wait dialog before the selection can open again.
    CWaitDialog wait(LoadResString(IDS_RESTORING_DESIGNS), false, 0, 100);
    // Emptied first, so that nothing of a partly opened new set mixes with the old one.
    document->DeleteContents();
    SetWorkOrderDesignFolders(site, workOrder, oldDesign, oldSecondDesign);
    OpenDesignSet(*document, site, oldDesign, oldSecondDesign, workOrder);
  }
  // Starts over with both designs open to choice. For example, if A with B was changed to C with D
  // and refused, A with B is open again and the new dialog starts from those names.
  if (turnedDown) return SelectDesign(parent, showWorkOrder, true);
  return false;
}

bool EnsureSecondDesign(CWnd* parent) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // Only a named second design without a loaded surface goes further; having none is valid.
  if (document->IsSurfaceLoaded(SurfaceSlot::kSecondDesign) || document->GetSecondDesignName().IsEmpty()) return true;
  CStringArray designs;
  ListDesigns(document->GetSiteName(), designs);
  if (designs.GetSize() == 0) {
    ShowMessageById(IDS_NO_DESIGNS_FOR_SECOND);
    return false;
  }
  ShowMessageById(IDS_SECOND_DESIGN_WITHOUT_SURFACE);
  for (;;) {
    DesignChoice choice(parent, *document, true);
    if (!choice.Run()) return false;
    if (!document->OpenDesign(choice.Design())) {
      document->CloseDesign();
      return false;
    }
    if (!document->OpenSecondDesign(choice.SecondDesign())) {
      document->CloseSecondDesign();
      return false;
    }
    // Choosing none ends the search as a success, without asking for a surface.
    if (choice.SecondDesign().IsEmpty()) return true;
    if (document->IsSurfaceLoaded(SurfaceSlot::kSecondDesign)) {
      SetWorkOrderDesignFolders(document->GetSiteName(), document->GetWorkOrderName(), document->GetDesignName(),
                                document->GetSecondDesignName());
      return true;
    }
    ShowMessageById(IDS_SECOND_DESIGN_WITHOUT_SURFACE);
  }
}

bool EnsureDesignSurface(CWnd* parent) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  if (document->HasDesignSurface()) return true;
  CStringArray designs;
  ListDesigns(document->GetSiteName(), designs);
  if (designs.GetSize() == 0) {
    ShowMessageById(IDS_SITE_WITHOUT_DESIGNS, MB_OK);
    return false;
  }
  // A named design is not exchanged here; only a work order without one reaches the question
  // below.
  if (!document->GetDesignName().IsEmpty()) {
    ShowMessageById(IDS_DESIGN_WITHOUT_SURFACE, MB_OK);
    return false;
  }
  if (ShowMessageById(IDS_CHOOSE_DESIGN_WITH_SURFACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  for (;;) {
    DesignChoice choice(parent, *document, false);
    // A cancel and a failed load both leave the loop for the last line, so the result tells what
    // the document holds, not how the dialog ended.
    if (!choice.Run()) break;
    if (!LoadSecondDesign(*document, choice.Design(), choice.SecondDesign())) break;
    RefreshDesignLayers();
    // Recorded before the surface is tested, so a chosen design without a surface stays in the
    // work order even if the operator cancels the next round.
    SetWorkOrderDesignFolders(document->GetSiteName(), document->GetWorkOrderName(), document->GetDesignName(),
                              document->GetSecondDesignName());
    if (document->HasDesignSurface()) break;
    ShowMessageById(IDS_DESIGN_WITHOUT_SURFACE, MB_OK);
  }
  return document->HasDesignSurface();
}

bool EnsureSecondSurface(CWnd* parent) {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  if (document->HasSecondSurfaceModel()) return true;
  CStringArray designs;
  ListDesigns(document->GetSiteName(), designs);
  if (designs.GetSize() == 0) {
    ShowMessageById(IDS_NO_DESIGNS_FOR_SECOND, MB_OK);
    return false;
  }
  // Unlike in EnsureDesignSurface, a named design without a surface is only reported, and the
  // operator may still choose another.
  if (!document->GetSecondDesignName().IsEmpty()) ShowMessageById(IDS_SECOND_DESIGN_WITHOUT_SURFACE, MB_OK);
  if (ShowMessageByIds(IDS_CHOOSE_REFERENCE_SURFACE, IDS_REFERENCE_SURFACE_TITLE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return false;
  for (;;) {
    DesignChoice choice(parent, *document, true);
    if (!choice.Run()) break;
    if (!document->OpenDesign(choice.Design()) || !document->OpenSecondDesign(choice.SecondDesign())) {
      document->CloseSecondDesign();
      break;
    }
    // Recorded only once the model is there, so rounds without one leave the work order's record
    // alone.
    if (document->HasSecondSurfaceModel()) {
      SetWorkOrderDesignFolders(document->GetSiteName(), document->GetWorkOrderName(), document->GetDesignName(),
                                document->GetSecondDesignName());
      break;
    }
    ShowMessageById(IDS_SECOND_DESIGN_WITHOUT_SURFACE, MB_OK);
  }
  return document->HasSecondSurfaceModel();
}

void AppendDesignChangeToReport(const CString& oldDesign, const CString& newDesign, const CString& oldSecondDesign,
                                const CString& newSecondDesign) {
  (void)oldDesign;
  (void)oldSecondDesign;
  ReportDesignsChosen(newDesign, newSecondDesign);
}

}  // namespace marvek
