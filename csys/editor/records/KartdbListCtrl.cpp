// Lists of records: items holding their wrapper, the fills by kind, Properties and Edit.

#include "csys/editor/records/KartdbListCtrl.h"

#include <memory>

#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RecordWrapper.h"
#include "platform/ui/controls/ListSort.h"

namespace {

// What an item's data points to.
struct RecordItem {
  // A counted reference, taken in InsertRecord once the row exists and given back when the list
  // reports the row's deletion.
  CKARTDBRecord* record;
  // A plain pointer without a reference, so the document has to outlive the row. It may be null,
  // which disables Properties and Edit for the row.
  CKARTDBDoc* document;
  UINT menuId;
};

}  // namespace

// ---- CListCtrlEx ----

int CListCtrlEx::GetSelectedItems(std::vector<DWORD>& items) const {
  // Indexes are appended to whatever the vector already holds, while the count covers only those
  // found by this call.
  int count = 0;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
    items.push_back(static_cast<DWORD>(i));
    ++count;
  }
  return count;
}

void CListCtrlEx::ClearSelection() {
  // The selection is gathered first, so the search does not run over states that are being
  // changed.
  std::vector<DWORD> selected;
  GetSelectedItems(selected);
  for (DWORD i : selected) SetItemState(static_cast<int>(i), 0, LVIS_SELECTED | LVIS_FOCUSED);
}

// Handles the notifications the parent passes back to the control. The code sits in the NMHDR for
// WM_NOTIFY and in the high word of wParam for WM_COMMAND. A true result from OnReflectedNotify
// ends the handling, anything else goes on to the base class.
BOOL CListCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && OnReflectedNotify(hdr->code, lParam, result)) return TRUE;
  } else if (message == WM_COMMAND) {
    if (OnReflectedNotify(HIWORD(wParam), lParam, result)) return TRUE;
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

bool CListCtrlEx::OnReflectedNotify(UINT, LPARAM, LRESULT*) { return false; }

// ---- CKARTDBListCtrl ----

int CKARTDBListCtrl::InsertTitleColumn(unsigned textId, int format, bool leaveScrollBarRoom) {
  CString text;
  text.LoadString(textId);
  RECT client{};
  GetClientRect(&client);
  int width = client.right - client.left;
  // Keeps a vertical scroll bar from covering the column's end and forcing a horizontal one: a 200
  // pixel client with a 17 pixel bar gives a width of 183.
  if (leaveScrollBarRoom) width -= GetSystemMetrics(SM_CXVSCROLL);
  return InsertColumn(0, text.GetString(), format, width);
}

BOOL CKARTDBListCtrl::SetColumnText(int column, const CString& text) {
  LVCOLUMN info{};
  // Asking for the width only tests that the column exists. The mask is then switched to the text
  // alone, so the column's width is left as it is.
  info.mask = LVCF_WIDTH;
  if (!GetColumn(column, &info)) return FALSE;
  // The structure takes a non-const pointer, hence the writable copy.
  std::u16string copy(text.GetString());
  info.mask = LVCF_TEXT;
  info.pszText = copy.data();
  return SetColumn(column, &info);
}

// Adds a row whose item data is a heap RecordItem. Until the insertion succeeds the unique_ptr
// owns it, so a failure frees it and leaves the record's count untouched. Afterwards the row owns
// both the item and one reference, and OnReflectedNotify gives them up. Returns the row's actual
// index, or -1 for a null record or a failed insertion.
int CKARTDBListCtrl::InsertRecord(int index, CKARTDBRecord* record, CKARTDBDoc* document, UINT itemMenuId) {
  if (!record) return -1;
  auto item = std::make_unique<RecordItem>(RecordItem{record, document, itemMenuId});
  const CString name(record->GetDisplayName().GetString());
  std::u16string text(name.GetString());
  LVITEM lv{};
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  lv.iItem = index;
  lv.pszText = text.data();
  lv.iImage = record->GetListImage();
  lv.lParam = reinterpret_cast<LPARAM>(item.get());
  const int at = InsertItem(&lv);
  if (at < 0) return -1;
  record->InternalAddRef();
  item.release();
  return at;
}

CKARTDBRecord* CKARTDBListCtrl::GetRecord(int index) const {
  // Out-of-range indexes give null, so callers can pass the -1 of GetSingleSelection straight in.
  if (index < 0 || index >= GetItemCount()) return nullptr;
  const auto* item = reinterpret_cast<const RecordItem*>(GetItemData(index));
  return item ? item->record : nullptr;
}

CKARTDBDoc* CKARTDBListCtrl::GetItemDocument(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  const auto* item = reinterpret_cast<const RecordItem*>(GetItemData(index));
  return item ? item->document : nullptr;
}

UINT CKARTDBListCtrl::GetItemMenu(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  const auto* item = reinterpret_cast<const RecordItem*>(GetItemData(index));
  return item ? item->menuId : 0;
}

int CKARTDBListCtrl::GetSingleSelection() const {
  // Gives -1 for several selected rows as well as for none.
  return GetSelectedCount() == 1 ? GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CKARTDBListCtrl::SortByName() {
  // The comparison receives the rows' item data, which are RecordItem pointers, so it reads the
  // records' current names and not the row texts. Case is ignored.
  SortListItems(
      *this,
      [](LPARAM first, LPARAM second, LPARAM) {
        const CString a(reinterpret_cast<const RecordItem*>(first)->record->GetDisplayName().GetString());
        const CString b(reinterpret_cast<const RecordItem*>(second)->record->GetDisplayName().GetString());
        return a.CompareNoCase(b.GetString());
      },
      0);
}

bool CKARTDBListCtrl::OnReflectedNotify(UINT code, LPARAM lParam, LRESULT* result) {
  // The control sends this once for each row removed, by DeleteItem or DeleteAllItems. Other codes
  // are left unhandled, LVN_DELETEALLITEMS among them, because answering that one with TRUE would
  // suppress the per-row messages this cleanup depends on.
  if (code != LVN_DELETEITEM) return false;
  const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
  if (auto* item = reinterpret_cast<RecordItem*>(nm->lParam)) {
    // Must precede the delete, as the record pointer is read from the item.
    item->record->InternalRelease();
    delete item;
  }
  *result = 0;
  return true;
}

void CKARTDBListCtrl::OnDestroy() {
  // The items' references go before the list does.
  DeleteAllItems();
  CListCtrlEx::OnDestroy();
}

int CKARTDBListCtrl::InsertAll(const CKARTDBRecordArray& records, CKARTDBDoc& document, UINT itemMenuId) {
  // Existing rows are not removed: the records go in from index 0, ahead of them. A null record is
  // skipped and not counted. In an empty list with records A, null, B, B is asked for at index 2
  // but lands at row 1, since the control appends when the index is past the end.
  int inserted = 0;
  for (int i = 0; i < records.GetCount(); ++i)
    if (InsertRecord(i, records[i], &document, itemMenuId) >= 0) ++inserted;
  return inserted;
}

int CKARTDBListCtrl::FillEllipsoids(CKARTDBDoc& document, UINT itemMenuId) {
  // The array is local, but each row takes its own reference, so the rows do not depend on it
  // after the return. The other fills work the same way.
  CKARTDBRecordArray found(true);
  document.CollectRecords(document.ellipsoidWrappers, found, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillGeoids(CKARTDBDoc& document, UINT itemMenuId) {
  CKARTDBRecordArray found(true);
  document.CollectRecords(document.geoidWrappers, found, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillSites(CKARTDBDoc& document, UINT itemMenuId) {
  CKARTDBRecordArray found(true);
  document.CollectRecords(document.siteWrappers, found, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillZoneGroups(CKARTDBDoc& document, UINT itemMenuId) {
  CKARTDBRecordArray found(true);
  document.CollectZoneGroups(found, true, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillDatumGroups(CKARTDBDoc& document, UINT itemMenuId) {
  // Brings each group's version in line with the document's, because PropertiesRecord falls back
  // to the group's own when a row has no document.
  for (int i = 0; i < document.datumGroupWrappers.GetCount(); ++i)
    static_cast<CKARTDBDatumGroupRecord*>(document.datumGroupWrappers[i])->csibVersion = document.csibVersion;
  CKARTDBRecordArray found(true);
  document.CollectRecords(document.datumGroupWrappers, found, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillDatumMethods(CKARTDBDoc& document, CKARTDBDatumGroupRecord& group, UINT itemMenuId) {
  CKARTDBRecordArray found(true);
  document.CollectRecords(group.members, found, false);
  return InsertAll(found, document, itemMenuId);
}

int CKARTDBListCtrl::FillZones(CKARTDBDoc& document, CKARTDBZoneGroupRecord& group, UINT itemMenuId, uint32_t flags) {
  CKARTDBRecordArray found(true);
  document.CollectRecords(group.zones, found, false);
  // Serves as both count and next row index, so skipped zones leave no gaps: if the second of
  // three is skipped, the others become rows 0 and 1.
  int inserted = 0;
  for (int i = 0; i < found.GetCount(); ++i) {
    CKARTDBRecord* zone = found[i];
    if (zone->kindCode >= kFirstNewerZoneKind && !(flags & kWithNewerZones)) continue;
    if (group.IsZoneKindHidden(zone->record)) continue;
    if (InsertRecord(inserted, zone, &document, itemMenuId) >= 0) ++inserted;
  }
  return inserted;
}

// A datum group is not shown itself: the member it chooses for the version stands in for it. Other
// records are returned as they are, and a bad index gives null.
CKARTDBRecord* CKARTDBListCtrl::PropertiesRecord(int index) const {
  CKARTDBRecord* record = GetRecord(index);
  if (auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(record)) {
    CKARTDBDoc* document = GetItemDocument(index);
    return group->ChooseMember(document ? document->csibVersion : group->csibVersion);
  }
  return record;
}

bool CKARTDBListCtrl::CanShowProperties() const {
  const int index = GetSingleSelection();
  CKARTDBRecord* record = index >= 0 ? PropertiesRecord(index) : nullptr;
  return record && record->HasRecord() && GetItemDocument(index);
}

void CKARTDBListCtrl::ShowProperties() {
  // Guarantees a single selected row, a record and a document for the unchecked calls below.
  if (!CanShowProperties()) return;
  const int index = GetSingleSelection();
  // The second argument asks for a read-only view, even for a record that could be edited.
  GetItemDocument(index)->EditRecord(PropertiesRecord(index), true);
}

bool CKARTDBListCtrl::CanEditSelected() const {
  // With no single selection the index is -1, and GetRecord then gives the null that the return
  // tests. The row's own record is used, without the member choice PropertiesRecord makes.
  const int index = GetSingleSelection();
  CKARTDBRecord* record = GetRecord(index);
  return record && record->IsEditable() && GetItemDocument(index);
}

void CKARTDBListCtrl::EditSelected() {
  const int index = GetSingleSelection();
  CKARTDBRecord* record = GetRecord(index);
  CKARTDBDoc* document = GetItemDocument(index);
  if (!record || !document || dynamic_cast<CKARTDBDatumGroupRecord*>(record)) return;
  // A record that is not editable is still opened, but read-only.
  const int answer = document->EditRecord(record, !record->IsEditable());
  if (answer != kIdOk) return;
  const CString name(record->GetDisplayName().GetString());
  // With an unchanged name the row stays where it is.
  if (name == GetItemText(index, 0)) return;
  // Inserted again under its new name, with the same menu; the item's reference is kept meanwhile.
  const UINT menuId = GetItemMenu(index);
  // DeleteItem releases the row's reference and frees its RecordItem, which is why the menu and
  // document are read beforehand. If the row held the sole reference, the count runs 2 here, 1
  // after DeleteItem, 2 after InsertRecord and 1 after the release, never reaching 0.
  record->InternalAddRef();
  DeleteItem(index);
  const int at = InsertRecord(index, record, document, menuId);
  record->InternalRelease();
  // Deleting the row lost its selection and focus, so both are set on the new one, unless the
  // insertion failed.
  if (at >= 0) SetItemState(at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}
