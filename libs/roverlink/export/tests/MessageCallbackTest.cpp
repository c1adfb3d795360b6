// The host's display of the library's messages, through the shared library loaded as a host
// loads it: a receiver with firmware 1.00 refuses the pass-through to its ports, and the reason
// reaches the callback the host registered.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/tests/PtyReceiver.h"
#include "libs/roverlink/tests/CannedReplies.h"

namespace {

std::mutex g_lock;
std::vector<std::u16string> g_messages;

void RecordMessage(const char16_t* text) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_messages.emplace_back(text);
}

std::vector<std::u16string> Messages() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_messages;
}

// libroverlink.so loaded by path, with its own copy of everything inside it.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  template <class Function>
  Function* Export(const char* name) const {
    return reinterpret_cast<Function*>(::dlsym(handle_, name));
  }

 private:
  void* handle_;
};

// The library's export of that name, typed as the header declares it.
#define ROVERLINK_EXPORT(library, name) (library).Export<decltype(name)>(#name)

TEST(RoverlinkMessageCallback, AReceiverRefusedForItsFirmwareTellsTheHostWhy) {
  PtyReceiver pty;
  ASSERT_TRUE(pty.Start(8));
  canned::InstallAll(pty.Simulator(), "KVN610  ", "00100");

  LoadedLibrary library(ROVERLINK_LIBRARY_PATH);
  ASSERT_TRUE(library.Loaded()) << ::dlerror();
  auto setMessageCallback = ROVERLINK_EXPORT(library, rtkSetMessageCallback);
  auto initialize = ROVERLINK_EXPORT(library, rtkInitializeDLL);
  auto cleanup = ROVERLINK_EXPORT(library, rtkCleanupDLL);
  auto createComConnection = ROVERLINK_EXPORT(library, rtkCreateComConnection);
  auto createConnection = ROVERLINK_EXPORT(library, rtkCreateConnection);
  auto connectToReceiver = ROVERLINK_EXPORT(library, rtkConnectToReceiver);
  auto openConnection = ROVERLINK_EXPORT(library, rtkOpenConnection);
  auto unUseObject = ROVERLINK_EXPORT(library, rtkUnUseObject);
  for (void* function : {reinterpret_cast<void*>(setMessageCallback), reinterpret_cast<void*>(initialize),
                         reinterpret_cast<void*>(cleanup), reinterpret_cast<void*>(createComConnection),
                         reinterpret_cast<void*>(createConnection), reinterpret_cast<void*>(connectToReceiver),
                         reinterpret_cast<void*>(openConnection), reinterpret_cast<void*>(unUseObject)})
    ASSERT_NE(function, nullptr);

  initialize();
  setMessageCallback(&RecordMessage);
  RTK_COMSETTINGS settings{};
  settings.port = 8;
  settings.baudRate = 38400;
  void* com = createComConnection(&settings);
  ASSERT_NE(com, nullptr);
  RTK_HRECEIVER receiver = connectToReceiver(0, 0, com, nullptr);
  ASSERT_NE(receiver, nullptr);
  unUseObject(com);  // the receiver holds its own reference
  void* port = createConnection(receiver, u"Type=2;Port=3;BaudRate=38400");
  ASSERT_NE(port, nullptr);

  EXPECT_EQ(openConnection(port), 0);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{
                            u"You must have Version 1.01 or later of the receiver firmware to use this software."});

  // Without a callback the refusal goes to the trace only.
  setMessageCallback(nullptr);
  EXPECT_EQ(openConnection(port), 0);
  EXPECT_EQ(Messages().size(), 1u);

  EXPECT_EQ(unUseObject(port), 1);
  EXPECT_EQ(unUseObject(receiver), 1);
  cleanup();
}

}  // namespace
