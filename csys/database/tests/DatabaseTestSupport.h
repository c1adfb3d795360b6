#pragma once
// What the database core's tests share: the component's server library registered, the
// coordinate-system programs' texts installed, and small record kinds of the tests' own that
// stand for the real kinds where a test needs only the common fields and the references.

#include <cstdint>
#include <memory>
#include <vector>

#include "csys/database/DatumRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"

namespace marvek {
class LanguageFile;
}

namespace kartdb_test {

// The system block of a main record with its optional datum and geoid overrides or constant
// separation (1e308: none), at 1.1: built by the own builder, or through the component; empty
// when the builder gives none.
std::vector<uint8_t> OwnBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum = nullptr,
                              const tKartlibDatabaseRecord* geoid = nullptr, double separation = 1e308);
std::vector<uint8_t> ComponentBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum = nullptr,
                                    const tKartlibDatabaseRecord* geoid = nullptr, double separation = 1e308);

// Registers liboutside_csdb.so (the database component) unless this process already did; a test
// failure when it cannot.
void RegisterComponent();

// The component's registration taken away while it lives (the class objects this process cached
// released first), so that no record object can be made; put back afterwards when it was there,
// as other tests of the same process may have registered it.
class ScopedUnregisteredComponent {
 public:
  ScopedUnregisteredComponent();
  ~ScopedUnregisteredComponent();
  ScopedUnregisteredComponent(const ScopedUnregisteredComponent&) = delete;
  ScopedUnregisteredComponent& operator=(const ScopedUnregisteredComponent&) = delete;

 private:
  bool registered_;
};

// Kartdb_PC.ltk as the text source while it lives.
class ScopedKartdbTexts {
 public:
  ScopedKartdbTexts();
  ~ScopedKartdbTexts();
  ScopedKartdbTexts(const ScopedKartdbTexts&) = delete;
  ScopedKartdbTexts& operator=(const ScopedKartdbTexts&) = delete;

 private:
  std::shared_ptr<const marvek::LanguageFile> before_;
};

// A record kind with only the common fields, of a given family, type code, ProgID word and key
// characters.
struct KindInfo {
  RecordFamily family;
  int32_t typeCode;
  const char16_t* word;  // the component's class word
  char kind, subKind;
};
inline constexpr KindInfo kTestEllipsoid{RecordFamily::kEllipsoid, 256, u"EllipsoidRecord", '1', '0'};
inline constexpr KindInfo kTestGeoid{RecordFamily::kGeoid, 1025, u"GridGeoidRecord", '3', '1'};
inline constexpr KindInfo kTestGroup{RecordFamily::kZoneGroup, 4096, u"ZoneGroupRecord", '5', '0'};

class PlainRecord : public tKartlibDatabaseRecord {
 public:
  explicit PlainRecord(const KindInfo& info) : info_(info) {}
  PlainRecord(const KindInfo& info, const char16_t* name, const char* exportName, bool system = false, int32_t id = -1)
      : tKartlibDatabaseRecord(name, exportName, system, id), info_(info) {}
  PlainRecord(const KindInfo& info, tInputStream& stream) : tKartlibDatabaseRecord(stream), info_(info) {}
  tKartlibDatabaseRecord* Clone() const override { return new PlainRecord(*this); }
  tString GetKey() const override { return KindKey(info_.kind, info_.subKind); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  tWString GetProgID() const override;
  int32_t GetTypeCode() const override { return info_.typeCode; }
  RecordFamily GetFamily() const override { return info_.family; }

 private:
  KindInfo info_;
};

// A Molodensky-like datum: the datum base with its ellipsoid, and the description as its value.
class TestDatum : public tDatumConversionRecord {
 public:
  TestDatum() = default;
  TestDatum(const char16_t* name, const char* exportName, bool system = false, int32_t id = -1)
      : tDatumConversionRecord(name, exportName, system, id) {}
  explicit TestDatum(tInputStream& stream) : tDatumConversionRecord(stream) {}
  tKartlibDatabaseRecord* Clone() const override { return new TestDatum(*this); }
  tString GetKey() const override { return DatumKey('1'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool skip, bool geoid) const override;
  tWString GetProgID() const override { return tWString(u"Corvane.CoordinateSystemDatabase.MolodenskyDatumRecord"); }
  int32_t GetTypeCode() const override { return 513; }
};

// A zone: group, datum and geoid references, no values of its own.
class TestZone : public tKartlibDatabaseRecord {
 public:
  TestZone(const char16_t* name, const char* exportName, bool system = false, int32_t id = -1)
      : tKartlibDatabaseRecord(name, exportName, system, id) {}
  tKartlibDatabaseRecord* Clone() const override { return new TestZone(*this); }
  tString GetKey() const override;
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  int32_t GetTypeCode() const override { return 2062; }
  RecordFamily GetFamily() const override { return RecordFamily::kZone; }
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;

  RecordReference group, datum, geoid;
};

// A site on a zone (zone-based: depends on the zone alone unless it has a geoid of its own) or,
// without one, a lat/long site on a datum.
class TestSite : public tKartlibDatabaseRecord {
 public:
  TestSite(const char16_t* name, const char* exportName) : tKartlibDatabaseRecord(name, exportName, false, -1) {}
  tKartlibDatabaseRecord* Clone() const override { return new TestSite(*this); }
  tString GetKey() const override { return KindKey('7', '1'); }
  bool IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const override;
  int32_t GetTypeCode() const override { return 8193; }
  RecordFamily GetFamily() const override { return RecordFamily::kSite; }
  RecordReference* GetReference(RecordRole role) override;
  using tKartlibDatabaseRecord::GetReference;
  bool DependsThrough(RecordRole role) const override {
    return zone.record ? role == RecordRole::kZone || (role == RecordRole::kGeoid && !useZoneGeoid) : true;
  }

  RecordReference zone, datum, geoid;
  bool useZoneGeoid = true;
};

// A database that reads the test kinds from the component.
class TestDatabase : public tKartlibDatabase {
 protected:
  tKartlibDatabaseRecord* MakeRecordOfType(int32_t typeCode) const override;
};

}  // namespace kartdb_test
