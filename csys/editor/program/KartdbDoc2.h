#pragma once
// The editor's document: the database document with editing for real. Records are edited
// read-only unless the document was opened to be edited (open mode 1); an edit that reaches
// records depending on the edited one is confirmed first ("Confirm Edit"); an accepted edit marks
// the document modified. Added records become the user's own and enter the database and the
// record map.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "csys/database/KartdbDocument.h"

class CKARTDBDatumGroupRecord;
class CKARTDBZoneGroupRecord;
class CKARTDBRecordSet;
class CDependantRecordSet;
class CKARTDBListView;
class CDragImages;
struct HICON__;

// Where a paste's datum transformations and coordinate systems go, a pair (group, exists) per
// record of the set's list in order (exists: the group is the document's already), and the
// datum groups the paste made: released when it is refused, the document's once committed.
struct PastePlan {
  std::vector<std::pair<CKARTDBRecord*, int>> datums;
  std::vector<std::pair<CKARTDBRecord*, int>> zones;
  std::vector<CKARTDBRecord*> newDatumGroups;
  // Datum names renamed in a conflict this paste, with the group that took the new name.
  std::vector<std::pair<tWString, CKARTDBRecord*>> renamedDatums;
  PastePlan() = default;
  PastePlan(const PastePlan&) = delete;
  PastePlan& operator=(const PastePlan&) = delete;
  ~PastePlan();
};

// What an automation edit asks of the program around the document: its main window and its
// command line. The editor program answers with its window; tests with a recording double.
class CKARTDBEditHost {
 public:
  virtual ~CKARTDBEditHost() = default;
  virtual bool HasMainWindow() const = 0;
  // The command line with nothing to do: the main window made, hidden. False when it cannot be.
  virtual bool CreateMainWindow() = 0;
  // Shown and brought to the front; hidden (the process stays).
  virtual void ShowMainWindow() = 0;
  virtual void HideMainWindow() = 0;
  // The command line opening the file, or making a new database for an empty name; false when
  // that failed.
  virtual bool OpenForEdit(const CString& file) = 0;
  // The program's first-show actions.
  virtual void OnMainWindowShown() = 0;
  // Asks to save a modified document (and saves it); false when the user cancelled.
  virtual bool SaveModified() = 0;
};

class CKARTDBDoc2 : public CKARTDBDoc {
 public:
  CKARTDBDoc2() = default;
  // The views still showing the document forget it.
  ~CKARTDBDoc2() override;
  // Help context of the edit command, for the confirmation.
  static constexpr unsigned kEditCommand = 32857;

  // Texts of the confirmations.
  static constexpr unsigned kTextConfirmDelete = 241;
  static constexpr unsigned kTextDeleteWarning = 239;
  static constexpr unsigned kTextConfirmHide = 291;
  static constexpr unsigned kTextHideWarning = 292;
  static constexpr unsigned kHideCommand = 32779;
  static constexpr unsigned kTextPasteFailed = 285;
  static constexpr unsigned kTextRecordExists = 286;
  static constexpr unsigned kUpgradeCommand = 32823;
  static constexpr unsigned kTextUpgradeAvailable = 264;
  static constexpr unsigned kTextUpgradeNotDone = 299;

  // Opens the file; on the program's own start (`interactive`), not in an upgrade run, a file
  // older than the database component's level asks whether to upgrade it (264): Yes sends the
  // upgrade command to the main window, or leaves `upgradeAccepted` for the window to come.
  bool OnOpenDocument(const CString& path) override;
  // The database is older than the component's level.
  bool CanUpgrade() const;
  // The upgrade with its questions; 299 and false when it was not done.
  bool OnUpgrade();
  int32_t interactive = 0;
  bool upgradeRun = false;
  bool upgradeAccepted = false;

  // Status texts: opening (101, the path), saving (102, the path), a new database (179), the
  // upgrade (260), and the idle text (57345) after each; shown by the window that sets the sink.
  static constexpr unsigned kTextOpening = 101;
  static constexpr unsigned kTextSaving = 102;
  static constexpr unsigned kTextCreating = 179;
  static constexpr unsigned kTextUpgrading = 260;
  static constexpr unsigned kTextIdle = 57345;
  std::function<void(const CString&)> statusSink;
  void ShowStatus(unsigned textId, const CString& path = CString());
  bool OnSaveDocument(const CString& path) override;

  // Automation edits, while `automationEditMode` (the edit mode) is 1 (EditFile) or 2
  // (EditFileAndWait, the caller's mutex held). Each answers an SCODE: STG_E_INUSE while an edit
  // runs; E_FAIL when no main window can be made; 0x81000001 (a file given) or 0x81000002 (none)
  // when the file cannot be opened or no new database made; for EditFileAndWait a mutex that
  // cannot be opened gives the system error with 0x10000000 set, and one another owner holds the
  // wait's result (WAIT_TIMEOUT). A failed request leaves edit mode 0 and no mutex held.
  HRESULT BeginEditSession(const CString& file);
  HRESULT EditFile(const CString& file);
  HRESULT EditFileAndWait(const CString& file, const CString& mutexName, const CString& returnName);
  // Closing the main window: in an automation edit, the save question (cancelled: false, the
  // window and the mutex kept), then the window hidden, EditFile's reference dropped, and false
  // (the window stays made). Otherwise true. Every close that gets past the question ends the edit
  // and releases the mutex.
  bool CanCloseFrame();
  // The text of the Exit item: 61580 with the caller's name during an EditFileAndWait edit, else
  // 265.
  CString GetExitText() const;
  static constexpr unsigned kTextExit = 265;
  static constexpr unsigned kTextExitAndReturn = 61580;
  static constexpr HRESULT kCannotOpenFile = static_cast<HRESULT>(0x81000001);
  static constexpr HRESULT kCannotMakeNew = static_cast<HRESULT>(0x81000002);
  CKARTDBEditHost* editHost = nullptr;
  // The automation object owning the document: EditFile holds a reference on it until the window
  // closes.
  IUnknown* automationObject = nullptr;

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
  // The set a copy or a drag carries: ellipsoids or geoid models alone when the first record is
  // such a record, else the records with everything they depend on. The caller releases it.
  CKARTDBRecordSet* MakeRecordSet(const std::vector<CKARTDBRecord*>& records);
  // Drags the records (the set a copy would make), with the outlines when given and the cursors
  // of the copy and the move effects; the effect of the drop. The records stay as they are.
  DWORD DragRecords(const std::vector<CKARTDBRecord*>& records, const CDragImages* images, HICON__* copyCursor,
                    HICON__* moveCursor);

  // The list views showing the document, told of its changes: every view but the sender gets
  // the hint (`CKARTDBListView::Hint`) with its record.
  void AddView(CKARTDBListView* view);
  void RemoveView(CKARTDBListView* view);
  using CKARTDBDoc::UpdateAllViews;
  void UpdateAllViews(CKARTDBListView* sender, int hint, CKARTDBRecord* record);
  // The views let their items go (hint 0) before the records do.
  void DeleteContents() override;
  // Whether clipboard bytes of this version block may be pasted here: the same database format
  // version and upgrade level.
  bool AcceptsVersion(const std::vector<uint8_t>& versionBlock) const;
  // The record to keep for a pasted one: the pasted record when the array has none of its name
  // (else of its export name); the found one (listed again) when it is of the same kind and equal
  // in content (`identical` 1); else the pasted record renamed in the conflict dialog, or none
  // when that was cancelled.
  CKARTDBRecord* ResolvePasteConflict(CKARTDBRecord* record, CKARTDBRecordArray* array, int& identical);
  // Every record of the set's current list against the array: identical ones are given up for
  // the existing ones; 0 when a rename was cancelled.
  int ResolveConflicts(CKARTDBRecordSet& set, CKARTDBRecordArray* array);
  // The set's current records join the array and the database; their number.
  int AddPastedRecords(CKARTDBRecordSet& set, CKARTDBRecordArray& array);
  // Pastes ellipsoid or geoid model bytes into the array (the document's ellipsoids or geoid
  // models) and marks the document modified: 1. Bytes that cannot be read add nothing: 285 and 0.
  int PasteRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data);
  // The datum transformations of the set each find their group: one chosen earlier in this
  // paste, the document's of the datum's name, or a new one. In an existing group a method it
  // has already is given up when equal, else the transformation goes to a new group whose name
  // the conflict dialog asks for (once per datum name); 0 when that was cancelled.
  int ResolveDatumConflicts(CDependantRecordSet& set, PastePlan& plan);
  // The coordinate systems of the set each find their group: the document's (the pasted group
  // given up for the document's of the same name) or the pasted one; systems of an existing
  // group are resolved against its systems. 0 when a rename was cancelled.
  int ResolveZoneConflicts(CDependantRecordSet& set, PastePlan& plan);
  // Ellipsoids, geoid models, datum transformations, groups, systems and, when given, sites.
  int ResolveAllConflicts(CDependantRecordSet& set, PastePlan& plan, CKARTDBRecordArray* siteArray);
  // What is left of the set joins the document (systems only when `withZones`); modified.
  void CommitPaste(CDependantRecordSet& set, PastePlan& plan, CKARTDBRecordArray* siteArray, bool withZones = true);
  // Coordinate-system groups or sites with what they depend on into the array (the document's
  // groups or sites): 1 when pasted; a cancelled rename adds nothing (285, 0). Bytes that
  // cannot be read throw `RecordSetReadError` (as `PasteDatums` and `PasteZones`).
  int PasteDependantRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data);
  // Datum transformations, into the target group (taking its names and first method's
  // ellipsoid; a method it has is not added, 286 when the two differ) or each to its own
  // datum's group. 1 when pasted; 0 without a message when a rename was cancelled.
  int PasteDatums(const std::vector<uint8_t>& data, CKARTDBDatumGroupRecord* target);
  // Coordinate systems, into the target group (the set's first group given up for it) or each
  // with its own group. 1 when pasted; a cancelled rename adds nothing (285, 0).
  int PasteZones(const std::vector<uint8_t>& data, CKARTDBZoneGroupRecord* target);
  // Coordinate systems dropped on the sites: a new coordinate-system based site per system, named
  // like it, on the system (the document's one where the pasted system was given up for it),
  // its datum and geoid, with its grid settings; a system without datum asks the site's datum
  // first. 1 when pasted; a cancelled question adds nothing (285, 0).
  int PasteZonesAsSites(const std::vector<uint8_t>& data);

 private:
  // Edits the new wrapper of a new record; on OK it joins `list` (when given) and the database.
  CKARTDBRecord* AddNew(CKARTDBRecord* wrapper, CKARTDBRecordArray* list);
  // Takes the wrapper out of the list or group holding it; true when one held it.
  bool RemoveFromItsList(CKARTDBRecord* wrapper);

  std::vector<CKARTDBListView*> views_;
};

// The commands of NewCoordinateSystem with the names of their projections, in command order.
std::vector<std::pair<unsigned, CString>> NewCoordinateSystemCommands();
