#pragma once
// A trace file written from many threads.
//
// Each call writes its text whole, in one write, under the log's lock, in the order in which the
// callers take the lock; nothing is buffered, so the file is complete up to the last line even
// when the process dies. While the log is closed every call is a cheap no-op.

#include <memory>
#include <string>
#include <string_view>

namespace marvek {

class TraceLog {
 public:
  enum class Mode { Append, Replace };

  TraceLog();
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Opens the file (a UTF-8 path), creating it; an open log is closed first. Replace empties an
  // existing file. False, and the log stays closed, when the file cannot be opened.
  bool Open(const std::string& path, Mode mode = Mode::Append);
  void Close();
  bool IsOpen() const;

  // Writes "<local date and time to the millisecond> [<thread>] <text>\n", for example
  // "2025-07-01 12:30:00.250 [reader] Port opened". The thread is the calling thread's name, or
  // its id when it has none. The time comes from the injectable clock.
  void Line(std::string_view text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Writes the bytes exactly as given, for callers that keep their own line format.
  void WriteRaw(std::string_view bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace marvek
