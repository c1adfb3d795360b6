#pragma once
// Test kit for the receiver library: an in-memory connection of two byte queues (what the far
// end sends, what we wrote) with injectable read and write failures, and a driver that moves the
// test clock whenever a thread waits on it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libs/roverlink/ConnectionKinds.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

class CMemoryConnection : public CRtkConnection, public IRtkSerialSettings {
 public:
  explicit CMemoryConnection(int kind = kRtkTcpIp) : kind_(kind) {}

  // What the far end sends.
  void Feed(const std::string& bytes) { Feed(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
  void Feed(const std::vector<uint8_t>& bytes) {
    {
      std::lock_guard<std::mutex> g(lock_);
      incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
    }
    if (!bytes.empty()) dataEvent_.Set();
  }
  // Everything written so far.
  std::string Written() {
    std::lock_guard<std::mutex> g(lock_);
    return written_;
  }

  std::atomic<bool> failReads{false};
  std::atomic<bool> failWrites{false};
  std::atomic<bool> failOpen{false};
  std::atomic<int> deviceOpens{0};
  std::atomic<int> deviceCloses{0};
  std::function<void()> onOpenDevice;  // runs inside OpenDevice (e.g. to block it)
  // Sees every write (after it is recorded), e.g. to answer it as a receiver would.
  std::function<void(const uint8_t*, int)> onWrite;
  std::function<void()> onBreak;        // runs when a BREAK ends (ClearBreak)
  std::atomic<bool> canBreak{false};
  std::atomic<bool> bluetooth{false};
  bool IsBluetooth() override { return bluetooth; }
  std::atomic<int> breaks{0};

  int GetKind() override { return kind_; }
  // The line: every change of speed and parity and every opening and closing of the device is
  // logged in order ("baud 9600", "parity 0", "open", "close"). The rate is kept only when
  // `keepRate` is set; otherwise the connection answers 9600 as a connection without a rate does.
  std::atomic<int> portNumber{1};
  std::atomic<bool> keepRate{false};
  void SetBaudRate(int rate) override {
    if (keepRate) baud_ = rate;
    Log("baud " + std::to_string(rate));
  }
  int GetBaudRate() override { return baud_; }
  int GetSerialPortNumber() override { return portNumber; }
  int GetSerialParity() override { return parity_; }
  void SetSerialParity(int parity) override {
    parity_ = parity;
    Log("parity " + std::to_string(parity));
  }
  std::vector<std::string> LineLog() {
    std::lock_guard<std::mutex> g(lock_);
    return lineLog_;
  }
  void Log(const std::string& entry) {
    std::lock_guard<std::mutex> g(lock_);
    lineLog_.push_back(entry);
  }
  // Waits for data without polling, so a reader on this connection needs no clock.
  bool WaitForByte(HANDLE cancel, uint8_t* byte) override {
    for (;;) {
      if (ReadByte(byte)) return true;
      HANDLE events[3] = {dataEvent_.Handle(), abortEvent_.Handle(), cancel};
      const DWORD r = WaitForMultipleObjects(cancel != nullptr ? 3 : 2, events, FALSE, INFINITE);
      if (r != WAIT_OBJECT_0) return false;
    }
  }
  bool AbortWait() override {
    abortEvent_.Set();
    return true;
  }
  bool CanSendBreak() override { return canBreak; }
  bool SetBreak() override { return canBreak; }
  bool ClearBreak() override {
    ++breaks;
    if (onBreak) onBreak();
    return canBreak;
  }
  int GetBytesWaiting() override {
    std::lock_guard<std::mutex> g(lock_);
    return failReads ? 0 : static_cast<int>(incoming_.size());
  }
  bool OpenDevice() override {
    if (onOpenDevice) onOpenDevice();
    if (failOpen) return false;
    abortEvent_.Reset();  // an abort belongs to the waits of the last opening
    ++deviceOpens;
    Log("open");
    return true;
  }
  bool CloseDevice() override {
    ++deviceCloses;
    Log("close");
    return true;
  }
  bool Read(uint8_t* buffer, int length, int* count) override {
    std::lock_guard<std::mutex> g(lock_);
    int n = 0;
    if (!failReads) {
      n = std::min(length, static_cast<int>(incoming_.size()));
      std::copy_n(incoming_.begin(), n, buffer);
      incoming_.erase(incoming_.begin(), incoming_.begin() + n);
    }
    if (incoming_.empty()) dataEvent_.Reset();
    if (count != nullptr) *count = n;
    bytesRead += n;
    return n > 0;
  }
  bool Write(const uint8_t* bytes, int length) override {
    if (failWrites) return false;
    {
      std::lock_guard<std::mutex> g(lock_);
      written_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    if (onWrite) onWrite(bytes, length);
    return true;
  }

 private:
  int kind_;
  std::atomic<int> baud_{9600};
  std::atomic<int> parity_{0};
  std::vector<std::string> lineLog_;
  std::mutex lock_;
  std::deque<uint8_t> incoming_;
  std::string written_;
  marvek::Event dataEvent_{marvek::EventReset::Manual};
  marvek::Event abortEvent_{marvek::EventReset::Auto};
};

// Advances the test clock by `stepMs` whenever some thread is blocked on it, until destroyed.
// A waiter may see more than one step pass before it wakes: tests check lower bounds of time.
class ClockDriver {
 public:
  ClockDriver(marvek::TestClock& clock, uint64_t stepMs) : ClockDriver(clock, stepMs, [] { return size_t{1}; }) {}
  // Advances only while `blocked()` threads are blocked: with a reader thread that always waits
  // for bytes, 2 keeps the clock still while the reader works on a reply. A woken thread counts
  // as blocked until it runs, so each step also leaves a millisecond of real time to run in.
  ClockDriver(marvek::TestClock& clock, uint64_t stepMs, std::function<size_t()> blocked) : clock_(clock) {
    thread_ = std::thread([this, stepMs, blocked] {
      while (!stop_) {
        if (!marvek::TestClock::WaitForBlockedThreads(blocked(), 20)) continue;
        clock_.Advance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~ClockDriver() {
    stop_ = true;
    thread_.join();
  }
  ClockDriver(const ClockDriver&) = delete;
  ClockDriver& operator=(const ClockDriver&) = delete;

 private:
  marvek::TestClock& clock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
