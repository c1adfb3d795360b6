#pragma once
// The screens in which the operator names a new site, work order or design. Every name becomes a
// folder name, so before a name is let through it must not be empty, must not be taken in its
// folder (case ignored), must be usable as a file name, and a file must be creatable where its
// folder would go. The first check that fails says so in a message box by text number (with the
// error icon unless told otherwise) and the dialog stays open. None of them makes the named
// folder; the new-work-order page makes the site's base folders ("Work Orders", "Designs").

#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

// The checks, in their order, for the dialogs and for callers that name folders themselves.
// Each answers 0 when the name passes, else the number of the text that refuses it.
namespace sitenames {
constexpr int kEmpty = 5278;
constexpr int kSiteTaken = 5782;
constexpr int kWorkOrderTaken = 5790;
constexpr int kPathTooLong = 5791;
constexpr int kNotAFileName = 5789;
constexpr int kDesignTaken = 5794;
constexpr int kCardNotWritable = 6413;

// A valid file name, and a file can be made where `folder` (the named folder's path) would go.
int CheckCreatable(const CString& name, const CString& folder);
// The work order's files (its folder + "Output/" + name + "-Measure.dxf") fit in 260 characters.
int CheckWorkOrderPathLength(const CString& site, const CString& name);
// A file can be created and deleted on the card (card folder + "~locktest.tmp").
bool IsCardWritable(const CString& cardFolder);
}  // namespace sitenames

// Page 1 of the new-site wizard: the site's name (edit 1000), checked when the page is left.
class CFSNewProjectNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20551;
  explicit CFSNewProjectNameDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_name;
  CFSAlphaEdit m_edit;
};

// Page 2 of the new-work-order wizard: the name (edit 2461) of a work order of the wizard's site
// (label 1000), checked when the page is left forwards.
class CFSNewWorkOrderDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20552;
  explicit CFSNewWorkOrderDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  void SetSite(const CString& site);

  CString m_name;
  CString m_site;
  CFSAlphaEdit m_edit;
};

// The name of a new work order in the document's site (edit 2461), checked by the data exchange
// on OK.
class CFSNewRecordLogFileDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20753;
  explicit CFSNewRecordLogFileDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_name;
  CFSAlphaEdit m_edit;
};

// Page 1 of the create-design wizard: the design's name (edit 1103) in the caller's site (label
// 1000).
class CFSCreateDesignDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20720;
  explicit CFSCreateDesignDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  bool SaveData() override;

  CString m_name;
  CString m_site;
  CFSAlphaEdit m_edit;
};

// The name of a new design (edit 1103) under the caller's prompt (1007), in the caller's layout
// (20571 unless given); the preview button (1123) shows the design's surface and drawing on the
// map when asked for.
class CFSNewDesignDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20571;
  explicit CFSNewDesignDlg(UINT templateId = kTemplateId, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  CString m_name;
  CString m_site;  // empty: the document's site
  CString m_prompt;
  BYTE m_allowEmpty = 0;
  BYTE m_showPreview = 0;
  CString m_surfaceFile;
  CString m_drawingFile;
  CFSAlphaEdit m_edit;

 protected:
  // Step 1 passed (the name is not empty); 0 or the text that refuses the name.
  virtual int CheckName(const CString& name);
  void ShowPreview();
};

// A new design on a machine-control memory card: the card must take files, then the name must
// make a file there.
class CFSNewDesignOnCardDlg : public CFSNewDesignDlg {
 public:
  explicit CFSNewDesignOnCardDlg(UINT templateId = kTemplateId, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CString m_cardFolder;  // ends with a separator

 protected:
  int CheckName(const CString& name) override;
};
