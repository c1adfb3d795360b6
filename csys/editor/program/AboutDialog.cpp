// The About box.

#include "csys/editor/program/AboutDialog.h"

#include <cstdio>

#include "csys/database/KartdbDocument.h"
#include "csys/database/KartlibDatabase.h"
#include "platform/core/system/Module.h"

// Turns version values into the About box's texts when the dialog opens. OnInitDialog runs the
// base class first, then passes the program's and the library's version strings through
// FormatVersion, which gives "?" for a missing one, and formats the core and database numbers
// itself. The database fields are written only when a document with a database is there.
CString CAboutDlg::FormatVersion(const char* version) {
  unsigned parts[4] = {0, 0, 0, 0};
  // At least two numbers must be read: "10" gives "?", while "10.3" leaves the last two parts 0
  // and gives "10.03".
  if (!version || std::sscanf(version, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) < 2)
    return CString(u"?");
  CString text;
  if (parts[2] == 0 && parts[3] == 0) text.Format(u"%d.%02d", parts[0], parts[1]);
  else text.Format(u"%d.%02d  (%d.%02d)", parts[0], parts[1], parts[2], parts[3]);
  return text;
}

BOOL CAboutDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetDlgItemText(kVersion, FormatVersion(marvek::ProgramFileVersion()).GetString());
  const marvek::Module library = marvek::Module::Load("KartdbSel.dll");
  const std::optional<std::string> libraryVersion = library ? library.FileVersion() : std::nullopt;
  SetDlgItemText(kLibraryVersion, FormatVersion(libraryVersion ? libraryVersion->c_str() : nullptr).GetString());
  CString text;
  text.Format(u"%d.%02d", 31, 6);
  SetDlgItemText(kCoreVersion, text.GetString());
  const tKartlibDatabase* database = document_ ? document_->GetDatabase() : nullptr;
  if (database) {
    const unsigned v = database->GetFormatVersion();
    // The number holds major times 100 plus minor: 1031 shows as "10.31".
    text.Format(u"%d.%02d", v / 100, v % 100);
    SetDlgItemText(kDatabaseVersion, text.GetString());
    text.Format(u"%d", static_cast<int>(database->GetUpgradeLevel()));
    SetDlgItemText(kUpgradeLevel, text.GetString());
  }
  return result;
}
