#pragma once
// CFSModeDlg: the map dialog that hosts interaction modes. It owns the mode controller (made by
// DoModal, which shows no window when the first mode cannot start), fills the table of host
// callbacks through which every mode reaches the dialog, hands taps, keys, view changes and the
// option menu to the current mode as mode messages, and places two panels a mode may give: the
// side panel (a strip 55 pixels wide at the left of the map area) and the map panel (over the map
// area right of it). Mode messages (kModeMessage) go to the controller.
//
// The bars a mode hands over (title bar, top and left bars, key bar, panels) stay the mode's: the
// dialog destroys their windows when it replaces them or closes, and never deletes them.
//
// The hardware Enter and Escape keys post the OK and cancel soft keys' command with the key's own
// argument: a mode key with the default pop command posts 1 (accepted) or 2 (cancelled), as a tap
// on the soft key does, and a key given another command posts 0.
//
// CFSBasicModeDlg: the basic-mode main screen, which ends only after the application's exit
// choice.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/modes/framework/ModeHost.h"
#include "app/modes/map/MapDlg.h"

class CFSModeController;
class CFSModeMenu;
class CFSToolbar;

// The top and left bars a mode shows (not owned by the list).
using ModeBarList = std::vector<CFSToolbar*>;

class CFSModeDlg : public CFSMapDlg, public marvek::modes::ModeControllerHost {
 public:
  static constexpr UINT kSidePanelId = 1300;
  static constexpr UINT kMapPanelId = 1400;
  static constexpr int kSidePanelWidth = 55;
  static constexpr unsigned kPromptButtonText = 5060;

  CFSModeDlg(CWnd* parent, int firstModeId, int defaultModeId, bool dialogFlag);
  ~CFSModeDlg() override;

  // ---- the operations mode dialogs add, in order ----
  bool EndModes(int result) override = 0;
  void CancelModes() override;
  int GetFirstModeId() override { return m_firstModeId; }
  int GetDefaultModeId() override { return m_defaultModeId; }
  virtual bool IsCrossSectionViewActive();
  virtual void OnCrossSectionViewShown();
  virtual void OnOtherViewShown();
  virtual void SetSectionOptionA();
  virtual void SetSectionOptionB();
  virtual void SetSectionOptionC();
  virtual void OnPromptButton();
  virtual void FillHostCallbacks(marvek::modes::ModeHostCallbacks& table);
  // With a list: the dialog's top (left) bars are removed and the list's added in order.
  virtual void SetTopBars(const ModeBarList* bars);
  virtual void SetLeftBars(const ModeBarList* bars);
  // Shows the menu level by level and posts the chosen item's code and argument.
  virtual void RunModeMenu(CFSModeMenu* menu);
  virtual void SetViewState(int state, int flags);
  virtual void ShowPosition(const marvek::modes::ModeSectionPosition* position);
  virtual bool Show3DView(bool show);
  virtual void OnDestroyModeDialog();

  // ---- the framework's operations ----
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool PressOkKey() override;
  bool PressCancelKey() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  bool OnSectionViewToggled(int newViewType) override;
  void Layout() override;
  // Ignored while layout is disabled unless forced.
  void Layout(int first, bool force) override;
  void PositionViews() override;
  bool IsPointCovered(int viewType, const CLocation& world) override;
  void SetActiveView(int viewType) override;
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  void SetLayoutEnabled(bool enabled) override { m_layoutEnabled = enabled; }
  void EndDialog(int result) override { CFSMapDlg::EndDialog(result); }

  // ---- what the host callbacks change ----
  // Both only while the window exists.
  void SetSidePanel(CFSToolbar* bar);
  void SetMapPanel(CFSToolbar* bar);
  void ShowPromptButtons();
  void HidePromptButtons();
  // Sends a mode message to the controller now; true when there is no controller.
  bool SendModeMessage(unsigned code, std::intptr_t argument);

  CFSModeController* GetController() const { return m_controller.get(); }
  CFSToolbar* GetSidePanel() const { return m_sidePanel; }
  CFSToolbar* GetMapPanel() const { return m_mapPanel; }
  const RECT& GetSidePanelRect() const { return m_sidePanelRect; }
  bool IsLayoutEnabled() const { return m_layoutEnabled; }
  bool ArePromptButtonsShown() const { return m_promptButtons; }
  bool GetDialogFlag() const { return m_dialogFlag; }
  double GetKeptSectionStation() const { return m_keptStation; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  static void OnPromptButtonTap(std::intptr_t dialog);
  bool PressKey(CFSKeyButton* key, BOOL shown);
  CFSToolbar* PlacePanel(CFSToolbar* former, CFSToolbar* bar, UINT id, const RECT& rect);

  CFSToolbar* m_sidePanel = nullptr;
  CFSToolbar* m_mapPanel = nullptr;
  RECT m_sidePanelRect{};
  bool m_layoutEnabled = true;
  bool m_promptButtons = false;
  int m_firstModeId;
  int m_defaultModeId;
  std::unique_ptr<CFSModeController> m_controller;
  bool m_dialogFlag;
  double m_keptStation = kNullValue;
};

// The basic-mode main screen: first the initial work-order mode, then the measure mode.
class CFSBasicModeDlg : public CFSModeDlg {
 public:
  static constexpr int kFirstMode = 4113;
  static constexpr int kDefaultMode = 4097;

  CFSBasicModeDlg();
  // Mutes the side panel and asks the application's exit choice: declined, the beeps come back,
  // the dialog and the current mode stay and the answer is false.
  bool EndModes(int result) override;
  void CancelModes() override;

  // The exit choice kept between questions: whether the program ends.
  bool m_exitChoice = false;
};
