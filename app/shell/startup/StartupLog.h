#pragma once
// The shell's log of what stand-ins did in place of parts not built yet (a library that could not
// load, a menu operation): each line is kept for the run and, while a trace file is open
// (OpenStartupTrace), written to it as well.

#include <string>
#include <string_view>
#include <vector>

namespace marvek::shell {

void LogStartup(std::string_view line);
// The lines logged so far in this run.
std::vector<std::string> StartupLogLines();
void ClearStartupLog();
// Also writes every line to the file (UTF-8 path); false when it cannot be opened.
bool OpenStartupTrace(const std::string& path);

}  // namespace marvek::shell
