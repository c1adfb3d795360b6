#pragma once
// Lists of records, shared by the editor's views and the selection wizard's pages.
//
// Every item holds a reference to its record's wrapper, with the document it belongs to and the
// menu of the item (released with the item). A record's picture is its kind's first image, + 1
// for a user-defined record, + 2 for a hidden one. The fills insert the visible records of one
// kind: hidden ones only while the document shows hidden records, and only those supported at
// the document's CSIB version.

#include <vector>

#include "platform/ui/controls/CommonControls.h"

class CKARTDBDoc;
class CKARTDBRecord;
class CKARTDBRecordArray;
class CKARTDBDatumGroupRecord;
class CKARTDBZoneGroupRecord;

// A list control that offers the notifications it sends its parent to itself first.
class CListCtrlEx : public CListCtrl {
 public:
  // Appends the indices of the selected items, in list order; returns how many.
  int GetSelectedItems(std::vector<DWORD>& items) const;
  // Takes the selected and focused states from every selected item.
  void ClearSelection();

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  // A notification of this control (WM_NOTIFY's code, or WM_COMMAND's) reflected back to it:
  // true when handled, the parent then not told.
  virtual bool OnReflectedNotify(UINT code, LPARAM lParam, LRESULT* result);
};

class CKARTDBListCtrl : public CListCtrlEx {
 public:
  // The newer coordinate-system kinds start at this code; FillZones offers them only with
  // flag kWithNewerZones.
  static constexpr int32_t kFirstNewerZoneKind = 0x60000012;
  static constexpr uint32_t kWithNewerZones = 0x200;

  // Column 0 with the text, the alignment and the client area's width (less a vertical scroll
  // bar's when asked).
  int InsertTitleColumn(unsigned textId, int format, bool leaveScrollBarRoom);
  // False when the column does not exist.
  BOOL SetColumnText(int column, const CString& text);

  // The item's index (-1 when it could not be inserted).
  int InsertRecord(int index, CKARTDBRecord* record, CKARTDBDoc* document, UINT itemMenuId);
  // Null for a negative or unknown index.
  CKARTDBRecord* GetRecord(int index) const;
  CKARTDBDoc* GetItemDocument(int index) const;
  UINT GetItemMenu(int index) const;
  // The one selected item, else -1.
  int GetSingleSelection() const;
  // Orders the items by their records' display names, ignoring letter case.
  void SortByName();

  int FillEllipsoids(CKARTDBDoc& document, UINT itemMenuId);
  int FillGeoids(CKARTDBDoc& document, UINT itemMenuId);
  int FillSites(CKARTDBDoc& document, UINT itemMenuId);
  // Groups without a visible coordinate system too.
  int FillZoneGroups(CKARTDBDoc& document, UINT itemMenuId);
  // Each group takes the document's CSIB version first.
  int FillDatumGroups(CKARTDBDoc& document, UINT itemMenuId);
  int FillDatumMethods(CKARTDBDoc& document, CKARTDBDatumGroupRecord& group, UINT itemMenuId);
  int FillZones(CKARTDBDoc& document, CKARTDBZoneGroupRecord& group, UINT itemMenuId, uint32_t flags);

  // Properties: the one selected record (a datum group's current transformation) read-only.
  bool CanShowProperties() const;
  void ShowProperties();
  // Edit: the one selected record, read-only when it is not editable; nothing for a datum
  // group. An item whose name the edit changed is inserted again.
  bool CanEditSelected() const;
  void EditSelected();

 protected:
  bool OnReflectedNotify(UINT code, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;

 private:
  // The record Properties shows for the item: a datum group's member for the CSIB version.
  CKARTDBRecord* PropertiesRecord(int index) const;
  int InsertAll(const CKARTDBRecordArray& records, CKARTDBDoc& document, UINT itemMenuId);
};
