#pragma once
// The library's diagnostic trace: a text file written only while it is open (when the switch
// file lies beside the host program). Writers test the trace flag first, so trace calls are
// cheap while the log is closed.

#include <atomic>
#include <initializer_list>

#include "platform/core/CString.h"

extern std::atomic<bool> g_traceOn;

// Opens the log at `path` (appending when it was begun today, else starting it anew) and
// writes "Program started". False, with the log closed, when the file cannot be written.
bool TraceOpen(const CString& path);
// Writes "Program ended" and closes the log.
void TraceClose();

void TraceLogList(const char16_t* format, std::initializer_list<marvek::FormatArg> args);

// Writes one line "GPS Driver - <local time>:  <text>". A format ending in "\n" ends the line
// with CR LF; lines are cut at 1024 UTF-16 units.
template <class... Args>
void TraceLog(const char16_t* format, const Args&... args) {
  if (!g_traceOn.load(std::memory_order_relaxed)) return;
  TraceLogList(format, {marvek::FormatArg(args)...});
}
