#include "app/gnss/Detectors.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/ui/AppNotify.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/settings/SettingsStore.h"

namespace marvek::gnss {

namespace {

constexpr unsigned kIdlePollMs = 100;
constexpr int kBluetoothConnection = 4;
constexpr int kProbeBaudRate = 38400;
constexpr int kTotalStationDevice = 1;  // "LastUsedDeviceType" of the total station

// ---- handlers ----

struct GpsHandlerList {
  std::mutex lock;
  std::vector<std::pair<shell::GpsHandler, void*>> entries;
};

GpsHandlerList& GpsHandlers() {
  static GpsHandlerList list;
  return list;
}

// ---- total-station services ----

GnssTsServices& DefaultTsServices() {
  static GnssTsServices services;
  return services;
}
GnssTsServices* g_tsServices = nullptr;

void Broadcast(unsigned event, std::intptr_t data) { ui::BroadcastNotify(event, data); }

// A port number from a text that may begin with "COM" (any case); false when the rest is no
// number above 0.
bool PortNumberOf(std::u16string text, int& number) {
  std::size_t at = 0;
  while (at < text.size() && at < 3 && std::u16string_view(u"COMcom").find(text[at]) != std::u16string_view::npos) ++at;
  if (at == text.size()) return false;
  int value = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9' || value > 100000) return false;
    value = value * 10 + (text[i] - u'0');
  }
  if (value <= 0) return false;
  number = value;
  return true;
}

}  // namespace

void AddGpsHandler(shell::GpsHandler handler, void* context) {
  if (handler == nullptr) return;
  std::lock_guard<std::mutex> guard(GpsHandlers().lock);
  GpsHandlers().entries.emplace_back(handler, context);
}

void RemoveGpsHandler(shell::GpsHandler handler, void* context) {
  GpsHandlerList& list = GpsHandlers();
  std::lock_guard<std::mutex> guard(list.lock);
  const auto it = std::find(list.entries.begin(), list.entries.end(), std::make_pair(handler, context));
  if (it != list.entries.end()) list.entries.erase(it);
}

void FireGpsHandlers(int event, std::intptr_t data) {
  std::vector<std::pair<shell::GpsHandler, void*>> entries;
  {
    std::lock_guard<std::mutex> guard(GpsHandlers().lock);
    entries = GpsHandlers().entries;
  }
  if (entries.empty()) {
    if (event == 0 && data != 0) rtkUnUseObject(reinterpret_cast<void*>(data));
    return;
  }
  for (const auto& [handler, context] : entries) handler(event, data, context);
}

int GpsHandlerCount() {
  std::lock_guard<std::mutex> guard(GpsHandlers().lock);
  return static_cast<int>(GpsHandlers().entries.size());
}

// ---- serial ports ----------------------------------------------------------------------------------

int EnumerateSerialPorts(std::vector<int>& numbers, std::vector<CString>& names) {
  numbers.clear();
  names.clear();
  std::set<int> found;
  if (auto key = SettingsKey::Open(SettingsHive::kLocalMachine, u"hardware\\devicemap\\serialcomm")) {
    for (const SettingsValue& value : key->Values()) {
      int number = 0;
      if (value.type == SettingsType::kString && PortNumberOf(value.text, number)) found.insert(number);
    }
  }
  for (SettingsHive hive : {SettingsHive::kCurrentUser, SettingsHive::kLocalMachine}) {
    auto key = SettingsKey::Open(hive, u"SOFTWARE\\Marvek\\SerialPorts");
    if (!key) continue;
    for (const SettingsValue& value : key->Values()) {
      int number = 0;
      if (value.name.size() > 3 && PortNumberOf(value.name, number)) found.insert(number);
    }
  }
  for (int number : found) {
    numbers.push_back(number);
    names.push_back(CString::FromUtf8("COM" + std::to_string(number)));
  }
  return static_cast<int>(numbers.size());
}

// ---- total-station operation --------------------------------------------------------------------

GnssTsServices::~GnssTsServices() = default;

GnssTsServices& GnssTsServicesInUse() { return g_tsServices ? *g_tsServices : DefaultTsServices(); }

GnssTsServices* SetGnssTsServices(GnssTsServices* services) {
  GnssTsServices* previous = g_tsServices;
  g_tsServices = services;
  return previous;
}

// ---- the detectors -----------------------------------------------------------------------------

CAutoDetectThread::CAutoDetectThread(int kind, Probe probe) : m_kind(kind), m_probe(std::move(probe)) {
  if (!m_probe) {
    m_probe = kind == kGnss ? &CDetectOnPortThread::ProbeForReceiver : &CDetectOnPortThread::ProbeForTotalStation;
  }
}

CAutoDetectThread::~CAutoDetectThread() { Stop(); }

void CAutoDetectThread::Start() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_thread.Joinable() || m_stopping) return;
  const char* name = m_kind == kGnss ? "GNSS detector" : "total-station detector";
  m_thread = Thread(name, [this] { Run(); });
}

void CAutoDetectThread::Run() {
  while (m_stopEvent.Wait(kWakeMs) != WAIT_OBJECT_0) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_pauseCount > 0 || m_stopping) continue;
      m_probing = true;
      ++m_passes;
    }
    m_probe(*this, m_pauseEvent.Handle());
    std::lock_guard<std::mutex> guard(m_lock);
    m_probing = false;
  }
}

void CAutoDetectThread::Pause() {
  bool first = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    first = ++m_pauseCount == 1;
    m_pauseEvent.Set();
  }
  if (first) Broadcast(m_kind == kGnss ? ui::kAppEventGpsDetectPaused : ui::kAppEventTsDetectPaused, 1);
}

void CAutoDetectThread::Resume() {
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_pauseCount;
    if (m_pauseCount <= 0) m_pauseEvent.Reset();
    last = m_pauseCount == 0;
  }
  if (last) Broadcast(m_kind == kGnss ? ui::kAppEventGpsDetectResumed : ui::kAppEventTsDetectResumed, 0);
}

void CAutoDetectThread::WaitUntilIdle() {
  CWaitCursor wait;
  while (IsProbing()) Sleep(kIdlePollMs);
}

void CAutoDetectThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
    m_pauseEvent.Set();  // a probe under way stops early
  }
  m_stopEvent.Set();
  // A probe under way may sit in a timed wait of the clock (a port's open, an answer awaited).
  // Waiting for its end in timed slices lets it finish where the clock moves only with the
  // user-interface thread's waits, as in a headless run; elsewhere it is a plain wait.
  if (HANDLE ended = m_thread.Handle())
    while (WaitForSingleObject(ended, kIdlePollMs) == WAIT_TIMEOUT) {
    }
  m_thread.Join();
}

void CAutoDetectThread::Hold() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_standingPauses = 1;
  }
  Pause();
}

int CAutoDetectThread::PauseCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pauseCount;
}
int CAutoDetectThread::StandingPauseCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_standingPauses;
}
bool CAutoDetectThread::IsProbing() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_probing;
}
bool CAutoDetectThread::IsRunning() const { return m_thread.Joinable(); }
int CAutoDetectThread::ProbePasses() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_passes;
}

void HoldDetector(CAutoDetectThread& detector) { detector.Hold(); }

// ---- the probes ---------------------------------------------------------------------------------

void* CDetectOnPortThread::ProbeReceiverOnPort(int port, HANDLE cancel) {
  // The library's settings text of a serial connection.
  const CString settings = CString::FromUtf8("Type=3;Port=" + std::to_string(port) +
                                             ";BaudRate=" + std::to_string(kProbeBaudRate) + ";Parity=0;UsingNMEA=0");
  void* connection = rtkCreateConnection(nullptr, settings.GetString());
  if (connection == nullptr) return nullptr;
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, 0, connection, cancel);
  rtkUnUseObject(connection);  // a receiver holds its own reference
  return receiver;
}

void CDetectOnPortThread::ProbeForReceiver(CAutoDetectThread& detector, HANDLE cancel) {
  // While a receiver is connected there is none to look for: its own port is held, and probing
  // the others would keep another instrument's port (a total station's cable) busy through each
  // identity wait, or take a second receiver in place of the rover.
  if (GnssReceiver() != nullptr) return;
  // Nor while the total station is the instrument in use: the operator switched to it, and the
  // receiver, still on, would be found at once and take the field work back. Switching to GNSS
  // (its set-up menu) lets the detector look again.
  if (gAllSites.General.LastUsedDeviceType == kTotalStationDevice) return;
  const CString remembered = gSite.LastRoverSetup.ConnectionInfo;
  if (!remembered.IsEmpty()) {
    if (void* connection = rtkCreateConnection(nullptr, remembered.GetString())) {
      const bool bluetooth = rtkIsConnectionOfType(connection, kBluetoothConnection) != 0;
      rtkUnUseObject(connection);
      if (bluetooth) {
        detector.Pause();
        FireGpsHandlers(8, 0);
        return;
      }
    }
  }
  std::vector<int> ports;
  std::vector<CString> names;
  EnumerateSerialPorts(ports, names);
  for (int port : ports) {
    if (IsSignaled(cancel)) return;
    if (void* receiver = ProbeReceiverOnPort(port, cancel)) {
      detector.Pause();  // the handler resumes it once it has taken the receiver
      FireGpsHandlers(0, reinterpret_cast<std::intptr_t>(receiver));
      return;
    }
  }
}

void CDetectOnPortThread::ProbeForTotalStation(CAutoDetectThread& detector, HANDLE cancel) {
  std::vector<int> ports;
  std::vector<CString> names;
  EnumerateSerialPorts(ports, names);
  // The connected receiver's port is no total station's: the instrument library would spend its
  // whole search opening it again each second, while the station waits on another port.
  const int receiverPort = GnssReceiverPort();
  for (int port : ports) {
    if (IsSignaled(cancel)) return;
    if (port == receiverPort) continue;
    if (GnssTsServicesInUse().ProbePort(port, cancel, false)) {
      detector.Pause();
      return;
    }
  }
}

}  // namespace marvek::gnss
