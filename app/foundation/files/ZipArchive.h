#pragma once
// Zip archives that the e-mail client sends: a small handle over a deflate zip writer, and the
// XML archive comment that names the device that wrote the archive.

#include <cstdint>

#include "platform/core/CString.h"

// Result codes of the handle operations (other codes are the zip writer's own, passed on).
inline constexpr int kZipOk = 0;
inline constexpr int kZipFinishFailed = 0x400;
inline constexpr int kZipNoHandle = 0x10000;
inline constexpr int kZipWrongHandle = 0x80000;

// Codes of the reading side.
inline constexpr int kZipBadIndex = 0x20000;
inline constexpr int kZipUnsafeName = 0x40000;  // absolute, with a drive, or holding ".."
inline constexpr int kZipExtractFailed = 0x100;  // a CRC error, a short read or a failed write

struct ZipHandle {
  int kind = 2;  // 2: a zip writer; 1: a zip reader
  void* writer = nullptr;
  void* output = nullptr;  // a writer's new file beside the archive, put in its place on close
  void* reader = nullptr;
  CString baseFolder;  // a reader's folder for relative names
  int count = 0;
};

// An item of an archive being read: its index, the name stored in it and its size.
struct ZipEntry {
  int index = 0;
  CString name;
  std::uint64_t size = 0;
};

// The device's identification text that every archive comment names (set by the communications
// code when it knows the device; empty until then).
void SetArchiveDeviceName(const CString& name);
// "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>...</DeviceName></Marvek>", the device
// name with & < > " ' escaped.
CString BuildArchiveComment(const CString& deviceName);

// A writer for a new archive at `path`; null when it cannot be created. The archive is written to
// a new file beside `path` that takes its place when closed, so until then `path` keeps what it
// held, and writers of one name at once never write into each other's archive.
ZipHandle* ZipCreate(const CString& path);
// Adds the file at `sourcePath` under `entryName` (deflated), read in blocks, never whole; files of
// 4 GiB or more (and sources of unknown size, such as pipes) get zip64 entries.
int ZipAdd(ZipHandle* handle, const CString& entryName, const CString& sourcePath);
// Writes the central directory and the end record with the comment and puts the archive in its
// place (on failure the new file is dropped and `path` stays as it was); frees the handle.
int ZipClose(ZipHandle* handle);
// The result code of the most recent handle operation.
int ZipLastResult();

// A reader of the existing archive at `path`; items with relative names are extracted below
// `baseFolder`. Null when the file is not a zip archive.
ZipHandle* OpenZip(const CString& path, const CString& baseFolder);
// With index -1 the entry's index gets the number of items; otherwise the entry describes that item.
int GetZipItem(ZipHandle* handle, int index, ZipEntry& entry);
// Extracts the item to `fileName` (relative names below the base folder, folders made as
// needed). The file is written beside its place and put there only when whole with a good CRC,
// so a failed item leaves no file and an older file of the name stays as it was. Names that are
// absolute, carry a drive or hold a ".." part are refused (kZipUnsafeName), nothing written.
int UnzipItem(ZipHandle* handle, int index, const CString& fileName);
// Closes a reader (ZipClose closes a writer); frees the handle.
int CloseZip(ZipHandle* handle);
// True for a stored name that may be extracted: not absolute, no drive, no ".." part.
bool IsSafeZipName(const CString& name);
