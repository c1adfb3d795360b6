#pragma once
// What the link tests share: real-time bounded waits, the port map, and a window of the test
// thread that keeps the data-item codes posted to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "libs/stationlink/TsConnection.h"
#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/ui/WinUser.h"

namespace stationlink {

// Waits in real time (at most 10 s) until `done` holds.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs `call` on a thread of its own and moves the test clock by 20 ms every millisecond of real
// time until the call returns (at most 20 s of real time); the clock's milliseconds the call took,
// as the call saw them.
inline std::uint64_t DriveClockUntilDone(marvek::TestClock& clock, const std::function<void()>& call) {
  std::atomic<bool> done{false};
  const std::uint64_t start = clock.MonotonicMs();
  std::uint64_t end = start;
  std::thread worker([&] {
    call();
    end = clock.MonotonicMs();
    done = true;
  });
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < guard) {
    clock.Advance(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  return end - start;
}

// Maps "COM<number>" to `value` (a device path or "tcp:<host>:<port>").
inline void MapPort(int number, const std::string& value) {
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->SetString(u"COM" + marvek::Utf8ToUtf16(std::to_string(number)), marvek::Utf8ToUtf16(value)));
}

// A window of the test thread that keeps the data-item codes posted to it.
class CodeWindow {
 public:
  CodeWindow() {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = u"StationlinkCodes";
      return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    m_hwnd = CreateWindowEx(0, u"StationlinkCodes", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~CodeWindow() { Destroy(); }
  CodeWindow(const CodeWindow&) = delete;
  CodeWindow& operator=(const CodeWindow&) = delete;
  HWND Handle() const { return m_hwnd; }
  void Destroy() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
  // The codes posted to this window so far (lParam 0, the high word of wParam 0).
  const std::vector<int>& Pump() {
    MSG msg;
    while (m_hwnd && PeekMessage(&msg, m_hwnd, kDataChangedMessage, kDataChangedMessage, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0);
      EXPECT_EQ(msg.wParam >> 16, 0u);
      m_codes.push_back(static_cast<int>(msg.wParam & 0xFFFF));
    }
    return m_codes;
  }
  bool WaitForCode(int code) {
    return WaitUntil([&] {
      const auto& codes = Pump();
      return std::find(codes.begin(), codes.end(), code) != codes.end();
    });
  }

 private:
  HWND m_hwnd = nullptr;
  std::vector<int> m_codes;
};

}  // namespace stationlink
