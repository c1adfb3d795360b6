#pragma once
// How far and where a robotic instrument searches for its target: the arrow-key stepping shared
// by the search window and the search dialog (TsKeyStepper), the Tenacor settings (the search
// ranges, the remote target, the joystick) and the search window defined by pointing the
// instrument at two opposite corners.
//
// User-interface thread only.

#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsSelectRMTDlg.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/ui/dialogs/FSDialog.h"

// The arrow-key stepping of the instrument: with rate turning (capability 14) a joystick turn at
// rate 50, else steps of 50 degrees horizontally and 5 degrees vertically from the working angles.
// A held key repeats its command each time the instrument reports a turn step done (code 23); a
// stop (1052) cancels the running turn and forgets the command.
struct TsKeyStepper {
  static constexpr UINT kLeft = 1044, kRight = 1045, kDown = 1046, kUp = 1047, kStop = 1052;
  void Step(UINT command);
  // Code 23: the last command again while its key is held.
  void OnStepDone();
  // Cancels and releases the running turn.
  void Cancel();

  TsOperationPtr turn;
  double ha = kTsNull, va = kTsNull;
  UINT lastCommand = 0;
  bool reread = false;
  bool held = false;
};

class CFSTSTenacorSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20650;
  static constexpr int kHorizontalList = 1000, kVerticalList = 1001, kTargetEdit = 2133;
  static constexpr int kTargetCommand = 1002, kJoystickButton = 1005;
  static constexpr UINT kJoystickBitmap = 20642;

  explicit CFSTSTenacorSettingsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  bool SaveData() override;

  double m_horizontalRange;  // radians
  double m_verticalRange;
  // The OK key's text (0: the toolkit's).
  unsigned m_okText = 0;
  unsigned m_titleText = 0;
  CTsRmtEdit m_target;
  CFSButton m_joystickButton;
  ZtBitmap m_joystickImage;
};

class CFSTSDefineSearchWindowDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20703;
  enum Corner { kUpperLeft = 0, kLowerRight = 1, kLowerLeft = 2, kUpperRight = 3 };
  static constexpr int kCornerButtons[4] = {1000, 1005, 1006, 1001};
  static constexpr int kResetButton = 1188, kPicture = 2459;
  static constexpr UINT kNoCornerPicture = 14299;

  explicit CFSTSDefineSearchWindowDlg(CWnd* parent = nullptr);
  ~CFSTSDefineSearchWindowDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  int GetNextPageId() override;
  void OnOK() override;
  void OnCancel() override;

  // Measures the corner (a face-2 pointing flips the instrument and measures again).
  void CaptureCorner(int corner);
  // Checks the captured corners and writes the window; false when refused.
  bool ValidateWindow();
  void ResetCorners();
  // The values handed to the search dialog's page (capability 29).
  bool m_handToParent = false;
  double m_window[4] = {0, 0, 0, 0};  // left, right, upper, lower

  TsKeyStepper m_stepper;
  bool m_captured[4] = {false, false, false, false};
  double m_cornerHA[4] = {0, 0, 0, 0}, m_cornerVA[4] = {0, 0, 0, 0};
  bool m_servoWasOn = false;
  UINT m_shownPicture = kNoCornerPicture;
  CStaticBitmap m_picture;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void ShowPicture(UINT picture);
  void Finish();
  bool m_registered = false;
  bool m_finished = false;
};

// Waits `ms` on the program's clock while the user-interface thread's messages are handled.
void KeepTsUiAlive(unsigned ms);
