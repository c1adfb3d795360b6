#pragma once
// Internal to platform/core: the waitable objects behind handles, shared by Sync.cpp and Thread.cpp.

#include <memory>
#include <vector>

#include "platform/core/Sync.h"

namespace marvek::detail {

// State guarded by the dispatcher's lock; change it only through Signal and Unsignal.
struct WaitableObject {
  enum class Kind { Event, Thread };
  Kind kind = Kind::Event;
  bool manualReset = true;
  bool signaled = false;
};

void Signal(WaitableObject& object);
void Unsignal(WaitableObject& object);
bool IsSignaled(const WaitableObject& object);

HANDLE AddHandle(std::shared_ptr<WaitableObject> object);
std::shared_ptr<WaitableObject> FromHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

}  // namespace marvek::detail
