#pragma once
// The base of every mode. A mode owns the interaction of its mode dialog while it is current: it
// supplies the dialog's bars and receives taps, keys, commands and position events as mode
// messages. It is made by the mode controller from its mode id and reaches its dialog only
// through its copy of the host callback table; while it is not active every guarded host call is
// dropped and answers its "not called" value.
//
// Bars: the toolbar (the dialog's title bar while the mode is current) and the key bar are made
// by Create and owned; top bars, left bars and the two panels belong to the derived mode. On
// every Enter and Resume the mode hands all of them to the dialog, which replaces its bars with
// them.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/modes/framework/ModeHost.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CFSModeToolBar;
class CFSModeKeyBar;
class CFSModeMenu;
class CFSToolbar;
class CFSToolbarItem;
class CFSToolbarButton;
class CFSBaseCompositeMode;
class Extents2D;

using ModeItems = std::vector<std::unique_ptr<CFSToolbarItem>>;
// The top and left bars a mode shows (not owned by the list).
using ModeBarList = std::vector<CFSToolbar*>;

namespace marvek::modes {
// A line of a mode's icon help: an image (an icon, or a bitmap) and its text.
struct IconHelpLine {
  unsigned imageId = 0;
  CString text;
  bool bitmap = false;
};
}  // namespace marvek::modes

class CFSBaseMode {
 public:
  static constexpr int kNoRequestedMode = 4096;

  CFSBaseMode();
  virtual ~CFSBaseMode();
  CFSBaseMode(const CFSBaseMode&) = delete;
  CFSBaseMode& operator=(const CFSBaseMode&) = delete;

  // Builds the toolbar (CreateToolbar) and the key bar, then calls OnCreated.
  virtual bool Create();
  // Clears the host callback table.
  virtual bool Exit();
  virtual bool CanStart() { return true; }
  // Sets the active flag and the requested mode id back to none and hands the bars to the
  // dialog. `previous` is the mode left for this one (null when none); a pushed mode's parent
  // learns from it how its child ended.
  virtual bool Enter(CFSBaseMode* previous);
  // Sets the active flag and hands the bars to the dialog.
  virtual bool Resume();
  virtual bool Deactivate();
  virtual bool IsBusy() { return false; }
  virtual void AfterEnter() {}
  // Selects the button holding the value on every left icon bar that holds one.
  virtual void UpdateToolbarItem(int value);
  virtual void OnCreated() {}
  virtual void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) {
    (void)record;
    (void)position;
    (void)value;
    (void)changed;
  }
  virtual CFSModeMenu* CreateModeMenu(int menuId) {
    (void)menuId;
    return nullptr;
  }
  // The request codes become controller codes (switch, push, pop; a pop with result 2 marks the
  // mode cancelled first), 20518 shows the icon help; every code is consumed.
  virtual bool OnModeCommand(unsigned code, std::intptr_t argument);
  virtual int GetModeId() = 0;
  virtual int GetModeGroup() { return 0; }
  // Closes the cross-section view (host entry 21).
  virtual void ResetView();
  virtual CFSModeToolBar* CreateToolbar() = 0;
  // The icon help dialog: a line for every left-bar item with a help text, then the mode's own
  // lines; no dialog when there is no line at all.
  virtual void ShowIconHelp();

  // ---- host calls (answer the value in the comment when inactive or the entry is empty) ----
  void HostRunModeMenu(CFSModeMenu* menu);
  std::intptr_t HostSetTitleBar();  // 0
  std::intptr_t HostSetTopBars();   // 0
  std::intptr_t HostSetLeftBars();  // 0
  void HostSetKeyBar();
  // The object list (a CMapObjectList), or null to clear the plan map's objects.
  std::intptr_t HostSetMapObjects(const void* objects);  // 0
  void HostHideSectionHint();
  void HostShowSectionHint();
  void HostSetSectionOptionA();
  void HostSetSectionOptionB();
  std::intptr_t HostSetSectionOptionC();                          // 0
  std::intptr_t HostSetSectionMapObjects(const void* objects);    // 0
  void HostPostMessage(unsigned message, std::intptr_t first, std::intptr_t second);
  std::intptr_t HostShowPosition(const void* position);           // 0
  std::intptr_t HostShowSectionObject(ZtRefCount* sectionObject);  // 0; held across the call
  bool HostIsCrossSectionViewActive();                            // false
  bool HostShow3DView(bool show);                                 // true
  std::intptr_t HostResumeLayout();                               // 0
  std::intptr_t HostZoomExtents();                                // 0
  std::intptr_t HostShowCrossSectionView();                       // 0
  void HostDisableSectionIconTaps();
  std::intptr_t HostEnableSectionIconTaps();  // 0
  void HostSingleLineSectionOn();
  void HostSingleLineSectionOff();
  void HostToggleFixedExtent();
  std::intptr_t HostUnmuteSidePanel();    // 0
  std::intptr_t HostMuteSidePanel();      // 0
  std::intptr_t HostShowPromptButtons();  // 0
  std::intptr_t HostHidePromptButtons();  // 0
  void HostSetFixedExtent(const Extents2D& extent);
  void HostLayout();
  bool HostIsFixedExtent();    // false
  bool HostIsDialogFlagSet();  // false

  // The panels are kept even while the mode is inactive and handed over on the next Enter.
  void SetSidePanel(CFSToolbar* bar);
  void SetMapPanel(CFSToolbar* bar);

  // Requests that post without looking at the active flag.
  void SwitchMode(int modeId);
  void PushMode(int modeId);
  // A mode message to the dialog through the host's post entry (guarded).
  void PostModeMessage(unsigned code, std::intptr_t argument);

  // ---- bars ----
  // Appends a bar shown under the title bar; its separating rule moves to its bottom edge.
  void AddTopBar(CFSToolbar* bar);
  void ClearTopBars() { m_topBars.clear(); }
  // Removes the first entry of the bar; an active mode has the dialog laid out again.
  void RemoveTopBar(CFSToolbar* bar);
  bool HasTopBar(CFSToolbar* bar) const;
  void AddLeftBar(CFSToolbar* bar) { m_leftBars.push_back(bar); }
  void ClearLeftBars() { m_leftBars.clear(); }
  // The toolbar item posting 13908 (the height button); null when the toolbar has none.
  CFSToolbarButton* FindHeightButton() const;

  void EnablePositionEvents() { m_positionEvents = true; }
  void DisablePositionEvents() { m_positionEvents = false; }

  bool IsActive() const { return m_active; }
  bool IsCancelled() const { return m_cancelled; }
  bool TakesPositionEvents() const { return m_positionEvents; }
  int RequestedModeId() const { return m_requestedModeId; }
  CFSModeToolBar* Toolbar() const { return m_toolbar.get(); }
  CFSModeKeyBar* KeyBar() const { return m_keyBar.get(); }
  const ModeBarList& TopBars() const { return m_topBars; }
  const ModeBarList& LeftBars() const { return m_leftBars; }
  CFSToolbar* SidePanel() const { return m_sidePanel; }
  CFSToolbar* MapPanel() const { return m_mapPanel; }

  // Free for derived modes; the base only frees them.
  std::vector<void*> m_pointers;
  ZtRefPtr<ZtRefCount> m_shared;
  // Extra lines of the icon help.
  std::vector<marvek::modes::IconHelpLine> m_iconHelpLines;
  // Buttons the mode makes for its bars, owned.
  ModeItems m_items;
  marvek::modes::ModeHostCallbacks m_host;

 protected:
  friend class CFSBaseCompositeMode;

  // Calls host entry `index` with the arguments and the host pointer; `notCalled` when the mode
  // is inactive or the entry is empty.
  std::intptr_t CallHost(int index, std::intptr_t first = 0, std::intptr_t second = 0, std::intptr_t third = 0,
                         std::intptr_t notCalled = 0);
  // The same without the active test.
  std::intptr_t CallHostUnguarded(int index, std::intptr_t first, std::intptr_t second, std::intptr_t third);
  // Hands the toolbar, top bars, left bars, key bar, side panel and map panel to the dialog.
  void BindBars();

  std::unique_ptr<CFSModeToolBar> m_toolbar;
  std::unique_ptr<CFSModeKeyBar> m_keyBar;
  ModeBarList m_topBars;
  ModeBarList m_leftBars;
  CFSToolbar* m_sidePanel = nullptr;
  CFSToolbar* m_mapPanel = nullptr;
  bool m_active = false;
  bool m_cancelled = false;
  bool m_positionEvents = false;
  int m_requestedModeId = kNoRequestedMode;
};
