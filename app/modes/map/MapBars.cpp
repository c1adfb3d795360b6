/*
 * Builds each bar from a fixed table of icon and command pairs: the base constructor makes one
 * button per row, owns it in m_buttons and hands the toolbar a raw pointer, so the row order is
 * the button order.
 */
#include "app/modes/map/MapBars.h"

namespace {

constexpr CFSMapBar::Button kOptionsButtons[5] = {
    {348, kCmdMapSwitchBar},       {227, kCmdMapZoomExtents}, {20019, kCmdMapZoomWindow},
    {20613, kCmdMapCentrePosition}, {14031, kCmdMapPanMode},
};
constexpr CFSMapBar::Button kZoomButtons[5] = {
    {348, kCmdMapSwitchBar}, {227, kCmdMapZoomExtents},      {20017, kCmdMapZoomIn},
    {20018, kCmdMapZoomOut}, {20022, kCmdMapDisplayOptions},
};

}  // namespace

CFSMapBar::CFSMapBar(const Button (&buttons)[5]) {
  m_vertical = TRUE;
  for (const Button& b : buttons) {
    m_buttons.push_back(std::make_unique<CFSIconButton>(b.icon, b.command));
    AddItem(m_buttons.back().get(), 0);
  }
}

CFSMapBar::~CFSMapBar() {
  // The window goes and the items are detached here, while m_buttons still owns the buttons that
  // the toolbar base knows by raw pointer.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

CFSIconButton* CFSMapBar::FindButton(UINT command) const {
  for (const auto& button : m_buttons)
    if (button->m_commandId == command) return button.get();
  return nullptr;
}

CFSMapOpBar::CFSMapOpBar() : CFSMapBar(kOptionsButtons) {}

CFSMapZoomBar::CFSMapZoomBar() : CFSMapBar(kZoomButtons) {}

int SumToolbarItemHeights(CFSToolbar& bar) {
  int total = 0;
  for (CFSToolbarItem* item : bar.Items()) {
    SIZE size{};
    item->GetSize(&size);
    total += size.cy;
  }
  return total;
}

MapControlGlobals& GetMapControlGlobals() {
  static MapControlGlobals globals;
  return globals;
}
