/*
 * Stands between the controller and an inner mode: it keeps its own active and cancelled flags and
 * passes Enter, Resume, Deactivate and unhandled codes on. The inner mode binds its own bars, so
 * the composite does not call the base versions of those steps. Create must run before Enter for
 * there to be an inner mode.
 */
#include "app/modes/framework/CompositeMode.h"

#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"

using namespace marvek::modes;

namespace {
int g_liveComposites = 0;
}  // namespace

CFSBaseCompositeMode::CFSBaseCompositeMode(int modeId) : m_modeId(modeId) {}

CFSBaseCompositeMode::~CFSBaseCompositeMode() {
  // A composite deleted without Exit still leaves the count (its last-instance hook, an operation
  // of the derived class, cannot be reached from here).
  if (m_inner) m_inner->Exit();
  m_inner.reset();
  if (m_counted) {
    m_counted = false;
    --g_liveComposites;
  }
}

int CFSBaseCompositeMode::LiveCount() { return g_liveComposites; }

bool CFSBaseCompositeMode::Create() {
  // m_counted lets a repeated Create count once. The first-instance hook runs when the count goes
  // from 0 to 1, before any inner mode exists.
  if (!m_counted) {
    m_counted = true;
    if (g_liveComposites++ == 0) OnFirstInstance();
  }
  m_inner = CreateInner(m_modeId);
  if (m_inner) {
    // A copy, made before the inner Create; later changes to the composite's table do not reach
    // the inner mode.
    m_inner->m_host = m_host;
    m_inner->Create();
  }
  // Comes last because it calls CreateToolbar, which asks the inner mode for a second toolbar that
  // the composite owns.
  return CFSBaseMode::Create();
}

bool CFSBaseCompositeMode::Exit() {
  bool result = true;
  if (m_inner) {
    result = m_inner->Exit();
    m_inner.reset();
  }
  Uncount();
  return result;
}

void CFSBaseCompositeMode::Uncount() {
  if (!m_counted) return;
  m_counted = false;
  // With two composites, the first exit goes from 2 to 1 silently and the second runs the hook.
  if (--g_liveComposites == 0) OnLastInstance();
}

bool CFSBaseCompositeMode::Enter(CFSBaseMode* previous) {
  m_active = true;
  m_requestedModeId = kNoRequestedMode;
  return m_inner ? m_inner->Enter(previous) : true;
}

bool CFSBaseCompositeMode::Resume() {
  m_active = true;
  return m_inner ? m_inner->Resume() : true;
}

bool CFSBaseCompositeMode::Deactivate() {
  m_active = false;
  return m_inner ? m_inner->Deactivate() : true;
}

bool CFSBaseCompositeMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeRequestSwitch:
      PostModeMessage(kModeCodeSwitch, MapRequestArgument(argument));
      return true;
    case kModeCodeRequestPush:
      PostModeMessage(kModeCodePush, MapRequestArgument(argument));
      return true;
    case kModeCodeRequestPop:
      if (argument == kModeResultCancelled) {
        m_cancelled = true;
        // The inner mode never sees the pop request, so its flag is set here.
        if (m_inner) m_inner->m_cancelled = true;
      }
      PostModeMessage(kModeCodePop, argument);
      return true;
    case kModeCodeIconHelp:
      ShowIconHelp();
      return true;
    default:
      return m_inner ? m_inner->OnModeCommand(code, argument) : true;
  }
}

// Without an inner mode the composite shows a plain bar.
CFSModeToolBar* CFSBaseCompositeMode::CreateToolbar() {
  return m_inner ? m_inner->CreateToolbar() : new CFSModeToolBar(-1);
}
