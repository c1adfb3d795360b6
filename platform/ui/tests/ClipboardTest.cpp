#include <gtest/gtest.h>

#include "platform/ui/Clipboard.h"
#include "platform/ui/WinUser.h"

namespace {

TEST(ClipboardTest, FormatsShareTheNumbersOfWindowMessages) {
  const UINT csib = RegisterClipboardFormat(u"CSIB");
  EXPECT_GE(csib, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"csib"), csib);
  EXPECT_EQ(RegisterWindowMessage(u"CSIB"), csib);
  EXPECT_NE(RegisterClipboardFormat(u"KARTDB Version"), csib);
  EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
}

TEST(ClipboardTest, DataOnlyWhileOpenAndOneOpenerAtATime) {
  const UINT format = RegisterClipboardFormat(u"Test Block");
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(SetClipboardBytes(format, bytes, sizeof bytes));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardBytes(format, bytes, sizeof bytes));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  std::vector<std::uint8_t> read;
  EXPECT_FALSE(GetClipboardBytes(format, read));
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(GetClipboardBytes(format, read));
  EXPECT_EQ(read, std::vector<std::uint8_t>({1, 2, 3}));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
}

}  // namespace
