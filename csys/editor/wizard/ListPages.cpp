// The selection wizard's site, coordinate-system and datum pages.

#include "csys/editor/wizard/ListPages.h"

#include "csys/database/AppManager.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/wizard/SelectPages.h"
#include "csys/geodetic/base/LengthConverter.h"

namespace {

// Fills the wizard's lists from the document's records and turns a chosen row into the sheet's
// system or datum. A row change arrives in OnNotify and passes through OnRowChosen to a handler
// that updates the sheet first and the buttons last, because the sheet's page plan decides which
// button applies. While the shared suppressed flag is set, row changes are ignored, so
// initialisation selects a row and then calls the handler itself. ApplyToRecord writes record keys
// to the profile, and OnInitDialog reads them back to preselect rows.
constexpr unsigned kTextSites = 135;
constexpr unsigned kTextGroup = 246;
constexpr unsigned kTextZone = 267;
constexpr unsigned kTextDatum = 244;
// Marks a separation that is not set. It is tested by exact equality, so it must be passed on
// unchanged and not converted between units.
constexpr double kNull = 1e308;

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Record keys are UTF-8 and profile text is UTF-16; RecordOfKey converts the other way. A null
// record gives an empty text.
CString KeyText(const CKARTDBRecord* record) {
  const tString key = record ? record->GetRecordKey() : tString();
  return CString(marvek::Utf8ToUtf16(std::string_view(key.GetString(), key.GetLength())).c_str());
}

// An empty key, as when nothing was stored, gives null without a search, and SelectRow then falls
// back to the first row.
CKARTDBRecord* RecordOfKey(const CKARTDBDoc* document, const CString& key) {
  if (!document || key.IsEmpty()) return nullptr;
  return document->FindRecordByKey(tString(marvek::Utf16ToUtf8(key.GetString()).c_str()));
}

// The family is the top four bits of the kind code: 0x70000001 shifted right by 28 gives 0x7. The
// cast to unsigned keeps a negative code from filling the result with sign bits.
bool InFamily(const CKARTDBRecord* record, uint32_t family) {
  return record && (static_cast<uint32_t>(record->kindCode) >> 28) == family;
}

}  // namespace

// Both the datum page and the method dialog call this, so they start from the same method for a
// given document version.
CKARTDBRecord* DefaultMethodOf(const CKARTDBDatumGroupRecord& group, const CKARTDBDoc& document) {
  return group.ChooseMember(document.csibVersion);
}

// ---- the list page base ----

BOOL CSelectListPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->code == LVN_ITEMCHANGED && !suppressed) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // The cast lets plain list controls, such as the site page's details, pass without effect.
    // Comparing old and new state picks out the row that gains the selection; the row losing it
    // and mere focus changes are skipped, so one click leads to one OnRowChosen.
    if (auto* list = dynamic_cast<CKARTDBListCtrl*>(CWnd::FromHandle(hdr->hwndFrom));
        list && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
      OnRowChosen(*list, change->iItem);
  }
  return CLoadGeodeticSystemBasePage::OnNotify(wParam, lParam, result);
}

// The flag is set before the base class runs, since that call saves the choice and a late row
// change could still alter the sheet.
BOOL CSelectListPage::OnWizardFinish() {
  suppressed = 1;
  return CLoadGeodeticSystemBasePage::OnWizardFinish();
}

// WM_DESTROY reaches the page while its child controls still exist, so the lists can still be
// emptied here. The flag goes first, so that changes caused by the emptying do not reach
// OnRowChosen.
LRESULT CSelectListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    suppressed = 1;
    EmptyLists();
  }
  return CLoadGeodeticSystemBasePage::WindowProc(message, wParam, lParam);
}

// Records are compared by pointer, so the record must be the same wrapper object that the list
// holds. A null record skips the search and leaves row 0. Callers set suppressed around the call
// and run their own handler afterwards.
void CSelectListPage::SelectRow(CKARTDBListCtrl& list, const CKARTDBRecord* record) {
  int row = 0;
  for (int i = 0; i < list.GetItemCount() && record; ++i)
    if (list.GetRecord(i) == record) row = i;
  if (list.GetItemCount() == 0) return;
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
}

// ---- coordinate systems ----

CSelectCoordinateSystemPage::CSelectCoordinateSystemPage(CLoadGeodeticSystemSheet* sheet_)
    : CSelectListPage(kLayout, sheet_) {}

BOOL CSelectCoordinateSystemPage::OnInitDialog() {
  suppressed = 1;
  const BOOL result = CSelectListPage::OnInitDialog();
  destroyed = 0;
  // The control is attached once; a list that already has a window is not subclassed again.
  if (!groups.m_hWnd) groups.SubclassDlgItem(kGroups, this);
  if (!zones.m_hWnd) zones.SubclassDlgItem(kZones, this);
  groups.DeleteAllItems();
  zones.DeleteAllItems();
  groups.InsertTitleColumn(kTextGroup, LVCFMT_LEFT, true);
  zones.InsertTitleColumn(kTextZone, LVCFMT_LEFT, true);
  CLoadGeodeticSystemSheet& wizard = Wizard();
  CKARTDBDoc* document = sheet->document;
  if (document) groups.FillZoneGroups(*document, kItemMenu);
  groups.SortByName();
  // The caller's system counts here when it is a zone (family 0x6); otherwise the key stored by
  // ApplyToRecord is looked up.
  const CKARTDBRecord* zone = InFamily(wizard.initialSystem, 0x6) ? wizard.initialSystem : nullptr;
  if (!zone) zone = RecordOfKey(document, wizard.profile.GetString(u"Coordinate System"));
  const auto* zoneWrapper = dynamic_cast<const CKARTDBZoneRecord*>(zone);
  SelectRow(groups, zoneWrapper ? zoneWrapper->ownerGroup : nullptr);
  // The row change above was suppressed, so the zone list has to be filled by a direct call. This
  // must come before the zone itself can be selected.
  OnGroupChosen(groups.GetSingleSelection());
  if (zoneWrapper) {
    SelectRow(zones, zoneWrapper);
    // SelectRow falls back to row 0 when the zone is not in the list. The comparison makes sure
    // that the sheet gets this zone only if its row is really the selected one.
    if (zones.GetSingleSelection() >= 0 && zones.GetRecord(zones.GetSingleSelection()) == zoneWrapper)
      wizard.SetSystem(const_cast<CKARTDBZoneRecord*>(zoneWrapper));
  }
  suppressed = 0;
  // The choice is repeated through the message queue, after initialisation has returned. With no
  // selection, -1 survives the cast to WPARAM and back to int, and OnZoneChosen receives -1 again.
  PostMessage(kChooseZoneMessage, static_cast<WPARAM>(zones.GetSingleSelection()), 0);
  return result;
}

// Refills the zone list for the group and then chooses a zone in it. Without a group or a document
// the list stays empty and OnZoneChosen(-1) turns Next and Finish off.
void CSelectCoordinateSystemPage::OnGroupChosen(int row) {
  zones.DeleteAllItems();
  auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(groups.GetRecord(row));
  if (!group || !sheet->document) return OnZoneChosen(-1);
  CLoadGeodeticSystemSheet& wizard = Wizard();
  // The profile keeps one zone key per group, under the group's display name, so going back to a
  // group brings back the zone last saved for it.
  const CString stored = wizard.profile.HasSection() ? wizard.profile.GetString(CString(group->GetDisplayName().GetString()))
                                                     : KeyText(group);
  zones.FillZones(*sheet->document, *group, kItemMenu, static_cast<uint32_t>(wizard.flags));
  zones.SortByName();
  // OnInitDialog calls this with the flag already set, so the earlier value is put back instead of
  // 0; clearing it would let row changes through before the page is ready.
  const bool was = suppressed;
  suppressed = 1;
  SelectRow(zones, RecordOfKey(sheet->document, stored));
  suppressed = was;
  // Measured after the list is filled, when a vertical scroll bar has already taken its share of
  // the client area. The client rectangle starts at 0, so its right edge is the width.
  RECT client{};
  zones.GetClientRect(&client);
  zones.SetColumnWidth(0, client.right);
  OnZoneChosen(zones.GetSingleSelection());
}

// SetSystem may add or drop later pages, so it has to run before SetButtons asks whether this page
// is the last. Without a zone the sheet keeps its former system and only the buttons change.
void CSelectCoordinateSystemPage::OnZoneChosen(int row) {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (CKARTDBRecord* zone = zones.GetRecord(row)) {
    wizard.SetSystem(zone);
    SetButtons(true);
  } else {
    SetButtons(false);
  }
}

void CSelectCoordinateSystemPage::OnRowChosen(CKARTDBListCtrl& list, int row) {
  if (&list == &groups) OnGroupChosen(row);
  else OnZoneChosen(row);
}

// Buttons belong to the whole sheet and must be set again each time the page is shown. Choosing
// the same zone again keeps the planned pages but clears the sheet's datum and geoid.
BOOL CSelectCoordinateSystemPage::OnSetActive() {
  const BOOL result = CSelectListPage::OnSetActive();
  OnZoneChosen(zones.GetSingleSelection());
  return result;
}

LRESULT CSelectCoordinateSystemPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kChooseZoneMessage) {
    OnZoneChosen(static_cast<int>(wParam));
    return 0;
  }
  return CSelectListPage::WindowProc(message, wParam, lParam);
}

// Without flag 0x1 the zone's own height reference is taken over: its geoid if the document has a
// wrapper for it, else its constant separation. The page can be left in every case.
int CSelectCoordinateSystemPage::ValidatePage() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (wizard.flags & 0x1) return 1;  // the geoid page decides
  const auto* zone = zones.GetRecord(zones.GetSingleSelection());
  const auto* record = zone ? dynamic_cast<const tZoneRecord*>(zone->record) : nullptr;
  if (!record) return 1;
  if (CKARTDBRecord* geoid = sheet->document ? sheet->document->WrapperOf(record->geoid.record) : nullptr)
    wizard.SetGeoid(geoid, kNull);
  else
    wizard.SetGeoid(nullptr, record->constantSeparation);
  return 1;
}

// Two entries are written: the zone under its group's name, read by OnGroupChosen, and the zone
// under a fixed name, from which OnInitDialog finds both the group and the zone.
void CSelectCoordinateSystemPage::ApplyToRecord() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  const auto* zone = dynamic_cast<const CKARTDBZoneRecord*>(zones.GetRecord(zones.GetSingleSelection()));
  if (!wizard.profile.HasSection() || !zone || !zone->ownerGroup) return;
  wizard.profile.WriteString(CString(zone->ownerGroup->GetDisplayName().GetString()), KeyText(zone));
  wizard.profile.WriteString(u"Coordinate System", KeyText(zone));
}

void CSelectCoordinateSystemPage::EmptyLists() {
  if (zones.m_hWnd) zones.DeleteAllItems();
  if (groups.m_hWnd) groups.DeleteAllItems();
}

// ---- sites ----

CSelectSitePage::CSelectSitePage(CLoadGeodeticSystemSheet* sheet_) : CSelectListPage(kLayout, sheet_) {}

BOOL CSelectSitePage::OnInitDialog() {
  suppressed = 1;
  const BOOL result = CSelectListPage::OnInitDialog();
  destroyed = 0;
  if (!sites.m_hWnd) sites.SubclassDlgItem(kSites, this);
  if (!details.m_hWnd) details.SubclassDlgItem(kDetails, this);
  sites.DeleteAllItems();
  sites.InsertTitleColumn(kTextSites, LVCFMT_LEFT, true);
  CLoadGeodeticSystemSheet& wizard = Wizard();
  CKARTDBDoc* document = sheet->document;
  if (document) sites.FillSites(*document, kItemMenu);
  sites.SortByName();
  suppressed = 0;
  // A caller's system is used if it is a site (family 0x7), else the stored key. SelectRow runs
  // with the flag set, so OnSiteChosen is called once, explicitly.
  const CKARTDBRecord* site = InFamily(wizard.initialSystem, 0x7) ? wizard.initialSystem : nullptr;
  if (!site) site = RecordOfKey(document, wizard.profile.GetString(u"Site"));
  suppressed = 1;
  SelectRow(sites, site);
  suppressed = 0;
  OnSiteChosen(sites.GetSingleSelection());
  return result;
}

// The order matters: ShowSiteDetails reads the default datum and geoid of the sheet's current
// system, and SetButtons reads the plan that SetSystem has rebuilt.
void CSelectSitePage::OnSiteChosen(int row) {
  if (CKARTDBRecord* site = sites.GetRecord(row)) {
    Wizard().SetSystem(site);
    ShowSiteDetails(site);
    SetButtons(true);
  } else {
    SetButtons(false);
  }
}

// Builds labels and values in step, one value pushed for each label, because FillDetails takes
// them as parallel lists. Group and zone rows appear for zone-based sites; the datum row is left
// out when no method is found.
void CSelectSitePage::ShowSiteDetails(const CKARTDBRecord* site) {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  std::vector<CString> labels, values;
  const CString colon = Text(318);
  if (const auto* zoneBased = site ? dynamic_cast<const tZoneBasedSiteRecord*>(site->record) : nullptr) {
    const auto* zone = sheet->document ? dynamic_cast<CKARTDBZoneRecord*>(sheet->document->WrapperOf(zoneBased->GetZone())) : nullptr;
    labels.push_back(Text(kTextGroup));
    values.push_back(colon + (zone && zone->ownerGroup ? zone->ownerGroup->GetDisplayName().GetString() : u""));
    labels.push_back(Text(kTextZone));
    values.push_back(colon + (zone ? zone->GetDisplayName().GetString() : u""));
  }
  if (const auto* method = dynamic_cast<const CKARTDBDatumMethodRecord*>(wizard.GetDefaultDatum())) {
    labels.push_back(Text(kTextDatum));
    values.push_back(colon + method->GetRecordName().GetString() + u"  (" + method->GetDisplayName().GetString() + u")");
  }
  double separation = kNull;
  const CKARTDBRecord* geoid = wizard.GetDefaultGeoid(separation);
  CString geoidText;
  // A real geoid shows its name. With none, or with the kNoGeoid record, a set separation is shown
  // as a height in the user's unit, and failing that a fixed text.
  if (geoid && geoid->kindCode != CKARTDBGeoidRecord::kNoGeoid) {
    geoidText = geoid->GetDisplayName().GetString();
  } else if (separation != kNull) {
    CKARTDBAppManager& settings = GetAppManager();
    // The converter holds the value between the two calls, so SetValue has to come before Format.
    settings.HeightConverter().SetValue(separation);
    tWString value;
    settings.HeightConverter().Format(value);
    geoidText.Format(Text(150).GetString(), value.GetString(), settings.GetHeightUnitLabel().GetString());
  } else {
    geoidText = Text(240);
  }
  labels.push_back(Text(243));
  values.push_back(colon + geoidText);
  FillDetails(details, labels, values);
}

void CSelectSitePage::OnRowChosen(CKARTDBListCtrl&, int row) { OnSiteChosen(row); }

BOOL CSelectSitePage::OnSetActive() {
  const BOOL result = CSelectListPage::OnSetActive();
  OnSiteChosen(sites.GetSingleSelection());
  return result;
}

int CSelectSitePage::ValidatePage() {
  const auto* site = dynamic_cast<const CKARTDBSiteRecord*>(sites.GetRecord(sites.GetSingleSelection()));
  if (!site) return 1;
  // GetSystemGeoid may fill the separation through the pointer. A geoid takes precedence: with no
  // geoid and 12.5 filled in, the sheet gets 12.5; with a geoid it gets kNull.
  double separation = kNull;
  CKARTDBRecord* geoid = sheet->document ? sheet->document->WrapperOf(site->GetSystemGeoid(&separation)) : nullptr;
  Wizard().SetGeoid(geoid, geoid ? kNull : separation);
  return 1;
}

void CSelectSitePage::ApplyToRecord() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  const CKARTDBRecord* site = sites.GetRecord(sites.GetSingleSelection());
  if (wizard.profile.HasSection() && site) wizard.profile.WriteString(u"Site", KeyText(site));
}

void CSelectSitePage::EmptyLists() {
  if (sites.m_hWnd) sites.DeleteAllItems();
}

// ---- datums ----

CSelectDatumPage::CSelectDatumPage(CLoadGeodeticSystemSheet* sheet_) : CSelectListPage(kLayout, sheet_) {}

BOOL CSelectDatumPage::OnInitDialog() {
  suppressed = 1;
  const BOOL result = CSelectListPage::OnInitDialog();
  destroyed = 0;
  if (!datums.m_hWnd) datums.SubclassDlgItem(kDatums, this);
  datums.DeleteAllItems();
  datums.InsertTitleColumn(kTextDatum, LVCFMT_LEFT, true);
  CLoadGeodeticSystemSheet& wizard = Wizard();
  CKARTDBDoc* document = sheet->document;
  if (document) datums.FillDatumGroups(*document, kItemMenu);
  datums.SortByName();
  suppressed = 0;
  // Order of preference: the caller's datum, a caller's system that is itself a datum method
  // (family 0x4), then the stored key.
  const CKARTDBRecord* method = wizard.initialDatum;
  if (!method && InFamily(wizard.initialSystem, 0x4)) method = wizard.initialSystem;
  if (!method) method = RecordOfKey(document, wizard.profile.GetString(u"Datum"));
  // The list shows groups while the preferred record is a method, so the group is found by
  // membership. Without a match the first row is selected.
  const CKARTDBRecord* group = nullptr;
  for (int i = 0; i < datums.GetItemCount() && method; ++i)
    if (const auto* candidate = dynamic_cast<const CKARTDBDatumGroupRecord*>(datums.GetRecord(i));
        candidate && candidate->IsMember(method))
      group = candidate;
  suppressed = 1;
  SelectRow(datums, group);
  suppressed = 0;
  OnDatumChosen(datums.GetSingleSelection());
  return result;
}

void CSelectDatumPage::OnDatumChosen(int row) {
  auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(datums.GetRecord(row));
  CKARTDBDoc* document = sheet->document;
  if (!group || !document) {
    GetDlgItem(kChangeMethod)->EnableWindow(FALSE);
    SetDlgItemText(kMethod, u"");
    SetButtons(false);
    return;
  }
  CLoadGeodeticSystemSheet& wizard = Wizard();
  CKARTDBRecord* method = DefaultMethodOf(*group, *document);
  // Counts the methods a user could pick. Of three members, one hidden and one unsupported at this
  // version, one is left and the change button stays disabled.
  int offered = 0;
  for (int i = 0; i < group->members.GetCount(); ++i)
    if (!group->members[i]->IsHidden() && group->members[i]->IsSupportedAtVersion(document->csibVersion)) ++offered;
  GetDlgItem(kChangeMethod)->EnableWindow(group->members.GetCount() > 1 && offered > 1 ? TRUE : FALSE);
  CKARTDBRecord* initial = wizard.initialDatum;
  if (!initial && InFamily(wizard.initialSystem, 0x4)) initial = wizard.initialSystem;
  // The caller's method replaces the default if it belongs to this group, so preselecting a datum
  // keeps the exact method that came in.
  if (group->members.GetCount() > 1 && initial && group->IsMember(initial)) method = initial;
  wizard.SetDatum(method);
  SetDlgItemText(kMethod, method ? method->GetDisplayName().GetString() : u"");
  SetButtons(method != nullptr);
}

void CSelectDatumPage::OnRowChosen(CKARTDBListCtrl&, int row) { OnDatumChosen(row); }

BOOL CSelectDatumPage::OnSetActive() {
  const BOOL result = CSelectListPage::OnSetActive();
  OnDatumChosen(datums.GetSingleSelection());
  return result;
}

BOOL CSelectDatumPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kChangeMethod && HIWORD(wParam) == BN_CLICKED) {
    CSelectDatumMethod dialog(dynamic_cast<CKARTDBDatumGroupRecord*>(datums.GetRecord(datums.GetSingleSelection())),
                              sheet->document, this);
    // OK can be pressed with no row selected, which leaves chosen null; the sheet's datum and the
    // shown name then stay as they were.
    if (dialog.DoModal() == IDOK && dialog.chosen) {
      Wizard().SetDatum(dialog.chosen);
      SetDlgItemText(kMethod, dialog.chosen->GetDisplayName().GetString());
    }
    return TRUE;
  }
  return CSelectListPage::OnCommand(wParam, lParam);
}

// The key of the method is stored, not that of its group; OnInitDialog finds the group again
// through IsMember.
void CSelectDatumPage::ApplyToRecord() {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  if (wizard.profile.HasSection() && wizard.currentDatum) wizard.profile.WriteString(u"Datum", KeyText(wizard.currentDatum));
}

void CSelectDatumPage::ShowProperties() {
  if (CKARTDBRecord* method = Wizard().currentDatum; method && sheet->document) sheet->document->EditRecord(method, true);
}

void CSelectDatumPage::EmptyLists() {
  if (datums.m_hWnd) datums.DeleteAllItems();
}

// ---- a datum's method ----

CSelectDatumMethod::CSelectDatumMethod(CKARTDBDatumGroupRecord* group, CKARTDBDoc* document, CWnd* parent)
    : CDialog(kLayout, parent), group_(group), document_(document) {}

BOOL CSelectDatumMethod::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!methods.m_hWnd) methods.SubclassDlgItem(kMethods, this);
  methods.InsertTitleColumn(0, LVCFMT_LEFT, true);
  if (group_ && document_) {
    methods.FillDatumMethods(*document_, *group_, CSelectListPage::kItemMenu);
    const CKARTDBRecord* preferred = DefaultMethodOf(*group_, *document_);
    // Row 0 stands if the default method is not among the listed ones.
    int row = 0;
    for (int i = 0; i < methods.GetItemCount(); ++i)
      if (methods.GetRecord(i) == preferred) row = i;
    if (methods.GetItemCount() > 0) {
      methods.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      methods.EnsureVisible(row, FALSE);
    }
  }
  return result;
}

// The selection is read before the base class ends the dialog, because the list is emptied when
// the window is destroyed.
void CSelectDatumMethod::OnOK() {
  chosen = methods.GetRecord(methods.GetSingleSelection());
  CDialog::OnOK();
}

LRESULT CSelectDatumMethod::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && methods.m_hWnd) methods.DeleteAllItems();
  return CDialog::WindowProc(message, wParam, lParam);
}
