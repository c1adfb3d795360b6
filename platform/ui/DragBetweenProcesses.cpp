// Drags between the user's processes: the listening side of a process with drop targets and the
// source's side of a drag whose pointer left its screen.
//
// Messages are packets of a sequenced-packet Unix socket, eight little 32-bit words each: the
// kind, then its values. The taking process greets (kHello: protocol, its screen's desktop
// rectangle, when it came to the front); the source offers the data once (kOffer: the allowed
// effects and, passed along, a sealed memory file holding the blocks by format), then positions
// (kOver: number, desktop x, y, keys), each answered (kStatus: number, effect); kLeave, and the
// drop (kDrop: number, x, y, keys) answered with the effect taken (kDropped) before the target
// runs its Drop. The source sends a position only once the last was answered, and then the
// latest, so a slow process never falls behind the pointer.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Thread.h"
#include "platform/core/system/SingleInstance.h"
#include "platform/ui/DragDropDetail.h"
#include "platform/ui/FormatBlocks.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui::detail {
namespace {

enum : std::int32_t { kHello = 1, kOffer, kOver, kStatus, kLeave, kDrop, kDropped };
constexpr std::int32_t kProtocol = 1;
constexpr std::size_t kDataLimit = 256u << 20;
// How long a drop waits for a process's answers before it leaves that process out.
constexpr auto kAnswerLimit = std::chrono::seconds(5);
constexpr const char* kPrefix = "drop-";

using Words = std::int32_t[8];

// Sends the packet (and a descriptor with it); false when the peer is gone or its queue is full.
bool SendWords(int fd, const Words& words, int passFd = -1) {
  iovec part{const_cast<std::int32_t*>(words), sizeof(Words)};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &passFd, sizeof(int));
  }
  return ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(Words));
}

// One packet: 1 read, 0 none waiting, -1 the peer is gone or sent something else. A descriptor
// passed along goes to `passed` (else closed); -1 when none came.
int ReceiveWords(int fd, Words& words, int& passed) {
  passed = -1;
  iovec part{words, sizeof(Words)};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd_i = -1;
      std::memcpy(&fd_i, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      if (passed < 0) passed = fd_i;
      else ::close(fd_i);
    }
  }
  if (n != static_cast<ssize_t>(sizeof(Words)) || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
    if (passed >= 0) ::close(passed), passed = -1;
    return -1;
  }
  return 1;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

POINT ScreenPointOf(POINT desktop) {
  const ScreenPlacement place = GetScreenPlacement();
  auto down = [](LONG value, int by) -> LONG { return value >= 0 ? value / by : -((-value + by - 1) / by); };
  return POINT{down(desktop.x - place.origin.x, place.scale), down(desktop.y - place.origin.y, place.scale)};
}

// The blocks of a sealed memory file a source passed; false for a file that could still change,
// is too large, or does not hold blocks.
bool ReadDataFile(int fd, DataObject& data) {
  struct stat st {};
  const int seals = ::fcntl(fd, F_GET_SEALS);
  const int needed = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
  if (seals < 0 || (seals & needed) != needed || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kDataLimit)
    return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  FormatBlocks blocks;
  if (!ReadFormatBlocks(bytes, 0, blocks)) return false;
  for (auto& [format, block] : blocks) data.Set(format, std::move(block));
  return true;
}

// ---- the taking side ----

struct Connection {
  int fd = -1;
  bool offered = false;
  DataObject data;
  DROPEFFECT allowed = DROPEFFECT_NONE;
  HWND window = nullptr;
  DropTarget* target = nullptr;
};

struct Endpoint {
  int listenFd = -1;
  std::string path;
  pid_t pid = 0;
  DWORD thread = 0;
  int source = 0;
  bool serving = false;
  bool closeWhenServed = false;
  std::vector<std::unique_ptr<Connection>> connections;
};

Endpoint& TheEndpoint() {
  static Endpoint* endpoint = new Endpoint;  // lives past static destructors
  return *endpoint;
}

void LeaveTarget(Connection& c) {
  if (c.target && IsDropTargetOf(c.window, c.target)) c.target->DragLeave();
  c.target = nullptr;
  c.window = nullptr;
}

// The target under the desktop point takes the position: entered, moved over or left. The
// effect it offers.
DROPEFFECT Position(Connection& c, POINT desktop, DWORD keys, POINT& screen) {
  screen = ScreenPointOf(desktop);
  HWND window = nullptr;
  DropTarget* target = nullptr;
  const bool onScreen = screen.x >= 0 && screen.y >= 0 && screen.x < ScreenWidth() && screen.y < ScreenHeight();
  if (c.offered && onScreen && !IsDragging()) target = DropTargetAt(screen, &window);
  if (c.target && (target != c.target || window != c.window || !IsDropTargetOf(c.window, c.target))) LeaveTarget(c);
  if (!target) return DROPEFFECT_NONE;
  if (!c.target) {
    c.target = target;
    c.window = window;
    return ChooseEffect(target->DragEnter(c.data, keys, screen), c.allowed);
  }
  return ChooseEffect(target->DragOver(c.data, keys, screen), c.allowed);
}

void CloseConnection(Connection& c) {
  LeaveTarget(c);
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
}

// Handles one packet; false when the connection is to end.
bool Handle(Connection& c, const Words& in, int passed) {
  Words out{};
  switch (in[0]) {
    case kOffer: {
      const bool read = !c.offered && passed >= 0 && ReadDataFile(passed, c.data);
      if (passed >= 0) ::close(passed);
      if (!read) return false;
      c.offered = true;
      c.allowed = static_cast<DROPEFFECT>(in[1]);
      return true;
    }
    case kOver: {
      POINT screen{};
      out[0] = kStatus;
      out[1] = in[1];
      out[2] = static_cast<std::int32_t>(Position(c, POINT{in[2], in[3]}, static_cast<DWORD>(in[4]), screen));
      return SendWords(c.fd, out);
    }
    case kLeave: LeaveTarget(c); return true;
    case kDrop: {
      POINT screen{};
      const DROPEFFECT effect = Position(c, POINT{in[2], in[3]}, static_cast<DWORD>(in[4]), screen);
      out[0] = kDropped;
      out[1] = in[1];
      out[2] = static_cast<std::int32_t>(effect);
      const bool sent = SendWords(c.fd, out);
      DropTarget* target = c.target;
      HWND window = c.window;
      c.target = nullptr;
      c.window = nullptr;
      if (target && effect != DROPEFFECT_NONE) target->Drop(c.data, effect, screen);
      else if (target) target->DragLeave();
      // A message of its own (no window handles it) takes the loop that served the drop round
      // once, so that its idle work (titles, command states) follows the change, as after input.
      static const UINT taken = RegisterWindowMessage(u"MarvekDropTaken");
      if (IsWindow(window)) PostMessage(window, taken, 0, 0);
      return sent;
    }
    default:
      if (passed >= 0) ::close(passed);
      return false;
  }
}

void Hello(int fd) {
  const ScreenPlacement place = GetScreenPlacement();
  Words out{kHello, kProtocol, static_cast<std::int32_t>(place.origin.x), static_cast<std::int32_t>(place.origin.y),
            ScreenWidth() * place.scale, ScreenHeight() * place.scale,
            static_cast<std::int32_t>(static_cast<std::uint64_t>(place.raisedAt) & 0xFFFFFFFFu),
            static_cast<std::int32_t>(static_cast<std::uint64_t>(place.raisedAt) >> 32)};
  SendWords(fd, out);
}

void CloseEndpoint();

void ServeEndpoint() {
  Endpoint& e = TheEndpoint();
  e.serving = true;
  for (;;) {
    const int fd = ::accept4(e.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    if (!SameUser(fd)) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    e.connections.push_back(std::move(c));
    Hello(fd);
  }
  for (std::size_t i = 0; i < e.connections.size(); ++i) {
    Connection& c = *e.connections[i];
    for (;;) {
      Words in{};
      int passed = -1;
      const int got = ReceiveWords(c.fd, in, passed);
      if (got == 0) break;
      if (got < 0 || !Handle(c, in, passed)) {
        CloseConnection(c);
        break;
      }
    }
  }
  std::erase_if(e.connections, [](const std::unique_ptr<Connection>& c) { return c->fd < 0; });
  e.serving = false;
  if (e.closeWhenServed) CloseEndpoint();
}

void CloseEndpoint() {
  Endpoint& e = TheEndpoint();
  if (e.listenFd < 0) return;
  if (e.serving) {
    e.closeWhenServed = true;
    return;
  }
  e.closeWhenServed = false;
  for (auto& c : e.connections) CloseConnection(*c);
  e.connections.clear();
  if (e.source) RemoveWaitSource(e.source);
  e.source = 0;
  ::close(e.listenFd);
  e.listenFd = -1;
  if (e.pid == ::getpid()) ::unlink(e.path.c_str());
}

void OpenEndpoint() {
  Endpoint& e = TheEndpoint();
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return;
  e.path = folder + "/" + kPrefix + std::to_string(::getpid());
  sockaddr_un address{};
  if (!AddressOf(e.path, address)) return;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ::unlink(e.path.c_str());  // a process of this number that ended without closing
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(e.path.c_str(), 0600) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  e.listenFd = fd;
  e.pid = ::getpid();
  e.thread = GetCurrentThreadId();
  e.source = AddWaitSource(
      [] {
        std::vector<int> fds{TheEndpoint().listenFd};
        for (const auto& c : TheEndpoint().connections) fds.push_back(c->fd);
        return fds;
      },
      &ServeEndpoint, INT_MAX);
  static const bool unlinkAtExit = [] {
    std::atexit([] {
      Endpoint& end = TheEndpoint();
      if (end.listenFd >= 0 && end.pid == ::getpid()) ::unlink(end.path.c_str());
    });
    return true;
  }();
  (void)unlinkAtExit;
}

}  // namespace

void UpdateDropEndpoint() {
  Endpoint& e = TheEndpoint();
  // A child of a fork holds its parent's socket: it listens afresh under its own number.
  if (e.listenFd >= 0 && e.pid != ::getpid()) {
    ::close(e.listenFd);
    e.listenFd = -1;
    e.connections.clear();
    e.source = 0;
  }
  const bool wanted = HasDropTargets();
  if (wanted && e.listenFd < 0) OpenEndpoint();
  else if (!wanted && e.listenFd >= 0 && e.thread == GetCurrentThreadId()) CloseEndpoint();
}

// ---- the source's side ----

struct RemoteDrag::Peer {
  int fd = -1;
  bool hello = false;
  RECT screen{};  // on the desktop
  std::int64_t raisedAt = 0;
  bool offered = false;
  std::int32_t sent = 0;      // the last position's number
  std::int32_t answered = 0;  // the last answered
  bool positionWaits = false;
  DROPEFFECT effect = DROPEFFECT_NONE;
  bool dropAnswered = false;
  DROPEFFECT dropped = DROPEFFECT_NONE;
};

RemoteDrag::RemoteDrag(const DataObject& data, DROPEFFECT allowed, std::function<void()> answered)
    : data_(data), allowed_(allowed), answered_(std::move(answered)) {
  const std::string folder = RuntimeFolder();
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return;
  const std::string own = kPrefix + std::to_string(::getpid());
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kPrefix, 0) != 0 || name == own || name.size() == std::strlen(kPrefix) ||
        name.find_first_not_of("0123456789", std::strlen(kPrefix)) != std::string::npos)
      continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    sockaddr_un address{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() ||
        !AddressOf(path, address))
      continue;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const bool refused = !connected && errno == ECONNREFUSED;
    if (!connected || !SameUser(fd)) {
      // Nobody listens there and its process has ended: what it left goes.
      const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
      if (refused && pid > 0 && pid < INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        ::unlink(path.c_str());
      ::close(fd);
      continue;
    }
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peers_.push_back(std::move(peer));
  }
  ::closedir(dir);
  if (peers_.empty()) return;
  source_ = AddWaitSource(
      [this] {
        std::vector<int> fds;
        for (const auto& p : peers_)
          if (p->fd >= 0) fds.push_back(p->fd);
        return fds;
      },
      [this] { Serve(); }, INT_MAX);
}

RemoteDrag::~RemoteDrag() {
  if (source_) RemoveWaitSource(source_);
  for (const auto& p : peers_)
    if (p->fd >= 0) ::close(p->fd);
  if (dataFd_ >= 0) ::close(dataFd_);
}

int RemoteDrag::DataFile() {
  if (dataFd_ >= 0) return dataFd_;
  std::vector<std::uint8_t> bytes;
  AppendFormatBlocks(data_.Blocks(), bytes);
  const int fd = ::memfd_create("marvek-drag", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (written != bytes.size() || ::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return dataFd_ = fd;
}

void RemoteDrag::Send(Peer& peer, const std::int32_t (&words)[8], int passFd) {
  if (peer.fd >= 0 && !SendWords(peer.fd, words, passFd)) {
    ::close(peer.fd);
    peer.fd = -1;
  }
}

void RemoteDrag::SendPosition(Peer& peer) {
  peer.positionWaits = false;
  const Words over{kOver, ++peer.sent, static_cast<std::int32_t>(last_.x), static_cast<std::int32_t>(last_.y),
                   static_cast<std::int32_t>(lastKeys_)};
  Send(peer, over);
}

void RemoteDrag::Track(POINT desktop, DWORD keys) {
  last_ = desktop;
  lastKeys_ = keys;
  tracking_ = true;
  Peer* front = nullptr;
  for (const auto& p : peers_) {
    const bool covers = p->fd >= 0 && p->hello && desktop.x >= p->screen.left && desktop.x < p->screen.right &&
                        desktop.y >= p->screen.top && desktop.y < p->screen.bottom;
    if (covers && (!front || p->raisedAt > front->raisedAt)) front = p.get();
  }
  if (front != current_) {
    if (current_) {
      const Words leave{kLeave};
      Send(*current_, leave);
      current_->effect = DROPEFFECT_NONE;
    }
    current_ = front;
  }
  if (!current_) return;
  Peer& peer = *current_;
  if (!peer.offered) {
    const int file = DataFile();
    const Words offer{kOffer, static_cast<std::int32_t>(allowed_)};
    if (file >= 0) Send(peer, offer, file);
    peer.offered = true;
    if (file < 0 || peer.fd < 0) {
      if (peer.fd >= 0) ::close(peer.fd);
      peer.fd = -1;
      current_ = nullptr;
      return;
    }
  }
  if (peer.sent != peer.answered) peer.positionWaits = true;
  else SendPosition(peer);
}

void RemoteDrag::Leave() {
  tracking_ = false;
  if (!current_) return;
  const Words leave{kLeave};
  Send(*current_, leave);
  current_->effect = DROPEFFECT_NONE;
  current_ = nullptr;
}

DROPEFFECT RemoteDrag::Effect() const {
  return current_ && current_->fd >= 0 && current_->answered > 0 ? current_->effect : DROPEFFECT_NONE;
}

void RemoteDrag::Serve() {
  bool newScreen = false;
  for (const auto& p : peers_) {
    Peer& peer = *p;
    while (peer.fd >= 0) {
      Words in{};
      int passed = -1;
      const int got = ReceiveWords(peer.fd, in, passed);
      if (passed >= 0) ::close(passed);
      if (got == 0) break;
      bool fits = got > 0;
      if (fits && in[0] == kHello && !peer.hello && in[1] == kProtocol && in[4] > 0 && in[5] > 0) {
        peer.hello = true;
        peer.screen = RECT{in[2], in[3], in[2] + in[4], in[3] + in[5]};
        peer.raisedAt = static_cast<std::int64_t>(static_cast<std::uint32_t>(in[6]) |
                                                  (static_cast<std::uint64_t>(static_cast<std::uint32_t>(in[7])) << 32));
        newScreen = true;
      } else if (fits && in[0] == kStatus && peer.hello && in[1] == peer.sent) {
        peer.answered = in[1];
        peer.effect = ChooseEffect(static_cast<DROPEFFECT>(in[2]), allowed_);
        if (peer.positionWaits && &peer == current_) SendPosition(peer);
      } else if (fits && in[0] == kDropped && peer.hello && in[1] == peer.sent) {
        peer.dropAnswered = true;
        peer.dropped = ChooseEffect(static_cast<DROPEFFECT>(in[2]), allowed_);
      } else {
        ::close(peer.fd);  // gone, or not speaking the protocol
        peer.fd = -1;
      }
    }
  }
  if (current_ && current_->fd < 0) current_ = nullptr;
  // A screen that answered now may lie under the pointer.
  if (newScreen && tracking_) Track(last_, lastKeys_);
  if (answered_) answered_();
}

void RemoteDrag::WaitFor(const std::function<bool(const Peer&)>& waiting) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  for (;;) {
    std::vector<pollfd> polled;
    bool due = false;
    for (const auto& p : peers_) {
      if (p->fd < 0) continue;
      polled.push_back(pollfd{p->fd, POLLIN, 0});
      due = due || waiting(*p);
    }
    if (!due) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // Processes that did not answer in time are left out of this drag; those that did stay in.
      for (const auto& p : peers_)
        if (p->fd >= 0 && waiting(*p)) ::close(p->fd), p->fd = -1;
      if (current_ && current_->fd < 0) current_ = nullptr;
      return;
    }
    ::poll(polled.data(), polled.size(), static_cast<int>(left.count()));
    Serve();
  }
}

DROPEFFECT RemoteDrag::Drop(POINT desktop, DWORD keys) {
  // Every screen's place first, then the answer to the last position, then the drop's.
  WaitFor([](const Peer& p) { return !p.hello; });
  Track(desktop, keys);
  if (!current_) return DROPEFFECT_NONE;
  Peer* peer = current_;
  WaitFor([&](const Peer& p) { return &p == peer && (p.sent != p.answered || p.positionWaits); });
  if (peer->fd < 0 || current_ != peer) return DROPEFFECT_NONE;
  if (peer->effect == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  const Words drop{kDrop, ++peer->sent, static_cast<std::int32_t>(desktop.x), static_cast<std::int32_t>(desktop.y),
                   static_cast<std::int32_t>(keys)};
  Send(*peer, drop);
  tracking_ = false;
  current_ = nullptr;
  WaitFor([&](const Peer& p) { return &p == peer && !p.dropAnswered; });
  return peer->dropAnswered ? peer->dropped : DROPEFFECT_NONE;
}

}  // namespace marvek::ui::detail
