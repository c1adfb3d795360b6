#pragma once
// The selection wizard's pages that choose records of the database: a calibrated site with its
// details (`CSelectSitePage`), a coordinate-system group and one of its zones
// (`CSelectCoordinateSystemPage`), and a datum with one of its methods (`CSelectDatumPage`, the
// method changed in `CSelectDatumMethod`). Each preselects the initial system, else the choice
// the profile kept, else the first row; a chosen row sets the sheet's system or datum, which
// plans the pages after it, and the page's buttons. The choices go to the profile at Finish.

#include "csys/editor/records/KartdbListCtrl.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDatumGroupRecord;

// A page whose lists tell it of a row chosen, unless it is told to ignore them.
class CSelectListPage : public CLoadGeodeticSystemBasePage {
 public:
  static constexpr UINT kItemMenu = 179;
  using CLoadGeodeticSystemBasePage::CLoadGeodeticSystemBasePage;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnWizardFinish() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int suppressed = 1;  // until the page has initialised, before Finish and while destroyed

 protected:
  // A row of the list chosen (-1: none).
  virtual void OnRowChosen(CKARTDBListCtrl& list, int row) = 0;
  // The lists to empty when the page goes.
  virtual void EmptyLists() = 0;
  // The row of the record (its key), else row 0, selected and shown.
  static void SelectRow(CKARTDBListCtrl& list, const CKARTDBRecord* record);
};

class CSelectCoordinateSystemPage : public CSelectListPage {
 public:
  static constexpr UINT kLayout = 108;
  static constexpr int kGroups = 2241;
  static constexpr int kZones = 2240;
  static constexpr UINT kChooseZoneMessage = WM_USER + 1;

  explicit CSelectCoordinateSystemPage(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int ValidatePage() override;
  void ApplyToRecord() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnGroupChosen(int row);
  void OnZoneChosen(int row);
  CKARTDBListCtrl groups;
  CKARTDBListCtrl zones;

 protected:
  void OnRowChosen(CKARTDBListCtrl& list, int row) override;
  void EmptyLists() override;
};

class CSelectSitePage : public CSelectListPage {
 public:
  static constexpr UINT kLayout = 2000;
  static constexpr int kSites = 2178;
  static constexpr int kDetails = 2244;

  explicit CSelectSitePage(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int ValidatePage() override;
  void ApplyToRecord() override;

  void OnSiteChosen(int row);
  void ShowSiteDetails(const CKARTDBRecord* site);
  CKARTDBListCtrl sites;
  CListCtrl details;

 protected:
  void OnRowChosen(CKARTDBListCtrl& list, int row) override;
  void EmptyLists() override;
};

class CSelectDatumPage : public CSelectListPage {
 public:
  static constexpr UINT kLayout = 109;
  static constexpr int kDatums = 2178;
  static constexpr int kChangeMethod = 2242;
  static constexpr int kMethod = 2243;

  explicit CSelectDatumPage(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyToRecord() override;
  void ShowProperties() override;

  void OnDatumChosen(int row);
  CKARTDBListCtrl datums;

 protected:
  void OnRowChosen(CKARTDBListCtrl& list, int row) override;
  void EmptyLists() override;
};

// One method of a datum.
class CSelectDatumMethod : public CDialog {
 public:
  static constexpr UINT kLayout = 224;
  static constexpr int kMethods = 2178;

  CSelectDatumMethod(CKARTDBDatumGroupRecord* group, CKARTDBDoc* document, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CKARTDBRecord* chosen = nullptr;
  CKARTDBListCtrl methods;

 private:
  CKARTDBDatumGroupRecord* group_;
  CKARTDBDoc* document_;
};

// The group's method used at the document's CSIB version: the shown, supported default method,
// else the first shown and supported one, else the first.
CKARTDBRecord* DefaultMethodOf(const CKARTDBDatumGroupRecord& group, const CKARTDBDoc& document);
