#pragma once
// Pointing a robotic instrument by hand. The joystick turns it while an arrow button or an arrow
// key is held: instruments that turn at a rate (capability 14) get one continuous joystick turn,
// the others are stepped by turn-to commands of fixed angles, the next step starting when the
// last one ends. The turn-to dialog turns it once to angles, to offsets from the last shot or to a
// point of the site.
//
// Over a radio link the operator stands at the target facing the instrument, so left and right
// are swapped. Angles are radians.
//
// User-interface thread only.

#include "app/totalstation/TsConnection.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/Dc.h"

// The direction command of an arrow key (Left 1044, Right 1045, Down 1046, Up 1047), 0 for
// another key; and of a key message (WM_KEYDOWN or WM_KEYUP), 0 for another message.
UINT ArrowKeyCommand(UINT key);
UINT ArrowKeyMessageCommand(const MSG& msg);

// A push button drawn from two faces rendered once: the first while it is active, the second
// while it is not; pressed, the face is drawn inverted.
class CTsFaceButton : public CBaseButton {
 public:
  enum Shape { kArrowLeft, kArrowRight, kArrowDown, kArrowUp, kStopDot };
  // Makes the owner-drawn button in place of the dialog's placeholder control (then hidden).
  bool CreateOver(CWnd* dialog, int placeholderId, UINT command);
  void SetActive(bool active);
  void SetPressed(bool pressed);
  bool IsActive() const { return m_active; }
  bool IsPressed() const { return m_pressed; }
  UINT Command() const { return m_command; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  virtual void RenderFace(CDC& dc, int width, int height, COLORREF colour) = 0;
  void RenderFaces(COLORREF first, COLORREF second);
  // A triangle of `half` half-height pointing along `shape`, drawn from the centre.
  static void DrawArrow(CDC& dc, int width, int height, int shape, int half, COLORREF colour);

  int m_shape = kStopDot;
  UINT m_command = 0;
  bool m_active = true;
  bool m_pressed = false;
  CBitmap m_faces[2];
};

class CFSTsJoystickDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20708;
  static constexpr UINT kRepeatTimer = 1;
  static constexpr UINT kRepeatMs = 125;
  static constexpr UINT kStatusStatic = 2572;
  static constexpr UINT kStopCommand = 1052;

  // A held arrow: the first command goes out at the first tick of its 125 ms timer, the next
  // at each tick after the running turn ended.
  class CBmpButton : public CTsFaceButton {
   public:
    void Set(CFSTsJoystickDlg* owner, int shape, bool large);

   protected:
    void RenderFace(CDC& dc, int width, int height, COLORREF colour) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnTimer(UINT_PTR id) override;

   private:
    CFSTsJoystickDlg* m_owner = nullptr;
    bool m_large = false;
    bool m_timer = false;
  };

  // The turn a command gives: rates (horizontal, vertical, third) with rate turning, else the
  // change of the stepping target (radians). `keyDriven` chooses rate 15 over 35.
  struct Move {
    int horizontalRate = 0, verticalRate = 0, third = 0;
    double horizontalStep = 0, verticalStep = 0;
  };
  static Move MoveOf(UINT command, bool keyDriven, bool radioLink);

  explicit CFSTsJoystickDlg(CWnd* parent = nullptr);
  ~CFSTsJoystickDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The move step of a command (1044 to 1051 a direction, 1052 stop).
  void MoveStep(UINT command);
  // An arrow key down or up (true when taken).
  bool OnArrowKey(UINT key, bool down);
  // A button held from its first tick to its release.
  void OnButtonHeld(CBmpButton& button, bool held);

  CBmpButton m_buttons[9];  // commands 1044 to 1052
  bool m_keyDriven = false;
  TsOperationPtr m_move;
  double m_targetHA = kTsNull, m_targetVA = kTsNull;
  UINT m_lastCommand = 0;
  bool m_held = false;  // an arrow key or button is held

  // Process-wide: the stepping target is measured again before the next step (after a stop),
  // an arrow key is held, and the focus has not yet moved to an arrow button in this run.
  static bool s_rereadAngles;
  static bool s_arrowKeyHeld;
  static bool s_firstArrowKey;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnDestroy() override;

 private:
  CBmpButton& ButtonOf(UINT command) { return m_buttons[command - 1044]; }
  void ShowIdle();
  void Stop();
  bool m_registered = false;
};

class CFSTsTurnToDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20654;
  enum Mode { kAngles = 0, kOffsets = 1, kPoint = 2 };

  class CBmpButton : public CTsFaceButton {
   public:
    explicit CBmpButton(int shape = kArrowLeft) { m_shape = shape; }
    void Render() { RenderFaces(RGB(0, 0, 0), RGB(160, 160, 160)); }

   protected:
    void RenderFace(CDC& dc, int width, int height, COLORREF colour) override;
  };

  // `haOffset`: the displayed horizontal angle less the instrument's.
  explicit CFSTsTurnToDlg(double haOffset = 0, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // The arrows' change of the angle fields (5 degrees, stopping at 5 and 355 degrees).
  static void StepAngles(UINT command, double& ha, double& va);
  // Mode 1's target from the last shot: false for a shot without a horizontal distance.
  static bool OffsetTarget(double lastHA, double lastVA, double lastSD, bool reflectorless, double offsetH,
                           double offsetV, bool radioLink, double& ha, double& va);
  void SetMode(int mode);

  double m_ha = kTsNull, m_va = kTsNull;
  double m_offsetH = 0, m_offsetV = 0;
  CString m_pointName;
  double m_resultHA = kTsNull, m_resultVA = kTsNull;
  double m_haOffset;
  int m_mode = kAngles;
  double m_lastShotHA = kTsNull, m_lastShotVA = kTsNull, m_lastShotSD = kTsNull;
  CBmpButton m_arrows[4]{CBmpButton(CTsFaceButton::kArrowLeft), CBmpButton(CTsFaceButton::kArrowRight),
                         CBmpButton(CTsFaceButton::kArrowDown), CBmpButton(CTsFaceButton::kArrowUp)};

 private:
  bool TurnByOffsets(TSConnection& connection);
  void ChoosePoint();
};
