#pragma once
// The window messages through which the e-mail send and receive workers report to the window that
// started them. Each carries a record in its long parameter, made by the worker and owned from
// then on by the window that receives it (TakeEmailRecord); a record whose post fails is freed at
// once.

#include <cstdint>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

inline constexpr UINT kMsgReceiveProgress = 0x503;  // ZtProgressRecord (text number, percent)
inline constexpr UINT kMsgReceiveError = 0x504;     // ZtErrorRecord
inline constexpr UINT kMsgAttachmentUnpacked = 0x505;  // ZtNameList: the files unpacked from the zip
inline constexpr UINT kMsgAttachmentKept = 0x506;      // ZtNameList: the saved attachment
inline constexpr UINT kMsgSendProgress = 0x507;     // ZtProgressRecord (stage, percent)
inline constexpr UINT kMsgSendFinished = 0x508;     // ZtProgressRecord (result code, 0)

// The result code of a cancelled send or receive, on every path.
inline constexpr int kEmailCancelled = 8;
// The result code of an attachment that could not be packed.
inline constexpr int kEmailAttachmentFailed = 9;

struct ZtProgressRecord {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

struct ZtErrorRecord {
  CString title;
  CString message;
};

struct ZtNameList {
  CStringArray names;
};

// Posts the record to `window`; false (and the record freed) when there is no window or the post
// fails.
template <class Record>
bool PostEmailRecord(HWND window, UINT message, std::unique_ptr<Record> record) {
  if (window == nullptr) return false;
  Record* raw = record.release();
  if (::PostMessage(window, message, 0, reinterpret_cast<LPARAM>(raw))) return true;
  delete raw;
  return false;
}

inline bool PostEmailProgress(HWND window, UINT message, int first, int second) {
  auto record = std::make_unique<ZtProgressRecord>();
  record->first = first;
  record->second = second;
  return PostEmailRecord(window, message, std::move(record));
}

// The record a posted message carries, owned by the caller.
template <class Record>
std::unique_ptr<Record> TakeEmailRecord(LPARAM lParam) {
  return std::unique_ptr<Record>(reinterpret_cast<Record*>(lParam));
}

}  // namespace marvek::comms
