#pragma once
// The receiver that delivers its position as NMEA 0183 sentences (receiver kinds 2, 3 and 4).
// A reader thread takes lines from the connection, checks and parses them and keeps the latest
// sentence of each kind; position, status and satellites are computed from those stores on
// request. The stores are guarded by one lock, held for every update and every read.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "libs/roverlink/NmeaSentences.h"
#include "libs/roverlink/RtkReceiver.h"

struct RTK_POSITION;
struct RTK_RECEIVERSTATUS;
struct RTK_SATINFO;

namespace marvek {
class Event;
class Thread;
}  // namespace marvek

// Background-update flags (StartAsyncUpdate).
enum : int {
  kRtkAsyncPosition = 1,
  kRtkAsyncStatus = 2,
  kRtkAsyncSatellites = 4,
};

class CNmeaReceiver : public CRtkReceiver {
 public:
  explicit CNmeaReceiver(int kind);
  ~CNmeaReceiver() override;

  // The receiver operations it answers itself; every other one keeps the receiver base's
  // answer, as none of them can be carried out without commands.
  void SetModelCode(int kind) override { kind_ = kind; }
  int GetModelCode() override { return kind_; }

  // Takes the receiver into use for the call; waits up to 5000 ms for the first sentence
  // (kind 4 does not wait). False when `cancel` is signalled or no sentence came.
  bool Open(HANDLE cancel) override;
  bool GetAntennaParameters(RTK_ANTENNA* record) override;
  // Opens the connection and starts the reader; stops the reader and closes the connection.
  bool OpenPort() override;
  bool ClosePort() override;

  // Each answers false when the background-update flags exclude it.
  bool PollPosition(RTK_POSITION* position) override;
  bool PollStatus(RTK_RECEIVERSTATUS* status) override;
  bool PollSatellites(RTK_SATINFO* list) override;
  bool ReturnGpsPosition(RTK_POSITION* position) override { return PollPosition(position); }
  bool ReturnReceiverStatus(RTK_RECEIVERSTATUS* status) override { return PollStatus(status); }
  bool ReturnSatInfo(RTK_SATINFO* list) override { return PollSatellites(list); }
  int GetPositionDataRate() override { return 1000; }

  bool IsAsyncUpdateRunning() override;
  bool StartAsyncUpdate(int flags) override;
  bool StopAsyncUpdate() override;

  bool IsUsingGGK() override;
  bool HasGGAGGK() override;
  // The last sentence in 8-bit characters (at most 159), zero-padded to the 160 bytes of
  // `image`, and its length in `length` when given.
  bool GetSoftPanelImage(uint8_t* image, uint8_t* length) override;

  // Fixed answers: this receiver takes no commands.
  bool SupportsRtkBaseMode() override { return true; }
  bool SetArveloDatumOffset(double, double, double, double, double, double) override { return true; }
  bool IsWAASEnabled() override { return true; }
  bool SupportsWAAS() override { return true; }
  bool IsUsingNMEA() override { return true; }
  bool PowerOffReceiver() override { return true; }
  int GetModelClass() override { return 4; }
  int GetReceiverModeNow() override { return 0; }
  int GetReceiverMode() override { return 0; }
  CString MakeValidSiteId(const CString&) override { return CString(); }

  // The reader's steps, run by the reader thread (and by tests directly).
  // Reads one line from the connection and then every further line already waiting, handling
  // each; false when no line came.
  bool ReadPendingLines();
  // Handles one line read from the connection: marks data arriving, then parses and stores the
  // sentence that begins at its first "$".
  void HandleLine(const CString& line);
  // The time rules: five seconds without a parsed sentence reset every store; every five
  // seconds stores older than their lifetime are reset.
  void CheckTimes();
  void ResetStores();
  // Data arrived since the stores were last reset (read under the store lock).
  bool IsDataArriving() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return dataArriving_;
  }
  bool IsReaderRunning() const { return reader_ != nullptr; }
  // Lines the reader has handled since construction.
  uint64_t LinesHandled() const { return linesHandled_.load(); }

 private:
  void ReaderLoop();
  void StopReader();
  void StoreParsed(int kind, const CString& text);
  void RecomputeUseGgk();
  // Fields common to position and status, from the stores (lock held).
  struct Solution;
  Solution CurrentSolution() const;

  std::atomic<int> kind_;  // set by SetModelCode, read by the answers
  std::atomic<int> asyncFlags_{0};
  bool asyncUse_ = false;  // StartAsyncUpdate holds a use

  mutable std::recursive_mutex lock_;  // guards everything below
  NmeaParsed parsed_;                  // the parser's scratch results
  NMEAGGA gga_;
  NMEAGGK ggk_;
  NMEARMC rmc_;
  NMEAGSA gsa_;
  NMEAGST gst_;
  NMEAGSV gsv_[3];
  bool dataArriving_ = false;
  bool sentenceParsed_ = false;
  bool ggaStored_ = false;
  bool ggkStored_ = false;
  bool useGgk_ = false;
  uint32_t lastSentenceTick_ = 0;
  uint32_t sentenceInterval_ = 0;  // milliseconds between the last two sentences
  uint32_t lastExpiryTick_ = 0;
  CString lastSentence_;

  std::atomic<uint64_t> linesHandled_{0};
  std::unique_ptr<marvek::Event> stop_;
  std::unique_ptr<marvek::Thread> reader_;
};

// The receiver that rtkConnectToReceiver creates for kinds 2, 3 and 4.
class CCorvaneNMEAReceiver : public CNmeaReceiver {
 public:
  explicit CCorvaneNMEAReceiver(int kind) : CNmeaReceiver(kind) {}
};
