#pragma once
// The stakeout modes' bases. CFSStakeoutMode measures a position on the store key (mode command
// 1) and runs the concrete mode's store sequence; it chooses the measuring method for the
// connected instrument and keeps the interval mode. CFSStakeoutObjMode, the base of point and line
// stakeout, adds the close-approach view: within 2.0 of the target the plan map is fixed to a
// 4.4 by 4.4 box around it and the distance is written beside the target symbol.
//
// User-interface thread only.

#include <initializer_list>

#include "app/fieldwork/FieldWorkMode.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/modes/framework/ModeDlg.h"

class CMapPointObj;

// The texts of the stakeout modes' option menus.
inline constexpr unsigned kMenuTitle = 5096, kMenuSettings = 19187, kMenuElevation = 19189, kMenuNextPoint = 5120,
                          kMenuCreatePoints = 7127, kMenuSurfaceOffset = 6315, kMenuRoadOffset = 19188,
                          kMenuLine = 6322, kMenuLineOptions = 7116, kMenuInterval = 15050, kMenuStation = 6344,
                          kMenuDistanceAndArea = 19190, kMenuTolerances = 6340, kMenuRoad = 6573,
                          kMenuPlaneDefinition = 6356, kMenuOtherPlane = 6357;

class CFSStakeoutMode : public CFSFieldWorkMode {
 public:
  static constexpr unsigned kCommandStore = 1;
  // The averaging measurement with search.
  static constexpr unsigned kCommandSearch = 0x6400;
  static constexpr UINT kOkKeyText = 5618;
  // The value bars every stakeout mode hides.
  static constexpr int kValueBarMask = 64;

  CFSStakeoutMode();
  ~CFSStakeoutMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Exit() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  // The method menu's test with the stakeout's own: the tracked reflectorless method stays out.
  bool IsMeasureMethodSupported(int method) override;
  // The field work's method change, the OK key staying what the stakeout made it (its store).
  void SetMeasureMethod(int method) override;
  // After the field work's handling: while the averaging measurement with search applies (method
  // 7 in the approach view) the host shows its measure button (mode command 0x6400), and a
  // finished measurement lets the side panel beep once; otherwise the button goes and the
  // instrument is back in tracking mode.
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;

  // Measures a position and runs the concrete mode's store sequence (mode command 1).
  virtual void StakeAndStore() = 0;
  virtual void SetIntervalMode(int mode);
  virtual void ChooseMethodForInstrument();
  virtual bool IsInApproachView() { return true; }
  virtual void RefreshForPosition(const CLocation& position) { (void)position; }
  virtual void ShowIntervalCaption() {}
  // The acquisition's measuring form (the shot with a total station; the static measurement with
  // method 3); false when no position results.
  virtual bool MeasurePosition(MEASURED_POSITION& measured, CLocation& position);
  virtual void EditDesignOffset();
  // The instrument has the position ready for measuring: a total station's as it comes, the
  // receiver's with a fresh fix (CheckGpsReadyToMeasure, which tells the operator otherwise).
  bool IsPositionReady();
  virtual void SetOption(int option) { m_option = option; }
  // The next station to stake after a store ("DefaultAutoAdvanceOption": 0 off, 1 forward, else
  // backward): the inputs stay without an interval, when asked to stop at an open line's end, at
  // a road's end and when no next station is found. Always true for the mode.
  virtual bool AdvanceStation(double station, const CLocation& position, double& nextStation, CLocation& nextPosition);

  // The line or alignment being staked (a new reference; null without one).
  ZtRefPtr<CAlignment> GetDesignLine() const;

  int GetIntervalMode() const { return m_intervalMode; }
  int GetOption() const { return m_option; }

 protected:
  // The option menu's items (texts by number, each enabled or not) into the dialog's `menu`.
  struct OptionItem {
    unsigned text;
    bool enabled;
  };
  static void FillOptionMenu(std::intptr_t menu, std::initializer_list<OptionItem> items);
  // Key '1': the field log viewer. Key '2': the stakeout settings menu, the bars laid out again
  // when the cut/fill display mode changed meanwhile.
  void ShowFieldLog();
  void RunStakeoutSettingsMenu();
  // Keys '1' and '2' as above; false for any other key.
  bool RunLogOrSettingsKey(int key);
  // Measures a position and hands it to `store` (measured record, position); the averaging
  // request is over once stored.
  template <class Store>
  void MeasureAndStore(Store store) {
    MEASURED_POSITION measured;
    CLocation position(0.0, 0.0, kNullValue);
    if (!MeasurePosition(measured, position)) return;
    store(measured, position);
    m_robotMeasureRequested = 0;
  }
  // The averaging measurement with search applies: method 7 in the approach view.
  bool SearchApplies();
  // The OK soft key's caption, shown or hidden.
  void SetOkKeyText(UINT textId);
  void ShowOkKey(bool show);

  int m_intervalMode;
  int m_measureOperation = 0;
  std::uint8_t m_keyPointOptionA = 0, m_keyPointOptionB = 1;
  std::uint8_t m_robotMeasureRequested = 0, m_robotMeasureDone = 0;
  int m_option = 0;
};

class CFSStakeoutObjMode : public CFSStakeoutMode {
 public:
  static constexpr double kApproachDistance = 2.0;
  static constexpr double kApproachHalfBox = 2.2;
  static constexpr UINT kOkKeyText = 5055;
  static constexpr int kNoPositionText = 5679;

  CFSStakeoutObjMode();
  ~CFSStakeoutObjMode() override;

  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  bool IsInApproachView() override { return m_inApproachView != 0; }

  virtual bool EnterApproachView(const CLocation& target);
  virtual void LeaveApproachView();

  bool IsWithinApproachDistance() const { return m_withinApproachDistance != 0; }
  const CString& DistanceText() const { return m_distanceText; }

 protected:
  std::uint8_t m_approachViewEnabled = 1;
  std::uint8_t m_inApproachView = 0;
  std::uint8_t m_withinApproachDistance = 0;
  CString m_distanceText;
  ZtRefPtr<CMapPointObj> m_targetSymbol;
  CString m_okKeyText;
};

// The host map dialog of a stakeout mode (the mode's id is the dialog's first mode): OK when the
// modes end with 1, else Cancel.
class CFSStakeoutHostDlg : public CFSModeDlg {
 public:
  CFSStakeoutHostDlg(CWnd* parent, int modeId);
  bool EndModes(int result) override;
};
