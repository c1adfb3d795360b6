#pragma once
// A point value with a name and a code text, as pick lists and point files carry it.

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

struct NamedLocation {
  CLocation location;  // default: x = y = 0, z null
  CString name;
  CString code;

  NamedLocation() = default;
  NamedLocation(const CLocation& where, const CString& pointName, const CString& codeText)
      : location(where), name(pointName), code(codeText) {}

  // x, y and z null, both texts empty.
  void Clear() {
    location = CLocation(kNullValue, kNullValue, kNullValue);
    name.Empty();
    code.Empty();
  }
};
