/*
 * Runs the web file service the tests talk to, as a Python child process, and steers it over the
 * child's input and output. The constructor prepares certificates, points SSL_CERT_FILE at their
 * CA and reads the port from the child's first line; Session() then builds a record aimed at that
 * port. Script, Put, Get and Requests all go through Command, which sends one line of JSON and
 * reads one line back. Calls must therefore not overlap, or answers would get mixed up. Wide and
 * Narrow convert between the tests' UTF-8 and the interface's UTF-16.
 */
#include "libs/cloudlink/tests/FileService.h"

#include <cstdlib>

#include "libs/cloudlink/ReplyScanner.h"
#include "libs/cloudlink/Transport.h"

namespace cloudlink::testing {

namespace {

const char* kScript = CLOUDLINK_FILE_SERVICE;

// Made once per test process: the CA, the service's certificates and a stranger CA.
const std::filesystem::path& CertificateFolder() {
  // The static runs the script once per process and also remembers a failure: an empty path then
  // stops every later service from starting.
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = marvek::testing::TempDir() / "cloudlink-certificates";
    int status = -1;
    marvek::testing::RunCommand("/usr/bin/python3 '" + std::string(kScript) + "' make-certs '" + made.string() + "'",
                                status);
    return status == 0 ? made : std::filesystem::path();
  }();
  return folder;
}

}  // namespace

// Returns the reason the service cannot run, or an empty string when everything it needs is there.
std::string FileServiceAbsence() {
  if (!std::filesystem::exists("/usr/bin/python3")) return "/usr/bin/python3 is absent";
  int status = -1;
  marvek::testing::RunCommand("openssl version", status);
  if (status != 0) return "openssl is absent";
  return std::string();
}

FileService::FileService(const std::string& certificate) {
  if (!FileServiceAbsence().empty()) return;
  m_certificates = CertificateFolder();
  if (m_certificates.empty()) return;
  if (const char* previous = std::getenv("SSL_CERT_FILE")) m_previousCertFile = previous;
  setenv("SSL_CERT_FILE", (m_certificates / "ca.pem").c_str(), 1);
  m_process = std::make_unique<marvek::testing::ChildProcess>(
      "/usr/bin/python3", std::vector<std::string>{kScript, "serve", m_certificates.string(), certificate});
  const std::string line = m_process->ReadLine();
  // A line such as "port 41234" gives 41234, read from behind the five characters of "port ". Any
  // other line leaves the port as it was.
  if (line.rfind("port ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

FileService::~FileService() {
  if (m_process) m_process->Finish();
  if (m_previousCertFile) {
    setenv("SSL_CERT_FILE", m_previousCertFile->c_str(), 1);
  } else {
    unsetenv("SSL_CERT_FILE");
  }
}

nlohmann::json FileService::Command(const nlohmann::json& command) {
  // dump() without an indent writes no line breaks, so a command stays one line. Without a
  // process, or when sending fails, the answer is a null value.
  if (!m_process || !m_process->Send(command.dump())) return nlohmann::json();
  const std::string line = m_process->ReadLine();
  return line.empty() ? nlohmann::json() : nlohmann::json::parse(line);
}

// If Command returned null, indexing it gives null again, and that counts as empty.
nlohmann::json FileService::Requests() { return Command({{"cmd", "requests"}})["requests"]; }

void FileService::Script(int status, const std::string& body, const std::string& mode) {
  Command({{"cmd", "script"}, {"status", status}, {"body", body}, {"mode", mode}});
}

void FileService::Put(const std::string& fileSpace, const std::string& path, const std::string& data) {
  Command({{"cmd", "put"}, {"fs", fileSpace}, {"path", path}, {"data", data}});
}

std::optional<std::string> FileService::Get(const std::string& fileSpace, const std::string& path) {
  const nlohmann::json answer = Command({{"cmd", "get"}, {"fs", fileSpace}, {"path", path}});
  // Tells a missing file from an empty one: the first gives no value, the second an empty string.
  // A null answer counts as missing.
  if (!answer.contains("data")) return std::nullopt;
  return answer["data"].get<std::string>();
}

VLT_SESSION FileService::Session() const {
  VLT_SESSION session{};
  session.size = sizeof(VLT_SESSION);
  session.timeout = 20000;
  CopyField(session.server, std::size(session.server), Wide("127.0.0.1:" + std::to_string(m_port)).c_str());
  return session;
}

VLT_RESULT FileService::Result() {
  VLT_RESULT result{};
  result.size = sizeof(VLT_RESULT);
  return result;
}

// Expects well-formed UTF-8, as it does not check the following bytes. The first byte tells how
// many follow: C3 A9 starts with 3, takes one more byte and gives (3 << 6) | 0x29 = 0xE9.
std::u16string Wide(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t code = c;
    int extra = 0;
    if (c >= 0xF0) {
      code = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) code = (code << 6) | (utf8[i] & 0x3F);
    if (code >= 0x10000) {
      // Codes above 0xFFFF need two units. For 0x1F600 the remainder is 0xF600; its upper bits
      // give 0xD83D and its lower ten 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string Narrow(const char16_t* text) { return Utf8(text); }

}  // namespace cloudlink::testing
