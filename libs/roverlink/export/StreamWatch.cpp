/*
 * Keeps one process-wide watch whose background thread polls a connection, collects its bytes in a
 * buffer and cuts them into frames. A frame that passes the notice test sets an atomic flag, which
 * callers collect without taking the watch's lock. Starting, stopping and asking for the
 * connection share that lock, so a change of connection is seen whole or not at all. The thread
 * itself does not take the lock, which lets a stop wait for it while holding the lock.
 */
#include "libs/roverlink/export/StreamWatch.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "libs/roverlink/Connection.h"
#include "libs/roverlink/Rtcm2Codec.h"
#include "libs/roverlink/StreamBuffer.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace roverlink {
namespace {

struct Watch {
  std::mutex lock;  // guards connection and thread against concurrent start and stop
  CRtkConnection* connection = nullptr;  // counted while watched
  bool opened = false;                   // the watch holds an open use of it
  std::unique_ptr<marvek::Thread> thread;
  marvek::Event stop{marvek::EventReset::Manual};
  std::atomic<bool> newBaseInformation{false};
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

double Seconds() { return GetTickCount() / 1000.0; }

void Scan(CStreamBuffer& buffer, Rtcm2DecoderState& decoder, int format, Watch& watch) {
  // Frames are copied out here, so the size matches the stream buffer's own capacity.
  uint8_t frame[CStreamBuffer::kCapacity];
  int length = 0;
  BaseNoticeRecord notice{};
  if (format == kRtkCmr || format == kRtkCmrPlus || format == kRtkPellum) {
    while (buffer.NextPacket(frame, length)) {
      TraceLog(u"Received CMR packet from connection stream: %.02f seconds\n", Seconds());
      if (ReadNoticeFromPacket(frame, length, notice) && IsNewBaseNotice(notice.payload, notice.length))
        watch.newBaseInformation.store(true);
    }
  } else if (format == kRtkRtcm30) {
    // Frames of this format are only traced; they are still taken out so that they do not pile up
    // in the buffer, but they leave the flag alone.
    while (buffer.NextRtcm3Frame(frame, length))
      TraceLog(u"Received RTCM 3.x packet from connection stream: %.02f seconds\n", Seconds());
  } else if (format >= kRtkRtcm20 && format <= kRtkRtcm23) {
    while (buffer.NextRtcm2Message(frame, length, decoder)) {
      TraceLog(u"Received RTCM 2.x packet from connection stream: %.02f seconds\n", Seconds());
      if (ReadNoticeFromRtcm2(decoder, notice) && IsNewBaseNotice(notice.payload, notice.length))
        watch.newBaseInformation.store(true);
    }
  }
}

void WatchLoop(CRtkConnection* connection, Watch& watch) {
  CStreamBuffer buffer;
  Rtcm2DecoderState decoder;
  uint8_t chunk[CStreamBuffer::kCapacity];
  // The wait is both the 50 ms pause between polls and the way out: setting the event ends it
  // early and leaves the loop.
  while (watch.stop.Wait(50) != WAIT_OBJECT_0) {
    if (connection->GetBytesWaiting() <= 0) continue;
    const int room = CStreamBuffer::kCapacity - buffer.Length();
    int count = 0;
    if (room <= 0 || !connection->Read(chunk, room, &count) || count <= 0) continue;
    buffer.AppendBytes(chunk, count);
    Scan(buffer, decoder, connection->correctionsType, watch);
  }
}

}  // namespace

bool IsNewBaseNotice(const unsigned char* payload, int length) {
  // The length test comes first because byte 3 is read. With byte 2 equal to 1, a byte 3 of 0x0A
  // passes (0x0A & 0x08 is 8) and 0x07 does not.
  return length > 3 && payload[2] == 1 && (payload[3] & 0x08) != 0;
}

void WatchCorrectionStream(CRtkConnection* connection) {
  Watch& watch = TheWatch();
  std::lock_guard<std::mutex> guard(watch.lock);
  if (watch.thread) {
    // The thread uses the raw connection pointer, so it must be stopped and joined before the
    // connection is closed and released below.
    watch.stop.Set();
    watch.thread->Join();
    watch.thread.reset();
  }
  if (watch.connection != nullptr) {
    if (watch.opened) watch.connection->Close();
    watch.connection->Release();
    watch.opened = false;
    watch.connection = nullptr;
  }
  if (connection == nullptr) return;
  connection->AddRef();
  watch.connection = connection;
  watch.opened = connection->Open();  // a failed open is not reported; the watch starts all the same
  // The event is manual-reset and stays set after a stop; without this the new thread would leave
  // its loop at the first wait.
  watch.stop.Reset();
  watch.thread = std::make_unique<marvek::Thread>("correction stream watch",
                                                  [connection, &watch] { WatchLoop(connection, watch); });
}

CRtkConnection* WatchedCorrectionStream() {
  Watch& watch = TheWatch();
  std::lock_guard<std::mutex> guard(watch.lock);
  return watch.connection;
}

// Reading and clearing are one atomic step, so a notice that arrives between them cannot be lost.
bool TakeNewBaseInformation() { return TheWatch().newBaseInformation.exchange(false); }

}  // namespace roverlink
