#pragma once
// Zones: one coordinate system of the database, of one of 21 kinds (20 map projections and the
// geographic kind), with its zone group, datum, geoid or constant separation, grid settings, area
// of validity and shift grid file.
//
// `tZoneRecord` holds what every kind has: the common stream part (format 1; 0 had no shift grid),
// the key that names the zone group after the zone's own part, the comparison of the common part,
// the CSIB versions that can hold the zone, and the exchange with the component in its call
// order. A zone uses a geoid record or a constant separation, never both: setting the geoid
// clears the separation.
//
// The kinds (`ZoneKinds.h`) are described by one table each (parameter names, stream parts,
// component order, minimum versions) that drives shared code.

#include "csys/database/DatabaseRecord.h"
#include "csys/database/RangeCheck.h"
#include "csys/geodetic/base/AziParameters.h"

class tZoneRecord;

// The common values a zone of any kind is made from (records created from a CSIB).
struct ZoneCommonValues {
  tWString name;
  tString exportName;
  int32_t isSystem = 0;
  int32_t systemId = -1;
  tKartlibDatabaseRecord* zoneGroup = nullptr;
  tKartlibDatabaseRecord* datum = nullptr;
  tKartlibDatabaseRecord* geoid = nullptr;
  double constantSeparation = 1e308;
  tAziParameters grid;
  tWString shiftGridFileName;
  int32_t hasArea = 0;
  double southLatitude = 1e308, northLatitude = 1e308, westLongitude = 1e308, eastLongitude = 1e308;
};

class tZoneRecord : public tKartlibDatabaseRecord {
 public:
  void Write(tOutputStream& stream) const override;
  tString GetKey() const override;
  void StoreReferenceIndexes(tKartlibDatabase& database) override;
  void ReferencesToIds() override;
  void IdsToReferences() override;
  void CollectReferencedRecords(tValueDynamicArray& out) const override;
  bool IsSupportedAtVersion(double csibVersion) const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  RecordFamily GetFamily() const override { return RecordFamily::kZone; }
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;
  // A geoid set clears the constant separation.
  bool SetReference(RecordRole role, tKartlibDatabaseRecord* record) override;

  // The kind's parameters out of and into the component's parameter list.
  virtual HRESULT ReadProjectionParameters(IUnknown* /*projection*/) { return 0; }
  virtual HRESULT WriteProjectionParameters(IUnknown* /*projection*/) const { return 0; }

  // The common part of every kind's comparison (`other` is of the same kind).
  bool IsZoneEquivalent(const tZoneRecord& other, bool skipGridSettings, bool compareGeoid) const;

  tAziParameters grid;
  int32_t hasArea = 0;
  double southLatitude = 1e308;
  double northLatitude = 1e308;
  double westLongitude = 1e308;
  double eastLongitude = 1e308;
  tWString shiftGridFileName;
  RecordReference datum;
  RecordReference geoid;
  RecordReference zoneGroup;
  double constantSeparation = 1e308;
  // The four values a projection grid reports (south, north, west, east in degrees) and whether
  // they are set, as the editor's grid pages copy them; kept in the component where set
  // (`IZoneGridValues`), not in the record's stream (whose format has no place for them).
  int32_t gridValuesSet = 0;
  double gridValues[4] = {1e308, 1e308, 1e308, 1e308};

 protected:
  tZoneRecord() = default;
  tZoneRecord(const tZoneRecord&) = default;
  explicit tZoneRecord(const ZoneCommonValues& values);
  // The common part; a zone format of 2 or more is a stream error 1.
  explicit tZoneRecord(tInputStream& stream);
};

// Named parameters of the component's parameter list (`IParameterList`); each answers the first
// failing step.
HRESULT PutDoubleParameter(IUnknown* projection, const char16_t* name, double value);
HRESULT GetDoubleParameter(IUnknown* projection, const char16_t* name, double* value);
HRESULT PutStringParameter(IUnknown* projection, const char16_t* name, const tWString& text);
HRESULT GetStringParameter(IUnknown* projection, const char16_t* name, tWString& text);
HRESULT PutEnumParameter(IUnknown* projection, const char16_t* name, int32_t index);
HRESULT GetEnumParameter(IUnknown* projection, const char16_t* name, int32_t* index);
HRESULT PutBoolParameter(IUnknown* projection, const char16_t* name, bool value);
HRESULT GetBoolParameter(IUnknown* projection, const char16_t* name, bool* value);

// South (0) and north (1) within ±π/2, north not below south; west (2) and east (3) within ±π.
RangeCheck CheckAreaOfValidity(double south, double north, double west, double east);
// Latitude (0) ±π/2, longitude (1) ±π, false northing (2) ±20,000 km, false easting (3) ±30,000 km.
RangeCheck CheckOriginAndFalseOrigin(double latitude, double longitude, double northing, double easting);
// The same and the scale factor (4) in [0.05, 1.95].
RangeCheck CheckTransverseMercatorParameters(double latitude, double longitude, double northing, double easting,
                                             double scale);
inline RangeCheck CheckStandardParameters(double latitude, double longitude, double northing, double easting,
                                          double scale) {
  return CheckTransverseMercatorParameters(latitude, longitude, northing, easting, scale);
}
inline RangeCheck CheckMercatorParameters(double latitude, double longitude, double northing, double easting,
                                          double scale) {
  return CheckTransverseMercatorParameters(latitude, longitude, northing, easting, scale);
}
