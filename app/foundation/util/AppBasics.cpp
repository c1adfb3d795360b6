#include "app/foundation/util/AppBasics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "app/foundation/util/FieldParser.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/system/Module.h"

namespace {

constexpr int kDataRootBufferSize = 260;
constexpr DWORD kIdleWaitSliceMs = 10000;

std::atomic<marvek::MainWindowChannel*> g_channel{nullptr};
std::atomic<MainWindowHandle> g_mainWindow{0};
std::atomic<std::uint32_t> g_lastTick{0};

std::mutex& DataRootMutex() {
  static std::mutex mutex;
  return mutex;
}

CString& PublishedDataRoot() {
  static CString folder;
  return folder;
}

// The recorded main window when it is still a window; clears the record otherwise.
marvek::MainWindowChannel* LiveMainWindow(MainWindowHandle& window) {
  window = g_mainWindow.load();
  marvek::MainWindowChannel* channel = g_channel.load();
  if (window != 0 && channel && channel->IsWindow(window)) return channel;
  g_mainWindow.store(0);
  return nullptr;
}

}  // namespace

CString LoadResString(unsigned id) { return CString(marvek::LoadResText(id)); }

bool IsUiThread() { return marvek::OnUiThread(); }

namespace marvek {

MainWindowChannel::~MainWindowChannel() = default;

MainWindowChannel* SetMainWindowChannel(MainWindowChannel* channel) { return g_channel.exchange(channel); }

void PublishDataRootFolder(const CString& folder) {
  std::lock_guard<std::mutex> lock(DataRootMutex());
  PublishedDataRoot() = folder;
}

CString PublishedDataRootFolder() {
  std::lock_guard<std::mutex> lock(DataRootMutex());
  return PublishedDataRoot();
}

std::intptr_t AnswerDataRootRequest(std::uintptr_t first, const CString& dataRoot) {
  auto** bufferAddress = reinterpret_cast<char16_t**>(first);
  if (!bufferAddress || !*bufferAddress) return 0;
  const int n = std::min(dataRoot.GetLength(), kDataRootBufferSize - 1);
  std::memcpy(*bufferAddress, dataRoot.GetString(), static_cast<std::size_t>(n) * sizeof(char16_t));
  (*bufferAddress)[n] = 0;
  return 1;
}

}  // namespace marvek

void SetMainWindowHandle(MainWindowHandle window) {
  marvek::MainWindowChannel* channel = g_channel.load();
  g_mainWindow.store(window != 0 && channel && channel->IsWindow(window) ? window : 0);
}

MainWindowHandle GetMainWindowHandle() { return g_mainWindow.load(); }

std::intptr_t SendToMainWindow(unsigned message, std::uintptr_t first) {
  MainWindowHandle window = 0;
  marvek::MainWindowChannel* channel = LiveMainWindow(window);
  if (!channel || !IsUiThread()) return 0;
  return channel->Send(window, message, first, 0);
}

std::intptr_t PostToMainWindow(unsigned message, std::uintptr_t first, std::intptr_t second) {
  MainWindowHandle window = 0;
  marvek::MainWindowChannel* channel = LiveMainWindow(window);
  if (!channel) return 0;
  return channel->Post(window, message, first, second) ? 1 : 0;
}

std::intptr_t RequestSoundFromMainWindow(int soundType) {
  const auto type = static_cast<std::uintptr_t>(soundType);
  return IsUiThread() ? SendToMainWindow(kMsgSoundRequest, type) : PostToMainWindow(kMsgSoundRequest, type, 0);
}

CString GetDataRootFromMainWindow() {
  if (!IsUiThread()) return marvek::PublishedDataRootFolder();
  char16_t buffer[kDataRootBufferSize] = {};
  char16_t* address = buffer;
  SendToMainWindow(kMsgDataRootRequest, reinterpret_cast<std::uintptr_t>(&address));
  buffer[kDataRootBufferSize - 1] = 0;
  return CString(buffer);
}

std::uint32_t GetTickCountSafe() {
  constexpr std::uint32_t kHalf = 0x7FFFFFFF;
  constexpr std::uint32_t kHour = 3600000;
  std::uint32_t t = GetTickCount();
  const std::uint32_t last = g_lastTick.load();
  if ((last > kHalf || t > kHalf) && t - last > kHour) t -= kHalf;
  g_lastTick.store(t);
  if (t < last && t - last + kHalf < kHour) return t + kHalf;
  return t;
}

bool GetModuleVersionString(const marvek::Module& module, CString& version) {
  version.Empty();
  if (!module.IsLoaded()) return false;
  const auto entry = module.FileVersion();
  if (!entry) return false;
  version = CString(*entry);
  return true;
}

bool GetModuleFileVersion(const marvek::Module& module, CString& version) {
  if (!GetModuleVersionString(module, version)) return false;
  version = NormalizeFileVersion(version);
  return true;
}

CString NormalizeFileVersion(const CString& version) {
  if (version.Find(u',') < 0) return version;
  CFieldParser parser(version, u",", false);
  parser.SetTrimBoth();
  CString joined;
  CString field;
  for (bool first = true; parser.NextField(field); first = false) {
    if (!first) joined += u'.';
    joined += field;
  }
  return joined;
}

void SplitVersionNumbers(const CString& version, int& major, int& minor, int& build) {
  const int dot = version.Find(u'.');
  major = _wtoi(version.Left(dot < 0 ? version.GetLength() : dot).GetString());
  const CString rest = dot < 0 ? CString() : version.Mid(dot + 1);
  minor = _wtoi(rest.GetString());
  const int blank = rest.Find(u' ');
  build = blank < 0 ? 0 : _wtoi(rest.Mid(blank + 1 + 5).GetString());  // after "Build"
}

bool GetProgramVersionNumbers(int& major, int& minor, int& build) {
  SplitVersionNumbers(CString(marvek::ProgramFileVersion()), major, minor, build);
  return true;
}

IdleThread::IdleThread() : m_event(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {
  HANDLE event = m_event;
  m_thread = std::make_unique<marvek::Thread>("idle", [event] {
    while (WaitForSingleObject(event, kIdleWaitSliceMs) == WAIT_TIMEOUT) {
    }
  });
}

IdleThread::~IdleThread() {
  if (m_thread) {
    SetEvent(m_event);
    m_thread->Join();
    m_thread.reset();
  }
  if (m_event) CloseHandle(m_event);
}

bool IdleThread::IsRunning() const { return m_thread && m_thread->Joinable(); }
