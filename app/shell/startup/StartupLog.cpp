/*
 * Keeps the run's log lines in one mutex-guarded list shared by the process and passes each to a
 * trace.
 */
#include "app/shell/startup/StartupLog.h"

#include <mutex>

#include "platform/core/TraceLog.h"

namespace marvek::shell {
namespace {

struct Log {
  std::mutex mutex;
  std::vector<std::string> lines;
  TraceLog trace;
};

// Built on first use, so logging during static initialization works too.
Log& TheLog() {
  static Log log;
  return log;
}

}  // namespace

void LogStartup(std::string_view line) {
  Log& log = TheLog();
  {
    std::lock_guard lock(log.mutex);
    log.lines.emplace_back(line);
  }
  log.trace.Line(line);
}

std::vector<std::string> StartupLogLines() {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  // The copy is made before the lock is released.
  return log.lines;
}

// Empties the kept lines only; the trace is untouched.
void ClearStartupLog() {
  Log& log = TheLog();
  std::lock_guard lock(log.mutex);
  log.lines.clear();
}

bool OpenStartupTrace(const std::string& path) { return TheLog().trace.Open(path); }

}  // namespace marvek::shell
