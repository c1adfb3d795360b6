#include "app/modes/framework/BaseMode.h"

#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"

using namespace marvek::modes;

namespace {
constexpr int kHostResetView = 21;
}  // namespace

CFSBaseMode::CFSBaseMode() = default;

CFSBaseMode::~CFSBaseMode() = default;

bool CFSBaseMode::Create() {
  m_toolbar.reset(CreateToolbar());
  m_keyBar = std::make_unique<CFSModeKeyBar>();
  OnCreated();
  return true;
}

bool CFSBaseMode::Exit() {
  m_host = ModeHostCallbacks{};
  return true;
}

bool CFSBaseMode::Enter(CFSBaseMode* previous) {
  (void)previous;
  m_active = true;
  m_requestedModeId = kNoRequestedMode;
  return true;
}

bool CFSBaseMode::Resume() {
  m_active = true;
  return true;
}

bool CFSBaseMode::Deactivate() {
  m_active = false;
  return true;
}

bool CFSBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeRequestSwitch:
      PostModeMessage(kModeCodeSwitch, argument);
      break;
    case kModeCodeRequestPush:
      PostModeMessage(kModeCodePush, argument);
      break;
    case kModeCodeRequestPop:
      if (argument == kModeResultCancelled) m_cancelled = true;
      PostModeMessage(kModeCodePop, argument);
      break;
    case kModeCodeIconHelp:
      ShowIconHelp();
      break;
    default:
      break;
  }
  return true;
}

void CFSBaseMode::ResetView() { CallHost(kHostResetView); }

void CFSBaseMode::SwitchMode(int modeId) {
  CallHostUnguarded(ModeHostCallbacks::kPostMessage, kModeMessage, kModeCodeSwitch, modeId);
}

void CFSBaseMode::PushMode(int modeId) {
  m_requestedModeId = modeId;
  CallHostUnguarded(ModeHostCallbacks::kPostMessage, kModeMessage, kModeCodePush, modeId);
}

void CFSBaseMode::PostModeMessage(unsigned code, std::intptr_t argument) {
  HostPostMessage(kModeMessage, code, argument);
}

void CFSBaseMode::HostPostMessage(unsigned message, std::intptr_t first, std::intptr_t second) {
  CallHost(ModeHostCallbacks::kPostMessage, message, first, second);
}

std::intptr_t CFSBaseMode::CallHost(int index, std::intptr_t first, std::intptr_t second, std::intptr_t third,
                                    std::intptr_t notCalled) {
  if (!m_active || !m_host.entries[index]) return notCalled;
  return m_host.entries[index](first, second, third, m_host.host);
}

std::intptr_t CFSBaseMode::CallHostUnguarded(int index, std::intptr_t first, std::intptr_t second,
                                             std::intptr_t third) {
  if (!m_host.entries[index]) return 0;
  return m_host.entries[index](first, second, third, m_host.host);
}
