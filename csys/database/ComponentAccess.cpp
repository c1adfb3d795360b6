#include "csys/database/ComponentAccess.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/com/Activation.h"
#include "platform/com/ComBase.h"

namespace {

// ProgID -> class object (null: not found yet).
using ClassFactoryCache = std::unordered_map<std::u16string, IClassFactory*>;

std::unique_ptr<ClassFactoryCache>& Cache() {
  static std::unique_ptr<ClassFactoryCache> cache;
  return cache;
}

constexpr DWORD kCreationContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

}  // namespace

HRESULT GetComponentClassFactory(std::u16string_view progId, IClassFactory** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::unique_ptr<ClassFactoryCache>& cache = Cache();
  if (!cache) {
    cache = std::make_unique<ClassFactoryCache>();
    cache->reserve(100);
  }
  IClassFactory*& entry = (*cache)[std::u16string(progId)];
  if (entry) {
    *out = entry;
    return S_OK;
  }
  const std::u16string text(progId);
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(text.c_str(), &clsid); FAILED(hr)) return hr;
  IClassFactory* factory = nullptr;
  const HRESULT hr = CoGetClassObject(clsid, kCreationContext, nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  entry = factory;
  *out = factory;
  return hr;
}

void ReleaseClassFactoryCache() {
  std::unique_ptr<ClassFactoryCache> cache = std::move(Cache());
  if (!cache) return;
  for (auto& [progId, factory] : *cache)
    if (factory) factory->Release();
}

HRESULT CreateComponentRecordObject(std::u16string_view progId, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  if (HRESULT hr = GetComponentClassFactory(progId, &factory); FAILED(hr)) return hr;
  return factory->CreateInstance(nullptr, iid, object);
}

HRESULT CreateComponentObject(std::u16string_view progId, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const std::u16string text(progId);
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(text.c_str(), &clsid); FAILED(hr)) return hr;
  IClassFactory* factory = nullptr;
  if (HRESULT hr = CoGetClassObject(clsid, kCreationContext, nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory));
      FAILED(hr))
    return hr;
  const HRESULT hr = factory->CreateInstance(nullptr, iid, object);
  factory->Release();
  return hr;
}

bool IsComponentMissing(HRESULT hr) {
  return hr == CO_E_CLASSSTRING || hr == REGDB_E_CLASSNOTREG || hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL;
}

std::u16string_view ComponentLibraryOf(std::u16string_view progId) {
  struct Library {
    std::u16string_view prefix;
    std::u16string_view file;
  };
  static constexpr Library kLibraries[] = {
      {kComponentProgIdPrefix, u"liboutside_csdb.so"},
      {u"Corvane.Core.Geodetic.", u"liboutside_transformer.so"},
      {u"Corvane.GridFileWrapper", u"liboutside_grids.so"},
      {u"Corvane.ProjectionGridGenerator.", u"liboutside_grids.so"},
  };
  for (const Library& library : kLibraries)
    if (progId.substr(0, library.prefix.size()) == library.prefix) return library.file;
  return {};
}

HRESULT CheckHResult(HRESULT hr) {
  if (hr < 0) throw ComponentError(hr);
  return hr;
}
