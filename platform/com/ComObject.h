#pragma once
// Implementing objects: reference counts, QueryInterface, aggregation, class factories and the
// counts that tell whether a server module may be unloaded.
//
// A class lists its interfaces in one function and leaves IUnknown to `ComObject`:
//
//   class Widget : public IWidget, public IDispatch {
//    public:
//     void* InterfaceFor(REFIID iid) {           // no reference added here
//       if (iid == IWidget::iid) return static_cast<IWidget*>(this);
//       if (iid == IDispatch::iid) return static_cast<IDispatch*>(this);
//       return nullptr;
//     }
//     ...
//   };
//   IWidget* w; CreateComObject<Widget>(nullptr, IWidget::iid, (void**)&w);
//
// `ComObject<T>` derives from T and overrides the three IUnknown methods of every interface T
// derives from. Its own non-delegating IUnknown answers IID_IUnknown for every interface of the
// object, so the identity rule holds. Created with an outer object, the object is aggregated:
// its interfaces hand QueryInterface, AddRef and Release to the outer object, and only the
// non-delegating IUnknown (the one the outer object holds) counts the inner object's life.

#include <atomic>
#include <new>
#include <utility>

#include "platform/com/ComBase.h"

namespace marvek::com {

// Live objects and server locks of one module (the program or one server library). The function
// is hidden: every shared library that includes this header has counts of its own.
struct ModuleCounts {
  std::atomic<long> objects{0};
  std::atomic<long> locks{0};
  bool CanUnload() const { return objects.load() == 0 && locks.load() == 0; }
};
__attribute__((visibility("hidden"))) inline ModuleCounts& ThisModuleCounts() {
  static ModuleCounts counts;
  return counts;
}

template <class T>
class ComObject final : public T {
 public:
  template <class... Args>
  explicit ComObject(IUnknown* outer, Args&&... args) : T(std::forward<Args>(args)...), m_inner(this), m_outer(outer) {
    ++ThisModuleCounts().objects;
  }
  ~ComObject() { --ThisModuleCounts().objects; }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return m_outer ? m_outer->QueryInterface(riid, object) : m_inner.QueryInterface(riid, object);
  }
  ULONG AddRef() override { return m_outer ? m_outer->AddRef() : m_inner.AddRef(); }
  ULONG Release() override { return m_outer ? m_outer->Release() : m_inner.Release(); }

  // The non-delegating IUnknown: the object's identity, and what an outer object holds.
  IUnknown* InnerUnknown() { return &m_inner; }

 private:
  class Inner final : public IUnknown {
   public:
    explicit Inner(ComObject* self) : m_self(self) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
      if (!object) return E_POINTER;
      *object = nullptr;
      if (riid == IUnknown::iid) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      void* found = m_self->InterfaceFor(riid);
      if (!found) return E_NOINTERFACE;
      *object = found;
      m_self->AddRef();  // delegates to the outer object when aggregated
      return S_OK;
    }
    ULONG AddRef() override { return m_count.fetch_add(1) + 1; }
    ULONG Release() override {
      const ULONG left = m_count.fetch_sub(1) - 1;
      if (left == 0) delete m_self;
      return left;
    }

   private:
    ComObject* m_self;
    std::atomic<ULONG> m_count{0};
  };

  Inner m_inner;
  IUnknown* m_outer;
};

// Makes a T and asks it for `riid`. With `outer` the object is aggregated and `riid` must be
// IUnknown (CLASS_E_NOAGGREGATION otherwise); the result is then the inner IUnknown.
template <class T, class... Args>
HRESULT CreateComObject(IUnknown* outer, REFIID riid, void** result, Args&&... args) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (outer && riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
  auto* object = new (std::nothrow) ComObject<T>(outer, std::forward<Args>(args)...);
  if (!object) return E_OUTOFMEMORY;
  IUnknown* inner = object->InnerUnknown();
  inner->AddRef();
  const HRESULT hr = inner->QueryInterface(riid, result);
  inner->Release();  // deletes the object when the interface was refused
  return hr;
}

// A class factory for T, itself counted as a live object of the module while it exists (a
// server that hands out class objects stays loaded while a caller holds one, as a cache does).
template <class T>
class ClassFactory : public IClassFactory {
 public:
  void* InterfaceFor(REFIID riid) {
    return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return CreateComObject<T>(outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      ++ThisModuleCounts().locks;
    } else if (ThisModuleCounts().locks.fetch_sub(1) <= 0) {
      ++ThisModuleCounts().locks;  // more unlocks than locks: the count stays at zero
      return E_UNEXPECTED;
    }
    return S_OK;
  }
};

// A new class object for T with one reference, asked for `riid`.
template <class T>
HRESULT CreateClassFactory(REFIID riid, void** result) {
  return CreateComObject<ClassFactory<T>>(nullptr, riid, result);
}

// Holds one reference to an interface and releases it at the end.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes over a reference the caller owns.
  static ComPtr Attach(Interface* p) {
    ComPtr result;
    result.m_p = p;
    return result;
  }
  ComPtr(const ComPtr& other) : m_p(other.m_p) {
    if (m_p) m_p->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (Interface* p = std::exchange(m_p, nullptr)) p->Release();
  }
  Interface* Get() const { return m_p; }
  Interface* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // Releases what is held and gives the slot to a function that fills it.
  Interface** Put() {
    Reset();
    return &m_p;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  Interface* Detach() { return std::exchange(m_p, nullptr); }

  template <class Other>
  HRESULT As(ComPtr<Other>& result) const {
    if (!m_p) return E_POINTER;
    return m_p->QueryInterface(Other::iid, result.PutVoid());
  }

 private:
  Interface* m_p = nullptr;
};

}  // namespace marvek::com
