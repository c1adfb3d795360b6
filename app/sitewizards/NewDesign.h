#pragma once
// A new design: the wizard (the design's name in its site, then its surface, drawing and point
// files) and the design folder made below the site's "Designs/" with copies of the chosen files,
// their times kept. A copy that fails stops the creation and leaves what was copied.

#include "app/dialogs/NameEntry.h"
#include "app/sitewizards/SourceFilePages.h"
#include "app/ui/dialogs/Wizard.h"

// Texts of the new design.
enum : int {
  IDS_CREATING_DESIGN = 6410,
  IDS_DESIGN_FILE_NOT_COPIED = 5709,
};

// Page 2 of the create-design wizard: the design's surface, drawing and point files.
class CFSNewDesignOptsDlg : public CFSSourceFilesPage {
 public:
  static constexpr UINT kTemplateId = 20721;
  enum : int {
    kSurfaceCheck = 1069, kSurfaceBrowse = 1000, kSurfaceName = 1001,
    kDrawingCheck = 1070, kDrawingBrowse = 1002, kDrawingName = 1003,
    kPointCheck = 1071, kPointBrowse = 1004, kPointName = 1005,
  };

  explicit CFSNewDesignOptsDlg(CWnd* parent = nullptr);

  CString m_surfaceFile;
  CString m_drawingFile;
  CString m_pointFile;
};

class CFSCreateDesignWizard : public CFSWizard {
 public:
  explicit CFSCreateDesignWizard(const CString& site, CWnd* parent = nullptr);

  CFSCreateDesignDlg m_namePage;
  CFSNewDesignOptsDlg m_optionsPage;
};

// Runs the create-design wizard for a design of `site` and makes the design folder with copies
// of the chosen files; the new design's name in `design`. Reports the new design in the work
// report and resets the open work order's road offsets. False when the wizard was left another
// way than by Finish or a copy failed (text 5709 with the file's name).
bool CreateNewDesign(CWnd* parent, const CString& site, CString& design);
