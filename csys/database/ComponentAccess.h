#pragma once
// How the database core reaches the coordinate-system database component: record objects are
// made through a process-wide cache of class objects by ProgID ("Corvane.CoordinateSystemDatabase."
// and a class word), one-off objects (databases, files, CSIB) without it. Inside the core every
// component call answers an HRESULT and a sequence stops at the first failure, handing it back
// unchanged; only the document's code turns a failure into a `ComponentError` (`CheckHResult`).
//
// The cache holds no lock: the core runs on the thread that owns the document.

#include <cstdint>
#include <exception>
#include <string_view>

struct IUnknown;
struct IClassFactory;
struct GUID;
using IID = GUID;
using HRESULT = std::int32_t;

inline constexpr std::u16string_view kComponentProgIdPrefix = u"Corvane.CoordinateSystemDatabase.";

// The class object of a ProgID, from the cache or found and kept there. `out` gets the cache's
// own reference (none is added: do not release it). A ProgID that cannot be found leaves an
// empty entry, tried again on the next request.
HRESULT GetComponentClassFactory(std::u16string_view progId, IClassFactory** out);
// Releases every class object the cache holds and destroys the cache; nothing happens when no
// record object was ever made.
void ReleaseClassFactoryCache();
// A new record object of the ProgID through the cache, asked for `iid`.
HRESULT CreateComponentRecordObject(std::u16string_view progId, const IID& iid, void** object);
// A one-off object (database, file, CSIB, ...) of the full ProgID, without the cache.
HRESULT CreateComponentObject(std::u16string_view progId, const IID& iid, void** object);

// True for the answers of a component that is not installed: its ProgID or class not
// registered, its library missing or no server.
bool IsComponentMissing(HRESULT hr);
// The library of the set that registers a ProgID ("liboutside_csdb.so" for the database
// component's classes), empty for another's.
std::u16string_view ComponentLibraryOf(std::u16string_view progId);

// A failed component call raised for the document's code.
class ComponentError : public std::exception {
 public:
  explicit ComponentError(HRESULT hr) : hr_(hr) {}
  HRESULT Result() const { return hr_; }
  const char* what() const noexcept override { return "component call failed"; }

 private:
  HRESULT hr_;
};

// Returns a non-negative result; throws a negative one as a `ComponentError`.
HRESULT CheckHResult(HRESULT hr);
