// The NTRIP client's source table: the first fetch of a 3,000-stream table from a caster on
// loopback, and listing it (the count, then every name by index) from the kept table.

#include <benchmark/benchmark.h>

#include <string>

#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/tests/NtripTestSupport.h"

namespace {

// A scripted caster on loopback answers every request with one prebuilt table, and the client is
// timed against it. The first benchmark makes a new connection in each iteration, so each has to
// fetch the table; the second fetches once before its loop and then times lookups on what the
// connection holds. NewConnection hands its caller a reference, which both release.
constexpr int kStreams = 3000;

const std::string& BigTable() {
  // Built on the first call and reused; C++ runs the initialiser once even when several threads
  // arrive together.
  static const std::string table = [] {
    std::string t = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    for (int i = 0; i < kStreams; ++i)
      t += "STR;MNT" + std::to_string(i) + ";Station " + std::to_string(i) +
           ";RTCM 3.1;1004(1),1005(10);2;GPS+GLO;NET;DEU;50.10;8.60;1;1;sNTRIP;none;B;N;2400;\r\n";
    return t + "ENDSOURCETABLE\r\n";
  }();
  return table;
}

CRtkNtripConnection* NewConnection(int port) {
  auto* connection = new CRtkNtripConnection();
  connection->AddRef();
  RTK_NTRIPSETTINGS s{};
  CopyToTextField(s.server, 100, CString(u"127.0.0.1"));
  s.port = port;
  // MNT0 is the first of the table's entries, which run to MNT2999.
  CopyToTextField(s.stream, 100, CString(u"MNT0"));
  connection->SetSettings(&s);
  return connection;
}

void BM_NtripFirstTableFetch(benchmark::State& state) {
  ScriptedCaster caster([](int, const std::string&) { return CasterReply{BigTable(), true}; });
  for (auto _ : state) {
    CRtkNtripConnection* connection = NewConnection(caster.Port());
    int count = 0;
    // Checking the count keeps a short or empty table from passing as a fast fetch.
    if (!connection->GetStreamCount(&count) || count != kStreams) state.SkipWithError("table not fetched");
    connection->Release();
  }
}
BENCHMARK(BM_NtripFirstTableFetch)->Unit(benchmark::kMillisecond);

void BM_NtripListEveryName(benchmark::State& state) {
  ScriptedCaster caster([](int, const std::string&) { return CasterReply{BigTable(), true}; });
  CRtkNtripConnection* connection = NewConnection(caster.Port());
  int count = 0;
  if (!connection->GetStreamCount(&count)) state.SkipWithError("table not fetched");
  for (auto _ : state) {
    connection->GetStreamCount(&count);
    CString name;
    for (int i = 0; i < count; ++i) connection->GetStreamName(i, &name);
    benchmark::DoNotOptimize(name);
  }
  connection->Release();
}
BENCHMARK(BM_NtripListEveryName)->Unit(benchmark::kMicrosecond);

}  // namespace
