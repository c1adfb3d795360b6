// Feeds arbitrary lines through the NMEA sentence parser and the NMEA receiver's stores: every
// line is checked, recognised, parsed and stored as the receiver's reader does, and position,
// status and satellites are computed after each.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/values/RtkPosition.h"
#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/NmeaReceiver.h"
#include "libs/roverlink/NmeaSentences.h"
#include "libs/roverlink/RtkRecords.h"

namespace {

// The receiver without a port or reader: lines are handed over directly.
class StoreOnlyReceiver : public CCorvaneNMEAReceiver {
 public:
  explicit StoreOnlyReceiver(int kind) : CCorvaneNMEAReceiver(kind) {}
  bool OpenPort() override { return true; }
  bool ClosePort() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  NmeaParsed parsed;
  marvek::fuzz::Reached();
  auto* receiver = new StoreOnlyReceiver(size > 0 ? 2 + data[0] % 3 : 2);
  receiver->AddRef();
  receiver->StartAsyncUpdate(kRtkAsyncPosition | kRtkAsyncStatus | kRtkAsyncSatellites);
  RTK_POSITION position;
  RTK_RECEIVERSTATUS status;
  RTK_SATINFO satellites;
  uint8_t image[160];
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const CString line = CString::FromAnsi(text.substr(start, end - start));
    ParseNmeaSentence(line, &parsed);
    receiver->HandleLine(line);
    receiver->PollPosition(&position);
    receiver->PollStatus(&status);
    receiver->PollSatellites(&satellites);
    receiver->GetSoftPanelImage(image, nullptr);
    start = end + 1;
  }
  receiver->StopAsyncUpdate();
  receiver->Release();
  return 0;
}
