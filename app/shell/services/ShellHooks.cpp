/*
 * Supplies the default answers of the shell's hooks and decides which hooks object answers a call.
 * Each default with a body here first notes its own name through NoteDefaultRan. The version
 * warning and the work-order menu then open real dialogs, while the connection and session actions
 * write only a log line. SetShellHooks swaps one pointer, and ShellHooksInUse reads it on each
 * call.
 */
#include "app/shell/services/ShellHooks.h"

#include <string>

#include "app/foundation/util/DefaultRan.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/startup/StartupLog.h"
#include "app/shell/versions/VersionWarning.h"
#include "common/values/NullValue.h"

namespace marvek::shell {
namespace {
// Null means the defaults answer. There is no lock, so a swap must not overlap a read from another
// thread.
ShellHooks* g_installed = nullptr;
}  // namespace

AutoDetector::~AutoDetector() = default;

ShellHooks::ShellHooks() = default;
ShellHooks::~ShellHooks() = default;

void ShellHooks::FireTsEvent(int event, std::intptr_t value) {
  NoteDefaultRan("ShellHooks::FireTsEvent");
  // The connection comes from the virtual getter, so an override supplies it. The qualified name
  // calls the base version directly, past any override.
  InstrumentHooks::FireTsEvent(CurrentTsConnection(), event, value);
}

double ShellHooks::TsCurrentSlopeDistance() {
  NoteDefaultRan("ShellHooks::TsCurrentSlopeDistance");
  return kNullValue;
}

void ShellHooks::ShowVersionWarning(int kind, const CString& /*name*/, const CString& /*version*/,
                                    const CString& required) {
  NoteDefaultRan("ShellHooks::ShowVersionWarning");
  ShowVersionWarningDialog(kind, required);
}

bool ShellHooks::RunWorkOrderMenu() {
  NoteDefaultRan("ShellHooks::RunWorkOrderMenu");
  FSWorkOrderMenuDlg menu;
  // DoModal returns only when the menu has closed; any result but IDOK counts as false.
  return menu.DoModal() == IDOK;
}

void ShellHooks::TsPowerOffInstrument(int option) {
  NoteDefaultRan("ShellHooks::TsPowerOffInstrument");
  LogStartup("total station: not built, no power-off (option " + std::to_string(option) + ")");
}
void ShellHooks::TsCloseConnection() {
  NoteDefaultRan("ShellHooks::TsCloseConnection");
  LogStartup("total station: not built, no connection closed");
}
void ShellHooks::TsForgetConnection() {
  NoteDefaultRan("ShellHooks::TsForgetConnection");
  LogStartup("total station: not built, no connection removed");
}
void ShellHooks::RestartNerixDriver() {
  NoteDefaultRan("ShellHooks::RestartNerixDriver");
  LogStartup("robotic instrument driver: not built, not restarted");
}
void ShellHooks::DisconnectGpsReceiver(bool powerOff) {
  NoteDefaultRan("ShellHooks::DisconnectGpsReceiver");
  LogStartup(powerOff ? "GNSS session: not built, nothing stopped, no receiver powered off"
                      : "GNSS session: not built, nothing stopped");
}
void ShellHooks::SetMeasurementMode(int mode) {
  NoteDefaultRan("ShellHooks::SetMeasurementMode");
  LogStartup("GNSS measuring mode: not built, mode " + std::to_string(mode) + " not set");
}

ShellHooks& ShellHooksInUse() {
  // Built at the first call and kept until the program ends, so the returned reference stays valid
  // for the defaults.
  static ShellHooks defaults;
  return g_installed ? *g_installed : defaults;
}

ShellHooks* SetShellHooks(ShellHooks* hooks) {
  // Null when the defaults were in use; handing it back later restores them, so nested installs
  // must be undone in reverse order.
  ShellHooks* previous = g_installed;
  g_installed = hooks;
  ui::SetInstrumentHooks(hooks);
  return previous;
}

}  // namespace marvek::shell
