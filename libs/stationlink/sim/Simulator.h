#pragma once
// The simulated robotic instrument: it answers the line protocol of docs/STATIONLINK.md as an
// instrument of its profile would, standing at the origin of its scene's local frame, and runs on
// the program's clock (marvek::CurrentClock), so tests move it with a TestClock.
//
// Bytes from the library go in through Receive; Advance moves the instrument to the clock's time
// (turns, searches, streams, tracking, the heartbeat each second); the bytes it sends come out of
// TakeOutput. Scripted faults are set through the fault functions; every received line and every
// fault goes to the transcript. All functions may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/sim/Scene.h"

namespace stationlink {

class CTsSimulator {
 public:
  explicit CTsSimulator(const TsScene& scene);
  ~CTsSimulator();
  CTsSimulator(const CTsSimulator&) = delete;
  CTsSimulator& operator=(const CTsSimulator&) = delete;

  // Bytes from the library; each whole request is handled at the instrument's current time.
  void Receive(const void* data, std::size_t size);
  // Moves the instrument to the clock's current time.
  void Advance();
  // The bytes sent since the last call.
  std::string TakeOutput();
  // Every received line and every fault, in order ("<body>" and "fault: ...").
  std::vector<std::string> Transcript() const;
  // The scene's cue `word` heard: the instrument switched off until it is switched on, prisms
  // waiting for it walk on. False when no cue of that word waits.
  bool Cue(const std::string& word);

  // --- Scripted faults ---
  // Loses the target lock now, or after the next `shots` shots.
  void LoseLockNow();
  void LoseLockAfterShots(int shots);
  // A silent instrument sends nothing (no heartbeat either) and ignores what it receives.
  void SetSilent(bool silent);
  // Answers the next `count` requests of `command` with error `code`.
  void RefuseCommand(const std::string& command, int code, int count = 1);
  // Answers requests of `command` `delayMs` late; a negative delay never answers them. The
  // heartbeat goes on.
  void DelayAnswers(const std::string& command, long delayMs);
  // Sends bytes as they stand, between two lines.
  void SendGarbage(const std::string& bytes);
  // Sends the next `count` lines with a wrong checksum.
  void CorruptChecksums(int count);
  // Sends a data item with its values.
  void RaiseItem(int code, const std::vector<std::string>& values = {});
  // Battery level (percent) and external power: data item 24.
  void SetBattery(int level, bool external);
  // The service warning: data item 33 when set, and the value SERVICEWARN.
  void SetServiceWarning(bool on);
  // The instrument's tilt (radians): data items 20, 21 and 6; 12 when it leaves the level
  // limit, 38 when it is back.
  void SetTilt(double trunnion, double sighting);

  // --- What tests read ---
  // Where a prism of the scene is now (local frame, metres).
  void PrismPosition(std::size_t index, double* x, double* y, double* z) const;
  // The instrument's angle readings now (radians).
  void Pointing(double* ha, double* va) const;
  bool Locked() const;
  // The stored label or record.
  std::string Label(int number) const;
  std::vector<std::uint8_t> Record(const std::string& name) const;
  // The display: the texts drawn since it was last cleared, with their positions, and the picture
  // shown by the last update (96 x 48 pixels in 576 bytes: pixel (x, y) is bit y mod 8 of byte
  // (y div 8) x 96 + x, set = dark).
  struct DisplayText {
    int x = 0, y = 0;
    std::string text;
    bool operator==(const DisplayText&) const = default;
  };
  std::vector<DisplayText> DisplayTexts() const;
  std::vector<std::uint8_t> DisplayPicture() const;
  // The fields of a value of GET and SET as the instrument keeps them (empty when unknown).
  std::vector<std::string> Value(const std::string& name) const;

 private:
  struct Operation;
  struct Reply;
  struct Target;

  void HandleLine(const std::string& body);
  void HandleRequest(long number, const std::string& command, const std::vector<std::string_view>& args);
  int Execute(const std::string& command, const std::vector<std::string_view>& args, CTsLineBuilder* answer);
  int GetValue(const std::string& name, CTsLineBuilder* answer);
  int SetValue(const std::string& name, const std::vector<std::string_view>& args);
  int StartOperation(const std::string& command, const std::vector<std::string_view>& args, CTsLineBuilder* answer);
  void Step(std::uint64_t now);
  void RunOperation(Operation& op, std::uint64_t now);
  void EndOperation(Operation& op, bool success, bool found);
  void CancelMotion();
  void Follow(double dtSeconds);
  bool FindTarget(Target* target) const;
  bool Shoot(int operation);
  void Readings(double* ha, double* va) const;
  // A newer instrument's reading of the pointing (operation 0's angle line): where a motion ended,
  // and after its identification.
  void SendRunningReading();
  void SetLock(int prism);
  void Send(const CTsLineBuilder& line);
  void SendLine(std::string line);
  void Note(const std::string& text);
  void PrismAt(std::size_t index, std::uint64_t now, double* x, double* y, double* z) const;
  double Offset() const;
  bool Matches(const TsPrism& prism) const;
  bool OutOfLevel() const;

  mutable std::mutex m_lock;
  TsScene m_scene;
  CTsLineReader m_reader;
  std::string m_output;
  std::vector<std::string> m_transcript;
  std::mt19937_64 m_random;
  std::uint64_t m_start = 0;
  std::uint64_t m_firstHeard = 0;  // when the first bytes arrived; 0 before
  std::map<std::string, std::uint64_t> m_cuesHeard;  // cue -> the instrument's time it was heard
  bool SwitchedOff() const;
  std::uint64_t m_now = 0;
  std::uint64_t m_nextHeartbeat = 0;

  // The line of sight: azimuth (clockwise from the local north) and zenith angle (0 to pi) in
  // space, and the face the circles are read in.
  double m_azimuth = 0;
  double m_zenith = 1.5707963267948966;
  bool m_face2 = false;
  double m_circleOffset = 0;
  double m_haAdjust = 0;
  int m_lockedPrism = -1;
  int m_lockStatus = 0;  // 0 none, 1 locked, 2 scanning after a loss, 3 lost
  std::uint64_t m_scanUntil = 0;
  int m_lostPrism = -1;
  int m_loseLockAfter = -1;
  bool m_compensator = true;
  bool m_wasOutOfLevel = false;

  // Named values of GET and SET.
  std::map<std::string, std::vector<std::string>> m_values;
  std::map<std::string, std::vector<std::uint8_t>> m_records;
  std::vector<DisplayText> m_displayTexts;
  std::vector<std::uint8_t> m_displayCanvas;  // drawn, shown at the next update
  std::vector<std::uint8_t> m_displayShown;
  int m_calibrationType = -1;
  int m_calibrationPointings = 0;

  std::vector<std::unique_ptr<Operation>> m_operations;
  int m_nextOperation = 1;
  std::vector<Reply> m_replies;

  bool m_silent = false;
  int m_corrupt = 0;
  std::map<std::string, std::pair<int, int>> m_refusals;  // command -> code, count
  std::map<std::string, long> m_delays;
};

}  // namespace stationlink
