#include "app/modes/framework/ModeController.h"

#include <algorithm>

#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/framework/ModeMessage.h"

using namespace marvek::modes;

namespace {

constexpr int kDialogCancel = 2;

// Auto-detection paused for one change of mode, resumed however the change is left.
class AutoDetectPause {
 public:
  AutoDetectPause() { ModeGnssInUse().PauseAutoDetect(false); }
  ~AutoDetectPause() { ModeGnssInUse().ResumeAutoDetect(); }
  AutoDetectPause(const AutoDetectPause&) = delete;
  AutoDetectPause& operator=(const AutoDetectPause&) = delete;
};

// The host lays out again after a mode was entered or resumed, also when that throws.
class LayoutHeld {
 public:
  explicit LayoutHeld(ModeControllerHost* host) : m_host(host) { m_host->SetLayoutEnabled(false); }
  ~LayoutHeld() {
    m_host->SetLayoutEnabled(true);
    m_host->Layout(1, false);
  }
  LayoutHeld(const LayoutHeld&) = delete;
  LayoutHeld& operator=(const LayoutHeld&) = delete;

 private:
  ModeControllerHost* m_host;
};

}  // namespace

// One level of message handling; modes given up inside are deleted when the outermost level ends.
class CFSModeController::Handling {
 public:
  explicit Handling(CFSModeController& controller) : m_controller(controller) { ++m_controller.m_depth; }
  ~Handling() {
    if (--m_controller.m_depth == 0) {
      std::vector<ModePtr> givenUp = std::move(m_controller.m_givenUp);
      m_controller.m_givenUp.clear();
    }
  }
  Handling(const Handling&) = delete;
  Handling& operator=(const Handling&) = delete;

 private:
  CFSModeController& m_controller;
};

CFSModeController::CFSModeController(ModeControllerHost* host, const ModeHostCallbacks& callbacks)
    : m_host(host), m_callbacks(callbacks) {
  m_current = CFSModeController::CreateMode(m_host->GetFirstModeId());
}

CFSModeController::~CFSModeController() {
  Destroy(std::move(m_current));
  Destroy(std::move(m_restore));
  Destroy(std::move(m_retired));
  ClearStack();
  m_givenUp.clear();
}

std::unique_ptr<CFSBaseMode> CFSModeController::CreateMode(int modeId) {
  ModePtr mode = MakeMode(modeId);
  if (!mode) return nullptr;
  mode->m_host = m_callbacks;
  mode->Create();
  return mode;
}

bool CFSModeController::CanStart() { return m_current && m_current->CanStart(); }

void CFSModeController::EnterFirstMode() {
  Handling handling(*this);
  CFSBaseMode* first = m_current.get();
  if (!first || (!EnterMode(first, nullptr) && m_current.get() == first)) m_host->EndDialog(kDialogCancel);
}

std::vector<CFSBaseMode*> CFSModeController::Stack() const {
  std::vector<CFSBaseMode*> stack;
  for (const ModePtr& mode : m_stack) stack.push_back(mode.get());
  return stack;
}

bool CFSModeController::OnMessage(unsigned code, std::intptr_t argument) {
  Handling handling(*this);
  switch (code) {
    case kModeCodeSwitch: {
      AutoDetectPause pause;
      Switch(static_cast<int>(argument));
      return true;
    }
    case kModeCodePush: {
      AutoDetectPause pause;
      Push(static_cast<int>(argument));
      return true;
    }
    case kModeCodePop: {
      AutoDetectPause pause;
      Pop(argument);
      return true;
    }
    case kModeCodeEnd:
      End(argument);
      return true;
    case kModeCodeEndAndClear:
      End(argument);
      ClearStack();
      return true;
    case kModeCodeCancelModes:
      m_host->CancelModes();
      DeactivateMode(m_current.get());
      ClearStack();
      return true;
    default:
      return m_current ? m_current->OnModeCommand(code, argument) : true;
  }
}

void CFSModeController::Switch(int modeId) {
  if (ModePtr created = CreateMode(modeId)) {
    CFSBaseMode* entered = created.get();
    ModePtr old = std::move(m_current);
    DeactivateMode(old.get());
    m_current = std::move(created);
    const bool ok = EnterMode(entered, nullptr);
    if (!ok && old && m_current.get() == entered) {
      // A fresh instance of the old mode; when its id is no longer known, the old mode itself.
      ModePtr failed = std::move(m_current);
      DeactivateMode(failed.get());
      ModePtr fresh = CreateMode(old->GetModeId());
      m_current = fresh ? std::move(fresh) : std::move(old);
      EnterMode(m_current.get(), nullptr);
      Destroy(std::move(failed));
    }
    if (m_current && m_current->IsActive()) {
      Destroy(std::move(m_restore));
      Destroy(std::move(m_retired));
      Destroy(std::move(old));
    } else if (old) {
      Destroy(std::move(m_restore));
      m_restore = std::move(old);
    }
  }
  TrimStack();
}

void CFSModeController::Push(int modeId) {
  ModePtr created = CreateMode(modeId);
  if (!created) return;
  CFSBaseMode* entered = created.get();
  CFSBaseMode* saved = m_current.get();
  DeactivateMode(saved);
  // The saved mode is on the stack while the new one enters, so a pop asked for during Enter
  // returns to it.
  if (m_current) m_stack.push_back(std::move(m_current));
  m_current = std::move(created);
  const bool ok = EnterMode(entered, saved);
  if (m_current.get() != entered) return;  // changed by a request handled inside Enter
  if (ok) {
    Destroy(std::move(m_retired));
    return;
  }
  ModePtr failed = std::move(m_current);
  DeactivateMode(failed.get());
  if (!m_stack.empty() && m_stack.back().get() == saved) {
    m_current = std::move(m_stack.back());
    m_stack.pop_back();
    ResumeMode(saved);
    Destroy(std::move(failed));
  } else {
    m_current = std::move(failed);  // nothing to resume: the new mode stays
  }
}

void CFSModeController::Pop(std::intptr_t result) {
  if (m_stack.empty()) {
    if (m_host->EndModes(static_cast<int>(result))) DeactivateMode(m_current.get());
    return;
  }
  ModePtr popped = std::move(m_stack.back());
  m_stack.pop_back();
  CFSBaseMode* entered = popped.get();
  ModePtr old = std::move(m_current);
  DeactivateMode(old.get());
  m_current = std::move(popped);
  const bool ok = EnterMode(entered, old.get());
  if (!ok && m_current.get() == entered) {
    if (m_restore) {
      ModePtr failed = std::move(m_current);
      m_current = std::move(m_restore);
      ResumeMode(m_current.get());
      Destroy(std::move(failed));
    } else if (ModePtr fallback = CreateMode(m_host->GetDefaultModeId())) {
      CFSBaseMode* defaultMode = fallback.get();
      ModePtr failed = std::move(m_current);
      m_current = std::move(fallback);
      if (EnterMode(defaultMode, nullptr) || m_current.get() != defaultMode) {
        Destroy(std::move(failed));
      } else {
        ModePtr unusable = std::move(m_current);
        m_current = std::move(failed);
        Destroy(std::move(unusable));
        m_host->EndModes(static_cast<int>(result));
      }
    } else {
      m_host->EndModes(static_cast<int>(result));
    }
  }
  if (m_current && m_current->IsActive()) {
    Destroy(std::move(old));
  } else if (old) {
    Destroy(std::move(m_retired));
    m_retired = std::move(old);
  }
  Destroy(std::move(m_restore));
}

void CFSModeController::End(std::intptr_t result) {
  if (m_host->EndModes(static_cast<int>(result))) DeactivateMode(m_current.get());
}

bool CFSModeController::EnterMode(CFSBaseMode* mode, CFSBaseMode* previous) {
  if (!mode) return false;
  bool ok = false;
  {
    LayoutHeld layout(m_host);
    ok = mode->Enter(previous);
  }
  if (mode->IsActive()) {
    if (mode->TakesPositionEvents()) Subscribe(mode);
    SendCurrentPosition(mode);
    if (mode->IsActive()) mode->AfterEnter();
  }
  return ok;
}

bool CFSModeController::ResumeMode(CFSBaseMode* mode) {
  if (!mode) return false;
  bool ok = false;
  {
    LayoutHeld layout(m_host);
    ok = mode->Resume();
  }
  if (mode->IsActive() && mode->TakesPositionEvents()) {
    Subscribe(mode);
    SendCurrentPosition(mode);
  }
  return ok;
}

bool CFSModeController::DeactivateMode(CFSBaseMode* mode) {
  if (!mode || !mode->IsActive()) return true;
  Unsubscribe(mode);
  return mode->Deactivate();
}

void CFSModeController::Destroy(ModePtr mode) {
  if (!mode) return;
  DeactivateMode(mode.get());
  Unsubscribe(mode.get());
  mode->Exit();
  if (m_depth > 0) m_givenUp.push_back(std::move(mode));
}

void CFSModeController::TrimStack() {
  const int group = m_current ? m_current->GetModeGroup() : 0;
  if (group == 0) return;
  while (!m_stack.empty() && m_stack.back()->GetModeGroup() == group) {
    ModePtr top = std::move(m_stack.back());
    m_stack.pop_back();
    Destroy(std::move(top));
  }
}

void CFSModeController::ClearStack() {
  std::vector<ModePtr> stack = std::move(m_stack);
  m_stack.clear();
  for (ModePtr& mode : stack) Destroy(std::move(mode));
}

void CFSModeController::Subscribe(CFSBaseMode* mode) {
  if (std::find(m_subscribed.begin(), m_subscribed.end(), mode) != m_subscribed.end()) return;
  m_subscribed.push_back(mode);
  ModeGnssInUse().RegisterGpsHandler(&CFSModeController::OnPositionEvent, mode);
}

void CFSModeController::Unsubscribe(CFSBaseMode* mode) {
  const auto it = std::find(m_subscribed.begin(), m_subscribed.end(), mode);
  if (it == m_subscribed.end()) return;
  m_subscribed.erase(it);
  ModeGnssInUse().UnregisterGpsHandler(&CFSModeController::OnPositionEvent, mode);
}

void CFSModeController::SendCurrentPosition(CFSBaseMode* mode) {
  if (std::find(m_subscribed.begin(), m_subscribed.end(), mode) == m_subscribed.end()) return;
  if (!mode->IsActive() || !mode->TakesPositionEvents()) return;
  ModeGnssInUse().SendCurrentPosition(&CFSModeController::OnPositionEvent, mode);
}

void CFSModeController::OnPositionEvent(const void* record, const void* position, std::intptr_t value,
                                        std::uint8_t changed, void* user) {
  auto* mode = static_cast<CFSBaseMode*>(user);
  if (mode->TakesPositionEvents()) mode->OnPosition(record, position, value, changed);
}
