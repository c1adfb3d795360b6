#pragma once
// Ellipsoids and zone groups, the two simplest record kinds.
//
// An ellipsoid is its semi-major axis and one defining second value of a definition kind (the
// component's codes 1 to 7; 1 the inverse flattening), with the inverse flattening as the
// component reports it. Stream format 1; format 0 held the axis and the inverse flattening only.
//
// A zone group gathers zones under one name and carries their grid settings (`tAziParameters`);
// only its common fields cross the component.

#include "csys/database/DatabaseRecord.h"
#include "csys/geodetic/base/AziParameters.h"

class tEllipsoidRecord : public tKartlibDatabaseRecord {
 public:
  tEllipsoidRecord() = default;
  tEllipsoidRecord(const tEllipsoidRecord&) = default;
  tEllipsoidRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tKartlibDatabaseRecord(name, exportName, isSystem, systemId) {}
  // Defined by the inverse flattening.
  tEllipsoidRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId,
                   double semiMajorAxis, double inverseFlattening);
  explicit tEllipsoidRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tEllipsoidRecord(*this); }
  tString GetKey() const override { return KindKey('1', '0'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 256; }
  RecordFamily GetFamily() const override { return RecordFamily::kEllipsoid; }

  void SetSemiMajorAxis(double value) { semiMajorAxis = value; }
  // Kind 1 with this inverse flattening.
  void SetInverseFlattening(double value);

  double semiMajorAxis = 1e308;
  double inverseFlattening = 1e308;
  uint8_t definitionKind = 1;
  double definitionValue = 1e308;
};

// The semi-minor axis the ellipsoid's defining value gives (as the component derives it); null
// for an unknown definition kind.
double EllipsoidSemiMinorAxis(const tEllipsoidRecord& ellipsoid);

class tZoneGroupRecord : public tKartlibDatabaseRecord {
 public:
  tZoneGroupRecord() = default;
  tZoneGroupRecord(const tZoneGroupRecord&) = default;
  tZoneGroupRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tKartlibDatabaseRecord(name, exportName, isSystem, systemId) {}
  explicit tZoneGroupRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tZoneGroupRecord(*this); }
  tString GetKey() const override { return KindKey('5', '0'); }
  // Same kind and, unless grid settings are skipped, the same grid settings.
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const override;
  tWString GetProgID() const override;
  int32_t GetTypeCode() const override { return 4096; }
  RecordFamily GetFamily() const override { return RecordFamily::kZoneGroup; }

  tAziParameters parameters;
};
