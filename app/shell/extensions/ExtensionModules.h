#pragma once
// Extension modules: libraries of other parties named "MRVE_*.so" in the program's folder, loaded
// at start-up and unloaded at shut-down. Each accepts or refuses in its "MRVE_Intialize" and may
// register handlers for the program's events (outside/marvekapi/MarvekApi.h), which
// FireExtensionEvent offers to the modules in load order and, within a module, newest
// registration first; the first handler that answers 0 refuses the event. Every step is written
// to "MRVExtModLog.txt" beside the program.
//
// Registrations and modules are known to modules by 32-bit handles of the process's handle table.
// A registration dropped while an event is being delivered is only marked dead: delivery skips it
// and it is freed once the outermost delivery ends; it counts as unregistered at once.
//
// User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "outside/marvekapi/MarvekApi.h"
#include "platform/core/CString.h"
#include "platform/core/system/Module.h"

class BufferedFile;
class CExtModuleList;

enum class ExtLogLevel { Info, Error };

class CExtModule {
 public:
  // One registration; its handle is what the module holds.
  struct EVENTITEM {
    CExtModule* module;
    MRV_EVENTHANDLER handler;
    void* context;
    MRV_EVENTTYPE type;
    std::uint32_t handle;
  };

  // A module of this file (not loaded yet). Its name is the file name without folder and last
  // extension. The module is known by its handle from construction to destruction.
  CExtModule(CExtModuleList* list, const CString& path);
  // Unloads the module and drops its registrations.
  ~CExtModule();
  CExtModule(const CExtModule&) = delete;
  CExtModule& operator=(const CExtModule&) = delete;

  // Loads the library and runs its "MRVE_Intialize"; true when it accepted with a supported API
  // version. Each failure is logged and leaves the library unloaded.
  bool Load();
  // Runs "MRVE_Destroy" and unloads the library (nothing when not loaded).
  void Unload();
  bool IsLoaded() const { return m_library.IsLoaded(); }

  // A new registration (any type is taken), put first in its type's chain; returns its handle.
  std::uint32_t RegisterEvent(MRV_EVENTTYPE type, MRV_EVENTHANDLER handler, void* context);
  // Drops a registration of this module; false (and a log line) when it is not registered.
  bool UnregisterEvent(std::uint32_t registration);
  // Offers the event to this module's handlers of its type, newest first; false when one refused.
  bool Deliver(MRV_EVENTTYPE type, void* data);

  const CString& Name() const { return m_name; }
  CExtModuleList* List() const { return m_list; }
  const CString& Path() const { return m_path; }
  std::uint32_t Handle() const { return m_handle; }
  // The number of live registrations of a type.
  int RegistrationCount(MRV_EVENTTYPE type) const;

  // The module a handle names; null for 0 or a handle that names no module.
  static CExtModule* FromHandle(std::uint32_t handle);

 private:
  friend class CExtModuleList;
  struct Link {
    EVENTITEM* item;
    Link* previous;
    Link* next;
    bool dead;
  };
  Link* FindLink(const EVENTITEM* item) const;
  // Unlinks and frees a link and its item.
  void FreeLink(MRV_EVENTTYPE type, Link* link);
  // Frees the dead links (after the outermost delivery).
  void FreeDeadLinks();
  void ClearEvents();
  // A log line in this module's list, under this module's name when `named`.
  void Log(bool named, ExtLogLevel level, const CString& message) const;
  template <class... Args>
  void LogF(bool named, ExtLogLevel level, const char16_t* format, const Args&... args) const {
    CString message;
    message.Format(format, args...);
    Log(named, level, message);
  }

  CExtModuleList* m_list;
  marvek::Module m_library;
  CString m_path;
  CString m_name;
  std::uint32_t m_handle = 0;
  std::map<MRV_EVENTTYPE, Link*> m_events;  // the head of each type's chain, newest first
};

// The program's module list with the log.
class CExtModuleList {
 public:
  static constexpr const char16_t* kLogFileName = u"MRVExtModLog.txt";

  CExtModuleList();
  ~CExtModuleList();
  CExtModuleList(const CExtModuleList&) = delete;
  CExtModuleList& operator=(const CExtModuleList&) = delete;

  // Creates (truncating) the log in `folder` (ending with a separator) and logs the start.
  void OpenLog(const CString& folder);
  // Loads every "MRVE_*" module of `folder` in the folder's order; those that load are appended.
  void LoadModules(const CString& folder);
  // Unloads and deletes every module in list order, logs the end and closes the log.
  void Destroy();

  // Appends a module (loaded or not); returns it.
  CExtModule* Append(std::unique_ptr<CExtModule> module);
  const std::vector<std::unique_ptr<CExtModule>>& Modules() const { return m_modules; }

  bool Fire(MRV_EVENTTYPE type, void* data);
  bool IsDelivering() const { return m_deliveries > 0; }

  // One log line "<time> [<module or Marvek>] <level>: <message>", written while the log is open.
  void Log(const CExtModule* module, const CString& level, const CString& message);
  void Log(const CExtModule* module, ExtLogLevel level, const CString& message);

 private:
  std::vector<std::unique_ptr<CExtModule>> m_modules;
  std::unique_ptr<BufferedFile> m_log;
  int m_deliveries = 0;
};

// The program's one list.
CExtModuleList& ExtensionModuleList();

// Opens the log and loads the modules of the program's folder (start-up).
void StartExtensionModules();
void OpenExtensionLog();
void LoadExtensionModules();
// Unloads every module and closes the log (shut-down).
void DestroyExtensionModules();

// Offers an event to the modules; false when a handler refused it (true when nobody listens).
bool FireExtensionEvent(MRV_EVENTTYPE type, void* data);

// Drops a registration by its handle: false, with a log line, when it names no live registration.
bool UnregisterExtensionEvent(std::uint32_t registration);

void LogExtensionMessage(const CExtModule* module, ExtLogLevel level, const CString& message);
// The message formatted by the printf rules (CString::Format), as long as it comes out.
template <class... Args>
void LogExtensionMessageF(const CExtModule* module, ExtLogLevel level, const char16_t* format, const Args&... args) {
  CString message;
  message.Format(format, args...);
  LogExtensionMessage(module, level, message);
}
