#pragma once
// The base of every object the library hands out as a handle (connections and devices). Each
// one is in the process's table of live objects from its construction to its destruction, so
// that a handle can be checked before it is used as an object.

#include "common/values/RefCount.h"

class CRtkObject : public ZtRefCount {
 public:
  CRtkObject();
  CRtkObject(const CRtkObject& other);
  CRtkObject& operator=(const CRtkObject&) = default;
  ~CRtkObject() override;
};

// True when `handle` is the address of a live CRtkObject; false for null, released and foreign
// values, without reading the memory they point at.
bool IsLiveRtkObject(const void* handle);
