// The editor document's copy and paste of records through record sets.

#include <memory>

#include "csys/database/KartlibDatabase.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/sheets/EditorTexts.h"

namespace {

// Ellipsoids and geoid models travel alone; every other kind with what it depends on.
bool TravelsAlone(const CKARTDBRecord* wrapper) {
  const RecordFamily family = wrapper->record ? wrapper->record->GetFamily() : RecordFamily::kOther;
  return family == RecordFamily::kEllipsoid || family == RecordFamily::kGeoid;
}

struct SetReleaser {
  void operator()(CKARTDBRecordSet* set) const { set->Release(); }
};
using HeldSet = std::unique_ptr<CKARTDBRecordSet, SetReleaser>;

}  // namespace

bool CKARTDBDoc2::CopyRecords(const std::vector<CKARTDBRecord*>& records) {
  if (records.empty() || !records.front() || !database) return false;
  HeldSet set(TravelsAlone(records.front()) ? static_cast<CKARTDBRecordSet*>(new CSimpleRecordSet(this, records))
                                            : new CDependantRecordSet(this, records));
  return set->CopyToClipboard(GetFrame());
}

bool CKARTDBDoc2::AcceptsVersion(const std::vector<uint8_t>& versionBlock) const {
  return database && versionBlock == CKARTDBRecordSet::VersionBlock(*database);
}

CKARTDBRecord* CKARTDBDoc2::ResolvePasteConflict(CKARTDBRecord* record, CKARTDBRecordArray* array, int& identical) {
  identical = 0;
  if (!record || !array) return record;
  CKARTDBRecord* found = nullptr;
  const tWString name = record->GetDisplayName();
  for (int i = 0; i < array->GetCount() && !found; ++i)
    if (array->GetAt(i) != record && array->GetAt(i)->GetDisplayName() == name) found = array->GetAt(i);
  const tString exportName = record->GetExportName();
  for (int i = 0; i < array->GetCount() && !found; ++i)
    if (array->GetAt(i) != record && array->GetAt(i)->GetExportName() == exportName) found = array->GetAt(i);
  if (!found) return record;
  // The same record only when both names agree as well: a record under another export name
  // has another key, which other programs' references name.
  if (found->kindCode == record->kindCode && found->record && record->record &&
      found->GetDisplayName() == name && found->GetExportName() == exportName &&
      found->record->IsEquivalent(*record->record, false, true)) {
    found->SetHidden(false);
    identical = 1;
    return found;
  }
  CPasteNameConflictDialog dialog(record, found, array, this, CWnd::FromHandle(GetFrame()));
  return dialog.DoModal() == IDOK ? record : nullptr;
}

int CKARTDBDoc2::ResolveConflicts(CKARTDBRecordSet& set, CKARTDBRecordArray* array) {
  for (int i = 0; i < set.GetCount();) {
    CKARTDBRecord* pasted = set.GetRecord(i, false);
    int identical = 0;
    CKARTDBRecord* kept = ResolvePasteConflict(pasted, array, identical);
    if (!kept) return 0;
    if (identical) {
      set.ReplaceRecord(i, pasted, kept);
      continue;
    }
    ++i;
  }
  return 1;
}

int CKARTDBDoc2::AddPastedRecords(CKARTDBRecordSet& set, CKARTDBRecordArray& array) {
  const int count = set.GetCount();
  for (int i = 0; i < count; ++i) {
    CKARTDBRecord* wrapper = set.GetRecord(i, true);
    wrapper->ownsRecord = 0;
    array.Add(wrapper);
    AddRecord(wrapper->record, wrapper);
  }
  return count;
}

int CKARTDBDoc2::PasteRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data) {
  if (!array) return 0;
  try {
    HeldSet set(new CSimpleRecordSet(data, this));
    if (ResolveConflicts(*set, array)) AddPastedRecords(*set, *array);
    SetModifiedFlag(true);
    UpdateAllViews();
    return 1;
  } catch (const std::exception&) {
    kartdb_editor::ShowText(kTextPasteFailed);
    return 0;
  }
}
