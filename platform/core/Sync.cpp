// The wait dispatcher: one lock over the state of every waitable object and the list of blocked
// waiters, as in an operating-system kernel. A signal hands the object to the waiters in the
// order in which they started waiting; a wait-all takes its objects together under the lock.

#include "platform/core/Sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/SyncObjects.h"
#include "platform/core/WaitDispatcher.h"

namespace marvek::detail {

namespace {

struct WaitBlock {
  std::condition_variable wake;
  const std::vector<std::shared_ptr<WaitableObject>>* objects = nullptr;
  bool waitAll = false;
  bool satisfied = false;
  DWORD result = WAIT_TIMEOUT;
  // The manual clock whose advance alone ends this timed wait, while the thread sleeps on it.
  const void* timedOn = nullptr;
};

struct Dispatcher {
  std::mutex mutex;
  std::list<WaitBlock*> waiters;  // in the order in which they began to wait
  std::condition_variable waitersChanged;
  std::unordered_map<std::uint32_t, std::shared_ptr<WaitableObject>> handles;
  std::uint32_t lastHandle = 0;
};

Dispatcher& TheDispatcher() {
  // Never destroyed: threads may still wait or signal while static objects are torn down.
  static Dispatcher* dispatcher = new Dispatcher;
  return *dispatcher;
}

// Takes the objects for `block` when its condition holds. Lock held.
bool TrySatisfy(WaitBlock& block) {
  const auto& objects = *block.objects;
  if (block.waitAll) {
    if (objects.empty()) return false;
    for (const auto& object : objects)
      if (!object->signaled) return false;
    for (const auto& object : objects)
      if (!object->manualReset) object->signaled = false;
    block.result = WAIT_OBJECT_0;
    return true;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->signaled) {
      if (!objects[i]->manualReset) objects[i]->signaled = false;
      block.result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
      return true;
    }
  }
  return false;
}

bool Refers(const WaitBlock& block, const WaitableObject* object) {
  for (const auto& candidate : *block.objects)
    if (candidate.get() == object) return true;
  return false;
}

// Blocks until `block` is satisfied or the deadline on the current clock has passed.
DWORD Wait(std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll, DWORD timeoutMs) {
  Dispatcher& d = TheDispatcher();
  WaitBlock block;
  block.objects = &objects;
  block.waitAll = waitAll;
  std::unique_lock lock(d.mutex);
  if (TrySatisfy(block)) return block.result;
  if (timeoutMs == 0) return WAIT_TIMEOUT;
  Clock* clock = &CurrentClock();
  const bool timed = timeoutMs != INFINITE;
  std::uint64_t deadline = timed ? clock->MonotonicMs() + timeoutMs : 0;
  Clock* blockedOn = nullptr;  // the manual clock that would not move for this wait
  d.waiters.push_back(&block);
  d.waitersChanged.notify_all();
  for (;;) {
    if (block.satisfied) break;  // the signaller removed the block
    if (clock != &CurrentClock()) {
      // The clock was replaced: keep the remaining time on the new one.
      Clock* next = &CurrentClock();
      if (timed) {
        const std::uint64_t now = clock->MonotonicMs();
        const std::uint64_t left = deadline > now ? deadline - now : 0;
        deadline = next->MonotonicMs() + left;
      }
      clock = next;
    }
    if (timed && clock->MonotonicMs() >= deadline) {
      d.waiters.remove(&block);
      d.waitersChanged.notify_all();
      return WAIT_TIMEOUT;
    }
    if (timed && clock->IsManual() && clock != blockedOn) {
      // A clock that lets this thread's waits move time advances to the deadline. The advance
      // takes the dispatcher's lock to wake the others, so it runs without it, and what changed
      // meanwhile is checked again.
      lock.unlock();
      const bool advanced = clock->AdvanceForWait(deadline);
      lock.lock();
      if (!advanced) blockedOn = clock;
      continue;
    }
    if (!timed || clock->IsManual()) {
      if (timed) {
        block.timedOn = clock;
        d.waitersChanged.notify_all();
      }
      block.wake.wait(lock);
      block.timedOn = nullptr;
    } else {
      const std::uint64_t now = clock->MonotonicMs();
      block.wake.wait_for(lock, std::chrono::milliseconds(deadline > now ? deadline - now : 0));
    }
  }
  d.waitersChanged.notify_all();
  return block.result;
}

}  // namespace

void Signal(WaitableObject& object) {
  Dispatcher& d = TheDispatcher();
  std::lock_guard lock(d.mutex);
  object.signaled = true;
  for (auto it = d.waiters.begin(); it != d.waiters.end() && object.signaled;) {
    WaitBlock* block = *it;
    if (Refers(*block, &object) && TrySatisfy(*block)) {
      block->satisfied = true;
      it = d.waiters.erase(it);
      block->wake.notify_one();
    } else {
      ++it;
    }
  }
}

void Unsignal(WaitableObject& object) {
  std::lock_guard lock(TheDispatcher().mutex);
  object.signaled = false;
}

bool IsSignaled(const WaitableObject& object) {
  std::lock_guard lock(TheDispatcher().mutex);
  return object.signaled;
}

HANDLE AddHandle(std::shared_ptr<WaitableObject> object) {
  Dispatcher& d = TheDispatcher();
  std::lock_guard lock(d.mutex);
  // Handles are multiples of 4 below 2^32, never 0 and never INVALID_HANDLE_VALUE; a closed
  // handle's number comes back only after the whole range has been used.
  do {
    d.lastHandle += 4;
  } while (d.lastHandle == 0 || d.handles.count(d.lastHandle) != 0);
  d.handles.emplace(d.lastHandle, std::move(object));
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(d.lastHandle));
}

std::shared_ptr<WaitableObject> FromHandle(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value == 0 || value > 0xFFFFFFFFu) return nullptr;
  Dispatcher& d = TheDispatcher();
  std::lock_guard lock(d.mutex);
  auto it = d.handles.find(static_cast<std::uint32_t>(value));
  return it != d.handles.end() ? it->second : nullptr;
}

bool RemoveHandle(HANDLE handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value == 0 || value > 0xFFFFFFFFu) return false;
  std::shared_ptr<WaitableObject> object;  // released after the lock
  Dispatcher& d = TheDispatcher();
  std::lock_guard lock(d.mutex);
  auto it = d.handles.find(static_cast<std::uint32_t>(value));
  if (it == d.handles.end()) return false;
  object = std::move(it->second);
  d.handles.erase(it);
  return true;
}

void WakeTimedWaiters() {
  Dispatcher& d = TheDispatcher();
  std::lock_guard lock(d.mutex);
  for (WaitBlock* block : d.waiters) block->wake.notify_one();
}

bool WaitForBlockedThreads(std::size_t count, std::uint32_t guardMs) {
  Dispatcher& d = TheDispatcher();
  std::unique_lock lock(d.mutex);
  return d.waitersChanged.wait_for(lock, std::chrono::milliseconds(guardMs),
                                   [&] { return d.waiters.size() >= count; });
}

bool WaitForTimedWaiters(const void* clock, std::size_t count, std::uint32_t guardMs) {
  Dispatcher& d = TheDispatcher();
  std::unique_lock lock(d.mutex);
  return d.waitersChanged.wait_for(lock, std::chrono::milliseconds(guardMs), [&] {
    std::size_t n = 0;
    for (const WaitBlock* block : d.waiters)
      if (block->timedOn == clock) ++n;
    return n >= count;
  });
}

void SleepOnClock(std::uint32_t ms) {
  std::vector<std::shared_ptr<WaitableObject>> none;
  Wait(none, false, ms);
}

DWORD WaitForObjects(std::vector<std::shared_ptr<WaitableObject>>& objects, bool waitAll, DWORD timeoutMs) {
  return Wait(objects, waitAll, timeoutMs);
}

}  // namespace marvek::detail

using marvek::detail::FromHandle;
using marvek::detail::WaitableObject;

inline namespace marvek_platform {

HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (security != nullptr || name != nullptr) return nullptr;
  auto event = std::make_shared<WaitableObject>();
  event->manualReset = manualReset != FALSE;
  event->signaled = initialState != FALSE;
  return marvek::detail::AddHandle(std::move(event));
}

BOOL SetEvent(HANDLE event) {
  auto object = FromHandle(event);
  if (!object || object->kind != WaitableObject::Kind::Event) return FALSE;
  marvek::detail::Signal(*object);
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = FromHandle(event);
  if (!object || object->kind != WaitableObject::Kind::Event) return FALSE;
  marvek::detail::Unsignal(*object);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) { return marvek::detail::RemoveHandle(handle) ? TRUE : FALSE; }

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) { return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) return WAIT_FAILED;
  std::vector<std::shared_ptr<WaitableObject>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = FromHandle(handles[i]);
    if (!object) return WAIT_FAILED;
    if (object->kind == WaitableObject::Kind::Mutex) {
      // A mutex is waited for alone.
      return count == 1 ? marvek::detail::WaitForMutex(*object, timeoutMs) : WAIT_FAILED;
    }
    if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) return WAIT_FAILED;
    objects.push_back(std::move(object));
  }
  return marvek::detail::WaitForObjects(objects, waitAll != FALSE, timeoutMs);
}

}  // inline namespace marvek_platform

namespace marvek {

Event::Event(EventReset reset, EventState initial)
    : m_handle(CreateEvent(nullptr, reset == EventReset::Manual ? TRUE : FALSE,
                           initial == EventState::Signaled ? TRUE : FALSE, nullptr)) {
  if (m_handle == nullptr) throw std::bad_alloc();
}

Event::~Event() {
  if (m_handle != nullptr) CloseHandle(m_handle);
}

Event::Event(Event&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }

Event& Event::operator=(Event&& other) noexcept {
  if (this != &other) {
    if (m_handle != nullptr) CloseHandle(m_handle);
    m_handle = other.m_handle;
    other.m_handle = nullptr;
  }
  return *this;
}

void Event::Set() { SetEvent(m_handle); }
void Event::Reset() { ResetEvent(m_handle); }
bool Event::IsSet() const { return IsSignaled(m_handle); }
DWORD Event::Wait(DWORD timeoutMs) { return WaitForSingleObject(m_handle, timeoutMs); }

bool IsSignaled(HANDLE handle) {
  auto object = FromHandle(handle);
  return object && detail::IsSignaled(*object);
}

}  // namespace marvek

// Critical sections: a std::recursive_mutex built in place inside the record.

namespace {

std::recursive_mutex& MutexOf(CRITICAL_SECTION* section) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

}  // namespace

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

inline namespace marvek_platform {

void InitializeCriticalSection(CRITICAL_SECTION* section) { new (section->storage) std::recursive_mutex(); }
void DeleteCriticalSection(CRITICAL_SECTION* section) { MutexOf(section).~recursive_mutex(); }
void EnterCriticalSection(CRITICAL_SECTION* section) { MutexOf(section).lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) { return MutexOf(section).try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* section) { MutexOf(section).unlock(); }

}  // inline namespace marvek_platform
