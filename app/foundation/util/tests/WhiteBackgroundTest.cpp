/*
 * Calls the handler with zero arguments and checks that its result is the stock white brush, solid
 * and pure white.
 */
#include "app/foundation/util/WhiteBackground.h"

#include <gtest/gtest.h>

#include "platform/ui/WinGdi.h"

namespace {

TEST(WhiteBackground, AnswersWithTheStockWhiteBrush) {
  HGDIOBJ brush = reinterpret_cast<HGDIOBJ>(OnWhiteBackground(0, 0));
  EXPECT_EQ(brush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  LOGBRUSH lb{};
  // Stops here on failure, as lb would not hold the brush's data.
  ASSERT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
}

}  // namespace
