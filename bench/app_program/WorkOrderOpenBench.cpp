// The field program as a whole process: started headless on the demo site, it opens the work
// order "Demo / Day 1" whose design "Plan" holds a drawing of about 120 MB and a stake-out list
// of 100,000 points, draws the work order's map and exits. Timed from the start to the exit
// (wall clock), with the process's peak memory (its maximum resident set) against the drawing's
// size.
//
// The data root lies in a scratch folder of its own (also the program's HOME), made once: the
// demo site (scripts/demo_site.py), the drawing in place of the design's own (a DXF of 100 MB or
// more from the shared test data, else scripts/dxf_big_drawing.py's drawing written there) and
// the stake-out list. Before timing, the map of the small demo drawing and the map of the big
// one are taken as screenshots: they must differ, or the program did not draw the big drawing.
//
// BM_OpenLargeWorkOrder opens the work order with the drawing in the page cache (as a second
// open finds it); BM_OpenLargeWorkOrderCold drops the pages of the scratch folder's copy of the
// drawing before each open (posix_fadvise), as the first open after the controller starts finds
// it. No other file's pages are touched.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The first run's screens (help, units and formats, stored settings) and the total-station
// library's notice, the operator, then exit.
constexpr char kFirstRun[] = "key ENTER\nkey ENTER\nkey ENTER\nkey ENTER\ntext Demo\nkey ENTER\nkey ESC\nkey 2\n";
// The notice, the operator, the work-order menu: open, the site "Demo", its work order "Day 1";
// the opened work order's map, then back to the main menu and exit.
constexpr char kOpenWorkOrder[] =
    "key ENTER\ntext Demo\nkey ENTER\nkey 1\nkey 2\nkey ENTER\nkey ENTER\nscreenshot map\n"
    "key ESC\nkey ESC\nkey ESC\nkey 2\n";

constexpr int kStakeoutPoints = 100000;

struct Run {
  int status = -1;
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long peakKiB = 0;
};

// Runs `args` with HOME at `home` and without a desktop display; its output goes to `log`.
Run RunProcess(const std::vector<std::string>& args, const fs::path& home, const fs::path& log) {
  std::vector<std::string> env;
  const auto dropped = [](const std::string& entry) {
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=",
                             "XDG_STATE_HOME=", "XDG_CACHE_HOME="})
      if (entry.rfind(name, 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!dropped(*e)) env.emplace_back(*e);
  env.push_back("HOME=" + home.string());
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Run run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.userSeconds = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
  run.systemSeconds = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
  run.peakKiB = usage.ru_maxrss;
  return run;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A DXF of 100 MB or more among the shared test data; empty when there is none.
fs::path SharedBigDrawing() {
  const fs::path data = marvek::testing::TestDataDir();
  std::error_code ec;
  if (data.empty()) return {};
  for (const auto& entry : fs::recursive_directory_iterator(data, ec)) {
    const fs::path& p = entry.path();
    if (entry.is_regular_file(ec) && (p.extension() == ".dxf" || p.extension() == ".DXF") &&
        entry.file_size(ec) >= 100'000'000)
      return p;
  }
  return {};
}

// The scratch data root with the demo site on the big drawing, made once for every benchmark of
// the program; removed at the exit.
struct Site {
  fs::path scratch, home, bin, map, root, plan;
  double drawingBytes = 0;
  std::string error;

  Site() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/marvek-wo-bench-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      error = "no scratch folder in " + base;
      return;
    }
    scratch = name.data();
    home = scratch / "home";
    fs::create_directories(home);
    bin = fs::read_symlink("/proc/self/exe").parent_path();
    if (!marvek::testing::HavePythonModule("ezdxf")) {
      error = "python3-ezdxf is not installed: the demo site's drawings cannot be made";
      return;
    }
    const fs::path log = scratch / "setup.log";
    if (!Ok(RunProcess({(bin / "ComRegister").string(), (bin / "liboutside_csdb.so").string(),
                        (bin / "liboutside_transformer.so").string()},
                       home, log)))
      return;
    root = home / "Demo Data";
    if (!Ok(RunProcess({(bin / "MarvekDemoSetup").string(), root.string()}, home, log))) return;
    const fs::path source = marvek::testing::SourceDir();
    if (!Ok(RunProcess({"/usr/bin/python3", (source / "scripts/demo_site.py").string(), root.string()}, home, log)))
      return;
    plan = root / "Demo/Designs/Plan";
    const fs::path script = marvek::testing::WriteFile(scratch / "first-run.txt", kFirstRun);
    if (!Ok(RunProcess({(bin / "Marvek").string(), "--headless", "--script", script.string()}, home, log))) return;
    map = marvek::testing::WriteFile(scratch / "open.txt", kOpenWorkOrder);
    // The map of the demo's own drawing, to tell the big drawing's from.
    if (!Ok(Open(scratch / "small"))) return;
    const std::string small = ReadAll(scratch / "small/map.png");

    const fs::path drawing = plan / "Plan.dxf";
    fs::remove(drawing);
    if (const fs::path shared = SharedBigDrawing(); !shared.empty()) {
      fs::copy_file(shared, drawing);
    } else {
      std::fprintf(stderr, "WorkOrderOpen: no DXF of 100 MB in the test data; writing one (about a minute)\n");
      if (!Ok(RunProcess({"/usr/bin/python3", (source / "scripts/dxf_big_drawing.py").string(), drawing.string()},
                         home, log)))
        return;
    }
    drawingBytes = static_cast<double>(fs::file_size(drawing));
    WriteStakeoutList(plan / "Stakeout.csv");
    if (!Ok(Open(scratch / "big"))) return;
    const std::string big = ReadAll(scratch / "big/map.png");
    if (small.empty() || big.empty() || small == big)
      error = "the work order's map does not show the big drawing (its screenshot is the small drawing's)";
  }
  ~Site() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
  }

  Run Open(const fs::path& shots) const {
    fs::remove_all(shots);
    return RunProcess({(bin / "Marvek").string(), "--headless", "--script", map.string(), "--screenshots",
                       shots.string()},
                      home, scratch / "open.log");
  }

  bool Ok(const Run& run) {
    if (run.status == 0) return true;
    error = "a set-up step failed (status " + std::to_string(run.status) + "): " +
            ReadAll(scratch / "setup.log").substr(0, 2000) + ReadAll(scratch / "open.log").substr(0, 2000);
    return false;
  }

  // Points spread over the site: name, northing, easting, elevation, code.
  static void WriteStakeoutList(const fs::path& path) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> north(5000, 5100), east(1000, 1130), height(100, 103);
    std::string text;
    char line[96];
    for (int i = 1; i <= kStakeoutPoints; ++i) {
      std::snprintf(line, sizeof line, "P%d,%.3f,%.3f,%.3f,PAD\r\n", i, north(random), east(random), height(random));
      text += line;
    }
    marvek::testing::WriteFile(path, text);
  }
};

const Site& TheSite() {
  static const Site site;
  return site;
}

// Drops the pages of `path` (written out first) from the page cache.
bool DropFromPageCache(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool dropped = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return dropped;
}

// The whole process: start, the work order opened on the big drawing and its map drawn, exit;
// `cold`: the drawing dropped from the page cache before each open.
void TimeOpen(benchmark::State& state, bool cold) {
  const Site& site = TheSite();
  if (!site.error.empty()) {
    state.SkipWithError(site.error.c_str());
    return;
  }
  long peakKiB = 0;
  double user = 0, system = 0;
  for (auto _ : state) {
    if (cold && !DropFromPageCache(site.plan / "Plan.dxf")) {
      state.SkipWithError("the drawing could not be dropped from the page cache");
      return;
    }
    const Run run = site.Open(site.scratch / "timed");
    if (run.status != 0) {
      state.SkipWithError(("the program ended with status " + std::to_string(run.status)).c_str());
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    peakKiB = std::max(peakKiB, run.peakKiB);
    user += run.userSeconds;
    system += run.systemSeconds;
  }
  const double peakBytes = static_cast<double>(peakKiB) * 1024.0;
  state.counters["drawing_MB"] = site.drawingBytes / 1e6;
  state.counters["peak_MiB"] = peakBytes / (1024.0 * 1024.0);
  state.counters["peak_per_drawing"] = peakBytes / site.drawingBytes;
  state.counters["user_s"] = benchmark::Counter(user, benchmark::Counter::kAvgIterations);
  state.counters["sys_s"] = benchmark::Counter(system, benchmark::Counter::kAvgIterations);
}
void BM_OpenLargeWorkOrder(benchmark::State& state) { TimeOpen(state, false); }
void BM_OpenLargeWorkOrderCold(benchmark::State& state) { TimeOpen(state, true); }
BENCHMARK(BM_OpenLargeWorkOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenLargeWorkOrderCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
