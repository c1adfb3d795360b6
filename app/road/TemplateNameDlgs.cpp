/*
 * Lists the template files in the data root folder and runs three dialogs that leave the chosen
 * name in m_name. The two dialogs with a typed name turn down an empty one first, then share an
 * exchange that adds the engine's byte limit to the usual name rules. The import dialog takes its
 * name from a list selection instead.
 */
#include "app/road/TemplateNameDlgs.h"

#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/TextLayout.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/dialogs/NameExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/codepage/CodePages.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kNameControl = 1000;
constexpr int kWriteFileBox = 1069;
// Bytes and characters are limited separately: nine characters of two bytes each pass the
// character limit but need 18 bytes, which the engine's name cannot hold.
constexpr int kMostNameBytes = 16;
constexpr int kNameCharacters = 16;
constexpr UINT kTitle = 5032;
constexpr UINT kEmptyName = 15309;
constexpr UINT kNothingChosen = 15310;
constexpr UINT kEmptyChoice = 15311;
constexpr UINT kNameTooLong = 15312;
constexpr char16_t kExtension[] = u"rtl";

// Case is ignored, as Windows does for file names. An empty name never counts as listed.
bool ListsName(const CStringArray& names, const CString& name) {
  if (name.IsEmpty()) return false;
  for (int i = 0; i < names.GetSize(); ++i)
    if (names[i].CompareNoCase(name) == 0) return true;
  return false;
}

// The template-name exchange, then the engine's byte limit.
void ExchangeName(CDataExchange* dx, CString& name) {
  DDX_TemplateName(dx, name);
  // Tested only when the control is read, not when it is filled, so a long name already held can
  // still be shown.
  if (dx->m_bSaveAndValidate && !TemplateNameFitsEngine(name)) {
    ShowMessageById(kNameTooLong);
    dx->Fail();
  }
}

}  // namespace

CStringArray ListTemplateFileNames() {
  CStringArray files, names;
  CString pattern;
  pattern.Format(u"*.%s", kExtension);
  FindFiles(marvek::DocumentServicesInUse().GetDataRootFolder(), files, pattern, false, false);
  for (int i = 0; i < files.GetSize(); ++i) {
    const CString file = GetFileNameWithExt(files[i]);
    // The 4 is the dot and the three letters of kExtension and must change with it: "A7.rtl" has 6
    // characters and leaves "A7".
    names.Add(file.Left(file.GetLength() - 4));  // without ".rtl"
  }
  return names;
}

bool TemplateNameFitsEngine(const CString& name) {
  const std::u16string wide = name.GetString();
  if (wide.empty()) return true;
  // With no output buffer the call returns the bytes needed, without a terminator because the
  // length is given. It returns 0 on failure, which counts as not fitting; a length of 0 would
  // fail too, so the empty name is answered above.
  const int bytes = WideCharToMultiByte(marvek::ProgramCodePage(), 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
  return bytes > 0 && bytes <= kMostNameBytes;
}

// ---- the template's name -------------------------------------------------------------------------

FSTemplateNameDlg::FSTemplateNameDlg() : CFSDialog(kTemplateId) {}

BOOL FSTemplateNameDlg::OnInitDialog() {
  const BOOL shown = CFSDialog::OnInitDialog();
  CString title;
  title.LoadString(kTitle);
  SetTitle(title);
  // The box starts clear when a file of this name exists, so replacing it takes a deliberate tick.
  // The value is set after the base class has run, so UpdateData must send it to the control.
  m_writeFile = m_startTicked || !ListsName(ListTemplateFileNames(), m_name) ? 1 : 0;
  UpdateData(FALSE);
  return shown;
}

void FSTemplateNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeName(dx, m_name);
  DDX_Check(dx, kWriteFileBox, m_writeFile);
}

namespace {

// An empty name is asked for before the name's own rules are checked.
bool NameGiven(CWnd& dialog) {
  // The text is read straight from the control because m_name is not yet updated. Trimming makes a
  // name of spaces count as empty.
  CString text;
  dialog.GetDlgItemText(kNameControl, text);
  text.Trim();
  if (!text.IsEmpty()) return true;
  ShowMessageById(kEmptyName);
  return false;
}

}  // namespace

bool FSTemplateNameDlg::SaveData() { return NameGiven(*this) && CFSDialog::SaveData(); }

// ---- the export's name ---------------------------------------------------------------------------

FSExportTemplateNameDlg::FSExportTemplateNameDlg() : CFSDialog(kTemplateId) {}

BOOL FSExportTemplateNameDlg::OnInitDialog() {
  m_names.SubclassDlgItem(kNameControl, this);
  const CStringArray names = ListTemplateFileNames();
  for (int i = 0; i < names.GetSize(); ++i) m_names.AddString(names[i]);
  // This limits typing to 16 characters; the byte limit is tested in the exchange.
  m_names.LimitText(kNameCharacters);
  return CFSDialog::OnInitDialog();
}

void FSExportTemplateNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  ExchangeName(dx, m_name);
}

bool FSExportTemplateNameDlg::SaveData() { return NameGiven(*this) && CFSDialog::SaveData(); }

// ---- the import's file ---------------------------------------------------------------------------

FSImportTemplateNameDlg::FSImportTemplateNameDlg() : CFSDialog(kTemplateId) {}

BOOL FSImportTemplateNameDlg::OnInitDialog() {
  m_files.SubclassDlgItem(kNameControl, this);
  const CStringArray names = ListTemplateFileNames();
  for (int i = 0; i < names.GetSize(); ++i) m_files.AddString(names[i]);
  return CFSDialog::OnInitDialog();
}

bool FSImportTemplateNameDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  const int selected = m_files.GetCurSel();
  // A negative index means no selection, and m_name is then left alone.
  if (selected < 0) {
    ShowMessageById(kNothingChosen);
    return false;
  }
  m_files.GetText(selected, m_name);
  // A file named just ".rtl" is listed as an empty entry, so even a selected line can lack a name.
  if (m_name.IsEmpty()) {
    ShowMessageById(kEmptyChoice);
    return false;
  }
  return true;
}
