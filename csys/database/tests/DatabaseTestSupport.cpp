/*
 * Gives the database tests their shared ground: block builders, the component's registration, the
 * program's texts and the behaviour of the small test records. OwnBlock and ComponentBlock take
 * the same arguments, so that a test can set their bytes side by side. RegisterComponent and
 * ScopedUnregisteredComponent share the flag registeredHere, which has to be cleared when the
 * registration is taken away or the next RegisterComponent could return early. The test records
 * define equality, keys and references in the simplest form, and TestDatabase creates some of them
 * from type codes.
 */
#include "csys/database/tests/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComponentSystem.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/geodetic/csib/CSIB.h"
#include "platform/com/Activation.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"

namespace kartdb_test {

std::vector<uint8_t> OwnBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                              const tKartlibDatabaseRecord* geoid, double separation) {
  tRecordSystemBuilder builder(main, datum, geoid, separation, tWString(u""));
  // GetCSIB hands over ownership; a null result becomes an empty vector here and is not reported
  // as a failure.
  std::unique_ptr<tCSIB> block(builder.GetCSIB(nullptr));
  return block ? std::vector<uint8_t>(block->GetBytes(), block->GetBytes() + block->GetSize())
               : std::vector<uint8_t>();
}

std::vector<uint8_t> ComponentBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                                    const tKartlibDatabaseRecord* geoid, double separation) {
  ComponentSystem system;
  system.FromRecord(main, datum, geoid, separation);
  // Version 1.1 is asked for. The VARIANT comes on the heap: VariantClear releases its contents
  // first, then the unique_ptr frees the structure.
  std::unique_ptr<VARIANT> block(system.BuildCsib(1.1, nullptr));
  std::vector<uint8_t> bytes;
  if (block) {
    record_com::ReadByteArray(*block, bytes);
    VariantClear(block.get());
  }
  return bytes;
}

namespace {

// Looks up the ProgID alone, so no object is made and the server library need not be loaded.
bool ComponentRegistered() {
  CLSID clsid{};
  return SUCCEEDED(::CLSIDFromProgID(u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase", &clsid));
}

// Whether this process registered the component and no test has taken the registration away
// since (ScopedUnregisteredComponent).
bool registeredHere = false;

}  // namespace

void RegisterComponent() {
  // The registration rewrites the whole settings hive once per key, most of a case's time when
  // every case repeats it: a process registers once, and again after a test unregistered it.
  if (registeredHere && ComponentRegistered()) return;
  // Unsynced, as nothing here needs it to survive a power cut.
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps scoped(noSync);
  std::string error;
  // The second argument chooses the direction: false registers, true takes the registration away.
  // ASSERT leaves just this function on failure, so the flag stays false and a later call tries
  // again.
  ASSERT_EQ(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false, &error), S_OK) << error;
  registeredHere = true;
}

// The initial state is read before anything is changed, since the destructor restores by it. If
// the component was not registered, the constructor leaves the registration alone and so does the
// destructor.
ScopedUnregisteredComponent::ScopedUnregisteredComponent() : registered_(ComponentRegistered()) {
  ReleaseClassFactoryCache();
  if (!registered_) return;
  registeredHere = false;
  marvek::NoSyncFileOps noSync;
  marvek::ScopedFileOps scoped(noSync);
  std::string error;
  EXPECT_EQ(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, true, &error), S_OK) << error;
  EXPECT_FALSE(ComponentRegistered());
}

// Class objects cached during the scope are dropped before the registration returns.
ScopedUnregisteredComponent::~ScopedUnregisteredComponent() {
  ReleaseClassFactoryCache();
  if (registered_) RegisterComponent();
}

// The current file is remembered in the initializer, before the new one replaces it, so that
// nested scopes restore in reverse order.
ScopedKartdbTexts::ScopedKartdbTexts() : before_(marvek::CurrentLanguageFile()) {
  std::string error;
  std::shared_ptr<const marvek::LanguageFile> file = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
  EXPECT_TRUE(file) << MARVEK_KARTDB_LANGUAGE_FILE << ": " << error;
  marvek::SetCurrentLanguageFile(file);
}

ScopedKartdbTexts::~ScopedKartdbTexts() { marvek::SetCurrentLanguageFile(before_); }

// Records are equal when type code and description match; names do not count, so a test can make
// two equal records with different names.
bool PlainRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  const auto* plain = dynamic_cast<const PlainRecord*>(&other);
  return plain && plain->info_.typeCode == info_.typeCode && plain->description == description;
}

tWString PlainRecord::GetProgID() const {
  return tWString(u"Corvane.CoordinateSystemDatabase.") + tWString(info_.word);
}

// The exact type is compared, so a datum of another class is unequal even when its base fields
// match.
bool TestDatum::IsEquivalent(const tKartlibDatabaseRecord& other, bool skip, bool geoid) const {
  return typeid(other) == typeid(*this) && tDatumConversionRecord::IsEquivalent(other, skip, geoid) &&
         other.description == description;
}

// The second key character is '1' for a system group and '2' otherwise. The group's base key
// follows without its first five characters. A missing group or an empty group key gives an empty
// key.
tString TestZone::GetKey() const {
  tString key = KindKey('6', group.record && group.record->isSystem ? '1' : '2');
  if (key.IsEmpty() || !group.record) return tString();
  tString groupKey = group.record->BuildBaseKey();
  return groupKey.IsEmpty() ? tString() : key + groupKey.Mid(5);
}

// Description and datum decide; the group and the geoid are left out of the comparison.
bool TestZone::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  const auto* zone = dynamic_cast<const TestZone*>(&other);
  return zone && zone->description == description && tKartlibDatabase::IsSameRecord(datum.record, zone->datum.record);
}

// Returns the member itself, so a caller can change the reference through it; null means that a
// zone has no such role.
RecordReference* TestZone::GetReference(RecordRole role) {
  switch (role) {
    case RecordRole::kZoneGroup: return &group;
    case RecordRole::kDatum: return &datum;
    case RecordRole::kGeoid: return &geoid;
    default: return nullptr;
  }
}

// Two test sites count as equal whatever they hold.
bool TestSite::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  return dynamic_cast<const TestSite*>(&other) != nullptr;
}

RecordReference* TestSite::GetReference(RecordRole role) {
  switch (role) {
    case RecordRole::kZone: return &zone;
    case RecordRole::kDatum: return &datum;
    case RecordRole::kGeoid: return &geoid;
    default: return nullptr;
  }
}

// The codes match those of the test kinds. TestZone (2062) and TestSite (8193) are not listed, so
// their codes fall through to the base class and give its own records.
tKartlibDatabaseRecord* TestDatabase::MakeRecordOfType(int32_t typeCode) const {
  switch (typeCode) {
    case 256: return new PlainRecord(kTestEllipsoid);
    case 1025: return new PlainRecord(kTestGeoid);
    case 4096: return new PlainRecord(kTestGroup);
    case 513: return new TestDatum;
    default: return tKartlibDatabase::MakeRecordOfType(typeCode);
  }
}

}  // namespace kartdb_test
