#pragma once
// The icon bars along the left edge of a mode's map: a column of mode icon buttons, one of which
// is drawn inverted to show which mode (or operation) is current. A tap on a button posts its
// mode message like every mode item.

#include <vector>

#include "app/modes/framework/ModeBars.h"

// A vertical bar at the map's left edge holding an array of mode icon buttons besides its items
// (the buttons are not owned). Selecting and inverting are left to each kind of bar.
class CFSLeftMapBar : public CFSToolbar {
 public:
  CFSLeftMapBar();
  ~CFSLeftMapBar() override;
  virtual void SelectModeIcon(int value) { (void)value; }
  virtual void SetAllIconsInverted(BOOL inverted) { (void)inverted; }
  // Appends the button to the array and adds it to the bar at placement 0.
  virtual void AddIcon(CFSModeIconButton* button);
  // Empties the array and removes every item from the bar.
  virtual void RemoveAllIcons();
  const std::vector<CFSModeIconButton*>& Icons() const { return m_icons; }

 protected:
  std::vector<CFSModeIconButton*> m_icons;
};

// The buttons a mode offers on its left bars (not owned).
class CFSModeIconButtonSet {
 public:
  void Add(CFSModeIconButton* button) { m_buttons.push_back(button); }
  // The first button showing the icon; null when none does.
  CFSModeIconButton* FindIcon(UINT iconId) const;

  std::vector<CFSModeIconButton*> m_buttons;
};

// A left bar filled from an icon set: the mode puts the buttons it wants on the bar by icon id
// and selects the button of a value.
class CFSModeIconButtonLeftMapBar : public CFSLeftMapBar {
 public:
  CFSModeIconButtonLeftMapBar();
  ~CFSModeIconButtonLeftMapBar() override;
  // Every button drawn normally, then the one holding the value inverted (none for a value no
  // button holds).
  void SelectModeIcon(int value) override;
  void SetAllIconsInverted(BOOL inverted) override;
  virtual void SetIconButtonSet(CFSModeIconButtonSet* set) { m_iconSet = set; }
  // Adds the set's button showing the icon; nothing when the set has none or the bar holds it.
  void RefreshButton(UINT iconId);
  // Removes every button from the bar; the set is kept.
  void ResetButtons() { RemoveAllIcons(); }
  // A button holding the value is on the bar.
  bool HasItemValue(int value) const;

  CFSModeIconButtonSet* m_iconSet = nullptr;
};
