// The selection wizard's sheet: the caller's selection, the choices and the plan of the pages.

#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"

#include <algorithm>
#include <cstring>

#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneRecord.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "csys/editor/wizard/ListPages.h"
#include "csys/editor/wizard/SelectPages.h"
#include "csys/editor/wizard/TrailingPages.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace {

using marvek::com::ComPtr;

// Holds the selection wizard's current choice and the ordered plan of its pages, and keeps the
// sheet's real pages equal to that plan. A type or system chosen on a page cuts the plan behind
// that page and appends the pages the new choice needs, with the geoid and units pages at the end.
// Plan changes go through SyncPages, which leaves the unchanged leading pages in place. Run shows
// the sheet and, after Finish, hands the chosen records to the caller with references of their
// own.
constexpr uint32_t kFamilyOf(int32_t kindCode) { return static_cast<uint32_t>(kindCode) >> 28; }
bool IsSite(const CKARTDBRecord* record) { return record && kFamilyOf(record->kindCode) == 0x7; }
bool IsZone(const CKARTDBRecord* record) { return record && kFamilyOf(record->kindCode) == 0x6; }
// Decided by the kind code alone, so SetGeoid still checks the record's type before writing to it.
// Null is not a temporary site.
bool IsTemporarySite(const CKARTDBRecord* record) {
  return record && (record->kindCode == CKARTDBSiteRecord::kPlane || record->kindCode == CKARTDBSiteRecord::kTransverseMercator);
}

// The key of the system a block holds, through the database component's block object.
tString KeyOfBlock(const std::vector<uint8_t>& block) {
  ComPtr<marvek::csdb::ICsib> csib;
  marvek::com::Variant bytes;
  ComPtr<IUnknown> system;
  ComPtr<marvek::csdb::IDatabaseRecord> record;
  marvek::com::Bstr key;
  // Each step needs the result of the one before, and the chain stops at the first failure. The
  // smart pointers release what was obtained so far, and the empty key returned tells the
  // constructor that the block gives no selection.
  if (FAILED(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.CSIB", marvek::csdb::ICsib::iid, csib.PutVoid())) ||
      !csib || FAILED(record_com::MakeByteArray(block.data(), block.size(), &bytes)) || FAILED(csib->Load(bytes, system.Put())) ||
      !system || FAILED(system->QueryInterface(marvek::csdb::IDatabaseRecord::iid, record.PutVoid())) ||
      FAILED(record->get_Key(key.Put())))
    return tString();
  // A null BSTR stands for an empty string, so it is replaced before the conversion.
  return tString(marvek::Utf16ToUtf8(key.Get() ? key.Get() : u"").c_str());
}

}  // namespace

// ---- the page base ----

CLoadGeodeticSystemBasePage::CLoadGeodeticSystemBasePage(UINT templateId, CLoadGeodeticSystemSheet* sheet_)
    : CKARTDBPropertyPage(templateId, sheet_) {}

// The unchecked cast holds because the constructor accepts no other kind of sheet.
CLoadGeodeticSystemSheet& CLoadGeodeticSystemBasePage::Wizard() const {
  return *static_cast<CLoadGeodeticSystemSheet*>(sheet);
}

// Must run after any change of the plan, since it asks which page is last. A valid choice on the
// first of several pages gives Next alone; on a later, last page it gives Back and Finish; an
// invalid choice leaves at most Back.
void CLoadGeodeticSystemBasePage::SetButtons(bool validChoice) {
  CLoadGeodeticSystemSheet& wizard = Wizard();
  const bool first = wizard.GetPageIndex(this) == 0;
  const bool last = wizard.IsLastPlanned(this);
  DWORD buttons = first ? 0 : PSWIZB_BACK;
  if (validChoice) buttons |= last ? PSWIZB_FINISH : PSWIZB_NEXT;
  wizard.SetWizardButtons(buttons);
  // The button that does not apply stays in sight, disabled.
  const int shown = validChoice && last ? ID_WIZNEXT : ID_WIZFINISH;
  // Done after SetWizardButtons, which itself shows and hides Next and Finish.
  if (CWnd* button = wizard.GetDlgItem(shown)) {
    button->ShowWindow(SW_SHOW);
    button->EnableWindow(FALSE);
  }
}

LRESULT CLoadGeodeticSystemBasePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) destroyed = 1;
  return CKARTDBPropertyPage::WindowProc(message, wParam, lParam);
}

// The recent list is updated only once the base class has accepted the finish; a refusal returns
// FALSE with nothing saved.
BOOL CLoadGeodeticSystemBasePage::OnWizardFinish() {
  if (!CKARTDBPropertyPage::OnWizardFinish()) return FALSE;
  Wizard().RememberChoice();
  return TRUE;
}

// ---- the sheet ----

CLoadGeodeticSystemSheet::CLoadGeodeticSystemSheet(CKARTDBDoc* document_, const char16_t* key, const uint8_t* block,
                                                   uint32_t blockLength, int32_t flags_, CWnd* parent)
    : CKARTDBPropertySheet(kCaption, document_, false, parent),
      flags(flags_),
      profile(document_ && document_->GetSelectionHint() ? CString(document_->GetSelectionHint()) : CString()) {
  // Every page object is built here and lives as long as the sheet, whether planned or not. The
  // plan can therefore drop a page and add it again later, and PageOf can hand out plain pointers.
  recentPage_ = std::make_unique<CSelectMRUPage>(this);
  typePage_ = std::make_unique<CSelectSystemTypePage>(this);
  sitePage_ = std::make_unique<CSelectSitePage>(this);
  zonePage_ = std::make_unique<CSelectCoordinateSystemPage>(this);
  datumPage_ = std::make_unique<CSelectDatumPage>(this);
  geoidPage_ = std::make_unique<CSelectGeoidModel>(this);
  altitudePage_ = std::make_unique<CSelectAltitudeReference>(this);
  unitsPage_ = std::make_unique<CSelectDisplayUnits>(this);
  planePage_ = std::make_unique<CSelectPlaneProjection>(this);
  planeAdvancedPage_ = std::make_unique<CSelectPlaneProjectionAdvanced>(this);
  transverseMercatorPage_ = std::make_unique<CSelectTMProjection>(this);
  // The bytes are copied because SelectSystemType needs them later, when the user picks a plane or
  // transverse Mercator system.
  if (block && blockLength) block_.assign(block, block + blockLength);
  // A key takes precedence over the block; the block is asked for its key only when no key was
  // given.
  if (key && *key) {
    ResolveKey(tString(marvek::Utf16ToUtf8(key).c_str()));
  } else if (block_.size() >= 16) {
    // A block shorter than its magic and version is not one: the selection stays empty.
    const tString blockKey = KeyOfBlock(block_);
    if (blockKey.GetLength() > 0) ResolveKey(blockKey);
  }
  if (document) recent = LoadRecentSystems(*document, profile, flags);
  if (!recent.empty()) {
    plan_.push_back(WizardPage::kRecent);
    // With no selection from the caller, the newest entry at index 0 serves both as the initial
    // selection and as the current choice. A caller's selection is left untouched.
    if (!initialSystem && !initialDatum) {
      initialSystem = recent[0].system;
      initialDatum = recent[0].datum;
      initialGeoid = recent[0].geoid;
      initialSeparation = recent[0].separation;
      UseRecentSystem(0);
    }
  } else {
    plan_.push_back(WizardPage::kType);
  }
  SyncPages();
  SetWizardMode();
}

// The pages are removed before the members that own them are destroyed, so the base sheet is not
// left with pointers to deleted pages. The temporary site's reference is given up last.
CLoadGeodeticSystemSheet::~CLoadGeodeticSystemSheet() {
  while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
  ReplaceTemporarySite(nullptr);
}

// Fills the initial fields, from which the pages preselect, and not the current choice. Without a
// document they stay as they are.
void CLoadGeodeticSystemSheet::ResolveKey(const tString& key) {
  if (!document) return;
  CKARTDBRecord* datum = nullptr;
  CKARTDBRecord* geoid = nullptr;
  double separation = kNull;
  initialSystem = document->FindSystemRecords(key, &datum, &geoid, &separation);
  initialDatum = datum;
  initialGeoid = geoid;
  initialSeparation = separation;
}

// Takes over the caller's reference without adding one, and releases the site held before. Do not
// pass the site already held: it would be released and then kept. A current system pointing at the
// old site must be replaced as well, as SelectSystemType does.
void CLoadGeodeticSystemSheet::ReplaceTemporarySite(CKARTDBTemporarySiteRecord* site) {
  if (temporarySite_) temporarySite_->Release();
  temporarySite_ = site;
}

CLoadGeodeticSystemBasePage* CLoadGeodeticSystemSheet::PageOf(WizardPage page) const {
  switch (page) {
    case WizardPage::kRecent: return recentPage_.get();
    case WizardPage::kType: return typePage_.get();
    case WizardPage::kSite: return sitePage_.get();
    case WizardPage::kZone: return zonePage_.get();
    case WizardPage::kDatum: return datumPage_.get();
    case WizardPage::kGeoid: return geoidPage_.get();
    case WizardPage::kAltitude: return altitudePage_.get();
    case WizardPage::kUnits: return unitsPage_.get();
    case WizardPage::kPlane: return planePage_.get();
    case WizardPage::kPlaneAdvanced: return planeAdvancedPage_.get();
    case WizardPage::kTransverseMercator: return transverseMercatorPage_.get();
  }
  return nullptr;  // a number outside the pages names none
}

// Place 0 also stands for a sheet without a window, without an active page or with one outside the
// plan. Trimming after it then keeps just the first page.
std::size_t CLoadGeodeticSystemSheet::ActivePlace() const {
  const auto* active = dynamic_cast<const CLoadGeodeticSystemBasePage*>(GetActivePage());
  if (!m_hWnd || !active) return 0;
  for (std::size_t i = 0; i < plan_.size(); ++i)
    if (PageOf(plan_[i]) == active) return i;
  return 0;
}

void CLoadGeodeticSystemSheet::SyncPages() {
  // The sheet holds the built pages of the plan in order: what they share with it from the start
  // stays (the page being shown among them), the rest is laid out again.
  std::vector<CPropertyPage*> wanted;
  for (WizardPage page : plan_)
    if (CLoadGeodeticSystemBasePage* built = PageOf(page)) wanted.push_back(built);
  // Example: the sheet holds type, zone, units and the plan is type, zone, datum, units. Two pages
  // agree, units is removed, then datum and units are added.
  std::size_t same = 0;
  while (same < wanted.size() && static_cast<int>(same) < GetPageCount() && GetPage(static_cast<int>(same)) == wanted[same])
    ++same;
  while (GetPageCount() > static_cast<int>(same)) RemovePage(GetPageCount() - 1);
  for (std::size_t i = same; i < wanted.size(); ++i) AddPage(wanted[i]);
}

void CLoadGeodeticSystemSheet::TrimPlanAfter(std::size_t place) {
  // The minimum keeps resize from growing the plan: place 5 in a plan of three entries leaves
  // three, while place 0 leaves one.
  plan_.resize(std::min(plan_.size(), place + 1));
  SyncPages();
}

std::size_t CLoadGeodeticSystemSheet::PlaceOf(WizardPage page, std::size_t otherwise) const {
  const auto at = std::find(plan_.begin(), plan_.end(), page);
  return at == plan_.end() ? otherwise : static_cast<std::size_t>(at - plan_.begin());
}

void CLoadGeodeticSystemSheet::RemovePagesAfterActive() { TrimPlanAfter(ActivePlace()); }

// Does not look for duplicates, so callers first trim the plan or check that the page is absent.
// The sheet is brought into line after each page.
void CLoadGeodeticSystemSheet::AppendPage(WizardPage page) {
  plan_.push_back(page);
  SyncPages();
}

bool CLoadGeodeticSystemSheet::IsPlanned(WizardPage page) const {
  return std::find(plan_.begin(), plan_.end(), page) != plan_.end();
}

bool CLoadGeodeticSystemSheet::IsLastPlanned(const CLoadGeodeticSystemBasePage* page) const {
  return !plan_.empty() && PageOf(plan_.back()) == page;
}

// Starts the plan afresh behind the type page for the chosen type. An unknown type ends with that
// trimmed plan and no current system.
void CLoadGeodeticSystemSheet::SelectSystemType(int type) {
  // Called by the system-type page, also while it is first shown.
  TrimPlanAfter(PlaceOf(WizardPage::kType, ActivePlace()));
  // The old site may be the current system, so the pointers are cleared right after its release.
  ReplaceTemporarySite(nullptr);
  currentSystem = currentDatum = currentGeoid = nullptr;
  // The two replacements chain, so their order matters. With flag 0x40 a plane becomes transverse
  // Mercator, which stays so if 0x400 is set as well; without 0x400 it goes on to become
  // geographic.
  if (type == kPlaneType && (flags & 0x40)) type = kTransverseMercatorType;
  if (type == kTransverseMercatorType && !(flags & 0x400)) type = kGeographicType;
  bool wantGeoid = true;
  switch (type) {
    case kSiteType:
      AppendPage(WizardPage::kSite);
      wantGeoid = false;
      break;
    case kPlaneType:
    case kTransverseMercatorType: {
      const bool plane = type == kPlaneType;
      CKARTDBTemporarySiteRecord* site = nullptr;
      // A block from the caller supplies the site's data; otherwise a new record of the fitting
      // type starts with the document's default datum, if there is one.
      if (!block_.empty()) {
        site = new CKARTDBTemporarySiteRecord(block_.data(), static_cast<uint32_t>(block_.size()), document, !plane);
      } else {
        CKARTDBRecord* noDatum = document ? document->FindDefaultDatum() : nullptr;
        tLatLongSiteRecord* record = plane ? static_cast<tLatLongSiteRecord*>(new tPlaneSiteRecord) : new tTMSiteRecord;
        site = new CKARTDBTemporarySiteRecord(record, noDatum ? noDatum->record : nullptr);
      }
      ReplaceTemporarySite(site);
      // The sheet's reference is held by ReplaceTemporarySite; currentSystem merely points to the
      // same object. It is set before the trailing pages are added, because their choice depends
      // on it.
      currentSystem = site;
      if (plane) {
        AppendPage(WizardPage::kPlane);
        AppendPage(WizardPage::kPlaneAdvanced);
      } else {
        AppendPage(WizardPage::kTransverseMercator);
      }
      break;
    }
    case kGeographicType: AppendPage(WizardPage::kDatum); break;
    case kZoneType:
      AppendPage(WizardPage::kZone);
      wantGeoid = (flags & 0x1) != 0;
      break;
    default: return;
  }
  // With flags 0x2 and 0x8, a geographic type chosen on the first page gives type, datum,
  // altitude, geoid, units.
  AddTrailingPages(wantGeoid);
}

void CLoadGeodeticSystemSheet::SetSystem(CKARTDBRecord* record) {
  // Cleared even when the same system is chosen again, since a datum or geoid from a later page
  // must be confirmed anew. The early return then keeps the plan and its later pages.
  currentDatum = nullptr;
  currentGeoid = nullptr;
  if (record == currentSystem) return;
  // Called by the site or coordinate-system page.
  TrimPlanAfter(PlaceOf(WizardPage::kSite, PlaceOf(WizardPage::kZone, ActivePlace())));
  const auto* zone = IsZone(record) ? dynamic_cast<const tZoneRecord*>(record->record) : nullptr;
  // A zone that names no datum of its own needs the user to choose one. With flag 0x8 alone, type,
  // zone, units becomes type, zone, datum, units.
  if (zone && !zone->datum.record) AppendPage(WizardPage::kDatum);
  // Set before the trailing pages are planned, because the check for a missing geoid file looks at
  // the current system.
  currentSystem = record;
  AddTrailingPages(IsZone(record) && (flags & 0x1));
}

// Keeps geoid and separation exclusive: a geoid sets the separation to kNull. Under flag 0x1000
// systems other than sites get neither.
void CLoadGeodeticSystemSheet::SetGeoid(CKARTDBRecord* geoid, double separation) {
  if (!IsSite(currentSystem) && (flags & 0x1000)) {
    currentGeoid = nullptr;
    currentSeparation = kNull;
    return;
  }
  currentGeoid = geoid;
  currentSeparation = geoid ? kNull : separation;
  // A temporary site carries its height reference in its own record, so the choice is written
  // there too. With neither geoid nor separation, the record's geoid is cleared.
  if (IsTemporarySite(currentSystem))
    if (auto* site = dynamic_cast<tSiteRecord*>(currentSystem->record)) {
      if (geoid) site->SetGeoid(geoid->record);
      else if (separation != kNull) site->SetConstantSeparation(separation);
      else site->SetGeoid(nullptr);
    }
}

// The altitude page needs both flag 0x2 and a wanted geoid, and comes before the geoid page.
void CLoadGeodeticSystemSheet::AddTrailingPages(bool wantGeoid) {
  if ((flags & 0x2) && wantGeoid) AppendPage(WizardPage::kAltitude);
  AddGeoidAndUnitsPages(wantGeoid);
}

void CLoadGeodeticSystemSheet::AddGeoidAndUnitsPages(bool wantGeoid) {
  if (!wantGeoid && currentSystem && currentSystem->record && document) {
    // A grid geoid the system uses whose file is missing asks for another.
    tValueDynamicArray referenced;
    // For a zone-based site just the geoid set on the site itself counts; other systems are asked
    // for all the records they refer to.
    if (const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(currentSystem->record)) {
      if (site->geoid.record) referenced.Add(site->geoid.record);
    } else {
      currentSystem->record->CollectReferencedRecords(referenced);
    }
    for (uint32_t i = 0; i < referenced.GetCount() && !wantGeoid; ++i) {
      const CKARTDBRecord* geoid = document->WrapperOf(referenced[i]);
      // One missing grid file is enough, and the loop ends there. Under flag 0x1000 only sites
      // qualify, because SetGeoid would drop a geoid chosen for anything else.
      if (geoid && geoid->kindCode == CKARTDBGeoidRecord::kGridGeoid && !IsGeoidFileAvailable(geoid) &&
          (!(flags & 0x1000) || IsSite(currentSystem)))
        wantGeoid = true;
    }
  }
  if (wantGeoid) AppendPage(WizardPage::kGeoid);
  if (flags & 0x8) AppendPage(WizardPage::kUnits);
}

void CLoadGeodeticSystemSheet::RemoveGeoidPage() {
  if (!IsPlanned(WizardPage::kGeoid)) return;
  std::erase(plan_, WizardPage::kGeoid);
  SyncPages();
}

void CLoadGeodeticSystemSheet::RefreshGeoidPage() {
  if (IsPlanned(WizardPage::kGeoid)) return;
  // The units page is taken out first, because pages are added at the end. Type, datum, units
  // becomes type, datum and then type, datum, geoid, units; otherwise geoid would follow units.
  if (IsPlanned(WizardPage::kUnits)) {
    std::erase(plan_, WizardPage::kUnits);
    SyncPages();
  }
  // A geoid is wanted for a datum chosen without a system, and under flag 0x1 for temporary sites
  // and zones. Even if this is false, a missing grid file can still bring the page in.
  const bool want = (!currentSystem && currentDatum) || (IsTemporarySite(currentSystem) && (flags & 0x1)) ||
                    (IsZone(currentSystem) && (flags & 0x1));
  AddGeoidAndUnitsPages(want);
}

CKARTDBRecord* CLoadGeodeticSystemSheet::GetDefaultGeoid(double& separation) const {
  // Reset first, so a caller that finds no geoid can tell a constant separation from none by
  // comparing with kNull.
  separation = kNull;
  if (!document || !currentSystem) return nullptr;
  if (const auto* zone = IsZone(currentSystem) ? dynamic_cast<const tZoneRecord*>(currentSystem->record) : nullptr) {
    if (zone->geoid.record) return document->WrapperOf(zone->geoid.record);
    separation = zone->constantSeparation;
    return nullptr;
  }
  if (const auto* site = IsSite(currentSystem) ? dynamic_cast<const CKARTDBSiteRecord*>(currentSystem) : nullptr)
    return document->WrapperOf(site->GetSystemGeoid(&separation));
  return nullptr;
}

CKARTDBRecord* CLoadGeodeticSystemSheet::GetDefaultDatum() const {
  if (!document || !currentSystem) return nullptr;
  if (const auto* zone = IsZone(currentSystem) ? dynamic_cast<const tZoneRecord*>(currentSystem->record) : nullptr)
    return document->WrapperOf(zone->datum.record);
  if (const auto* site = IsSite(currentSystem) ? dynamic_cast<const CKARTDBSiteRecord*>(currentSystem) : nullptr) {
    // The default datum is handed to the site as the one to fall back on; null is passed if the
    // document has none.
    CKARTDBRecord* noDatum = document->FindDefaultDatum();
    return document->WrapperOf(site->GetSystemDatum(noDatum ? noDatum->record : nullptr));
  }
  return nullptr;
}

// Null and geoids that are not grids need no file and count as available. A grid needs a file
// name, a plain file of that name in the resource directory, and a name that passes
// IsShortFileName.
bool CLoadGeodeticSystemSheet::IsGeoidFileAvailable(const CKARTDBRecord* record) {
  if (!record || record->kindCode != CKARTDBGeoidRecord::kGridGeoid) return true;
  const auto* grid = dynamic_cast<const tGeoidGridRecord*>(record->record);
  if (!grid || grid->gridFileName.IsEmpty()) return false;
  return FileExistsAsPlainFile(tWString(kartdb_editor::InResourceDirectory(grid->gridFileName).GetString())) &&
         IsShortFileName(grid->gridFileName);
}

// Copies the entry straight into the current choice without touching the plan. An index outside
// the list changes nothing.
void CLoadGeodeticSystemSheet::UseRecentSystem(int index) {
  if (index < 0 || index >= static_cast<int>(recent.size())) return;
  const RecentSystem& entry = recent[static_cast<std::size_t>(index)];
  currentSystem = entry.system;
  currentDatum = entry.datum;
  currentGeoid = entry.geoid;
  currentSeparation = entry.separation;
  display = entry.display;
}

void CLoadGeodeticSystemSheet::RememberChoice() {
  SaveRecentSystems(profile, FormatRecentValue(BuildSystemKey(), display.GetHorizontalUnits(), display.GetVerticalUnits(),
                                               display.GetOrientationCode()));
}

// The pages apply their choices first, so that the saved entry is built from the final state.
void CLoadGeodeticSystemSheet::OnFinish() {
  ApplyAll();
  RememberChoice();
}

int CEditorSelectionWizard::Run(CKARTDBDoc& document, const char16_t* initialKey, const uint8_t* initialBytes,
                                uint32_t byteCount, int32_t flags, HWND__* parent, SystemChoice& choice) {
  CLoadGeodeticSystemSheet sheet(&document, initialKey, initialBytes, byteCount, flags,
                                 parent ? CWnd::FromHandle(parent) : nullptr);
  const INT_PTR result = sheet.DoModal();
  // Any result but Finish goes back to the caller with choice untouched.
  if (result != ID_WIZFINISH) return static_cast<int>(result);
  choice.Release();
  // Each record gets a reference for the caller, which matters most for a temporary site: the
  // sheet's destructor releases its own reference when this function returns. Null records are
  // passed on as null.
  for (auto [to, from] : {std::pair{&choice.main, sheet.currentSystem}, std::pair{&choice.datum, sheet.currentDatum},
                          std::pair{&choice.geoid, sheet.currentGeoid}}) {
    *to = from;
    if (from) from->AddRef();
  }
  choice.separation = sheet.currentSeparation;
  choice.grid = sheet.display;
  return kFinished;
}
