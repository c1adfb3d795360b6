// Mail over loopback: a message with a 50 MB attachment sent to a sink server (goal: at least
// 20 MB/s of the attachment), and RETR of a 10 MB message from Debian's dovecot (goal: at least 20 MB/s). Before
// timing, the message that arrived is checked: the attachment Debian's aiosmtpd received decodes to
// the file sent, and the file RETR wrote holds the message the mailbox holds. Skipped with a message
// where a server is not installed.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/Pop3.h"
#include "app/comms/email/Smtp.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "bench/app_comms/TemporaryRoot.h"
#include "common/text/MimeText.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::comms;

// Bytes that compress poorly, as a zipped site does.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t v = random();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(v >> (8 * k));
  }
  return bytes;
}

// The SHA-256 of the first attachment of a received message, as Python's email package decodes it.
constexpr const char* kAttachmentDigest = R"(
import email, hashlib, sys
from email import policy
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.default)
print(hashlib.sha256(list(m.iter_attachments())[0].get_payload(decode=True)).hexdigest())
)";

std::string Digest(const std::string& command) {
  int status = 0;
  const std::string out = marvek::testing::RunCommand(command, status);
  return status == 0 ? out.substr(0, 64) : std::string();
}

// A sink on loopback that speaks just enough SMTP for one message a connection and throws the
// data away, so that the time is the sender's own: Python's smtplib takes as long as we do to
// put the same message into aiosmtpd, which reads it at about 27 MB/s.
class SmtpSink {
 public:
  SmtpSink() : m_thread([this] { Serve(); }) {}
  ~SmtpSink() {
    m_stop = true;
    m_thread.join();
  }
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;
  int Port() const { return m_listener.Port(); }
  // The bytes of the last message's data, its closing line left out.
  std::size_t LastMessageBytes() const { return m_bytes.load(); }

 private:
  void Serve() {
    while (!m_stop) {
      const int fd = m_listener.Accept(200);
      if (fd < 0) continue;
      marvek::comms::testing::PeerLines in(fd);
      marvek::comms::testing::SendRaw(fd, "220 sink\r\n");
      std::string line;
      while (in.Next(line)) {
        if (line.rfind("DATA", 0) == 0) {
          marvek::comms::testing::SendRaw(fd, "354 go on\r\n");
          std::size_t bytes = 0;
          while (in.Next(line) && line != ".") bytes += line.size() + 2;
          m_bytes = bytes;
          marvek::comms::testing::SendRaw(fd, "250 OK\r\n");
        } else if (line.rfind("QUIT", 0) == 0) {
          marvek::comms::testing::SendRaw(fd, "221 bye\r\n");
          break;
        } else {
          marvek::comms::testing::SendRaw(fd, "250 OK\r\n");
        }
      }
      ::close(fd);
    }
  }

  marvek::comms::testing::LoopbackListener m_listener;
  std::atomic<bool> m_stop{false};
  std::atomic<std::size_t> m_bytes{0};
  std::thread m_thread;
};

void BM_SmtpSendFiftyMegabytes(benchmark::State& state) {
  if (!marvek::testing::HavePythonModule("aiosmtpd")) {
    state.SkipWithError("Debian's python3-aiosmtpd is not installed");
    return;
  }
  const bench_comms::TemporaryRoot temporary("smtp");
  const auto folder = marvek::testing::MakeTempSubdir("smtp");
  const auto received = folder / "received.eml";
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const auto file = marvek::testing::WriteFile(folder / "Site.zip", RandomBytes(bytes, 5));
  int result = 0;
  const auto send = [&](int port, bool authenticate) {
    ZtRefPtr<ZtAttachment> attachment(new ZtAttachment);
    attachment->m_strPath = CString::FromUtf8(file.string());
    attachment->m_strName = u"Site.zip";
    ZtRefPtr<ZtEmail> message(new ZtEmail);
    message->m_to = ZtEmailAddress::FromText(u"office@example.org");
    message->m_strSubject = u"Site data";
    message->m_strText = u"The site's data.";
    message->AddAttachment(attachment);
    ZtSmtpSession session;
    const bool sent = session.Send(message, nullptr, nullptr, ZtEmailLogin{u"ana", u"s3cret", true}, u"Ana Field",
                                   authenticate, u"127.0.0.1", port, ZtEmailAddress::FromText(u"ana@example.com"));
    result = session.Result();
    return sent;
  };
  // The message as a real server receives it: its attachment decodes to the file.
  {
    marvek::testing::ChildProcess server("/usr/bin/python3",
                                         {"-c", marvek::comms::testing::kAiosmtpd, received.string()});
    const int port = std::atoi(server.ReadLine().c_str());
    if (port <= 0 || !send(port, true)) {
      state.SkipWithError(("the message was not sent to aiosmtpd: result " + std::to_string(result)).c_str());
      return;
    }
  }
  const std::string sent = Digest("sha256sum '" + file.string() + "'");
  const std::string arrived = Digest("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + std::string(kAttachmentDigest) +
                                     "\nEOF\n)\" '" + received.string() + "'");
  if (sent.empty() || sent != arrived) {
    state.SkipWithError("the attachment that arrived is not the file sent");
    return;
  }
  SmtpSink sink;
  for (auto _ : state)
    if (!send(sink.Port(), false)) state.SkipWithError("a send failed");
  // The sink saw as many bytes as aiosmtpd kept (both without the closing line).
  const std::size_t kept = std::filesystem::file_size(received);
  if (sink.LastMessageBytes() + 64 < kept || sink.LastMessageBytes() > kept + 64)
    state.SkipWithError(("the sink received " + std::to_string(sink.LastMessageBytes()) + " bytes, aiosmtpd " +
                         std::to_string(kept))
                            .c_str());
  state.counters["message_MB"] = static_cast<double>(kept) / (1 << 20);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SmtpSendFiftyMegabytes)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pop3RetrTenMegabytes(benchmark::State& state) {
  if (!std::filesystem::exists("/usr/sbin/dovecot") || !std::filesystem::exists("/usr/lib/dovecot/pop3")) {
    state.SkipWithError("Debian's dovecot-pop3d is not installed");
    return;
  }
  marvek::comms::testing::PostRecorder recorder;
  const bench_comms::TemporaryRoot temporary("pop3");
  const auto folder = marvek::testing::MakeTempSubdir("pop3");
  // A message of base64 lines, as an attachment arrives.
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  std::string message =
      "From: s@example.com\r\nSubject: data\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
      "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
      "Content-Disposition: attachment; filename=\"Site.zip\"\r\n\r\n";
  const std::string encoded = Base64Encode(RandomBytes(bytes / 4 * 3, 7));
  for (std::size_t i = 0; i < encoded.size(); i += 76) message += encoded.substr(i, 76) + "\r\n";
  message += "\r\n--b--\r\n";
  marvek::comms::testing::Dovecot server({message}, std::filesystem::path());
  if (!server.Listening()) {
    state.SkipWithError(("dovecot did not start: " + server.Log()).c_str());
    return;
  }
  ZtPop3Client client;
  ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
  provider->servers.pop = ServerEndpoint{u"127.0.0.1", server.Port()};
  client.Configure(provider, EmailAccount{u"ana", u"s3cret", true});
  client.SetWorkFolder(folder);
  // Connected and logged in as the inbox does it, by listing the messages' headers.
  ZtMailListRange range;
  bool completed = false;
  if (!client.Connect(recorder.Window()) || !client.ListHeaders(recorder.Window(), nullptr, range, completed)) {
    state.SkipWithError(("no log-in to dovecot: " + server.Log()).c_str());
    return;
  }
  const auto path = folder / "message.txt";
  const auto retrieve = [&] {
    bool ok = false, kept = false;
    client.RetrieveMessage(1, recorder.Window(), nullptr, path, false, true, static_cast<std::uint32_t>(message.size()),
                           ok, kept);
    recorder.Pump();
    return ok;
  };
  const bool retrieved = retrieve();
  const std::string got = marvek::testing::ReadFile(path);
  // The client keeps the reply's closing line after the message.
  if (!retrieved || got != message + ".\r\n") {
    std::size_t same = 0;
    while (same < got.size() && same < message.size() && got[same] == message[same]) ++same;
    state.SkipWithError(("the file RETR wrote is not the message in the mailbox: " + std::to_string(got.size()) +
                         " bytes for " + std::to_string(message.size()) + ", the first " + std::to_string(same) +
                         " the same")
                            .c_str());
    return;
  }
  for (auto _ : state)
    if (!retrieve()) state.SkipWithError("a RETR failed");
  client.Quit();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_Pop3RetrTenMegabytes)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
