#pragma once
// What the exports share: the handle conversions, the library lock and the bounded text copy.

#include <mutex>

#include "libs/roverlink/Connection.h"

class CCorvane;
class CNmeaReceiver;
class CRtkReceiver;

namespace roverlink {

// A handle is the address of the object as a CRtkObject. The conversion looks it up among the
// live objects before it reads the object, then checks the class: a null, released or foreign
// handle, or one of the wrong kind, reads as null.
inline void* ToHandle(CRtkObject* object) { return object; }
template <class T>
T* FromHandle(void* handle) {
  return IsLiveRtkObject(handle) ? dynamic_cast<T*>(static_cast<CRtkObject*>(handle)) : nullptr;
}

// The library lock: held for the whole call by the exports that configure a receiver.
std::recursive_mutex& LibraryLock();
using LibraryGuard = std::lock_guard<std::recursive_mutex>;

// Copies `text` into `buffer` of `capacity` units, cut to capacity - 1 and always terminated;
// nothing for a null buffer.
void CopyOut(char16_t* buffer, int capacity, const CString& text);
void CopyOut(char16_t* buffer, int capacity, const char16_t* field, int fieldCapacity);

inline int Bool(bool value) { return value ? 1 : 0; }

}  // namespace roverlink
