// The sync worker's progress messages: a posted record reaches the window and is the receiver's
// to free; a record that cannot be posted is freed at once; the range message carries its count.

#include "app/comms/sync/SyncProgress.h"

#include <gtest/gtest.h>

#include "platform/testing/UiTest.h"
#include "platform/ui/Wnd.h"

namespace {

using SyncProgressTest = marvek::testing::UiTest;

TEST_F(SyncProgressTest, RecordsGoToTheReceiverAndAFailedPostFreesThem) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
  auto record = std::make_unique<marvek::comms::SYNC_PROGRESS>();
  record->code = 12;
  record->position = 3;
  record->text = u"Site A";
  ASSERT_TRUE(marvek::comms::PostSyncProgress(window.GetSafeHwnd(), marvek::comms::kMsgSyncProgress, std::move(record)));
  ASSERT_TRUE(marvek::comms::PostSyncRange(window.GetSafeHwnd(), 40));
  MSG msg{};
  ASSERT_TRUE(::PeekMessage(&msg, window.GetSafeHwnd(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, marvek::comms::kMsgSyncProgress);
  const auto taken = marvek::comms::TakeSyncProgress(msg.lParam);
  EXPECT_EQ(taken->code, 12);
  EXPECT_EQ(taken->text, CString(u"Site A"));
  ASSERT_TRUE(::PeekMessage(&msg, window.GetSafeHwnd(), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, marvek::comms::kMsgSyncRange);
  EXPECT_EQ(msg.lParam, 40);
  // No window: the record is freed here (the leak check would see it otherwise).
  EXPECT_FALSE(marvek::comms::PostSyncProgress(nullptr, marvek::comms::kMsgSyncPosition,
                                               std::make_unique<marvek::comms::SYNC_PROGRESS>()));
  EXPECT_FALSE(marvek::comms::PostSyncRange(nullptr, 1));
  window.DestroyWindow();
}

}  // namespace
