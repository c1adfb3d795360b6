#pragma once
// The instrument auto-detection: one detector thread for GNSS receivers (kind 1) and one for
// total stations (kind 0), each waking once a second and probing the controller's ports while it
// is not paused; the GNSS detection handler list that a found receiver goes to; the controller's
// serial ports; and what GNSS operation asks of total-station operation, which sits above it
// (GnssTsServices).
//
// The detectors' pause and resume may come from any thread; the handler list is guarded, its
// handlers are called on the detector's thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "app/foundation/util/DefaultRan.h"
#include "app/shell/services/ShellHooks.h"

struct CLocation;
struct MEASURED_POSITION;
#include "platform/core/PlatformNames.h"  // CString
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace marvek::gnss {

// ---- the GNSS detection handlers ---------------------------------------------------------------

// Appends the pair; Remove takes the first equal pair.
void AddGpsHandler(shell::GpsHandler handler, void* context);
void RemoveGpsHandler(shell::GpsHandler handler, void* context);
// Calls every handler in order with the event and its data (event 0: a receiver found, the data a
// receiver handle with one reference for the handlers; event 8: the remembered Bluetooth device).
// Without a handler a receiver's reference is released.
void FireGpsHandlers(int event, std::intptr_t data);
int GpsHandlerCount();

// ---- serial ports ------------------------------------------------------------------------------

// The controller's serial ports: the values of "hardware\devicemap\serialcomm" in the machine
// hive ("COM" trimmed from the left, read as a number) and the "COM<n>" names of the port map
// ("SOFTWARE\Marvek\SerialPorts", user and machine), merged, sorted, without duplicates; a value
// that is no number is skipped. `names` get "COM%d". Returns the count (0 when neither exists).
int EnumerateSerialPorts(std::vector<int>& numbers, std::vector<CString>& names);

// ---- total-station operation -------------------------------------------------------------------

// What GNSS operation asks of total-station operation; installed by it. The default has no
// instrument.
class GnssTsServices {
 public:
  virtual ~GnssTsServices();
  // A total station is connected.
  virtual bool IsConnected() {
    NoteDefaultRan("GnssTsServices::IsConnected");
    return false;
  }
  // One shot as a measured position and its grid point; false when none results.
  virtual bool MeasureShot(MEASURED_POSITION& measured, CLocation& grid) {
    NoteDefaultRan("GnssTsServices::MeasureShot");
    (void)measured;
    (void)grid;
    return false;
  }
  // The total station's connect sequence; true when one is connected afterwards.
  virtual bool StartConnection() {
    NoteDefaultRan("GnssTsServices::StartConnection");
    return false;
  }
  // What the measuring methods and the target-lost pop-up ask of the connected instrument.
  virtual bool IsServoCapable() {
    NoteDefaultRan("GnssTsServices::IsServoCapable");
    return false;
  }
  virtual bool IsTargetLocked() {
    NoteDefaultRan("GnssTsServices::IsTargetLocked");
    return false;
  }
  virtual bool HasCapability(int capability) {
    NoteDefaultRan("GnssTsServices::HasCapability");
    (void)capability;
    return false;
  }
  virtual bool IsNewerPlatform() {
    NoteDefaultRan("GnssTsServices::IsNewerPlatform");
    return false;
  }
  virtual bool IsReflectorlessCapable() {
    NoteDefaultRan("GnssTsServices::IsReflectorlessCapable");
    return false;
  }
  // The offsets of `target` along and across the line from `position` towards the instrument on
  // the station set-up (the steering bar's total-station differences); false without a station.
  virtual bool LineOffsets(const CLocation& target, const CLocation& position, double& along, double& across) {
    NoteDefaultRan("GnssTsServices::LineOffsets");
    (void)target;
    (void)position;
    (void)along;
    (void)across;
    return false;
  }
  // Probes `port` for a total station and hands a found one to the user-interface thread
  // (message 0x3500); true when one answered. `cancel` ends the probe early.
  virtual bool ProbePort(int port, HANDLE cancel, bool newerDriver) {
    NoteDefaultRan("GnssTsServices::ProbePort");
    (void)port;
    (void)cancel;
    (void)newerDriver;
    return false;
  }
};
GnssTsServices& GnssTsServicesInUse();
// Installs services (not owned); null restores the default. Returns the previous ones.
GnssTsServices* SetGnssTsServices(GnssTsServices* services);

// ---- the detectors -----------------------------------------------------------------------------

class CAutoDetectThread : public shell::AutoDetector {
 public:
  static constexpr int kTotalStation = 0;
  static constexpr int kGnss = 1;
  static constexpr unsigned kWakeMs = 1000;

  // One probe pass of the detector's thread: `cancel` is signalled when the detector is paused or
  // stopped meanwhile.
  using Probe = std::function<void(CAutoDetectThread& detector, HANDLE cancel)>;
  // A detector of the kind with its probe (the default: CDetectOnPortThread's for the kind).
  explicit CAutoDetectThread(int kind, Probe probe = nullptr);
  ~CAutoDetectThread() override;
  CAutoDetectThread(const CAutoDetectThread&) = delete;
  CAutoDetectThread& operator=(const CAutoDetectThread&) = delete;

  // Starts the thread (once).
  void Start();
  // Adds one to the pause count and signals the pause event; at the step from 0 to 1 the
  // application hears event 1 (GNSS) or 3 (total station) with data 1.
  void Pause() override;
  // Takes one off; at 0 or below the pause event is reset, and at exactly 0 the application
  // hears event 2 or 4 with data 0.
  void Resume() override;
  // Polls every 100 ms (the wait cursor showing) until no probe runs.
  void WaitUntilIdle() override;
  // Ends the thread: it wakes at once and probes no more.
  void Stop() override;

  // The standing hold of start-up: the standing pause count set to 1 and one pause.
  void Hold();

  int Kind() const { return m_kind; }
  int PauseCount() const;
  int StandingPauseCount() const;
  bool IsProbing() const;
  bool IsRunning() const;
  // Probe passes run so far.
  int ProbePasses() const;

 private:
  void Run();

  const int m_kind;
  Probe m_probe;
  mutable std::mutex m_lock;
  int m_pauseCount = 0;
  int m_standingPauses = 0;
  int m_passes = 0;
  bool m_probing = false;
  bool m_stopping = false;
  Event m_pauseEvent{EventReset::Manual};
  Event m_stopEvent{EventReset::Manual};
  Thread m_thread;
};

void HoldDetector(CAutoDetectThread& detector);

// The port-probe worker's passes.
class CDetectOnPortThread {
 public:
  // Nothing while a receiver is connected. Else a receiver over the remembered Bluetooth device
  // (event 8, the detector paused), else each serial port in turn (`rtkConnectToReceiver`): a
  // receiver found pauses the detector and goes to the handlers as event 0.
  static void ProbeForReceiver(CAutoDetectThread& detector, HANDLE cancel);
  // Each serial port but the connected receiver's offered to total-station operation
  // (GnssTsServices::ProbePort); a station found pauses the detector.
  static void ProbeForTotalStation(CAutoDetectThread& detector, HANDLE cancel);
  // The receiver on one serial port (binary protocol); null when none answers.
  static void* ProbeReceiverOnPort(int port, HANDLE cancel);
};

}  // namespace marvek::gnss
