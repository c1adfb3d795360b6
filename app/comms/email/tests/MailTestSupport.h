#pragma once
// Peers of the mail tests on loopback: a listening socket whose connections the test drives byte
// by byte, a certificate authority made by openssl for the TLS cases, and Debian's dovecot
// serving a mailbox over POP3.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/comms/email/EmailNotify.h"
#include "app/foundation/files/ZipArchive.h"
#include "platform/core/Clock.h"
#include "platform/ui/WinUser.h"

#include "platform/testing/TestSupport.h"

namespace marvek::comms::testing {

// Advances the test clock in `step` ms steps while `running()` holds, each once a worker waits on
// it (and after a moment of real time in which the woken worker runs on); `before` (or null) is
// called with the time passed before each step.
template <class Running, class Before = std::nullptr_t>
void AdvanceWhile(marvek::TestClock& clock, Running running, std::uint64_t& elapsed, std::uint64_t limit,
                  std::uint64_t step, Before before = nullptr) {
  while (running() && elapsed < limit) {
    if (clock.WaitForTimedWaiters(1, 200)) {
      if constexpr (!std::is_same_v<Before, std::nullptr_t>) before(elapsed);
      clock.Advance(step);
      elapsed += step;
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }
}

// Moves the test clock on by `stepMs` every millisecond of real time while it lives. For tests in
// which the program waits on a peer answering in real time while long intervals of its own (a
// keep-alive timer) should pass quickly: the program's short time-outs still hold for a peer
// that answers at once, which an advance to every wait's deadline would run through.
class ClockTicker {
 public:
  explicit ClockTicker(marvek::TestClock& clock, std::uint64_t stepMs = 5)
      : m_thread([this, &clock, stepMs] {
          while (!m_stop.load()) {
            clock.Advance(stepMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~ClockTicker() {
    m_stop = true;
    m_thread.join();
  }
  ClockTicker(const ClockTicker&) = delete;
  ClockTicker& operator=(const ClockTicker&) = delete;

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// A socket bound to a free port of 127.0.0.1; it refuses connections until Listen.
class LoopbackListener {
 public:
  explicit LoopbackListener(bool listen = true) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (listen) Listen();
  }
  ~LoopbackListener() { ::close(m_fd); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return m_port; }
  void Listen() { ::listen(m_fd, 8); }
  // The next connection within `ms` of real time, or -1.
  int Accept(int ms = 20000) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

inline bool SendRaw(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Bytes of the connection until `end` has arrived (or the peer closes, or 20 s of real time).
inline std::string ReceiveUntil(int fd, const std::string& end) {
  std::string got;
  char buffer[4096];
  while (got.find(end) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// A certificate authority and a server certificate for `serverName` (its DNS name and, for an
// address, its IP), made by openssl in `folder`: ca.pem, server.pem, server.key. False when
// openssl is absent or fails.
inline bool MakeTestCertificates(const std::filesystem::path& folder, const std::string& serverName = "localhost") {
  if (marvek::testing::FindProgram("openssl").empty()) return false;
  const std::string f = folder.string();
  marvek::testing::WriteFile(folder / "ext.cnf", "subjectAltName=DNS:" + serverName + "\n");
  const std::string script =
      "cd '" + f + "' && "
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=MarvekTestCA "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign && "
      "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=" + serverName + " && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
      "-extfile ext.cnf";
  int status = 0;
  marvek::testing::RunCommand("( " + script + " ) >/dev/null 2>&1", status);
  return status == 0;
}

// Debian's aiosmtpd on a free port of 127.0.0.1: the user "ana" with the password "s3cret", each
// message's data (of any size) written to argv[1], a recipient "refused@..." refused (550); with
// a certificate and key, STARTTLS is required and the log-in offered only after it.
inline constexpr const char* kAiosmtpd = R"(
import socket, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword
out = sys.argv[1]
class Handler:
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith('refused@'):
            return '550 No such user'
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        with open(out + '.tmp', 'wb') as f:
            f.write(envelope.original_content)
        import os
        os.replace(out + '.tmp', out)
        return '250 OK'
def authenticate(server, session, envelope, mechanism, data):
    return AuthResult(success=isinstance(data, LoginPassword) and data.login == b'ana' and data.password == b's3cret')
s = socket.socket(); s.bind(('127.0.0.1', 0)); port = s.getsockname()[1]; s.close()
options = dict(authenticator=authenticate, auth_require_tls=False, data_size_limit=None)
if len(sys.argv) > 3:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
controller = Controller(Handler(), hostname='127.0.0.1', port=port, **options)
controller.start()
print(port, flush=True)
while True:
    time.sleep(1)
)";

// One connection's lines, read as the server reads them.
class PeerLines {
 public:
  explicit PeerLines(int fd) : m_fd(fd) {}
  bool Next(std::string& line, int ms = 30000) {
    for (;;) {
      const std::size_t end = m_buffer.find("\r\n");
      if (end != std::string::npos) {
        line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return true;
      }
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return false;
      char chunk[65536];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int m_fd;
  std::string m_buffer;
};

// The bytes of a zip archive of one file `name` holding `content`, made with the program's zip
// writer in `folder`.
inline std::string ZipOfOneFile(const std::filesystem::path& folder, const std::string& name, const std::string& content) {
  const auto source = marvek::testing::WriteFile(folder / "zip-source" / name, content);
  const auto archive = folder / "zip-source.zip";
  ZipHandle* zip = ZipCreate(CString::FromUtf8(archive.string()));
  if (zip == nullptr) return std::string();
  const bool added = ZipAdd(zip, CString::FromUtf8(name), CString::FromUtf8(source.string())) == kZipOk;
  const bool closed = ZipClose(zip) == kZipOk;
  std::filesystem::remove_all(folder / "zip-source");
  const std::string bytes = added && closed ? marvek::testing::ReadFile(archive) : std::string();
  std::filesystem::remove(archive);
  return bytes;
}

// A hidden window of the test's thread that keeps the e-mail workers' posts (message, first and
// second value of a progress record; the first name of a name list; the title of an error) and
// frees their records.
class PostRecorder {
 public:
  struct Post {
    UINT message;
    int first, second;
    CString text;
    std::vector<CString> names;
  };
  PostRecorder() {
    static const ATOM atom = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &PostRecorder::Proc;
      wc.lpszClassName = u"MarvekMailTestRecorder";
      return ::RegisterClass(&wc);
    }();
    (void)atom;
    m_window = ::CreateWindowEx(0, u"MarvekMailTestRecorder", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    Current() = this;
  }
  ~PostRecorder() {
    Pump();
    Current() = nullptr;
    ::DestroyWindow(m_window);
  }
  PostRecorder(const PostRecorder&) = delete;
  PostRecorder& operator=(const PostRecorder&) = delete;

  HWND Window() const { return m_window; }
  // The posts that arrived so far.
  const std::vector<Post>& Pump() {
    MSG msg;
    while (::PeekMessage(&msg, m_window, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    return m_posts;
  }

 private:
  static PostRecorder*& Current() {
    static PostRecorder* current = nullptr;
    return current;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PostRecorder* self = Current();
    if (message >= kMsgReceiveProgress && message <= kMsgSendFinished) {
      Post post{message, 0, 0, CString(), {}};
      if (message == kMsgReceiveError) {
        auto record = TakeEmailRecord<ZtErrorRecord>(lParam);
        post.text = record->title;
        post.names.push_back(record->message);
      } else if (message == kMsgAttachmentUnpacked || message == kMsgAttachmentKept) {
        auto record = TakeEmailRecord<ZtNameList>(lParam);
        for (std::intptr_t i = 0; i < record->names.GetSize(); ++i) post.names.push_back(record->names[i]);
      } else {
        auto record = TakeEmailRecord<ZtProgressRecord>(lParam);
        post.first = record->first;
        post.second = record->second;
      }
      if (self != nullptr) self->m_posts.push_back(std::move(post));
      return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
  }
  HWND m_window = nullptr;
  std::vector<Post> m_posts;
};

// Debian's dovecot serving POP3 on a free port of 127.0.0.1 from a configuration of its own: the
// user "ana" (password "s3cret") with a Maildir of the given messages; with certificates, STLS
// is offered and the log-in refused before it.
class Dovecot {
 public:
  Dovecot(const std::vector<std::string>& messages, const std::filesystem::path& certificates) {
    m_folder = marvek::testing::MakeTempSubdir("dovecot");
    // The mailbox's owner: dovecot refuses to serve mail as root.
    const bool root = ::geteuid() == 0;
    const unsigned uid = root ? 65534 : ::geteuid(), gid = root ? 65534 : ::getegid();
    // The mail and the users lie where dovecot's own users may read them: a new folder of /tmp
    // (the test's temporary folder is private).
    char name[] = "/tmp/marvek-dovecot-XXXXXX";
    m_mail = ::mkdtemp(name) != nullptr ? std::filesystem::path(name) : m_folder / "mail";
    for (const char* sub : {"cur", "new", "tmp"}) std::filesystem::create_directories(m_mail / "ana/Maildir" / sub);
    for (std::size_t i = 0; i < messages.size(); ++i)
      marvek::testing::WriteFile(m_mail / "ana/Maildir/new" / (std::to_string(1000 + i) + ".test"), messages[i]);
    // The auth process reads the users as dovecot's own user: beside the mail, not in the test's
    // private folder.
    marvek::testing::WriteFile(m_mail / "passwd", "ana:{PLAIN}s3cret\n");
    int status = 0;
    marvek::testing::RunCommand("chmod -R a+rX '" + m_mail.string() + "' && chown -R " + std::to_string(uid) + ":" +
                                    std::to_string(gid) + " '" + m_mail.string() + "'",
                                status);
    m_port = LoopbackListener(false).Port();  // a free port, closed again for dovecot
    std::string conf = "base_dir = " + (m_folder / "run").string() + "\nstate_dir = " + (m_folder / "state").string() +
                       "\nlog_path = " + (m_folder / "log").string() +
                       "\nprotocols = pop3\nlisten = 127.0.0.1\nfirst_valid_uid = 1\nauth_mechanisms = plain\n"
                       "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + (m_mail / "passwd").string() +
                       "\n}\nuserdb {\n  driver = static\n  args = uid=" + std::to_string(uid) + " gid=" +
                       std::to_string(gid) + " home=" + m_mail.string() +
                       "/%u\n}\nmail_location = maildir:~/Maildir\npop3_uidl_format = %08Xu%08Xv\n"
                       "service pop3-login {\n  inet_listener pop3 {\n    address = 127.0.0.1\n    port = " +
                       std::to_string(m_port) + "\n  }\n}\nservice imap-login {\n  inet_listener imap {\n    port = 0\n  }\n}\n";
    if (certificates.empty()) {
      conf += "ssl = no\ndisable_plaintext_auth = no\n";
    } else {
      conf += "ssl = required\nssl_cert = <" + (certificates / "server.pem").string() + "\nssl_key = <" +
              (certificates / "server.key").string() + "\n";
    }
    marvek::testing::WriteFile(m_folder / "dovecot.conf", conf);
    m_server = std::make_unique<marvek::testing::ChildProcess>(
        "/usr/sbin/dovecot", std::vector<std::string>{"-F", "-c", (m_folder / "dovecot.conf").string()});
    for (int i = 0; i < 100 && !Listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Dovecot() {
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_mail, ignored);
  }
  int Port() const { return m_port; }
  bool Listening() const {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
  }
  std::string Log() const { return marvek::testing::ReadFile(m_folder / "log"); }

 private:
  std::filesystem::path m_folder, m_mail;
  int m_port = 0;
  std::unique_ptr<marvek::testing::ChildProcess> m_server;
};

}  // namespace marvek::comms::testing
