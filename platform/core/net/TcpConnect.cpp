/*
 * Resolves a host, makes one non-blocking connect attempt and repeats attempts that were refused.
 * ConnectTcpOnce polls the socket in short steps so that cancelling and the time-out are noticed
 * between them. ConnectRetrying knows nothing of sockets beyond the descriptor and errno its
 * callback gives, and sleeps between tries.
 */
#include "platform/core/net/TcpConnect.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/Clock.h"

namespace marvek::net {

namespace {

// Elapsed time is taken by unsigned subtraction, which stays right when the tick wraps: from
// 0xFFFFFFF0 to 0x10 is 32 ms.
std::uint32_t ClockTick() {
  return static_cast<std::uint32_t>(GetTickCount());
}

}  // namespace

std::uint32_t ResolveIpv4(const std::string& host) {
  if (host.empty()) return INADDR_NONE;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return address.s_addr;
  if (host == "255.255.255.255") return INADDR_NONE;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  std::uint32_t resolved = INADDR_NONE;
  // The hints limit the answer to AF_INET, which is what makes the cast to sockaddr_in valid.
  if (getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result != nullptr)
    resolved = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
  if (result != nullptr) freeaddrinfo(result);
  return resolved;
}

int ConnectTcpOnce(const std::string& host, int port, const CancelTest& cancelled, int* error,
                   std::uint32_t timeoutMs) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = ResolveIpv4(host);
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) {
    *error = errno;
    return -1;
  }
  int result = 0;
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    result = errno;
    const std::uint32_t start = ClockTick();
    while (result == EINPROGRESS || result == EINTR) {
      pollfd p{s, POLLOUT, 0};
      // Polls without waiting, so the pause is left to Sleep. Completion is looked at first and
      // wins over a cancel or time-out in the same step.
      if (::poll(&p, 1, 0) > 0) {
        socklen_t length = sizeof result;
        // Puts the outcome of the connect into `result`: 0 ends the loop as connected, another
        // errno as failed.
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
      } else if (cancelled && cancelled()) {
        result = ECANCELED;
      } else if (ClockTick() - start >= timeoutMs) {
        result = ETIMEDOUT;
      } else {
        Sleep(kConnectPollMs);
      }
    }
  }
  if (result != 0) {
    ::close(s);
    *error = result;
    return -1;
  }
  const int on = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return s;
}

int ConnectRetrying(const ConnectAttempt& attempt, const RetrySchedule& schedule, const CancelTest& cancelled,
                    int* attempts, std::uint32_t (*tick)()) {
  if (tick == nullptr) tick = ClockTick;
  const std::uint32_t start = tick();
  std::uint32_t pause = schedule.firstPauseMs;
  int count = 0;
  for (;;) {
    // Written before the cancel test, so a cancel ahead of the first attempt reports 0.
    if (attempts != nullptr) *attempts = count;
    if (cancelled && cancelled()) return -1;
    ++count;
    if (attempts != nullptr) *attempts = count;
    int error = 0;
    const int s = attempt(&error);
    if (s >= 0) return s;
    if (error != ECONNREFUSED || tick() - start >= schedule.retryForMs) return -1;
    Sleep(pause);
    // With a first pause of 250, growth 2 and a maximum of 1000 the pauses are 250, 500, 1000,
    // 1000. A growth of 0 counts as 1.
    pause = std::min(pause * std::max<std::uint32_t>(schedule.growth, 1), schedule.maxPauseMs);
  }
}

}  // namespace marvek::net
