/*
 * Loads extension modules, keeps their event registrations and delivers events to them. A list
 * owns its modules, and a module owns one linked chain of registrations per event type; modules
 * outside see both as handle numbers. Fire walks the modules in list order and stops at the first
 * refusal. A handler may unregister or fire again while this runs, so the list counts nested
 * deliveries and removed links are freed when the outermost one ends. The log should be opened
 * before loading, so that the results of loading are recorded.
 */
#include "app/shell/extensions/ExtensionModules.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "common/files/WindowsFile.h"
#include "platform/core/HandleTable.h"
#include "platform/core/Time.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

constexpr const char16_t* kNotRegistered = u"Event unregistered that is not currently registered.";

const char16_t* LevelText(ExtLogLevel level) { return level == ExtLogLevel::Info ? u"Info" : u"Error"; }

// The file name without folder and last extension.
CString ModuleName(const CString& path) {
  // ReverseFind gives -1 when there is no separator, so a bare file name starts at 0.
  // "C:\Ext\MRVE_Tool.v2.DLL" becomes "MRVE_Tool.v2", as just the last extension is dropped.
  int start = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1;
  CString name = path.Mid(start);
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

}  // namespace

// ---- module ---------------------------------------------------------------------------------------

CExtModule::CExtModule(CExtModuleList* list, const CString& path)
    : m_list(list), m_path(path), m_name(ModuleName(path)) {
  // The handle must exist before Load, which passes it to the module's initialization so that the
  // module can already register events there.
  m_handle = marvek::ProcessHandleTable().Add(this, MRV_HANDLE_MODULE);
}

// The library goes first, while its handle and registrations are still there for its destroy
// function to use. The handle is withdrawn last.
CExtModule::~CExtModule() {
  Unload();
  ClearEvents();
  marvek::ProcessHandleTable().Remove(m_handle, MRV_HANDLE_MODULE);
}

// With named false the line carries the program's name in place of the module's, as for a library
// that could not be opened or lacks an export.
void CExtModule::Log(bool named, ExtLogLevel level, const CString& message) const {
  (m_list ? *m_list : ExtensionModuleList()).Log(named ? this : nullptr, level, message);
}

CExtModule* CExtModule::FromHandle(std::uint32_t handle) {
  return static_cast<CExtModule*>(marvek::ProcessHandleTable().Get(handle, MRV_HANDLE_MODULE));
}

// The library stays in a local variable until all checks have passed, and m_library is filled at
// the end. A module that is refused is therefore not treated as loaded, and Unload does not call
// its destroy function.
bool CExtModule::Load() {
  if (IsLoaded()) return true;
  marvek::Module library = marvek::Module::Load(m_path.ToUtf8());
  if (!library) {
    LogF(false, ExtLogLevel::Error, u"Unable to load extension module '%s'.", m_name);
    return false;
  }
  const auto initialize = library.Find<MRVE_INITIALIZE>("MRVE_Intialize");
  if (!initialize) {
    LogF(false, ExtLogLevel::Error,
                         u"'MRVE_Intialize' function not exported in module '%s'.  Module unloaded.", m_name);
    return false;
  }
  // The language's name is readable through the API library during the call only.
  CString language = LoadResString(6417);
  const std::uint32_t text =
      marvek::ProcessHandleTable().Add(const_cast<char16_t*>(language.GetString()), MRV_HANDLE_TEXT);
  const MRV_INITDATA init{MRV_API_VERSION, 0, text, m_handle, MRV_ATTRIBUTE_COUNT, MRV_ATTRIBUTE_LENGTH};
  // Starts at 0, so a module that accepts but reports no version is refused by the version check
  // below. A version equal to or above the program's passes.
  std::uint32_t version = 0;
  const std::int32_t accepted = initialize(&init, &version);
  marvek::ProcessHandleTable().Remove(text, MRV_HANDLE_TEXT);
  if (accepted == 0) {
    Log(true, ExtLogLevel::Error, u"Module unloaded because 'MRVE_Intialize' returned FALSE.");
    return false;
  }
  if (version < MRV_API_VERSION) {
    LogF(true, ExtLogLevel::Error, u"Module unloaded because it used an unsupported API version of %08X.",
                         version);
    return false;
  }
  Log(true, ExtLogLevel::Info, u"Module successfully loaded and initialized.");
  m_library = std::move(library);
  return true;
}

// Destroy calls this before it deletes the module, and the destructor calls it again; the second
// call finds nothing loaded and returns.
void CExtModule::Unload() {
  if (!IsLoaded()) return;
  if (const auto destroy = m_library.Find<MRVE_DESTROY>("MRVE_Destroy")) {
    destroy(m_handle);
  } else {
    LogF(false, ExtLogLevel::Error, u"'MRVE_Destroy' function not exported in module '%s'.", m_name);
  }
  // Must come after the destroy call, whose code lies in the library.
  m_library.Free();
  Log(true, ExtLogLevel::Info, u"Module successfully unloaded.");
}

// New registrations go to the head of the chain, so handlers registered as A, B, C are called as
// C, B, A. Registering the same handler twice gives two registrations, and both are called.
std::uint32_t CExtModule::RegisterEvent(MRV_EVENTTYPE type, MRV_EVENTHANDLER handler, void* context) {
  if (!handler) return 0;
  auto* item = new EVENTITEM{this, handler, context, type, 0};
  item->handle = marvek::ProcessHandleTable().Add(item, MRV_HANDLE_REGISTRATION);
  // A handle of 0 means that the table did not take the item. It is deleted because nobody could
  // unregister it.
  if (item->handle == 0) {
    delete item;
    return 0;
  }
  Link*& head = m_events[type];
  auto* link = new Link{item, nullptr, head, false};
  if (head) head->previous = link;
  head = link;
  return item->handle;
}

// A link marked dead counts as not found, so a registration can't be removed a second time while
// it waits to be freed.
CExtModule::Link* CExtModule::FindLink(const EVENTITEM* item) const {
  const auto chain = m_events.find(item->type);
  if (chain == m_events.end()) return nullptr;
  for (Link* link = chain->second; link; link = link->next)
    if (link->item == item) return link->dead ? nullptr : link;
  return nullptr;
}

bool CExtModule::UnregisterEvent(std::uint32_t registration) {
  auto* item = static_cast<EVENTITEM*>(marvek::ProcessHandleTable().Get(registration, MRV_HANDLE_REGISTRATION));
  // The handle may belong to another module's registration; such an item is refused here and left
  // alone.
  Link* link = item && item->module == this ? FindLink(item) : nullptr;
  if (!link) {
    Log(false, ExtLogLevel::Error, kNotRegistered);
    return false;
  }
  // The handle goes at once, even if the link has to stay until the delivery ends, so the number
  // stops working for the module immediately.
  marvek::ProcessHandleTable().Remove(item->handle, MRV_HANDLE_REGISTRATION);
  if (m_list && m_list->IsDelivering()) {
    link->dead = true;  // a delivery may be standing on it; freed when the outermost one ends
  } else {
    FreeLink(item->type, link);
  }
  return true;
}

// A link without a predecessor is the head, so the map entry must move on to the next one. An
// entry whose chain has become empty is erased; ClearEvents relies on this to finish.
void CExtModule::FreeLink(MRV_EVENTTYPE type, Link* link) {
  const auto chain = m_events.find(type);
  if (link->previous) {
    link->previous->next = link->next;
  } else if (chain != m_events.end()) {
    chain->second = link->next;
  }
  if (link->next) link->next->previous = link->previous;
  if (chain != m_events.end() && !chain->second) m_events.erase(chain);
  // Links freed through ClearEvents were not unregistered before, so their handle is still in the
  // table and must go before the item it points to.
  marvek::ProcessHandleTable().Remove(link->item->handle, MRV_HANDLE_REGISTRATION);
  delete link->item;
  delete link;
}

// Collects the dead links before freeing any, because FreeLink deletes links and may erase map
// entries that the loops above it are still walking over.
void CExtModule::FreeDeadLinks() {
  std::vector<std::pair<MRV_EVENTTYPE, Link*>> dead;
  for (const auto& [type, head] : m_events)
    for (Link* link = head; link; link = link->next)
      if (link->dead) dead.emplace_back(type, link);
  for (const auto& [type, link] : dead) FreeLink(type, link);
}

// Takes the head of the first chain until the map is empty. This frees links at once, so it must
// not run while a delivery is standing on one of them.
void CExtModule::ClearEvents() {
  while (!m_events.empty()) {
    const auto first = m_events.begin();
    FreeLink(first->first, first->second);
  }
}

// False means that a handler returned 0, and the handlers after it are not called. With no
// registration for the type the answer is true. A handler registered during the delivery goes in
// front of the current link and is first called for the next event.
bool CExtModule::Deliver(MRV_EVENTTYPE type, void* data) {
  const auto chain = m_events.find(type);
  if (chain == m_events.end()) return true;
  // Links are not freed while a delivery runs, so the next link stays valid across the handler.
  for (Link* link = chain->second; link; link = link->next) {
    if (link->dead) continue;
    if (link->item->handler(type, data, link->item->context) == 0) return false;
  }
  return true;
}

int CExtModule::RegistrationCount(MRV_EVENTTYPE type) const {
  const auto chain = m_events.find(type);
  int count = 0;
  if (chain != m_events.end())
    for (const Link* link = chain->second; link; link = link->next) count += link->dead ? 0 : 1;
  return count;
}

// ---- list ------------------------------------------------------------------------------------------

CExtModuleList::CExtModuleList() = default;

CExtModuleList::~CExtModuleList() { Destroy(); }

// An earlier log is closed before the new one replaces it. The folder and the file name are joined
// as they are, with no separator put between them.
void CExtModuleList::OpenLog(const CString& folder) {
  if (m_log) m_log->Close();
  m_log = std::make_unique<BufferedFile>();
  if (!m_log->Open((folder + kLogFileName).GetString(), WindowsFile::kWrite | WindowsFile::kCreate)) {
    m_log.reset();  // no log: the modules still load
    return;
  }
  m_log->SetNulTerminated(false);
  Log(nullptr, ExtLogLevel::Info, u"Initialized Extension Module Manager.");
}

void CExtModuleList::LoadModules(const CString& folder) {
  for (const std::string& path : marvek::FindModules(folder.ToUtf8(), "MRVE_*.DLL")) {
    auto module = std::make_unique<CExtModule>(this, CString(path));
    // A module that fails to load is destroyed at the end of this pass, together with any
    // registrations it made during its initialization. The others are kept in the order found,
    // which is also the order in which they get events.
    if (module->Load()) Append(std::move(module));
  }
}

CExtModule* CExtModuleList::Append(std::unique_ptr<CExtModule> module) {
  m_modules.push_back(std::move(module));
  return m_modules.back().get();
}

// Modules are unloaded one by one and their slots left null, so an event fired by a module while
// it shuts down skips those already gone. The log is closed last and thus still records the
// unloading. A second call finds nothing to do.
void CExtModuleList::Destroy() {
  for (std::unique_ptr<CExtModule>& module : m_modules) {
    module->Unload();
    module.reset();
  }
  m_modules.clear();
  if (!m_log) return;
  Log(nullptr, ExtLogLevel::Info, u"Destroyed Extension Module Manager.");
  m_log->Close();
  m_log.reset();
}

bool CExtModuleList::Fire(MRV_EVENTTYPE type, void* data) {
  // Counts this delivery on entry and takes it back on every way out, including the early return.
  // If a handler fires another event, the count goes from 1 to 2 and back to 1, and nothing is
  // freed; dead links go when it reaches 0.
  struct Depth {
    CExtModuleList& list;
    explicit Depth(CExtModuleList& l) : list(l) { ++list.m_deliveries; }
    ~Depth() {
      if (--list.m_deliveries > 0) return;
      for (const std::unique_ptr<CExtModule>& module : list.m_modules)
        if (module) module->FreeDeadLinks();
    }
  } depth(*this);
  for (std::size_t i = 0; i < m_modules.size(); ++i)
    if (m_modules[i] && !m_modules[i]->Deliver(type, data)) return false;
  return true;
}

// Without an open log the message is dropped. A line has the form "<time> [MRVE_Tool] Error:
// <message>", with the time in the user's format; a null module puts the program's name in the
// brackets.
void CExtModuleList::Log(const CExtModule* module, const CString& level, const CString& message) {
  if (!m_log) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const marvek::LocaleInfo locale = marvek::UserLocale();
  CString line;
  line.Format(u"%s [%s] %s: %s", CString(marvek::FormatTimePicture(now, locale.timeFormat, locale)),
              module ? module->Name() : CString(u"Marvek"), level, message);
  m_log->WriteLine(line.GetString());
  m_log->Flush();  // each line reaches the file, so a module that brings the program down leaves its trail
}

void CExtModuleList::Log(const CExtModule* module, ExtLogLevel level, const CString& message) {
  Log(module, CString(LevelText(level)), message);
}

// ---- the program's list ---------------------------------------------------------------------------

CExtModuleList& ExtensionModuleList() {
  // Never destroyed: shut-down empties it, and modules must not run during static destruction.
  static CExtModuleList* list = new CExtModuleList;
  return *list;
}

void StartExtensionModules() {
  OpenExtensionLog();
  LoadExtensionModules();
}

void OpenExtensionLog() { ExtensionModuleList().OpenLog(GetExeFolder()); }

void LoadExtensionModules() { ExtensionModuleList().LoadModules(GetExeFolder()); }

void DestroyExtensionModules() { ExtensionModuleList().Destroy(); }

bool FireExtensionEvent(MRV_EVENTTYPE type, void* data) { return ExtensionModuleList().Fire(type, data); }

// The number alone does not tell which module it belongs to, so the item is looked up for its
// owner, which then checks and removes it. An unknown or already removed number is logged under
// the program's name.
bool UnregisterExtensionEvent(std::uint32_t registration) {
  const auto* item =
      static_cast<const CExtModule::EVENTITEM*>(marvek::ProcessHandleTable().Get(registration, MRV_HANDLE_REGISTRATION));
  if (!item) {
    LogExtensionMessage(nullptr, ExtLogLevel::Error, kNotRegistered);
    return false;
  }
  return item->module->UnregisterEvent(registration);
}

// A null module, or one that belongs to no list, writes to the program's own list.
void LogExtensionMessage(const CExtModule* module, ExtLogLevel level, const CString& message) {
  CExtModuleList& list = module && module->List() ? *module->List() : ExtensionModuleList();
  list.Log(module, level, message);
}
