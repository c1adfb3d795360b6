// The measure dialogs' title bar: the title on its last button, which posts the line menu's
// command.

#include "app/fieldwork/MeasureTitleBar.h"

#include <gtest/gtest.h>

#include "app/fieldwork/tests/FieldWorkTestSupport.h"

namespace marvek::fieldwork::testing {
namespace {

using MeasureTitleBarTest = FieldWorkTest;

TEST_F(MeasureTitleBarTest, TheTitleIsOnTheLastButton) {
  CFSMeasureTitleBar bar;
  ASSERT_TRUE(bar.Create(nullptr, u"Title", WS_CHILD | WS_VISIBLE, CRect(0, 0, 318, 26), &host, 830));
  bar.SetTitleText(u"Measure: Kerb 3");
  EXPECT_EQ(bar.m_titleButton.m_text, CString(u"Measure: Kerb 3"));
  EXPECT_EQ(bar.Items().back(), &bar.m_titleButton);
  EXPECT_EQ(bar.m_titleButton.m_commandId, 17744u);
  bar.DestroyWindow();
}

}  // namespace
}  // namespace marvek::fieldwork::testing
