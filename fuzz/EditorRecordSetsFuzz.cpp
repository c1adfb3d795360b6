// Feeds arbitrary bytes to the editor's reader of clipboard records, as one list (ellipsoids or
// geoid models) and as six lists (every other kind). Reading must either end with
// `RecordSetReadError` or give records whose references each name a record of the same read or
// none; what was read writes and reads again to as many records. The class objects the records'
// components came from are let go after each input, as the program lets go of them when it ends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "csys/database/ComponentAccess.h"
#include "csys/editor/program/RecordSets.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ui/Clipboard.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int32_t kLists[] = {0x10000000, 0x20000000, 0x40000000, 0x60000000, 0x50000000, 0};
constexpr RecordRole kRoles[] = {RecordRole::kEllipsoid, RecordRole::kDatum, RecordRole::kGeoid, RecordRole::kZoneGroup,
                                 RecordRole::kZone};

int CountAndCheck(CDependantRecordSet& set) {
  std::set<const tKartlibDatabaseRecord*> read;
  for (int32_t list : kLists) {
    set.SelectKindList(list);
    for (int i = 0; i < set.GetCount(); ++i) read.insert(set.GetRecord(i, false)->record);
  }
  for (const tKartlibDatabaseRecord* record : read)
    for (RecordRole role : kRoles)
      if (const tKartlibDatabaseRecord* target = record->Referenced(role)) Check(read.count(target) == 1);
  return static_cast<int>(read.size());
}

struct FactoriesReleased {
  ~FactoriesReleased() { ReleaseClassFactoryCache(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FactoriesReleased released;
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    CSimpleRecordSet* simple = new CSimpleRecordSet(bytes, nullptr);
    marvek::fuzz::Reached();
    simple->Release();
  } catch (const RecordSetReadError&) {
  }
  CDependantRecordSet* set = nullptr;
  try {
    set = new CDependantRecordSet(bytes, nullptr);
  } catch (const RecordSetReadError&) {
    return 0;
  }
  marvek::fuzz::Reached();
  const int count = CountAndCheck(*set);
  std::vector<uint8_t> again;
  if (set->RenderData(::RegisterClipboardFormat(u"KARTDBZone"), again)) {
    CDependantRecordSet* back = new CDependantRecordSet(again, nullptr);
    Check(CountAndCheck(*back) == count);
    back->Release();
  }
  set->Release();
  return 0;
}
