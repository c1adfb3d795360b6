#pragma once
// Mode menus: small trees of numbered choices that a mode offers (the basic-mode work-mode and
// site set-up menus, the measure, check-plane and navigate settings, the volume type, the road
// feature pick). A mode builds the menu and hands it to its dialog (host entry 0); the dialog
// shows it level by level in numbered menus and posts the chosen item's code and argument to the
// current mode as a mode message. Items call nothing themselves.
//
// Items and submenus share one index sequence, so the display order is the order of adding; a
// disabled entry keeps its place and number.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/CString.h"

// Menu ids (the header's code).
enum ModeMenuId : int {
  kMenuWorkMode = 8193,
  kMenuSiteSetup = 8194,
  kMenuSettings = 8195,  // measure, check-plane and navigate settings alike
  kMenuWorkModeCheckPlane = 8196,
  kMenuWorkModeNavigate = 8197,
  kMenuComputeVolumeType = 8198,
  kMenuRoadFeaturePick = 8199,
  kMenuSiteSetupMore = 8200,
};

class CFSModeMenuItem {
 public:
  CFSModeMenuItem(const CString& text, unsigned code, std::intptr_t argument, bool enabled, std::intptr_t data,
                  int index);

  CString m_text;
  unsigned m_code;           // the mode message code posted when chosen (a menu's header: its id)
  std::intptr_t m_argument;  // posted with the code
  bool m_enabled;
  std::intptr_t m_data;  // handed to the numbered menu with the item (a bitmap handle or 0)
  int m_index;           // the place in its menu, from 0
};

class CFSModeMenu {
 public:
  CFSModeMenu(const CString& headerText, int menuId, bool enabled = true, std::intptr_t data = 0);
  virtual ~CFSModeMenu();
  CFSModeMenu(const CFSModeMenu&) = delete;
  CFSModeMenu& operator=(const CFSModeMenu&) = delete;

  // Adds the entries of a concrete menu; nothing in the base.
  virtual void Build() {}

  CFSModeMenuItem* AddItem(const CString& text, unsigned code, std::intptr_t argument, bool enabled = true,
                           std::intptr_t data = 0);
  CFSModeMenu* AddSubmenu(const CString& text, int menuId, bool enabled = true, std::intptr_t data = 0);
  bool HasSubmenu(int index) const { return FindSubmenu(index) != nullptr; }
  CFSModeMenu* FindSubmenu(int index) const;
  // The entry at the index: a submenu's header first, else an item; null when none.
  const CFSModeMenuItem* FindEntry(int index) const;
  // The first item of this menu holding the argument gets the flag; then the same in every
  // submenu, level by level.
  void SetItemEnabled(std::intptr_t argument, bool enabled);

  int GetMenuId() const { return static_cast<int>(m_header.m_code); }
  int EntryCount() const { return m_nextIndex; }
  const CFSModeMenuItem& Header() const { return m_header; }
  const std::vector<std::unique_ptr<CFSModeMenuItem>>& Items() const { return m_items; }
  const std::vector<std::unique_ptr<CFSModeMenu>>& Submenus() const { return m_submenus; }

 protected:
  CFSModeMenuItem m_header;
  int m_nextIndex = 0;
  std::vector<std::unique_ptr<CFSModeMenuItem>> m_items;
  std::vector<std::unique_ptr<CFSModeMenu>> m_submenus;
};

// One level of a mode menu as a numbered menu.
class CFSModeAutoMenuDlg : public CFSNumKeyHelpPopup {
 public:
  CFSModeAutoMenuDlg();
  // The menu's header text as the prompt, then every entry in index order.
  void Fill(const CFSModeMenu& menu);
  // After the modal run: the chosen entry, or null when nothing was chosen.
  const CFSModeMenuItem* GetChosenEntry() const;
  // The chosen submenu; null when the choice is an item or there is none.
  CFSModeMenu* GetChosenSubmenu() const;

 private:
  const CFSModeMenu* m_menu = nullptr;
};

// Runs a menu level by level and answers the chosen item (null: none). Leaving a level without a
// choice ends the menu; there is no way back to the parent level.
const CFSModeMenuItem* ChooseModeMenuItem(CFSModeMenu& menu);

// ---- the concrete menus ----

// The work-mode choice of the basic-mode screen.
class CFSBasicWorkModeMenu : public CFSModeMenu {
 public:
  CFSBasicWorkModeMenu();
  void Build() override;

  bool m_navigateRoadAllowed = false;
};

class CFSBasicSiteSetupMenu : public CFSModeMenu {
 public:
  CFSBasicSiteSetupMenu();
  void Build() override;

  bool m_showExtraItem = false;
  bool m_showSubmenu = false;
};

class CFSBasicMeasureSettingsMenu : public CFSModeMenu {
 public:
  CFSBasicMeasureSettingsMenu();
  void Build() override;

  bool m_roadVariant = false;
};

class CFSBasicCheckPlaneSettingsMenu : public CFSModeMenu {
 public:
  CFSBasicCheckPlaneSettingsMenu();
  void Build() override;
};

class CFSBasicNavigateSettingsMenu : public CFSModeMenu {
 public:
  CFSBasicNavigateSettingsMenu();
  void Build() override;

  bool m_navigateRoadAllowed = false;
};

class CFSCogoComputeVolumeTypeMenu : public CFSModeMenu {
 public:
  CFSCogoComputeVolumeTypeMenu();
  void Build() override;

  bool m_firstTypeAllowed = true;
};

// The road-feature pick menu: its one item is added by the constructor.
class CFSCorvaneModeMenu : public CFSModeMenu {
 public:
  CFSCorvaneModeMenu();
};

class CFSRoadFeatureSelectionCorvaneModeMenu : public CFSCorvaneModeMenu {
 public:
  CFSRoadFeatureSelectionCorvaneModeMenu();
  void Build() override;

  bool m_flag;
};

namespace marvek::modes {

// What the measure settings menu asks of the open site: whether its design data serves the
// design-surface item (one member set, or both of two others).
class ModeMenuSiteAnswers {
 public:
  virtual ~ModeMenuSiteAnswers() = default;
  virtual bool HasDesignForMeasureSettings();
};
ModeMenuSiteAnswers& ModeMenuSiteAnswersInUse();
// Installs answers (not owned); null restores the default. Returns the previous ones.
ModeMenuSiteAnswers* SetModeMenuSiteAnswers(ModeMenuSiteAnswers* answers);

}  // namespace marvek::modes
