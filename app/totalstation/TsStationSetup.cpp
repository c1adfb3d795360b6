/*
 * Decides how the instrument gets its orientation and puts the result into force through the
 * manager. StartTsStationSetup either reapplies the stored set-up or goes through RunSetupWizards
 * to RunTsStationSetup, which checks for control points, asks for the kind and hands over to that
 * kind's wizard. ApplyStationSetup writes the settings that StartTsStationSetup later compares
 * with the open site and the serial number. Most outside screens are reached through one shared
 * TsSetupScreens, where an empty member means the built-in behaviour.
 */
#include "app/totalstation/TsStationSetup.h"

#include <algorithm>
#include <optional>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/totalstation/TsCheckSetupWizard.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsFixedText.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsInstrumentRecord.h"
#include "app/totalstation/TsKnownPointSetup.h"
#include "app/totalstation/TsLandmarkSetup.h"
#include "app/totalstation/TsMachineSetup.h"
#include "app/totalstation/TsResectionSetup.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "app/totalstation/TsTargets.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kReuseTitle = 5983, kReusePrompt = 5982, kNewSetupItem = 5984, kStoredSetupItem = 5985,
                   kWithoutSetupItem = 6408;
constexpr unsigned kNewSetupQuestion = 5986, kNewSetupTitle = 5987, kCheckQuestion = 5988;
constexpr unsigned kCircleRefusedText = 5996, kAbandonSetupText = 5893;
constexpr unsigned kRetryLabel = 12006, kCancelLabel = 12005;
constexpr unsigned kWriteWaitText = 5975, kStationRecordName = 5817, kBacksightRecordName = 8000;
// The question for a site without data (the specified number names a count of its own).
constexpr unsigned kEmptySiteQuestion = 17100, kNoControlPointsQuestion = 5886;
constexpr unsigned kChoicesTitle = 5888, kResectionItem = 5889, kKnownPointItem = 5890, kRecordItem = 7301;
constexpr int kRecordCapability = 26;

// The single set of replacement screens, built on first use, which SetTsSetupScreens exchanges.
// Members are empty until then, so each caller tests a member before calling it.
TsSetupScreens& Screens() {
  static TsSetupScreens screens;
  return screens;
}

// The wizard argument counts only as zero or not zero for the built-in set-up, where it decides
// whether the standing height is skipped. The title reaches only a replacement screen, and the
// follow-up choice is dropped here.
bool RunSetupWizards(int wizardArgument, const CString& title) {
  if (Screens().runSetup) return Screens().runSetup(wizardArgument, title);
  int followUp = 0;
  return RunTsStationSetup(false, wizardArgument != 0, followUp);
}

// The set-up choices: 1 resection, 2 known point, 3 the set-up kept in the instrument; 0 Cancel.
int ChooseSetupKind(bool withRecord) {
  // The item order fixes the returned numbers that RunTsStationSetup switches on. The optional
  // record item comes last, so 1 and 2 keep their meaning without it.
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(kChoicesTitle));
  menu.SetButtonStyle(false);
  menu.AddItem(LoadResString(kResectionItem), true);
  menu.AddItem(LoadResString(kKnownPointItem), true);
  if (withRecord) menu.AddItem(LoadResString(kRecordItem), true);
  if (menu.DoModal() != IDOK) return 0;
  return menu.TakeSelection();
}


// Empty when no document is open, which StartTsStationSetup takes as a reason to stop.
CString OpenSiteName() {
  CFSDocument* document = GetDocument();
  return document ? document->GetSiteName() : CString();
}

// The menu of a stored set-up: 1 new, 2 stored, 3 without; 0 for Cancel.
int ChooseStoredSetupUse(bool allowSkip) {
  // The returned number is the item's position, so the optional item has to stay last and the
  // order has to match the switch in StartTsStationSetup.
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(kReuseTitle));
  menu.SetPrompt(LoadResString(kReusePrompt));
  menu.SetButtonStyle(false);
  menu.AddItem(LoadResString(kNewSetupItem), true);
  menu.AddItem(LoadResString(kStoredSetupItem), true);
  if (allowSkip) menu.AddItem(LoadResString(kWithoutSetupItem), true);
  if (menu.DoModal() != IDOK) return 0;
  return menu.TakeSelection();
}

// The circle set so that it reads the backsight's azimuth; false when the operator gave up.
bool SetCircleUntilAccepted(TSConnection& connection, double vertical) {
  // Sends the manager's current orientation correction, so the caller must have computed it first.
  // After a refusal, a true answer from HandleTsFailure ends the loop at once. Otherwise Retry
  // tries again, and Cancel leads to the abandon question, where any answer but Yes also tries
  // again.
  while (!connection.SetCircle(CTsManager::OrientationCorrection(), vertical)) {
    if (HandleTsFailure()) return false;
    if (ShowMessageById(kCircleRefusedText, MB_YESNO, LoadResString(kRetryLabel), LoadResString(kCancelLabel)) ==
        IDYES)
      continue;
    if (ShowMessageById(kAbandonSetupText, MB_YESNO) != IDYES) return false;
  }
  return true;
}


}  // namespace

StationSetupRecord::StationSetupRecord() {
  stationPosition = CLocation(0, 0, kNullValue);
  backsightPosition = CLocation(0, 0, kNullValue);
}

bool EditTsControlPoints() { return Screens().editControlPoints && Screens().editControlPoints(); }

// The caller's three values change only on OK; after Cancel in the built-in dialog they are as
// they were passed in.
bool RunTsSetupPointInfo(CString& name, CString& code, double& instrumentHeight) {
  if (Screens().setupPointInfo) return Screens().setupPointInfo(name, code, instrumentHeight);
  CFSTsSetupPtInfoDlg dialog(name, code);
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.m_name;
  code = dialog.m_code;
  instrumentHeight = dialog.m_instrumentHeight;
  return true;
}

void RunTsSetupCheck() {
  if (Screens().runCheck) return Screens().runCheck();
  RunCheckSetup();
}

void PrepareInstrumentForSetup() {
  // Goes to the manager rather than the connection, so it takes place even when no instrument is
  // connected.
  CTsManager::SetManualShotEdmMode(0);
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  // DR mode is read here before it is switched off below, so an instrument found in DR mode does
  // not get its servo turned on by this step. Moving the SetDRMode call up would change that.
  if (connection->IsServoCapable() && !connection->IsServoOn() && !connection->GetDRMode() &&
      IsPassiveTargetType(gAllSites.TotalStation.PrismType))
    connection->SetServoMode(true);
  connection->SetDRMode(false, false, true);
  connection->SetLaserPointerState(false);
}


bool RunMachineControlSetup() {
  if (Screens().runMachineControl) return Screens().runMachineControl();
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  return connection->IsNerixInstrument() ? RunBorrelMachineSetup() : RunRoboticMachineSetup();
}

// Gives back the former screens so that a caller can install its own for a while and then restore
// them by a second call.
TsSetupScreens SetTsSetupScreens(TsSetupScreens screens) {
  TsSetupScreens previous = std::move(Screens());
  Screens() = std::move(screens);
  return previous;
}

// Puts station, backsight and correction into the manager, then optionally turns the circle to
// match, and stores the set-up last. With setCircle false the vertical value is not used, so a
// caller may pass null for it.
bool CTsManager::ApplyStationSetup(const CLocation& station, const CString& stationName, bool setCircle,
                                   double vertical, const CString& backsightName, const CLocation& backsight) {
  TSConnection* connection = CurrentConnection();
  if (!connection) return false;
  SetOrientationCorrection(0);
  SetStationPoint(station, stationName);
  SetBacksightPoint(backsight, backsightName);
  // Must follow SetBacksightPoint, since the azimuth comes from the points just set. An azimuth
  // value of 0 gives a correction of a quarter turn, and one of kHalfPi gives 0.
  SetOrientationCorrection(kHalfPi - GetBacksightAzimuth());
  // Stored only once the circle reads what the set-up expects: a set-up on a circle never set
  // would be offered again and put every later shot off by the circle's error.
  if (setCircle && !SetCircleUntilAccepted(*connection, vertical)) {
    // The points and the correction are already in the manager at this stage, so both are taken
    // back; otherwise the station would count as set up on a circle that was refused.
    ClearStationSetup();
    SetOrientationCorrection(0);
    return false;
  }
  // The serial number and the site name are the two keys StartTsStationSetup checks before it
  // offers this set-up again. Both have to be written together with the points.
  SetTsSetupInfo(station, backsight, stationName, backsightName, connection->GetSerialNumber());
  SetSetting(gAllSites.TsSetup.SiteName, OpenSiteName());
  return true;
}

bool RunTsStationSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp) {
  // Cleared before the first exit, so the caller reads 0 whenever no wizard has set a choice.
  followUp = 0;
  if (!RequireTsConnection()) return false;
  CFSDocument* document = GetDocument();
  CHdwProjection* projection = GetSiteProjection();
  const bool noSystem = !projection || !projection->IsDefined();
  // A lambda rather than a stored flag, because the control point list may add points between two
  // tests.
  const auto hasControlPoints = [&] { return document && document->HasControlPoints(); };
  // Both conditions are needed: a site without data but with a defined coordinate system takes the
  // other branch, where control points are required and the landmark set-up is not offered.
  if ((!document || !document->HasSiteData()) && noSystem) {
    // The list's own result is ignored here. What counts is whether points exist afterwards, so
    // answering No, or closing the list without points, leads to the landmark set-up.
    if (ShowMessageById(kEmptySiteQuestion, MB_YESNO) == IDYES) EditTsControlPoints();
    if (!hasControlPoints()) {
      if (Screens().runLandmark) return Screens().runLandmark(offerMachineControl, skipStandingHeight, followUp);
      return RunLandmarkSetup(offerMachineControl, skipStandingHeight, followUp);
    }
  } else {
    // Confirming the list without adding a point asks the question again. The loop ends with a
    // point, with an answer other than Yes, or with a list that returns false, as it does when no
    // list is installed.
    while (!hasControlPoints()) {
      if (ShowMessageById(kNoControlPointsQuestion, MB_YESNO) != IDYES || !EditTsControlPoints()) return false;
    }
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  const int kind = ChooseSetupKind(connection && connection->IsDeviceCapable(kRecordCapability));
  if (kind == 0) return false;
  // Comes after the choice, so cancelling the menu leaves the EDM mode, servo and laser pointer
  // untouched.
  PrepareInstrumentForSetup();
  // The results of the resection and known-point wizards are not looked at; the manager's state
  // after them gives the answer. Only the instrument's own record can end this switch with an
  // early false.
  switch (kind) {
    case 1:
      if (Screens().runResection)
        Screens().runResection(offerMachineControl, skipStandingHeight, followUp);
      else
        RunResectionSetup(offerMachineControl, skipStandingHeight, followUp);
      break;
    case 2:
      if (Screens().runKnownPoint)
        Screens().runKnownPoint(offerMachineControl, skipStandingHeight, followUp);
      else
        RunKnownPointSetup(offerMachineControl, skipStandingHeight, followUp);
      break;
    default:
      if (!SetupFromInstrumentRecord()) return false;
      break;
  }
  return CTsManager::IsStationOriented();
}

bool StartTsStationSetup(int wizardArgument, bool askToCheck, bool allowSkip, const CString& title) {
  // An instrument already oriented needs no question, and the later check offer is passed over as
  // well.
  if (CTsManager::IsStationOriented()) return true;
  const CString site = OpenSiteName();
  if (site.IsEmpty()) return false;
  // Null coordinates stand for "nothing stored". When the stored site differs from the open one
  // they are not filled in, so the validity test below fails and a new set-up is proposed.
  CLocation station(kNullValue, kNullValue, kNullValue), backsight = station;
  CString stationName, backsightName, serial;
  if (GetStoredSetupSiteName() == site) GetTsSetupInfo(station, backsight, stationName, backsightName, serial);
  TSConnection* connection = CTsManager::CurrentConnection();
  // The serial number must match because the orientation belongs to one instrument's circle; the
  // same points with another instrument are not reusable.
  const bool usable = station.IsValid() && backsight.IsValid() && connection && connection->GetSerialNumber() == serial;
  if (!usable) {
    // Declining is still a success for a caller that allows going on without a set-up, and a
    // failure for the others.
    if (ShowMessageByIds(kNewSetupQuestion, kNewSetupTitle, MB_YESNO) != IDYES) return allowSkip;
    return RunSetupWizards(wizardArgument, title);
  }
  switch (ChooseStoredSetupUse(allowSkip)) {
    case 1: return RunSetupWizards(wizardArgument, title);
    case 2: break;
    case 3: return allowSkip;
    default: return false;
  }
  // The circle is left alone, so this relies on the instrument still having the circle setting of
  // the stored set-up. That is what the optional check at the end can confirm.
  if (!CTsManager::ApplyStationSetup(station, stationName, false, kNullValue, backsightName, backsight)) {
    PlayNotifySound(0);
    return false;
  }
  const double instrumentHeight = gAllSites.TsSetup.InstrumentHeight;
  // ApplyStationSetup does not set the heights, so the stored instrument height and the current
  // target height are given to the manager separately.
  CTsManager::SetInstrumentHeight(instrumentHeight);
  CTsManager::SetTargetHeight(GetCurrentTargetHeight());
  StationSetupRecord record;
  record.station = stationName;
  record.backsight = backsightName;
  record.stationPosition = station;
  record.backsightPosition = backsight;
  record.instrumentHeight = instrumentHeight;
  ReportStationSetup(record);
  if (askToCheck && ShowMessageById(kCheckQuestion, MB_YESNO) == IDYES) RunTsSetupCheck();
  return true;
}

bool WriteStationInfoToInstrument() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  const CLocation& station = CTsManager::Station();
  const CLocation& backsight = CTsManager::Backsight();
  // Returns true because nothing needs writing, unlike the missing connection above, which is a
  // failure.
  if (!connection->IsKRXInstrument() || !station.IsValid() || !backsight.IsValid()) return true;
  CWaitDialog wait(LoadResString(kWriteWaitText), false, 0, 100);
  // Value-initialised, so fields that are not assigned below go out as zero rather than as
  // leftover memory.
  CStationDatabase record{};
  // Fixed resource texts are used for both names; the names the operator gave the points are not
  // sent.
  CopyToField(record.stationName, LoadResString(kStationRecordName));
  CopyToField(record.backsightName, LoadResString(kBacksightRecordName));
  record.stationEast = station.x;
  record.stationNorth = station.y;
  record.stationElevation = station.z;
  record.backsightEast = backsight.x;
  record.backsightNorth = backsight.y;
  record.backsightElevation = backsight.z;
  double direction = kNullValue;
  Inverse2D(backsight, station, direction);
  record.backsightCircle = CirclePointingToAzimuthNormalized(direction);
  record.instrumentHeight = CTsManager::InstrumentHeight();
  // The plan distance from coordinates, without the height difference. It goes with a scale factor
  // of 1, so no scaling is applied to it.
  record.backsightDistance = Distance2D(station, backsight);
  record.scaleFactor = 1.0;
  if (!connection->WriteStationInfo(record)) return false;
  PlayNotifySound(1);
  return true;
}
