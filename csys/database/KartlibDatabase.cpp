#include "csys/database/KartlibDatabase.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "csys/database/DatumRecords.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/RecordKinds.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/Automation.h"
#include "platform/core/Ansi.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// `digits` hexadecimal digits of `key` from `at`; false when the key is too short or holds
// anything else there.
bool ReadHex(const tString& key, uint32_t at, uint32_t digits, uint32_t& value) {
  if (at > key.GetLength() || key.GetLength() - at < digits) return false;
  value = 0;
  for (uint32_t i = 0; i < digits; ++i) {
    const int d = HexDigit(key.GetAt(at + i));
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

bool NameAt(const tString& key, uint32_t at, uint32_t length, tString& name) {
  if (at > key.GetLength() || key.GetLength() - at < length) return false;
  name = key.Mid(at, length);
  return true;
}

bool SameText(const tString& a, const tString& b) { return a == b; }

// The fields of a system key between "\n" separators.
std::vector<tString> SplitFields(const tString& text) {
  std::vector<tString> fields;
  uint32_t start = 0;
  const uint32_t length = text.GetLength();
  for (uint32_t i = 0; i <= length; ++i) {
    if (i == length || text.GetAt(i) == '\n') {
      fields.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

// Names cut to `keep` characters (the whole when shorter).
template <class Text>
Text Cut(const Text& text, uint32_t keep) {
  return text.GetLength() <= keep ? text : text.Mid(0, keep);
}

bool IsDatumWithEllipsoid(const tKartlibDatabaseRecord* record, const tValueDynamicArray& ellipsoids) {
  return record->GetFamily() == RecordFamily::kDatum && ellipsoids.Contains(record->Referenced(RecordRole::kEllipsoid)) &&
         record->Referenced(RecordRole::kEllipsoid) != nullptr;
}

void AddDependant(DependantLists& lists, tKartlibDatabaseRecord* record, tKartlibDatabaseRecord* cause) {
  lists.records.Add(record);
  lists.causes.Add(cause);
}

// The records of the lists, each once, in order.
tValueDynamicArray Distinct(const tValueDynamicArray& records) {
  tValueDynamicArray out;
  for (uint32_t i = 0; i < records.GetCount(); ++i)
    if (!out.Contains(records[i])) out.Add(records[i]);
  return out;
}

}  // namespace

// ---- the database ------------------------------------------------------------------------------

tKartlibDatabase::tKartlibDatabase() = default;
tKartlibDatabase::~tKartlibDatabase() = default;

void tKartlibDatabase::AddRecord(tKartlibDatabaseRecord* record) {
  records_.Add(record);
  if (indexed_) IndexRecord(record);
}

bool tKartlibDatabase::DetachRecord(tKartlibDatabaseRecord* record) {
  const int32_t index = records_.IndexOf(record);
  if (index < 0) return false;
  records_.RemoveAt(static_cast<uint32_t>(index));
  ForgetIndex();
  return true;
}

void tKartlibDatabase::IndexRecord(tKartlibDatabaseRecord* record) const {
  if (record->isSystem) systemIndex_.emplace(record->systemId, record);
  const tString key = record->GetKey();
  if (!key.IsEmpty()) keyIndex_.emplace(std::string(key.GetString(), key.GetLength()), record);
}

void tKartlibDatabase::ForgetIndex() const {
  indexed_ = false;
  keyIndex_.clear();
  systemIndex_.clear();
}

tValueDynamicArray tKartlibDatabase::GetFamily(RecordFamily family) const {
  tValueDynamicArray out;
  for (uint32_t i = 0; i < records_.GetCount(); ++i)
    if (records_[i]->GetFamily() == family) out.Add(records_[i]);
  return out;
}

tValueDynamicArray tKartlibDatabase::GetTypeCode(int32_t typeCode) const {
  tValueDynamicArray out;
  for (uint32_t i = 0; i < records_.GetCount(); ++i)
    if (records_[i]->GetTypeCode() == typeCode) out.Add(records_[i]);
  return out;
}

tValueDynamicArray tKartlibDatabase::GetZonesOfGroup(const tKartlibDatabaseRecord* group) const {
  tValueDynamicArray out;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = records_[i];
    if (record->GetFamily() == RecordFamily::kZone && record->Referenced(RecordRole::kZoneGroup) == group) out.Add(record);
  }
  return out;
}

std::unordered_map<const tKartlibDatabaseRecord*, std::vector<tKartlibDatabaseRecord*>> tKartlibDatabase::GetZonesByGroup()
    const {
  std::unordered_map<const tKartlibDatabaseRecord*, std::vector<tKartlibDatabaseRecord*>> out;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = records_[i];
    if (record->GetFamily() != RecordFamily::kZone) continue;
    if (const tKartlibDatabaseRecord* group = record->Referenced(RecordRole::kZoneGroup)) out[group].push_back(record);
  }
  return out;
}

bool tKartlibDatabase::IsSameRecord(const tKartlibDatabaseRecord* a, const tKartlibDatabaseRecord* b) {
  if (!a || !b) return a == b;
  if (a->isSystem != b->isSystem) return false;
  if (a->isSystem) return a->systemId == b->systemId;
  return SameText(a->exportName, b->exportName);
}

bool tKartlibDatabase::FindRecordByKey(const tString& key, tKartlibDatabaseRecord*& out) const {
  if (!indexed_) {
    for (uint32_t i = 0; i < records_.GetCount(); ++i) IndexRecord(records_[i]);
    indexed_ = true;
  }
  uint32_t number = 0;
  if (key.GetLength() >= 13 && key.GetAt(0) == '0' && key.GetAt(1) == '0' && key.GetAt(4) == '0' &&
      ReadHex(key, 5, 8, number)) {
    auto it = systemIndex_.find(static_cast<int32_t>(number));
    if (it != systemIndex_.end() && it->second->isSystem && it->second->systemId == static_cast<int32_t>(number)) {
      out = FirstOfSameKey(it->second, key);
      return true;
    }
  } else if (auto it = keyIndex_.find(std::string(key.GetString(), key.GetLength())); it != keyIndex_.end()) {
    if (it->second->GetKey() == key) {
      out = FirstOfSameKey(it->second, key);
      return true;
    }
  }
  return FindByScan(key, out);
}

// An earlier record renamed in place since the index was built may now hold the key the index
// gives to `found`: the records before it with the same system number, or the same export name and
// key, come first. A user record's key holds its export name, so only those are keyed again.
tKartlibDatabaseRecord* tKartlibDatabase::FirstOfSameKey(tKartlibDatabaseRecord* found, const tString& key) const {
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = records_[i];
    if (record == found) break;
    if (found->isSystem) {
      if (record->isSystem && record->systemId == found->systemId) return record;
    } else if (!record->isSystem && record->exportName == found->exportName && record->GetKey() == key) {
      return record;
    }
  }
  return found;
}

bool tKartlibDatabase::FindByScan(const tString& key, tKartlibDatabaseRecord*& out) const {
  uint32_t format = 0;
  if (!ReadHex(key, 0, 2, format) || format != 0 || key.GetLength() < 4) return false;
  const char kind = key.GetAt(2);
  const char subKind = key.GetAt(3);
  if (key.GetLength() > 4 && key.GetAt(4) == '0') {
    uint32_t number = 0;
    if (!ReadHex(key, 5, 8, number)) return false;
    for (uint32_t i = 0; i < records_.GetCount(); ++i) {
      tKartlibDatabaseRecord* record = records_[i];
      if (record->isSystem && record->systemId == static_cast<int32_t>(number)) {
        out = record;
        return true;
      }
    }
    return false;
  }
  if (kind == '3' && subKind == '0') {
    out = NoGeoidRecord();
    return true;
  }
  if (key.GetLength() < 5 || key.GetAt(4) != '1') return false;
  uint32_t length = 0;
  tString name;
  if (key.GetLength() > 5 && (!ReadHex(key, 5, 2, length) || !NameAt(key, 7, length, name))) return false;
  const uint32_t afterName = key.GetLength() > 5 ? 7 + length : 5;

  tValueDynamicArray candidates(0);
  switch (kind) {
    case '1': candidates = GetEllipsoids(); break;
    case '2':
      if (subKind < '1' || subKind > '4') return false;
      candidates = GetTypeCode(kMolodenskyCode + (subKind - '1'));
      break;
    case '3': candidates = GetGeoids(); break;
    case '5': candidates = GetZoneGroups(); break;
    case '7': candidates = GetSites(); break;
    case '6': {
      const tKartlibDatabaseRecord* group = nullptr;
      const tValueDynamicArray groups = GetZoneGroups();
      if (subKind == '1') {
        uint32_t number = 0;
        if (!ReadHex(key, afterName, 8, number)) return false;
        for (uint32_t i = 0; i < groups.GetCount(); ++i)
          if (groups[i]->isSystem && groups[i]->systemId == static_cast<int32_t>(number)) group = groups[i];
      } else {
        uint32_t groupLength = 0;
        tString groupName;
        if (!ReadHex(key, afterName, 2, groupLength) || !NameAt(key, afterName + 2, groupLength, groupName)) return false;
        for (uint32_t i = 0; i < groups.GetCount(); ++i)
          if (SameText(groups[i]->exportName, groupName)) group = groups[i];
      }
      if (!group) return false;
      candidates = GetZonesOfGroup(group);
      break;
    }
    default: return false;
  }
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    if (SameText(candidates[i]->exportName, name)) {
      out = candidates[i];
      return true;
    }
  }
  return false;
}

bool tKartlibDatabase::ParseSystemKey(const tString& systemKey, tKartlibDatabaseRecord*& main,
                                      tKartlibDatabaseRecord*& datum, tKartlibDatabaseRecord*& geoid,
                                      uint8_t separation[8]) const {
  // A key that starts with "\n" has an empty main field.
  const std::vector<tString> fields = SplitFields(systemKey);
  if (fields[0].IsEmpty()) {
    main = nullptr;
  } else if (!FindRecordByKey(fields[0], main)) {
    return false;
  }
  for (std::size_t f = 1; f < fields.size(); ++f) {
    const tString& field = fields[f];
    if (field.IsEmpty()) continue;
    if (field.GetLength() > 2 && field.GetAt(2) == '2') {
      if (!FindRecordByKey(field, datum)) return false;
    } else if (field.GetLength() > 3 && field.GetAt(3) == '3') {
      uint8_t bytes[8];
      for (uint32_t i = 0; i < 8; ++i) {
        uint32_t value = 0;
        if (!ReadHex(field, 5 + 2 * i, 2, value)) return false;
        bytes[i] = static_cast<uint8_t>(value);
      }
      std::memcpy(separation, bytes, 8);
    } else if (!FindRecordByKey(field, geoid)) {
      return false;
    }
  }
  return true;
}

void tKartlibDatabase::StoreReferenceIndex(RecordReference& reference) const {
  int32_t index = -1;
  if (reference.record && positions_) {
    const auto it = positions_->find(reference.record);
    if (it != positions_->end()) index = it->second;
  } else if (reference.record) {
    index = records_.IndexOf(reference.record);
  }
  reference.index = index;
  if (index < 0) reference.record = nullptr;
}

void tKartlibDatabase::StoreAllReferenceIndexes() {
  std::unordered_map<const tKartlibDatabaseRecord*, int32_t> positions;
  positions.reserve(records_.GetCount());
  for (uint32_t i = 0; i < records_.GetCount(); ++i) positions.emplace(records_[i], static_cast<int32_t>(i));
  positions_ = &positions;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) records_[i]->StoreReferenceIndexes(*this);
  positions_ = nullptr;
}

bool tKartlibDatabase::MakeNamesUnique(const tKartlibDatabase& database, tKartlibDatabaseRecord& record) {
  return MakeNamesUnique(database, record, tValueDynamicArray(0));
}

bool tKartlibDatabase::MakeNamesUnique(const tKartlibDatabase& database, tKartlibDatabaseRecord& record,
                                       const tValueDynamicArray& ignored) {
  const RecordFamily family = record.GetFamily();
  const tKartlibDatabaseRecord* ownGroup = record.Referenced(RecordRole::kZoneGroup);
  tWString name = record.name;
  tString exportName = record.exportName;
  for (int n = 1;; ++n) {
    bool clash = false;
    for (uint32_t i = 0; i < database.GetRecordCount() && !clash; ++i) {
      const tKartlibDatabaseRecord* other = database.GetRecord(i);
      if (other == &record || other->GetFamily() != family || ignored.Contains(other)) continue;
      if (!(other->name == name) && !(other->exportName == exportName)) continue;
      if (family == RecordFamily::kZone) {
        const tKartlibDatabaseRecord* otherGroup = other->Referenced(RecordRole::kZoneGroup);
        if (!((!ownGroup && !otherGroup) || (ownGroup && otherGroup && ownGroup->name == otherGroup->name))) continue;
      }
      clash = true;
    }
    if (!clash) {
      record.name = name;
      record.exportName = exportName;
      return true;
    }
    if (n >= 1000) return false;
    char suffix[16];
    const int suffixLength = std::snprintf(suffix, sizeof suffix, " (%d)", n);
    const uint32_t keep = 32 - static_cast<uint32_t>(suffixLength);
    name = Cut(record.name, keep) + tWString(suffix);
    exportName = Cut(record.exportName, keep) + tString(suffix);
  }
}

DependantLists tKartlibDatabase::CollectDependants(const tValueDynamicArray& given) const {
  DependantLists lists;
  tValueDynamicArray ellipsoids, datums, geoids, zones, groups;
  for (uint32_t i = 0; i < given.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = given[i];
    AddDependant(lists, record, nullptr);
    switch (record->GetFamily()) {
      case RecordFamily::kEllipsoid: ellipsoids.Add(record); break;
      case RecordFamily::kDatum: datums.Add(record); break;
      case RecordFamily::kGeoid: geoids.Add(record); break;
      case RecordFamily::kZone: zones.Add(record); break;
      case RecordFamily::kZoneGroup: groups.Add(record); break;
      default: break;
    }
  }
  const tValueDynamicArray givenGeoids = geoids;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* datum = records_[i];
    if (given.Contains(datum) || !IsDatumWithEllipsoid(datum, ellipsoids)) continue;
    AddDependant(lists, datum, datum->Referenced(RecordRole::kEllipsoid));
    datums.Add(datum);
  }
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* zone = records_[i];
    if (zone->GetFamily() != RecordFamily::kZone || given.Contains(zone)) continue;
    tKartlibDatabaseRecord* datum = zone->Referenced(RecordRole::kDatum);
    tKartlibDatabaseRecord* geoid = zone->Referenced(RecordRole::kGeoid);
    bool listed = false;
    if (datum && datums.Contains(datum)) {
      AddDependant(lists, zone, datum);
      listed = true;
    }
    if (geoid && givenGeoids.Contains(geoid)) {
      AddDependant(lists, zone, geoid);
      listed = true;
    }
    // A zone cannot outlive its group: its key names the group.
    if (tKartlibDatabaseRecord* group = zone->Referenced(RecordRole::kZoneGroup); group && groups.Contains(group)) {
      AddDependant(lists, zone, group);
      listed = true;
    }
    if (listed && !zones.Contains(zone)) zones.Add(zone);
  }
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* site = records_[i];
    if (site->GetFamily() != RecordFamily::kSite || given.Contains(site)) continue;
    tKartlibDatabaseRecord* datum = site->Referenced(RecordRole::kDatum);
    tKartlibDatabaseRecord* geoid = site->Referenced(RecordRole::kGeoid);
    tKartlibDatabaseRecord* zone = site->Referenced(RecordRole::kZone);
    if (datum && site->DependsThrough(RecordRole::kDatum) && datums.Contains(datum)) AddDependant(lists, site, datum);
    if (geoid && site->DependsThrough(RecordRole::kGeoid) && givenGeoids.Contains(geoid))
      AddDependant(lists, site, geoid);
    if (zone && site->DependsThrough(RecordRole::kZone) && zones.Contains(zone)) AddDependant(lists, site, zone);
  }
  return lists;
}

int tKartlibDatabase::DeleteRecords(tValueDynamicArray records, const RecordConfirmer& confirm, void* context) {
  tValueDynamicArray list;
  for (uint32_t i = 0; i < records.GetCount(); ++i)
    if (records[i] && !records[i]->isSystem && !list.Contains(records[i])) list.Add(records[i]);
  const uint32_t given = list.GetCount();
  for (uint32_t i = 0; i < given; ++i) {
    if (list[i]->GetFamily() != RecordFamily::kZoneGroup) continue;
    const tValueDynamicArray zones = GetZonesOfGroup(list[i]);
    for (uint32_t z = 0; z < zones.GetCount(); ++z)
      if (!list.Contains(zones[z])) list.Add(zones[z]);
  }
  const DependantLists lists = CollectDependants(list);
  const int answer = confirm ? confirm(lists, context) : 0;
  if (answer == 0) return answer;
  const tValueDynamicArray doomed = Distinct(lists.records);
  for (uint32_t i = 0; i < doomed.GetCount(); ++i)
    if (DetachRecord(doomed[i])) delete doomed[i];
  return answer;
}

// ---- the upgrade -------------------------------------------------------------------------------

namespace {

// The first record of `database` of the family of `record` that names the same record; with
// `sameKind` only one of the same type code (several datum methods share one export name).
tKartlibDatabaseRecord* FindSame(const tKartlibDatabase& database, const tKartlibDatabaseRecord* record, bool sameKind) {
  for (uint32_t i = 0; i < database.GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* candidate = database.GetRecord(i);
    if (candidate->GetFamily() != record->GetFamily() || !tKartlibDatabase::IsSameRecord(candidate, record)) continue;
    if (sameKind && candidate->GetTypeCode() != record->GetTypeCode()) continue;
    return candidate;
  }
  return nullptr;
}

// The record of `database` standing for `record` of the database being replaced: one of the
// same kind first, else one of the same family; a record that the database being replaced does
// not hold (the no-geoid record) stands for itself.
tKartlibDatabaseRecord* Counterpart(const tKartlibDatabase& database, const tKartlibDatabase& old,
                                    tKartlibDatabaseRecord* record) {
  if (!record) return nullptr;
  bool held = false;
  for (uint32_t i = 0; i < old.GetRecordCount() && !held; ++i) held = old.GetRecord(i) == record;
  if (!held) return record;
  if (tKartlibDatabaseRecord* same = FindSame(database, record, true)) return same;
  return FindSame(database, record, false);
}

// The matching of a site's records during an upgrade, with the copies made for earlier sites.
class SiteCarrier {
 public:
  SiteCarrier(tKartlibDatabase& target, const tKartlibDatabase& old) : target_(target), old_(old) {}

  void Carry(tKartlibDatabaseRecord& site) {
    tKartlibDatabaseRecord* zone = site.Referenced(RecordRole::kZone);
    tKartlibDatabaseRecord* datum = site.Referenced(RecordRole::kDatum);
    tKartlibDatabaseRecord* geoid = site.Referenced(RecordRole::kGeoid);
    if (datum) site.SetReference(RecordRole::kDatum, Datum(datum));
    if (geoid) site.SetReference(RecordRole::kGeoid, Geoid(geoid));
    if (zone) site.SetReference(RecordRole::kZone, Zone(zone));
  }

 private:
  // A record of the target that is the same record with the same definition, or null.
  tKartlibDatabaseRecord* Match(tKartlibDatabaseRecord* record) const {
    if (!Held(record)) return record;
    for (uint32_t i = 0; i < target_.GetRecordCount(); ++i) {
      tKartlibDatabaseRecord* candidate = target_.GetRecord(i);
      if (candidate->GetFamily() == record->GetFamily() && tKartlibDatabase::IsSameRecord(candidate, record) &&
          candidate->IsEquivalent(*record, true, true))
        return candidate;
    }
    return nullptr;
  }
  bool Held(const tKartlibDatabaseRecord* record) const {
    for (uint32_t i = 0; i < old_.GetRecordCount(); ++i)
      if (old_.GetRecord(i) == record) return true;
    return false;
  }
  // A user copy in the target, made once per record; `fix` sets its references first.
  template <class Fix>
  tKartlibDatabaseRecord* Copy(tKartlibDatabaseRecord* record, Fix fix) {
    if (auto it = copies_.find(record); it != copies_.end()) return it->second;
    tKartlibDatabaseRecord* copy = record->Clone();
    copy->isSystem = 0;
    fix(*copy);
    tKartlibDatabase::MakeNamesUnique(target_, *copy);
    target_.AddRecord(copy);
    copies_[record] = copy;
    return copy;
  }
  tKartlibDatabaseRecord* Plain(tKartlibDatabaseRecord* record) {
    if (!record) return nullptr;
    if (tKartlibDatabaseRecord* match = Match(record)) return match;
    return Copy(record, [](tKartlibDatabaseRecord&) {});
  }
  tKartlibDatabaseRecord* Geoid(tKartlibDatabaseRecord* geoid) { return Plain(geoid); }
  tKartlibDatabaseRecord* Datum(tKartlibDatabaseRecord* datum) {
    if (!datum) return nullptr;
    tKartlibDatabaseRecord* ellipsoid = datum->Referenced(RecordRole::kEllipsoid);
    tKartlibDatabaseRecord* match = Match(datum);
    if (match && (!ellipsoid || Match(ellipsoid))) return match;
    tKartlibDatabaseRecord* newEllipsoid = Plain(ellipsoid);
    return Copy(datum, [&](tKartlibDatabaseRecord& copy) { copy.SetReference(RecordRole::kEllipsoid, newEllipsoid); });
  }
  tKartlibDatabaseRecord* Zone(tKartlibDatabaseRecord* zone) {
    tKartlibDatabaseRecord* group = zone->Referenced(RecordRole::kZoneGroup);
    tKartlibDatabaseRecord* datum = zone->Referenced(RecordRole::kDatum);
    tKartlibDatabaseRecord* geoid = zone->Referenced(RecordRole::kGeoid);
    tKartlibDatabaseRecord* ellipsoid = datum ? datum->Referenced(RecordRole::kEllipsoid) : nullptr;
    tKartlibDatabaseRecord* match = Match(zone);
    const bool allMatched = match && (!group || Match(group)) && (!datum || Match(datum)) &&
                            (!geoid || Match(geoid)) && (!ellipsoid || Match(ellipsoid));
    if (allMatched) return match;
    tKartlibDatabaseRecord* newGroup = Plain(group);
    tKartlibDatabaseRecord* newDatum = Datum(datum);
    tKartlibDatabaseRecord* newGeoid = Geoid(geoid);
    return Copy(zone, [&](tKartlibDatabaseRecord& copy) {
      copy.SetReference(RecordRole::kZoneGroup, newGroup);
      copy.SetReference(RecordRole::kDatum, newDatum);
      if (geoid) copy.SetReference(RecordRole::kGeoid, newGeoid);
    });
  }

  tKartlibDatabase& target_;
  const tKartlibDatabase& old_;
  std::unordered_map<tKartlibDatabaseRecord*, tKartlibDatabaseRecord*> copies_;
};

}  // namespace

bool tKartlibDatabase::Upgrade(tKartlibDatabase& newDatabase, const RecordConfirmer& confirmRemoved,
                               const RecordConfirmer& confirmChanged, void* document) {
  tValueDynamicArray changed, removed;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = records_[i];
    if (!record->isSystem) continue;
    const tKartlibDatabaseRecord* counterpart = nullptr;
    for (uint32_t j = 0; j < newDatabase.GetRecordCount() && !counterpart; ++j) {
      const tKartlibDatabaseRecord* candidate = newDatabase.GetRecord(j);
      if (candidate->isSystem && candidate->systemId == record->systemId) counterpart = candidate;
    }
    if (!counterpart) {
      removed.Add(record);
    } else if (!record->IsEquivalent(*counterpart, true, true)) {
      changed.Add(record);
    }
  }

  // Removed records nothing depends on go quietly; the others are asked about.
  DependantLists removedLists = CollectDependants(removed);
  DependantLists kept;
  for (uint32_t i = 0; i < removedLists.records.GetCount(); ++i) {
    tKartlibDatabaseRecord* record = removedLists.records[i];
    if (!removedLists.causes[i] && !removedLists.causes.Contains(record)) continue;
    AddDependant(kept, record, removedLists.causes[i]);
  }
  bool removalConfirmed = false;
  bool anyDependant = false;
  for (uint32_t i = 0; i < kept.causes.GetCount(); ++i) anyDependant = anyDependant || kept.causes[i] != nullptr;
  if (anyDependant) {
    if (!confirmRemoved || confirmRemoved(kept, document) == 0) return false;
    removalConfirmed = true;
  }
  const DependantLists changedLists = CollectDependants(changed);
  if (!confirmChanged || confirmChanged(changedLists, document) == 0) return false;

  for (uint32_t j = 0; j < newDatabase.GetRecordCount(); ++j) {
    tKartlibDatabaseRecord* record = newDatabase.GetRecord(j);
    if (!record->isSystem) continue;
    for (uint32_t i = 0; i < records_.GetCount(); ++i) {
      const tKartlibDatabaseRecord* old = records_[i];
      if (old->isSystem && old->isHidden && old->systemId == record->systemId) {
        record->isHidden = 1;
        break;
      }
    }
  }
  if (removalConfirmed)
    for (uint32_t i = 0; i < kept.causes.GetCount(); ++i)
      if (kept.causes[i]) kept.causes[i]->isSystem = 0;

  auto userRecords = [&](auto wanted) {
    tValueDynamicArray out;
    for (uint32_t i = 0; i < records_.GetCount(); ++i)
      if (!records_[i]->isSystem && wanted(records_[i]->GetFamily())) out.Add(records_[i]);
    return out;
  };
  const tValueDynamicArray plain = userRecords([](RecordFamily f) {
    return f != RecordFamily::kDatum && f != RecordFamily::kZone && f != RecordFamily::kSite;
  });
  for (uint32_t i = 0; i < plain.GetCount(); ++i) {
    MakeNamesUnique(newDatabase, *plain[i]);
    newDatabase.AddRecord(plain[i]->Clone());
  }
  // The methods of one datum share its export name: a method carried over does not make the next
  // one of the same datum take another name.
  const tValueDynamicArray datums = userRecords([](RecordFamily f) { return f == RecordFamily::kDatum; });
  tValueDynamicArray carriedDatums;
  for (uint32_t i = 0; i < datums.GetCount(); ++i) {
    tKartlibDatabaseRecord* datum = datums[i];
    MakeNamesUnique(newDatabase, *datum, carriedDatums);
    datum->SetReference(RecordRole::kEllipsoid,
                        Counterpart(newDatabase, *this, datum->Referenced(RecordRole::kEllipsoid)));
    tKartlibDatabaseRecord* clone = datum->Clone();
    newDatabase.AddRecord(clone);
    carriedDatums.Add(clone);
  }
  const tValueDynamicArray zones = userRecords([](RecordFamily f) { return f == RecordFamily::kZone; });
  for (uint32_t i = 0; i < zones.GetCount(); ++i) {
    tKartlibDatabaseRecord* zone = zones[i];
    MakeNamesUnique(newDatabase, *zone);
    zone->SetReference(RecordRole::kDatum, Counterpart(newDatabase, *this, zone->Referenced(RecordRole::kDatum)));
    if (tKartlibDatabaseRecord* geoid = zone->Referenced(RecordRole::kGeoid))
      zone->SetReference(RecordRole::kGeoid, Counterpart(newDatabase, *this, geoid));
    zone->SetReference(RecordRole::kZoneGroup,
                       Counterpart(newDatabase, *this, zone->Referenced(RecordRole::kZoneGroup)));
    newDatabase.AddRecord(zone->Clone());
  }
  SiteCarrier carrier(newDatabase, *this);
  const tValueDynamicArray sites = userRecords([](RecordFamily f) { return f == RecordFamily::kSite; });
  for (uint32_t i = 0; i < sites.GetCount(); ++i) {
    MakeNamesUnique(newDatabase, *sites[i]);
    carrier.Carry(*sites[i]);
    newDatabase.AddRecord(sites[i]->Clone());
  }

  // One preferred method per datum: the methods of a datum share its export name.
  const tValueDynamicArray newDatums = newDatabase.GetDatums();
  tValueDynamicArray done;
  for (uint32_t i = 0; i < newDatums.GetCount(); ++i) {
    if (done.Contains(newDatums[i])) continue;
    tValueDynamicArray group;
    for (uint32_t j = i; j < newDatums.GetCount(); ++j)
      if (newDatums[j]->exportName == newDatums[i]->exportName) group.Add(newDatums[j]);
    for (uint32_t j = 0; j < group.GetCount(); ++j) done.Add(group[j]);
    tDatumConversionRecord* chosen = nullptr;
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
      for (uint32_t j = 0; j < group.GetCount() && !chosen; ++j) {
        auto* datum = dynamic_cast<tDatumConversionRecord*>(group[j]);
        if (datum && datum->isPreferredMethod && datum->isSystem == (pass == 0 ? 0 : 1)) chosen = datum;
      }
    }
    if (!chosen) chosen = dynamic_cast<tDatumConversionRecord*>(group[0]);
    for (uint32_t j = 0; j < group.GetCount(); ++j)
      if (auto* datum = dynamic_cast<tDatumConversionRecord*>(group[j]))
        datum->isPreferredMethod = group.GetCount() > 1 && datum == chosen ? 1 : 0;
  }
  newDatabase.formatVersion_ = formatVersion_;
  return true;
}

// ---- the component -----------------------------------------------------------------------------

HRESULT tKartlibDatabase::ReadProvenanceFromComponent(IUnknown* componentDatabase) {
  provenance_.clear();
  ComPtr<marvek::csdb::IDatabaseProvenance> source;
  if (!componentDatabase || FAILED(QueryInterfaceAs(componentDatabase, source.Put()))) return S_OK;
  marvek::com::Variant pairs;
  if (HRESULT hr = source->get_Provenance(&pairs); FAILED(hr)) return hr;
  if (pairs.vt != static_cast<VARTYPE>(VT_ARRAY | VT_BSTR) || !pairs.parray) return S_OK;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(pairs.parray, 1, &lower);
  SafeArrayGetUBound(pairs.parray, 1, &upper);
  std::vector<std::u16string> texts;
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    if (HRESULT hr = SafeArrayGetElement(pairs.parray, &i, &text); FAILED(hr)) return hr;
    texts.emplace_back(text ? text : u"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
  }
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) provenance_.emplace_back(texts[i], texts[i + 1]);
  return S_OK;
}

namespace {

// The provenance as the component takes it: an array of texts, key and value alternating.
HRESULT PutProvenance(IUnknown* componentDatabase, const tKartlibDatabase::Provenance& provenance) {
  ComPtr<marvek::csdb::IDatabaseProvenance> target;
  if (HRESULT hr = QueryInterfaceAs(componentDatabase, target.Put()); FAILED(hr))
    return provenance.empty() ? S_OK : hr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(provenance.size() * 2));
  if (!array) return E_OUTOFMEMORY;
  marvek::com::Variant pairs;
  pairs.vt = VT_ARRAY | VT_BSTR;
  pairs.parray = array;
  LONG at = 0;
  for (const auto& [key, value] : provenance) {
    for (const std::u16string* text : {&key, &value}) {
      BSTR copy = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
      const HRESULT hr = copy ? SafeArrayPutElement(array, &at, copy) : E_OUTOFMEMORY;
      SysFreeString(copy);
      if (FAILED(hr)) return hr;
      ++at;
    }
  }
  return target->put_Provenance(pairs);
}

}  // namespace

HRESULT tKartlibDatabase::SaveToComponent(IUnknown* componentDatabase) const {
  if (!componentDatabase) return E_POINTER;
  ComPtr<marvek::csdb::ISystemEdit> edit;
  HRESULT hr = QueryInterfaceAs(componentDatabase, edit.Put());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = edit->put_UpgradeLevel(static_cast<SHORT>(upgradeLevel_)))) return hr;
  if (FAILED(hr = PutProvenance(componentDatabase, provenance_))) return hr;
  ComPtr<marvek::csdb::IRecordsAccess> access;
  if (FAILED(hr = QueryInterfaceAs(componentDatabase, access.Put()))) return hr;
  // A zone's object comes with a copy of its group; it is given the group stored here instead,
  // so that the stored group lists its zones when the database is read back.
  std::unordered_map<const tKartlibDatabaseRecord*, ComPtr<IUnknown>> stored;
  for (uint32_t i = 0; i < records_.GetCount(); ++i) {
    IUnknown* object = nullptr;
    hr = records_[i]->CreateComponentRecord(&object);
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
    if (FAILED(hr)) break;
    if (!held) continue;
    if (records_[i]->GetFamily() == RecordFamily::kZone) {
      auto group = stored.find(records_[i]->Referenced(RecordRole::kZoneGroup));
      ComPtr<marvek::csdb::IZoneRecord> zone;
      if (group != stored.end() && SUCCEEDED(QueryInterfaceAs(held.Get(), zone.Put())) &&
          FAILED(hr = zone->put_ZoneGroup(group->second.Get())))
        break;
    }
    if (FAILED(hr = access->Add(held.Get()))) break;
    stored[records_[i]] = held;
  }
  return hr;
}

HRESULT tKartlibDatabase::FindRecordByComponentKey(IUnknown* componentRecord, tKartlibDatabaseRecord** out) const {
  if (!out) return E_POINTER;
  ComPtr<marvek::csdb::IDatabaseRecord> record;
  HRESULT hr = QueryInterfaceAs(componentRecord, record.Put());
  if (FAILED(hr)) return hr;
  Bstr key;
  if (FAILED(hr = record->get_Key(key.Put()))) return hr;
  const std::string ansi = marvek::Utf16ToAnsi(key.View());
  tKartlibDatabaseRecord* found = nullptr;
  if (!FindRecordByKey(tString(ansi.data(), static_cast<uint32_t>(ansi.size())), found)) return E_FAIL;
  *out = found;
  return S_OK;
}

HRESULT tKartlibDatabase::ReadComponentRecord(IUnknown* componentRecord, tKartlibDatabaseRecord** inOut, bool add) {
  if (!inOut) return E_POINTER;
  ComPtr<marvek::csdb::IDatabaseRecord> record;
  HRESULT hr = QueryInterfaceAs(componentRecord, record.Put());
  if (FAILED(hr)) return hr;
  LONG type = 0;
  if (FAILED(hr = record->get_Type(&type))) return hr;
  if (type != kConstantSeparationCode) {
    tKartlibDatabaseRecord* made = MakeRecordOfType(type);
    if (!made) return E_FAIL;
    *inOut = made;
  } else if (!*inOut) {
    return E_FAIL;
  }
  hr = (*inOut)->ReadFromComponent(componentRecord, this);
  if (SUCCEEDED(hr) && add) AddRecord(*inOut);
  return hr;
}

tKartlibDatabaseRecord* tKartlibDatabase::MakeRecordOfType(int32_t typeCode) const { return MakeRecordKind(typeCode); }

tTemporaryKartlibDatabase::~tTemporaryKartlibDatabase() {
  while (records_.GetCount() > 0) records_.RemoveAt(records_.GetCount() - 1);
}

// ---- system keys -------------------------------------------------------------------------------

tString BuildSeparationToken(double separation) {
  uint8_t bytes[8];
  std::memcpy(bytes, &separation, 8);
  char text[32] = "00331";
  for (int i = 0; i < 8; ++i) std::snprintf(text + 5 + 2 * i, 3, "%02X", bytes[i]);
  return tString(text);
}

tString BuildSystemKey(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                       const tKartlibDatabaseRecord* geoid, double separation) {
  if (!main || (geoid && separation != kNullSeparation)) return tString();
  tString key = main->GetKey();
  if (datum) key += tString("\n") + datum->GetKey();
  if (geoid) key += tString("\n") + geoid->GetKey();
  if (separation != kNullSeparation) key += tString("\n") + BuildSeparationToken(separation);
  return key;
}
