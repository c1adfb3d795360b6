#pragma once
// Small services that almost every part of the program uses: texts by number, the user-interface
// thread, the main window reached from any thread, a tick count that survives the wrap of the
// system's, the program's version, and an idle thread for progress windows.

#include <cstdint>
#include <memory>

#include "platform/core/CString.h"

namespace marvek {
class Module;
class Thread;
}  // namespace marvek

// ---- texts by number -------------------------------------------------------------------------------

// The text of a number from the language file; empty when the file lacks it.
CString LoadResString(unsigned id);

// ---- user-interface thread and main window ---------------------------------------------------------

// The calling thread is the user-interface thread.
bool IsUiThread();

// Private messages of the main window.
inline constexpr unsigned kMsgDataRootRequest = 0xA71A;  // first parameter: address of a pointer to 260 characters
inline constexpr unsigned kMsgSoundRequest = 0xA71B;     // first parameter: the sound type
inline constexpr unsigned kMsgWhiteBackground = 0xBC19;  // answered with the white brush, as WM_CTLCOLORDLG

using MainWindowHandle = std::uintptr_t;

namespace marvek {

// What the program needs of the window system to reach its main window. The toolkit installs
// one over its message queues; tests install a fake.
class MainWindowChannel {
 public:
  virtual ~MainWindowChannel();
  virtual bool IsWindow(MainWindowHandle window) = 0;
  // Delivers the message at once and returns the window's answer (user-interface thread only).
  virtual std::intptr_t Send(MainWindowHandle window, unsigned message, std::uintptr_t first, std::intptr_t second) = 0;
  // Queues the message for the window's thread; false when it could not be queued.
  virtual bool Post(MainWindowHandle window, unsigned message, std::uintptr_t first, std::intptr_t second) = 0;
};

// Installs the channel (not owned); null removes it. Returns the previous one.
MainWindowChannel* SetMainWindowChannel(MainWindowChannel* channel);

// The data-root folder as worker threads see it: the application publishes it whenever it
// changes, and any thread may read it.
void PublishDataRootFolder(const CString& folder);
CString PublishedDataRootFolder();

// The main window's answer to kMsgDataRootRequest: copies at most 259 characters of the folder
// and a null into the buffer the first parameter points at; returns 1.
std::intptr_t AnswerDataRootRequest(std::uintptr_t first, const CString& dataRoot);

}  // namespace marvek

// Records the main window when it is a window, else null.
void SetMainWindowHandle(MainWindowHandle window);
MainWindowHandle GetMainWindowHandle();
// On the user-interface thread: sends the message (second parameter 0) and returns the answer.
// On any other thread, or when the main window is gone (the record is then cleared): 0.
std::intptr_t SendToMainWindow(unsigned message, std::uintptr_t first);
// Posts the message; 0 when the main window is gone (the record is then cleared).
std::intptr_t PostToMainWindow(unsigned message, std::uintptr_t first, std::intptr_t second);
// The sound request: sent on the user-interface thread, posted from others.
std::intptr_t RequestSoundFromMainWindow(int soundType);
// The application's data-root folder: asked of the main window on the user-interface thread; on
// other threads the copy published with marvek::PublishDataRootFolder.
CString GetDataRootFromMainWindow();

// ---- time and version ------------------------------------------------------------------------------

// Milliseconds that keep counting across the wrap of the 32-bit tick count; intervals are
// differences of two results.
std::uint32_t GetTickCountSafe();

// The version entry of a module ("MarvekFileVersion"); false when it has none.
bool GetModuleVersionString(const marvek::Module& module, CString& version);
// The same with fields written with commas joined by points ("2, 6, 1, 44" gives "2.6.1.44").
bool GetModuleFileVersion(const marvek::Module& module, CString& version);
// A version text written with commas ("2, 6, 1, 44") as fields joined by points ("2.6.1.44");
// other texts as they are.
CString NormalizeFileVersion(const CString& version);
// Splits a version text "2.61 Build 44" into its numbers (`GetProgramVersionNumbers` reads the
// program's own).
void SplitVersionNumbers(const CString& version, int& major, int& minor, int& build);
bool GetProgramVersionNumbers(int& major, int& minor, int& build);

// ---- idle thread -----------------------------------------------------------------------------------

// A worker thread that does nothing until the object is destroyed.
class IdleThread {
 public:
  IdleThread();
  ~IdleThread();
  IdleThread(const IdleThread&) = delete;
  IdleThread& operator=(const IdleThread&) = delete;
  bool IsRunning() const;

 private:
  void* m_event = nullptr;
  std::unique_ptr<marvek::Thread> m_thread;
};
