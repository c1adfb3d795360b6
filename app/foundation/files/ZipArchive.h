#pragma once
// Zip archives that the e-mail client sends: a small handle over a deflate zip writer, and the
// XML archive comment that names the device that wrote the archive.

#include "platform/core/CString.h"

// Result codes of the handle operations (other codes are the zip writer's own, passed on).
inline constexpr int kZipOk = 0;
inline constexpr int kZipFinishFailed = 0x400;
inline constexpr int kZipNoHandle = 0x10000;
inline constexpr int kZipWrongHandle = 0x80000;

struct ZipHandle {
  int kind = 2;  // 2: a zip writer
  void* writer = nullptr;
};

// The device's identification text that every archive comment names (set by the communications
// code when it knows the device; empty until then).
void SetArchiveDeviceName(const CString& name);
// "<Marvek><CommentVersion>1.0</CommentVersion><DeviceName>...</DeviceName></Marvek>", the device
// name with & < > " ' escaped.
CString BuildArchiveComment(const CString& deviceName);

// A writer for a new archive at `path`; null when it cannot be created.
ZipHandle* ZipCreate(const CString& path);
// Adds the file at `sourcePath` under `entryName` (deflated), read in blocks, never whole; files of
// 4 GiB or more (and sources of unknown size, such as pipes) get zip64 entries.
int ZipAdd(ZipHandle* handle, const CString& entryName, const CString& sourcePath);
// Writes the central directory and the end record with the comment; frees the handle.
int ZipClose(ZipHandle* handle);
// The result code of the most recent handle operation.
int ZipLastResult();
