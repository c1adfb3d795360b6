#pragma once
// Geoid records: the base every geoid kind derives from (key kind '3', a format byte 0 after the
// common stream form) and the no-geoid record, one for the whole program, which stands in a
// system key for "no geoid" and makes no component object.

#include "csys/database/DatabaseRecord.h"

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
