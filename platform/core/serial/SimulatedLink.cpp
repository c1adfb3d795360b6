#include "platform/core/serial/SimulatedLink.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <utility>

namespace marvek {

namespace {

// How long the thread waits for bytes before it moves the instrument on (real time).
constexpr int kPollMs = 2;

volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

SimulatedLinkServer::SimulatedLinkServer(SimulatedDevice& device, std::string threadName)
    : m_device(device), m_threadName(std::move(threadName)) {}

SimulatedLinkServer::~SimulatedLinkServer() { Stop(); }

bool SimulatedLinkServer::StartPty() {
  char name[256] = {};
  if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) return false;
  // Raw both ways: no CR/LF translation, no echo, no signals.
  termios t{};
  if (::tcgetattr(m_slave, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
  }
  ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
  ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
  ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
  m_ptyPath = name;
  m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_thread = Thread(m_threadName, [this] { Serve(); });
  return true;
}

bool SimulatedLinkServer::StartTcp() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listen < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 1) != 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseFd(m_listen);
    return false;
  }
  m_port = ntohs(address.sin_port);
  m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_thread = Thread(m_threadName, [this] { Serve(); });
  return true;
}

void SimulatedLinkServer::Stop() {
  m_stop = true;
  if (m_wake >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
  }
  if (m_thread.Joinable()) m_thread.Join();
  CloseFd(m_client);
  CloseFd(m_listen);
  CloseFd(m_master);
  CloseFd(m_slave);
  CloseFd(m_wake);
}

bool SimulatedLinkServer::WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !m_stop) {
    const ssize_t n = m_listen >= 0 ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                                    : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, 10);
    } else {
      return false;
    }
  }
  return done == bytes.size();
}

void SimulatedLinkServer::Serve() {
  char buffer[4096];
  while (!m_stop) {
    // The link: the pty master, the connected client, or the listening socket until one comes.
    int link = m_master >= 0 ? m_master : m_client;
    pollfd fds[2] = {{link >= 0 ? link : m_listen, POLLIN, 0}, {m_wake, POLLIN, 0}};
    ::poll(fds, 2, kPollMs);
    if (m_stop) break;
    if (link < 0 && (fds[0].revents & POLLIN) != 0) {
      m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (m_client >= 0) {
        const int on = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      }
      link = m_client;
    } else if (link >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(link, buffer, sizeof buffer);
      if (n > 0) {
        m_device.Receive(buffer, static_cast<std::size_t>(n));
      } else if (link == m_client && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
        CloseFd(m_client);  // the client left: wait for the next
        link = -1;
      }
    }
    m_device.Advance();
    const std::string out = m_device.TakeOutput();
    // Without a link (no TCP client) what the instrument sends is lost, as on a cable unplugged.
    if (!out.empty() && link >= 0 && !WriteAll(link, out) && link == m_client) CloseFd(m_client);
  }
}

bool ReadSimulatorCommandLine(int argc, char** argv, const char* program, const char* fileWord, bool* tcp,
                              std::string* path, std::string* text, int* exitCode) {
  *tcp = false;
  path->clear();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tcp") {
      *tcp = true;
    } else if (path->empty() && !arg.empty() && arg[0] != '-') {
      *path = arg;
    } else {
      path->clear();
      break;
    }
  }
  if (path->empty()) {
    std::fprintf(stderr, "usage: %s [--tcp] <%s file>\n", program, fileWord);
    *exitCode = 2;
    return false;
  }
  std::ifstream in(*path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "%s: %s: cannot be read\n", program, path->c_str());
    *exitCode = 1;
    return false;
  }
  *text = content.str();
  return true;
}

int ServeSimulatedLinkUntilStopped(SimulatedLinkServer& server, bool tcp, const char* program,
                                   const std::function<void(const std::string&)>& onLine) {
  if (tcp ? !server.StartTcp() : !server.StartPty()) {
    std::fprintf(stderr, "%s: cannot open the %s\n", program, tcp ? "TCP port" : "pseudo-terminal");
    return 1;
  }
  if (tcp)
    std::printf("tcp %d\n", server.TcpPort());
  else
    std::printf("pty %s\n", server.PtyPath().c_str());
  std::fflush(stdout);
  signal(SIGINT, OnStopSignal);
  signal(SIGTERM, OnStopSignal);
  std::string line;
  while (g_stop == 0) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 200) > 0) {
      char byte;
      if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
      if (byte != '\n') {
        if (line.size() < 4096) line += byte;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (onLine) onLine(line);
      line.clear();
    }
  }
  server.Stop();
  return 0;
}

}  // namespace marvek
