#pragma once
// Connecting a TCP stream socket to an IPv4 host: the address lookup, one bounded attempt and the
// retry of refused attempts, shared by the socket clients of the libraries and the program.
//
// Nothing here holds a lock: the caller keeps its own and calls these outside it, so that readers
// and a Close go on while a connect waits. A caller cancels a connect under way by making its
// `cancelled` test answer true (a close count that moved on); the attempt then gives up within one
// poll step. Every wait and time-out reads the injectable clock (platform/core/Clock.h).

#include <cstdint>
#include <functional>
#include <string>

namespace marvek::net {

// True once the caller wants the connect given up.
using CancelTest = std::function<bool()>;

// The host as a dotted IPv4 address, else its first resolved IPv4 address, in network byte order;
// an empty host or one that cannot be resolved gives 255.255.255.255, to which a connect fails.
std::uint32_t ResolveIpv4(const std::string& host);

// One attempt: a connected non-blocking socket with TCP_NODELAY set, or -1 with `*error` the
// errno (ECONNREFUSED, ETIMEDOUT after `timeoutMs`, ECANCELED when cancelled, ...). The connect
// itself is non-blocking and polled every `pollMs`.
inline constexpr std::uint32_t kConnectAttemptMs = 10000;
inline constexpr std::uint32_t kConnectPollMs = 50;
int ConnectTcpOnce(const std::string& host, int port, const CancelTest& cancelled, int* error,
                   std::uint32_t timeoutMs = kConnectAttemptMs);

// When refused attempts are tried again: after `firstPauseMs`, each pause `growth` times the one
// before (1 keeps it fixed) up to `maxPauseMs`, for as long as less than `retryForMs` have passed
// since the first attempt.
struct RetrySchedule {
  std::uint32_t firstPauseMs = 250;
  std::uint32_t growth = 1;
  std::uint32_t maxPauseMs = 250;
  std::uint32_t retryForMs = 30000;
};

// Runs `attempt` (a connected descriptor, or -1 with `*error`) until it succeeds, fails with
// anything but ECONNREFUSED, the schedule runs out or the caller cancels; the descriptor or -1.
// `attempts` (or null) gets the number of attempts made. `tick` is the millisecond tick the
// schedule is measured on (the injectable clock's GetTickCount unless a caller keeps its own).
using ConnectAttempt = std::function<int(int* error)>;
int ConnectRetrying(const ConnectAttempt& attempt, const RetrySchedule& schedule, const CancelTest& cancelled,
                    int* attempts = nullptr, std::uint32_t (*tick)() = nullptr);

}  // namespace marvek::net
