// The editor's document: editing with its confirmation, and records added.

#include "csys/editor/program/KartdbDoc2.h"

#include <vector>

#include "csys/editor/program/ItemDialogs.h"

int CKARTDBDoc2::EditRecord(CKARTDBRecord* wrapper, bool readOnly) {
  if (!wrapper) return kIdCancel;
  if (openMode != 1) readOnly = true;
  if (!readOnly && database && wrapper->record) {
    tValueDynamicArray asked;
    asked.Add(wrapper->record);
    const DependantLists lists = database->CollectDependants(asked);
    if (lists.records.GetCount() > 1) {
      std::vector<CDependantRecords::Pair> pairs;
      for (uint32_t i = 0; i < lists.records.GetCount(); ++i)
        pairs.push_back({lists.records[i], i < lists.causes.GetCount() ? lists.causes[i] : nullptr});
      CDependantRecords confirm(this, pairs, 0, 0, kEditCommand, CWnd::FromHandle(GetFrame()));
      const INT_PTR answer = confirm.DoModal();
      if (answer != IDOK) return static_cast<int>(answer);
    }
  }
  const int result = wrapper->EditProperties(readOnly, GetFrame());
  if (result == kIdOk && !readOnly) SetModifiedFlag(true);
  return result;
}

void CKARTDBDoc2::AddRecord(tKartlibDatabaseRecord* record, CKARTDBRecord* wrapper) {
  if (!record || !database) return;
  record->isSystem = 0;
  database->AddRecord(record);
  // The database owns the record from now on.
  if (wrapper && wrapper->record == record) wrapper->ownsRecord = 0;
  EnterWrapper(record, wrapper);
}
