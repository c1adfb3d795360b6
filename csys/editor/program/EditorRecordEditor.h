#pragma once
// The record editors the editor program installs (SetRecordEditor): the dialogs and sheets of
// the record kinds over the program's document. Kinds whose editor is not built answer Cancel.

#include "csys/database/RecordWrapper.h"

class CKARTDBDoc;

class CEditorRecordEditor : public RecordEditor {
 public:
  explicit CEditorRecordEditor(CKARTDBDoc* document) : document_(document) {}

  int EditEllipsoid(HWND__* parent, CKARTDBEllipsoidRecord& wrapper, bool readOnly) override;
  int EditZoneGroup(HWND__* parent, CKARTDBZoneGroupRecord& wrapper, bool readOnly) override;
  int EditDatum(HWND__* parent, CKARTDBDatumMethodRecord& wrapper, bool readOnly) override;
  int EditGeoid(HWND__* parent, CKARTDBGeoidRecord& wrapper, bool readOnly) override;
  int EditZone(HWND__* parent, CKARTDBZoneRecord& wrapper, bool readOnly, bool wizard) override;
  int EditSite(HWND__* parent, CKARTDBSiteRecord& wrapper, bool readOnly, bool wizard) override;

 private:
  CKARTDBDoc* document_;
};
