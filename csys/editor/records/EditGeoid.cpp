// The geoid model sheet and its pages.

#include "csys/editor/records/EditGeoid.h"

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/FileChecks.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RangeCheck.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextNameTaken = 168;
constexpr unsigned kTextFileMissing = 170;
constexpr unsigned kTextRecordFileMissing = 251;
constexpr unsigned kTextNoGridFiles = 252;
constexpr unsigned kTextNotShortName = 336;
constexpr unsigned kTextFileNotAccessed = 366;


}  // namespace

// ---- the names ----

CEditGeoidPage::CEditGeoidPage(UINT templateId, CKARTDBPropertySheet* sheet_, CKARTDBGeoidRecord& wrapper)
    : CKARTDBPropertyPage(templateId, sheet_), wrapper_(wrapper) {}

BOOL CEditGeoidPage::OnInitDialog() {
  name = wrapper_.GetDisplayName();
  exportName = wrapper_.GetExportName();
  isNew = name.IsEmpty();
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  exportNameFont_ = kartdb_editor::FontOfFace(GetAppManager().GetAsciiFontName());
  if (exportNameFont_) GetDlgItem(kExportName)->SetFont(exportNameFont_.get());
  if (sheet && sheet->readOnly) GetDlgItem(kName)->EnableWindow(FALSE);
  AddTip(kName, 302);
  AddTip(kExportName, 301);
  return result;
}

void CEditGeoidPage::DoDataExchange(CDataExchange* dx) {
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
}

BOOL CEditGeoidPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_CHANGE) SetModified(TRUE);
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

int CEditGeoidPage::ValidatePage() {
  if (name.IsEmpty()) return ShowFieldError(kName, kTextNameEmpty), 0;
  if (exportName.IsEmpty()) return ShowFieldError(kExportName, kTextNameEmpty), 0;
  if (sheet && sheet->document) {
    const TakenName taken = FindTakenName(sheet->document->geoidWrappers, &wrapper_, name, exportName);
    if (taken != TakenName::kNone)
      return ShowFieldError(taken == TakenName::kName ? kName : kExportName, kTextNameTaken), 0;
  }
  return 1;
}

void CEditGeoidPage::ApplyToRecord() { wrapper_.SetNames(name, exportName); }

// ---- grid ----

CEditGeoidGrid::CEditGeoidGrid(CKARTDBPropertySheet* sheet_, CKARTDBGeoidRecord& wrapper)
    : CEditGeoidPage(kLayout, sheet_, wrapper) {
  if (FAILED(CreateComponentObject(marvek::grids::kWrapperProgId, marvek::grids::IGridFileWrapper::iid,
                                   gridFile_.PutVoid())))
    gridFile_.Reset();
}

BOOL CEditGeoidGrid::OnInitDialog() {
  const BOOL result = CEditGeoidPage::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kFiles);
  const auto* grid = dynamic_cast<const tGeoidGridRecord*>(wrapper_.record);
  const tWString file = grid ? grid->gridFileName : tWString();
  if (sheet && sheet->readOnly) {
    kartdb_editor::FillNameList(list, {file}, false);
    ::SendMessage(list, LB_SETCURSEL, 0, 0);
    ::EnableWindow(list, FALSE);
    return result;
  }
  const std::vector<tWString> files = kartdb_editor::ResourceFilesOf(u"ggf", false);
  kartdb_editor::FillNameList(list, files, false);
  if (files.empty()) {
    ::ShowMessage(kartdb_editor::TextWithArgument(kTextNoGridFiles, GetAppManager().GetResourceDirectory()).GetString(),
                  MB_OK | MB_ICONEXCLAMATION);
    if (sheet) {
      sheet->PressButton(PSBTN_CANCEL);
      sheet->ShowWindow(SW_HIDE);
    }
    return result;
  }
  if (!isNew && !kartdb_editor::SelectNameInList(list, file))
    ::ShowMessage(kartdb_editor::TextWithArgument(kTextRecordFileMissing, kartdb_editor::InResourceDirectory(file)).GetString(),
                  MB_OK | MB_ICONEXCLAMATION);
  return result;
}

BOOL CEditGeoidGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kFiles && HIWORD(wParam) == LBN_SELCHANGE) {
    OnFileChanged();
    SetModified(TRUE);
    return TRUE;
  }
  return CEditGeoidPage::OnCommand(wParam, lParam);
}

void CEditGeoidGrid::OnFileChanged() {
  UpdateData(TRUE);
  // Without the grid-file component a choice changes nothing but the file.
  if (!gridFile_) return;
  const tWString file = kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kFiles));
  if (file.IsEmpty()) return;
  const marvek::com::Bstr path(kartdb_editor::InResourceDirectory(file).view());
  if (FAILED(gridFile_->Open(path.Get()))) {
    kartdb_editor::ShowText(kTextFileNotAccessed);
    return;
  }
  marvek::com::Bstr gridName;
  exportName = SUCCEEDED(gridFile_->get_GridName(gridName.Put())) ? tString(marvek::Utf16ToAnsi(gridName.View()).c_str())
                                                                  : tString();
  UpdateData(FALSE);
}

int CEditGeoidGrid::ValidatePage() {
  if (!CEditGeoidPage::ValidatePage()) return 0;
  const tWString file = kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kFiles));
  if (file.IsEmpty() || !FileExistsAsPlainFile(tWString(kartdb_editor::InResourceDirectory(file).GetString())))
    return ShowFieldError(kFiles, kTextFileMissing), 0;
  if (!IsShortFileName(file)) return ShowFieldError(kFiles, kTextNotShortName), 0;
  return 1;
}

void CEditGeoidGrid::ApplyToRecord() {
  CEditGeoidPage::ApplyToRecord();
  if (auto* grid = dynamic_cast<tGeoidGridRecord*>(wrapper_.record))
    grid->gridFileName = kartdb_editor::SelectedNameInList(::GetDlgItem(m_hWnd, kFiles));
}

// ---- site-calibrated ----

CEditSiteCalibratedGeoid::CEditSiteCalibratedGeoid(CKARTDBPropertySheet* sheet_, CKARTDBGeoidRecord& wrapper)
    : CEditGeoidPage(kLayout, sheet_, wrapper), angle_(SignedAngleConverter(8)) {}

BOOL CEditSiteCalibratedGeoid::OnInitDialog() {
  if (const auto* geoid = dynamic_cast<const tSiteCalibrationGeoidRecord*>(wrapper_.record)) {
    const double loaded[7] = {geoid->origin.x,  geoid->origin.y,  geoid->origin.z, geoid->translationZ,
                              geoid->rotationX, geoid->rotationY, geoid->scale};
    std::copy(std::begin(loaded), std::end(loaded), values);
  }
  const BOOL result = CEditGeoidPage::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  for (int label : {2197, 2198, 2199, 2188})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetDistanceUnitLabel(), control->m_hWnd);
  for (int label : {2189, 2190})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetAngleUnitLabel(), control->m_hWnd);
  if (sheet && sheet->readOnly)
    for (int id : kIds) GetDlgItem(id)->EnableWindow(FALSE);
  return result;
}

void CEditSiteCalibratedGeoid::DoDataExchange(CDataExchange* dx) {
  CEditGeoidPage::DoDataExchange(dx);
  for (int i = 0; i < 4; ++i) DDX_Distance(dx, kIds[i], values[i]);
  DDX_Angle(dx, kIds[4], values[4], &angle_);
  DDX_Angle(dx, kIds[5], values[5], &angle_);
  DDX_Number(dx, kIds[6], values[6]);
}

int CEditSiteCalibratedGeoid::ValidatePage() {
  if (!CEditGeoidPage::ValidatePage()) return 0;
  tSiteCalibrationGeoidRecord check;
  check.origin = tPoint3D(values[0], values[1], values[2]);
  check.translationZ = values[3];
  check.rotationX = values[4];
  check.rotationY = values[5];
  check.scale = values[6];
  const RangeCheck result = CheckSiteCalibrationGeoid(check);
  if (result.IsValid()) return 1;
  static constexpr int kKinds[] = {kRangeDistance, kRangeDistance, kRangeDistance, kRangeDistance,
                                   kRangeAngle,    kRangeAngle,    kRangePlain};
  if (CWnd* control = ShowRangeError(this, result, 7, kIds, kKinds)) focusControl = control->m_hWnd;
  return 0;
}

void CEditSiteCalibratedGeoid::ApplyToRecord() {
  CEditGeoidPage::ApplyToRecord();
  if (auto* geoid = dynamic_cast<tSiteCalibrationGeoidRecord*>(wrapper_.record)) {
    geoid->origin = tPoint3D(values[0], values[1], values[2]);
    geoid->translationZ = values[3];
    geoid->rotationX = values[4];
    geoid->rotationY = values[5];
    geoid->scale = values[6];
  }
}

// ---- the sheet ----

CEditGeoidSheet::CEditGeoidSheet(CKARTDBDoc* document_, CKARTDBGeoidRecord& wrapper, bool readOnly_)
    : CKARTDBPropertySheet(kCaption, document_, &wrapper, readOnly_) {
  switch (wrapper.editPage) {
    case CKARTDBGeoidRecord::EditPage::kGrid: page_ = std::make_unique<CEditGeoidGrid>(this, wrapper); break;
    case CKARTDBGeoidRecord::EditPage::kSiteCalibrated:
      page_ = std::make_unique<CEditSiteCalibratedGeoid>(this, wrapper);
      break;
    default: readOnly = 1; break;
  }
  if (page_) AddPage(page_.get());
}
