#pragma once
// Work orders: opening one (checks, the work-order view, the instructions, the work report, the
// remembered last site and work order), the open and new work-order wizards, closing, and the
// offer of the last work order at the main menu. A work order records which designs of its site
// it works against ("DesignData" of its WorkOrder.ini).

#include <memory>

#include "app/dialogs/NameEntry.h"
#include "app/dialogs/SiteLists.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/dialogs/Wizard.h"

// ---- the work-order view -------------------------------------------------------------------------

// The site, the work order and its two designs (an empty design as text 5206), 320 x 85 pixels,
// a line along the bottom; ampersands are drawn as they stand.
class CFSProjectInfoItem : public CFSToolbarItem {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 85;
  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;
  CString Text() const;

  CString m_site, m_workOrder, m_topDesign, m_subDesign;
};

// The bar over the work-order view, as tall as its one item.
class CFSProjectInfoBar : public CFSTitleBar {
 public:
  CFSProjectInfoBar();
  CFSProjectInfoItem m_item;
};

// The opened work order shown before work starts; OK (text 5177) goes on, Cancel gives it up.
// A map dialog with the info bar as its top bar, here a plain dialog with the bar until the map
// dialogs are at hand.
// The keys of a work order's view: OK reads the text, Cancel is hidden when asked.
void SetWorkOrderViewKeys(CFSDialog& view, unsigned okTextId, bool hideCancel);

class CFSViewWorkOrderDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20792;
  explicit CFSViewWorkOrderDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CFSProjectInfoBar m_infoBar;
  BYTE m_hideCancel = 0;
  unsigned m_okTextId = 5177;  // the OK key's text (5177 when a work order opens)
};

// ---- design folders of a work order --------------------------------------------------------------

// True when the work order's designs were recorded (DesignFoldersSet 1); then `top` and `sub`
// hold them. The document's open WorkOrder.ini serves its own work order, another's file is
// opened for the call.
bool GetWorkOrderDesignFolders(const CString& site, const CString& workOrder, CString& top, CString& sub);
// Records the designs (each key written only when its text changes); false when not written.
bool SetWorkOrderDesignFolders(const CString& site, const CString& workOrder, const CString& top, const CString& sub);

// ---- wizards -------------------------------------------------------------------------------------

class CFSOpenWorkOrderWizard : public CFSWizard {
 public:
  CFSOpenWorkOrderWizard();
  void OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage) override;

  CSelectWorkOrderDlg m_workOrderPage;
  CSelectDesignDlg m_designPage;
  bool m_designsRecorded = false;  // the design page was skipped: the designs were recorded
};

class CFSNewWorkOrderWizard : public CFSWizard {
 public:
  CFSNewWorkOrderWizard();
  void OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage) override;

  CSelectProjectDlg m_sitePage;
  CFSNewWorkOrderDlg m_namePage;
  CSelectDesignDlg m_designPage;
  CString m_site;
};

// ---- operations ----------------------------------------------------------------------------------

// Opens the work order in the document; `cancelled` becomes true when the operator gave up the
// work-order view. False when anything failed or was cancelled.
bool OpenWorkOrder(const CString& site, const CString& top, const CString& sub, const CString& workOrder,
                   bool hideCancel, bool& cancelled, bool keepDesignFolders);
bool RunOpenWorkOrderWizard();
bool RunNewWorkOrderWizard();
// Always true.
bool CloseWorkOrder();
// Offers to open the last work order again (the main loop, before each main menu).
void OfferLastWorkOrder();
inline void ReopenLastWorkOrder() { OfferLastWorkOrder(); }
// False when the opened site must be given up.
bool CheckSiteAfterOpen(bool siteChanged);
