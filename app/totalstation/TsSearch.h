#pragma once
// The target search of a robotic instrument. SearchAndLockTarget searches around the pointing
// and locks the target found; OpenTsSearch lets the operator aim first: on the search dialog's
// plan map when the station is oriented (the red line shows where the instrument points; a tap
// turns it there), else in the Tenacor settings. The search dialog closes by itself 3 s after
// the instrument locks onto a target.
//
// User-interface thread only.

#include <cstdint>

#include "app/modes/map/MapDlg.h"
#include "app/totalstation/TsSearchWindow.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"

// The search's time limit for the ranges (degrees, truncated): the table's seconds, else 300 s.
unsigned GetSearchTimeout(double horizontalDegrees, double verticalDegrees);

// Searches for the target and locks it. `cancelled` tells whether the operator cancelled the
// search (the instrument then points where it did before and the lock is as it was).
bool SearchAndLockTarget(bool& cancelled);

// The operator aims and starts the search. `fromPanel`: the dialog's status item is busy.
void OpenTsSearch(bool fromPanel, double haOffset);

// The search settings: the Tenacor settings titled 5885.
class CFSTsSearchSettingsDlg : public CFSTSTenacorSettingsDlg {
 public:
  explicit CFSTsSearchSettingsDlg(CWnd* parent = nullptr);
};

class CFSTsSearchBar : public CFSMapTitleBar {
 public:
  static constexpr UINT kSettingsCommand = 32777, kTurnToCommand = 14081;
  CFSTsSearchBar();
  ~CFSTsSearchBar() override;

  CFSTextItem m_prompt;
  CFSBitmapButton m_settings;
  CFSTextButtonItem m_turnTo;
};

class CFSTsSearchDlg : public CFSMapDlg {
 public:
  explicit CFSTsSearchDlg(double haOffset = 0, CWnd* parent = nullptr);
  ~CFSTsSearchDlg() override;

  BOOL OnInitDialog() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // An arrow key down or up (true when taken).
  bool OnArrowKey(UINT key, bool down);
  // The angles' text of the results bar.
  void ShowAngles();

  TsKeyStepper m_stepper;
  CLocation m_savedTarget{kNullValue, kNullValue, kNullValue};
  double m_ha = kNullValue, m_va = kNullValue;
  bool m_searchStarted = false;
  double m_haOffset;
  CFSTsSearchBar m_searchBar;
  CFSToolbar m_resultsBar;
  CFSTextItem m_results;
  int m_redraws = 0;

  // A close after a lock is under way (process-wide).
  static bool s_closingAfterLock;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void MeasureAndRedraw();
  void Restore();
  void Close(int result);
  bool m_registered = false;
  bool m_closed = false;
};
