#pragma once
// Handles, events and waits, critical sections and interlocked counts.
//
// Waitable objects (events, and the end of a Thread) are reached through HANDLE values: small
// numbers from a process-wide table, never pointers, so a stale or foreign handle makes a call
// fail instead of touching freed memory. A handle stays usable until CloseHandle; an object that
// is being waited on lives until the wait ends even if its handle is closed meanwhile.
//
// Every time-out runs on the injectable clock of platform/core/Clock.h.

#include <cstddef>
#include <cstdint>

#include "platform/core/WinTypes.h"

using HANDLE = void*;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

inline namespace marvek_platform {

// Creates an event; nullptr on failure. `security` must be null. Events are private to the
// process: a non-null `name` is refused (nullptr), since no caller shares events by name.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL CloseHandle(HANDLE handle);

// Waits until the object is signalled (WAIT_OBJECT_0) or `timeoutMs` ran out (WAIT_TIMEOUT).
// A signalled auto-reset event is reset by the wait that takes it. WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);

// Waits for any (waitAll FALSE: WAIT_OBJECT_0 + index of the first signalled handle) or all of
// `count` objects (waitAll TRUE: WAIT_OBJECT_0 once all are signalled at the same moment; auto-reset
// events are taken together, never one by one). WAIT_TIMEOUT when `timeoutMs` ran out; WAIT_FAILED
// for a bad handle, a count of 0 or above MAXIMUM_WAIT_OBJECTS, or a handle given twice to a wait-all.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

// Mutexes, private to the process (no name) or shared with other processes by name.
//
// CreateMutexW makes a mutex or, when one of that name exists (a handle to it is open in some
// process), opens it and sets ERROR_ALREADY_EXISTS; OpenMutexW opens one that exists and fails
// with ERROR_FILE_NOT_FOUND when no process holds a handle of that name. Names are compared as
// given (case counts). WaitForSingleObject acquires: WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_ABANDONED_0 when the previous owner ended (its process died, or its thread ended) without
// releasing - the caller then owns it. The owning thread may acquire again without blocking and
// releases as often as it acquired; ReleaseMutex by another thread fails with ERROR_NOT_OWNER.
// A mutex is waited for alone: WaitForMultipleObjects with one among several handles fails.
//
// Across processes: two files per name in the runtime folder (RuntimeFolder()): "<name>.mutex"
// on which every process with a handle open keeps a shared lock (so "exists" means some process
// holds a lock on it), and "<name>.owner", exclusively locked by the owning process and holding
// one byte that says whether it is held. Locks of a dead process go with it while the byte stays
// set, which the next owner reads as abandoned. The kernel's locks belong to the process, not the
// thread, so ownership within a process is counted here: an owner acquiring again only counts up,
// and the lock is given back at the last release. Waits of 0 and INFINITE are exact; other
// time-outs look every 10 ms of the current clock.
HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name);
HANDLE OpenMutexW(DWORD access, BOOL inheritHandle, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

}  // inline namespace marvek_platform

namespace marvek {

enum class EventReset { Manual, Auto };
enum class EventState { Unsignaled, Signaled };

// An event that owns its handle. Pass Handle() where a wait or a callee takes a HANDLE
// (cancel events, for instance); it stays valid while the Event lives.
class Event {
 public:
  explicit Event(EventReset reset, EventState initial = EventState::Unsignaled);
  ~Event();
  Event(Event&& other) noexcept;
  Event& operator=(Event&& other) noexcept;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when signalled; does not take an auto-reset event.
  bool IsSet() const;
  // WAIT_OBJECT_0 or WAIT_TIMEOUT.
  DWORD Wait(DWORD timeoutMs = INFINITE);
  HANDLE Handle() const { return m_handle; }

 private:
  HANDLE m_handle;
};

// True when the handle's object is signalled, without taking it; false for a bad handle.
bool IsSignaled(HANDLE handle);

}  // namespace marvek

// A recursive lock: the owning thread may enter it again and must leave it as often.
// Initialize before use and Delete after; the storage sits inside the record, so a section
// that is never deleted leaks nothing.
struct CRITICAL_SECTION {
  alignas(std::max_align_t) unsigned char storage[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

inline namespace marvek_platform {

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

}  // inline namespace marvek_platform

namespace marvek {

// A critical section that initialises and deletes itself.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&m_section); }
  ~CriticalSection() { DeleteCriticalSection(&m_section); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&m_section); }
  bool TryEnter() { return TryEnterCriticalSection(&m_section) != FALSE; }
  void Leave() { LeaveCriticalSection(&m_section); }
  CRITICAL_SECTION* Get() { return &m_section; }

 private:
  CRITICAL_SECTION m_section;
};

// Holds a critical section from construction to destruction.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section) { EnterCriticalSection(m_section); }
  explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(section.Get()) {}
  ~CriticalSectionLock() { LeaveCriticalSection(m_section); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};

}  // namespace marvek

inline namespace marvek_platform {

// Atomic operations on a 32-bit count, with full ordering. Increment and Decrement return the
// new value; Exchange, CompareExchange and ExchangeAdd return the value before the operation.
// A reference count decides to delete on the value Decrement returns, never on a second read.
inline LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

}  // inline namespace marvek_platform
