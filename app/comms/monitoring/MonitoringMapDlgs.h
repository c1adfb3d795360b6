#pragma once
// The map dialogs of point monitoring: the choice of the monitored points on the map (a tap
// toggles a point, the list chooses several, new points can be measured), the measuring of a
// new point, and the monitoring map that shows the last measurement against its reference.

#include <cstdint>
#include <vector>

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"

class CPointRecord;

namespace marvek::comms {
class CFSPointMonitoringStatusDlg;
}

namespace marvek::comms {

inline constexpr UINT kCmdClearChosen = 32947, kCmdChooseFromList = 12931, kCmdMeasureNewPoint = 33045,
                      kCmdMeasureMonitoringPoint = 2561;
inline constexpr UINT kClearChosenBitmap = 20718, kChooseFromListBitmap = 20578, kMeasureNewPointBitmap = 14337;

// The selection's title bar: a text two thirds of the screen wide and the clear, list and
// measure buttons.
class FSPickPointsBar : public CFSHeightBar {
 public:
  FSPickPointsBar();
  ~FSPickPointsBar() override;
  void SetTitleText(CString text) override;

  CFSTextItem m_text;
  CFSBitmapButton m_clearButton, m_listButton, m_measureButton;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
};

class CFSSelectMultiplePointsDlg : public CFSMapDlg {
 public:
  CFSSelectMultiplePointsDlg();
  ~CFSSelectMultiplePointsDlg() override;

  // Removes a chosen point, appends another; nothing for none. Then redraws.
  void TogglePoint(CPointRecord* point);

  BOOL OnInitDialog() override;
  void ClearPlanMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;

  std::vector<CPointRecord*> m_chosen;  // the document's points, in the order chosen
  std::uint32_t m_tapKinds = 0xFFFFFFFFu;
  std::uint32_t m_listKinds = 0xFFFFFFFFu;
  FSPickPointsBar m_bar;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void ChooseFromList();
  void MeasureNewPoints();
};

// Measures and stores new points (in basic mode it measures only).
class FSMeasureMonitoringPointDlg : public CFSFieldWorkDlg {
 public:
  FSMeasureMonitoringPointDlg();
  BOOL OnInitDialog() override;
  // One measurement; a confirmed name stores the point in the "Survey" layer with its record line.
  void Measure();

  std::vector<CPointRecord*> m_created;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CFSPointMonitoringTitleBar : public CFSMapTitleBar {
 public:
  CFSPointMonitoringTitleBar();
};

// The last measurement of the running monitoring against its reference point.
class CFSPointMonitoringMapDlg : public CFSFieldWorkDlg {
 public:
  CFSPointMonitoringMapDlg();
  BOOL OnInitDialog() override;
  void ShowPositions(const CLocation& measured, const CLocation& reference);

  CLocation m_measured{kNullValue, kNullValue, kNullValue};
  CLocation m_reference{kNullValue, kNullValue, kNullValue};
  CString m_title;
  CFSPointMonitoringTitleBar m_titleBar;
  CFSPointMonitoringStatusDlg* m_page = nullptr;  // told of the open map while it shows

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

}  // namespace marvek::comms
