#pragma once
// Streams in memory: a growable byte buffer with a seek position, as IStream.

#include <cstdint>
#include <vector>

#include "platform/control/ControlInterfaces.h"

namespace marvek::control {

// A new empty stream in memory, or one holding `bytes`, positioned at the start.
HRESULT CreateMemoryStream(IStream** stream, std::vector<uint8_t> bytes = {});

// All the bytes of `stream` from its start; the position is left at the end.
std::vector<uint8_t> StreamBytes(IStream* stream);

// Reads exactly `count` bytes: a stream that ends first is STG_E_READFAULT.
HRESULT ReadExactly(IStream* stream, void* data, ULONG count);
HRESULT WriteExactly(IStream* stream, const void* data, ULONG count);

}  // namespace marvek::control

namespace marvek::control {

// A new empty storage of named streams in memory.
HRESULT CreateMemoryStorage(IStorage** storage);
// A new empty property bag in memory; it keeps copies of the values written.
HRESULT CreateMemoryPropertyBag(IPropertyBag** bag);

}  // namespace marvek::control

#include <filesystem>

namespace marvek::control {

// A stream over a file: `mode` is STGM_READ, STGM_WRITE or STGM_READWRITE, with STGM_CREATE to
// make (or empty) the file. A file that cannot be opened is STG_E_FILENOTFOUND when missing,
// else the system's error; a failed write is never reported as written.
HRESULT CreateFileStream(const std::filesystem::path& path, DWORD mode, IStream** stream);

}  // namespace marvek::control
