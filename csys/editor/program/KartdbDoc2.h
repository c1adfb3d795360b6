#pragma once
// The editor's document: the database document with editing for real. Records are edited
// read-only unless the document was opened to be edited (open mode 1); an edit that reaches
// records depending on the edited one is confirmed first ("Confirm Edit"); an accepted edit marks
// the document modified. Added records become the user's own and enter the database and the
// record map.

#include "csys/database/KartdbDocument.h"

class CKARTDBDoc2 : public CKARTDBDoc {
 public:
  // Help context of the edit command, for the confirmation.
  static constexpr unsigned kEditCommand = 32857;

  int EditRecord(CKARTDBRecord* wrapper, bool readOnly) override;
  // The record becomes user-defined, joins the database (which owns it from now on) and maps to
  // the wrapper.
  void AddRecord(tKartlibDatabaseRecord* record, CKARTDBRecord* wrapper);
};
