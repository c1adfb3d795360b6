#pragma once
// 32-bit handles for pointers that must travel inside byte records.
//
// Records that are file formats or cross between our libraries keep their 32-bit layouts; where
// such a record holds a pointer it holds a handle from a table instead (docs/ARCHITECTURE.md). A
// handle is never 0; a removed handle stays dead even after its slot is used again (up to 255
// reuses of one slot), and a handle given for one kind of object does not answer for another.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace marvek {

class HandleTable {
 public:
  HandleTable();
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A new handle for `pointer`, tagged with `kind` (any number the caller chooses for the type of
  // object); 0 for a null pointer or when the table is full (16777215 live handles).
  std::uint32_t Add(void* pointer, std::uint32_t kind = 0);

  // The pointer of a live handle of that kind; nullptr for 0, a removed or foreign handle, or
  // another kind.
  void* Get(std::uint32_t handle, std::uint32_t kind = 0) const;

  // Forgets a live handle of that kind and returns its pointer; nullptr (and nothing changes)
  // when there is no such handle.
  void* Remove(std::uint32_t handle, std::uint32_t kind = 0);

  // The number of live handles.
  std::size_t Count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The table shared by every library of the process.
HandleTable& ProcessHandleTable();

}  // namespace marvek
