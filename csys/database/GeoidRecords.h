#pragma once
// Geoid records: the base every geoid kind derives from (key kind '3', a format byte 0 after the
// common stream form), grid and site-calibrated geoids, and the no-geoid record, one for the
// whole program, which stands in a system key for "no geoid" and makes no component object.

#include "csys/database/DatabaseRecord.h"
#include "csys/database/RangeCheck.h"
#include "csys/geodetic/base/Point3D.h"

class tGeoidConversionRecord : public tKartlibDatabaseRecord {
 public:
  void Write(tOutputStream& stream) const override;
  RecordFamily GetFamily() const override { return RecordFamily::kGeoid; }

 protected:
  tGeoidConversionRecord() = default;
  tGeoidConversionRecord(const tGeoidConversionRecord&) = default;
  tGeoidConversionRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tKartlibDatabaseRecord(name, exportName, isSystem, systemId) {}
  // The common form, then the geoid's format byte (not 0: stream error 1).
  explicit tGeoidConversionRecord(tInputStream& stream);
  // The common key with kind '3' and the sub-kind.
  tString GeoidKey(char subKind) const { return KindKey('3', subKind); }
};

class tNoGeoidConversionRecord : public tGeoidConversionRecord {
 public:
  tNoGeoidConversionRecord() = default;
  tNoGeoidConversionRecord(const tNoGeoidConversionRecord&) = default;
  explicit tNoGeoidConversionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tNoGeoidConversionRecord(*this); }
  tString GetKey() const override { return GeoidKey('0'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  int32_t GetTypeCode() const override { return 0; }
  // No component object: success and none.
  HRESULT CreateComponentRecord(IUnknown** out) const override;
};

// A grid file of geoid separations.
class tGeoidGridRecord : public tGeoidConversionRecord {
 public:
  tGeoidGridRecord() = default;
  tGeoidGridRecord(const tGeoidGridRecord&) = default;
  tGeoidGridRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tGeoidConversionRecord(name, exportName, isSystem, systemId) {}
  explicit tGeoidGridRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tGeoidGridRecord(*this); }
  tString GetKey() const override { return GeoidKey('1'); }
  // The same grid file, whatever the names.
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 1025; }

  tWString gridFileName;
};

// An inclined plane from a site calibration: an origin (geocentric metres), a vertical shift, two
// tilts and a scale, the last four null until set.
class tSiteCalibrationGeoidRecord : public tGeoidConversionRecord {
 public:
  tSiteCalibrationGeoidRecord() = default;
  tSiteCalibrationGeoidRecord(const tSiteCalibrationGeoidRecord&) = default;
  tSiteCalibrationGeoidRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tGeoidConversionRecord(name, exportName, isSystem, systemId) {}
  explicit tSiteCalibrationGeoidRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tSiteCalibrationGeoidRecord(*this); }
  tString GetKey() const override { return GeoidKey('2'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 1028; }

  tPoint3D origin;
  double translationZ = 1e308;
  double rotationX = 1e308;
  double rotationY = 1e308;
  double scale = 1e308;
};

// The editor's check of the plane: origin within ±6,500,000 m, translation within ±1,000 m, tilts
// within ±2π, scale in [0.75, 1.25].
RangeCheck CheckSiteCalibrationGeoid(const tSiteCalibrationGeoidRecord& record);
