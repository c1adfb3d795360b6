#pragma once
// Test kit for the NTRIP client: a scripted caster on a loopback port that answers each request
// it reads with the reply its script gives. A request ends at its empty line, or at the end of
// its first line when that is no "GET" line (as a caster answers a stray line). Tests move the
// clock with tests/QuiescentClock.h, whose pause after each step lets bytes on their way over
// loopback land before a time-out.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"

struct CasterReply {
  std::string bytes;
  bool close = true;  // false: the caster keeps the connection open (and says nothing more)
  // Sent after `bytes`, one piece every `dripMs` of the clock (a caster that answers slowly).
  std::vector<std::string> drip = {};
  uint32_t dripMs = 0;
};

class ScriptedCaster {
 public:
  // `script` answers the n-th request (from 0) of the caster's life.
  using Script = std::function<CasterReply(int index, const std::string& request)>;

  explicit ScriptedCaster(Script script) : script_(std::move(script)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listen_, 8);
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedCaster() {
    stop_ = true;
    thread_.join();
    for (int fd : open_) ::close(fd);
    if (listen_ >= 0) ::close(listen_);
  }
  ScriptedCaster(const ScriptedCaster&) = delete;
  ScriptedCaster& operator=(const ScriptedCaster&) = delete;

  int Port() const { return port_; }
  int Connections() const { return connections_; }
  // From now on connections are refused: the caster stops listening (its open connections stay).
  void Refuse() {
    refuse_ = true;
    while (!refusing_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }
  // Everything received after the request on connections kept open.
  std::string Received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
  }

 private:
  static bool Complete(const std::string& request) {
    if (request.find("\r\n\r\n") != std::string::npos) return true;
    return request.find("\r\n") != std::string::npos && request.rfind("GET ", 0) != 0;
  }

  void Run() {
    while (!stop_) {
      if (refuse_ && listen_ >= 0) {
        ::close(listen_);
        listen_ = -1;
        refusing_ = true;
      }
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (int fd : open_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
      for (size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        char buffer[512];
        const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          std::lock_guard<std::mutex> g(lock_);
          received_.append(buffer, static_cast<size_t>(n));
        }
      }
      if ((fds[0].revents & POLLIN) == 0) continue;
      const int peer = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      ++connections_;
      std::string request;
      while (!stop_ && !Complete(request)) {
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      int index;
      {
        std::lock_guard<std::mutex> g(lock_);
        index = static_cast<int>(requests_.size());
        requests_.push_back(request);
      }
      const CasterReply reply = script_(index, request);
      if (!reply.bytes.empty()) ::send(peer, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
      for (const std::string& piece : reply.drip) {
        Sleep(reply.dripMs);
        if (stop_ || ::send(peer, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) break;
      }
      if (reply.close) {
        ::shutdown(peer, SHUT_RDWR);
        ::close(peer);
      } else {
        open_.push_back(peer);
      }
    }
  }

  Script script_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refuse_{false}, refusing_{false};
  std::atomic<int> connections_{0};
  std::mutex lock_;
  std::vector<std::string> requests_;
  std::string received_;
  std::vector<int> open_;
  std::thread thread_;
};
