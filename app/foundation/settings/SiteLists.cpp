/*
 * Keeps the calibration points and the monitored names in memory and carries them to and from the
 * site's INI file. The loaders fill the lists from the file, the getters hand out copies, and the
 * setters change the list first and then write. A setter can therefore return false, with no file
 * open or a write refused, while the list in memory already has its new content. The calibration
 * list is a section of numbered keys rewritten in one batch; the monitored names are a single text
 * under one key.
 */
#include "app/foundation/settings/SiteLists.h"

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/FieldParser.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"

// ClearSiteLists leaves this flag alone; ResetSiteSettings puts it back to false.
bool gSiteCalibrationValid = false;

namespace {

constexpr char16_t kCalibration[] = u"CalibrationPointList";
constexpr char16_t kValid[] = u"CalibrationValid";
constexpr char16_t kCount[] = u"NumOfPoints";
constexpr char16_t kMonitoring[] = u"AutomatedMeasurements";
constexpr char16_t kPointList[] = u"PointList";

// The record keys in the order they are written.
constexpr const char16_t* kRecordKeys[] = {u"PointName", u"Northing",  u"Easting",  u"Elevation", u"Latitude",
                                           u"Longitude", u"Height",    u"UsePoint", u"UseHoriz",  u"UseVert"};

std::vector<CalibrationPoint> g_calibration;
CStringArray g_monitoring;

// Records are numbered from 0, so the northing of the third one is under "Northing2".
CString Indexed(const char16_t* key, int i) {
  CString text;
  text.Format(u"%s%d", key, i);
  return text;
}

CalibrationPoint StoredCopy(const CalibrationPoint& p) {
  CalibrationPoint copy = p;
  // Applied on the way in and on the way out. Loaded records don't need it, as a new
  // CalibrationPoint starts with null residuals.
  for (double& r : copy.residuals) r = kNullValue;
  return copy;
}

}  // namespace

void LoadSiteCalibrationPoints(CIniFile& ini) {
  g_calibration.clear();
  gSiteCalibrationValid = ini.GetBool(kCalibration, kValid, false);
  const int count = ini.GetInt(kCalibration, kCount, 0);
  // A count that is missing, 0 or negative gives an empty list.
  for (int i = 0; i < count; ++i) {
    CalibrationPoint p;
    p.name = ini.GetString(kCalibration, Indexed(u"PointName", i), CString());
    p.northing = ini.GetDouble(kCalibration, Indexed(u"Northing", i), kNullValue);
    p.easting = ini.GetDouble(kCalibration, Indexed(u"Easting", i), kNullValue);
    p.elevation = ini.GetDouble(kCalibration, Indexed(u"Elevation", i), kNullValue);
    p.latitude = ini.GetDouble(kCalibration, Indexed(u"Latitude", i), kNullValue);
    p.longitude = ini.GetDouble(kCalibration, Indexed(u"Longitude", i), kNullValue);
    p.height = ini.GetDouble(kCalibration, Indexed(u"Height", i), kNullValue);
    // A missing flag reads as true, although a new CalibrationPoint starts with useHoriz and
    // useVert false.
    p.useHoriz = ini.GetBool(kCalibration, Indexed(u"UseHoriz", i), true);
    p.useVert = ini.GetBool(kCalibration, Indexed(u"UseVert", i), true);
    p.usePoint = ini.GetBool(kCalibration, Indexed(u"UsePoint", i), true);
    g_calibration.push_back(p);
  }
}

void GetSiteCalibrationPoints(std::vector<CalibrationPoint>& points) {
  points.clear();
  for (const CalibrationPoint& p : g_calibration) points.push_back(StoredCopy(p));
}

bool SetSiteCalibrationPoints(const std::vector<CalibrationPoint>& points) {
  g_calibration.clear();
  for (const CalibrationPoint& p : points) g_calibration.push_back(StoredCopy(p));
  CIniFile& ini = SiteIniFile();
  if (!ini.IsOpen()) return false;

  // Everything else the section holds is read before the batch, which replaces the section.
  CString valid;
  // Lookup takes the text as it stands, so an absent key stays absent after the rewrite and a
  // present one keeps its spelling.
  const bool hasValid = ini.Lookup(kCalibration, kValid, valid);
  const int oldCount = ini.GetInt(kCalibration, kCount, 0);
  struct Kept {
    CString key, value;
  };
  std::vector<Kept> stale;
  // With 5 records in the file and 3 new points, the keys numbered 3 and 4 are collected, up to
  // ten for each number, and put back after the new records. A new list that is as long or longer
  // collects nothing.
  for (int i = static_cast<int>(points.size()); i < oldCount; ++i)
    for (const char16_t* key : kRecordKeys) {
      Kept k{Indexed(key, i), CString()};
      if (ini.Lookup(kCalibration, k.key, k.value)) stale.push_back(k);
    }

  ini.BeginSectionWrite(kCalibration);
  if (hasValid) ini.WriteString(kCalibration, kValid, valid);
  ini.WriteInt(kCalibration, kCount, static_cast<int>(points.size()));
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const CalibrationPoint& p = points[i];
    ini.WriteString(kCalibration, Indexed(u"PointName", i), p.name);
    ini.WriteDouble(6, p.northing, kCalibration, Indexed(u"Northing", i));
    ini.WriteDouble(6, p.easting, kCalibration, Indexed(u"Easting", i));
    ini.WriteDouble(6, p.elevation, kCalibration, Indexed(u"Elevation", i));
    // Radians need the extra digits: on the earth's surface 1e-12 rad is about 6 micrometres,
    // while a step of 1e-6 rad would be about 6 metres.
    ini.WriteDouble(12, p.latitude, kCalibration, Indexed(u"Latitude", i));
    ini.WriteDouble(12, p.longitude, kCalibration, Indexed(u"Longitude", i));
    ini.WriteDouble(8, p.height, kCalibration, Indexed(u"Height", i));
    ini.WriteBool(kCalibration, Indexed(u"UsePoint", i), p.usePoint);
    ini.WriteBool(kCalibration, Indexed(u"UseHoriz", i), p.useHoriz);
    ini.WriteBool(kCalibration, Indexed(u"UseVert", i), p.useVert);
  }
  for (const Kept& k : stale) ini.WriteString(kCalibration, k.key, k.value);
  return ini.EndSectionWrite();
}

bool SetSiteCalibrationValid(bool valid) {
  gSiteCalibrationValid = valid;
  CIniFile& ini = SiteIniFile();
  return ini.IsOpen() && ini.WriteBool(kCalibration, kValid, valid);
}

void LoadSiteMonitoringPoints(CIniFile& ini) {
  g_monitoring.RemoveAll();
  const CString text = ini.GetString(kMonitoring, kPointList, CString());
  if (text.IsEmpty()) return;
  CFieldParser parser(text, u",", false);
  CString name;
  while (!parser.Remaining().IsEmpty() && parser.NextField(name)) g_monitoring.Add(name);
}

void GetSiteMonitoringPoints(CStringArray& names) {
  // Adds to what the caller's array holds, unlike GetSiteCalibrationPoints, which empties the list
  // first.
  for (int i = 0; i < g_monitoring.GetSize(); ++i) names.Add(g_monitoring[i]);
}

bool SetSiteMonitoringPoints(const CStringArray& names) {
  g_monitoring.RemoveAll();
  CString joined;
  for (int i = 0; i < names.GetSize(); ++i) {
    g_monitoring.Add(names[i]);
    // The names P1 and P2 become "P1,P2" with no comma at the end. An empty list writes an empty
    // text, which loads as no names.
    if (i > 0) joined += u",";
    joined += names[i];
  }
  CIniFile& ini = SiteIniFile();
  return ini.IsOpen() && WriteCStringIfChanged(ini, kMonitoring, kPointList, joined);
}

void ClearSiteLists() {
  g_calibration.clear();
  g_monitoring.RemoveAll();
}
