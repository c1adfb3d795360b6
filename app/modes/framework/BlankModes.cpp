#include "app/modes/framework/BlankModes.h"

#include <map>
#include <utility>

#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeDialogs.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"

using namespace marvek::modes;

namespace {

constexpr int kWaitRange = 100;

std::map<int, BlankModeWork>& Works() {
  static std::map<int, BlankModeWork> works;
  return works;
}

// A blank mode stands in only where no layer registered a mode of its own for the id (the
// computations bring their own line-name mode, whichever is registered first).
template <typename Mode>
void Register() {
  if (!IsModeRegistered(Mode::kModeId)) RegisterMode(Mode::kModeId, [](int) { return std::make_unique<Mode>(); });
}

}  // namespace

// ---- CFSBlankMode ----

CFSBlankMode::CFSBlankMode() = default;

CFSBlankMode::~CFSBlankMode() = default;

bool CFSBlankMode::Exit() {
  m_host = ModeHostCallbacks{};
  m_wait.reset();
  return true;
}

CFSModeToolBar* CFSBlankMode::CreateToolbar() { return new CFSModeToolBar(-1); }

void CFSBlankMode::ShowWait(unsigned textId) {
  m_wait.reset();
  m_wait = OpenWaitDialog(textId, kWaitRange);
}

void CFSBlankMode::SetWaitCursor(bool on) {
  if (!m_wait) return;
  if (on)
    m_wait->BeginWaitCursor();
  else
    m_wait->EndWaitCursor();
}

// ---- the framework's blank modes ----

bool CFSWorkBlankMode::Enter(CFSBaseMode* previous) {
  CFSBlankMode::Enter(previous);
  BlankModeRequest request{kModeCodeRequestPop, kModeResultCancelled};
  const auto it = Works().find(m_modeId);
  if (it != Works().end()) {
    // A copy: the work may install another work for this id.
    const BlankModeWork work = it->second;
    request = work(*this);
  }
  PostModeMessage(request.code, request.argument);
  return true;
}

namespace marvek::modes {

BlankModeWork SetBlankModeWork(int modeId, BlankModeWork work) {
  BlankModeWork before;
  const auto it = Works().find(modeId);
  if (it != Works().end()) {
    before = std::move(it->second);
    Works().erase(it);
  }
  if (work) Works()[modeId] = std::move(work);
  return before;
}

void RegisterFrameworkModes() {
  Register<CFSChangeWorkOrderMode>();
  Register<CFSCheckLevelPlaneSettingsMode>();
  Register<CFSCheckSlopingPlaneSettingsMode>();
  Register<CFSOpenInitialWorkOrderBasicMode>();
  Register<CFSChangeDesignMode>();
  Register<CFSEnterLineNameMode>();
}

}  // namespace marvek::modes
