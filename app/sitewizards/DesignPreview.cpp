/*
 * Builds up to two drawings when the dialog opens, lends them to the plan control as raw pointers
 * and zooms to them. The map is shared with the rest of the program, so the pointers must be
 * withdrawn and the old view restored before the drawings are destroyed. OnCancel does this, and
 * the destructor covers a window that still exists.
 */
#include "app/sitewizards/DesignPreview.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/ui/bars/KeyBar.h"

CFSNewDesignPreviewDlg::CFSNewDesignPreviewDlg(CWnd* parent, const CString& surfaceFile, const CString& drawingFile)
    : CFSMapDlg(parent), m_surfaceFile(surfaceFile), m_drawingFile(drawingFile) {
  SetTitleBar(&m_titleBar);
  m_keptExtents.SetEmpty();
}

CFSNewDesignPreviewDlg::~CFSNewDesignPreviewDlg() {
  if (GetSafeHwnd()) TakeDrawingsOffTheMap();
}

const CDxfFile* CFSNewDesignPreviewDlg::GetContours() const {
  return m_surface ? m_surface->GetContours(marvek::DesignSurfaces::kDesign) : nullptr;
}

BOOL CFSNewDesignPreviewDlg::OnInitDialog() {
  const BOOL result = CFSMapDlg::OnInitDialog();
  SetTitleById(IDS_DESIGN_PREVIEW_TITLE);
  if (CKeyBar* keys = GetKeyBar()) {
    keys->HideOkKey();
    keys->m_pCancelKey->SetText(LoadResString(IDS_DESIGN_PREVIEW_CLOSE), FALSE);
    keys->Layout();
  }
  if (!m_surfaceFile.IsEmpty()) {
    // The model's contours at the site's interval, on the layer "CONTOURS".
    m_surface = std::make_unique<marvek::DesignSurfaces>();
    // Contours are built only when the model loaded without any, so existing ones are not computed
    // again.
    if (m_surface->LoadModel(m_surfaceFile, marvek::DesignSurfaces::kDesign) && !GetContours())
      m_surface->BuildContours(marvek::DesignSurfaces::kDesign);
  }
  if (!m_drawingFile.IsEmpty()) {
    m_drawing = std::make_unique<CDxfFile>();
    CDxfReader reader(gSite.Units.IsXNorthing);
    // A drawing that cannot be read (a missing file too) is shown empty.
    if (reader.Read(*m_drawing, m_drawingFile) != 0) m_drawing = std::make_unique<CDxfFile>();
  }
  const CDxfFile* contours = GetContours();
  // With neither drawing the view stays as it is, and m_shown stays false so that closing does not
  // zoom.
  if (contours || m_drawing) {
    CFSMapCtrl& plan = GetPlanControl();
    plan.SetPreviewMode();
    plan.SetPreviewDrawings(contours, m_drawing.get());
    plan.ZoomToPreviewDrawings(contours, m_drawing.get(), m_keptExtents);
    m_shown = true;
    GetGlobalMap().Redraw(kPlanView);
  }
  return result;
}

void CFSNewDesignPreviewDlg::TakeDrawingsOffTheMap() {
  // Withdrawn before the redraw below, which must not use the lent drawings. The flag then limits
  // the view's restoration to one time.
  GetPlanControl().SetPreviewDrawings(nullptr, nullptr);
  if (!m_shown) return;
  m_shown = false;
  GetGlobalMap().ZoomViewToWindow(m_keptExtents, false, kPlanView);
  GetGlobalMap().Redraw(kPlanView);
}

void CFSNewDesignPreviewDlg::OnCancel() {
  // Comes before the base call, while the plan control still has its window.
  TakeDrawingsOffTheMap();
  CFSMapDlg::OnCancel();
}

void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile) {
  CFSNewDesignPreviewDlg preview(parent, surfaceFile, drawingFile);
  preview.DoModal();
}
