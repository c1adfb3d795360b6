// The record editors of the editor program.

#include "csys/editor/program/EditorRecordEditor.h"

#include "csys/editor/records/EditDatum.h"
#include "csys/editor/records/EditEllipsoid.h"
#include "csys/editor/records/EditGeoid.h"
#include "csys/editor/records/EditSite.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/records/EditZoneGroup.h"

// Runs a modal dialog or sheet for a record over the program's document and returns how it ended.
// The ellipsoid and zone group dialogs open over the parent given, if there is one; the sheets
// ignore it. Zones and sites can also run as wizards, whose Finish is reported as Ok.
int CEditorRecordEditor::EditEllipsoid(HWND__* parent, CKARTDBEllipsoidRecord& wrapper, bool readOnly) {
  CEditEllipsoid dialog(document_, wrapper, readOnly, parent ? CWnd::FromHandle(parent) : nullptr);
  return static_cast<int>(dialog.DoModal());
}

int CEditorRecordEditor::EditZoneGroup(HWND__* parent, CKARTDBZoneGroupRecord& wrapper, bool readOnly) {
  CEditZoneGroup dialog(document_, wrapper, readOnly, parent ? CWnd::FromHandle(parent) : nullptr);
  return static_cast<int>(dialog.DoModal());
}
int CEditorRecordEditor::EditDatum(HWND__*, CKARTDBDatumMethodRecord& wrapper, bool readOnly) {
  CEditDatumSheet sheet(document_, wrapper, readOnly);
  return static_cast<int>(sheet.DoModal());
}
int CEditorRecordEditor::EditGeoid(HWND__*, CKARTDBGeoidRecord& wrapper, bool readOnly) {
  // A kind without a page (no geoid model) shows its read-only sheet all the same.
  CEditGeoidSheet sheet(document_, wrapper, readOnly);
  return static_cast<int>(sheet.DoModal());
}

int CEditorRecordEditor::EditZone(HWND__*, CKARTDBZoneRecord& wrapper, bool readOnly, bool wizard) {
  CEditZoneSheet sheet(document_, wrapper, readOnly, wizard);
  const INT_PTR result = sheet.DoModal();
  // A wizard ends with ID_WIZFINISH instead of IDOK; the caller tests for Ok alone, so the two are
  // made one and other results pass unchanged.
  return result == ID_WIZFINISH ? kIdOk : static_cast<int>(result);
}

int CEditorRecordEditor::EditSite(HWND__*, CKARTDBSiteRecord& wrapper, bool readOnly, bool wizard) {
  CEditSiteSheet sheet(document_, wrapper, readOnly);
  // Without pages there is nothing to show, so the answer is Cancel before the sheet opens.
  if (!sheet.HasPages()) return kIdCancel;
  // Must come before DoModal, which creates the sheet; the zone sheet takes the same flag in its
  // constructor.
  if (wizard) sheet.SetWizardMode();
  const INT_PTR result = sheet.DoModal();
  return result == ID_WIZFINISH ? kIdOk : static_cast<int>(result);
}
