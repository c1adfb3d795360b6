#pragma once
// The field-work dialog under the stakeout functions that are dialogs rather than modes (side
// slopes, offsets, dual stakes, batter rails): what the stakeout modes do on the store key, for a
// dialog. It measures a position with itself as owner, keeps the interval mode, steps to the next
// station and offers the total station's averaging measurement with search through a button on
// its map views. CFSDirectionsBar is the compound bar of the direction and distance to the target
// and the ahead/back and in/out distances.
//
// User-interface thread only.

#include <cstdint>

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/fieldwork/ValueBars.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/bars/CompoundToolBar.h"
#include "app/ui/bars/Toolbar.h"

class CAlignment;

class CFSDirectionsBar : public CFSCompoundToolBar {
 public:
  CFSDirectionsBar();
  ~CFSDirectionsBar() override;

  CFSGoBar m_goBar;
  CFSAheadBackInOutBar m_aheadBackBar;
};

class CFSStakeoutDlg : public CFSFieldWorkDlg {
 public:
  static constexpr int kAveragingMethod = 7;

  explicit CFSStakeoutDlg(CWnd* parent = nullptr);
  ~CFSStakeoutDlg() override;

  // The field-work dialog without its own method choice.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void RebuildValueBars() override;
  bool IsStakeoutDialog() override { return true; }

  virtual void SetIntervalMode(int mode);
  virtual bool IsInApproachView() { return true; }
  virtual void RefreshForPosition(const CLocation& position) { (void)position; }
  virtual void ShowIntervalCaption() {}
  // The acquisition's measuring form with this dialog as owner; false when no position results.
  virtual bool MeasurePosition(MEASURED_POSITION& measured, CLocation& position);
  virtual void EditDesignOffset();
  virtual void SetOption(int option) { m_option = option; }
  // The next station after a store, as the modes step it; false when the operator chose to stop
  // at an open line's end.
  virtual bool AdvanceStation(double station, const CLocation& position, double& nextStation, CLocation& nextPosition);

  // The dialog's line or alignment (a new reference; null without one).
  ZtRefPtr<CAlignment> GetDesignLine() const;
  // The averaging measurement with search: the method is 7 and the approach view is on.
  bool SearchApplies();
  // The search button's press: the measurement with search (nothing while one runs).
  void RunSearch();

  int GetIntervalMode() const { return m_intervalMode; }
  int GetOption() const { return m_option; }
  bool IsSearchButtonShown() const { return m_searchButtonShown != 0; }
  bool IsSearchActive() const { return m_searchActive != 0; }

  std::uint8_t m_keyPointOptionA = 0, m_keyPointOptionB = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  void ShowSearchButton(bool show);

  std::uint8_t m_searchActive = 0;
  std::uint8_t m_searchButtonShown = 0;
  std::uint8_t m_robotMeasureDone = 0;
  int m_intervalMode;
  int m_option = 0;
  int m_measureOperation = 0;
};
