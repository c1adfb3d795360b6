#pragma once
// Creating the objects of the two outside coordinate-system components, and the conventions of
// the calls into them.
//
// Every object is made the same way: the ProgID gives the class identifier, the class object is
// asked for over every kind of server (in-process, handler, local, remote), and one instance is
// created with the interface the caller names. Calls return HRESULTs; a caller stops at the
// first failure and passes it on. Operations on an empty record give E_FAIL.

#include <string_view>

#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

namespace marvek::csdb {
struct ICsib;
}

namespace marvek::coordsys {

// The database component's ProgIDs are this prefix followed by a class word.
inline constexpr std::u16string_view kDatabaseProgIdPrefix = u"Corvane.CoordinateSystemDatabase.";
inline constexpr std::u16string_view kTransformerProgId = u"Corvane.Core.Geodetic.CoordinateTransformer";
inline constexpr std::u16string_view kGeometryProgId = u"Corvane.Core.Geodetic.CoordinateGeometry";

// One object of the class a ProgID names, asked for `riid`. The HRESULT of the step that failed
// (CO_E_CLASSSTRING for a ProgID nobody registered).
HRESULT CreateComponentObject(std::u16string_view progId, REFIID riid, void** object);

// One object of the database component's class `classWord`.
HRESULT CreateDatabaseObject(std::u16string_view classWord, REFIID riid, void** object);

template <class Interface>
HRESULT CreateDatabaseObject(std::u16string_view classWord, com::ComPtr<Interface>& object) {
  return CreateDatabaseObject(classWord, Interface::iid, object.PutVoid());
}

// A BSTR holding `text`; a BSTR that cannot be made raises the class library's memory exception
// (CMemoryException).
com::Bstr MakeBstr(std::u16string_view text);

}  // namespace marvek::coordsys

// The database component's block object ("Corvane.CoordinateSystemDatabase.CSIB"), made through
// its class factory into `csib`; the COM result (negative on failure, `csib` null then).
HRESULT CreateCsibObject(marvek::csdb::ICsib** csib);
