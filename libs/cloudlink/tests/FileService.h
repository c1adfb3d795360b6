#pragma once
// The tests' own web file service (file_service.py) started on 127.0.0.1 with a certificate from
// a CA of the test's own, which SSL_CERT_FILE names while the service object lives.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "libs/cloudlink/export/Cloudlink.h"
#include "platform/testing/TestSupport.h"

namespace cloudlink::testing {

class FileService {
 public:
  // `certificate`: "server" (for 127.0.0.1) or "other" (for another name).
  explicit FileService(const std::string& certificate = "server");
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;

  // False when python3 or openssl is missing or the service did not start.
  bool Running() const { return m_port > 0; }
  int Port() const { return m_port; }
  const std::filesystem::path& Certificates() const { return m_certificates; }

  // One command of the service's standard input, and its answer.
  nlohmann::json Command(const nlohmann::json& command);
  // The requests since the last asking.
  nlohmann::json Requests();
  // The next request gets this reply ("normal", "break" or "stall").
  void Script(int status, const std::string& body, const std::string& mode = "normal");
  void Put(const std::string& fileSpace, const std::string& path, const std::string& data);
  std::optional<std::string> Get(const std::string& fileSpace, const std::string& path);

  // A session record for this service, and a cleared result record.
  VLT_SESSION Session() const;
  static VLT_RESULT Result();

 private:
  std::filesystem::path m_certificates;
  std::unique_ptr<marvek::testing::ChildProcess> m_process;
  std::optional<std::string> m_previousCertFile;
  int m_port = 0;
};

// Why the service cannot run here, or empty.
std::string FileServiceAbsence();

// UTF-16 of an ASCII or UTF-8 text, for the records' fields and the arguments.
std::u16string Wide(const std::string& utf8);
std::string Narrow(const char16_t* text);

}  // namespace cloudlink::testing

#define CLOUDLINK_REQUIRE_SERVICE(service)                                         \
  do {                                                                             \
    const std::string absence = ::cloudlink::testing::FileServiceAbsence();        \
    MARVEK_REQUIRE_PEER(absence.empty(), absence);                                 \
    ASSERT_TRUE((service).Running()) << "the test file service did not start";     \
  } while (0)
