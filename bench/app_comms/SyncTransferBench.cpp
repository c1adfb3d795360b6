// The apply step's transfers on loopback through TLS against the tests' own file service: 1,000
// device files of 10 KB uploaded, then received by a second device folder of the same device
// name. Goal: under 30 s each way (release build).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/comms/sync/SyncEngine.h"
#include "bench/app_comms/TemporaryRoot.h"
#include "libs/cloudlink/tests/FileService.h"
#include "platform/core/system/Module.h"
#include "platform/testing/TestSupport.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 1000, kBytes = 10 * 1024;

struct Peer {
  cloudlink::testing::FileService service;
  marvek::Module module;
  ZtVLTSettings settings;
  bool ready = false;

  Peer() {
    if (!service.Running()) return;
    std::string error;
    module = marvek::Module::Load(CLOUDLINK_LIBRARY_PATH, {}, &error);
    service.Command({{"cmd", "add-space"}, {"shortname", "CorvaneSynchronizerData"}});
    settings.serverAddress = u"127.0.0.1";
    settings.serverPort = service.Port();
    settings.userName = u"alice";
    settings.organization = u"Site Works";
    settings.password = u"pa ss&#=word";
    settings.SetDeviceName(u"Rover 1");
    ready = module.IsLoaded();
  }

  // One synchronisation of the device folder `root` ("Site Data" inside); the count of entries done.
  int Sync(const fs::path& root) {
    ZtVLTSyncEngine engine(&module);
    const CString data = CString::FromUtf8((root / "Site Data").string() + "/");
    engine.SetLocalRoots(data, CString::FromUtf8((root / "Corvane GeoData").string() + "/"));
    const CString scope;
    const fs::path config = root / "CorvaneSync" / "SyncConfig.xml";
    fs::create_directories(config.parent_path());
    std::ofstream(config) << "<DeviceConfig/>";
    SYNC_RUN_CONTEXT context(&engine, &settings, nullptr, nullptr, &scope, CString::FromUtf8(config.string()), nullptr);
    if (!engine.Analyse(context) || !engine.Apply(context)) return -1;
    int done = 0;
    for (std::intptr_t i = 0; i < engine.Results().GetSize(); ++i) done += engine.Results()[i]->done ? 1 : 0;
    return done;
  }
};

void BM_UploadThenDownload(benchmark::State& state) {
  static const bench_comms::TemporaryRoot temporary("sync-transfer");  // one for the run: the service's certificates stay in it
  const std::string absence = cloudlink::testing::FileServiceAbsence();
  if (!absence.empty()) {
    state.SkipWithError(absence.c_str());
    return;
  }
  Peer peer;
  if (!peer.ready) {
    state.SkipWithError("the file service or the library did not start");
    return;
  }
  const fs::path device = marvek::testing::MakeTempSubdir("sync-transfer-bench");
  const std::string body(kBytes, 'x');
  for (int i = 0; i < kFiles; ++i) {
    const fs::path folder = device / "Site Data" / ("Site " + std::to_string(i / 100));
    fs::create_directories(folder);
    std::ofstream(folder / ("plan-" + std::to_string(i) + ".dxf"), std::ios::binary) << body;
  }
  const bool upload = state.range(0) == 0;
  if (!upload && peer.Sync(device) < kFiles) {  // the service holds the files before the timing
    state.SkipWithError("the upload before the downloads failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path target = upload ? device : marvek::testing::MakeTempSubdir("sync-transfer-bench-" + std::to_string(++round));
    state.ResumeTiming();
    const int done = peer.Sync(target);
    if (done < kFiles) state.SkipWithError("not every file was transferred");
  }
}
BENCHMARK(BM_UploadThenDownload)->Arg(0)->Arg(1)->ArgNames({"download"})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
