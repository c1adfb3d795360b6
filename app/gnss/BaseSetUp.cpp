#include "app/gnss/BaseSetUp.h"

#include <algorithm>

#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/AntennaHeightDlg.h"
#include "app/gnss/AutoDetect.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/RoverCoordDlg.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"

namespace marvek::gnss {

namespace {

constexpr int kNoReceiverText = 5184;
constexpr int kBasePointTitle = 7486;
constexpr int kKeyedInItem = 7487;
constexpr int kAveragedItem = 7488;
constexpr int kSetUpFailedText = 7489;
constexpr int kSummaryText = 7490;
constexpr int kNoSystemText = 7492;
constexpr int kControlPointItem = 7491;
constexpr int kNoElevationText = 7469;
constexpr std::int32_t kPlanControlPoints = 1;
constexpr int kAveragingSamples = 10;
constexpr int kTransmit = 1;
constexpr int kOutputTitle = 60504, kRadioOutputItem = 60505, kInternetOutputItem = 60506, kInternetFailedText = 60507;
constexpr int kRadioOutput = 1, kInternetOutput = 2;
// The radio type of a base whose corrections leave through the receiver's own internet modem.
constexpr char16_t kInternetBaseRadio[] = u"WBX630";
constexpr int kCmrPlusOutput = 1, kPellumOutput = 2, kRtcm3Output = 1;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

struct BasePoint {
  CString name;
  CLocation geodetic{kNullValue, kNullValue, kNullValue};  // latitude, longitude (radians), height
  CLocation grid{kNullValue, kNullValue, kNullValue};      // east, north, elevation when known
};

void CopyText(char16_t* target, int capacity, const CString& text) {
  const int n = std::min(text.GetLength(), capacity - 1);
  for (int i = 0; i < n; ++i) target[i] = text[i];
  target[n] = 0;
}

// A grid point taken to geodetic through the site's coordinate system.
bool GridToBase(const CString& name, const CLocation& grid, BasePoint& point) {
  CHdwProjection* projection = GetSiteProjection();
  double latitude = 0, longitude = 0, height = 0;
  if (projection == nullptr || !projection->IsDefined() ||
      !projection->GridToGeodetic(grid.y, grid.x, grid.z, latitude, longitude, height)) {
    ShowMessageById(kNoSystemText, MB_OK);
    return false;
  }
  point.name = name;
  point.grid = grid;
  point.geodetic = CLocation(latitude, longitude, height);
  return true;
}

// A control point of the site picked on the map or from its list; it needs an elevation, since
// the base's height is its own.
bool ControlPoint(BasePoint& point) {
  if (GetSiteProjection() == nullptr || !GetSiteProjection()->IsDefined()) {
    ShowMessageById(kNoSystemText, MB_OK);
    return false;
  }
  CFSSelectPointDlg picker(kPlanControlPoints);
  picker.m_listKindMask = kPlanControlPoints;
  for (;;) {
    if (picker.DoModal() != IDOK) return false;
    const CPointRecord* chosen = picker.GetSelectedPoint();
    if (chosen == nullptr) return false;
    if (chosen->GetPosition().IsValid3D()) return GridToBase(CString(chosen->GetPointName()), chosen->GetPosition(), point);
    ShowMessageById(kNoElevationText, MB_OK);
    picker.SetSelectedPoint(nullptr);
  }
}

// The keyed-in point, taken to geodetic through the site's coordinate system.
bool KeyedInPoint(BasePoint& point) {
  CHdwProjection* projection = GetSiteProjection();
  if (projection == nullptr || !projection->IsDefined()) {
    ShowMessageById(kNoSystemText, MB_OK);
    return false;
  }
  const auto& stored = gSite.BaseStation;
  CFSEnterRoverCoordDlg dialog;
  dialog.m_north = IsValidValue(stored.Northing) ? stored.Northing : 0.0;
  dialog.m_east = IsValidValue(stored.Easting) ? stored.Easting : 0.0;
  dialog.m_elevation = IsValidValue(stored.Elevation) ? stored.Elevation : 0.0;
  dialog.m_name = stored.PointName;
  if (dialog.DoModal() != IDOK) return false;
  return GridToBase(dialog.m_name, CLocation(dialog.m_east, dialog.m_north, dialog.m_elevation), point);
}

// The receiver's own position averaged over a few readings.
bool AveragedPoint(RTK_HRECEIVER receiver, RTK_ANTENNA& antenna, BasePoint& point) {
  RTK_BASEPOSITION position{};
  if (rtkReceiverGetAutoPosForBase(receiver, kAveragingSamples, &antenna, &position) != 1) return false;
  point.name = gSite.BaseStation.PointName;
  point.geodetic = CLocation(position.latitude, position.longitude, position.height);
  return true;
}

bool ChoosePoint(RTK_HRECEIVER receiver, RTK_ANTENNA& antenna, bool moveBase, BasePoint& point) {
  if (moveBase) {
    const auto& m = gSite.MoveBase;
    point.name = m.PointName;
    point.geodetic = CLocation(m.Latitude, m.Longitude, m.Height);
    return point.geodetic.IsValid3D();
  }
  CFSAutoMenuDlg menu(nullptr);
  SetTitleById(&menu, kBasePointTitle);
  menu.AddItem(LoadResString(kControlPointItem), true, nullptr, 3);
  menu.AddItem(LoadResString(kKeyedInItem), true, nullptr, 1);
  menu.AddItem(LoadResString(kAveragedItem), true, nullptr, 2);
  menu.SetEnterItem(1);  // Enter takes the control point, as "1" does
  if (menu.DoModal() != IDOK) return false;
  if (menu.GetChosenValue() == 3) return ControlPoint(point);
  if (menu.GetChosenValue() == 1) return KeyedInPoint(point);
  if (AveragedPoint(receiver, antenna, point)) return true;
  ShowMessageById(kSetUpFailedText, MB_OK);
  return false;
}

// The base antenna of the site at the operator's measured height.
bool AskAntenna(RTK_HRECEIVER receiver, RTK_ANTENNA& antenna) {
  antenna.antennaType = gSite.AntennaType.Base;
  antenna.methodIndex = gSite.BaseAntenna.BaseAntMeasureTo;
  rtkGetAntennaParameters(receiver, &antenna);
  CFSMeasureAntennaHeightDlg height;
  height.m_height = IsValidValue(gSite.BaseAntenna.BaseAntMeasuredHeight) ? gSite.BaseAntenna.BaseAntMeasuredHeight : 0.0;
  if (height.DoModal() != IDOK) return false;
  antenna.measuredHeight = height.m_height;
  return true;
}

bool IsInternetBase() { return gSite.Receiver.RadioType == CString(kInternetBaseRadio); }

// Where the base's corrections go: asked only of a receiver with its own internet modem (the
// others send them by radio); the choice becomes the site's radio type. False when the operator
// leaves.
bool ChooseOutput(RTK_HRECEIVER receiver) {
  RTK_ZORLSTATUS status{};
  if (rtkGetZorlStatus(receiver, &status) != 1) {
    if (IsInternetBase()) SetSiteSetting(gSite.Receiver.RadioType, CString());
    return true;
  }
  CFSAutoMenuDlg menu(nullptr);
  SetTitleById(&menu, kOutputTitle);
  menu.AddItem(LoadResString(kRadioOutputItem), true, nullptr, kRadioOutput);
  menu.AddItem(LoadResString(kInternetOutputItem), true, nullptr, kInternetOutput);
  if (menu.DoModal() != IDOK) return false;
  if (menu.GetChosenValue() == kInternetOutput)
    SetSiteSetting(gSite.Receiver.RadioType, CString(kInternetBaseRadio));
  else if (IsInternetBase())
    SetSiteSetting(gSite.Receiver.RadioType, CString());
  return true;
}

// The receiver's internet session on the site's data link, and the caster through which its
// corrections leave: the receiver's own caster entry, or the site's mount point in its place;
// CMR+ (Pellum when the corrections are Pellum) and RTCM 3 as the site asks.
bool StartInternetOutput(RTK_HRECEIVER receiver) {
  const auto& zorl = gSite.ZORL;
  RTK_INTERNETSETTINGS session{};
  CopyText(session.apn, 100, zorl.APN);
  CopyText(session.user, 100, zorl.Username);
  CopyText(session.password, 100, gAllSites.ZORL.Password);
  session.context = zorl.CID;
  if (rtkStartPPP(receiver, &session) != 1) return false;
  RTK_NTRIPCASTERSETTINGS caster{};
  caster.keepText = zorl.UseReceiverSettings ? 1 : 0;
  caster.caster = zorl.NtripCaster;
  CopyText(caster.text, 100, zorl.NtripCasterMountPoint);
  caster.cmrOutput = zorl.CMRType == kCmrPlusOutput ? (gAllSites.GPS.UsePellum ? kPellumOutput : kCmrPlusOutput) : 0;
  caster.rtcmOutput = zorl.RTCMType == kRtcm3Output ? 1 : 0;
  return rtkSetNtripCaster(receiver, &caster) == 1;
}

// The receiver made a base on the point, the radio transmitting when one is connected (for an
// internet base only when the site asks for the radio too). 0, or the text that tells what failed.
int SetBaseMode(RTK_HRECEIVER receiver, const RTK_ANTENNA& antenna, const BasePoint& point) {
  RTK_BASESETUP setup{};
  CopyText(setup.name, 100, point.name);
  setup.latitude = point.geodetic.x;
  setup.longitude = point.geodetic.y;
  setup.height = point.geodetic.z;
  setup.antenna = antenna;
  setup.baseCount = std::max(gSite.Receiver.NumOfBases, 1);
  setup.baseIndex = std::max(gSite.Receiver.IndexOfBase, 0);
  setup.pellum = gAllSites.GPS.UsePellum ? 1 : 0;
  SetGnssOperationUnderWay(true);
  bool ok = rtkReceiverSetBaseMode(receiver, &setup) == 1;
  const bool internet = IsInternetBase();
  if (ok && internet && !StartInternetOutput(receiver)) {
    SetGnssOperationUnderWay(false);
    return kInternetFailedText;
  }
  if (void* radio = GnssRadioConnection(); ok && radio != nullptr && (!internet || gSite.ZORL.RadioTransmit))
    ok = rtkSetRadioMode(radio, kTransmit, gSite.Receiver.RadioMode) == 1 &&
         rtkSetCurrentRadioChannel(radio, gSite.Receiver.RadioChannel) == 1;
  SetGnssOperationUnderWay(false);
  return ok ? 0 : kSetUpFailedText;
}

void StoreBase(const RTK_ANTENNA& antenna, const BasePoint& point) {
  SetSiteSetting(gSite.BaseStation.PointName, point.name);
  SetSiteSetting(gSite.BaseStation.AtUnknownLocation, !point.grid.IsValid());
  SetSiteBaseStationLLH(point.geodetic);
  SetSiteBaseStationNEZ(point.grid);
  SetSiteSetting(gSite.BaseAntenna.BaseAntMeasuredHeight, antenna.measuredHeight);
}

// The base started, in the work report: the receiver, the antenna height and the radio or, for
// an internet base, its caster (the port the receiver gives for it, else the site's).
void ReportBase(RTK_HRECEIVER receiver, const RTK_ANTENNA& antenna, const BasePoint& point) {
  const auto& r = gSite.Receiver;
  marvek::sitedata::ReceiverReport base;
  base.receiver = r.ReceiverType;
  base.antennaHeight = antenna.measuredHeight;
  base.radioType = r.RadioType;
  base.channel = r.RadioChannel;
  base.frequencyHz = static_cast<unsigned>(std::max(r.RadioFrequency, 0));
  base.network = static_cast<unsigned>(std::max(r.RadioNetwork, 0));
  if (IsInternetBase()) {
    const auto& zorl = gSite.ZORL;
    int port = 0;
    base.ntripCaster = static_cast<unsigned>(std::max(zorl.NtripCaster, 0));
    base.port = static_cast<unsigned>(
        std::max(rtkGetZorlNtripCasterPort(receiver, zorl.NtripCaster, &port) == 1 ? port : zorl.NtripCasterPort, 0));
    base.mountPoint = zorl.NtripCasterMountPoint;
  }
  base.position = point.geodetic;
  ReportBaseStarted(base, r.ThirdPartyRadio);
}

void ShowSummary(const BasePoint& point) {
  CString latitude, longitude, text;
  latitude.Format(u"%.8f", point.geodetic.x * kDegreesPerRadian);
  longitude.Format(u"%.8f", point.geodetic.y * kDegreesPerRadian);
  text.Format(LoadResString(kSummaryText), point.name.GetString(), latitude.GetString(), longitude.GetString(),
              FormatElevation(point.geodetic.z, true).GetString());
  ShowMessage(text.GetString(), MB_OK);
}

}  // namespace

bool RunGpsBaseSetUp(bool& flag, bool moveBase) {
  (void)flag;
  RTK_HRECEIVER receiver = GnssReceiver();
  if (receiver == nullptr) {
    ShowMessageById(kNoReceiverText, MB_OK);
    return false;
  }
  RTK_ANTENNA antenna{};
  BasePoint point;
  if (!ChoosePoint(receiver, antenna, moveBase, point)) return false;
  if (!AskAntenna(receiver, antenna)) return false;
  if (!moveBase && !ChooseOutput(receiver)) return false;
  if (const int failed = SetBaseMode(receiver, antenna, point); failed != 0) {
    ShowMessageById(failed, MB_OK);
    return false;
  }
  StoreBase(antenna, point);
  ReportBase(receiver, antenna, point);
  ShowSummary(point);
  return true;
}

void SetUpGpsBase() {
  ::PauseAutoDetect(false);
  bool flag = false;
  RunGpsBaseSetUp(flag, false);
  ::ResumeAutoDetect();
}

}  // namespace marvek::gnss
