// E-mail: zipping a synthetic site folder beside `zip -r -6` (goal: within 1.5 times zip's time,
// memory independent of the folder's size; the folder's size in MB is the argument, 300 for the
// goal's figure, 64 beside it for the memory; both archives are first checked to hold the same
// members), and parsing a large received message with a base64 attachment (goal: linear in
// its size, memory independent of it). Inputs are made in a folder of the process's own and removed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/MimeParse.h"
#include "common/text/MimeText.h"

namespace {

// The inputs and the peer's archives of this process, in a folder of its own (removed at exit):
// two runs at once, or a folder left by an earlier run, never share a file.
struct ProcessFolder {
  std::filesystem::path path;
  ProcessFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "marvek-bench-email-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  ~ProcessFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

std::filesystem::path BenchFolder(const std::string& name) {
  static const ProcessFolder process;
  const auto folder = process.path / name;
  std::filesystem::create_directories(folder);
  return folder;
}

// Our archive's name in the e-mail folder, which every process of the user shares: one of its own.
CString BenchArchiveName() { return CString::FromUtf8("Bench-" + std::to_string(::getpid()) + ".zip"); }

// Files of 4 MB of text-like data (drawing and point-file like, so that it compresses as site
// data does) under "Site/Designs/<n>/".
void MakeSiteFolder(const std::filesystem::path& root, int megabytes) {
  std::mt19937 random(42);
  std::string block;
  block.reserve(4 << 20);
  for (int file = 0; file * 4 < megabytes; ++file) {
    block.clear();
    while (block.size() < (4u << 20))
      block += std::to_string(random() % 100000) + "," + std::to_string(random() % 100000) + ",10.5,PT\r\n";
    const auto path = root / "Site/Designs" / std::to_string(file / 8) / ("part" + std::to_string(file) + ".csv");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << block;
  }
}

class FolderAttachment : public marvek::comms::ZtZipAttachment {
 public:
  explicit FolderAttachment(std::filesystem::path root) : m_root(std::move(root)) {}
  bool CollectFiles(CString& folder, CStringArray& names) override {
    folder = CString::FromUtf8(m_root.string());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root))
      if (entry.is_regular_file())
        names.Add(CString::FromUtf8(std::filesystem::relative(entry.path(), m_root).generic_string()));
    return true;
  }

 private:
  std::filesystem::path m_root;
};

// The resident memory's peak is reset to the present size (Linux's clear_refs), so that the
// peak read after a call is that call's own.
long ResidentKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}
void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The files of an archive as unzip lists them: name, length and CRC, sorted (folders left out:
// zip stores them, we do not).
std::string ArchiveMembers(const std::filesystem::path& archive) {
  const std::string command = "unzip -v '" + archive.string() + "' 2>/dev/null";
  std::string listing;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char line[1024];
    std::vector<std::string> members;
    while (std::fgets(line, sizeof line, pipe)) {
      std::istringstream fields(line);
      std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
      // Length Method Size Cmpr Date Time CRC-32 Name
      if (f.size() == 8 && f[6].size() == 8 && f[7].back() != '/') members.push_back(f[7] + " " + f[0] + " " + f[6]);
    }
    ::pclose(pipe);
    std::sort(members.begin(), members.end());
    for (const auto& m : members) listing += m + "\n";
  }
  return listing;
}

// Our archive of the folder, and whether it holds what zip's archive of it holds (names, lengths
// and CRCs as unzip lists them, and every member's data tested by unzip).
bool SameAsZipProgram(const std::filesystem::path& root, std::string& why) {
  ZtRefPtr<FolderAttachment> attachment(new FolderAttachment(root));
  if (!attachment->CreateZipFile(BenchArchiveName(), nullptr, nullptr)) {
    why = "the archive was not made";
    return false;
  }
  const std::filesystem::path ours = attachment->m_strPath.ToUtf8(), theirs = root.parent_path() / "bench-peer.zip";
  const std::string zip = "cd '" + root.string() + "' && zip -q -r -6 '" + theirs.string() + "' Site";
  const bool made = std::system(zip.c_str()) == 0;
  const bool tested = std::system(("unzip -tqq '" + ours.string() + "'").c_str()) == 0;
  const std::string a = ArchiveMembers(ours), b = ArchiveMembers(theirs);
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  if (!made) why = "zip is not installed or failed";
  else if (!tested) why = "unzip finds our archive damaged";
  else if (a.empty() || a != b) why = "our archive lists other members than zip's";
  return made && tested && !a.empty() && a == b;
}

void BM_ZipSiteFolder(benchmark::State& state) {
  const auto root = BenchFolder("zip-" + std::to_string(state.range(0)));
  MakeSiteFolder(root, static_cast<int>(state.range(0)));
  std::string why;
  if (!SameAsZipProgram(root, why)) {
    state.SkipWithError(why.c_str());
    std::filesystem::remove_all(root);
    return;
  }
  long growth = 0;
  for (auto _ : state) {
    ResetResidentPeak();
    const long before = ResidentKilobytes("VmRSS:");
    ZtRefPtr<FolderAttachment> attachment(new FolderAttachment(root));
    if (!attachment->CreateZipFile(BenchArchiveName(), nullptr, nullptr)) state.SkipWithError("the archive was not made");
    growth = std::max(growth, ResidentKilobytes("VmHWM:") - before);
    std::filesystem::remove(attachment->m_strPath.ToUtf8());
  }
  // The most the resident memory rose during one archive: the same for every folder size.
  state.counters["peak_growth_MB"] = static_cast<double>(growth) / 1024.0;
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ZipSiteFolder)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipProgram(benchmark::State& state) {
  const auto root = BenchFolder("zipprogram-" + std::to_string(state.range(0)));
  MakeSiteFolder(root, static_cast<int>(state.range(0)));
  std::string why;
  if (!SameAsZipProgram(root, why)) {
    state.SkipWithError(why.c_str());
    std::filesystem::remove_all(root);
    return;
  }
  const std::string command = "cd '" + root.string() + "' && zip -q -r -6 ../bench-peer.zip Site";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("zip is not installed or failed");
    std::filesystem::remove(root.parent_path() / "bench-peer.zip");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ZipProgram)->Arg(64)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseLargeMessage(benchmark::State& state) {
  const auto folder = BenchFolder("mime");
  const auto path = folder / "message.txt";
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  {
    std::ofstream out(path, std::ios::binary);
    out << "From: a@example.com\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
           "Content-Type: text/plain\r\n\r\nSite data attached.\r\n--b\r\nContent-Type: application/zip\r\n"
           "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"Site.zip\"\r\n\r\n";
    const std::string line = Base64Encode(std::string(57, 'z')) + "\r\n";
    for (std::size_t written = 0; written < bytes; written += 57) out << line;
    out << "\r\n--b--\r\n.\r\n";
  }
  for (auto _ : state) {
    std::string carry;
    CString text, attachment;
    std::filesystem::path saved;
    if (!marvek::comms::ParseMessageFile(carry, path, text, attachment) ||
        !marvek::comms::SaveAttachment(carry, path, folder, nullptr, saved))
      state.SkipWithError("the message did not parse");
    benchmark::DoNotOptimize(saved);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ParseLargeMessage)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
