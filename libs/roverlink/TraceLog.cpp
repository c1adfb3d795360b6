#include "libs/roverlink/TraceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/Time.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/Sync.h"

std::atomic<bool> g_traceOn{false};

namespace {

constexpr int kMaxLineUnits = 1024;

marvek::CriticalSection& TraceLock() {
  static marvek::CriticalSection lock;
  return lock;
}

FILE*& TraceFile() {
  static FILE* file = nullptr;
  return file;
}

// The short date (as written to the file) and the time in the user's locale forms.
std::string DateLine(const SYSTEMTIME& t) {
  const marvek::LocaleInfo locale = marvek::UserLocale();
  return CString(marvek::FormatDatePicture(t, locale.shortDate, locale)).ToAnsi();
}

CString TimeText(const SYSTEMTIME& t) {
  const marvek::LocaleInfo locale = marvek::UserLocale();
  return CString(marvek::FormatTimePicture(t, locale.timeFormat, locale));
}

SYSTEMTIME LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}
void WriteRaw(FILE* file, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
}

}  // namespace

namespace {

// The trace names devices, streams and commands: only the user may read it (also a log kept
// from before, where the file system keeps modes), and programs started by the host do not
// inherit it.
FILE* OpenPrivately(const std::string& name, bool append) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
  if (fd < 0) return nullptr;
  ::fchmod(fd, 0600);
  FILE* file = ::fdopen(fd, append ? "ab" : "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

bool TraceOpen(const CString& path) {
  marvek::CriticalSectionLock guard(TraceLock());
  if (TraceFile() != nullptr) return true;
  const std::string name = path.ToUtf8();
  const std::string today = DateLine(LocalNow());

  // File systems here keep no reliable creation time: a log belongs to today when its first
  // line, the date line it was begun with, is today's date.
  bool keep = false;
  {
    std::ifstream existing(name, std::ios::binary);
    std::string first;
    if (existing && std::getline(existing, first)) {
      if (!first.empty() && first.back() == '\r') first.pop_back();
      keep = first == today;
    }
  }
  FILE* file = OpenPrivately(name, keep);
  if (file == nullptr) return false;
  if (!keep) WriteRaw(file, today + "\r\n");
  WriteRaw(file, "Program started\r\n");
  TraceFile() = file;
  g_traceOn.store(true);
  return true;
}

void TraceClose() {
  marvek::CriticalSectionLock guard(TraceLock());
  FILE* file = TraceFile();
  if (file == nullptr) return;
  WriteRaw(file, "Program ended\r\n");
  std::fclose(file);
  TraceFile() = nullptr;
  g_traceOn.store(false);
}

void TraceLogList(const char16_t* format, std::initializer_list<marvek::FormatArg> args) {
  marvek::CriticalSectionLock guard(TraceLock());
  FILE* file = TraceFile();
  if (file == nullptr) return;
  CString text;
  text.FormatList(format, args);
  if (text.GetLength() > kMaxLineUnits) text.Truncate(kMaxLineUnits);
  if (!text.IsEmpty() && text[text.GetLength() - 1] == u'\n') {
    text.Truncate(text.GetLength() - 1);
    text += u"\r\n";
  }
  CString line;
  line.Format(u"GPS Driver - %s:  %s", TimeText(LocalNow()), text);
  WriteRaw(file, line.ToAnsi());
}
