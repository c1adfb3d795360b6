/*
 * Translates the projection characters and grid texts of a job file into zone kinds and grid file
 * names, and back where records are written. Characters have one table per direction, because
 * several may be read as the same kind while a kind is written as one. Grid texts are matched by
 * substring, and the first match decides. No function keeps state or reports an error: unmatched
 * input gives a default, an empty text, 0 or the input itself.
 */
#include "app/formats/dcfile/DcCodeTables.h"

#include <cmath>
#include <numbers>

namespace {

struct KindCode {
  int kind;
  char16_t code;
};

// Kinds and the character written for each; every character here reads back as its kind, except
// ">" and "1", which read as transverse Mercator.
constexpr KindCode kKindCodes[] = {
    {kZoneScaleOnly, u'>'},         {kZoneAlbers, u'B'},         {kZoneCassini, u'9'},
    {kZoneKrovak, u'C'},            {kZoneLambert, u'5'},        {kZoneMercator, u'4'},
    {kZoneNewZealand, u'7'},        {kZoneObliqueConformalConic, u'@'}, {kZoneObliqueMercator, u'?'},
    {kZoneObliqueStereographic, u':'}, {kZonePlane, u'2'},       {kZoneRdStereographic, u';'},
    {kZone2061, u'1'},              {kZoneTransverseMercator, u'3'}, {kZoneUkNationalGrid, u'D'},
    {kZoneDenmark, u'E'},           {kZoneHungarianEov, u'F'},   {kZoneLambertTwoParallels, u'6'},
    {kZone2067, u'1'},              {kZoneDoubleStereographic, u'G'},
};

// Characters read as a kind of their own.
constexpr KindCode kReadCodes[] = {
    {kZoneAlbers, u'B'},         {kZoneCassini, u'9'},          {kZoneKrovak, u'C'},
    {kZoneLambert, u'5'},        {kZoneMercator, u'4'},         {kZoneNewZealand, u'7'},
    {kZoneObliqueConformalConic, u'@'}, {kZoneObliqueMercator, u'?'}, {kZoneObliqueMercator, u'8'},
    {kZoneObliqueStereographic, u':'}, {kZonePlane, u'2'},      {kZoneStereographic, u'<'},
    {kZoneStereographic, u'='},  {kZoneStereographic, u'A'},    {kZoneRdStereographic, u';'},
    {kZoneUkNationalGrid, u'D'}, {kZoneDenmark, u'E'},          {kZoneHungarianEov, u'F'},
    {kZoneLambertTwoParallels, u'6'}, {kZoneDoubleStereographic, u'G'},
};

bool Contains(const CString& text, const char16_t* key) { return text.Find(key) >= 0; }

struct NameKeys {
  const char16_t* first;
  const char16_t* second;
  const char16_t* file;
};

// Rows are tried in order, so the first wins when a text holds keys of several: "north/ostn02_n"
// matches the first and last north rows and gives OSTN02_N.pgf. The rows with the general keys
// "north" and "east" therefore have to stay last.
CString FileFromKeys(const CString& text, std::initializer_list<NameKeys> table) {
  for (const NameKeys& row : table) {
    if (Contains(text, row.first) || Contains(text, row.second)) return CString(row.file);
  }
  return text;
}

}  // namespace

// Transverse Mercator's own character "3" is not in the table; it gets its kind from the fallback,
// as does 0, the code of a line that ended before the column.
int ProjectionKindFromDcCode(int code) {
  for (const KindCode& row : kReadCodes) {
    if (row.code == code) return row.kind;
  }
  return kZoneTransverseMercator;
}

int DcCodeFromProjectionKind(int zoneKind, double centralLatitudeRadians) {
  // Stereographic has no row in kKindCodes, so without this branch it would come out as "1" below.
  // A caller has to test for 0 itself, since the line writer turns that code into a blank.
  if (zoneKind == kZoneStereographic) {
    constexpr double kPole = std::numbers::pi / 2;
    if (std::fabs(centralLatitudeRadians - kPole) <= 1e-12) return u'<';
    if (std::fabs(centralLatitudeRadians + kPole) <= 1e-12) return u'=';
    return 0;
  }
  for (const KindCode& row : kKindCodes) {
    if (row.kind == zoneKind) return row.code;
  }
  return u'1';
}

bool IsDcOptionsProjection(int zoneKind) {
  return zoneKind == kZoneObliqueMercator || zoneKind == kZoneUkNationalGrid || zoneKind == kZoneDenmark;
}

CString DcShiftGridNameFromFile(const CString& file) {
  if (Contains(file, u"RD.sgf")) return CString(u"RD (Netherlands)");
  if (Contains(file, u"RD2004.sgf")) return CString(u"RD 2004 (Netherlands)");
  if (Contains(file, u"Belgium.sgf")) return CString(u"Belgium 2005");
  return CString();
}

CString ShiftGridFileFromDcName(const CString& name) {
  if (Contains(name, u"RD (Netherlands)")) return CString(u"RD.sgf");
  // Both spellings are read, but DcShiftGridNameFromFile writes only the one with the blank.
  // Neither contains "RD (Netherlands)", so the test before this one does not catch them.
  if (Contains(name, u"RD2004 (Netherlands)") || Contains(name, u"RD 2004 (Netherlands)")) return CString(u"RD2004.sgf");
  if (Contains(name, u"Belgium 2005")) return CString(u"Belgium.sgf");
  return CString();
}

CString UkNorthGridFileFromDcText(const CString& text) {
  return FileFromKeys(text, {{u"OSTN02 Northing Shifts", u"ostn02_n", u"OSTN02_N.pgf"},
                             {u"OSTN97 Northing Shifts", u"ostn97_n", u"OSTN97_N.pgf"},
                             {u"UKNG North Shift Grid", u"north", u"North.pgf"}});
}

CString UkEastGridFileFromDcText(const CString& text) {
  return FileFromKeys(text, {{u"OSTN02 Easting Shifts", u"ostn02_e", u"OSTN02_E.pgf"},
                             {u"OSTN97 Easting Shifts", u"ostn97_e", u"OSTN97_E.pgf"},
                             {u"UKNG East Shift Grid", u"east", u"East.pgf"}});
}
