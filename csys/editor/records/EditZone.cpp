// The coordinate-system sheet and its pages.

#include "csys/editor/records/EditZone.h"

#include <algorithm>

#include "csys/database/AppManager.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RangeCheck.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/records/EditGridPages.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextNameTaken = 168;
constexpr unsigned kTextNoGroup = 167;
constexpr unsigned kTextNoMethod = 294;
constexpr unsigned kTextChooseDatum = 200;
constexpr unsigned kTextChooseMethod = 201;
constexpr unsigned kTextChooseGeoidMethod = 203;
constexpr unsigned kTextChooseModel = 204;
constexpr unsigned kTextNoModels = 205;
constexpr unsigned kTextNoModelToView = 295;
constexpr unsigned kTextNoHorizontalUnits = 206;
constexpr unsigned kTextNoVerticalUnits = 207;
constexpr unsigned kTextNone = 240;
constexpr unsigned kTextNoDatums = 313;
constexpr unsigned kTextUnits = 65534;
constexpr unsigned kTextFirstGeoidMethod = 196;  // 196-199
constexpr unsigned kTextNoShiftFile = 258;
constexpr unsigned kTextShiftFileMissing = 170;
constexpr unsigned kTextShiftFileName = 336;

// Null when the wrapper holds no record or one that is not a zone. The pages test the result
// before using it, and their ApplyToRecord then returns without writing anything.
tZoneRecord* ZoneOf(const CKARTDBRecord& wrapper) { return dynamic_cast<tZoneRecord*>(wrapper.record); }

using kartdb_editor::ListRowBeginningWith;
using kartdb_editor::ListSelection;

void AddRow(HWND list, const char16_t* text, const void* data) { kartdb_editor::AddListRow(list, text, data); }

template <typename T>
T* RowData(HWND list, int row) {
  return kartdb_editor::ListRowData<T>(list, row);
}

int Selection(HWND list) { return ListSelection(list); }
int RowBeginningWith(HWND list, const CString& prefix) { return ListRowBeginningWith(list, prefix); }

}  // namespace

// ---- the system's names, datum and units ----

CEditZone::CEditZone(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper)
    : CKARTDBPropertyPage(kLayout, sheet_), wrapper_(wrapper) {}

// Members and unit lists are filled before the base class's OnInitDialog, so any exchange it runs
// finds the values ready and the combo rows present. The datum rows are also added before it, but
// the "none" row and the selections come after it, once it is known that there are groups to
// choose from.
BOOL CEditZone::OnInitDialog() {
  name = wrapper_.GetDisplayName();
  exportName = wrapper_.GetExportName();
  // An empty display name is what marks a new system. This is decided once, before the user can
  // type a name, and ApplyToRecord relies on it later, so it must not be recomputed from the
  // edited name.
  isNew = name.IsEmpty();
  const tZoneRecord* zone = ZoneOf(wrapper_);
  if (zone) {
    horizontal = zone->grid.GetHorizontalUnits();
    vertical = zone->grid.GetVerticalUnits();
  }
  // A new system starts with the units the application currently displays, replacing whatever its
  // record's grid held.
  if (isNew) {
    horizontal = GetAppManager().DistanceConverter().GetUnits();
    vertical = GetAppManager().HeightConverter().GetUnits();
  }
  // The rows must exist before DoDataExchange runs, since the units are exchanged as row indices
  // and an index cannot be selected in an empty combo.
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kHorizontalUnits), kTextUnits);
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kVerticalUnits), kTextUnits);
  CKARTDBDoc* document = sheet ? sheet->document : nullptr;
  CKARTDBRecordArray groups(true);
  if (document) {
    for (int i = 0; i < document->datumGroupWrappers.GetCount(); ++i)
      static_cast<CKARTDBDatumGroupRecord*>(document->datumGroupWrappers[i])->csibVersion = document->csibVersion;
    document->CollectRecords(document->datumGroupWrappers, groups, !wrapper_.IsHidden());
  }
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  for (int i = 0; i < groups.GetCount(); ++i) AddRow(datums, groups[i]->GetDisplayName().GetString(), groups[i]);
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  // Without datum groups the page cannot work, so the sheet is cancelled and hidden. With started_
  // false ValidatePage returns 0, so the page cannot be accepted in the meantime, and loaded_ is
  // not set on this path.
  if (groups.GetCount() == 0) {
    started_ = false;
    SetForegroundWindow(m_hWnd);
    CString text;
    text.LoadString(kTextNoDatums);
    ::ShowMessage(text.GetString(), MB_OK | MB_ICONSTOP);
    if (sheet) {
      sheet->PressButton(PSBTN_CANCEL);
      sheet->ShowWindow(SW_HIDE);
    }
    return result;
  }
  // The "none" row is inserted at index 0 and carries null data. FillDatumMethods and ValidatePage
  // recognise the choice of no datum by that null, not by the row number or the text.
  CString none;
  none.LoadString(kTextNone);
  ::SendMessage(datums, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(none.GetString()));
  ::SendMessage(datums, LB_SETITEMDATA, 0, 0);
  // The record's own datum comes first; only a new system without one falls back to the document's
  // default datum. An existing system without a datum stays on "none".
  const tKartlibDatabaseRecord* datum = zone ? zone->datum.record : nullptr;
  if (!datum && isNew && document)
    if (CKARTDBRecord* fallback = document->FindDefaultDatum()) datum = fallback->record;
  // The group is found by a row that begins with the datum's name. When none is found the result
  // is -1, which is turned into row 0, the "none" row, because passing -1 to LB_SETCURSEL would
  // clear the selection instead.
  int row = datum ? RowBeginningWith(datums, CString(datum->name.GetString())) : -1;
  ::SendMessage(datums, LB_SETCURSEL, static_cast<WPARAM>(row < 0 ? 0 : row), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the method list has to be filled by hand after the
  // datum is selected from code.
  FillDatumMethods();
  // A new system starts on the first method in the list, which replaces any choice the fill has
  // just made.
  if (isNew && ::SendMessage(::GetDlgItem(m_hWnd, kMethods), LB_GETCOUNT, 0, 0) > 0)
    ::SendMessage(::GetDlgItem(m_hWnd, kMethods), LB_SETCURSEL, 0, 0);
  // The button that views the datum is not in this list, so a read-only sheet can still open it.
  // FillDatumMethods tests readOnly as well, otherwise it would enable the method list again.
  if (sheet && sheet->readOnly)
    for (int id : {kName, kExportName, kDatums, kMethods, kHorizontalUnits, kVerticalUnits})
      GetDlgItem(id)->EnableWindow(FALSE);
  AddTip(kName, 302);
  AddTip(kExportName, 301);
  AddTip(kViewDatum, 303);
  // Set last, because putting text into the edit controls raises EN_CHANGE. OnCommand ignores such
  // notifications until this is true, so merely opening the page does not mark it as modified.
  loaded_ = true;
  return result;
}

// Lists a group's members and selects one. The system's own method wins; until it is met, each
// preferred method takes the selection. With the preferred method in row 0 and the own one in row
// 2 the selection goes from 0 to 2; with the own one in row 0 and a preferred one in row 2 it
// stays at 0. A null group leaves the list empty.
void FillDatumMethodList(HWND methods, const CKARTDBDatumGroupRecord* group, const tKartlibDatabaseRecord* own) {
  ::SendMessage(methods, LB_RESETCONTENT, 0, 0);
  if (!group) return;
  bool ownChosen = false;
  for (int i = 0; i < group->members.GetCount(); ++i) {
    CKARTDBRecord* member = group->members[i];
    AddRow(methods, member->GetDisplayName().GetString(), member);
    // The row just added is taken to be the last one, so the list has to keep the order in which
    // rows are added.
    const int at = static_cast<int>(::SendMessage(methods, LB_GETCOUNT, 0, 0)) - 1;
    const bool isOwn = own && member->record == own;
    const auto* datum = dynamic_cast<const tDatumConversionRecord*>(member->record);
    if (!ownChosen && (isOwn || (datum && datum->isPreferredMethod))) ::SendMessage(methods, LB_SETCURSEL, at, 0);
    // Updated after the test above, so the own method can still replace an earlier preferred one,
    // while later preferred ones no longer count.
    ownChosen = ownChosen || isOwn;
  }
  // A single method is selected even when it is neither the system's own nor preferred, since
  // there is nothing else to choose.
  if (group->members.GetCount() == 1) ::SendMessage(methods, LB_SETCURSEL, 0, 0);
}

// Brings the method list in line with the selected datum row. With no selection it is only
// emptied; on the "none" row it is emptied and disabled; on a group it is enabled, unless the
// sheet is read-only, and filled. It must run after every change of the datum, whether by the user
// or from code.
void CEditZone::FillDatumMethods() {
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  const int row = Selection(datums);
  if (row < 0) {
    ::SendMessage(methods, LB_RESETCONTENT, 0, 0);
    return;
  }
  auto* group = RowData<CKARTDBDatumGroupRecord>(datums, row);
  if (!group) {
    ::SendMessage(methods, LB_RESETCONTENT, 0, 0);
    ::EnableWindow(methods, FALSE);
    return;
  }
  if (!(sheet && sheet->readOnly)) ::EnableWindow(methods, TRUE);
  const tZoneRecord* zone = ZoneOf(wrapper_);
  FillDatumMethodList(methods, group, zone ? zone->datum.record : nullptr);
}

void CEditZone::DoDataExchange(CDataExchange* dx) {
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
  // The units travel as zero-based combo rows, and a combo without a selection gives -1. That is
  // why ValidatePage tests both for being below 0.
  DDX_CBIndex(dx, kHorizontalUnits, horizontal);
  DDX_CBIndex(dx, kVerticalUnits, vertical);
}

BOOL CEditZone::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // The methods depend on the datum, so they are rebuilt at once. This also drops the method
  // chosen for the previous datum in favour of the fill's own choice.
  if (id == kDatums && code == LBN_SELCHANGE) {
    SetModified(TRUE);
    FillDatumMethods();
    return TRUE;
  }
  if (id == kViewDatum && code == BN_CLICKED) {
    HWND datums = ::GetDlgItem(m_hWnd, kDatums);
    // The comma expression shows the message and then returns TRUE, so the click counts as
    // handled. The "none" row ends here too, because its data is null.
    if (!RowData<CKARTDBRecord>(datums, Selection(datums))) return kartdb_editor::ShowText(kTextNoGroup), TRUE;
    HWND methods = ::GetDlgItem(m_hWnd, kMethods);
    CKARTDBRecord* method = RowData<CKARTDBRecord>(methods, Selection(methods));
    if (!method) return kartdb_editor::ShowText(kTextNoMethod), TRUE;
    if (sheet && sheet->document) sheet->document->EditRecord(method, true);
    SetFocus();
    return TRUE;
  }
  if (loaded_ && (code == EN_CHANGE || code == LBN_SELCHANGE || code == CBN_SELCHANGE)) SetModified(TRUE);
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

// Returns 1 to accept the page and 0 after showing the first error found. Names and units are read
// from the members, so the exchange must have run before; datum and method are read straight from
// the lists. It also stores the chosen method for ApplyToRecord, which therefore has to follow a
// successful call.
int CEditZone::ValidatePage() {
  if (!started_) return 0;
  if (name.IsEmpty()) return ShowFieldError(kName, kTextNameEmpty), 0;
  if (exportName.IsEmpty()) return ShowFieldError(kExportName, kTextNameEmpty), 0;
  // The names have to be unique among the systems of the same group. The wrapper itself is passed
  // along so that a system does not clash with its own unchanged names. A system whose owner is
  // not a zone group skips this check.
  if (auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(wrapper_.ownerGroup)) {
    const TakenName taken = FindTakenName(group->zones, &wrapper_, name, exportName);
    if (taken != TakenName::kNone)
      return ShowFieldError(taken == TakenName::kName ? kName : kExportName, kTextNameTaken), 0;
  }
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  const int row = Selection(datums);
  if (row < 0) return ShowFieldError(kDatums, kTextChooseDatum), 0;
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  // Cleared first so that the "none" row leaves it null, even when an earlier validation had
  // stored a method.
  chosen = nullptr;
  if (RowData<CKARTDBRecord>(datums, row)) {
    chosen = RowData<CKARTDBRecord>(methods, Selection(methods));
    if (!chosen) return ShowFieldError(kMethods, kTextChooseMethod), 0;
  }
  if (horizontal < 0) return ShowFieldError(kHorizontalUnits, kTextNoHorizontalUnits), 0;
  if (vertical < 0) return ShowFieldError(kVerticalUnits, kTextNoVerticalUnits), 0;
  return 1;
}

// Writes the page into the record, using the method that ValidatePage stored in chosen. The
// dependent sites are handled first because they need the old datum, which the assignment below
// overwrites.
void CEditZone::ApplyToRecord() {
  tZoneRecord* zone = ZoneOf(wrapper_);
  if (!zone) return;
  tKartlibDatabaseRecord* datum = chosen ? chosen->record : nullptr;
  // Sites on this system keep the datum it no longer has as their own.
  if (!datum && zone->datum.record && sheet && sheet->document)
    sheet->document->ApplyToDependentSites(zone, zone->datum.record);
  zone->datum.record = datum;
  // Reset together with the pointer, as ApplyToRecord of the geoid page does for the geoid, so
  // that no index from the previous datum stays beside the new one.
  zone->datum.index = -1;
  zone->grid.SetHorizontalUnits(horizontal);
  zone->grid.SetVerticalUnits(vertical);
  wrapper_.SetNames(name, exportName);
  if (isNew && wrapper_.ownerGroup) wrapper_.SetOwnerGroup(wrapper_.ownerGroup);
}

// ---- geoid model ----

CEditGeoidModel::CEditGeoidModel(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper)
    : CKARTDBPropertyPage(kLayout, sheet_), wrapper_(wrapper) {}

// The selected row doubles as the method's constant, and -1 means that nothing is selected. The
// constants kGrid, kSiteCalibrated, kSeparationOnly and kNoGeoid are compared with it directly.
int CEditGeoidModel::Method() const {
  return static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kMethods), LB_GETCURSEL, 0, 0));
}

CKARTDBRecord* CEditGeoidModel::SelectedModel() const {
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  return RowData<CKARTDBRecord>(models, Selection(models));
}

// Works out the method from the record, which does not store it as such: a set constant separation
// comes first, then the type of the geoid record, and no geoid at all gives kNoGeoid. The value
// 1e308 means that no separation is set.
BOOL CEditGeoidModel::OnInitDialog() {
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  // Row numbers are used as method constants, so the four texts have to follow the order of those
  // constants and the list must keep that order. Text 196 becomes row 0 and text 199 row 3.
  for (unsigned i = 0; i < 4; ++i) {
    CString text;
    text.LoadString(kTextFirstGeoidMethod + i);
    ::SendMessage(methods, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  const tZoneRecord* zone = ZoneOf(wrapper_);
  const bool isNew = wrapper_.GetDisplayName().IsEmpty();
  separation = zone && !isNew ? zone->constantSeparation : 1e308;
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  const bool readOnly = sheet && sheet->readOnly;
  auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE); };
  // A new system tries the grid method, for which FillModels selects the default global model if
  // it is listed. If that leaves no model selected, the page falls back to no geoid, and the list
  // is filled again to empty and disable it.
  if (isNew) {
    enable(kSeparation, false);
    ::SendMessage(methods, LB_SETCURSEL, kGrid, 0);
    FillModels(nullptr);
    if (!SelectedModel()) {
      ::SendMessage(methods, LB_SETCURSEL, kNoGeoid, 0);
      FillModels(nullptr);
    }
  } else if (separation != 1e308) {
    ::SendMessage(methods, LB_SETCURSEL, kSeparationOnly, 0);
    FillModels(nullptr);
  } else {
    enable(kSeparation, false);
    const tKartlibDatabaseRecord* geoid = zone ? zone->geoid.record : nullptr;
    // A geoid record of neither known type leaves the method at -1. No row is selected then and
    // the controls are disabled, so the page does not present the record as something it is not.
    int method = -1;
    if (!geoid) method = kNoGeoid;
    else if (dynamic_cast<const tGeoidGridRecord*>(geoid)) method = kGrid;
    else if (dynamic_cast<const tSiteCalibrationGeoidRecord*>(geoid)) method = kSiteCalibrated;
    if (method < 0) {
      for (int id : {kMethods, kModels, kSeparation}) enable(id, false);
    } else {
      ::SendMessage(methods, LB_SETCURSEL, static_cast<WPARAM>(method), 0);
      FillModels(geoid);
    }
  }
  if (readOnly)
    for (int id : {kMethods, kModels, kSeparation}) enable(id, false);
  AddTip(kViewModel, 304);
  loaded_ = true;
  return result;
}

// Rebuilds the model list for the selected method, so the method row has to be set before the
// call. A given record is selected by identity; with null, the row whose text is exactly the
// default global model's name is selected if there is one. It only ever disables the list;
// enabling it again is left to OnMethodChanged.
void CEditGeoidModel::FillModels(const tKartlibDatabaseRecord* wanted) {
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  ::SendMessage(models, LB_RESETCONTENT, 0, 0);
  // Cleared before the early return, so that a method without models does not keep showing the
  // previous grid's file.
  SetDlgItemText(kFile, u"");
  const int method = Method();
  if (method != kGrid && method != kSiteCalibrated) {
    ::EnableWindow(models, FALSE);
    return;
  }
  CKARTDBDoc* document = sheet ? sheet->document : nullptr;
  CKARTDBRecordArray geoids(true);
  if (document) document->CollectRecords(document->geoidWrappers, geoids, !wrapper_.IsHidden());
  for (int i = 0; i < geoids.GetCount(); ++i) {
    const tKartlibDatabaseRecord* record = geoids[i]->record;
    const bool kind = method == kGrid ? dynamic_cast<const tGeoidGridRecord*>(record) != nullptr
                                      : dynamic_cast<const tSiteCalibrationGeoidRecord*>(record) != nullptr;
    if (kind) AddRow(models, geoids[i]->GetDisplayName().GetString(), geoids[i]);
  }
  const int rows = static_cast<int>(::SendMessage(models, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    CKARTDBRecord* model = RowData<CKARTDBRecord>(models, row);
    if ((wanted && model->record == wanted) || (!wanted && kartdb_editor::ListRowText(models, row) == u"EGM96 (Global)"))
      ::SendMessage(models, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  // Only grid models have a file to show. A site-calibrated model, or no selection, leaves the
  // field blank as set above.
  if (auto* grid = dynamic_cast<const tGeoidGridRecord*>(SelectedModel() ? SelectedModel()->record : nullptr))
    SetDlgItemText(kFile, grid->gridFileName.GetString());
}

// Follows a change of method by the user. The models are filled first because whether their list
// is enabled depends on the number of rows. A typed separation survives only while the separation
// method is selected: going from it to a grid and back shows an unset value.
void CEditGeoidModel::OnMethodChanged() {
  SetModified(TRUE);
  FillModels(nullptr);
  if (sheet && sheet->readOnly) return;
  const int method = Method();
  HWND models = ::GetDlgItem(m_hWnd, kModels);
  if (method == kSeparationOnly) {
    GetDlgItem(kSeparation)->EnableWindow(TRUE);
    ::EnableWindow(models, FALSE);
    return;
  }
  if (method == kGrid || method == kSiteCalibrated) {
    const bool any = ::SendMessage(models, LB_GETCOUNT, 0, 0) > 0;
    ::EnableWindow(models, any ? TRUE : FALSE);
    if (!any) kartdb_editor::ShowText(kTextNoModels);
  }
  // Both the member and the field are reset. Changing only the member would leave the old number
  // on screen, and the next exchange would read it back.
  separation = 1e308;
  UpdateData(FALSE);
  GetDlgItem(kSeparation)->EnableWindow(FALSE);
}

// The separation is the page's only exchanged value. Method and model are read from their lists
// whenever they are needed.
void CEditGeoidModel::DoDataExchange(CDataExchange* dx) { DDX_Height(dx, kSeparation, separation); }

BOOL CEditGeoidModel::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kMethods && code == LBN_SELCHANGE) {
    OnMethodChanged();
    return TRUE;
  }
  if (id == kModels && code == LBN_SELCHANGE) {
    SetModified(TRUE);
    const auto* grid = dynamic_cast<const tGeoidGridRecord*>(SelectedModel() ? SelectedModel()->record : nullptr);
    SetDlgItemText(kFile, grid ? grid->gridFileName.GetString() : u"");
    return TRUE;
  }
  // The edit control also raises EN_CHANGE when code sets its text, hence the test of loaded_. The
  // two lists above need no such test, because selecting a row from code sends no notification.
  if (id == kSeparation && code == EN_CHANGE && loaded_) SetModified(TRUE);
  if (id == kViewModel && code == BN_CLICKED) {
    if (CKARTDBRecord* model = SelectedModel(); model && sheet && sheet->document) sheet->document->EditRecord(model, true);
    else kartdb_editor::ShowText(kTextNoModelToView);
    return TRUE;
  }
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

int CEditGeoidModel::ValidatePage() {
  const int method = Method();
  if (method < 0) return ShowFieldError(kMethods, kTextChooseGeoidMethod), 0;
  // An unset separation is an error only for the method that uses it; with the others 1e308 is the
  // expected value.
  if (method == kSeparationOnly && separation == 1e308) return ShowFieldError(kSeparation, kTextNullEntries), 0;
  if ((method == kGrid || method == kSiteCalibrated) && !SelectedModel()) {
    // With an empty model list the user can only go on by choosing another method, so the error is
    // shown at the methods instead.
    const bool any = ::SendMessage(::GetDlgItem(m_hWnd, kModels), LB_GETCOUNT, 0, 0) > 0;
    return ShowFieldError(any ? kModels : kMethods, kTextChooseModel), 0;
  }
  return 1;
}

// Keeps geoid record and constant separation exclusive: a model method stores the record and
// 1e308, the separation method stores null and the number, and no geoid stores null and 1e308.
// OnInitDialog depends on this to find the method again.
void CEditGeoidModel::ApplyToRecord() {
  tZoneRecord* zone = ZoneOf(wrapper_);
  if (!zone) return;
  const int method = Method();
  CKARTDBRecord* model = SelectedModel();
  zone->geoid.record = (method == kGrid || method == kSiteCalibrated) && model ? model->record : nullptr;
  zone->constantSeparation = method == kSeparationOnly ? separation : 1e308;
  zone->geoid.index = -1;
}

// ---- projection ----

namespace {

// How a projection value is treated. The kind decides the exchange routine, the unit on the label
// and the range check, so these three always agree for a field.
enum class ValueKind { kLatitude, kLongitude, kAngle, kLength, kHeight, kFactor };

ValueKind KindOf(ZoneField field) {
  using F = ZoneField;
  switch (field) {
    case F::kCentralLatitude:
    case F::kNorthernParallel:
    case F::kSouthernParallel:
    case F::kPointOneLatitude:
    case F::kPointTwoLatitude: return ValueKind::kLatitude;
    case F::kCentralLongitude:
    case F::kPointOneLongitude:
    case F::kPointTwoLongitude:
    case F::kFerroConstant: return ValueKind::kLongitude;
    case F::kFalseNorthing:
    case F::kFalseEasting: return ValueKind::kLength;
    case F::kHeightAboveEllipsoid:
    case F::kHeightAboveGeoid: return ValueKind::kHeight;
    case F::kScaleFactor: return ValueKind::kFactor;
    // Any field not listed is handled as an angle, such as the azimuth and the rotation. A new
    // length, height or factor field has to be added above, or it would be converted and labelled
    // as an angle.
    default: return ValueKind::kAngle;
  }
}

// Null for a record that is not a projection zone. HasPage turns this into "no page", and the
// helpers below accept the null.
const ZoneKind* KindOfWrapper(const CKARTDBZoneRecord& wrapper) {
  const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(wrapper.record);
  return zone ? &zone->Kind() : nullptr;
}

constexpr unsigned kTextProjectionLabels = 43640;  // south azimuth, then north, south, east, west positive
// A label's id is 43650 plus the field's enum value. There is room for 30 fields before the titles
// begin at 43680, and reordering the enum would move the labels to other fields.
constexpr unsigned kTextFirstField = 43650;         // the labels of the values, by field
constexpr unsigned kTextFirstTitle = 43680;         // the projections' titles, in the kinds' table order

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Finds the kind by address, and its position in the table gives the text: the third kind has
// index 2 and so text 43682. The texts must follow any change in the table's order. A kind outside
// the table gets an empty title.
std::u16string TitleOf(const ZoneKind& kind) {
  const auto kinds = ZoneKinds();
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == &kind) return Text(kTextFirstTitle + static_cast<unsigned>(i)).GetString();
  return {};
}

// The settings a kind has beside its values: the oblique Mercator's radio groups and rectify box,
// Denmark's area, the polar stereographic's pole and the United Kingdom grid's shift files.
struct KindSettings {
  bool azimuthAtCentre = false, originAtEquator = false, rectified = false, area = false, pole = false,
       shiftFiles = false, projectionGrid = false;
};

// Derives the extra settings from the fields a kind stores, looking through both of its parts. The
// north shift file stands for the pair. Pole and projection grid are recognised by the kind
// itself. A null kind gives no settings.
KindSettings SettingsOf(const ZoneKind* kind) {
  KindSettings settings;
  if (!kind) return settings;
  for (auto part : {kind->firstPart, kind->secondPart})
    for (ZoneField field : part) {
      settings.azimuthAtCentre |= field == ZoneField::kAzimuthAtCentre;
      settings.originAtEquator |= field == ZoneField::kOriginAtEquator;
      settings.rectified |= field == ZoneField::kRectified;
      settings.area |= field == ZoneField::kSystemType;
      settings.shiftFiles |= field == ZoneField::kNorthShiftGridFile;
    }
  settings.pole = kind == &zone_kinds::kPolarStereographic;
  settings.projectionGrid = kind == &zone_kinds::kGridProjection;
  return settings;
}

constexpr unsigned kTextSettings = 53050;  // the settings' labels, in the order of the ids below
constexpr unsigned kTextGridLabels = 58000;  // "&Grid name", "&Import ASCII file"

// Builds the page's dialog in memory, since the controls depend on the kind. Only settings the
// kind has get controls, so code that touches them has to ask SettingsOf or test for null. The
// running y is the top of the next row, and each block moves it on by its own height.
DialogTemplate ProjectionTemplate(const std::vector<ZoneField>& fields, const std::u16string& title,
                                  const KindSettings& settings) {
  DialogTemplate t;
  t.caption = Text(kTextProjectionLabels + 5).GetString();
  t.width = 420;
  const DWORD shown = WS_VISIBLE;
  t.Add(CEditProjection::kTitle, u"Static", shown, 10, 10, 400, 18, title);
  auto label = [](unsigned i) { return std::u16string(Text(kTextProjectionLabels + i).GetString()); };
  auto setting = [](unsigned i) { return std::u16string(Text(kTextSettings + i).GetString()); };
  t.Add(CEditProjection::kSouthAzimuth, u"Button", shown | WS_TABSTOP | 0x3, 10, 34, 300, 20, label(0));
  t.Add(CEditProjection::kNorthPositive, u"Button", shown | WS_TABSTOP | WS_GROUP | 0x9, 10, 60, 120, 20, label(1));
  t.Add(CEditProjection::kSouthPositive, u"Button", shown | 0x9, 140, 60, 120, 20, label(2));
  t.Add(CEditProjection::kEastPositive, u"Button", shown | WS_TABSTOP | WS_GROUP | 0x9, 10, 84, 120, 20, label(3));
  t.Add(CEditProjection::kWestPositive, u"Button", shown | 0x9, 140, 84, 120, 20, label(4));
  int y = 118;
  // A radio group of two or three, side by side.
  auto radios = [&](std::initializer_list<std::pair<int, unsigned>> buttons) {
    int x = 10;
    // The first button of a group has WS_GROUP and the tab stop, and the others have neither.
    // DDX_Radio takes the buttons up to the next WS_GROUP as one group, so the order of the
    // buttons fixes the numbers it exchanges.
    DWORD style = shown | WS_TABSTOP | WS_GROUP | 0x9;
    for (const auto& [id, text] : buttons) {
      t.Add(id, u"Button", style, x, y, 200, 20, setting(text));
      style = shown | 0x9;
      x += 205;
    }
    y += 26;
  };
  // The pole stands above the values because it takes the place of the latitude of origin, which
  // FieldsOf leaves out for this kind.
  if (settings.pole) radios({{CEditProjection::kNorthPole, 9}, {CEditProjection::kSouthPole, 10}});
  for (std::size_t i = 0; i < fields.size(); ++i, y += 26) {
    // The label's id is the value's id plus 100, which OnInitDialog uses to append the units; this
    // holds without clashes for up to 100 values. WS_GROUP on the label also ends a radio group
    // placed just before it.
    t.Add(CEditProjection::kFirstValue + 100 + static_cast<int>(i), u"Static", shown | WS_GROUP, 10, y + 3, 200, 16,
          Text(kTextFirstField + static_cast<unsigned>(fields[i])).GetString());
    t.Add(CEditProjection::kFirstValue + static_cast<int>(i), u"Edit", shown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
          215, y, 195, 22);
  }
  if (settings.azimuthAtCentre) radios({{CEditProjection::kAzimuthAtCentre, 0}, {CEditProjection::kAzimuthAtEquator, 1}});
  if (settings.originAtEquator) radios({{CEditProjection::kOriginAtEquator, 2}, {CEditProjection::kOriginAtCentre, 3}});
  if (settings.rectified) {
    t.Add(CEditProjection::kRectify, u"Button", shown | WS_TABSTOP | WS_GROUP | 0x3, 10, y, 300, 20, setting(4));
    y += 26;
  }
  if (settings.area)
    radios({{CEditProjection::kJutland, 5}, {CEditProjection::kZeeland, 6}, {CEditProjection::kBornholm, 7}});
  if (settings.shiftFiles) {
    for (auto [id, text] : {std::pair{CEditProjection::kNorthShiftFile, 11u}, std::pair{CEditProjection::kEastShiftFile, 12u}}) {
      t.Add(0, u"Static", shown | WS_GROUP, 10, y + 3, 200, 16, setting(text));
      t.Add(id, u"ListBox", shown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x3, 215, y, 195, 70);
      y += 78;
    }
  }
  if (settings.projectionGrid) {
    // The grid: one combined file, or the older pair of latitude and longitude files.
    t.Add(0, u"Button", shown | BS_GROUPBOX, 10, y, 400, 120, Text(kTextGridLabels).GetString());
    t.Add(CEditProjection::kProjectionGrids, u"ListBox", shown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x3, 20, y + 22,
          240, 88);
    t.Add(CEditProjection::kImportProjectionGrid, u"Button", shown | WS_TABSTOP, 270, y + 22, 130, 26,
          Text(kTextGridLabels + 1).GetString());
    y += 128;
  }
  // Five values and no extra settings bring y to 118 + 5 * 26 = 248, so 280 is raised to the
  // minimum of 300. Eight values give 326 and a height of 358.
  t.height = std::max(300, y + 32);
  return t;
}

// A kind's own value check: the fields in the order of its indices and the check over their
// values in that order.
struct KindCheck {
  const ZoneKind* kind;
  std::vector<ZoneField> order;
  // Reads one value for each entry of order, in that sequence. The index in its result must be a
  // position in order as well, because ValidatePage uses it to find the control and the unit for
  // the message.
  RangeCheck (*check)(const double* v);
};

// The table is built on the first call and kept. Kinds are matched by address, and a kind without
// an entry gets the common ranges in ValidatePage instead. The field lists have to match the
// parameter order of the check functions; a swap would compile and test the wrong values.
const std::vector<KindCheck>& KindChecks() {
  using F = ZoneField;
  using namespace zone_kinds;
  const std::vector<ZoneField> standard{F::kCentralLatitude, F::kCentralLongitude, F::kFalseNorthing, F::kFalseEasting,
                                        F::kScaleFactor};
  const std::vector<ZoneField> conic{F::kCentralLatitude,   F::kCentralLongitude, F::kNorthernParallel,
                                     F::kSouthernParallel, F::kFalseNorthing,    F::kFalseEasting};
  auto tm = [](const double* v) { return CheckTransverseMercatorParameters(v[0], v[1], v[2], v[3], v[4]); };
  static const std::vector<KindCheck> checks{
      {&kTransverseMercator, standard, tm},
      {&kCassini, standard, tm},
      {&kMercator, standard, tm},
      {&kDoubleStereographic, standard,
       [](const double* v) { return CheckDoubleStereographicParameters(v[0], v[1], v[2], v[3], v[4]); }},
      {&kLambertOneParallel, standard,
       [](const double* v) { return CheckLambertOneParallelParameters(v[0], v[1], v[2], v[3], v[4]); }},
      {&kPolarStereographic, {F::kCentralLongitude, F::kFalseNorthing, F::kFalseEasting, F::kScaleFactor},
       [](const double* v) {
         // The check runs the transverse Mercator check with latitude 0: its indices 1-4 are the
         // page's longitude, false northing, false easting and scale.
         RangeCheck check = CheckPolarStereographicParameters(v[0], v[1], v[2], v[3]);
         // Moves the index to the position in this entry's order: a bad scale reported as 4
         // becomes 3, and a bad longitude reported as 1 becomes 0. A valid result has no index to
         // correct.
         if (!check.IsValid()) --check.index;
         return check;
       }},
      {&kPlane,
       {F::kCentralLatitude, F::kCentralLongitude, F::kHeightAboveEllipsoid, F::kHeightAboveGeoid, F::kRotation,
        F::kFalseNorthing, F::kFalseEasting, F::kScaleFactor},
       [](const double* v) { return CheckPlaneParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
      {&kLambertTwoParallel, conic,
       [](const double* v) { return CheckLambertTwoParallelParameters(v[0], v[1], v[2], v[3], v[4], v[5]); }},
      {&kAlbers, conic, [](const double* v) { return CheckAlbersParameters(v[0], v[1], v[2], v[3], v[4], v[5]); }},
      {&kObliqueMercatorAngle,
       {F::kCentralLatitude, F::kCentralLongitude, F::kAzimuth, F::kFalseNorthing, F::kFalseEasting, F::kScaleFactor},
       [](const double* v) { return CheckObliqueMercatorAzimuthParameters(v[0], v[1], v[2], v[3], v[4], v[5]); }},
      {&kObliqueMercatorTwoPoints,
       {F::kCentralLatitude, F::kPointOneLatitude, F::kPointOneLongitude, F::kPointTwoLatitude, F::kPointTwoLongitude,
        F::kFalseNorthing, F::kFalseEasting, F::kScaleFactor},
       [](const double* v) {
         return CheckObliqueMercatorTwoPointsParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
       }},
      {&kKrovak, {F::kFerroConstant}, [](const double* v) { return CheckKrovakParameters(v[0]); }},
  };
  return checks;
}

int RangeKindOf(ZoneField field) {
  switch (KindOf(field)) {
    case ValueKind::kLatitude: return kRangeLatitude;
    case ValueKind::kLongitude: return kRangeLongitude;
    case ValueKind::kAngle: return kRangeAngle;
    case ValueKind::kLength: return kRangeDistance;
    case ValueKind::kHeight: return kRangeHeight;
    default: return kRangePlain;
  }
}

// The double values a kind has on the page, each once, in the order of its two parts; fields from
// kDoubleCount on are left to the settings. The position in this list is shared by the control
// ids, the labels and the values vector, so all of them must use the same list.
std::vector<ZoneField> FieldsOf(const CKARTDBZoneRecord& wrapper) {
  std::vector<ZoneField> fields;
  const ZoneKind* kind = KindOfWrapper(wrapper);
  if (!kind) return fields;
  for (auto part : {kind->firstPart, kind->secondPart})
    for (ZoneField field : part)
      if (field < ZoneField::kDoubleCount && std::find(fields.begin(), fields.end(), field) == fields.end())
        fields.push_back(field);
  // The polar stereographic's latitude of origin is its pole.
  if (kind == &zone_kinds::kPolarStereographic) std::erase(fields, ZoneField::kCentralLatitude);
  return fields;
}

}  // namespace

bool CEditProjection::HasPage(const CKARTDBZoneRecord& wrapper) { return KindOfWrapper(wrapper) != nullptr; }

// The base class needs the finished template before any member exists, so the template is made
// from the wrapper alone. Calling FieldsOf a second time for the member gives the same list, which
// keeps control ids and fields in step.
CEditProjection::CEditProjection(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper)
    : CKARTDBPropertyPage(ProjectionTemplate(FieldsOf(wrapper),
                                             KindOfWrapper(wrapper) ? TitleOf(*KindOfWrapper(wrapper)) : std::u16string(),
                                             SettingsOf(KindOfWrapper(wrapper))),
                          sheet_),
      fields(FieldsOf(wrapper)),
      wrapper_(wrapper),
      angle_(SignedAngleConverter(8)) {}

BOOL CEditProjection::OnInitDialog() {
  const KindSettings kindSettings = SettingsOf(KindOfWrapper(wrapper_));
  if (const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(wrapper_.record)) {
    southAzimuth = zone->grid.IsSouthAzimuth() ? 1 : 0;
    southPositive = zone->grid.IsSouthPositive() ? 1 : 0;
    westPositive = zone->grid.IsWestPositive() ? 1 : 0;
    values.clear();
    for (ZoneField field : fields) values.push_back(zone->Value(field));
    // The member is a radio position, and the button for the centre comes first, so a stored 1
    // becomes position 0. The origin below works the same way with the equator first.
    // ApplyToRecord inverts both again.
    azimuthAtEquator = zone->Integer(ZoneField::kAzimuthAtCentre) ? 0 : 1;
    originAtCentre = zone->Integer(ZoneField::kOriginAtEquator) ? 0 : 1;
    rectify = zone->Integer(ZoneField::kRectified) ? 1 : 0;
    // The record counts areas from 1 and the radio group from 0. The clamp keeps a button selected
    // for values outside 1 to 3: a stored 0 gives -1 and then 0, a stored 5 gives 4 and then 2.
    area = std::clamp(zone->Integer(ZoneField::kSystemType) - 1, 0, 2);
    // A latitude of origin not set shows the north pole.
    const double origin = zone->Value(ZoneField::kCentralLatitude);
    southPole = origin != 1e308 && origin < 0 ? 1 : 0;
  }
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    CWnd* label = GetDlgItem(kFirstValue + 100 + static_cast<int>(i));
    // Only lengths, heights and angles get a unit on their label; latitudes, longitudes and scale
    // factors are left as they are.
    const ValueKind kind = KindOf(fields[i]);
    if (!label) continue;
    if (kind == ValueKind::kLength) CKARTDBAppManager::AppendUnitsToLabel(settings.GetDistanceUnitLabel(), label->m_hWnd);
    if (kind == ValueKind::kHeight) CKARTDBAppManager::AppendUnitsToLabel(settings.GetHeightUnitLabel(), label->m_hWnd);
    if (kind == ValueKind::kAngle) CKARTDBAppManager::AppendUnitsToLabel(settings.GetAngleUnitLabel(), label->m_hWnd);
  }
  if (kindSettings.shiftFiles) ShowShiftFiles();
  // Many of these controls exist only for certain kinds, so each is looked up and skipped when
  // absent. The value fields below were created one for each entry of fields and need no such
  // test.
  if (sheet && sheet->readOnly) {
    for (int id : {kSouthAzimuth, kNorthPositive, kSouthPositive, kEastPositive, kWestPositive, kNorthPole, kSouthPole,
                   kAzimuthAtCentre, kAzimuthAtEquator, kOriginAtEquator, kOriginAtCentre, kRectify, kJutland, kZeeland,
                   kBornholm, kNorthShiftFile, kEastShiftFile})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    for (std::size_t i = 0; i < fields.size(); ++i) GetDlgItem(kFirstValue + static_cast<int>(i))->EnableWindow(FALSE);
  }
  loaded_ = true;
  return result;
}

BOOL CEditProjection::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // The value controls have consecutive ids, so the upper bound follows the number of fields. The
  // labels, 100 higher, stay outside the range.
  const bool value = id >= kFirstValue && id < kFirstValue + static_cast<int>(fields.size()) && code == EN_CHANGE;
  const bool shiftFile = (id == kNorthShiftFile || id == kEastShiftFile) && code == LBN_SELCHANGE;
  const bool setting = (id == kAzimuthAtCentre || id == kAzimuthAtEquator || id == kOriginAtEquator ||
                        id == kOriginAtCentre || id == kRectify) &&
                       code == BN_CLICKED;
  if (loaded_ && (value || shiftFile || setting)) SetModified(TRUE);
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

// Lists the shift files in the resource directory and selects the two the record names. A name
// that is not in the list is reported with its full path, except in the wizard, where a new system
// may not have chosen its files yet.
void CEditProjection::ShowShiftFiles() {
  const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(wrapper_.record);
  const std::vector<tWString> files = kartdb_editor::ResourceFilesOf(u"pgf");
  const bool wizard = sheet && sheet->IsWizard();
  for (auto [id, field] : {std::pair{kNorthShiftFile, ZoneField::kNorthShiftGridFile},
                           std::pair{kEastShiftFile, ZoneField::kEastShiftGridFile}}) {
    HWND list = ::GetDlgItem(m_hWnd, id);
    kartdb_editor::FillNameList(list, files, false);
    const tWString name = zone ? zone->Text(field) : tWString();
    if (!kartdb_editor::SelectNameInList(list, name) && !wizard)
      kartdb_editor::ShowText(kTextNoShiftFile, MB_ICONEXCLAMATION, kartdb_editor::InResourceDirectory(name));
  }
}

void CEditProjection::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kSouthAzimuth, southAzimuth);
  DDX_Radio(dx, kNorthPositive, southPositive);
  DDX_Radio(dx, kEastPositive, westPositive);
  // The template created these controls only for kinds with the setting, so the exchange has to
  // make the same distinction; it would otherwise look for a control that is not there.
  const KindSettings settings = SettingsOf(KindOfWrapper(wrapper_));
  if (settings.pole) DDX_Radio(dx, kNorthPole, southPole);
  if (settings.azimuthAtCentre) DDX_Radio(dx, kAzimuthAtCentre, azimuthAtEquator);
  if (settings.originAtEquator) DDX_Radio(dx, kOriginAtEquator, originAtCentre);
  if (settings.rectified) DDX_Check(dx, kRectify, rectify);
  if (settings.area) DDX_Radio(dx, kJutland, area);
  // Existing values are kept and missing ones start as unset, so the loop below can index values
  // by the position in fields even when they have not been loaded.
  values.resize(fields.size(), 1e308);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int id = kFirstValue + static_cast<int>(i);
    switch (KindOf(fields[i])) {
      case ValueKind::kLatitude: DDX_Latitude(dx, id, values[i]); break;
      case ValueKind::kLongitude: DDX_Longitude(dx, id, values[i]); break;
      case ValueKind::kAngle: DDX_Angle(dx, id, values[i], &angle_); break;
      case ValueKind::kLength: DDX_Distance(dx, id, values[i]); break;
      case ValueKind::kHeight: DDX_Height(dx, id, values[i]); break;
      case ValueKind::kFactor: DDX_Number(dx, id, values[i]); break;
    }
  }
}

// Returns 1 to accept and 0 after showing the first error. The shift files are checked first where
// the kind has them, then the values, either by the kind's own check or by the common ranges,
// never by both.
int CEditProjection::ValidatePage() {
  const ZoneKind* kind = KindOfWrapper(wrapper_);
  if (SettingsOf(kind).shiftFiles) {
    // Both shift files are there, then both have short names.
    const tWString north = kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kNorthShiftFile));
    const tWString east = kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kEastShiftFile));
    // An empty name fails first, so having no selection is reported as a missing file rather than
    // testing the directory itself.
    auto exists = [](const tWString& name) {
      return !name.IsEmpty() && FileExistsAsPlainFile(tWString(kartdb_editor::InResourceDirectory(name).GetString()));
    };
    if (!exists(north)) return ShowFieldError(kNorthShiftFile, kTextShiftFileMissing), 0;
    if (!exists(east)) return ShowFieldError(kEastShiftFile, kTextShiftFileMissing), 0;
    if (!IsShortFileName(north)) return ShowFieldError(kNorthShiftFile, kTextShiftFileName), 0;
    if (!IsShortFileName(east)) return ShowFieldError(kEastShiftFile, kTextShiftFileName), 0;
  }
  // The kind's own check where it has one, its values in the order of its indices.
  for (const KindCheck& entry : KindChecks()) {
    if (entry.kind != kind) continue;
    std::vector<double> ordered;
    std::vector<int> controls, kinds;
    for (ZoneField field : entry.order) {
      const auto at = std::find(fields.begin(), fields.end(), field);
      const std::size_t i = static_cast<std::size_t>(at - fields.begin());
      // A field the check expects but the page does not show is passed as unset, with control id
      // 0. It still takes its place, so the positions of the values after it stay correct.
      ordered.push_back(at == fields.end() ? 1e308 : values[i]);
      controls.push_back(at == fields.end() ? 0 : kFirstValue + static_cast<int>(i));
      kinds.push_back(RangeKindOf(field));
    }
    const RangeCheck result = entry.check(ordered.data());
    if (result.IsValid()) return 1;
    // The control returned, if there is one, is remembered in focusControl as the place of the
    // error.
    if (CWnd* control = ShowRangeError(this, result, static_cast<int>(controls.size()), controls.data(), kinds.data()))
      focusControl = control->m_hWnd;
    return 0;
  }
  // Otherwise the common ranges by the value's kind: latitudes, longitudes, false northings and
  // eastings, scale factors; every value must be set.
  constexpr double kPi = 3.14159265358979323846;
  RangeCheck check;
  std::vector<int> controls, kinds;
  // Stops at the first failure. Control ids and range kinds grow along with i, so the failing
  // index is always the last entry: a failure at index 2 leaves three entries in each list.
  for (std::size_t i = 0; i < fields.size() && check.IsValid(); ++i) {
    controls.push_back(kFirstValue + static_cast<int>(i));
    const ValueKind kind = KindOf(fields[i]);
    // Wide enough for any real number, yet below the unset marker 1e308. Heights and angles keep
    // these bounds, so for them the check only demands that a value is present.
    double low = -1e300, high = 1e300;
    int rangeKind = kRangePlain;
    switch (kind) {
      case ValueKind::kLatitude: low = -kPi / 2, high = kPi / 2, rangeKind = kRangeLatitude; break;
      case ValueKind::kLongitude: low = -kPi, high = kPi, rangeKind = kRangeLongitude; break;
      case ValueKind::kLength:
        // The northing has the narrower limit: 25000000 is refused as a false northing but
        // accepted as a false easting.
        high = fields[i] == ZoneField::kFalseNorthing ? 20000000.0 : 30000000.0;
        low = -high;
        rangeKind = kRangeDistance;
        break;
      case ValueKind::kFactor: low = 0.05, high = 1.95; break;
      case ValueKind::kHeight: rangeKind = kRangeHeight; break;
      case ValueKind::kAngle: rangeKind = kRangeAngle; break;
    }
    kinds.push_back(rangeKind);
    check.minimum = low;
    check.maximum = high;
    CheckValueInRange(values[i], static_cast<int32_t>(i), check);
  }
  if (check.IsValid()) return 1;
  if (CWnd* control = ShowRangeError(this, check, static_cast<int>(controls.size()), controls.data(), kinds.data()))
    focusControl = control->m_hWnd;
  return 0;
}

// Writes the orientation and the values, then only those settings the kind has, so that integers
// and texts of other kinds are not touched. The shift file names are read from the list controls,
// so the page's window must still exist.
void CEditProjection::ApplyToRecord() {
  auto* zone = dynamic_cast<tProjectionZoneRecord*>(wrapper_.record);
  if (!zone) return;
  zone->grid.SetSouthAzimuth(southAzimuth);
  zone->grid.SetSouthPositive(southPositive);
  zone->grid.SetWestPositive(westPositive);
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) zone->SetValue(fields[i], values[i]);
  const KindSettings settings = SettingsOf(KindOfWrapper(wrapper_));
  constexpr double kHalfPi = 1.57079632679489661923;
  // FieldsOf removed this latitude from the values, so the loop above did not write it. The pole
  // stands for it here as plus or minus a quarter turn in radians.
  if (settings.pole) zone->SetValue(ZoneField::kCentralLatitude, southPole ? -kHalfPi : kHalfPi);
  if (settings.azimuthAtCentre) zone->SetInteger(ZoneField::kAzimuthAtCentre, azimuthAtEquator ? 0 : 1);
  if (settings.originAtEquator) zone->SetInteger(ZoneField::kOriginAtEquator, originAtCentre ? 0 : 1);
  if (settings.rectified) zone->SetInteger(ZoneField::kRectified, rectify ? 1 : 0);
  // Back from radio position to the stored count: the second button, position 1, is stored as 2.
  if (settings.area) zone->SetInteger(ZoneField::kSystemType, area + 1);
  if (settings.shiftFiles) {
    zone->SetText(ZoneField::kNorthShiftGridFile, kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kNorthShiftFile)));
    zone->SetText(ZoneField::kEastShiftGridFile, kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kEastShiftFile)));
  }
}

// ---- the sheet ----

std::unique_ptr<CEditProjection> CEditProjection::Make(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper) {
  // Null tells the caller that the record has no projection to edit; SetProjectionPage then makes
  // the sheet read-only.
  if (!HasPage(wrapper)) return nullptr;
  if (KindOfWrapper(wrapper) == &zone_kinds::kGridProjection) return std::make_unique<CEditGridProjection>(sheet_, wrapper);
  return std::make_unique<CEditProjection>(sheet_, wrapper);
}

// Applies edits held back until the sheet is accepted. Without a change the zone keeps what it
// has. When the values were removed only the flag is cleared and the old numbers stay in the
// array, so readers have to look at gridValuesSet first.
void PendingGridValues::ApplyTo(tZoneRecord& zone) const {
  if (!changed) return;
  zone.gridValuesSet = set;
  if (set) std::copy(std::begin(values), std::end(values), zone.gridValues);
}

// Lets a page reach the pending values through the general sheet type. The result is null for a
// null sheet or one of another type, so callers have to test it.
PendingGridValues* PendingGridValuesOf(CKARTDBPropertySheet* sheet) {
  auto* zoneSheet = dynamic_cast<CEditZoneSheet*>(sheet);
  return zoneSheet ? &zoneSheet->pendingGridValues : nullptr;
}

// The sheet owns its pages and hands the base class plain pointers to them. The shift grid page is
// created here but added by SetProjectionPage, so that it comes after the projection. The pages
// keep a reference to the wrapper, which therefore has to outlive the sheet.
CEditZoneSheet::CEditZoneSheet(CKARTDBDoc* document_, CKARTDBZoneRecord& wrapper, bool readOnly_, bool wizard)
    : CKARTDBPropertySheet(kCaption, document_, &wrapper, readOnly_) {
  if (wizard) SetWizardMode();
  zone_ = std::make_unique<CEditZone>(this, wrapper);
  geoid_ = std::make_unique<CEditGeoidModel>(this, wrapper);
  shiftGrid_ = std::make_unique<CEditShiftGrid>(this, wrapper);
  AddPage(zone_.get());
  AddPage(geoid_.get());
  SetProjectionPage(wrapper);
}

CEditZoneSheet::~CEditZoneSheet() = default;

// Replaces the projection page, whose template is fixed when it is built and so cannot follow a
// change of kind. The old page is removed from the sheet before it is destroyed, or the sheet
// would keep a pointer to a deleted page.
void CEditZoneSheet::SetProjectionPage(CKARTDBZoneRecord& wrapper) {
  if (projection_) {
    RemovePage(projection_.get());
    projection_.reset();
  }
  // The shift grid page is taken out and added again at the end, which keeps it last. On the first
  // call, from the constructor, it has not been added yet, hence the test of its index.
  if (shiftGrid_ && GetPageIndex(shiftGrid_.get()) >= 0) RemovePage(shiftGrid_.get());
  projection_ = CEditProjection::Make(this, wrapper);
  if (projection_) {
    AddPage(projection_.get());
  } else {
    // A system without a projection page can be viewed but not edited. The pages read this flag
    // when their windows are created and disable their controls.
    readOnly = 1;
  }
  if (shiftGrid_) AddPage(shiftGrid_.get());
}
