// E-mail: zipping a synthetic site folder beside `zip -r -6` (goal: within 1.5 times zip's time,
// memory independent of the folder's size; the folder's size in MB is the argument, 300 for the
// goal's figure), and parsing a large received message with a base64 attachment (goal: linear in
// its size, memory independent of it). Inputs are made in the temporary folder and removed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/MimeParse.h"
#include "common/text/MimeText.h"

namespace {

std::filesystem::path BenchFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("marvek-bench-" + name);
  std::filesystem::create_directories(folder);
  return folder;
}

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

void BM_ZipSiteFolder(benchmark::State& state) {
  const auto root = BenchFolder("zip-" + std::to_string(state.range(0)));
  MakeSiteFolder(root, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZtRefPtr<FolderAttachment> attachment(new FolderAttachment(root));
    if (!attachment->CreateZipFile(u"Bench.zip", nullptr, nullptr)) state.SkipWithError("the archive was not made");
    std::filesystem::remove(attachment->m_strPath.ToUtf8());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ZipSiteFolder)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipProgram(benchmark::State& state) {
  const auto root = BenchFolder("zipprogram-" + std::to_string(state.range(0)));
  MakeSiteFolder(root, static_cast<int>(state.range(0)));
  const std::string command = "cd '" + root.string() + "' && zip -q -r -6 ../bench-peer.zip Site";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("zip is not installed or failed");
    std::filesystem::remove(root.parent_path() / "bench-peer.zip");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ZipProgram)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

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
