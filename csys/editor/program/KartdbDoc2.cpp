// The editor's document: editing with its confirmation, and records added.

#include "csys/editor/program/KartdbDoc2.h"

#include <algorithm>
#include <vector>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

// Returns a dialog code: kIdCancel for a null wrapper, the confirmation's own answer when that was
// not IDOK, otherwise what EditProperties gave. AddNew depends on this, as it keeps a new record
// for kIdOk alone.
int CKARTDBDoc2::EditRecord(CKARTDBRecord* wrapper, bool readOnly) {
  if (!wrapper) return kIdCancel;
  // An open mode other than 1 overrides the caller's choice, which also skips the confirmation and
  // leaves the modified flag alone.
  if (openMode != 1) readOnly = true;
  if (!readOnly && database && wrapper->record) {
    tValueDynamicArray asked;
    asked.Add(wrapper->record);
    const DependantLists lists = database->CollectDependants(asked);
    // The collected list contains the asked record itself, so a count of 1 means that nothing else
    // is affected and no question is needed. A record with two dependants gives 3 and is confirmed
    // first.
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

// Does nothing without a record or a database. Otherwise the wrapper has to give up ownsRecord
// here, or both it and the database would free the same record.
void CKARTDBDoc2::AddRecord(tKartlibDatabaseRecord* record, CKARTDBRecord* wrapper) {
  if (!record || !database) return;
  record->isSystem = 0;
  database->AddRecord(record);
  // The database owns the record from now on.
  if (wrapper && wrapper->record == record) wrapper->ownsRecord = 0;
  EnterWrapper(record, wrapper);
}

namespace {

// Joins the two parallel arrays by index. The causes may be fewer than the records: with three
// records and two causes the third pair gets a null cause.
std::vector<CDependantRecords::Pair> PairsOf(const DependantLists& lists) {
  std::vector<CDependantRecords::Pair> pairs;
  for (uint32_t i = 0; i < lists.records.GetCount(); ++i)
    pairs.push_back({lists.records[i], i < lists.causes.GetCount() ? lists.causes[i] : nullptr});
  return pairs;
}

}  // namespace

// Searches the four flat lists, then the zones of each zone group, then the members of each datum
// group, and stops at the first list that held the wrapper. Datum group wrappers are not looked
// for here, since DeleteRecords drops them itself once they are empty.
bool CKARTDBDoc2::RemoveFromItsList(CKARTDBRecord* wrapper) {
  for (CKARTDBRecordArray* list : {&siteWrappers, &zoneGroupWrappers, &ellipsoidWrappers, &geoidWrappers})
    if (list->RemoveRecord(wrapper)) return true;
  for (int i = 0; i < zoneGroupWrappers.GetCount(); ++i)
    if (static_cast<CKARTDBZoneGroupRecord*>(zoneGroupWrappers[i])->zones.RemoveRecord(wrapper)) return true;
  for (int i = 0; i < datumGroupWrappers.GetCount(); ++i)
    if (static_cast<CKARTDBDatumGroupRecord*>(datumGroupWrappers[i])->members.RemoveRecord(wrapper)) return true;
  return false;
}

// Works in two phases. The callback asks the user and collects the wrappers of the affected
// records; once the database reports a deletion, the loops after it detach those wrappers from the
// document.
int CKARTDBDoc2::DeleteRecords(const std::vector<CKARTDBRecord*>& wrappers) {
  if (!database) return 0;
  tValueDynamicArray records;
  for (CKARTDBRecord* wrapper : wrappers) {
    // A datum group is replaced by the records of its members. Null wrappers and wrappers without
    // a record are passed over.
    if (auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(wrapper)) {
      for (int i = 0; i < group->members.GetCount(); ++i) records.Add(group->members[i]->record);
    } else if (wrapper && wrapper->record) {
      records.Add(wrapper->record);
    }
  }
  std::vector<CKARTDBRecord*> doomed;  // each with a reference of this operation
  const int answer = database->DeleteRecords(
      records,
      [&](const DependantLists& lists, void*) {
        CDependantRecords confirm(this, PairsOf(lists), kTextConfirmDelete, kTextDeleteWarning, 0,
                                  CWnd::FromHandle(GetFrame()));
        if (confirm.DoModal() != IDOK) return 0;
        for (uint32_t i = 0; i < lists.records.GetCount(); ++i) {
          CKARTDBRecord* wrapper = WrapperOf(lists.records[i]);
          // A record without a wrapper needs no detaching, and one listed twice must be collected
          // once, because each entry gets exactly one reference and one release.
          if (!wrapper || std::find(doomed.begin(), doomed.end(), wrapper) != doomed.end()) continue;
          // Keeps the wrapper alive after RemoveFromItsList takes it out of its list; the matching
          // release ends the detaching loop.
          wrapper->InternalAddRef();
          doomed.push_back(wrapper);
        }
        return 1;
      },
      nullptr);
  if (!answer) return 0;
  for (CKARTDBRecord* wrapper : doomed) {
    // RemoveWrapper is given the record pointer, so it has to run before the pointer is cleared.
    RemoveWrapper(wrapper->record);
    wrapper->record = nullptr;  // the database deleted it
    RemoveFromItsList(wrapper);
    wrapper->InternalRelease();
  }
  // Runs backwards because removing entry i shifts the later entries down, while the lower indexes
  // still to be visited keep their places.
  for (int i = datumGroupWrappers.GetCount() - 1; i >= 0; --i) {
    auto* group = static_cast<CKARTDBDatumGroupRecord*>(datumGroupWrappers[i]);
    if (group->members.GetCount() == 0) datumGroupWrappers.RemoveRecord(group);
  }
  SetModifiedFlag(true);
  return answer;
}

// The question appears when dependants add to the given records. Two records with nothing
// depending on them are hidden at once and give 1; if five are collected for those two, the user
// is asked and OK gives 2, which tells the list view to refresh the other views.
int CKARTDBDoc2::HideRecords(const tValueDynamicArray& records) {
  if (!database) return 0;
  const DependantLists lists = database->CollectDependants(records);
  const bool more = lists.records.GetCount() > records.GetCount();
  if (more) {
    CDependantRecords confirm(this, PairsOf(lists), kTextConfirmHide, kTextHideWarning, kHideCommand,
                              CWnd::FromHandle(GetFrame()));
    if (confirm.DoModal() != IDOK) return 0;
  }
  for (uint32_t i = 0; i < lists.records.GetCount(); ++i) lists.records[i]->isHidden = 1;
  SetModifiedFlag(true);
  return more ? 2 : 1;
}

// The wrapper's own record is changed through SetHidden, the referenced ones directly through
// their record pointers. Roles the record does not have and references without a record are
// skipped.
void CKARTDBDoc2::UnhideRecord(CKARTDBRecord* wrapper) {
  if (!wrapper || !wrapper->record) return;
  wrapper->SetHidden(false);
  // What it refers to is shown too: a visible record never refers to a hidden one.
  for (RecordRole role : {RecordRole::kEllipsoid, RecordRole::kDatum, RecordRole::kGeoid, RecordRole::kZoneGroup,
                          RecordRole::kZone})
    if (const RecordReference* reference = wrapper->record->GetReference(role); reference && reference->record)
      reference->record->isHidden = 0;
  SetModifiedFlag(true);
}

// Consumes the new wrapper it is given. On failure the wrapper is released together with its
// record, so a caller that gets null must not touch either again.
CKARTDBRecord* CKARTDBDoc2::AddNew(CKARTDBRecord* wrapper, CKARTDBRecordArray* list) {
  // The database is tested first, so no dialog opens for a document that could not take the
  // record.
  if (!database || EditRecord(wrapper, false) != kIdOk) {
    wrapper->Release();  // it owns its record still
    return nullptr;
  }
  if (list) list->Add(wrapper);
  AddRecord(wrapper->record, wrapper);
  SetModifiedFlag(true);
  return wrapper;
}

CKARTDBRecord* CKARTDBDoc2::NewEllipsoid() {
  return AddNew(new CKARTDBEllipsoidRecord(new tEllipsoidRecord(tWString(), tString(), false, -1), 0x10000000, true),
                &ellipsoidWrappers);
}

CKARTDBRecord* CKARTDBDoc2::NewGeoidModel() {
  return AddNew(new CKARTDBGeoidRecord(new tGeoidGridRecord(tWString(), tString(), false, -1), true), &geoidWrappers);
}

CKARTDBRecord* CKARTDBDoc2::NewZoneGroup() {
  auto* group = new CKARTDBZoneGroupRecord(new tZoneGroupRecord(tWString(), tString(), false, -1), true);
  // Set before AddNew because the group's dialog opens inside that call.
  group->csibVersion = csibVersion;
  return AddNew(group, &zoneGroupWrappers);
}

CKARTDBRecord* CKARTDBDoc2::NewSite() {
  auto* site = new CKARTDBSiteRecord(new tZoneBasedSiteRecord);
  site->ownsRecord = 1;  // until the database takes it
  return AddNew(site, &siteWrappers);
}

namespace {

struct NewZoneCommand {
  unsigned command;
  const ZoneKind* kind;
};

constexpr unsigned kTextMethodTaken = 164;

// Gives null for a number outside the table, such as 32800, and NewCoordinateSystemCommands uses
// that to skip gaps. The table is static, so the returned pointer stays valid.
const NewZoneCommand* FindNewZoneCommand(unsigned command) {
  using namespace zone_kinds;
  static const NewZoneCommand commands[] = {
      {32797, &kPlane},          {32798, &kMercator},
      {32799, &kTransverseMercator}, {32801, &kLambertOneParallel},
      {32802, &kLambertTwoParallel}, {32803, &kObliqueMercatorAngle},
      {32804, &kObliqueMercatorTwoPoints}, {32805, &kObliqueConformalCylindrical},
      {32806, &kObliqueStereographic}, {32807, &kPolarStereographic},
      {32808, &kRDStereographic}, {32809, &kAlbers},
      {32810, &kCassini},        {32811, &kKrovak},
      {32812, &kNZMapGrid},      {32813, &kUKNationalGrid},
      {32814, &kDenmark},        {32815, &kHungarian},
      {32816, &kDoubleStereographic}, {32872, &kGridProjection},
  };
  for (const NewZoneCommand& entry : commands)
    if (entry.command == command) return &entry;
  return nullptr;
}

// A datum record of the method a command names; null for another command.
tDatumConversionRecord* MakeDatumOfCommand(unsigned command) {
  // Two command ranges lead to the same four methods: 32783 and 32864 both make a
  // tSevenParameterRecord.
  switch (command) {
    case 32782:
    case 32863: return new tMolodenskyRecord(tWString(), tString(), false, -1);
    case 32783:
    case 32864: return new tSevenParameterRecord(tWString(), tString(), false, -1);
    case 32784:
    case 32865: return new tMultipleRegressionRecord(tWString(), tString(), false, -1);
    case 32785:
    case 32866: return new tDatumGridRecord(tWString(), tString(), false, -1);
    default: return nullptr;
  }
}

}  // namespace

std::vector<std::pair<unsigned, CString>> NewCoordinateSystemCommands() {
  // The projections' titles are the coordinate-system sheet's, in the kinds' table order.
  constexpr unsigned kTextFirstTitle = 43680;
  const auto kinds = ZoneKinds();
  std::vector<std::pair<unsigned, CString>> commands;
  // Walks the 76 numbers from 32797 to 32872 and keeps the 20 that are in the table, so the result
  // is in ascending command order.
  for (unsigned command = 32797; command <= 32872; ++command) {
    const NewZoneCommand* entry = FindNewZoneCommand(command);
    if (!entry) continue;
    const auto at = std::find(kinds.begin(), kinds.end(), entry->kind);
    CString title;
    // The text number is the first title plus the kind's position: a kind at index 3 loads 43683.
    // Reordering the kinds without the texts would give projections each other's titles.
    title.LoadString(kTextFirstTitle + static_cast<unsigned>(at - kinds.begin()));
    commands.emplace_back(command, title);
  }
  return commands;
}

CKARTDBRecord* CKARTDBDoc2::NewCoordinateSystem(CKARTDBZoneGroupRecord* group, unsigned command) {
  const NewZoneCommand* entry = FindNewZoneCommand(command);
  if (!group || !entry) return nullptr;
  tZoneRecord* zone = MakeZoneOfType(entry->kind->typeCode);
  if (!zone) return nullptr;
  // Copied before the dialog opens, so the user starts from the group's units and directions. If
  // the group's record is of another type, the zone keeps the values it was made with.
  if (const auto* groupRecord = dynamic_cast<const tZoneGroupRecord*>(group->record)) {
    const tAziParameters& defaults = groupRecord->parameters;
    zone->grid.SetHorizontalUnits(defaults.GetHorizontalUnits());
    zone->grid.SetVerticalUnits(defaults.GetVerticalUnits());
    zone->grid.SetSouthAzimuth(defaults.IsSouthAzimuth());
    zone->grid.SetSouthPositive(defaults.IsSouthPositive());
    zone->grid.SetWestPositive(defaults.IsWestPositive());
  }
  auto* wrapper = new CKARTDBZoneRecord(zone, group);
  wrapper->ownsRecord = 1;  // until the database takes it
  wrapper->SetOwnerGroup(group);
  return AddNew(wrapper, &group->zones);
}

// The method is compared with the group's members by display name before any dialog opens, so a
// refused command costs the user no input.
CKARTDBRecord* CKARTDBDoc2::NewDatumTransformation(CKARTDBDatumGroupRecord* group, unsigned command) {
  tDatumConversionRecord* datum = MakeDatumOfCommand(command);
  if (!datum) return nullptr;
  auto* wrapper = new CKARTDBDatumMethodRecord(datum, true);
  if (group) {
    for (int i = 0; i < group->members.GetCount(); ++i)
      if (group->members[i]->GetDisplayName() == wrapper->GetDisplayName()) {
        wrapper->Release();
        kartdb_editor::ShowText(kTextMethodTaken);
        return nullptr;
      }
    datum->name = group->GetDisplayName();
    datum->exportName = group->GetExportName();
    // The first member's ellipsoid stands for the whole group; a group without members leaves the
    // new transformation's ellipsoid as it is.
    if (group->members.GetCount() > 0)
      wrapper->SetEllipsoid(WrapperOf(static_cast<CKARTDBDatumMethodRecord*>(group->members[0])->GetEllipsoid()));
    group->csibVersion = csibVersion;
  }
  // Without a group the caller holds the new wrapper's reference.
  return AddNew(wrapper, group ? &group->members : nullptr);
}

// The transformation is edited and in the database before the group is made, so a cancelled dialog
// leaves no empty group behind.
CKARTDBRecord* CKARTDBDoc2::NewDatumGroup(unsigned command) {
  CKARTDBRecord* method = NewDatumTransformation(nullptr, command);
  if (!method) return nullptr;
  auto* group = new CKARTDBDatumGroupRecord;
  group->csibVersion = csibVersion;
  group->members.Add(method);  // the transformation's reference goes to the group
  group->SetPreferredMember(static_cast<CKARTDBDatumMethodRecord*>(method));
  datumGroupWrappers.Add(group);
  return group;
}

// Does nothing until a window has set the sink. A text without %1 is shown unchanged, which is why
// the path may be left out.
void CKARTDBDoc2::ShowStatus(unsigned textId, const CString& path) {
  if (!statusSink) return;
  CString text;
  text.LoadString(textId);
  text.Replace(u"%1", path.GetString());
  statusSink(text);
}

bool CKARTDBDoc2::OnSaveDocument(const CString& path) {
  ShowStatus(kTextSaving, path);
  // The result is kept so that the idle text comes back after a failed save as well.
  const bool saved = CKARTDBDoc::OnSaveDocument(path);
  ShowStatus(kTextIdle);
  return saved;
}

bool CKARTDBDoc2::NewDatabase() {
  ShowStatus(kTextCreating);
  // Made before anything is cleared, so a failure leaves the present document as it was.
  std::unique_ptr<tKartlibDatabase> fresh = OpenSystemDatabase();
  ShowStatus(kTextIdle);
  if (!fresh) return false;
  // The wrappers and the views' items point into the old database, so they go before it is
  // replaced.
  DeleteContents();
  database = std::move(fresh);
  fileTime = FILETIME{0, 0};
  readOnly = 0;
  BuildRecordWrappers();
  SetModifiedFlag(false);
  return true;
}

bool CKARTDBDoc2::CanUpgrade() const {
  return database && database->GetUpgradeLevel() < GetComponentFormatLevel();
}

bool CKARTDBDoc2::OnOpenDocument(const CString& path) {
  ShowStatus(kTextOpening, path);
  const bool opened = CKARTDBDoc::OnOpenDocument(path);
  ShowStatus(kTextIdle);
  if (!opened) return false;
  if (interactive == 1 && !upgradeRun && CanUpgrade()) {
    CString question;
    question.LoadString(kTextUpgradeAvailable);
    if (::ShowMessage(question.GetString(), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
      // Posted, not sent, so the upgrade starts after this call has returned and the opening is
      // complete.
      if (HWND__* window = GetMainWindow()) ::PostMessage(window, WM_COMMAND, kUpgradeCommand, 0);
      else upgradeAccepted = true;
    }
  }
  return true;
}

bool CKARTDBDoc2::OnUpgrade() {
  ShowStatus(kTextUpgrading);
  const bool upgraded = UpgradeDatabase(false);
  ShowStatus(kTextIdle);
  if (upgraded) {
    UpdateAllViews();
    return true;
  }
  kartdb_editor::ShowText(kTextUpgradeNotDone);
  return false;
}

// Upgrade works towards a fresh system database. A failure or a refusal drops that one and the
// document keeps its own, untouched by the replacement below.
bool CKARTDBDoc2::UpgradeDatabase(bool askNothing) {
  if (!database) return false;
  std::unique_ptr<tKartlibDatabase> fresh = OpenSystemDatabase();
  if (!fresh) return false;
  // Builds one callback per pair of texts. The inner function copies the title and message because
  // it outlives the call that made it, and it agrees without asking when the list is empty.
  auto asker = [this, askNothing](unsigned title, unsigned message) {
    return [this, askNothing, title, message](const DependantLists& lists, void*) -> int {
      if (askNothing || lists.records.GetCount() == 0) return 1;
      CDependantRecords confirm(this, PairsOf(lists), title, message, 0, CWnd::FromHandle(GetFrame()));
      return confirm.DoModal() == IDOK ? 1 : 0;
    };
  };
  if (!database->Upgrade(*fresh, asker(297, 298), asker(261, 262), this)) return false;
  DeleteContents();
  database = std::move(fresh);
  BuildRecordWrappers();
  SetModifiedFlag(true);
  return true;
}
