#pragma once
// A control's properties in a stream: a version word, then each entry of its property map in
// order, raw 4-byte values or variants (a 16-bit type, then the value: booleans in 2 bytes,
// numbers in their size, text as a 32-bit byte count with the terminator or 0 for a null text,
// objects as their class identifier and their own stream data, any other type as text). Values
// are read and written through the control's IDispatch, so loading runs its setters.
//
// The reader treats the stream as outside input: a text is read in bounded steps (a count past the
// stream's end is a read failure, never a huge allocation), its count must be even and the reader
// terminates it itself; an object is made only of the class its entry allows, since the object's
// own data has no length and nothing after a foreign one can be found.

#include <cstdint>
#include <span>

#include "platform/control/ControlInterfaces.h"

namespace marvek::control {

struct PropertyMapEntry {
  const char16_t* name = nullptr;
  DISPID id = 0;
  // The class an object property may be loaded as (the standard font class for a font); null:
  // the property holds no object.
  const CLSID* objectClass = nullptr;
  // A raw entry: 4 bytes of the control's own, read and written by these (no dispatch call).
  DWORD (*getRaw)(void* object) = nullptr;
  void (*setRaw)(void* object, DWORD value) = nullptr;
  // The property page that edits the property (CLSID_StockColorPage, ...), or null.
  const CLSID* page = nullptr;
  bool Raw() const { return getRaw != nullptr; }
};

struct PropertyMap {
  std::span<const PropertyMapEntry> entries;
  DWORD version = 0;  // written first; a stream of a later version is not loaded
};

// Writes the version and every entry; the first failure ends the save and is returned.
HRESULT SavePropertyMap(const PropertyMap& map, void* object, IDispatch* dispatch, IStream* stream);
// Reads the version and every entry, setting each through `dispatch`: a read failure is returned,
// a later version, a foreign object class or a failed set is E_FAIL.
HRESULT LoadPropertyMap(const PropertyMap& map, void* object, IDispatch* dispatch, IStream* stream);

// One variant in the encoding above.
HRESULT WriteVariant(IStream* stream, const VARIANT& value);
// `objectClass` as in PropertyMapEntry. `value` is cleared first and filled only on success.
HRESULT ReadVariant(IStream* stream, VARIANT* value, const CLSID* objectClass);

// The pages the map names, each once, in the order the map first names it.
HRESULT PropertyPagesOf(const PropertyMap& map, CAUUID* pages);

}  // namespace marvek::control
