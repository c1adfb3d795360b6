// KartdbEdit: the coordinate-system database editor.
//
//   KartdbEdit [FILE] [/SETUP] [/DATA=FOLDER] [/UPGRADE] [/Automation] [--headless] [--script FILE]
//              [--screenshots DIR] [--scale N] [--screen-at X,Y]
//
// Opens FILE (else the system database) to be edited and shows it in the editor's frame (menu
// bar, accelerators, and the editor's window inside) on a 1024 x 768 desktop screen; New, Open,
// the recent files of the File menu and a database dropped on the window replace it. /DATA= makes FOLDER the resource directory; /SETUP writes a new
// database to FILE and /UPGRADE upgrades FILE onto the system database, both without a window.
// /Automation (or /Embedding), how other programs start it, serves the editor's class without a
// window until an edit request shows it (a script starts then); it ends when nothing is left to
// serve.
// Exit codes: 0 after the window closed or a run done, 1 when the language file or the display
// cannot be opened or a run has no file name, 2 for a bad command line or a DATA= folder that
// does not exist, 20 for a DATA= name that is no folder, 3 when a run's database cannot be made,
// opened or saved, 4 when an upgrade fails.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/editor/program/AutomationServer.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbApp.h"
#include "csys/editor/program/MainFrame.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/wizard/LoadGeodeticSystemSheet.h"
#include "platform/com/Activation.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Display.h"
#include "platform/ui/ProgramDisplay.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/MessageBox.h"

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  // The display's options ("--"), and the program's own arguments.
  std::vector<char*> displayArgs{argv[0]};
  std::vector<std::string> own;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--script" || arg == "--screenshots" || arg == "--scale" || arg == "--screen-at";
    if (arg.rfind("--", 0) == 0) {
      displayArgs.push_back(argv[i]);
      if (takesValue && i + 1 < argc) displayArgs.push_back(argv[++i]);
    } else {
      own.push_back(arg);
    }
  }
  const KartdbCommandLine command = kartdb_editor::ParseKartdbCommandLine(own);
  if (!command.error.empty()) {
    std::fprintf(stderr, "KartdbEdit: %s\n", command.error.c_str());
    return 2;
  }
  marvek::ui::ProgramDisplayOptions options;
  options.scale = 1;
  // A desktop program: typed text, the wheel and the window title as the desktop gives them.
  options.desktopInput = true;
  std::string error;
  if (!marvek::ui::ReadProgramDisplayEnvironment(options, error) ||
      !marvek::ui::ParseProgramDisplayOptions(static_cast<int>(displayArgs.size()), displayArgs.data(), options,
                                              error)) {
    std::fprintf(stderr, "KartdbEdit: %s\n", error.c_str());
    return 2;
  }
  marvek::ui::SetScreenSize(1024, 768);
  marvek::ui::ProgramDisplay display;
  if (!display.Open(options, "KartdbEdit", error)) {
    std::fprintf(stderr, "KartdbEdit: %s\n", error.c_str());
    return 1;
  }
  // Started for automation, the script waits until an edit shows the window.
  std::vector<marvek::ui::ScriptStep> heldScript;
  if (command.automation) {
    display.display().script().Stop();
    if (!options.scriptPath.empty()) {
      std::ifstream in(options.scriptPath);
      std::stringstream text;
      text << in.rdbuf();
      marvek::ui::ParseInputScript(text.str(), heldScript, error);  // read by Open already
    }
  }
  std::shared_ptr<const marvek::LanguageFile> texts =
      marvek::LoadLanguageResourceFile(marvek::ProgramPath(), "_PC", "Kartdb", "");
  if (!texts) {
    std::fprintf(stderr, "KartdbEdit: Kartdb_PC.ltk is missing beside the program\n");
    display.Close();
    return 1;
  }
  marvek::SetCurrentLanguageFile(texts);
  marvek::ui::SetDialogResources(texts.get());
  marvek::ui::DialogAppServices services;
  marvek::ScopedAppServices scopedServices(services);
  CoInitialize(nullptr);
  GetAppManager().Init();
  int exitCode = 0;
  if (command.automation) {
    // Other programs' edits, until none is left; the record editors work on the served document.
    std::unique_ptr<CEditorRecordEditor> editors;
    RecordEditor* before = nullptr;
    CEditorSelectionWizard wizard;
    SelectionWizard* wizardBefore = SetSelectionWizard(&wizard);
    exitCode = kartdb_editor::ServeAutomation(
        [&](CKARTDBDoc2& document) {
          editors = std::make_unique<CEditorRecordEditor>(&document);
          before = SetRecordEditor(editors.get());
        },
        [&] {
          if (!options.scriptPath.empty()) display.display().script().SetScript(heldScript);
        });
    SetSelectionWizard(wizardBefore);
    SetRecordEditor(before);
  } else {
    CKARTDBApp application(command);
    exitCode = application.RunProgram();
  }
  CoUninitialize();
  marvek::ui::SetDialogResources(nullptr);
  marvek::SetCurrentLanguageFile(nullptr);
  display.Close();
  return exitCode;
}
