// Lag of the NMEA receiver: a receiver writes ten epochs a second of eight sentences each into
// a pseudo-terminal; each iteration measures the time from the epoch's first byte written to
// PollPosition reporting that epoch's position (manual time: the lag, not the loop).

#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "common/values/RtkPosition.h"
#include "libs/roverlink/Connection.h"
#include "libs/roverlink/NmeaReceiver.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

// Plays the part of the GNSS receiver: checksummed sentences are written to the master end of a
// pseudo-terminal, and CCorvaneNMEAReceiver reads them through a COM port mapped to the slave end.
// The mapping is stored before the connection that names the port is created. The epoch counter
// ties the two sides together, as it sets the time in the sentences and is what the polling loop
// compares with the reported position.
std::string Sentence(const std::string& body) {
  unsigned sum = 0;
  // The checksum is the XOR of the characters between $ and *, so "AB" gives 41 ^ 42 = 03 and the
  // sentence "$AB*03". The cast stops a negative char from setting bits above the low eight, which
  // would print more than two digits.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// One epoch; `second` makes its GGA time (and so the position's time) unique.
std::string Epoch(int second) {
  char time[16];
  // Second 3661 becomes "010101.00"; the hours wrap to 00 after a day.
  std::snprintf(time, sizeof time, "%02d%02d%02d.%02d", (second / 3600) % 24, (second / 60) % 60, second % 60, 0);
  const std::string t = time;
  // Only GGA, GST and RMC carry the time. The coordinates are the same in every epoch, so time is
  // all that tells one from the next.
  return Sentence("GPGGA," + t + ",4807.0380,N,01131.0000,E,4,12,0.8,545.4,M,46.9,M,1.0,0001") +
         Sentence("GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.6,0.8,1.4") +
         Sentence("GPGST," + t + ",0.006,0.023,0.020,273.6,0.021,0.019,0.031") +
         Sentence("GPGSV,3,1,12,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45") +
         Sentence("GPGSV,3,2,12,24,40,083,46,25,17,308,41,29,07,344,39,31,22,228,45") +
         Sentence("GPGSV,3,3,12,02,40,083,46,06,17,308,41,13,07,344,39,20,22,228,45") +
         Sentence("GPRMC," + t + ",A,4807.0380,N,01131.0000,E,000.1,084.4,230394,003.1,W") +
         Sentence("GPVTG,084.4,T,081.3,M,000.1,N,000.2,K");
}

void BM_NmeaPositionLag(benchmark::State& state) {
  // A private settings folder for the port mapping.
  char folder[] = "/tmp/marvek-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("MARVEK_CONFIG_DIR", folder, 1);
  int master = -1, slave = -1;
  char name[128] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  {
    auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
    key->SetString(u"COM7", marvek::Utf8ToUtf16(name));
  }
  CRtkConnection* connection = CreateConnection(nullptr, CString(u"Type=3;Port=7;BaudRate=115200"));
  auto* receiver = new CCorvaneNMEAReceiver(2);
  receiver->AddRef();
  receiver->SetConnection(connection);
  connection->Release();
  if (!receiver->StartAsyncUpdate(kRtkAsyncPosition)) {
    state.SkipWithError("receiver did not start");
  } else {
    int second = 0;
    for (auto _ : state) {
      // Counting starts at 1, so the zeroed `p` below cannot pass for the first epoch.
      const std::string epoch = Epoch(++second);
      const auto start = std::chrono::steady_clock::now();
      if (::write(master, epoch.data(), epoch.size()) != static_cast<ssize_t>(epoch.size())) {
        state.SkipWithError("write failed");
        break;
      }
      RTK_POSITION p{};
      for (;;) {
        // The minute is compared too because seconds repeat: epoch 61 has second 1, as epoch 1
        // had, but minute 1.
        if (receiver->PollPosition(&p) && p.utcTime.wSecond == second % 60 && p.utcTime.wMinute == (second / 60) % 60)
          break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      const auto seen = std::chrono::steady_clock::now();
      state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
      // Measured from the write and not from the sighting, so the lag does not stretch the 100 ms
      // period.
      std::this_thread::sleep_until(start + std::chrono::milliseconds(100));  // 10 Hz
    }
  }
  // Also reached after a failed start or write. The receiver is stopped and released before the
  // terminal's two ends are closed beneath it.
  receiver->StopAsyncUpdate();
  receiver->Release();
  ::close(master);
  ::close(slave);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NmeaPositionLag)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
