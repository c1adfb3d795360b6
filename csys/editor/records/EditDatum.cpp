// The datum transformation sheet and its pages.

#include "csys/editor/records/EditDatum.h"

#include <algorithm>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/FileChecks.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RangeCheck.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/sheets/ResourceFiles.h"
#include "platform/core/Exceptions.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace {

constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextViewNoEllipsoid = 166;
constexpr unsigned kTextChooseEllipsoid = 169;
constexpr unsigned kTextFileMissing = 170;
constexpr unsigned kTextDatumNameTaken = 210;
constexpr unsigned kTextNoRegressionFile = 253;
constexpr unsigned kTextNoRegressionFiles = 254;
constexpr unsigned kTextNoGridFiles = 255;
constexpr unsigned kTextNoGridFile = 256;
constexpr unsigned kTextNoEllipsoids = 312;
constexpr unsigned kTextNotShortName = 336;


int Selection(HWND list) { return static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)); }

}  // namespace

using kartdb_editor::FillNameList;
using kartdb_editor::InResourceDirectory;
using kartdb_editor::ResourceFilesOf;
using kartdb_editor::SelectedNameInList;
using kartdb_editor::SelectNameInList;

// ---- the common page ----

CEditDatumPage::CEditDatumPage(UINT templateId, CKARTDBPropertySheet* sheet_, CKARTDBDatumMethodRecord& wrapper)
    : CKARTDBPropertyPage(templateId, sheet_), wrapper_(wrapper) {}

void CEditDatumPage::CancelSheet(const CString& text, unsigned icon) {
  started_ = false;
  SetForegroundWindow(m_hWnd);
  ::ShowMessage(text.GetString(), MB_OK | icon);
  if (sheet) {
    sheet->PressButton(PSBTN_CANCEL);
    if (sheet->m_hWnd) sheet->ShowWindow(SW_HIDE);
  }
}

BOOL CEditDatumPage::OnInitDialog() {
  const tKartlibDatabaseRecord* ellipsoid = wrapper_.GetEllipsoid();
  CKARTDBDoc* document = sheet ? sheet->document : nullptr;
  CKARTDBRecordArray ellipsoids(true);
  if (document) {
    // A hidden transformation may keep a hidden ellipsoid while hidden records are shown.
    document->CollectRecords(document->ellipsoidWrappers, ellipsoids, !wrapper_.IsHidden());
  }
  HWND list = ::GetDlgItem(m_hWnd, kEllipsoids);
  for (int i = 0; i < ellipsoids.GetCount(); ++i) {
    const int row = static_cast<int>(
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ellipsoids[i]->GetDisplayName().GetString())));
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(ellipsoids[i]));
  }
  const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row)
    if (reinterpret_cast<CKARTDBRecord*>(::SendMessage(list, LB_GETITEMDATA, row, 0))->record == ellipsoid)
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  name = wrapper_.GetRecordName();
  exportName = wrapper_.GetExportName();
  isNew = name.IsEmpty();
  const BOOL result = CKARTDBPropertyPage::OnInitDialog();
  exportNameFont_ = kartdb_editor::FontOfFace(GetAppManager().GetAsciiFontName());
  if (exportNameFont_) GetDlgItem(kExportName)->SetFont(exportNameFont_.get());
  if (!isNew || (sheet && sheet->readOnly))
    for (int id : {kName, kExportName, kEllipsoids}) GetDlgItem(id)->EnableWindow(FALSE);
  AddTip(kViewEllipsoid, 300);
  AddTip(kName, 302);
  AddTip(kExportName, 301);
  if (ellipsoids.GetCount() == 0) {
    CString text;
    text.LoadString(kTextNoEllipsoids);
    CancelSheet(text, MB_ICONSTOP);
  }
  return result;
}

void CEditDatumPage::DoDataExchange(CDataExchange* dx) {
  DDX_RecordNames(dx, kName, nameEdit_, name, kExportName, exportNameEdit_, exportName);
}

BOOL CEditDatumPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kViewEllipsoid && code == BN_CLICKED) {
    OnViewEllipsoidProperties();
    return TRUE;
  }
  if (((id == kName || id == kExportName) && code == EN_CHANGE) || (id == kEllipsoids && code == LBN_SELCHANGE))
    SetModified(TRUE);
  return CKARTDBPropertyPage::OnCommand(wParam, lParam);
}

CKARTDBRecord* CEditDatumPage::SelectedEllipsoid() const {
  HWND list = ::GetDlgItem(m_hWnd, kEllipsoids);
  const int row = Selection(list);
  return row < 0 ? nullptr : reinterpret_cast<CKARTDBRecord*>(::SendMessage(list, LB_GETITEMDATA, row, 0));
}

int CEditDatumPage::ValidatePage() {
  if (name.IsEmpty()) return ShowFieldError(kName, kTextNameEmpty), 0;
  if (exportName.IsEmpty()) return ShowFieldError(kExportName, kTextNameEmpty), 0;
  if (isNew && sheet && sheet->document) {
    const CKARTDBRecordArray& groups = sheet->document->datumGroupWrappers;
    for (int i = 0; i < groups.GetCount(); ++i)
      if (groups[i]->GetDisplayName() == name) return ShowFieldError(kName, kTextDatumNameTaken), 0;
    for (int i = 0; i < groups.GetCount(); ++i)
      if (groups[i]->GetExportName() == exportName) return ShowFieldError(kExportName, kTextDatumNameTaken), 0;
  }
  if (!SelectedEllipsoid()) return ShowFieldError(kEllipsoids, kTextChooseEllipsoid), 0;
  return 1;
}

void CEditDatumPage::ApplyToRecord() {
  wrapper_.SetEllipsoid(SelectedEllipsoid());
  if (isNew) wrapper_.SetNames(name, exportName);
}

void CEditDatumPage::OnViewEllipsoidProperties() {
  CKARTDBRecord* ellipsoid = SelectedEllipsoid();
  if (!ellipsoid) {
    CString text;
    text.LoadString(kTextViewNoEllipsoid);
    ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (sheet && sheet->document) sheet->document->EditRecord(ellipsoid, true);
  SetFocus();
}

// ---- Molodensky ----

CEditMolodensky::CEditMolodensky(CKARTDBPropertySheet* sheet_, CKARTDBDatumMethodRecord& wrapper)
    : CEditDatumPage(kLayout, sheet_, wrapper) {}

BOOL CEditMolodensky::OnInitDialog() {
  if (const auto* datum = dynamic_cast<const tMolodenskyRecord*>(wrapper_.record)) {
    fromWgs84 = datum->fromWgs84 != 0;
    translation = datum->translation;
  }
  const BOOL result = CEditDatumPage::OnInitDialog();
  const CString units = GetAppManager().GetDistanceUnitLabel();
  for (int label : {2004, 2005, 2188})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(units, control->m_hWnd);
  if (sheet && sheet->readOnly)
    for (int id : {kX, kY, kZ}) GetDlgItem(id)->EnableWindow(FALSE);
  CheckRadioButton(kToWgs84, kFromWgs84, fromWgs84 ? kFromWgs84 : kToWgs84);
  return result;
}

void CEditMolodensky::DoDataExchange(CDataExchange* dx) {
  CEditDatumPage::DoDataExchange(dx);
  DDX_Distance(dx, kX, translation.x);
  DDX_Distance(dx, kY, translation.y);
  DDX_Distance(dx, kZ, translation.z);
  if (!dx->m_bSaveAndValidate) return;
  const std::pair<int, double> values[] = {{kX, translation.x}, {kY, translation.y}, {kZ, translation.z}};
  for (auto [id, value] : values)
    if (value == kEditorNullValue) {
      CString text;
      text.LoadString(kTextEnterValue);
      ::ShowMessage(text.GetString(), MB_OK);
      dx->PrepareEditCtrl(id);
      focusControl = dx->LastControl();
      dx->Fail();
    }
}

BOOL CEditMolodensky::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kToWgs84 || id == kFromWgs84) && HIWORD(wParam) == BN_CLICKED) {
    OnDirectionChanged();
    return TRUE;
  }
  if ((id == kX || id == kY || id == kZ) && HIWORD(wParam) == EN_CHANGE) SetModified(TRUE);
  return CEditDatumPage::OnCommand(wParam, lParam);
}

void CEditMolodensky::OnDirectionChanged() {
  const bool checkedFrom = IsDlgButtonChecked(kFromWgs84) == BST_CHECKED;
  if (checkedFrom == fromWgs84) return;
  if (!UpdateData(TRUE)) {
    CheckRadioButton(kToWgs84, kFromWgs84, fromWgs84 ? kFromWgs84 : kToWgs84);
    return;
  }
  translation = tPoint3D(-translation.x, -translation.y, -translation.z);
  fromWgs84 = !fromWgs84;
  UpdateData(FALSE);
}

int CEditMolodensky::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return 0;
  tMolodenskyRecord values;
  values.translation = translation;
  const RangeCheck check = CheckMolodensky(values);
  if (check.IsValid()) return 1;
  static constexpr int kControls[] = {kX, kY, kZ};
  static constexpr int kKinds[] = {kRangeDistance, kRangeDistance, kRangeDistance};
  if (CWnd* control = ShowRangeError(this, check, 3, kControls, kKinds)) focusControl = control->m_hWnd;
  return 0;
}

void CEditMolodensky::ApplyToRecord() {
  CEditDatumPage::ApplyToRecord();
  if (auto* datum = dynamic_cast<tMolodenskyRecord*>(wrapper_.record)) {
    datum->fromWgs84 = fromWgs84 ? 1 : 0;
    datum->translation = translation;
  }
}

// ---- seven parameters ----

CEditSevenParameters::CEditSevenParameters(CKARTDBPropertySheet* sheet_, CKARTDBDatumMethodRecord& wrapper)
    : CEditDatumPage(kLayout, sheet_, wrapper),
      distance_(GetAppManager().DistanceConverter()),
      angle_(SignedAngleConverter(8)),
      number_(GetAppManager().FirstRealConverter()) {
  distance_.SetDecimals(6);
  number_.SetDecimals(8);
}

BOOL CEditSevenParameters::OnInitDialog() {
  if (const auto* datum = dynamic_cast<const tSevenParameterRecord*>(wrapper_.record)) {
    fromWgs84 = datum->fromWgs84 != 0;
    const double loaded[7] = {datum->translation.x, datum->translation.y, datum->translation.z, datum->rotation.x,
                              datum->rotation.y,    datum->rotation.z,    datum->scale};
    std::copy(std::begin(loaded), std::end(loaded), values);
  }
  std::copy(std::begin(values), std::end(values), reference_);
  referenceFromWgs84_ = fromWgs84;
  const BOOL result = CEditDatumPage::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  for (int label : {2004, 2005, 2188})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetDistanceUnitLabel(), control->m_hWnd);
  for (int label : {2189, 2190, 2191})
    if (CWnd* control = GetDlgItem(label)) CKARTDBAppManager::AppendUnitsToLabel(settings.GetAngleUnitLabel(), control->m_hWnd);
  if (sheet && sheet->readOnly)
    for (int id : kIds) GetDlgItem(id)->EnableWindow(FALSE);
  CheckRadioButton(kToWgs84, kFromWgs84, fromWgs84 ? kFromWgs84 : kToWgs84);
  return result;
}

void CEditSevenParameters::DoDataExchange(CDataExchange* dx) {
  CEditDatumPage::DoDataExchange(dx);
  for (int i = 0; i < 3; ++i) DDX_Distance(dx, kIds[i], values[i], &distance_);
  for (int i = 3; i < 6; ++i) DDX_Angle(dx, kIds[i], values[i], &angle_);
  // The scale in parts per million; the null value passes unchanged.
  double ppm = values[6] == kEditorNullValue ? kEditorNullValue : (values[6] - 1.0) * 1000000.0;
  DDX_Number(dx, kIds[6], ppm, &number_);
  if (!dx->m_bSaveAndValidate) return;
  values[6] = ppm == kEditorNullValue ? kEditorNullValue : ppm * 0.000001 + 1.0;
  for (int i = 0; i < 7; ++i)
    if (values[i] == kEditorNullValue) {
      CString text;
      text.LoadString(kTextEnterValue);
      ::ShowMessage(text.GetString(), MB_OK);
      dx->PrepareEditCtrl(kIds[i]);
      focusControl = dx->LastControl();
      dx->Fail();
    }
}

BOOL CEditSevenParameters::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if ((id == kToWgs84 || id == kFromWgs84) && HIWORD(wParam) == BN_CLICKED) {
    OnDirectionChanged();
    return TRUE;
  }
  if (HIWORD(wParam) == EN_CHANGE && std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds)) {
    edited = true;
    SetModified(TRUE);
  }
  return CEditDatumPage::OnCommand(wParam, lParam);
}

bool CEditSevenParameters::Invert() {
  marvek::com::ComPtr<marvek::csdb::ISevenParameterInverse> inverse;
  double w[7];
  if (FAILED(CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord",
                                         marvek::csdb::ISevenParameterInverse::iid, inverse.PutVoid())) ||
      !inverse ||
      FAILED(inverse->Inverse(values[0], values[1], values[2], values[3], values[4], values[5], values[6], &w[0], &w[1],
                              &w[2], &w[3], &w[4], &w[5], &w[6])))
    return false;
  std::copy(std::begin(w), std::end(w), values);
  return true;
}

void CEditSevenParameters::OnDirectionChanged() {
  const bool checkedFrom = IsDlgButtonChecked(kFromWgs84) == BST_CHECKED;
  if (checkedFrom == fromWgs84) return;
  if (!UpdateData(TRUE)) {
    CheckRadioButton(kToWgs84, kFromWgs84, fromWgs84 ? kFromWgs84 : kToWgs84);
    return;
  }
  const bool oldDirection = fromWgs84;
  fromWgs84 = !fromWgs84;
  if (edited) {
    std::copy(std::begin(values), std::end(values), reference_);
    referenceFromWgs84_ = oldDirection;
    edited = false;
    Invert();
  } else if (fromWgs84 == referenceFromWgs84_) {
    std::copy(std::begin(reference_), std::end(reference_), values);
  } else {
    Invert();
  }
  UpdateData(FALSE);
}

int CEditSevenParameters::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return 0;
  tSevenParameterRecord check;
  check.translation = tPoint3D(values[0], values[1], values[2]);
  check.rotation = tPoint3D(values[3], values[4], values[5]);
  check.scale = values[6];
  const RangeCheck result = CheckSevenParameter(check);
  if (result.IsValid()) return 1;
  static constexpr int kKinds[] = {kRangeDistance, kRangeDistance, kRangeDistance, kRangeAngle,
                                   kRangeAngle,    kRangeAngle,    kRangeScaleFactor};
  if (CWnd* control = ShowRangeError(this, result, 7, kIds, kKinds)) focusControl = control->m_hWnd;
  return 0;
}

void CEditSevenParameters::ApplyToRecord() {
  CEditDatumPage::ApplyToRecord();
  if (auto* datum = dynamic_cast<tSevenParameterRecord*>(wrapper_.record)) {
    datum->fromWgs84 = fromWgs84 ? 1 : 0;
    datum->translation = tPoint3D(values[0], values[1], values[2]);
    datum->rotation = tPoint3D(values[3], values[4], values[5]);
    datum->scale = values[6];
  }
}

// ---- pages choosing files ----

bool CEditDatumFilePage::CheckFile(int id, const tWString& name, bool existence) {
  if (existence && !FileExistsAsPlainFile(tWString(InResourceDirectory(name).GetString())))
    return ShowFieldError(id, kTextFileMissing), false;
  if (!existence && !IsShortFileName(name)) return ShowFieldError(id, kTextNotShortName), false;
  return true;
}

BOOL CEditMultipleRegression::OnInitDialog() {
  const BOOL result = CEditDatumPage::OnInitDialog();
  if (!started_) return result;
  const std::vector<tWString> files = ResourceFilesOf(u"mrp");
  FillNameList(Item(kFiles), files, false);
  if (files.empty()) {
    CancelSheet(kartdb_editor::TextWithArgument(kTextNoRegressionFiles, GetAppManager().GetResourceDirectory()), MB_ICONEXCLAMATION);
    return result;
  }
  const auto* datum = dynamic_cast<const tMultipleRegressionRecord*>(wrapper_.record);
  const tWString file = datum ? datum->parametersFileName : tWString();
  if (!SelectNameInList(Item(kFiles), file) && !file.IsEmpty())
    ::ShowMessage(kartdb_editor::TextWithArgument(kTextNoRegressionFile, InResourceDirectory(file)).GetString(), MB_OK | MB_ICONEXCLAMATION);
  if (sheet && sheet->readOnly) GetDlgItem(kFiles)->EnableWindow(FALSE);
  return result;
}

int CEditMultipleRegression::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return 0;
  const tWString file = SelectedNameInList(Item(kFiles));
  return CheckFile(kFiles, file, true) && CheckFile(kFiles, file, false);
}

void CEditMultipleRegression::ApplyToRecord() {
  CEditDatumPage::ApplyToRecord();
  if (auto* datum = dynamic_cast<tMultipleRegressionRecord*>(wrapper_.record)) datum->parametersFileName = SelectedNameInList(Item(kFiles));
}

BOOL CEditDatumGrid::OnInitDialog() {
  const BOOL result = CEditDatumPage::OnInitDialog();
  if (!started_) return result;
  const std::vector<tWString> files = ResourceFilesOf(u"dgf");
  FillNameList(Item(kLatitude), files, false);
  FillNameList(Item(kLongitude), files, false);
  FillNameList(Item(kHeight), files, true);
  if (files.empty()) {
    CancelSheet(kartdb_editor::TextWithArgument(kTextNoGridFiles, GetAppManager().GetResourceDirectory()), MB_ICONEXCLAMATION);
    return result;
  }
  const auto* datum = dynamic_cast<const tDatumGridRecord*>(wrapper_.record);
  if (!datum) return result;
  const bool latitude = SelectNameInList(Item(kLatitude), datum->latitudeGridFileName);
  const bool longitude = SelectNameInList(Item(kLongitude), datum->longitudeGridFileName);
  const bool height = datum->heightGridFileName.IsEmpty() ? SelectNameInList(Item(kHeight), tWString()) || true
                                                           : SelectNameInList(Item(kHeight), datum->heightGridFileName);
  if (!datum->latitudeGridFileName.IsEmpty()) {
    auto missing = [](const tWString& file) {
      ::ShowMessage(kartdb_editor::TextWithArgument(kTextNoGridFile, InResourceDirectory(file)).GetString(), MB_OK | MB_ICONEXCLAMATION);
    };
    if (!latitude) missing(datum->latitudeGridFileName);
    if (!longitude) missing(datum->longitudeGridFileName);
    if (!height) missing(datum->heightGridFileName);
  }
  if (sheet && sheet->readOnly)
    for (int id : {kLatitude, kLongitude, kHeight}) GetDlgItem(id)->EnableWindow(FALSE);
  return result;
}

int CEditDatumGrid::ValidatePage() {
  if (!CEditDatumPage::ValidatePage()) return 0;
  const tWString latitude = SelectedNameInList(Item(kLatitude)), longitude = SelectedNameInList(Item(kLongitude)), height = SelectedNameInList(Item(kHeight));
  for (bool existence : {true, false}) {
    if (!CheckFile(kLatitude, latitude, existence) || !CheckFile(kLongitude, longitude, existence)) return 0;
    if (!height.IsEmpty() && !CheckFile(kHeight, height, existence)) return 0;
  }
  return 1;
}

void CEditDatumGrid::ApplyToRecord() {
  CEditDatumPage::ApplyToRecord();
  if (auto* datum = dynamic_cast<tDatumGridRecord*>(wrapper_.record)) {
    datum->latitudeGridFileName = SelectedNameInList(Item(kLatitude));
    datum->longitudeGridFileName = SelectedNameInList(Item(kLongitude));
    datum->heightGridFileName = SelectedNameInList(Item(kHeight));
  }
}

// ---- the sheet ----

CEditDatumSheet::CEditDatumSheet(CKARTDBDoc* document_, CKARTDBDatumMethodRecord& wrapper, bool readOnly_)
    : CKARTDBPropertySheet(kCaption, document_, &wrapper, readOnly_) {
  using Page = CKARTDBDatumMethodRecord::EditPage;
  switch (wrapper.editPage) {
    case Page::kWgs84: page_ = std::make_unique<CEditWGS84>(this, wrapper); break;
    case Page::kMolodensky: page_ = std::make_unique<CEditMolodensky>(this, wrapper); break;
    case Page::kSevenParameters: page_ = std::make_unique<CEditSevenParameters>(this, wrapper); break;
    case Page::kMultipleRegression: page_ = std::make_unique<CEditMultipleRegression>(this, wrapper); break;
    case Page::kDatumGrid: page_ = std::make_unique<CEditDatumGrid>(this, wrapper); break;
    default: readOnly = 1; break;
  }
  if (page_) AddPage(page_.get());
}
