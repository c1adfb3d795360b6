#pragma once
// The screens in which the operator picks a site, a work order of a site or designs of a site.
// Each lists the folder names below the data root (app/sitedata/folders/DataFolders.h) and gives
// back the chosen name. Presets are members set before the dialog shows; results are read after
// OK. Pages that stand in wizards fill their list each time they are entered (LoadData) and store
// the choice when left (SaveData); alone, they fill it when they open.
//
// A preset is selected by its exact name (case ignored) when the list holds it, else by the first
// name that begins with it, else the first item. A refusal is a message box by text number that
// leaves the dialog open with its list as it was.
//
// The web-service variants show three tabs over the local names and the names that the cloud
// synchronisation hands in: all of them, those only here, those only on the service.

#include "app/ui/bars/Toolbar.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

// Selects `preset` in the list as described above; -1 when the list is empty.
int SelectPresetInList(CListBox& list, const CString& preset);

// ---- sites ---------------------------------------------------------------------------------------

class CSelectProjectDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20543;
  explicit CSelectProjectDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool SaveData() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_site;    // preset and result
  CString m_prompt;  // empty: text 5144, or 5145 without the new-site button
  BYTE m_requireWorkOrders = 0;
  BYTE m_hideNewSite = 0;
  BYTE m_requireCalibration = 0;
  CBaseListBox m_list;

 private:
  void OnNewSite();
};

// ---- work orders ---------------------------------------------------------------------------------

// Page 1 of the open-work-order wizard: the work orders of one site, with another site to choose
// and Delete on the key bar.
class CSelectWorkOrderDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20544;
  static constexpr UINT kCmdDelete = 17185;
  explicit CSelectWorkOrderDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;

  CString m_site;
  CString m_workOrder;  // preset and result
  CBaseListBox m_list;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Refill();
  void OnOtherSite();
  void OnDelete();

  CFSTextButtonItem m_deleteKey;
};

// ---- designs -------------------------------------------------------------------------------------

// The design page of the work-order wizards: a top-grade and a sub-grade tab over one list whose
// item 0 stands for no design.
class CSelectDesignDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20545;
  explicit CSelectDesignDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;

  // A site that differs (case counts) clears both designs; then the site is kept.
  void SetDesignPageSite(const CString& site);
  CString& CurrentDesign() { return m_currentTab == 0 ? m_topDesign : m_subDesign; }

  CString m_site;
  CString m_topDesign;
  CString m_subDesign;
  int m_currentTab = 0;  // 0 top grade, 1 sub-grade
  // 1: only the sub-grade (second) design is chosen; its tab is shown and the tabs are off.
  BYTE m_secondDesignOnly = 0;
  CBaseListBox m_list;
  CBaseTabCtrl m_tabs;

 private:
  void Refill();
  void SelectCurrentDesign();
  void OnNewDesign();
};

// One design of the document's site; with the surface-file flag only designs with a surface file.
class CFSSelectSingleDesignDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14101;
  explicit CFSSelectSingleDesignDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;
  // Until `site` has designs (with the flag: one with a surface file) the operator is told and
  // asked for another site; false when that choice is cancelled.
  bool EnsureSiteWithDesigns(CString& site);

  CString m_site;
  CString m_design;  // preset and result
  BYTE m_surfaceFileOnly = 0;
  CBaseListBox m_list;

 private:
  void Refill();
  void OnOtherSite();
};

// A design to copy to a machine-control card: only designs with a surface file.
class CSelectDesignToCopyDlg : public CFSSelectSingleDesignDlg {
 public:
  explicit CSelectDesignToCopyDlg(CWnd* parent = nullptr);
  // The chosen design's surface ("gxr") and drawing ("dxf") files; the last of each kind in the
  // folder's listing wins, and a kind not found leaves its output as it was.
  void GetDesignFiles(CString& surfaceFile, CString& drawingFile) const;
};

// ---- web-service variants --------------------------------------------------------------------------

class CSelectVLTListDlg : public CFSDialog {
 public:
  static constexpr int kTabControl = 2848;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  bool SaveData() override;
  // Copies the names that the web service holds.
  void SetWebServiceNames(const CStringArray& names);
  // Fills the list for a tab (0 all, 1 only here, 2 only on the service) and selects the preset.
  void FillTab(int tab);

  CString m_site;      // the work-order and design variants' site
  CString m_selected;  // preset and result
  CStringArray m_webNames;
  CBaseListBox m_list;
  CBaseTabCtrl m_tabs;

 protected:
  CSelectVLTListDlg(UINT templateId, int listId, int emptyMessage, bool showSite, CWnd* parent);
  virtual void ListLocal(CStringArray& names) const = 0;

 private:
  int m_listId;
  int m_emptyMessage;
  bool m_showSite;
};

class CSelectVLTProjectDlg : public CSelectVLTListDlg {
 public:
  static constexpr UINT kTemplateId = 20789;
  explicit CSelectVLTProjectDlg(CWnd* parent = nullptr);

 protected:
  void ListLocal(CStringArray& names) const override;
};

class CSelectVLTWorkOrderDlg : public CSelectVLTListDlg {
 public:
  static constexpr UINT kTemplateId = 20790;
  explicit CSelectVLTWorkOrderDlg(CWnd* parent = nullptr);

 protected:
  void ListLocal(CStringArray& names) const override;
};

class CSelectVLTDesignDlg : public CSelectVLTListDlg {
 public:
  static constexpr UINT kTemplateId = 20791;
  explicit CSelectVLTDesignDlg(CWnd* parent = nullptr);

 protected:
  void ListLocal(CStringArray& names) const override;
};
