/*
 * Fills the icon bars at the left of the map and inverts their buttons. A bar keeps its buttons
 * twice, in m_icons for searching and as toolbar items for showing, and AddIcon and RemoveAllIcons
 * change both together. The bar with an icon set finds a button there by icon id and hands it to
 * AddIcon. The pointers are not owned, so a button must live as long as it is on a bar.
 */
#include "app/modes/framework/LeftIconBars.h"

#include <algorithm>

// ---- CFSLeftMapBar ----

CFSLeftMapBar::CFSLeftMapBar() = default;

CFSLeftMapBar::~CFSLeftMapBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSLeftMapBar::AddIcon(CFSModeIconButton* button) {
  if (!button) return;
  m_icons.push_back(button);
  AddItem(button, 0);
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

void CFSLeftMapBar::RemoveAllIcons() {
  m_icons.clear();
  RemoveAllItems();
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// ---- CFSModeIconButtonSet ----

CFSModeIconButton* CFSModeIconButtonSet::FindIcon(UINT iconId) const {
  const auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                               [iconId](const CFSModeIconButton* button) { return button->m_iconId == iconId; });
  return it == m_buttons.end() ? nullptr : *it;
}

// ---- CFSModeIconButtonLeftMapBar ----

CFSModeIconButtonLeftMapBar::CFSModeIconButtonLeftMapBar() { m_vertical = TRUE; }

CFSModeIconButtonLeftMapBar::~CFSModeIconButtonLeftMapBar() = default;

void CFSModeIconButtonLeftMapBar::SelectModeIcon(int value) {
  // Clearing comes first, so a value without a button leaves none inverted. If two buttons hold
  // the value, the one added first is inverted.
  for (CFSModeIconButton* button : m_icons) button->SetInverted(FALSE);
  for (CFSModeIconButton* button : m_icons)
    if (button->m_value == value) {
      button->SetInverted(TRUE);
      break;
    }
}

void CFSModeIconButtonLeftMapBar::SetAllIconsInverted(BOOL inverted) {
  for (CFSModeIconButton* button : m_icons) button->SetInverted(inverted);
}

void CFSModeIconButtonLeftMapBar::RefreshButton(UINT iconId) {
  CFSModeIconButton* button = m_iconSet ? m_iconSet->FindIcon(iconId) : nullptr;
  if (!button || std::find(m_icons.begin(), m_icons.end(), button) != m_icons.end()) return;
  AddIcon(button);
}

bool CFSModeIconButtonLeftMapBar::HasItemValue(int value) const {
  return std::any_of(m_icons.begin(), m_icons.end(),
                     [value](const CFSModeIconButton* button) { return button->m_value == value; });
}
