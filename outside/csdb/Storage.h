#pragma once
// Database files: every record with its common fields, values and references in one SQLite file
// (schema: Schema.sql). A save writes a new file beside the old one in one transaction and puts
// it in place atomically; a load refuses a file that is not one of ours, or is damaged.

#include <cstdint>
#include <filesystem>

#include "platform/com/ComBase.h"

namespace marvek::csdb {

class Database;

// A file that is not a database of ours, or is damaged.
inline constexpr HRESULT kFileRefused = HRESULT_FROM_WIN32(1392);  // ERROR_FILE_CORRUPT
// The file was changed by someone else since this database read or wrote it.
inline constexpr HRESULT kFileChangedSince = MakeHResult(0x8111001E);

// The format level of the files this component writes and reads (the file's user version).
inline constexpr int kDatabaseFormatLevel = 2;

HRESULT SaveDatabaseFile(Database& database, const std::filesystem::path& file);
HRESULT LoadDatabaseFile(const std::filesystem::path& file, Database& into);

// What tells whether a file changed: its last write time (nanoseconds), its inode (a replaced
// file has a new one) and its size; all 0 when it does not exist.
struct FileStamp {
  std::int64_t writeTimeNs = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::filesystem::path& file);

}  // namespace marvek::csdb
