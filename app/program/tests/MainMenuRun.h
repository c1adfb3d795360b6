#pragma once
// The program's main menu in a test of the program's assembly, reached as the operator reaches
// the field work: the work order opened from its work-order menu, then the menus' keys.

#include "app/program/ProgramServices.h"
#include "app/shell/menus/MainMenuDlg.h"
#include "app/shell/startup/Startup.h"
#include "platform/ui/dialogs/DialogDriver.h"

// The main menu of the assembly's program (not started: the test leaves the menu itself, as its
// Esc would run the program's shut-down).
class MainMenuRun {
 public:
  explicit MainMenuRun(marvek::program::ProgramAssembly& assembly)
      : m_program(assembly.StartupServices(), marvek::shell::StartupOptions{}), menu(m_program) {}

  // Queues the steps that open the work order of the site opened last (its work-order page lists
  // that site's work orders) from the work-order menu: the only work order chosen, its view's
  // Start, then no check of a known point before starting.
  static void OpenTheWorkOrder(marvek::ui::DialogDriver& driver);
  // The test's way out of the main menu; fails when the main menu is not the dialog shown.
  static void Leave(marvek::ui::DialogDriver& d);

 private:
  marvek::shell::CFSProgram m_program;

 public:
  marvek::shell::CMainMenuDlg menu;
};
