// The coordinate-system sheet's grid-projection and shift-grid pages.

#include "csys/editor/records/EditGridPages.h"

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/FileChecks.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/sheets/EditCreateGridFile.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;
namespace grids = marvek::grids;

constexpr unsigned kTextFileMissing = 170;
constexpr unsigned kTextNone = 240;
constexpr unsigned kTextNotShortName = 336;
constexpr unsigned kTextPairMissing = 353;
constexpr unsigned kTextCannotCreate = 356;
constexpr unsigned kTextCreateFailed = 357;
constexpr unsigned kTextBadFormat = 358;
constexpr unsigned kTextInputMissing = 359;
constexpr unsigned kTextUnreadable = 361;
constexpr unsigned kTextOverwrite = 362;
constexpr unsigned kTextShiftGridMissing = 367;
constexpr unsigned kTextProjectionGridMissing = 369;
constexpr unsigned kTextShiftLabels = 58001;  // "&Import ASCII file", "Shift grid", "&Shift grid name"

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

bool InDirectory(const CString& directory, const tWString& name) {
  return !name.IsEmpty() && FileExistsAsPlainFile(tWString((directory + u"\\" + CString(name.GetString())).GetString()));
}

// The name without `extension` (".pjg"), letter case ignored; the name itself without it.
tWString BaseName(const tWString& name, const char16_t* extension) {
  const CString text(name.GetString());
  const CString ext(extension);
  if (text.GetLength() > ext.GetLength() && text.Right(ext.GetLength()).CompareNoCase(ext.GetString()) == 0)
    return tWString(text.Left(text.GetLength() - ext.GetLength()).GetString());
  return name;
}

// Selects the row of exactly `name`, added when the list has none.
void SelectOrAdd(HWND list, const tWString& name) {
  const CString wanted(name.GetString());
  const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    if (kartdb_editor::ListRowText(list, row) == wanted) {
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      return;
    }
  const auto row = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wanted.GetString()));
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Shows `name` selected (nothing for an empty name); false when no row begins with it.
bool ShowChosen(HWND list, const tWString& name) {
  if (name.IsEmpty()) {
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return false;
  }
  return kartdb_editor::SelectNameInList(list, name);
}

// The chosen grid's exchange with its list.
void ExchangeChosen(CDataExchange* dx, HWND list, tWString& chosen) {
  if (dx->m_bSaveAndValidate) {
    chosen = kartdb_editor::SelectedNameInList(list);
  } else {
    ShowChosen(list, chosen);
  }
}

// A grid page's own commands: a choice in its list and its import button; false for others.
template <typename Page>
bool GridPageCommand(Page& page, WPARAM wParam) {
  if (LOWORD(wParam) == Page::kGrids && HIWORD(wParam) == LBN_SELCHANGE) {
    page.SetModified(TRUE);
    page.OnGridChanged();
    return true;
  }
  if (LOWORD(wParam) == Page::kImport && HIWORD(wParam) == BN_CLICKED) {
    page.OnImportAsciiFile();
    return true;
  }
  return false;
}

ComPtr<grids::IGridGenerator> MakeGenerator(const char16_t* progId, const CString& directory) {
  ComPtr<grids::IGridGenerator> generator;
  if (FAILED(CreateComponentObject(progId, grids::IGridGenerator::iid, generator.PutVoid()))) return {};
  generator->put_Folder(Bstr(directory.view()).Get());
  return generator;
}

// Builds a grid from an ASCII file the user names: the import dialog (with a description where
// the generator keeps one), the import, the grid created (overwritten only when the user says
// so). The created file's name, or empty when the user stopped or something failed (told).
tWString ImportGrid(grids::IGridGenerator& generator, const CString& directory, const char16_t* extension,
                    unsigned textMissing, CWnd* parent) {
  ComPtr<grids::IGridDescription> description;
  if (FAILED(QueryInterfaceAs(&generator, description.Put()))) description.Reset();
  CEditCreateGridFile dialog(static_cast<bool>(description), parent);
  if (dialog.DoModal() != IDOK) return tWString();
  if (parent) parent->UpdateWindow();
  const HRESULT imported = generator.ImportAscii(Bstr(dialog.inputFile.view()).Get());
  if (FAILED(imported)) {
    if (imported == grids::kBadAsciiFormat) kartdb_editor::ShowText(kTextBadFormat);
    if (imported == grids::kAsciiNotFound) kartdb_editor::ShowText(kTextInputMissing);
    return tWString();
  }
  const Bstr name(dialog.gridName.view());
  auto create = [&](VARIANT_BOOL overwrite) {
    return description ? description->CreateWithDescription(name.Get(), Bstr(dialog.description.view()).Get(), overwrite)
                       : generator.Create(name.Get(), overwrite);
  };
  HRESULT created = create(VARIANT_FALSE);
  if (created == grids::kGridExists) {
    if (::ShowMessage(Text(kTextOverwrite).GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return tWString();
    created = create(VARIANT_TRUE);
  }
  if (FAILED(created)) {
    if (created == grids::kCannotWrite) {
      kartdb_editor::ShowText(kTextCannotCreate);
    } else if (created != grids::kGridExists) {
      kartdb_editor::ShowText(kTextCreateFailed);
    }
    return tWString();
  }
  const tWString file((dialog.gridName + extension).GetString());
  if (!InDirectory(directory, file)) {
    kartdb_editor::ShowText(textMissing, MB_ICONEXCLAMATION, CString(file.GetString()));
    return tWString();
  }
  return file;
}

}  // namespace

// ---- the grid projection ----

CEditGridProjection::CEditGridProjection(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper)
    : CEditProjection(sheet_, wrapper), directory_(GetAppManager().GetResourceDirectory()) {}

BOOL CEditGridProjection::OnInitDialog() {
  const BOOL result = CEditProjection::OnInitDialog();
  generator_ = MakeGenerator(grids::kProjectionGeneratorProgId, directory_);
  if (!generator_) GetDlgItem(kImport)->EnableWindow(FALSE);
  HWND list = ::GetDlgItem(m_hWnd, kGrids);
  const auto* zone = dynamic_cast<const tProjectionZoneRecord*>(Wrapper().record);
  combined = !zone || zone->Integer(ZoneField::kUsesCombinedGridFile) != 0;
  if (combined) {
    kartdb_editor::FillNameList(list, kartdb_editor::ResourceFilesOf(u"pjg"), false);
    chosen = zone ? zone->Text(ZoneField::kCombinedGridFile) : tWString();
    if (!ShowChosen(list, chosen) && !(sheet && sheet->IsWizard()))
      kartdb_editor::ShowText(kTextProjectionGridMissing, MB_ICONEXCLAMATION, CString(chosen.GetString()));
  } else {
    // The older form: the pair's base name alone, as it is.
    chosen = BaseName(zone->Text(ZoneField::kLatitudeGridFile), u".lat");
    kartdb_editor::FillNameList(list, {chosen}, false);
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
    const tWString lat(chosen + tWString(u".lat")), lon(chosen + tWString(u".lon"));
    if (!InDirectory(directory_, lat) || !InDirectory(directory_, lon)) {
      CString text = kartdb_editor::TextWithArgument(kTextPairMissing, CString(lat.GetString()));
      text.Replace(u"%2", lon.GetString());
      ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
    }
    ::EnableWindow(list, FALSE);
    GetDlgItem(kImport)->EnableWindow(FALSE);
  }
  // The directions come from the grid.
  for (int id : {kNorthPositive, kSouthPositive, kEastPositive, kWestPositive}) GetDlgItem(id)->EnableWindow(FALSE);
  if (sheet && sheet->readOnly) {
    ::EnableWindow(list, FALSE);
    GetDlgItem(kImport)->EnableWindow(FALSE);
  }
  return result;
}

void CEditGridProjection::DoDataExchange(CDataExchange* dx) {
  CEditProjection::DoDataExchange(dx);
  if (combined) ExchangeChosen(dx, ::GetDlgItem(m_hWnd, kGrids), chosen);
}

BOOL CEditGridProjection::OnCommand(WPARAM wParam, LPARAM lParam) {
  return GridPageCommand(*this, wParam) ? TRUE : CEditProjection::OnCommand(wParam, lParam);
}

void CEditGridProjection::OnGridChanged() {
  UpdateData(TRUE);
  if (generator_ && !chosen.IsEmpty()) {
    const CString base = directory_ + u"\\" + CString(BaseName(chosen, u".pjg").GetString());
    ComPtr<grids::IProjectionGridProperties> properties;
    if (SUCCEEDED(generator_->Open(Bstr(base.view()).Get())) &&
        SUCCEEDED(QueryInterfaceAs(generator_.Get(), properties.Put()))) {
      ReadGridProperties();
    } else {
      // The values of the grid chosen before do not belong to this one.
      if (PendingGridValues* pending = PendingGridValuesOf(sheet)) {
        pending->changed = true;
        pending->set = 0;
      }
      kartdb_editor::ShowText(kTextUnreadable);
    }
  }
  UpdateData(FALSE);
}

void CEditGridProjection::ReadGridProperties() {
  ComPtr<grids::IProjectionGridProperties> properties;
  VARIANT_BOOL south = VARIANT_FALSE, west = VARIANT_FALSE;
  double values[4] = {};
  const bool read = generator_ && SUCCEEDED(QueryInterfaceAs(generator_.Get(), properties.Put())) &&
                    SUCCEEDED(properties->get_SouthPositive(&south)) && SUCCEEDED(properties->get_WestPositive(&west)) &&
                    SUCCEEDED(properties->GetValues(&values[0], &values[1], &values[2], &values[3]));
  if (properties) {
    southPositive = south != VARIANT_FALSE ? 1 : 0;
    westPositive = west != VARIANT_FALSE ? 1 : 0;
  }
  if (PendingGridValues* pending = PendingGridValuesOf(sheet)) {
    pending->changed = true;
    pending->set = read ? 1 : 0;
    if (read) std::copy(std::begin(values), std::end(values), pending->values);
  }
  if (!read) kartdb_editor::ShowText(kTextUnreadable);
}

void CEditGridProjection::OnImportAsciiFile() {
  if (!generator_) return;
  const tWString file = ImportGrid(*generator_.Get(), directory_, u".pjg", kTextProjectionGridMissing, this);
  if (file.IsEmpty()) return;
  chosen = file;
  SelectOrAdd(::GetDlgItem(m_hWnd, kGrids), file);
  SetModified(TRUE);
  ReadGridProperties();
  UpdateData(FALSE);
}

int CEditGridProjection::ValidatePage() {
  if (combined) {
    if (!InDirectory(directory_, chosen)) return ShowFieldError(kGrids, kTextFileMissing), 0;
    if (!IsShortFileName(chosen)) return ShowFieldError(kGrids, kTextNotShortName), 0;
    return 1;
  }
  const tWString lat(chosen + tWString(u".lat")), lon(chosen + tWString(u".lon"));
  for (const tWString* file : {&lat, &lon})
    if (!InDirectory(directory_, *file)) return ShowFieldError(kGrids, kTextFileMissing), 0;
  for (const tWString* file : {&lat, &lon})
    if (!IsShortFileName(*file)) return ShowFieldError(kGrids, kTextNotShortName), 0;
  return 1;
}

void CEditGridProjection::ApplyToRecord() {
  CEditProjection::ApplyToRecord();
  auto* zone = dynamic_cast<tProjectionZoneRecord*>(Wrapper().record);
  if (!zone) return;
  if (combined) {
    zone->SetText(ZoneField::kCombinedGridFile, chosen);
  } else {
    zone->SetText(ZoneField::kLatitudeGridFile, chosen + tWString(u".lat"));
    zone->SetText(ZoneField::kLongitudeGridFile, chosen + tWString(u".lon"));
  }
  if (const PendingGridValues* pending = PendingGridValuesOf(sheet)) pending->ApplyTo(*zone);
}

// ---- the shift grid ----

namespace {

DialogTemplate ShiftGridTemplate() {
  DialogTemplate t;
  t.caption = Text(kTextShiftLabels + 1).GetString();
  t.width = 420;
  t.height = 300;
  const DWORD shown = WS_VISIBLE;
  t.Add(0, u"Button", shown | BS_GROUPBOX, 10, 10, 400, 150, Text(kTextShiftLabels + 2).GetString());
  t.Add(CEditShiftGrid::kGrids, u"ListBox", shown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x3, 20, 34, 240, 116);
  t.Add(CEditShiftGrid::kImport, u"Button", shown | WS_TABSTOP, 270, 34, 130, 26, Text(kTextShiftLabels).GetString());
  return t;
}

}  // namespace

CEditShiftGrid::CEditShiftGrid(CKARTDBPropertySheet* sheet_, CKARTDBZoneRecord& wrapper)
    : CKARTDBPropertyPage(ShiftGridTemplate(), sheet_), wrapper_(wrapper), directory_(GetAppManager().GetResourceDirectory()) {}

BOOL CEditShiftGrid::OnInitDialog() {
  const auto* zone = dynamic_cast<const tZoneRecord*>(wrapper_.record);
  const tWString none(Text(kTextNone).GetString());
  chosen = zone && !zone->shiftGridFileName.IsEmpty() ? zone->shiftGridFileName : none;
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  generator_ = MakeGenerator(grids::kShiftGeneratorProgId, directory_);
  if (!generator_) GetDlgItem(kImport)->EnableWindow(FALSE);
  HWND list = ::GetDlgItem(m_hWnd, kGrids);
  std::vector<tWString> rows = kartdb_editor::ResourceFilesOf(u"sgf");
  rows.push_back(none);
  kartdb_editor::FillNameList(list, rows, false);
  if (!ShowChosen(list, chosen) && chosen != none && !(sheet && sheet->IsWizard()))
    kartdb_editor::ShowText(kTextShiftGridMissing, MB_ICONEXCLAMATION, CString(chosen.GetString()));
  if (sheet && sheet->readOnly) {
    ::EnableWindow(list, FALSE);
    GetDlgItem(kImport)->EnableWindow(FALSE);
  }
  return result;
}

void CEditShiftGrid::DoDataExchange(CDataExchange* dx) { ExchangeChosen(dx, ::GetDlgItem(m_hWnd, kGrids), chosen); }

BOOL CEditShiftGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  return GridPageCommand(*this, wParam) ? TRUE : CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

void CEditShiftGrid::OnGridChanged() {
  UpdateData(TRUE);
  if (generator_ && !chosen.IsEmpty() && chosen != tWString(Text(kTextNone).GetString())) {
    const CString base = directory_ + u"\\" + CString(BaseName(chosen, u".sgf").GetString());
    if (SUCCEEDED(generator_->Open(Bstr(base.view()).Get()))) {
      ClearGridValues();
    } else {
      kartdb_editor::ShowText(kTextUnreadable);
    }
  }
  UpdateData(FALSE);
}

void CEditShiftGrid::ClearGridValues() {
  if (PendingGridValues* pending = PendingGridValuesOf(sheet)) {
    pending->changed = true;
    pending->set = 0;
  }
}

void CEditShiftGrid::OnImportAsciiFile() {
  if (!generator_) return;
  const tWString file = ImportGrid(*generator_.Get(), directory_, u".sgf", kTextShiftGridMissing, this);
  if (file.IsEmpty()) return;
  chosen = file;
  SelectOrAdd(::GetDlgItem(m_hWnd, kGrids), file);
  SetModified(TRUE);
  ClearGridValues();
  UpdateData(FALSE);
}

int CEditShiftGrid::ValidatePage() {
  if (chosen == tWString(Text(kTextNone).GetString())) return 1;
  if (!InDirectory(directory_, chosen)) return ShowFieldError(kGrids, kTextFileMissing), 0;
  if (!IsShortFileName(chosen)) return ShowFieldError(kGrids, kTextNotShortName), 0;
  return 1;
}

void CEditShiftGrid::ApplyToRecord() {
  auto* zone = dynamic_cast<tZoneRecord*>(wrapper_.record);
  if (!zone) return;
  zone->shiftGridFileName = chosen == tWString(Text(kTextNone).GetString()) ? tWString() : chosen;
  if (const PendingGridValues* pending = PendingGridValuesOf(sheet)) pending->ApplyTo(*zone);
}
