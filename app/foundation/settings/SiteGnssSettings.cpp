/*
 * Stores and writes keys of gSite that belong together. Positions go through SetPositionBlock,
 * which decides validity once and writes the flag before the values it guards. The modem setter
 * and the position check also change the installation's settings. In the setters of several keys a
 * failed write doesn't stop the later ones, and false tells that at least one of them failed.
 */
#include "app/foundation/settings/SiteGnssSettings.h"

#include <optional>

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "common/values/NullValue.h"

namespace {

auto& S = gSite;

// One null is enough: a latitude and longitude with a null height make the whole position invalid,
// and SetPositionBlock then stores null for all three.
bool IsValidPosition(const double (&values)[3]) {
  for (double v : values)
    if (IsNullValue(v)) return false;
  return true;
}

// Writes a flag-guarded position block: the flag as the position's validity, then the three
// values, or null (an empty value) for each when the position is invalid.
bool SetPositionBlock(bool& flag, double* const (&variables)[3], const double (&values)[3]) {
  const bool valid = IsValidPosition(values);
  bool ok = SetSiteSetting(flag, valid);
  // The call stands left of && so that it runs even when ok is already false; the other way round,
  // one failed write would leave the remaining variables at their old values.
  for (int i = 0; i < 3; ++i) ok = SetSiteSetting(*variables[i], valid ? values[i] : kNullValue) && ok;
  return ok;
}

// The installation's low-accuracy criteria as they were before the check went off. It holds a
// value only while the check is off.
std::optional<bool> g_lowAccuracyBeforeCheckOff;

}  // namespace

bool SetSiteBaseStationLLH(const CLocation& p) {
  auto& B = S.BaseStation;
  return SetPositionBlock(B.HasLLH, {&B.Latitude, &B.Longitude, &B.Height}, {p.x, p.y, p.z});
}

bool SetSiteBaseStationNEZ(const CLocation& p) {
  auto& B = S.BaseStation;
  // A grid position has easting in x and northing in y, so y goes first to match the order of the
  // variables.
  return SetPositionBlock(B.HasNEZ, {&B.Northing, &B.Easting, &B.Elevation}, {p.y, p.x, p.z});
}

bool SetSiteBaseFromRoverLLH(const CLocation& p) {
  auto& F = S.BaseStationFromRover;
  return SetPositionBlock(F.HasLLH, {&F.BaseLatitude, &F.BaseLongitude, &F.BaseHeight}, {p.x, p.y, p.z});
}

bool SetSiteLastSeedingPosition(const CLocation& p, double sigmaN, double sigmaE, double sigmaU) {
  auto& V = S.Arvelo;
  const double position[3] = {p.x, p.y, p.z};
  // The deviations follow the validity of the position: with a null height, a sigmaN of 0.02 is
  // stored as 0.
  const bool valid = IsValidPosition(position);
  bool ok = SetPositionBlock(V.HasLastPosForSeeding, {&V.LastPosLatitude, &V.LastPosLongitude, &V.LastPosHeight},
                             position);
  ok = SetSiteSetting(V.LastPosSigmaN, valid ? sigmaN : 0.0) && ok;
  ok = SetSiteSetting(V.LastPosSigmaE, valid ? sigmaE : 0.0) && ok;
  return SetSiteSetting(V.LastPosSigmaU, valid ? sigmaU : 0.0) && ok;
}

bool SetSiteArveloBenching(double x, double y, double z, double sigmaN, double sigmaE, double sigmaU,
                           double latitudeOffset, double longitudeOffset, double heightOffset, int method) {
  auto& V = S.Arvelo;
  // Written in this order: east before north.
  bool ok = SetSiteSetting(V.BenchOffsetX, x);
  ok = SetSiteSetting(V.BenchOffsetY, y) && ok;
  ok = SetSiteSetting(V.BenchOffsetZ, z) && ok;
  ok = SetSiteSetting(V.OffsetSigmaE, sigmaE) && ok;
  ok = SetSiteSetting(V.OffsetSigmaN, sigmaN) && ok;
  ok = SetSiteSetting(V.OffsetSigmaU, sigmaU) && ok;
  ok = SetSiteSetting(V.MeasureMethod, method) && ok;
  ok = SetSiteSetting(V.BenchOffsetLat, latitudeOffset) && ok;
  ok = SetSiteSetting(V.BenchOffsetLng, longitudeOffset) && ok;
  return SetSiteSetting(V.BenchOffsetHt, heightOffset) && ok;
}

bool SetSiteMoveBase(const CLocation& p, const CString& pointName, const CString& pointCode) {
  auto& M = S.MoveBase;
  bool ok = SetSiteSetting(M.Latitude, p.x);
  ok = SetSiteSetting(M.Longitude, p.y) && ok;
  ok = SetSiteSetting(M.Height, p.z) && ok;
  ok = SetSiteSetting(M.PointName, pointName) && ok;
  return SetSiteSetting(M.PointCode, pointCode) && ok;
}

bool SetSiteCellPhone(bool base, const CellPhoneSettings& record) {
  CellPhoneSettings& site = base ? S.BaseCellPhone : S.RoverCellPhone;
  // The site's variable takes the fitted record and its file is saved with kLeftOut, while the
  // installation receives the record as it was passed in, even when the site's save failed.
  site = FitCellPhoneFields(record);
  const bool written = SaveCellPhoneSettings(SiteIniFile(), base ? u"Base" : u"Rover", site, ModemSecrets::kLeftOut);
  const bool installation = base ? SetBaseCellPhone(record) : SetRoverCellPhone(record);
  return written && installation;
}

bool SetSiteLastRoverText(CString& variable, const CString& value) {
  auto& L = S.LastRoverSetup;
  if (&variable != &L.ConnectionInfo && &variable != &L.CorrectionsConnectionInfo && &variable != &L.SerialNum)
    return false;
  if (variable == value) return true;
  return SetSiteSetting(variable, value);
}

bool SetSiteGpsPositionCheck(bool on) {
  const bool written = SetSiteSetting(S.GPS.UseGpsPositionCheck, on);
  bool& criteria = gAllSites.GPS.UseLowAccuracyCriteria;
  // With the criteria at false, the first switch-off saves false and sets true. A second
  // switch-off must not save again, or it would save that true and switching on could no longer
  // give false back. Switching on with nothing saved leaves the installation alone.
  if (!on && !g_lowAccuracyBeforeCheckOff) {
    g_lowAccuracyBeforeCheckOff = criteria;
    SetSetting(criteria, true);
  } else if (on && g_lowAccuracyBeforeCheckOff) {
    SetSetting(criteria, *g_lowAccuracyBeforeCheckOff);
    g_lowAccuracyBeforeCheckOff.reset();
  }
  return written;
}
