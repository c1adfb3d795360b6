#pragma once
// The editor's document: the database document with editing for real. Records are edited
// read-only unless the document was opened to be edited (open mode 1); an edit that reaches
// records depending on the edited one is confirmed first ("Confirm Edit"); an accepted edit marks
// the document modified. Added records become the user's own and enter the database and the
// record map.

#include <cstdint>
#include <utility>
#include <vector>

#include "csys/database/KartdbDocument.h"

class CKARTDBDatumGroupRecord;
class CKARTDBZoneGroupRecord;
class CKARTDBRecordSet;

class CKARTDBDoc2 : public CKARTDBDoc {
 public:
  // Help context of the edit command, for the confirmation.
  static constexpr unsigned kEditCommand = 32857;

  // Texts of the confirmations.
  static constexpr unsigned kTextConfirmDelete = 241;
  static constexpr unsigned kTextDeleteWarning = 239;
  static constexpr unsigned kTextConfirmHide = 291;
  static constexpr unsigned kTextHideWarning = 292;
  static constexpr unsigned kHideCommand = 32779;
  static constexpr unsigned kTextPasteFailed = 285;

  int EditRecord(CKARTDBRecord* wrapper, bool readOnly) override;
  // The record becomes user-defined, joins the database (which owns it from now on) and maps to
  // the wrapper.
  void AddRecord(tKartlibDatabaseRecord* record, CKARTDBRecord* wrapper);

  // Deletes the records (a datum group stands for its methods) with everything depending on
  // them, after "Confirm Delete" (asked even when nothing depends on them); predefined records
  // stay. Their wrappers leave their lists and the record map; datum groups left without
  // methods go. Nonzero when records were deleted.
  int DeleteRecords(const std::vector<CKARTDBRecord*>& wrappers);
  int DeleteRecord(CKARTDBRecord* wrapper) { return DeleteRecords({wrapper}); }
  // Hides the records and what depends on them ("Confirm Hide" when that is more): 0 cancelled,
  // 1 hidden, 2 hidden with dependants.
  int HideRecords(const tValueDynamicArray& records);
  // Shows the record again, with every record it depends on.
  void UnhideRecord(CKARTDBRecord* wrapper);
  // A new ellipsoid, geoid grid model, coordinate-system group or site edited in its dialog or sheet;
  // added and returned on OK, else none (the record discarded).
  CKARTDBRecord* NewEllipsoid();
  CKARTDBRecord* NewGeoidModel();
  CKARTDBRecord* NewZoneGroup();
  // A new coordinate-system based site, edited in the site sheet's wizard.
  CKARTDBRecord* NewSite();
  // A new coordinate system of the projection a command names (32797-32816 without 32800, and
  // 32872) in the group, with the group's units and directions; none for another command.
  CKARTDBRecord* NewCoordinateSystem(CKARTDBZoneGroupRecord* group, unsigned command);
  // A new datum transformation of the method a command names (32782-32785 or 32863-32866:
  // Molodensky, seven parameters, multiple regression, datum grid). In a group it takes the
  // group's names and its first member's ellipsoid, and a method the group has already is
  // refused (164); without a group it stays out of every list.
  CKARTDBRecord* NewDatumTransformation(CKARTDBDatumGroupRecord* group, unsigned command);
  // A new datum group around a new transformation of the method, its default method.
  CKARTDBRecord* NewDatumGroup(unsigned command);
  // A new database: the records of the system database (364 when it cannot be read); false when
  // none was made.
  bool NewDatabase();
  // Carries the user's records onto the current system database, asking first where records are
  // turned or changed (298/297, 262/261) unless `askNothing`; true when the document now holds
  // the upgraded database (modified, to be saved).
  bool UpgradeDatabase(bool askNothing);

  // Copy: the records on the clipboard, as a set of ellipsoids or geoid models alone when the
  // first one is such a record, else with everything they depend on. False when nothing was put.
  bool CopyRecords(const std::vector<CKARTDBRecord*>& records);
  // Whether clipboard bytes of this version block may be pasted here: the same database format
  // version and upgrade level.
  bool AcceptsVersion(const std::vector<uint8_t>& versionBlock) const;
  // The record to keep for a pasted one: the pasted record when the array has none of its name
  // (else of its export name); the found one (listed again) when it is of the same kind, equal in
  // content and named alike (`identical` 1); else the pasted record renamed in the conflict
  // dialog, or none when that was cancelled.
  CKARTDBRecord* ResolvePasteConflict(CKARTDBRecord* record, CKARTDBRecordArray* array, int& identical);
  // Every record of the set's current list against the array: identical ones are given up for
  // the existing ones; 0 when a rename was cancelled.
  int ResolveConflicts(CKARTDBRecordSet& set, CKARTDBRecordArray* array);
  // The set's current records join the array and the database; their number.
  int AddPastedRecords(CKARTDBRecordSet& set, CKARTDBRecordArray& array);
  // Pastes ellipsoid or geoid model bytes into the array (the document's ellipsoids or geoid
  // models) and marks the document modified: 1. Bytes that cannot be read add nothing: 285 and 0.
  int PasteRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data);

 private:
  // Edits the new wrapper of a new record; on OK it joins `list` (when given) and the database.
  CKARTDBRecord* AddNew(CKARTDBRecord* wrapper, CKARTDBRecordArray* list);
  // Takes the wrapper out of the list or group holding it; true when one held it.
  bool RemoveFromItsList(CKARTDBRecord* wrapper);
};

// The commands of NewCoordinateSystem with the names of their projections, in command order.
std::vector<std::pair<unsigned, CString>> NewCoordinateSystemCommands();
