#include "app/shell/services/ShellHooks.h"

#include "common/values/NullValue.h"

namespace marvek::shell {
namespace {
ShellHooks* g_installed = nullptr;
}  // namespace

AutoDetector::~AutoDetector() = default;

ShellHooks::ShellHooks() = default;
ShellHooks::~ShellHooks() = default;

void ShellHooks::FireTsEvent(int event, std::intptr_t value) {
  InstrumentHooks::FireTsEvent(CurrentTsConnection(), event, value);
}

double ShellHooks::TsCurrentSlopeDistance() { return kNullValue; }

ShellHooks& ShellHooksInUse() {
  static ShellHooks defaults;
  return g_installed ? *g_installed : defaults;
}

ShellHooks* SetShellHooks(ShellHooks* hooks) {
  ShellHooks* previous = g_installed;
  g_installed = hooks;
  ui::SetInstrumentHooks(hooks);
  return previous;
}

}  // namespace marvek::shell
