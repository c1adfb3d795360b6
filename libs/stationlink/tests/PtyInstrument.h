#pragma once
// A simulated total station on the far side of a pseudo-terminal mapped to a COM port, for tests
// that reach the library through its exports over a real serial line, the field program's
// total-station tests among them. The instrument runs on the program's clock
// (marvek::CurrentClock), so a test that installs a TestClock moves it by hand.
//
// The port map entry "COM<n>" is put back as it was when the instrument goes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libs/stationlink/sim/Scene.h"
#include "libs/stationlink/sim/SimServer.h"
#include "libs/stationlink/sim/Simulator.h"
#include "platform/core/CString.h"
#include "platform/core/settings/SettingsStore.h"

namespace stationlink {

class PtyInstrument {
 public:
  // An instrument of the scene text (the format of libs/stationlink/sim/README.md); `error`
  // receives why the text does not read (the instrument is then of the default scene).
  explicit PtyInstrument(const std::string& sceneText, std::string* error = nullptr) {
    TsScene scene;
    std::string why;
    if (!ReadScene(sceneText, &scene, &why)) {
      if (error) *error = why;
      scene = TsScene();
    }
    m_simulator = std::make_unique<CTsSimulator>(scene);
    m_server = std::make_unique<CTsSimServer>(*m_simulator);
  }
  ~PtyInstrument() {
    m_server.reset();  // the server stops before its instrument goes
    m_simulator.reset();
    RestorePort();
  }
  PtyInstrument(const PtyInstrument&) = delete;
  PtyInstrument& operator=(const PtyInstrument&) = delete;

  // Opens the pseudo-terminal, serves the instrument on it and maps "COM<port>" to it.
  bool Start(int port) {
    if (!m_server->StartPty()) return false;
    auto key = PortMap();
    if (!key) return false;
    m_portName = u"COM" + CString::FromUtf8(std::to_string(port)).str();
    m_previous = key->GetString(m_portName);
    m_mapped = true;
    return key->SetString(m_portName, CString::FromUtf8(m_server->PtyPath()).str());
  }

  CTsSimulator& Simulator() { return *m_simulator; }
  const std::string& PtyPath() const { return m_server->PtyPath(); }

  // The requests the instrument received, and how many start with `command` (RequestsOf).
  std::vector<std::string> Requests() const { return RequestsOf(*m_simulator); }
  long Sent(const std::string& command) const { return SentOf(*m_simulator, command); }

  // The requests a simulator received, without their numbers ("SET,PPM,12"), oldest first.
  static std::vector<std::string> RequestsOf(const CTsSimulator& simulator) {
    std::vector<std::string> requests;
    for (const std::string& line : simulator.Transcript()) {
      const std::size_t comma = line.find(',', 2);
      if (line.rfind("Q,", 0) == 0 && comma != std::string::npos) requests.push_back(line.substr(comma + 1));
    }
    return requests;
  }
  // How many of its requests start with `command`.
  static long SentOf(const CTsSimulator& simulator, const std::string& command) {
    long n = 0;
    for (const std::string& request : RequestsOf(simulator))
      if (request.compare(0, command.size(), command) == 0) ++n;
    return n;
  }

 private:
  static std::optional<marvek::SettingsKey> PortMap() {
    return marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  }
  void RestorePort() {
    if (!m_mapped) return;
    auto key = PortMap();
    if (!key) return;
    if (m_previous)
      key->SetString(m_portName, *m_previous);
    else
      key->DeleteValue(m_portName);
  }

  std::unique_ptr<CTsSimulator> m_simulator;
  std::unique_ptr<CTsSimServer> m_server;
  std::u16string m_portName;
  std::optional<std::u16string> m_previous;
  bool m_mapped = false;
};

}  // namespace stationlink
