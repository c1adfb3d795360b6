// CPU time of a COM connection's reader on a pseudo-terminal: waiting on an idle port, and
// reading a steady 115200-baud stream (11,520 bytes a second, written in 10 ms slices). Each
// iteration runs the reader for one second of wall time; the CPU column is the process's.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/Connection.h"
#include "platform/core/Sync.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

class PtyPort {
 public:
  PtyPort() {
    if (mkdtemp(folder_) == nullptr) return;
    setenv("MARVEK_CONFIG_DIR", folder_, 1);
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
    if (key) key->SetString(u"COM8", marvek::Utf8ToUtf16(name));
  }
  ~PtyPort() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    std::filesystem::remove_all(folder_);
  }
  bool Ok() const { return master_ >= 0; }
  int Master() const { return master_; }

 private:
  char folder_[32] = "/tmp/marvek-bench-XXXXXX";
  int master_ = -1;
  int slave_ = -1;
};

void RunReader(benchmark::State& state, bool stream) {
  PtyPort pty;
  if (!pty.Ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  CRtkConnection* connection = CreateConnection(nullptr, CString(u"Type=3;Port=8;BaudRate=115200"));
  if (connection == nullptr || !connection->Open()) {
    state.SkipWithError("port did not open");
    if (connection != nullptr) connection->Release();
    return;
  }
  marvek::Event stop(marvek::EventReset::Manual);
  std::atomic<long> received{0};
  // The reader as the library's readers run: wait for a byte, then take what is waiting.
  std::thread reader([&] {
    uint8_t buffer[1024];
    uint8_t first = 0;
    while (connection->WaitForByte(stop.Handle(), &first)) {
      received += 1;
      const int waiting = connection->GetBytesWaiting();
      int count = 0;
      if (waiting > 0 && connection->Read(buffer, waiting < 1024 ? waiting : 1024, &count)) received += count;
    }
  });
  const std::vector<char> slice(115, 'x');  // 10 ms at 115200 baud
  for (auto _ : state) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    auto next = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      if (stream && ::write(pty.Master(), slice.data(), slice.size()) < 0) break;
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  }
  stop.Set();
  connection->AbortWait();
  reader.join();
  state.counters["bytes"] = static_cast<double>(received.load());
  connection->Close();
  connection->Release();
}

void BM_SerialReaderIdle(benchmark::State& state) { RunReader(state, false); }
void BM_SerialReader115200(benchmark::State& state) { RunReader(state, true); }

BENCHMARK(BM_SerialReaderIdle)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialReader115200)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
