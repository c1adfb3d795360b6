#pragma once
// What the sync engine's worker tells the progress dialog: three window messages, the first two
// carrying a progress record made by the worker and owned from then on by the window that
// receives it (TakeSyncProgress); a record whose post fails is freed at once. The run itself is
// handed over in a SYNC_RUN_CONTEXT (app/ui/records/SettingsRecords.h).

#include <cstdint>
#include <memory>

#include "app/comms/email/EmailNotify.h"
#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

inline constexpr UINT kMsgSyncProgress = 0x509;  // SYNC_PROGRESS: the code picks the texts, the position moves the bar
inline constexpr UINT kMsgSyncPosition = 0x50A;  // SYNC_PROGRESS of code -1: the position alone
inline constexpr UINT kMsgSyncRange = 0x50B;     // wParam 0, lParam the item count: range 0 to it, position 0

struct SYNC_PROGRESS {
  std::int32_t code = 0;
  std::int32_t position = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  CString text;
};

// Posts a record (kMsgSyncProgress or kMsgSyncPosition); false, the record freed, without a
// window or when the post fails.
inline bool PostSyncProgress(HWND window, UINT message, std::unique_ptr<SYNC_PROGRESS> record) {
  return PostEmailRecord(window, message, std::move(record));
}
inline bool PostSyncRange(HWND window, int count) {
  return window != nullptr && ::PostMessage(window, kMsgSyncRange, 0, count);
}
// The record a posted message carries, owned by the caller.
inline std::unique_ptr<SYNC_PROGRESS> TakeSyncProgress(LPARAM lParam) { return TakeEmailRecord<SYNC_PROGRESS>(lParam); }

}  // namespace marvek::comms
