#pragma once
// A TCP server on 127.0.0.1 for connection tests and benchmarks: bound to a free port, accepting
// one peer at a time, read and written with real sockets (not the test clock).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// A loopback socket bound to a free port; it refuses connections until Listen().
class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackServer() {
    if (peer_ >= 0) ::close(peer_);
    if (filler_ >= 0) ::close(filler_);
    ::close(fd_);
  }
  int Port() const { return port_; }
  bool Bound() const { return bound_; }
  [[nodiscard]] bool Listen(int backlog = 4) { return bound_ && ::listen(fd_, backlog) == 0; }
  // After Listen(0): queues one connection that is never accepted. The queue is then full and
  // the kernel drops every further connection request unanswered, as a black-holed address
  // does; connects to the port neither succeed nor fail until the peer is accepted.
  bool FillBacklog() {
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    if (::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
      return false;
    pollfd p{filler_, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    return ::poll(&p, 1, 2000) == 1 && ::getsockopt(filler_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  // Accepts one connection, waiting at most `ms` of real time (real sockets, not the clock).
  bool Accept(int ms = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return false;
    if (peer_ >= 0) ::close(peer_);
    peer_ = ::accept(fd_, nullptr, nullptr);
    if (peer_ < 0) return false;
    // What is sent leaves at once, so a reader's timing is its own and not the sender's batching.
    const int on = 1;
    ::setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
  }
  void DropPeer() {
    ::shutdown(peer_, SHUT_RDWR);
    ::close(peer_);
    peer_ = -1;
  }
  std::string Receive(size_t count) {
    std::string text;
    while (text.size() < count) {
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 2000) != 1) break;
      char buffer[256];
      const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  // True when every byte was sent.
  bool Send(const std::string& text) {
    return ::send(peer_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int filler_ = -1;
  int port_ = 0;
  bool bound_ = false;
};
