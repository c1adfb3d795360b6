#pragma once
// CFSApp: the application object's services to the whole program. The notify handlers and their
// events, the pause and resume of the two instrument detectors, the battery watch (a 5 s thread
// timer over the platform's power provider) and the power events, the notification sounds with
// their rules, the idle work, the version warnings, and the small helpers that live with it:
// marker files beside the program, a timed message pump, the end of the start-up GNSS pause.
//
// User-interface thread only, except the detectors' pause and resume (any thread).

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ui/AppNotify.h"
#include "platform/core/CString.h"
#include "platform/core/system/Power.h"
#include "platform/ui/WinDef.h"

namespace marvek {
class DocumentServices;
}
class CVersionHandler;
struct MSG;

// Notification sound types (PlaySoundOfType, message 0xA71B).
enum AppSoundType : int {
  kSoundError = 0,
  kSoundSuccess = 1,
  kSoundWarning = 2,
  kSoundStorePoint = 3,
  kSoundButton = 4,
  kSoundReady = 5,
  kSoundAttention = 6,
  kSoundNone = 7,
  kSoundLostTarget = 8,
  kSoundCut = 9,
  kSoundFill = 10,
  kSoundOnGrade = 11,
  kSoundStopLoop = 12,
};

class CFSApp {
 public:
  // The battery timer's period, and the gap a grade sound keeps after any other sound.
  static constexpr unsigned kBatteryTimerMs = 5000;
  static constexpr std::uint32_t kGradeSoundGapMs = 800;

  // The program has one application object; it is current from its construction to its end.
  CFSApp();
  ~CFSApp();
  CFSApp(const CFSApp&) = delete;
  CFSApp& operator=(const CFSApp&) = delete;

  // ---- notify handlers ----
  static void RegisterNotify(marvek::ui::AppNotifyCallback callback, void* context);
  static void UnregisterNotify(marvek::ui::AppNotifyCallback callback, void* context);
  static void BroadcastNotify(unsigned event, void* data);

  // ---- detectors ----
  // Pauses the GNSS detector (and waits until its probes are idle when `wait`); with `both` the
  // total-station detector as well.
  void PauseDetectors(bool wait, bool both);
  // Resumes the GNSS detector once, and the total-station detector once with `both`.
  void ResumeDetectors(bool both);

  // ---- power ----
  // Starts the battery timer (a thread timer of the calling thread) and takes the provider's power
  // events; false when the timer cannot be made. StopBatteryTimer undoes both.
  bool StartBatteryTimer();
  void StopBatteryTimer();
  bool IsBatteryTimerRunning() const { return m_batteryTimer != 0; }
  // One tick: lets the provider deliver its events, then watches the battery: event 0 when the
  // status changed noticeably (5 % or more, the mains or the battery flag), one low-battery
  // warning per discharge (10 % or less on battery; armed again above 25 % or on mains).
  void OnBatteryTimer();
  static bool GetPowerStatus(marvek::PowerStatus& status);
  // The power event of the device (0 going off, 1 back): a newer robotic instrument on a radio
  // link is told; any other case answers `wParam`.
  std::intptr_t OnPowerEvent(WPARAM wParam);

  // ---- sounds ----
  // Plays the notification sound of a type (AppSoundType) by its rules.
  void PlaySoundOfType(int type);

  // ---- idle ----
  // The idle work of the message loops and of the main frame's timer: the receiver library's idle
  // work every time, the document's queued commits at count 10, and from then on, at every tenth
  // count, the map's idle work unless the design engine is busy. True while more is wanted.
  bool OnIdle(long count);
  // A timer message never restarts idle counting.
  static bool IsIdleMessage(const MSG& msg);
  // The receiver library's message hook in the pre-translate chain (InstallMessageHook adds it,
  // the destructor removes it).
  void InstallMessageHook();

  // ---- version warnings ----
  // Adds a handler (the application owns it); it takes the place of a handler of its kind. The
  // application starts with one handler of each kind, 0, 2, 3, 4 and 5 in this order.
  void AddVersionHandler(std::unique_ptr<CVersionHandler> handler);
  CVersionHandler* FindVersionHandler(int kind) const;
  // With the setting "VersionCheck" "ShowWarning" on: when the handler of `kind` reports a
  // component that does not fit and gave both versions, the warning is shown.
  void ShowVersionWarnings(int kind);

  // ---- data root ----
  // The folder under which every site lies (ends with a separator); empty until chosen.
  CString GetDataRootFolder() const { return m_dataRoot; }
  // Sets the folder, writes it to the profile at once and publishes it to worker threads.
  void SetDataRootFolder(const CString& folder);

  // ---- state other parts read ----
  // The instrument reported that it is out of level (cleared when it reports it level again).
  bool m_levelWarning = false;
  // The marker file "EnableTestFunctions" lay beside the program at start-up.
  bool m_testFunctions = false;

 private:
  static void BatteryTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

  UINT_PTR m_batteryTimer = 0;
  marvek::PowerStatus m_lastPower{0, 0, 0, 0, 0};
  bool m_lowBatteryWarned = false;
  bool m_tsPowerSuspended = false;
  std::uint32_t m_lastSoundTick = 0;
  bool m_soundLooping = false;
  int m_messageHook = 0;
  std::vector<std::unique_ptr<CVersionHandler>> m_versionHandlers;
  CString m_dataRoot;
};

// The application object; null while there is none.
CFSApp* GetFSApp();

// ---- helpers that live with the application ----

// Handles every message that comes in for `ms` milliseconds of the program's clock (a test clock
// in tests), waiting for messages in between; a WM_QUIT read ends it and stays posted.
void PumpMessagesFor(unsigned ms);
// A file of that name lies beside the program and can be opened.
bool MarkerFileExists(const CString& name);
// When `armed`, disarms it and ends one pause of the GNSS position updates on `services` (null:
// the services in use).
void EndStartupGpsPause(bool& armed, marvek::DocumentServices* services = nullptr);
