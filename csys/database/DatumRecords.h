#pragma once
// Datum records: the base every datum kind derives from. A datum refers to its ellipsoid and
// says whether it is the method its datum (the methods sharing one export name) uses by default.
// Key kind '2'; the kinds set the sub-kind.

#include "csys/database/DatabaseRecord.h"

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
