// Record sets: filling from a selection, the clipboard's bytes and reading them back.

#include "csys/editor/program/RecordSets.h"

#include <algorithm>
#include <memory>

#include "csys/database/ComText.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/geodetic/base/Stream.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"

namespace {

// The bytes do not depend on the step; a large one keeps the copying of a growing block short
// (a copy of every group of a database is a megabyte).
constexpr uint32_t kStreamStep = 64 * 1024;

// The record classes by the kind codes of the bytes.
using RecordReader = tKartlibDatabaseRecord* (*)(tInputStream&);
// Every instance has the same signature, so records of unrelated classes can share one table of
// plain function pointers. The new record belongs to the caller. A constructor cannot report a
// short read by its result, so ReadList asks the stream for an error afterwards.
template <class T>
tKartlibDatabaseRecord* ReadAs(tInputStream& stream) {
  return new T(stream);
}
struct KindReader {
  int32_t code;
  RecordReader read;
};
// The codes are part of the stored bytes and must keep their values; the order of the rows is
// free, as ReaderOf searches them one by one. The top four bits give the kind that ReadList
// checks: 0x60000010 belongs to kind 6. A record class without a row can be written but not read
// back.
const KindReader kKindReaders[] = {
    {0x10000000, ReadAs<tEllipsoidRecord>},
    {0x20000001, ReadAs<tGeoidGridRecord>},
    {0x20000002, ReadAs<tSiteCalibrationGeoidRecord>},
    {0x40000001, ReadAs<tNoDatumConversionRecord>},
    {0x40000002, ReadAs<tMolodenskyRecord>},
    {0x40000003, ReadAs<tSevenParameterRecord>},
    {0x40000004, ReadAs<tMultipleRegressionRecord>},
    {0x40000005, ReadAs<tDatumGridRecord>},
    {0x50000000, ReadAs<tZoneGroupRecord>},
    {0x60000001, ReadAs<tLatLongZoneRecord>},
    {0x60000002, ReadAs<tAlbersZoneRecord>},
    {0x60000003, ReadAs<tCassiniZoneRecord>},
    {0x60000004, ReadAs<tKrovakZoneRecord>},
    {0x60000005, ReadAs<tLambertOneParallelZoneRecord>},
    {0x60000006, ReadAs<tLambertTwoParallelZoneRecord>},
    {0x60000007, ReadAs<tMercatorZoneRecord>},
    {0x60000008, ReadAs<tNZMapGridZoneRecord>},
    {0x60000009, ReadAs<tObliqueConformalCylindricalZoneRecord>},
    {0x6000000A, ReadAs<tObliqueMercatorAngleZoneRecord>},
    {0x6000000B, ReadAs<tObliqueMercatorTwoPointsZoneRecord>},
    {0x6000000C, ReadAs<tObliqueStereographicZoneRecord>},
    {0x6000000D, ReadAs<tPlaneZoneRecord>},
    {0x6000000E, ReadAs<tPolarStereographicZoneRecord>},
    {0x6000000F, ReadAs<tRDStereographicZoneRecord>},
    {0x60000010, ReadAs<tTransverseMercatorZoneRecord>},
    {0x60000011, ReadAs<tUKNationalGridZoneRecord>},
    {0x60000012, ReadAs<tDenmarkZoneRecord>},
    {0x60000013, ReadAs<tHungarianZoneRecord>},
    {0x60000014, ReadAs<tDoubleStereographicZoneRecord>},
    {0x60000015, ReadAs<tGridProjectionZoneRecord>},
    {0x70000001, ReadAs<tZoneBasedSiteRecord>},
    {0x70000002, ReadAs<tLatLongSiteRecord>},
    {0x70000003, ReadAs<tDirectSiteCalibrationRecord>},
};

RecordReader ReaderOf(int32_t code) {
  for (const KindReader& kind : kKindReaders)
    if (kind.code == code) return kind.read;
  // An unknown code cannot be skipped: an entry carries no length, so the start of the next one
  // would be unknown. ReadList therefore gives up the whole block.
  return nullptr;
}

// The code the bytes carry for a wrapper: ellipsoids and groups by their family.
int32_t KindCodeOf(const CKARTDBRecord& wrapper) {
  // The table has a single ellipsoid row, so the wrapper's own kindCode is not used for this
  // family.
  if (wrapper.record && wrapper.record->GetFamily() == RecordFamily::kEllipsoid) return 0x10000000;
  if (wrapper.record && wrapper.record->GetFamily() == RecordFamily::kZoneGroup) return CKARTDBZoneGroupRecord::kKindCode;
  // For the other families the wrapper's code goes out unchanged, so it must be one that
  // kKindReaders lists.
  return wrapper.kindCode;
}

// A wrapper of the family's class owning the record read.
CKARTDBRecord* WrapRead(tKartlibDatabaseRecord* record, int32_t code, double csibVersion) {
  // Takes the record over in every case: it ends up owned by the wrapper returned or is deleted
  // here.
  CKARTDBRecord* wrapper = nullptr;
  switch (record->GetFamily()) {
    case RecordFamily::kEllipsoid: wrapper = new CKARTDBEllipsoidRecord(record, code, true); break;
    case RecordFamily::kGeoid: wrapper = new CKARTDBGeoidRecord(record, true); break;
    case RecordFamily::kDatum: wrapper = new CKARTDBDatumMethodRecord(record, true); break;
    case RecordFamily::kZoneGroup: {
      auto* group = new CKARTDBZoneGroupRecord(record, true);
      // The version is no part of the record's bytes; it comes from the receiving document, or is
      // 1.1 without one.
      group->SetCSIBVersion(csibVersion);
      wrapper = group;
      break;
    }
    // No group can be given yet, as the zones of a block are read before its groups. The dependant
    // set's constructor joins them later.
    case RecordFamily::kZone: wrapper = new CKARTDBZoneRecord(record, nullptr); break;
    case RecordFamily::kSite: wrapper = new CKARTDBSiteRecord(record); break;
    // ReadList has already let go of the record, so it must be freed here. The null result makes
    // ReadList skip the entry without noting its identity.
    case RecordFamily::kOther: delete record; return nullptr;
  }
  // The zone and site constructors above are given no ownership flag, so it is set here for all
  // families alike.
  wrapper->ownsRecord = 1;
  return wrapper;
}

// A record format by name (the number the wrappers' formats have).
unsigned FormatNamed(const char16_t* name) { return ::RegisterClipboardFormat(name); }

// A message naming the record (its "%ls"), with the exclamation icon.
void ShowNamed(unsigned textId, const CKARTDBRecord& record) {
  CString text;
  text.LoadString(textId);
  // The name is put in as plain text, not through a formatting call, so a percent sign in it has
  // no effect.
  text.Replace(u"%ls", CString(record.GetDisplayName().GetString()).GetString());
  ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}

tMemoryInputStream StreamOver(const std::vector<uint8_t>& bytes) {
  // The stream takes a 32-bit length, so the vector must be shorter than 4 GiB.
  return tMemoryInputStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The bytes written; false when a record could not be written (a unit without a letter).
bool BytesOf(const tDynamicMemoryOutputStream& stream, std::vector<uint8_t>& bytes) {
  // Errors are checked once here, after everything is written, which is why WriteList does not
  // check after each record. On failure `bytes` keeps what it held.
  if (stream.HasError() || !stream.GetBuffer()) return false;
  // Copied, because the stream is a local of the RenderData methods and its buffer does not
  // outlive them.
  bytes.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetLength());
  return true;
}

// The grid settings a record carries; null for kinds without.
tAziParameters* GridOf(tKartlibDatabaseRecord& record) {
  // The pointer leads into the record itself, so changes made through it change the record, and it
  // is valid only as long as the record is.
  if (auto* zone = dynamic_cast<tZoneRecord*>(&record)) return &zone->grid;
  if (auto* site = dynamic_cast<tSiteRecord*>(&record)) return &site->grid;
  if (auto* group = dynamic_cast<tZoneGroupRecord*>(&record)) return &group->parameters;
  return nullptr;
}

}  // namespace

bool AppendCsibEntry(std::vector<uint8_t>& entries, const std::vector<uint8_t>& block) {
  // The entry's length is 16 bits: a longer block would make every later entry misread.
  if (block.size() > 0xFFFF) return false;
  // Low byte first: a block of 300 bytes (0x012C) gets the length bytes 2C 01, and the entry takes
  // 302 bytes.
  entries.push_back(static_cast<uint8_t>(block.size()));
  entries.push_back(static_cast<uint8_t>(block.size() >> 8));
  entries.insert(entries.end(), block.begin(), block.end());
  return true;
}

// Changes the record in place, so WriteList and IsSamePastedContent hand in a clone and the
// document's record keeps its unset codes.
void GiveUnsetGridCodesTheirDefaults(tKartlibDatabaseRecord& record) {
  tAziParameters* grid = GridOf(record);
  if (!grid) return;
  // The two codes are tested separately and by range, so values above the range are replaced as
  // well as 0. Direction 0 with orientation 2 becomes 1 and 2.
  if (grid->GetDirectionCode() < 1 || grid->GetDirectionCode() > 4) grid->SetDirectionCode(1);
  if (grid->GetOrientationCode() < 1 || grid->GetOrientationCode() > 3) grid->SetOrientationCode(3);
}

bool IsSamePastedContent(const tKartlibDatabaseRecord& existing, const tKartlibDatabaseRecord& pasted) {
  // Only the existing record needs this treatment: WriteList has already filled in the defaults of
  // a record that travelled. Without it, a record with direction 0 would differ from its own
  // pasted copy, which has 1.
  std::unique_ptr<tKartlibDatabaseRecord> normal(existing.Clone());
  GiveUnsetGridCodesTheirDefaults(*normal);
  return normal->IsEquivalent(pasted, false, true);
}

// A set may be made without a document. It can still read a block, but FillDataSource then fails
// for want of a database, and a selection brings no dependants along.
CKARTDBRecordSet::CKARTDBRecordSet(CKARTDBDoc2* document_)
    : database(document_ ? document_->GetDatabase() : nullptr), document(document_) {}

unsigned long CKARTDBRecordSet::Release() {
  // The count is a plain integer, so a set must stay on one thread. The result is kept in a local
  // because the member is gone after the delete.
  const unsigned long left = --references_;
  if (left == 0) delete this;
  return left;
}

CKARTDBRecord* CKARTDBRecordSet::GetRecord(int index, bool addReference) const {
  // The index is not checked here and counts in the current list, which SelectKindList may have
  // changed. Without `addReference` the pointer is good only while something else holds the
  // record.
  CKARTDBRecord* wrapper = current->GetAt(index);
  if (addReference) wrapper->InternalAddRef();
  return wrapper;
}

// The entry is removed by its address, not its index. That works because a list holds a wrapper
// once: AddOnce sees to it for selections, and ReadList adds new wrappers only.
void CKARTDBRecordSet::RemoveAt(int index) { current->RemoveRecord(current->GetAt(index)); }

CKARTDBRecord* CKARTDBRecordSet::DetachAt(int index) {
  CKARTDBRecord* wrapper = current->GetAt(index);
  // The caller's reference must come before the removal, which gives up the list's own and could
  // otherwise free the wrapper.
  wrapper->InternalAddRef();
  current->RemoveRecord(wrapper);
  return wrapper;
}

void CKARTDBRecordSet::AddOnce(CKARTDBRecordArray& list, CKARTDBRecord* wrapper) {
  // Wrappers are compared by address, not by content. Records shared by several selected ones,
  // such as a common ellipsoid, arrive here repeatedly and must be listed, and so written, once.
  for (int i = 0; i < list.GetCount(); ++i)
    if (list[i] == wrapper) return;
  wrapper->InternalAddRef();
  list.Add(wrapper);
}

std::vector<uint8_t> CKARTDBRecordSet::VersionBlock(const tKartlibDatabase& db) {
  // The bytes are split off by shifting, low byte first, so the result does not depend on the
  // machine's byte order. A value of 0x0102 becomes 02 01 00 00, and the block is 8 bytes long.
  const uint32_t values[2] = {db.GetFormatVersion(), db.GetUpgradeLevel()};
  std::vector<uint8_t> bytes;
  for (uint32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  return bytes;
}

std::vector<uint8_t> CKARTDBRecordSet::TextBlock() const {
  std::string text;
  AppendText(text);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // Added even when there are no keys, so the block is never empty.
  bytes.push_back(0);
  return bytes;
}

bool CKARTDBRecordSet::FillDataSource(marvek::ui::DataObject& data) const {
  // A set read from bytes has no lead record, so only a set made from a selection can be offered.
  if (!lead || !database) return false;
  std::vector<uint8_t> recordBytes;
  const unsigned format = lead->GetClipboardFormat();
  // Rendered before the first Set, so a failure leaves the data object as it was.
  if (!RenderData(format, recordBytes)) return false;
  const std::vector<uint8_t> text = TextBlock();
  // The keys as wide text too, which also reaches the desktop's clipboard for other programs.
  const std::u16string wide(text.begin(), text.end());
  // Each byte of the text, its closing NUL included, became one 16-bit unit, so the size already
  // counts the terminator. The single key "AB" gives four units with its line feed and NUL: 8
  // bytes.
  const auto* wideBytes = reinterpret_cast<const uint8_t*>(wide.c_str());
  data.Set(CF_UNICODETEXT, std::vector<uint8_t>(wideBytes, wideBytes + wide.size() * sizeof(char16_t)));
  data.Set(kClipboardTextFormat, text);
  data.Set(RegisteredNames().versionFormat, VersionBlock(*database));
  data.Set(format, std::move(recordBytes));
  // Coordinate systems and sites also travel as coordinate-system blocks for other programs.
  const RecordFamily family = lead->record ? lead->record->GetFamily() : RecordFamily::kOther;
  // This block is an extra: when it cannot be rendered it is left out and the call still succeeds.
  // The lead record alone decides whether it is tried, so a selection led by a group goes without
  // it.
  std::vector<uint8_t> csib;
  if ((family == RecordFamily::kZone || family == RecordFamily::kSite) && RenderData(RegisteredNames().csibFormat, csib))
    data.Set(RegisteredNames().csibFormat, std::move(csib));
  return true;
}

bool CKARTDBRecordSet::CopyToClipboard(HWND__* owner) {
  // Everything is rendered before the clipboard is opened. A failure therefore leaves its old
  // content alone, and the messages RenderCsib may show do not appear while the clipboard is held
  // open.
  marvek::ui::DataObject data;
  if (!FillDataSource(data)) return false;
  if (!::OpenClipboard(owner)) return false;
  ::EmptyClipboard();
  // Formats that were not filled, such as the coordinate-system block for an ellipsoid, are
  // skipped.
  for (unsigned format : {kClipboardTextFormat, static_cast<unsigned>(CF_UNICODETEXT), RegisteredNames().versionFormat,
                          lead->GetClipboardFormat(), RegisteredNames().csibFormat})
    if (const std::vector<uint8_t>* bytes = data.Get(format)) ::SetClipboardBytes(format, bytes->data(), bytes->size());
  ::CloseClipboard();
  return true;
}

void CKARTDBRecordSet::WriteList(const CKARTDBRecordArray& list, tOutputStream& stream) {
  // The count promises an entry for each wrapper, and the loop uses every wrapper's record
  // unchecked, so wrappers without a record must be kept out when the lists are filled.
  stream.WriteLong(list.GetCount());
  for (int i = 0; i < list.GetCount(); ++i) {
    const CKARTDBRecord& wrapper = *list[i];
    // A copy detaches its references, so the document's own records keep their indexes.
    std::unique_ptr<tKartlibDatabaseRecord> detached(wrapper.record->Clone());
    // Must come before Write, so that the stream form holds identities instead of references that
    // mean nothing to the reader.
    detached->ReferencesToIds();
    GiveUnsetGridCodesTheirDefaults(*detached);
    // The identity is taken from the document's record, not from the clone: it is the number by
    // which other records in the block refer to this one.
    stream.WriteLong(RecordIdOf(wrapper.record));
    stream.WriteLong(KindCodeOf(wrapper));
    detached->Write(stream);
  }
}

void CKARTDBRecordSet::ReadList(tInputStream& stream, CKARTDBRecordArray& list, std::initializer_list<int> kinds) {
  int32_t count = 0;
  stream.ReadLong(count);
  // Checked before the count is looked at, since after a failed read its value means nothing.
  if (stream.HasError()) throw RecordSetReadError(RecordSetReadError::Kind::kTruncated, "record list ends early");
  if (count < 0) throw RecordSetReadError(RecordSetReadError::Kind::kTruncated, "negative record count");
  const double version = document ? document->GetCSIBVersion() : 1.1;
  // No room is reserved from the count. One larger than the entries present simply runs into the
  // end of the stream and is reported as truncated.
  for (int32_t i = 0; i < count; ++i) {
    int32_t identity = 0, code = 0;
    stream.ReadLong(identity);
    stream.ReadLong(code);
    if (stream.HasError()) throw RecordSetReadError(RecordSetReadError::Kind::kTruncated, "record entry ends early");
    RecordReader read = ReaderOf(code);
    if (!read) throw RecordSetReadError(RecordSetReadError::Kind::kUnknownCode, "unknown record code");
    // The cast keeps the shift from spreading a sign bit. For example, 0x40000003 gives 4, which
    // is accepted for the datums but not for the zones.
    const int kind = static_cast<int>(static_cast<uint32_t>(code) >> 28);
    // The dependant set casts its zones and groups to their wrapper classes without a check, which
    // is valid only because a foreign kind stops here.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
      throw RecordSetReadError(RecordSetReadError::Kind::kWrongKind, "record of another kind in the list");
    // Held by a smart pointer until WrapRead takes it, so that the exception below frees a
    // half-read record.
    std::unique_ptr<tKartlibDatabaseRecord> record(read(stream));
    if (stream.HasError()) throw RecordSetReadError(RecordSetReadError::Kind::kTruncated, "record ends early");
    record->isHidden = 0;
    // The address is kept because release() empties the smart pointer, while the map entry is made
    // only once a wrapper exists.
    tKartlibDatabaseRecord* raw = record.get();
    CKARTDBRecord* wrapper = WrapRead(record.release(), code, version);
    if (!wrapper) continue;
    list.Add(wrapper);
    // The map only points at records owned by the wrappers. Both reading constructors clear it
    // when done, so no address stays behind after a record is removed.
    addressMap[identity] = raw;
  }
}

// The simple set.

CSimpleRecordSet::CSimpleRecordSet(CKARTDBDoc2* document_, const std::vector<CKARTDBRecord*>& selection)
    : CKARTDBRecordSet(document_) {
  for (CKARTDBRecord* wrapper : selection) {
    if (!wrapper || !wrapper->record) continue;
    // The lead takes no reference of its own; here the entry in `records` keeps it alive.
    if (!lead) lead = wrapper;
    AddOnce(records, wrapper);
  }
}

CSimpleRecordSet::CSimpleRecordSet(const std::vector<uint8_t>& bytes, CKARTDBDoc2* document_)
    : CKARTDBRecordSet(document_) {
  tMemoryInputStream stream = StreamOver(bytes);
  // Both kinds are accepted, as the constructor is not told which of the two formats the bytes
  // came from.
  ReadList(stream, records, {1, 2});
  // Ellipsoids and geoid models refer to nothing, so the identities learned are not needed.
  addressMap.clear();
}

bool CSimpleRecordSet::RenderData(unsigned format, std::vector<uint8_t>& bytes) const {
  // Either name gives the same bytes; the records held are not compared with the format asked for.
  if (format != FormatNamed(u"KARTDBEllipsoid") && format != FormatNamed(u"KARTDBGeoid")) return false;
  tDynamicMemoryOutputStream stream(kStreamStep);
  WriteList(records, stream);
  return BytesOf(stream, bytes);
}

// No record of this set refers to another, so dropping the entry is all there is to do and the two
// wrappers are not used.
void CSimpleRecordSet::ReplaceRecord(int index, CKARTDBRecord*, CKARTDBRecord*) { RemoveAt(index); }

void CSimpleRecordSet::AppendText(std::string& text) const {
  for (int i = 0; i < records.GetCount(); ++i) {
    text += records[i]->GetRecordKey().GetString();
    text += '\n';
  }
}

// The dependant set.

CDependantRecordSet::CDependantRecordSet(CKARTDBDoc2* document_, const std::vector<CKARTDBRecord*>& selection)
    : CKARTDBRecordSet(document_) {
  for (CKARTDBRecord* wrapper : selection) {
    // Unlike in the simple set, a wrapper without a record is let through, because a datum group
    // stands for its members. Such a lead ends up in none of the lists, so the set does not keep
    // it alive.
    if (!wrapper) continue;
    if (!lead) lead = wrapper;
    AddWithDependants(wrapper);
  }
}

CKARTDBRecordArray* CDependantRecordSet::ListOf(const tKartlibDatabaseRecord* record) {
  switch (record->GetFamily()) {
    case RecordFamily::kEllipsoid: return &ellipsoids;
    case RecordFamily::kGeoid: return &geoids;
    case RecordFamily::kDatum: return &datums;
    case RecordFamily::kZoneGroup: return &groups;
    case RecordFamily::kZone: return &zones;
    case RecordFamily::kSite: return &records;
    case RecordFamily::kOther: return nullptr;
  }
  return nullptr;
}

void CDependantRecordSet::AddWithDependants(CKARTDBRecord* wrapper) {
  // Works in two steps: raw records are gathered first, then each is exchanged for the document's
  // wrapper and sorted into its list. The gathered records are not searched for further
  // references, so an indirect one, such as the ellipsoid of a zone's datum, travels only if
  // CollectReferencedRecords adds it.
  tValueDynamicArray working;
  auto withDependencies = [&working](const tKartlibDatabaseRecord* record) {
    if (!record) return;
    record->CollectReferencedRecords(working);
    working.Add(const_cast<tKartlibDatabaseRecord*>(record));
  };
  if (auto* datumGroup = dynamic_cast<CKARTDBDatumGroupRecord*>(wrapper)) {
    for (int i = 0; i < datumGroup->members.GetCount(); ++i) withDependencies(datumGroup->members[i]->record);
  } else if (auto* zoneGroup = dynamic_cast<CKARTDBZoneGroupRecord*>(wrapper)) {
    // The group is added by itself so that it travels even when it has no zones. If its zones
    // bring it in again, AddOnce drops the repeat.
    if (zoneGroup->record) working.Add(zoneGroup->record);
    for (int i = 0; i < zoneGroup->zones.GetCount(); ++i) withDependencies(zoneGroup->zones[i]->record);
  } else {
    withDependencies(wrapper->record);
  }
  for (uint32_t i = 0; i < working.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = working[i];
    // The lists hold wrappers, which only the document can find for a record. A record it has no
    // wrapper for is left out, and a reference to it becomes none on the paste.
    CKARTDBRecord* found = document ? document->WrapperOf(record) : nullptr;
    if (!found || !found->record) continue;
    if (CKARTDBRecordArray* list = ListOf(found->record)) AddOnce(*list, found);
  }
}

CDependantRecordSet::CDependantRecordSet(const std::vector<uint8_t>& bytes, CKARTDBDoc2* document_)
    : CKARTDBRecordSet(document_) {
  tMemoryInputStream stream = StreamOver(bytes);
  // The order must match the loop in RenderData, since the lists carry no names. References can be
  // tied only after all six are read, because zones come before the groups they name.
  ReadList(stream, ellipsoids, {1});
  ReadList(stream, geoids, {2});
  ReadList(stream, datums, {4});
  ReadList(stream, zones, {6});
  ReadList(stream, groups, {5});
  ReadList(stream, records, {7});
  // References to what travelled become the records read; any other is none.
  for (CKARTDBRecordArray* list : {&datums, &zones, &groups, &records})
    for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->RemapReferences(addressMap);
  for (int i = 0; i < zones.GetCount(); ++i) {
    auto* zone = static_cast<CKARTDBZoneRecord*>(zones[i]);
    // Needs the remapping above: only then does the reference point at a record of this block, so
    // that it can be compared by address with the groups read.
    const tKartlibDatabaseRecord* groupRecord = zone->record->Referenced(RecordRole::kZoneGroup);
    for (int g = 0; g < groups.GetCount() && groupRecord; ++g) {
      auto* group = static_cast<CKARTDBZoneGroupRecord*>(groups[g]);
      if (group->record != groupRecord) continue;
      zone->ownerGroup = group;
      // The zone now stands in two lists, the set's and the group's, and each gives up a reference
      // of its own. The link back through ownerGroup takes none.
      zone->InternalAddRef();
      group->zones.Add(zone);
      break;
    }
  }
  addressMap.clear();
}

bool CDependantRecordSet::RenderCsib(std::vector<uint8_t>& bytes) const {
  if (!document) return false;
  // Sites take precedence, because zones in a set with sites may be there only as what the sites
  // depend on. Two sites with one shared zone give at most two entries, none for the zone.
  const CKARTDBRecordArray& systems = records.GetCount() ? records : zones;
  std::vector<uint8_t> entries;
  uint32_t count = 0;
  for (int i = 0; i < systems.GetCount(); ++i) {
    const CKARTDBRecord* system = systems[i];
    if (!system->record) continue;
    // Comparing addresses tells which list was chosen; the datum is demanded of zones only.
    if (&systems == &zones && !system->record->Referenced(RecordRole::kDatum)) {
      ShowNamed(kTextNoDatumForCsib, *system);
      continue;
    }
    VARIANT block;
    // Made empty first, so that VariantClear is valid even when building the block fails and
    // leaves it untouched.
    VariantInit(&block);
    std::vector<uint8_t> blockBytes;
    const HRESULT hr = document->BuildSystemBlock(system->record, nullptr, nullptr, kNullSeparation, nullptr, false, &block);
    const bool read = SUCCEEDED(hr) && SUCCEEDED(record_com::ReadByteArray(block, blockBytes)) && !blockBytes.empty();
    // Cleared before the early return so that a failed block is released too; the bytes have been
    // copied out by now.
    VariantClear(&block);
    // A block that cannot be built fails the whole rendering, while a missing datum or an overlong
    // block costs just that one system.
    if (!read) return false;
    if (!AppendCsibEntry(entries, blockBytes)) {
      ShowNamed(kTextCsibTooLong, *system);
      continue;
    }
    ++count;
  }
  if (count == 0) return false;
  // The count leads the block but is known only after the loop, hence the separate `entries`. One
  // system with a 300-byte block gives 01 00 00 00, 2C 01 and the block: 306 bytes.
  bytes.clear();
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
  bytes.insert(bytes.end(), entries.begin(), entries.end());
  return true;
}

bool CDependantRecordSet::RenderData(unsigned format, std::vector<uint8_t>& bytes) const {
  if (format == RegisteredNames().csibFormat) return RenderCsib(bytes);
  // All five names give the same six-list block, so the name only has to be a known one.
  // Registering a name again returns the same number, which makes the comparison work.
  bool known = false;
  for (const char16_t* name : {u"KARTDBDatumGroup", u"KARTDBDatumMethod", u"KARTDBZoneGroup", u"KARTDBZone", u"KARTDBSite"})
    known = known || FormatNamed(name) == format;
  if (!known) return false;
  // Empty lists are written too, as a count of 0, because the reader expects exactly six lists in
  // this order.
  tDynamicMemoryOutputStream stream(kStreamStep);
  for (const CKARTDBRecordArray* list : {&ellipsoids, &geoids, &datums, &zones, &groups, &records})
    WriteList(*list, stream);
  return BytesOf(stream, bytes);
}

void CDependantRecordSet::ReplaceRecord(int index, CKARTDBRecord* pasted, CKARTDBRecord* existing) {
  // Read before RemoveAt, which may free the pasted wrapper and its record. The index counts in
  // the current list, so the list of the pasted record's kind must have been selected first.
  const tKartlibDatabaseRecord* old = pasted->record;
  // Only the kinds that may refer to the pasted record's kind are looked at: ellipsoids are named
  // by datums, datums and geoids by systems and sites, groups by systems, systems by sites.
  std::vector<CKARTDBRecordArray*> referring;
  switch (old ? old->GetFamily() : RecordFamily::kOther) {
    case RecordFamily::kEllipsoid: referring = {&datums}; break;
    case RecordFamily::kDatum:
    case RecordFamily::kGeoid: referring = {&zones, &records}; break;
    case RecordFamily::kZoneGroup: referring = {&zones}; break;
    case RecordFamily::kZone: referring = {&records}; break;
    default: break;
  }
  for (CKARTDBRecordArray* list : referring)
    for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->ReplaceReference(old, existing->record);
  // Must follow the loop above: the zones that named the pasted group are recognised by now naming
  // the existing one. They are not added to the existing group's own `zones`.
  if (dynamic_cast<CKARTDBZoneGroupRecord*>(existing)) {
    for (int i = 0; i < zones.GetCount(); ++i) {
      auto* zone = static_cast<CKARTDBZoneRecord*>(zones[i]);
      if (zone->record->Referenced(RecordRole::kZoneGroup) == existing->record) zone->ownerGroup = existing;
    }
  }
  // Noted before the removal, after which the pasted pointer may serve for comparison but must not
  // be followed.
  replaced_.emplace_back(pasted, existing);
  RemoveAt(index);
  existing->SetHidden(false);
}

CKARTDBRecord* CDependantRecordSet::ReplacementOf(const CKARTDBRecord* pasted) const {
  for (const auto& [given, existing] : replaced_)
    if (given == pasted) return existing;
  return nullptr;
}

void CDependantRecordSet::AppendText(std::string& text) const {
  // Goes through all six lists whichever is current, with the dependent records ahead of what they
  // depend on, unlike the order of the bytes.
  for (const CKARTDBRecordArray* list : {&records, &zones, &groups, &datums, &geoids, &ellipsoids}) {
    for (int i = 0; i < list->GetCount(); ++i) {
      text += list->GetAt(i)->GetRecordKey().GetString();
      text += '\n';
    }
  }
}

void CDependantRecordSet::SelectKindList(int32_t code) {
  // The codes are those of whole kinds: 0x60000001, a single zone class, changes nothing, and
  // neither does 0x70000000, as sites go by 0. The choice stays for every later call that takes an
  // index.
  switch (static_cast<uint32_t>(code)) {
    case 0: current = &records; break;
    case 0x10000000: current = &ellipsoids; break;
    case 0x20000000: current = &geoids; break;
    case 0x40000000: current = &datums; break;
    case 0x50000000: current = &groups; break;
    case 0x60000000: current = &zones; break;
    default: break;
  }
}

bool CDependantRecordSet::HasZone(const CKARTDBRecord* zone) const {
  for (int i = 0; i < zones.GetCount(); ++i)
    if (zones[i] == zone) return true;
  return false;
}

CKARTDBRecord* CDependantRecordSet::GetZone(int index, bool addReference) const {
  // Indexes the zones directly, whatever list is current, so it goes with GetZoneCount and not
  // with GetCount.
  CKARTDBRecord* zone = zones[index];
  if (addReference) zone->InternalAddRef();
  return zone;
}
