#pragma once
// The map preview of a new design: the contours of its surface file and the content of its
// drawing file on the plan view, zoomed to both; Cancel (the only key) takes them off the map
// and gives the map back the view it had.

#include <memory>

#include "app/foundation/values/Extents2D.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"

class CDxfFile;

namespace marvek {
class DesignSurfaces;
}

enum : int {
  IDS_DESIGN_PREVIEW_TITLE = 6414,
  IDS_DESIGN_PREVIEW_CLOSE = 5027,
};

class CFSNewDesignPreviewDlg : public CFSMapDlg {
 public:
  // Either file may be empty.
  CFSNewDesignPreviewDlg(CWnd* parent, const CString& surfaceFile, const CString& drawingFile);
  ~CFSNewDesignPreviewDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

  // The two drawings while the dialog lives (null when not made).
  const CDxfFile* GetContours() const;
  const CDxfFile* GetDrawing() const { return m_drawing.get(); }
  // The plan view's window before the preview.
  const Extents2D& GetKeptExtents() const { return m_keptExtents; }
  bool IsShowingDrawings() const { return m_shown; }

 private:
  void TakeDrawingsOffTheMap();

  CString m_surfaceFile;
  CString m_drawingFile;
  CFSDefaultTitleBar m_titleBar;
  std::unique_ptr<marvek::DesignSurfaces> m_surface;  // holds the contour drawing
  std::unique_ptr<CDxfFile> m_drawing;
  Extents2D m_keptExtents;
  bool m_shown = false;
};

// Shows the preview modally over `parent`.
void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile);
