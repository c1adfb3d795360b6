#pragma once
// Intrusive reference counting for objects that several dialogs, modes, maps and worker threads
// hold at once.
//
// An object derived from ZtRefCount is created with `new` and starts with a count of 0; the
// first ZtRefPtr or ZtRefPtrArray that takes it raises the count to 1, and the release that
// brings the count back to 0 deletes it through its virtual destructor. Nobody deletes such an
// object directly.
//
// The count is atomic: a ZtRefPtr may be copied and released on different threads, provided the
// copier already owns a reference. The pointers and arrays themselves are not locked: one array
// or pointer is used by one thread at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ZtRefCount {
 public:
  ZtRefCount() noexcept = default;
  // A copy is a new object: it starts with no holders, whatever the count of the original.
  ZtRefCount(const ZtRefCount&) noexcept {}
  ZtRefCount& operator=(const ZtRefCount&) noexcept { return *this; }
  virtual ~ZtRefCount();

  void AddRef() noexcept { m_nRefCount.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the release that reaches 0 deletes the object. The decision is taken
  // on the value the atomic decrement returns, so exactly one releaser deletes.
  void Release() noexcept {
    if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  std::int32_t GetRefCount() const noexcept { return m_nRefCount.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int32_t> m_nRefCount{0};
};

// One pointer to a ZtRefCount-derived object, or null; owns one reference when not null.
template <class T>
class ZtRefPtr {
 public:
  ZtRefPtr() noexcept = default;
  ZtRefPtr(std::nullptr_t) noexcept {}
  ZtRefPtr(T* p) noexcept : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  ZtRefPtr(const ZtRefPtr& other) noexcept : ZtRefPtr(other.m_p) {}
  template <class U>
  ZtRefPtr(const ZtRefPtr<U>& other) noexcept : ZtRefPtr(other.Get()) {}
  ZtRefPtr(ZtRefPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  ~ZtRefPtr() {
    if (m_p) m_p->Release();
  }

  // Takes a reference on the new object before the old one is released, so that assigning the
  // object the pointer already holds keeps it alive.
  ZtRefPtr& operator=(T* p) noexcept {
    if (p) p->AddRef();
    T* old = std::exchange(m_p, p);
    if (old) old->Release();
    return *this;
  }
  ZtRefPtr& operator=(const ZtRefPtr& other) noexcept { return *this = other.m_p; }
  ZtRefPtr& operator=(ZtRefPtr&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(m_p, std::exchange(other.m_p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }

  T* Get() const noexcept { return m_p; }
  T* operator->() const noexcept { return m_p; }
  T& operator*() const noexcept { return *m_p; }
  explicit operator bool() const noexcept { return m_p != nullptr; }
  friend bool operator==(const ZtRefPtr& a, const ZtRefPtr& b) noexcept { return a.m_p == b.m_p; }

 private:
  T* m_p = nullptr;
};

namespace marvek::detail {
// Raises the framework's invalid-argument exception (an index outside an array, a null object).
[[noreturn]] void ThrowRefArrayInvalidArg();
}  // namespace marvek::detail

// A typed pointer array whose elements are non-null pointers to ZtRefCount objects; the array
// owns one reference for every element it holds. Every operation that takes an object takes a
// ZtRefPtr by value, so the caller's pointer keeps its own reference.
template <class T>
class ZtRefPtrArray {
 public:
  ZtRefPtrArray() = default;
  ZtRefPtrArray(const ZtRefPtrArray&) = delete;
  ZtRefPtrArray& operator=(const ZtRefPtrArray&) = delete;
  ~ZtRefPtrArray() { RemoveAll(); }

  std::intptr_t GetSize() const noexcept { return static_cast<std::intptr_t>(m_items.size()); }
  std::intptr_t GetCount() const noexcept { return GetSize(); }
  bool IsEmpty() const noexcept { return m_items.empty(); }

  // The element without a reference of its own (the array keeps its reference).
  T* GetAt(std::intptr_t index) const {
    CheckIndex(index);
    return m_items[static_cast<std::size_t>(index)];
  }
  T* operator[](std::intptr_t index) const { return GetAt(index); }

  // Adds a reference to p's object, appends it and returns its index. p must not be null.
  std::intptr_t Add(ZtRefPtr<T> p) {
    if (!p) marvek::detail::ThrowRefArrayInvalidArg();
    m_items.push_back(p.Get());
    p->AddRef();
    return GetSize() - 1;
  }

  // Inserts p's object `count` times at `index` (0..size), adding one reference per copy.
  void InsertAt(std::intptr_t index, ZtRefPtr<T> p, std::intptr_t count = 1) {
    if (!p || index < 0 || index > GetSize() || count < 0) marvek::detail::ThrowRefArrayInvalidArg();
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), p.Get());
    for (std::intptr_t i = 0; i < count; ++i) p->AddRef();
  }

  // Stores p's object at `index` without adding a reference and without releasing the element
  // it replaces; p's own reference is released on return. Used to exchange two elements in
  // place while the caller holds both. Does nothing for a null p or an index outside the array.
  void SetAtNoRef(std::intptr_t index, ZtRefPtr<T> p) noexcept {
    if (p && index >= 0 && index < GetSize()) m_items[static_cast<std::size_t>(index)] = p.Get();
  }

  // Releases the array's reference on the element (deleting it at 0) and removes it, moving the
  // later ones down.
  void RemoveAt(std::intptr_t index) {
    CheckIndex(index);
    T* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    item->Release();
  }

  // Removes the first element that is p's object; nothing when it is not in the array.
  void Remove(ZtRefPtr<T> p) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i] == p.Get()) {
        RemoveAt(static_cast<std::intptr_t>(i));
        return;
      }
    }
  }

  // Makes this array hold the elements of `source`, one new reference for each. Elements this
  // array held before are released first.
  void CopyFrom(const ZtRefPtrArray& source) {
    if (&source == this) return;
    RemoveAll();
    m_items = source.m_items;
    for (T* item : m_items) item->AddRef();
  }

  // Releases every element, first to last (deleting those whose count reaches 0); size 0.
  void RemoveAll() noexcept {
    std::vector<T*> items;
    items.swap(m_items);
    for (T* item : items) item->Release();
  }

 private:
  void CheckIndex(std::intptr_t index) const {
    if (index < 0 || index >= GetSize()) marvek::detail::ThrowRefArrayInvalidArg();
  }

  std::vector<T*> m_items;
};

// A pointer, with its own reference, to the element at `index`; an index outside the array
// raises the framework's invalid-argument exception.
template <class T>
ZtRefPtr<T> RefPtrArrayGetAt(const ZtRefPtrArray<T>& array, std::intptr_t index) {
  return ZtRefPtr<T>(array.GetAt(index));
}
