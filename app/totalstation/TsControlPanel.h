#pragma once
// The robotic control panel: nine large buttons that switch the instrument's functions (DR
// measuring, EDM mode of manual shots, Vistrel light, servo, laser pointer) or open its dialogs
// (level, turn-to, search, joystick), the live angles fed by a continuous observation stream, the
// entry of a horizontal angle and the switch of the angle display. Enter takes one shot and shows
// it. The panel is opened by a tap on the status item of any key bar.
//
// User-interface thread only.

#include <memory>
#include <vector>

#include "app/totalstation/TsAngleControl.h"
#include "app/totalstation/TsConnection.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Rect.h"

class CFSTSControlPanelDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20633;
  static constexpr int kAngleDisplay = 2518, kEnterHAButton = 1001, kViewButton = 1000;
  static constexpr int kButtonCount = 9;

  // One row of the command table: the caption and, per variant (older, newer, capability 26),
  // the enabled and disabled bitmaps.
  struct Command {
    UINT id;
    unsigned caption;
    UINT bitmaps[3][2];
  };
  static const Command kCommands[kButtonCount];
  // 2 with capability 26, 1 a newer instrument, else 0.
  static int VariantOf(TSConnection& connection);

  struct tagSTATE {
    CString text;
    COLORREF colour;
  };

  class CBmpButton : public CBaseButton {
   public:
    CBmpButton();
    ~CBmpButton() override;
    BOOL Create(const CString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id, UINT iconEnabled,
                UINT iconDisabled, bool enabled);
    void AddState(const CString& text, COLORREF colour);
    // The face: frames, caption and icon in the enabled or disabled colours.
    void RenderFace();
    void NextState();
    void SetState(int state);
    void SetEnabled(bool enabled);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CString m_caption;
    UINT m_iconEnabled = 0, m_iconDisabled = 0;
    std::vector<tagSTATE> m_labels;
    int m_state = -1;
    bool m_enabled = true;
    RECT m_labelRect{0, 45, 75, 63};
    CBitmap m_face;
    bool m_hasFace = false;

   private:
    void RepaintLabel();
  };

  CFSTSControlPanelDlg(CWnd* parent = nullptr);
  ~CFSTSControlPanelDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  void OnPageHidden() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The button rectangle of grid position `index` (row-major, four to a row) in the content area.
  static CRect ButtonRect(int index, int width, int height);
  void CreateButtons();
  void OnPanelCommand(UINT id);
  // The enabled rule of a command for the connection.
  static bool IsCommandEnabled(UINT id, TSConnection& connection);
  bool StartAngleStream(int edmMode);
  bool RestartAngleStream();
  void StopAngleStream();
  void RefreshButtonStates();
  CBmpButton* ButtonOf(UINT id);

  // The button size the faces are drawn at (process-wide).
  static int s_buttonWidth, s_buttonHeight;

  CBmpButton m_buttons[kButtonCount];
  CFSHVAngleControl m_angles;
  CBaseButton m_enterHA, m_view;
  bool m_viewToggled = false;
  int m_savedEdmMode = 0;
  double m_haOffset = 0;
  TsOperationPtr m_stream;
  bool m_loaded = false;

 private:
  // Runs a sub-dialog with the stream stopped around it.
  template <class Run>
  void WithStreamStopped(Run run);
  void ToggleDr(TSConnection& connection);
  void ToggleLaser(TSConnection& connection);
  void SwitchEdmMode();
  void EnterHorizontalAngle();
  void ToggleView();
  void RestoreEdmMode();
};
