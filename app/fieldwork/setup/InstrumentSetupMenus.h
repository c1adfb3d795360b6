#pragma once
// The instrument set-up menus of the main menu's sixth item: the total-station set-up menu
// (connect or the connected instrument's menu, station set-up, the instrument's functions, the
// station check, control points, the switch to GNSS, the kerb-and-gutter measure-up with its
// marker file) and the GNSS set-up menu (base, rover, calibration, the point check, control
// points, the switch to the total station), with the flows they start: connecting and
// disconnecting the total station, its power menu, the control points menu and the GNSS
// calibration's entry. Every flow pauses the instrument detectors, and waits until they are
// idle, before a connection is closed or a driver restarts.
//
// User-interface thread only.

#include <functional>

#include "app/shell/menus/FunctionMenus.h"

class TSConnection;

namespace marvek::fieldwork {

// The openers: with no total station connected and no GNSS positions coming, each stores its
// device as the last used (1 the total station, 0 GNSS) before its menu runs.
void OpenTsSetupMenu(CWnd* parent);
void OpenGpsSetupMenu(CWnd* parent);

// The connect menu after any connection object there was is dropped (the newer platform's driver
// restarted); true when it ended with OK.
bool ConnectTs(CWnd* parent);
// The wait text, the instrument switched off, its connection closed and forgotten (the serial
// position output closed first when it is on), the newer platform's driver restarted. True when
// a connection was closed; a refused switch-off leaves the connection as it was.
bool DisconnectTs();
// The instrument's power menu; true when the instrument was disconnected.
bool ShowTsPowerMenu(CWnd* parent);

// The control points menu (a work order needed): the list, measuring, checking and the reference
// points; true unless it was cancelled or a guard failed.
bool ShowControlPointsMenu(CWnd* parent);
// Control points measured with the connected total station (its set-up ensured first) or with
// GNSS; true unless a guard failed.
bool MeasureControlPoints(CWnd* parent);
// The site's control point list.
void EditControlPoints(CWnd* parent);
// The reference point view over `parent`, with the GNSS position updates paused while it runs.
// The view belongs to the computations; until they install it, text 5124 says it is not there.
void ShowReferencePoints(CWnd* parent);
using ReferencePointView = std::function<void(CWnd* parent)>;
// Installs the view (null: the default); returns the one before.
ReferencePointView SetReferencePointView(ReferencePointView view);

// The GNSS calibration's entry: a note when no rover is running, the control point list first
// for a site without data, then the site calibration with the two flags passed on.
bool StartGpsCalibration(bool keepCoordinateSystem, bool resume);
// The GNSS site set-up: the calibration's entry; message 5772 without GNSS positions.
bool CalibrateGpsSite();

// The site check of the basic screens: message 5772 without GNSS positions, 5768 without the
// site's coordinate system; else asked (5770) and the position check on a control point run, the
// measuring method put back after it. True when the check ended with OK.
bool CheckSitePointPosition();

// The basic screens' site set-up commands that these flows and their neighbours answer: 12289
// the about box, 12290 GNSS rover work, 12291 the site check, 12292 the benching, 12296 control
// points measured, 12298 the control point list, 12299 the GNSS base set-up, 12300 and 12311 the
// GNSS site set-up, 12301 the GNSS precision, 12312 the e-mail send wizard, 12313 the e-mail
// inbox. False for any other command.
bool RunSiteSetupCommand(int command);

}  // namespace marvek::fieldwork

class CFSTsSetupMenuDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSTsSetupMenuDlg();
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;

 protected:
  bool OnItem(int item) override;

 private:
  void UpdateConnectText();
  bool m_measureUp = false;
};

class CFSGpsSetupMenuDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSGpsSetupMenuDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSTsFunctionsMenuDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSTsFunctionsMenuDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSConnectInstrumentDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSConnectInstrumentDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSMCSetupOptionsDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSMCSetupOptionsDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSControlPtsMenuDlg : public marvek::shell::CFSFunctionMenuDlg {
 public:
  CFSControlPtsMenuDlg();
  // The item the operator chose (1 to 4), 0 before OK.
  int Chosen() const { return m_chosen; }

 protected:
  bool OnItem(int item) override;

 private:
  int m_chosen = 0;
};
