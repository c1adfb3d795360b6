#pragma once
// The selection wizard's first pages: the recent systems (`CSelectMRUPage`: a new system or one
// of the recent ones, shown one at a time with its details, Page Up and Page Down or the spin
// button moving between them) and the system types (`CSelectSystemTypePage`: the kinds the
// caller allows, the hidden ones leaving no gap; a database without a kind to offer says 317 and
// cancels the wizard).

#include <vector>

#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "platform/core/CString.h"
#include "platform/ui/controls/CommonControls.h"

// Fills a two-column details list: one row per label, each column 6/5 as wide as its widest text.
void FillDetails(CListCtrl& list, const std::vector<CString>& labels, const std::vector<CString>& values);

class CSelectMRUPage : public CLoadGeodeticSystemBasePage {
 public:
  static constexpr UINT kLayout = 2002;
  static constexpr int kNewSystem = 2254;
  static constexpr int kRecentSystem = 2235;
  static constexpr int kSpin = 2245;
  static constexpr int kDetails = 2236;
  static constexpr int kHint = 2253;
  static constexpr UINT kApplyChoiceMessage = WM_USER + 1;
  static constexpr UINT kKeyMessage = WM_USER + 2;

  explicit CSelectMRUPage(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Makes recent entry `index` the choice and shows its details.
  void ShowRecentSystemDetails(int index);
  void ApplyChoice();

  int choice = 1;  // 0 a new system, 1 a recent one
  int shown = 1;   // the entry shown, from 1

 private:
  void MoveTo(int entry);
  CListCtrl details_;
  CSpinButtonCtrl spin_;
  bool initialising_ = false;
};

class CSelectSystemTypePage : public CLoadGeodeticSystemBasePage {
 public:
  static constexpr UINT kLayout = 2177;
  static constexpr int kZone = 2232;
  static constexpr int kSite = 2233;
  static constexpr int kPlane = 2237;
  static constexpr int kTransverseMercator = 2236;
  static constexpr int kGeographic = 2234;
  static constexpr unsigned kTextNoRecords = 317;

  explicit CSelectSystemTypePage(CLoadGeodeticSystemSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTypeChosen();

  int type = -1;  // the button's place: zone, site, plane, transverse Mercator, geographic
};
