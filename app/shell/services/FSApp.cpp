/*
 * Keeps the application object that the rest of the shell reaches through GetFSApp, and runs its
 * background work. A timer polls the power state, which leads to broadcasts, low-battery warnings
 * and the suspending of an instrument's radio link. Sound requests pass through one function that
 * shares a loop flag and a tick, so that frequent grade sounds give way to others. Idle calls
 * drive the receiver library, the document's commit queue and map work, while detectors and
 * version warnings go through the shell hooks in use at the time of the call.
 */
#include "app/shell/services/FSApp.h"

#include <cstdlib>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/services/VersionHandler.h"
#include "app/shell/versions/VersionHandlers.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/Sounds.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace {

CFSApp* g_app = nullptr;

constexpr unsigned kLowBatteryText = 5053;
constexpr int kLowBatteryPercent = 10;
constexpr int kRearmBatteryPercent = 25;
constexpr int kNoticeablePercentChange = 5;
constexpr DWORD kPowerBackSettleMs = 5000;  // the instrument's radio needs this after a wake-up
constexpr int kRadioLinkConnection = 2;

// Sound slots of the application's clips (marvek::ui::AppSound).
enum SoundSlot : int {
  kSlotStorePoint = 0,
  kSlotSuccess = 1,
  kSlotWarning = 2,
  kSlotError = 3,
  kSlotButton = 4,
  kSlotReady = 5,
  kSlotAttention = 6,
  kSlotLostTarget = 7,
  kSlotCut = 8,
  kSlotFill = 9,
  kSlotOnGrade = 10,
};

void PlaySlotOnce(int slot) {
  if (::SoundClip* clip = marvek::ui::AppSound(slot)) clip->PlayOnce();
}

}  // namespace

CFSApp::CFSApp() {
  g_app = this;
  AddVersionHandler(std::make_unique<COSVersionHandler>());
  AddVersionHandler(std::make_unique<CGPSVersionHandler>());
  AddVersionHandler(std::make_unique<CTSVersionHandler>());
  AddVersionHandler(std::make_unique<CGPSRadioVersionHandler>());
  AddVersionHandler(std::make_unique<CTSRadioVersionHandler>());
}

CFSApp::~CFSApp() {
  // The power event handler captures this object, so it has to be removed before the object goes.
  StopBatteryTimer();
  if (m_messageHook != 0) marvek::ui::RemoveMessageHook(m_messageHook);
  // A later application object may have taken the pointer over; then it stays.
  if (g_app == this) g_app = nullptr;
}

CFSApp* GetFSApp() { return g_app; }

// ---- notify handlers --------------------------------------------------------------------------------

void CFSApp::RegisterNotify(marvek::ui::AppNotifyCallback callback, void* context) {
  marvek::ui::RegisterNotify(callback, context);
}

void CFSApp::UnregisterNotify(marvek::ui::AppNotifyCallback callback, void* context) {
  marvek::ui::UnregisterNotify(callback, context);
}

void CFSApp::BroadcastNotify(unsigned event, void* data) { marvek::ui::BroadcastNotify(event, data); }

// ---- detectors --------------------------------------------------------------------------------------

void CFSApp::PauseDetectors(bool wait, bool both) {
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  // With both false the second entry is null and is skipped. When waiting, the first detector is
  // idle before the second is even paused.
  for (marvek::shell::AutoDetector* detector : {hooks.GpsDetector(), both ? hooks.TsDetector() : nullptr}) {
    if (!detector) continue;
    detector->Pause();
    if (wait) detector->WaitUntilIdle();
  }
}

void CFSApp::ResumeDetectors(bool both) {
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  if (marvek::shell::AutoDetector* gps = hooks.GpsDetector()) gps->Resume();
  if (both) {
    if (marvek::shell::AutoDetector* ts = hooks.TsDetector()) ts->Resume();
  }
}

// ---- power ------------------------------------------------------------------------------------------

bool CFSApp::StartBatteryTimer() {
  if (m_batteryTimer != 0) return true;
  m_batteryTimer = SetTimer(nullptr, 0, kBatteryTimerMs, &CFSApp::BatteryTimerProc);
  if (m_batteryTimer == 0) return false;
  // Set only once the timer exists, because StopBatteryTimer returns early without a timer and
  // would leave the handler in place.
  marvek::Power().SetEventHandler([this](marvek::PowerEvent event) { OnPowerEvent(static_cast<WPARAM>(event)); });
  return true;
}

void CFSApp::StopBatteryTimer() {
  if (m_batteryTimer == 0) return;
  KillTimer(nullptr, m_batteryTimer);
  m_batteryTimer = 0;
  marvek::Power().SetEventHandler({});
}

void CFSApp::BatteryTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // A timer callback gets no object, so it finds the application through the global pointer.
  if (!g_app) return;
  marvek::Power().Poll();
  g_app->OnBatteryTimer();
}

bool CFSApp::GetPowerStatus(marvek::PowerStatus& status) { return marvek::Power().GetStatus(status); }

void CFSApp::OnBatteryTimer() {
  marvek::PowerStatus status;
  if (!GetPowerStatus(status)) return;
  // Compared with the previous successful reading: a step from 80 to 75 percent is broadcast, one
  // from 80 to 76 only if the line status or battery flag changed too. The status passed on is a
  // local, so handlers must not keep its address.
  if (std::abs(int(status.batteryLifePercent) - int(m_lastPower.batteryLifePercent)) >= kNoticeablePercentChange ||
      status.acLineStatus != m_lastPower.acLineStatus || status.batteryFlag != m_lastPower.batteryFlag) {
    BroadcastNotify(marvek::ui::kAppEventPowerStatus, &status);
  }
  // The warning latches: 10 percent warns, 9 is silent, 20 is silent and still latched, 26
  // re-arms, and 10 then warns again. A nonzero line status re-arms at any charge.
  if (status.acLineStatus != 0) {
    m_lowBatteryWarned = false;
  } else if (status.batteryLifePercent <= kLowBatteryPercent && !m_lowBatteryWarned) {
    // Set before the message is shown, so a timer tick handled while it is open does not warn a
    // second time.
    m_lowBatteryWarned = true;
    PlayNotifySound(kSoundAttention);
    ShowMessageById(kLowBatteryText, MB_OK);
  } else if (status.batteryLifePercent > kRearmBatteryPercent) {
    m_lowBatteryWarned = false;
  }
  m_lastPower = status;
}

std::intptr_t CFSApp::OnPowerEvent(WPARAM wParam) {
  marvek::shell::ShellHooks& hooks = marvek::shell::ShellHooksInUse();
  if (wParam == static_cast<WPARAM>(marvek::PowerEvent::GoingOff)) {
    if (hooks.HasTsConnection() && hooks.TsIsNerixInstrument() && hooks.TsConnectionType() == kRadioLinkConnection) {
      const std::intptr_t result = hooks.TsOnPowerOffEvent();
      // Remembers that this link was suspended here, so that the return of power wakes only what
      // was put to sleep.
      m_tsPowerSuspended = true;
      return result;
    }
  } else if (wParam == static_cast<WPARAM>(marvek::PowerEvent::Back)) {
    if (hooks.HasTsConnection() && m_tsPowerSuspended) {
      // Blocks the calling thread for the full five seconds before the instrument is addressed.
      Sleep(kPowerBackSettleMs);
      const std::intptr_t result = hooks.TsOnPowerOnEvent();
      m_tsPowerSuspended = false;
      return result;
    }
  }
  return static_cast<std::intptr_t>(wParam);
}

// ---- sounds -----------------------------------------------------------------------------------------

void CFSApp::PlaySoundOfType(int type) {
  const std::uint32_t now = GetTickCountSafe();
  auto stopLoop = [this] {
    if (!m_soundLooping) return;
    ::SoundClip::StopSound();
    m_soundLooping = false;
  };
  // Grade sounds follow the measured grade all the time; they never cut off another sound within
  // the gap, and they do not renew the tick themselves.
  const bool gapPassed = now - m_lastSoundTick > kGradeSoundGapMs;
  switch (type) {
    case kSoundCut:
    case kSoundFill:
      // A cut or fill ends the on-grade loop even within the gap; only the new clip waits for the
      // gap to pass.
      stopLoop();
      if (gapPassed) PlaySlotOnce(type == kSoundCut ? kSlotCut : kSlotFill);
      return;
    case kSoundOnGrade:
      if (m_soundLooping || !gapPassed) return;
      // The flag is set only if the loop really started, so after a failure the next on-grade
      // request tries again.
      if (::SoundClip* clip = marvek::ui::AppSound(kSlotOnGrade); clip && clip->PlayLoop()) m_soundLooping = true;
      return;
    case kSoundStopLoop:
      if (m_soundLooping) ::SoundClip::StopSound();
      m_soundLooping = false;
      return;
    case kSoundError: PlaySlotOnce(kSlotError); break;
    case kSoundSuccess: PlaySlotOnce(kSlotSuccess); break;
    case kSoundWarning: PlaySlotOnce(kSlotWarning); break;
    case kSoundStorePoint:
      // Among the sounds that renew the tick, this is the only one that ends the on-grade loop
      // first.
      stopLoop();
      PlaySlotOnce(kSlotStorePoint);
      break;
    case kSoundButton: PlaySlotOnce(kSlotButton); break;
    case kSoundReady: PlaySlotOnce(kSlotReady); break;
    case kSoundAttention: PlaySlotOnce(kSlotAttention); break;
    case kSoundLostTarget: PlaySlotOnce(kSlotLostTarget); break;
    default: break;  // 7 and types above 12: nothing plays
  }
  m_lastSoundTick = now;
}

// ---- idle -------------------------------------------------------------------------------------------

bool CFSApp::OnIdle(long count) {
  rtkProcessDLLIdle();
  // Counts below 10 serve only the receiver library. Count 10 flushes the commit queue and goes on
  // to the map work, 11 to 19 just return true, and 20 runs the map work without a flush.
  if (count < 10) return true;
  if (count == 10) {
    if (CFSDocument* document = GetDocument()) document->FlushCommitQueue();
  }
  if (count % 10 != 0) return true;
  if (GetEngineBusyCount() > 0) return false;
  return marvek::shell::ShellHooksInUse().RunMapIdle();
}

// Timer messages do not count as activity, so a regular tick alone does not begin a new round of
// idle work.
bool CFSApp::IsIdleMessage(const MSG& msg) { return msg.message != WM_TIMER; }

void CFSApp::InstallMessageHook() {
  if (m_messageHook != 0) return;
  m_messageHook = marvek::ui::AddMessageHook([](MSG& msg) { return rtkProcessDLLMessage(&msg) != 0; });
}

// ---- version warnings -------------------------------------------------------------------------------

void CFSApp::AddVersionHandler(std::unique_ptr<CVersionHandler> handler) {
  if (!handler) return;
  for (auto& held : m_versionHandlers) {
    if (held->GetKind() == handler->GetKind()) {
      // One handler is held per kind. Replacing it destroys the old one, so pointers from
      // FindVersionHandler do not outlive this.
      held = std::move(handler);
      return;
    }
  }
  m_versionHandlers.push_back(std::move(handler));
}

CVersionHandler* CFSApp::FindVersionHandler(int kind) const {
  for (const auto& handler : m_versionHandlers) {
    if (handler->GetKind() == kind) return handler.get();
  }
  return nullptr;
}

void CFSApp::ShowVersionWarnings(int kind) {
  if (!gAllSites.VersionCheck.ShowWarning) return;
  CVersionHandler* handler = FindVersionHandler(kind);
  if (!handler) return;
  CString name, version, required;
  // A true result means there is nothing to warn about; a missing installed or required version
  // also ends silently.
  if (handler->GetVersionInfo(name, version, required) || version.IsEmpty() || required.IsEmpty()) return;
  marvek::shell::ShellHooksInUse().ShowVersionWarning(kind, name, version, required);
}

CVersionHandler::~CVersionHandler() = default;

bool CVersionHandler::GetProperties(CArray<CSystemProperty>& /*properties*/) { return false; }

// ---- data root --------------------------------------------------------------------------------------

void CFSApp::SetDataRootFolder(const CString& folder) {
  m_dataRoot = folder;
  WriteProfileDataRoot(folder);
  marvek::PublishDataRootFolder(folder);
}

// ---- helpers ----------------------------------------------------------------------------------------

void PumpMessagesFor(unsigned ms) {
  const std::uint32_t start = GetTickCountSafe();
  for (;;) {
    marvek::ui::PumpPending();
    MSG quit;
    // The quit message is only looked at and stays queued, so the outer message loop still
    // receives it.
    if (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return;
    // Unsigned subtraction survives the tick counter's wrap: start 0xFFFFFFF0 and now 0x10 give 32
    // ms. The check below keeps ms - elapsed above zero, and ms = 0 pumps once and returns.
    const std::uint32_t elapsed = GetTickCountSafe() - start;
    if (elapsed >= ms) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

bool MarkerFileExists(const CString& name) { return CanOpenFile(GetExeFolder() + name); }

void EndStartupGpsPause(bool& armed, marvek::DocumentServices* services) {
  if (!armed) return;
  // Cleared before the call, so a repeated or nested call cannot end the pause twice.
  armed = false;
  (services != nullptr ? *services : marvek::DocumentServicesInUse()).EndGpsUpdatePause();
}
