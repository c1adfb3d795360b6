#pragma once
// Datum records: the base every datum kind derives from. A datum refers to its ellipsoid and
// says whether it is the method its datum (the methods sharing one export name) uses by default.
// Key kind '2'; the kinds set the sub-kind.

#include "csys/database/DatabaseRecord.h"
#include "csys/database/RangeCheck.h"
#include "csys/geodetic/base/Point3D.h"

class tDatumConversionRecord : public tKartlibDatabaseRecord {
 public:
  // The common form, a format byte 0, the preferred flag and the ellipsoid reference's index.
  void Write(tOutputStream& stream) const override;
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  void StoreReferenceIndexes(tKartlibDatabase& database) override;
  void ReferencesToIds() override { ReferenceToId(ellipsoid); }
  void IdsToReferences() override { IdToReference(ellipsoid); }
  void CollectReferencedRecords(tValueDynamicArray& out) const override;
  bool IsSupportedAtVersion(double csibVersion) const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  RecordFamily GetFamily() const override { return RecordFamily::kDatum; }
  RecordReference* GetReference(RecordRole role) override {
    return role == RecordRole::kEllipsoid ? &ellipsoid : nullptr;
  }
  using tKartlibDatabaseRecord::GetReference;

  int32_t isPreferredMethod = 0;
  RecordReference ellipsoid;

 protected:
  tDatumConversionRecord() = default;
  tDatumConversionRecord(const tDatumConversionRecord&) = default;
  tDatumConversionRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tKartlibDatabaseRecord(name, exportName, isSystem, systemId) {}
  // The common form, then the datum part (a format byte other than 0: stream error 1).
  explicit tDatumConversionRecord(tInputStream& stream);
  tString DatumKey(char subKind) const { return KindKey('2', subKind); }
};

// WGS 84 itself: no transformation. Its component record is the component's own WGS 1984 datum,
// whatever this record's names say.
class tNoDatumConversionRecord : public tDatumConversionRecord {
 public:
  tNoDatumConversionRecord() = default;
  tNoDatumConversionRecord(const tNoDatumConversionRecord&) = default;
  tNoDatumConversionRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tDatumConversionRecord(name, exportName, isSystem, systemId) {}
  explicit tNoDatumConversionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tNoDatumConversionRecord(*this); }
  tString GetKey() const override { return DatumKey('0'); }
  tWString GetProgID() const override;
  // The component's WGS 1984 record with its own ellipsoid; no common fields are written.
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  int32_t GetTypeCode() const override { return 517; }
};

// Three shifts, stated from WGS 84 to the local datum (`fromWgs84` 1) or the other way (0).
class tMolodenskyRecord : public tDatumConversionRecord {
 public:
  tMolodenskyRecord() = default;
  tMolodenskyRecord(const tMolodenskyRecord&) = default;
  tMolodenskyRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tDatumConversionRecord(name, exportName, isSystem, systemId) {}
  explicit tMolodenskyRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tMolodenskyRecord(*this); }
  tString GetKey() const override { return DatumKey('1'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 513; }

  int32_t fromWgs84 = 1;
  tPoint3D translation;

 protected:
  // The Molodensky part of the stream (a seven-parameter record's first part too).
  void ReadMolodenskyPart(tInputStream& stream);
  void WriteMolodenskyPart(tOutputStream& stream) const;
};

// The Molodensky part, then three rotations (radians) and a scale factor.
class tSevenParameterRecord : public tMolodenskyRecord {
 public:
  tSevenParameterRecord() = default;
  tSevenParameterRecord(const tSevenParameterRecord&) = default;
  tSevenParameterRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tMolodenskyRecord(name, exportName, isSystem, systemId) {}
  explicit tSevenParameterRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tSevenParameterRecord(*this); }
  tString GetKey() const override { return DatumKey('3'); }
  // The seven values each present on both sides and within 1e-10; the direction is not compared.
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 515; }

  tPoint3D rotation;
  double scale = 1.0;
};

// A file of regression parameters; CSIB 1.1 and later.
class tMultipleRegressionRecord : public tDatumConversionRecord {
 public:
  tMultipleRegressionRecord() { minimumCsibVersion = 1.1; }
  tMultipleRegressionRecord(const tMultipleRegressionRecord&) = default;
  tMultipleRegressionRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tDatumConversionRecord(name, exportName, isSystem, systemId) {
    minimumCsibVersion = 1.1;
  }
  explicit tMultipleRegressionRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tMultipleRegressionRecord(*this); }
  tString GetKey() const override { return DatumKey('2'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 514; }

  tWString parametersFileName;
};

// Latitude and longitude shift grids and an optional height grid; CSIB 1.1, 1.2 with a height
// grid.
class tDatumGridRecord : public tDatumConversionRecord {
 public:
  tDatumGridRecord() { minimumCsibVersion = 1.1; }
  tDatumGridRecord(const tDatumGridRecord&) = default;
  tDatumGridRecord(const tWString& name, const tString& exportName, bool isSystem, int32_t systemId)
      : tDatumConversionRecord(name, exportName, isSystem, systemId) {
    minimumCsibVersion = 1.1;
  }
  explicit tDatumGridRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  tKartlibDatabaseRecord* Clone() const override { return new tDatumGridRecord(*this); }
  tString GetKey() const override { return DatumKey('4'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool compareGeoid) const override;
  tWString GetProgID() const override;
  HRESULT CreateComponentRecord(IUnknown** out) const override;
  HRESULT ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) override;
  int32_t GetTypeCode() const override { return 516; }

  // Names the height grid (empty: none) and sets the minimum CSIB version to match.
  void SetHeightGridFileName(const tWString& name);

  tWString latitudeGridFileName;
  tWString longitudeGridFileName;
  tWString heightGridFileName;
};

// The editor's value checks: translations within ±5,000 m; rotations within ±2π and the scale in
// [0.75, 1.25] for seven parameters.
RangeCheck CheckMolodensky(const tMolodenskyRecord& record);
RangeCheck CheckSevenParameter(const tSevenParameterRecord& record);
