// The Options sheet.

#include "csys/editor/program/OptionsSheet.h"


#include "csys/database/AppManager.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/FileDialog.h"

namespace {

// Two property pages edit copies of the application settings. Each page loads its members from the
// app manager before the base OnInitDialog moves them into the controls, and writes them back in
// OnOK. The directory page checks its folder in OnKillActive, so a bad path keeps the page open
// and OnOK finds a checked value. The units page converts between list or button positions and the
// codes the settings use, in both directions.
constexpr unsigned kTextNotADirectory = 158;
constexpr unsigned kTextNoDirectory = 159;
constexpr unsigned kTextResourceFilter = 160;
constexpr unsigned kTextChooseDirectory = 161;
constexpr unsigned kTextDirectoryLabel = 175;
constexpr unsigned kTextChooseButton = 176;
constexpr unsigned kTextUnits = 65534;
constexpr unsigned kTextAngleUnits = 271;
// Unit code by position in the angle list, so the order must match the lines of text 271 and the
// index AngleUnitToLabelIndex returns: position 2, arc seconds, stands for code 6.
constexpr int32_t kAngleCodes[] = {0, 3, 6, 7};


}  // namespace

// ---- directory ----

BOOL CEditDirectoryOptions::OnInitDialog() {
  // Set before the base call, which fills the controls from the members.
  directory = GetAppManager().GetResourceDirectory();
  return CPropertyPage::OnInitDialog();
}

void CEditDirectoryOptions::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kDirectory, directory); }

BOOL CEditDirectoryOptions::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
    CString filter, title, label, ok;
    filter.LoadString(kTextResourceFilter);
    title.LoadString(kTextChooseDirectory);
    label.LoadString(kTextDirectoryLabel);
    ok.LoadString(kTextChooseButton);
    CFolderDialog browse(title.GetString(), filter.GetString(), label.GetString(), ok.GetString(), this);
    if (browse.DoModal() == IDOK) {
      directory = browse.GetPathName();
      UpdateData(FALSE);
      SetModified(TRUE);
    }
    return TRUE;
  }
  if (LOWORD(wParam) == kDirectory && HIWORD(wParam) == EN_CHANGE) SetModified(TRUE);
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CEditDirectoryOptions::OnKillActive() {
  // The base call brings the typed text into directory, so it has to come before the checks.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  const std::string folder = marvek::Utf16ToUtf8(directory.GetString());
  unsigned refusal = 0;
  // A path that names nothing gives text 159, a path that names a file gives 158, and a folder
  // passes.
  if (!marvek::FileExists(folder) && !marvek::FolderExists(folder)) refusal = kTextNoDirectory;
  else if (!marvek::FolderExists(folder)) refusal = kTextNotADirectory;
  if (!refusal) return TRUE;
  CString text;
  text.LoadString(refusal);
  ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
  GotoDlgCtrl(GetDlgItem(kDirectory));
  return FALSE;
}

void CEditDirectoryOptions::OnOK() { GetAppManager().SetResourceDirectory(directory); }

// ---- units ----

BOOL CToolsOptionsUnits::OnInitDialog() {
  // The lists need their lines before the base call, since a selection by index has no effect on
  // an empty list.
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kDistance), kTextUnits);
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kHeight), kTextUnits);
  kartdb_editor::FillComboFromText(::GetDlgItem(m_hWnd, kAngle), kTextAngleUnits);
  CKARTDBAppManager& settings = GetAppManager();
  distance = settings.DistanceConverter().GetUnits();
  height = settings.HeightConverter().GetUnits();
  angle = CKARTDBAppManager::AngleUnitToLabelIndex(settings.AngleConverter().GetUnits());
  // Buttons run opposite to layouts: layout 2 is button 0 and layout 0 is button 2. OnOK applies
  // the same subtraction to get back.
  angleFormat = 2 - settings.AngleConverter().GetLayout();
  latLongFormat = 2 - settings.LatitudeConverter().GetLayout();
  const BOOL result = CPropertyPage::OnInitDialog();
  EnableDegreesFormat();
  return result;
}

void CToolsOptionsUnits::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kDistance, distance);
  DDX_CBIndex(dx, kHeight, height);
  DDX_CBIndex(dx, kAngle, angle);
  DDX_Radio(dx, kFirstAngleFormat, angleFormat);
  DDX_Radio(dx, kFirstLatLongFormat, latLongFormat);
}

void CToolsOptionsUnits::EnableDegreesFormat() {
  // Read from the control, not from angle, which is stale until the next UpdateData. No selection
  // gives -1 and so disables the formats.
  const bool degrees = ::SendMessage(::GetDlgItem(m_hWnd, kAngle), CB_GETCURSEL, 0, 0) == 0;
  for (int id : {kDegreesFrame, kFirstAngleFormat, kFirstAngleFormat + 1, kFirstAngleFormat + 2})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(degrees ? TRUE : FALSE);
}

BOOL CToolsOptionsUnits::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kAngle && HIWORD(wParam) == CBN_SELCHANGE) {
    EnableDegreesFormat();
    SetModified(TRUE);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CToolsOptionsUnits::OnOK() {
  if (!UpdateData(TRUE)) return;
  CKARTDBAppManager& settings = GetAppManager();
  // An index of -1 means nothing is selected and leaves that setting as it was.
  if (distance >= 0) settings.SetDistanceUnits(distance, true);
  if (height >= 0) settings.SetHeightUnits(height, true);
  if (angle >= 0 && angle < 4) settings.SetAngleUnits(kAngleCodes[angle], true);
  if (angleFormat >= 0) settings.SetAngleFormat(2 - angleFormat, true);
  if (latLongFormat >= 0) settings.SetLatLongFormat(2 - latLongFormat, true);
}

// ---- the sheet ----

CToolsOptionsSheet::CToolsOptionsSheet(CWnd* parent) : CPropertySheet(kCaption, parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&directoryPage);
  AddPage(&unitsPage);
}
