#pragma once
// IPersistStreamInit, IPersistStorage (the stream "Contents") and IPersistPropertyBag (each
// property under its name) over a control's property map, with the dirty mark.
//
// `Derived` gives `Map()` (its PropertyMap), `IDispatch* MapDispatch()` (the interface its
// properties are read and written through) and `ClassId()`, static or per object. It may hide
// `BeginInitNew()`, `BeginLoad()` and `BeginLoadPropertyBag()` (S_OK to go on; the bag's is the
// stream's unless hidden) for the rules of its own first load.

#include "platform/com/ComObject.h"
#include "platform/control/PropertyMap.h"

namespace marvek::control {

// Reads and writes a property map through a property bag: raw entries as 4-byte integers, the
// others as the variants their properties give; names the bag does not hold are left as they are.
HRESULT SavePropertyBag(const PropertyMap& map, void* object, IDispatch* dispatch, IPropertyBag* bag);
HRESULT LoadPropertyBag(const PropertyMap& map, void* object, IDispatch* dispatch, IPropertyBag* bag);

template <class Derived>
class PersistPropertyMap : public IPersistStreamInit, public IPersistStorage, public IPersistPropertyBag {
 public:
  // The interfaces of this mixin, for the derived class's InterfaceFor.
  void* PersistInterfaceFor(REFIID riid) {
    if (riid == IPersistStreamInit::iid) return static_cast<IPersistStreamInit*>(this);
    if (riid == IPersistStorage::iid) return static_cast<IPersistStorage*>(this);
    if (riid == IPersistPropertyBag::iid) return static_cast<IPersistPropertyBag*>(this);
    if (riid == IPersist::iid) return static_cast<IPersistStreamInit*>(this);
    return nullptr;
  }

  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = Self()->ClassId();
    return S_OK;
  }
  HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT InitNew() override { return Self()->BeginInitNew(); }

  HRESULT Load(IStream* stream) override {
    HRESULT hr = Self()->BeginLoad();
    if (FAILED(hr)) return hr;
    hr = LoadPropertyMap(Self()->Map(), Self(), Self()->MapDispatch(), stream);
    if (SUCCEEDED(hr)) m_dirty = false;
    return hr;
  }
  HRESULT Save(IStream* stream, BOOL clearDirty) override {
    const HRESULT hr = SavePropertyMap(Self()->Map(), Self(), Self()->MapDispatch(), stream);
    if (SUCCEEDED(hr) && clearDirty) m_dirty = false;
    return hr;
  }

  HRESULT InitNew(IStorage*) override { return InitNew(); }
  HRESULT Load(IStorage* storage) override {
    if (!storage) return E_POINTER;
    com::ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
    return FAILED(hr) ? hr : Load(stream.Get());
  }
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override {
    if (!storage) return E_POINTER;
    com::ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                             stream.Put());
    return FAILED(hr) ? hr : Save(stream.Get(), sameAsLoad);
  }
  HRESULT SaveCompleted(IStorage*) override { return S_OK; }
  HRESULT HandsOffStorage() override { return S_OK; }

  HRESULT Load(IPropertyBag* bag, IErrorLog*) override {
    HRESULT hr = Self()->BeginLoadPropertyBag();
    if (FAILED(hr)) return hr;
    hr = LoadPropertyBag(Self()->Map(), Self(), Self()->MapDispatch(), bag);
    if (SUCCEEDED(hr)) m_dirty = false;
    return hr;
  }
  HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL) override {
    const HRESULT hr = SavePropertyBag(Self()->Map(), Self(), Self()->MapDispatch(), bag);
    if (SUCCEEDED(hr) && clearDirty) m_dirty = false;
    return hr;
  }

  void SetDirty(bool dirty) { m_dirty = dirty; }
  bool Dirty() const { return m_dirty; }

 protected:
  PersistPropertyMap() = default;
  ~PersistPropertyMap() = default;
  HRESULT BeginInitNew() { return S_OK; }
  HRESULT BeginLoad() { return S_OK; }
  HRESULT BeginLoadPropertyBag() { return Self()->BeginLoad(); }

 private:
  Derived* Self() { return static_cast<Derived*>(this); }
  bool m_dirty = false;
};

}  // namespace marvek::control
