#include "app/shell/about/AboutBox.h"

#include <filesystem>
#include <string>

#include "app/foundation/util/AppBasics.h"
#include "app/shell/about/SystemInfo.h"
#include "app/ui/SharedFonts.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/Module.h"

namespace {

constexpr unsigned kTitleText = 15475;        // "About %s"
constexpr unsigned kNameText = 5010;          // the program's name line
constexpr unsigned kVersionText = 5012;       // "Version %s"
constexpr unsigned kCloseText = 5027;         // the Cancel key
constexpr unsigned kPageZeroText = 5802;      // the lower text of page 0
constexpr int kLowerTextFont = 13;           // the shared font of 8 points
constexpr unsigned kLicenceText = 5806;       // page 0: the copyright and licence notice, with the licence's path
constexpr unsigned kFilesHeadingText = 5182;  // page 1: the heading of the files
constexpr unsigned kFileLineText = 5183;      // page 1: one file, its name and version
constexpr char16_t kApplicationName[] = u"Corvane Marvek";

// The files of the set in the order the page lists them: the program, then the libraries, as the
// program names them on its other platform.
constexpr const char* kProgramFile = "Marvek.exe";
constexpr const char* kLibraries[] = {"Roverlink.dll", "Stationlink.dll", "MarvekApi.dll", "designengine.dll",
                                      "Sarnic.dll",    "Ternix.dll",      "Metrica.dll"};

CString Formatted(unsigned textId, const CString& value) {
  CString text;
  text.Format(LoadResString(textId).GetString(), value.GetString());
  return text;
}

}  // namespace

namespace marvek::shell {

std::vector<InstalledFileVersion> FindProgramFileVersions(const CString& programName, const CString& programVersion,
                                                          const CString& folder) {
  (void)kProgramFile;  // the program's own file is the running one, whatever its name
  std::vector<InstalledFileVersion> files;
  files.push_back({programName, programVersion});
  const std::filesystem::path where(folder.ToUtf8());
  for (const char* library : kLibraries) {
    const std::string file = LinuxModuleName(library);
    // Loaded from the program's folder by its full name, so that a copy elsewhere on the system
    // (or one this process already holds) never stands in for a file that is missing.
    Module module = Module::Load((where / file).string());
    CString version;
    if (!module || !GetModuleFileVersion(module, version)) continue;
    files.push_back({CString::FromUtf8(file), version});
  }
  return files;
}

std::vector<InstalledFileVersion> FindProgramFileVersions() {
  return FindProgramFileVersions(PathToCString(ProgramPath().filename()), CString::FromUtf8(ProgramFileVersion()),
                                 PathToCString(ProgramFolder()));
}

CString FormatProgramFileVersions(const std::vector<InstalledFileVersion>& files) {
  CString text = LoadResString(kFilesHeadingText);
  const CString line = LoadResString(kFileLineText);
  for (const InstalledFileVersion& file : files) {
    CString piece;
    piece.Format(line.GetString(), file.name.GetString(), file.version.GetString());
    text += piece;
  }
  return text;
}

CString LicenceNotice(const CString& folder) {
  const CString path = folder.IsEmpty() || folder[folder.GetLength() - 1] == u'/' ? folder + u"LICENSE"
                                                                                  : folder + u"/LICENSE";
  CString text;
  text.Format(LoadResString(kLicenceText).GetString(), path.GetString());
  return text;
}

}  // namespace marvek::shell

// ---- CFSAboutBoxTitleBar -------------------------------------------------------------------------

CFSAboutBoxTitleBar::CFSAboutBoxTitleBar() : m_systemInfoButton(kSystemInfoBitmap, kSystemInfoCommand) {
  AddItem(&m_systemInfoButton, 2);
}

CFSAboutBoxTitleBar::~CFSAboutBoxTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

// ---- CFSAboutBoxDlg ------------------------------------------------------------------------------

CFSAboutBoxDlg::CFSAboutBoxDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent, true),
      m_programFolder(marvek::PathToCString(marvek::ProgramFolder())),
      m_programName(marvek::PathToCString(marvek::ProgramPath().filename())),
      m_programVersion(CString::FromUtf8(marvek::ProgramFileVersion())) {
  SetTitleBar(&m_aboutTitleBar);
  m_picture.SetBitmap(kPictureBitmap);
  if (CKeyBar* bar = GetKeyBar()) bar->m_pCancelKey->SetTextById(kCloseText, FALSE);
}

CFSAboutBoxDlg::~CFSAboutBoxDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CFSAboutBoxDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (CKeyBar* bar = GetKeyBar()) bar->HideOkKey();
  SetTitle(Formatted(kTitleText, kApplicationName).GetString());
  m_version = m_programVersion;
  SetDlgItemText(kNameId, Formatted(kNameText, kApplicationName) + u"\r\n" + Formatted(kVersionText, m_version));
  if (m_picture.SubclassDlgItem(kPictureId, this)) {
    RECT whole{};
    m_picture.GetClientRect(&whole);
    m_picture.AddRegion(whole, kSwitchPageCommand);
  }
  // The lower text in the small plain font (8 points), so that page 0's notice shows whole.
  if (m_lowerTextControl.SubclassDlgItem(kLowerTextId, this)) {
    if (CFont* small = marvek::ui::AppFont(kLowerTextFont)) m_lowerTextControl.SetFont(small);
  }
  ShowPage(0);
  return TRUE;
}

void CFSAboutBoxDlg::ShowPage(int page) {
  m_page = page == 1 ? 1 : 0;
  if (m_page == 0) {
    m_lowerText = LoadResString(kPageZeroText) + u"\r\n" + marvek::shell::LicenceNotice(m_programFolder);
  } else {
    m_lowerText = marvek::shell::FormatProgramFileVersions(
        marvek::shell::FindProgramFileVersions(m_programName, m_programVersion, m_programFolder));
  }
  RefreshControls();
}

void CFSAboutBoxDlg::RefreshControls() {
  if (m_lowerTextControl.GetSafeHwnd()) m_lowerTextControl.SetText(m_lowerText);
}

BOOL CFSAboutBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kSwitchPageCommand:
      ShowPage(m_page == 1 ? 0 : 1);
      return TRUE;
    case CFSAboutBoxTitleBar::kSystemInfoCommand: {
      CFSSystemInfoDlg dialog(this);
      dialog.DoModal();
      return TRUE;
    }
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}
