#pragma once
// The internet and GNSS settings menus of the settings menu, the guard that the stake settings
// are filled before a stakeout, the rover radio set-up entry, and read accessors of site
// settings the GNSS set-up flows use. What the items open of parts not built yet goes through
// MenuServices.h.

#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek::shell {

// Runs the internet settings menu again after each item until it is left with Esc.
void ShowInternetSettingsMenu(CWnd* parent);
// Runs the GNSS settings menu once; true when an item ran.
bool ShowGnssSettingsMenu();
// The stake placement settings, and with `gradeMarking` the grade marking settings, asked for
// when not filled yet; false when either dialog was not confirmed.
bool EnsureStakeSettings(bool gradeMarking);
// The rover set-up of the correction radio by its kind; false without a receiver or a radio.
bool SetUpCorrectionRadio();

CString GetReceiverTypeSetting();
CString GetRadioTypeSetting();
CString GetLastRoverSerialSetting();
CString GetModemMountPointSetting();
CString GetExportOutputOrder();

}  // namespace marvek::shell
