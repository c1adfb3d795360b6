#pragma once
// The basic mode's internal work order ("Basic Mode Internal WO", GetBasicModeWorkOrderName):
// every site has one, which the program opens by itself. At start the last basic work order of
// the last site is reopened ("LastOpenSite", "LastOpenBasicWO"), else the internal work order of
// the last site or of a site the operator picks is started afresh (its record file and work
// report deleted). A site that cannot be used (no coordinate system where the user mode needs
// one, or a failed opening) leads to a menu: another site, or another operator.

#include "platform/core/CString.h"

namespace marvek {

// What the basic mode asks of the application: the operator switch and the user mode.
class BasicModeServices {
 public:
  virtual ~BasicModeServices();
  // The operator dialog (the shell's ChangeOperator); false when neither the operator nor the
  // user mode changed.
  virtual bool SwitchOperator();
  // 2 standard mode, 1 basic mode accepting a site without coordinate system, 0 basic mode.
  virtual int UserMode();
};

// The services in use; never null.
BasicModeServices& BasicModeServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
BasicModeServices* SetBasicModeServices(BasicModeServices* services);

}  // namespace marvek

// Texts of the basic mode's work order.
enum : int {
  IDS_BASIC_NO_COORDINATE_SYSTEM_TITLE = 7278,
  IDS_BASIC_NO_COORDINATE_SYSTEM_PROMPT = 7279,
  IDS_BASIC_CHOOSE_SITE = 7280,
  IDS_BASIC_CHANGE_OPERATOR = 7281,
  IDS_BASIC_NO_SITES = 7282,
  IDS_BASIC_NO_LAST_SITE = 7283,
  IDS_BASIC_LAST_SITE_GONE = 7284,
  IDS_BASIC_OPENED = 7285,
  IDS_BASIC_REOPENING = 7286,
  IDS_BASIC_SITE_MENU_TITLE = 6641,
  IDS_BASIC_SITE_MENU_PROMPT = 15254,
};

// Opens the internal work order of the last site or of a site the operator chooses; true when
// it is open and usable. `announce` shows what was opened (text 7285).
bool StartBasicModeWorkOrder(bool announce);
// Reopens "LastOpenBasicWO" of "LastOpenSite" without questions; false (and "LastOpenBasicWO"
// cleared when there is nothing to reopen) when it cannot.
bool ReopenLastBasicWorkOrder(bool announce);
// Lets the operator pick another site and starts the internal work order there.
bool ChooseSiteForBasicMode();
// Whether the opened site is usable; otherwise the menu of another site or another operator.
bool RunBasicModeSiteMenu(bool siteChanged, bool opened);
