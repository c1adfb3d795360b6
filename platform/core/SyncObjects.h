#pragma once
// Internal to platform/core: the waitable objects behind handles, shared by Sync.cpp and Thread.cpp.

#include <memory>
#include <vector>

#include "platform/core/Sync.h"

namespace marvek::detail {

// State guarded by the dispatcher's lock; change it only through Signal and Unsignal.
struct WaitableObject {
  enum class Kind { Event, Thread, Mutex };
  Kind kind = Kind::Event;
  bool manualReset = true;
  bool signaled = false;
};

void Signal(WaitableObject& object);
void Unsignal(WaitableObject& object);
bool IsSignaled(const WaitableObject& object);

HANDLE AddHandle(std::shared_ptr<WaitableObject> object);
// A wait on a mutex handle (Kind::Mutex), which does not go through the dispatcher
// (NamedMutex.cpp).
DWORD WaitForMutex(WaitableObject& mutex, DWORD timeoutMs);
std::shared_ptr<WaitableObject> FromHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

}  // namespace marvek::detail
