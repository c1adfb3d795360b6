// The editor document's copy and paste of records through record sets.

#include <algorithm>
#include <memory>

#include "csys/database/KartlibDatabase.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "platform/core/app/AppServices.h"
#include "csys/editor/program/ItemDialogs.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/program/RecordSets.h"
#include "csys/editor/sheets/EditorTexts.h"

namespace {

// Ellipsoids and geoid models travel alone; every other kind with what it depends on.
bool TravelsAlone(const CKARTDBRecord* wrapper) {
  // A wrapper without a record counts as kOther and so goes with its dependants.
  const RecordFamily family = wrapper->record ? wrapper->record->GetFamily() : RecordFamily::kOther;
  return family == RecordFamily::kEllipsoid || family == RecordFamily::kGeoid;
}

// Sets are reference counted, so the holders below give up a reference instead of deleting.
struct SetReleaser {
  void operator()(CKARTDBRecordSet* set) const { set->Release(); }
};
using HeldSet = std::unique_ptr<CKARTDBRecordSet, SetReleaser>;
using HeldDependantSet = std::unique_ptr<CDependantRecordSet, SetReleaser>;

// False when either wrapper has no record, so such a pair is treated as different.
bool SameContent(const CKARTDBRecord* a, const CKARTDBRecord* b) {
  return a->record && b->record && IsSamePastedContent(*a->record, *b->record);
}

// The first member of the datum group with this display name (the method's name).
CKARTDBRecord* MemberNamed(const CKARTDBDatumGroupRecord& group, const tWString& name) {
  for (int i = 0; i < group.members.GetCount(); ++i)
    if (group.members[i]->GetDisplayName() == name) return group.members[i];
  return nullptr;
}

// Searches only the list last chosen with SelectKindList; -1 when the wrapper is not in it.
int IndexIn(const CDependantRecordSet& set, const CKARTDBRecord* wrapper) {
  for (int i = 0; i < set.GetCount(); ++i)
    if (set.GetRecord(i, false) == wrapper) return i;
  return -1;
}

// The group holds one reference per member. Joining twice changes nothing, so the count stays in
// step with the membership.
void Join(CKARTDBDatumGroupRecord& group, CKARTDBRecord* datum) {
  if (group.IsMember(datum)) return;
  datum->InternalAddRef();
  group.members.Add(datum);
}

}  // namespace

// Refuses an empty list, a null first record and a document without a database, which
// MakeRecordSet relies on when it looks at the first record.
bool CKARTDBDoc2::CopyRecords(const std::vector<CKARTDBRecord*>& records) {
  if (records.empty() || !records.front() || !database) return false;
  HeldSet set(MakeRecordSet(records));
  return set->CopyToClipboard(GetFrame());
}

CKARTDBRecordSet* CKARTDBDoc2::MakeRecordSet(const std::vector<CKARTDBRecord*>& records) {
  // The first record alone decides the form of the set, so the records passed should be of one
  // kind.
  return TravelsAlone(records.front()) ? static_cast<CKARTDBRecordSet*>(new CSimpleRecordSet(this, records))
                                       : new CDependantRecordSet(this, records);
}

// The blocks must match byte for byte; without a database nothing is accepted.
bool CKARTDBDoc2::AcceptsVersion(const std::vector<uint8_t>& versionBlock) const {
  return database && versionBlock == CKARTDBRecordSet::VersionBlock(*database);
}

// Returns the record to go on with: the pasted one when there is no clash or the user settled it
// in the dialog, the existing one with identical set to 1 when both have the same content, or null
// when the dialog was cancelled. Callers must test for null before they look at identical.
CKARTDBRecord* CKARTDBDoc2::ResolvePasteConflict(CKARTDBRecord* record, CKARTDBRecordArray* array, int& identical) {
  identical = 0;
  if (!record || !array) return record;
  CKARTDBRecord* found = nullptr;
  // A match by display name is preferred; export names are compared only when no display name
  // matched. The record itself is skipped, so it never clashes with itself.
  const tWString name = record->GetDisplayName();
  for (int i = 0; i < array->GetCount() && !found; ++i)
    if (array->GetAt(i) != record && array->GetAt(i)->GetDisplayName() == name) found = array->GetAt(i);
  const tString exportName = record->GetExportName();
  for (int i = 0; i < array->GetCount() && !found; ++i)
    if (array->GetAt(i) != record && array->GetAt(i)->GetExportName() == exportName) found = array->GetAt(i);
  if (!found) return record;
  if (found->kindCode == record->kindCode && found->record && record->record &&
      IsSamePastedContent(*found->record, *record->record)) {
    // The existing record now stands in for the pasted one, so it must not stay hidden.
    found->SetHidden(false);
    identical = 1;
    return found;
  }
  CPasteNameConflictDialog dialog(record, found, array, this, CWnd::FromHandle(GetFrame()));
  return dialog.DoModal() == IDOK ? record : nullptr;
}

// Works on the list currently selected in the set. Returns 0 at the first cancelled conflict and 1
// when the list is through, including an empty one.
int CKARTDBDoc2::ResolveConflicts(CKARTDBRecordSet& set, CKARTDBRecordArray* array) {
  for (int i = 0; i < set.GetCount();) {
    CKARTDBRecord* pasted = set.GetRecord(i, false);
    int identical = 0;
    CKARTDBRecord* kept = ResolvePasteConflict(pasted, array, identical);
    if (!kept) return 0;
    if (identical) {
      // The index stays where it is: the replaced record is expected to leave the list, which puts
      // the next one at i. With records A, B, C and B identical, C is looked at next, again at
      // index 1.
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
    // The array keeps the wrapper after the set is released, hence true here, where the resolving
    // passes ask with false.
    CKARTDBRecord* wrapper = set.GetRecord(i, true);
    // AddRecord hands the record to the document, so the wrapper must no longer count as its
    // owner.
    wrapper->ownsRecord = 0;
    array.Add(wrapper);
    AddRecord(wrapper->record, wrapper);
  }
  return count;
}

int CKARTDBDoc2::PasteRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data) {
  if (!array) return 0;
  try {
    // The set is built inside the try, so unreadable data that throws ends in the message below,
    // and the set is released before the handler runs.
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

PastePlan::~PastePlan() {
  // Only groups that CommitPaste did not take over are still listed, so a cancelled paste frees
  // them here.
  for (CKARTDBRecord* group : newDatumGroups) group->Release();
}

// Finds a datum group for each pasted transformation and notes it in plan.datums with 1 for a
// group that already exists in the document and 0 for one made for this paste. CommitPaste pairs
// the notes with the set by index, so each transformation that stays in the list adds exactly one
// note, in order, and each replaced one adds none. Existing groups are not changed here, so
// cancelling leaves their members alone.
int CKARTDBDoc2::ResolveDatumConflicts(CDependantRecordSet& set, PastePlan& plan) {
  set.SelectKindList(0x40000000);
  for (int i = 0; i < set.GetCount();) {
    auto* datum = static_cast<CKARTDBDatumMethodRecord*>(set.GetRecord(i, false));
    const tWString datumName = datum->GetRecordName();
    CKARTDBDatumGroupRecord* group = nullptr;
    int exists = 0;
    // Groups already picked in this paste are searched first, so several methods of one new datum
    // end up in the same group: the first makes it with flag 0, the second finds it and joins.
    for (const auto& [chosen, flag] : plan.datums) {
      if (chosen->GetDisplayName() == datumName) {
        group = static_cast<CKARTDBDatumGroupRecord*>(chosen);
        exists = flag;
        break;
      }
    }
    for (int g = 0; !group && g < datumGroupWrappers.GetCount(); ++g) {
      if (datumGroupWrappers[g]->GetDisplayName() == datumName) {
        group = static_cast<CKARTDBDatumGroupRecord*>(datumGroupWrappers[g]);
        exists = 1;
      }
    }
    // The reference from new belongs to the plan until CommitPaste passes it to the document.
    if (!group) {
      group = new CKARTDBDatumGroupRecord();
      group->csibVersion = csibVersion;
      plan.newDatumGroups.push_back(group);
    }
    if (!exists) {
      Join(*group, datum);
      plan.datums.emplace_back(group, 0);
      ++i;
      continue;
    }
    // Within an existing group the method's name decides: a free name is added at commit, the same
    // content gives way to the existing member, and different content needs a renamed datum.
    CKARTDBRecord* member = MemberNamed(*group, datum->GetDisplayName());
    if (!member) {
      plan.datums.emplace_back(group, 1);
      ++i;
      continue;
    }
    if (SameContent(member, datum)) {
      set.ReplaceRecord(i, datum, member);
      continue;
    }
    // Another transformation of this method: the datum under a new name, asked once per name.
    CKARTDBDatumGroupRecord* renamed = nullptr;
    for (const auto& [name, chosen] : plan.renamedDatums)
      if (name == datumName) renamed = static_cast<CKARTDBDatumGroupRecord*>(chosen);
    if (renamed) {
      Join(*renamed, datum);
      // The transformation carries the datum's names itself, so it has to take over those chosen
      // for the renamed group.
      datum->SetNames(renamed->GetDisplayName(), renamed->GetExportName());
      plan.datums.emplace_back(renamed, 0);
      ++i;
      continue;
    }
    auto* fresh = new CKARTDBDatumGroupRecord();
    fresh->csibVersion = csibVersion;
    // The datum joins before the dialog opens, so the group shown for renaming already has its
    // member.
    Join(*fresh, datum);
    CPasteNameConflictDialog dialog(fresh, group, &datumGroupWrappers, this, CWnd::FromHandle(GetFrame()));
    if (dialog.DoModal() != IDOK) {
      // Not yet in the plan, so its destructor would not release this group.
      fresh->Release();
      set.RemoveAt(i);
      return 0;
    }
    plan.newDatumGroups.push_back(fresh);
    // Filed under the old name, so later methods of the same datum follow to this group without
    // another question.
    plan.renamedDatums.emplace_back(datumName, fresh);
    plan.datums.emplace_back(fresh, 0);
    ++i;
  }
  return 1;
}

// Notes a group for each pasted zone in plan.zones, with 1 when the group is the document's and 0
// when the zone comes with its own pasted group or has none. As with datums, the notes must stay
// in step with the zone list.
int CKARTDBDoc2::ResolveZoneConflicts(CDependantRecordSet& set, PastePlan& plan) {
  set.SelectKindList(0x60000000);
  for (int i = 0; i < set.GetCount();) {
    auto* zone = static_cast<CKARTDBZoneRecord*>(set.GetRecord(i, false));
    auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(zone->ownerGroup);
    bool exists = false;
    // Compared by pointer first: an identical group may already have been replaced by the
    // document's own. The search by name below covers callers that did not resolve the groups
    // beforehand.
    for (int g = 0; group && g < zoneGroupWrappers.GetCount() && !exists; ++g) exists = zoneGroupWrappers[g] == group;
    if (group && !exists) {
      CKARTDBRecord* same = nullptr;
      for (int g = 0; g < zoneGroupWrappers.GetCount() && !same; ++g)
        if (zoneGroupWrappers[g]->GetDisplayName() == group->GetDisplayName()) same = zoneGroupWrappers[g];
      if (same) {
        // ReplaceRecord works on the selected list, so the group list is chosen for the exchange
        // and the zone list must be chosen again before the loop goes on with i.
        set.SelectKindList(0x50000000);
        set.ReplaceRecord(IndexIn(set, group), group, same);
        set.SelectKindList(0x60000000);
        group = static_cast<CKARTDBZoneGroupRecord*>(same);
        exists = true;
      }
    }
    if (!exists) {
      plan.zones.emplace_back(group, 0);
      ++i;
      continue;
    }
    int identical = 0;
    // Names need to be unique only within the group, so the zone is compared with that group's
    // zones.
    CKARTDBRecord* kept = ResolvePasteConflict(zone, &group->zones, identical);
    if (!kept) return 0;
    if (identical) {
      set.ReplaceRecord(i, zone, kept);
      continue;
    }
    plan.zones.emplace_back(group, 1);
    ++i;
  }
  return 1;
}

// Resolves what others depend on first: ellipsoids, geoid models, datums, zone groups, zones, then
// sites. A replacement is thus in place before the records that refer to it are compared. Stops
// with 0 at the first refusal; a null siteArray leaves the sites out.
int CKARTDBDoc2::ResolveAllConflicts(CDependantRecordSet& set, PastePlan& plan, CKARTDBRecordArray* siteArray) {
  set.SelectKindList(0x10000000);
  if (!ResolveConflicts(set, &ellipsoidWrappers)) return 0;
  set.SelectKindList(0x20000000);
  if (!ResolveConflicts(set, &geoidWrappers)) return 0;
  if (!ResolveDatumConflicts(set, plan)) return 0;
  set.SelectKindList(0x50000000);
  if (!ResolveConflicts(set, &zoneGroupWrappers)) return 0;
  if (!ResolveZoneConflicts(set, plan)) return 0;
  if (siteArray) {
    set.SelectKindList(0);
    if (!ResolveConflicts(set, siteArray)) return 0;
  }
  return 1;
}

// Adds what the resolving passes left in the set, in the same order of dependence. To be called
// only after they have all succeeded, since it asks nothing and undoes nothing.
void CKARTDBDoc2::CommitPaste(CDependantRecordSet& set, PastePlan& plan, CKARTDBRecordArray* siteArray,
                              bool withZones) {
  set.SelectKindList(0x10000000);
  AddPastedRecords(set, ellipsoidWrappers);
  set.SelectKindList(0x20000000);
  AddPastedRecords(set, geoidWrappers);
  set.SelectKindList(0x40000000);
  for (int i = 0; i < set.GetCount() && i < static_cast<int>(plan.datums.size()); ++i) {
    CKARTDBRecord* datum = set.GetRecord(i, false);
    auto* group = static_cast<CKARTDBDatumGroupRecord*>(plan.datums[static_cast<std::size_t>(i)].first);
    // Flag 1 adds the datum to an existing group. With flag 0 it joined its new group while
    // resolving, so only the group may still have to be added.
    if (plan.datums[static_cast<std::size_t>(i)].second) {
      Join(*group, datum);
    } else {
      // The group made for the paste becomes the document's, with the reference made for it.
      auto made = std::find(plan.newDatumGroups.begin(), plan.newDatumGroups.end(), group);
      if (made != plan.newDatumGroups.end()) {
        // Taking the group out of the plan keeps the destructor from releasing it. It also makes
        // later datums of the same group skip this step, so a group with three methods is added
        // once.
        plan.newDatumGroups.erase(made);
        datumGroupWrappers.Add(group);
      }
    }
    AddRecord(datum->record, datum);
  }
  set.SelectKindList(0x50000000);
  AddPastedRecords(set, zoneGroupWrappers);
  if (withZones) {
    set.SelectKindList(0x60000000);
    for (int i = 0; i < set.GetCount() && i < static_cast<int>(plan.zones.size()); ++i) {
      auto* zone = static_cast<CKARTDBZoneRecord*>(set.GetRecord(i, false));
      auto* group = static_cast<CKARTDBZoneGroupRecord*>(plan.zones[static_cast<std::size_t>(i)].first);
      // Only zones going into an existing group need linking; the others keep the link to the
      // group they were pasted with.
      if (group && plan.zones[static_cast<std::size_t>(i)].second) {
        zone->InternalAddRef();
        group->zones.Add(zone);
        zone->SetOwnerGroup(group);
      }
      AddRecord(zone->record, zone);
    }
  }
  if (siteArray) {
    set.SelectKindList(0);
    AddPastedRecords(set, *siteArray);
  }
  SetModifiedFlag(true);
  UpdateAllViews();
}

// All questions are asked before anything is added. On refusal the plan and the set release what
// they hold as the method returns.
int CKARTDBDoc2::PasteDependantRecordSet(CKARTDBRecordArray* array, const std::vector<uint8_t>& data) {
  HeldDependantSet set(new CDependantRecordSet(data, this));
  PastePlan plan;
  if (!ResolveAllConflicts(*set, plan, array)) {
    kartdb_editor::ShowText(kTextPasteFailed);
    return 0;
  }
  CommitPaste(*set, plan, array);
  return 1;
}

// Without a target the datums find their groups by name. With one, every transformation goes into
// that group, under its names and with the ellipsoid of its first member.
int CKARTDBDoc2::PasteDatums(const std::vector<uint8_t>& data, CKARTDBDatumGroupRecord* target) {
  HeldDependantSet set(new CDependantRecordSet(data, this));
  PastePlan plan;
  set->SelectKindList(0x10000000);
  if (!ResolveConflicts(*set, &ellipsoidWrappers)) return 0;
  if (!target) {
    if (!ResolveDatumConflicts(*set, plan)) return 0;
  } else {
    set->SelectKindList(0x40000000);
    CKARTDBRecord* ellipsoid = nullptr;
    if (target->members.GetCount())
      ellipsoid = WrapperOf(static_cast<CKARTDBDatumMethodRecord*>(target->members[0])->GetEllipsoid());
    for (int i = 0; i < set->GetCount(); ++i)
      static_cast<CKARTDBDatumMethodRecord*>(set->GetRecord(i, false))->SetEllipsoid(ellipsoid);
    for (int i = 0; i < set->GetCount();) {
      auto* datum = static_cast<CKARTDBDatumMethodRecord*>(set->GetRecord(i, false));
      // The target keeps its own member when the method's name is taken. The message appears only
      // when the contents differ; in both cases the pasted one is dropped and the paste goes on.
      if (CKARTDBRecord* member = MemberNamed(*target, datum->GetDisplayName())) {
        if (!SameContent(member, datum)) {
          CString text;
          text.LoadString(kTextRecordExists);
          text.Replace(u"%ls", CString(datum->GetRecordName().GetString()).GetString());
          text.Replace(u"%hs", CString(tWString(datum->GetExportName()).GetString()).GetString());
          ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
        }
        set->ReplaceRecord(i, datum, member);
        continue;
      }
      datum->SetNames(target->GetDisplayName(), target->GetExportName());
      plan.datums.emplace_back(target, 1);
      ++i;
    }
  }
  // Zones are left out, as nothing has been noted for them in the plan.
  CommitPaste(*set, plan, nullptr, false);
  return 1;
}

// Resolves the records the zones depend on, then places the zones by their own groups or, with a
// target, all in that group.
int CKARTDBDoc2::PasteZones(const std::vector<uint8_t>& data, CKARTDBZoneGroupRecord* target) {
  HeldDependantSet set(new CDependantRecordSet(data, this));
  PastePlan plan;
  auto refused = [] {
    kartdb_editor::ShowText(kTextPasteFailed);
    return 0;
  };
  set->SelectKindList(0x10000000);
  if (!ResolveConflicts(*set, &ellipsoidWrappers)) return refused();
  set->SelectKindList(0x20000000);
  if (!ResolveConflicts(*set, &geoidWrappers)) return refused();
  if (!ResolveDatumConflicts(*set, plan)) return refused();
  if (!target) {
    if (!ResolveZoneConflicts(*set, plan)) return refused();
  } else {
    set->SelectKindList(0x50000000);
    // The target takes the place of the pasted group, so that group is not added to the document
    // as well.
    if (set->GetCount()) set->ReplaceRecord(0, set->GetRecord(0, false), target);
    set->SelectKindList(0x60000000);
    for (int i = 0; i < set->GetCount();) {
      CKARTDBRecord* zone = set->GetRecord(i, false);
      int identical = 0;
      CKARTDBRecord* kept = ResolvePasteConflict(zone, &target->zones, identical);
      if (!kept) return refused();
      if (identical) {
        set->ReplaceRecord(i, zone, kept);
        continue;
      }
      // The target is already in the document, hence 1: CommitPaste links the zone to it.
      plan.zones.emplace_back(target, 1);
      ++i;
    }
  }
  CommitPaste(*set, plan, nullptr);
  return 1;
}

// Makes a site from each pasted coordinate system, besides pasting the systems themselves. The
// sites are built and checked first and added after CommitPaste, so cancelling any dialog leaves
// neither systems nor sites added.
int CKARTDBDoc2::PasteZonesAsSites(const std::vector<uint8_t>& data) {
  HeldDependantSet set(new CDependantRecordSet(data, this));
  std::vector<CKARTDBRecord*> noted;
  // Noted with a reference each, because resolving may replace zones in the set and the loop below
  // still needs the originals to look up their replacements.
  for (int i = 0; i < set->GetZoneCount(); ++i) noted.push_back(set->GetZone(i, true));
  struct NotedReleaser {
    std::vector<CKARTDBRecord*>& records;
    ~NotedReleaser() {
      for (CKARTDBRecord* record : records) record->Release();
    }
  } releaseNoted{noted};
  std::vector<CKARTDBRecord*> sites;
  struct SitesReleaser {
    std::vector<CKARTDBRecord*>& records;
    ~SitesReleaser() {
      for (CKARTDBRecord* record : records) record->Release();
    }
  } releaseSites{sites};
  PastePlan plan;
  auto refused = [] {
    kartdb_editor::ShowText(kTextPasteFailed);
    return 0;
  };
  if (!ResolveAllConflicts(*set, plan, nullptr)) return refused();
  for (CKARTDBRecord* pasted : noted) {
    // A system given up serves through the record it was given up for.
    CKARTDBRecord* system = set->HasZone(pasted) ? pasted : set->ReplacementOf(pasted);
    if (!system || !system->record) continue;
    const auto* zone = dynamic_cast<const tZoneRecord*>(system->record);
    if (!zone) continue;
    auto* record = new tZoneBasedSiteRecord();
    record->name = system->record->name;
    record->exportName = system->record->exportName;
    record->SetZone(system->record);
    record->SetUseZoneGeoid(1);
    CKARTDBRecord* site = new CKARTDBSiteRecord(record);
    site->ownsRecord = 1;
    // A zone with a datum supplies it, so the site gets none of its own. Otherwise the user must
    // choose one, and cancelling ends the whole paste.
    if (zone->datum.record) {
      record->SetDatum(nullptr);
    } else {
      CSiteDatumDialog dialog(this, CString(system->GetDisplayName().GetString()), CWnd::FromHandle(GetFrame()));
      if (dialog.DoModal() != IDOK || !dialog.chosen) {
        site->Release();
        return refused();
      }
      record->SetDatum(dialog.chosen->record);
    }
    record->SetLlhAdjustment(nullptr);
    record->grid = zone->grid;
    int identical = 0;
    // The site is checked once its datum and grid are set, since the comparison covers its
    // content.
    CKARTDBRecord* kept = ResolvePasteConflict(site, &siteWrappers, identical);
    if (!kept) {
      site->Release();
      return refused();
    }
    if (identical) {
      // An equal site exists already, so the new one is dropped while its system is still pasted.
      site->Release();
      continue;
    }
    sites.push_back(site);
  }
  CommitPaste(*set, plan, nullptr);
  for (CKARTDBRecord* site : sites) {
    // Ownership of the record passes to the document, as in AddPastedRecords.
    site->ownsRecord = 0;
    AddRecord(site->record, site);
    siteWrappers.Add(site);
  }
  // The references now belong to siteWrappers; emptying the list keeps the releaser from dropping
  // them.
  sites.clear();
  // CommitPaste updated the views before the sites were added, so they are updated again.
  UpdateAllViews();
  return 1;
}
