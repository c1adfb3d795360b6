/*
 * Plugs total-station dialogs and measurements into replaceable service slots of other layers, and
 * undoes this on destruction. The constructor fills the slots and keeps what each held before; the
 * destructor hands those values back. Two small adapter classes answer through virtual calls, one
 * from the current road and one from CTsManager's static state, while the remaining answers are
 * plain functions or lambdas that capture nothing. Because the slots are shared by the whole
 * process, lifetimes must nest: whatever is installed later over these answers has to be removed
 * first.
 */
#include "app/program/ProgramTotalStation.h"

#include "app/comms/monitoring/MonitoringState.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/comms/output/PositionOutput.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/road/VexlibRoad.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsAtmosphereDlg.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsExBatteryDlg.h"
#include "app/totalstation/TsGnssServices.h"
#include "app/totalstation/TsLevelDlg.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsManualShot.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsPlayback.h"
#include "app/totalstation/TsRadioChannelDlg.h"
#include "app/totalstation/TsSelectRMTDlg.h"

namespace marvek::program {

namespace {

// The station picker's turn key: the instrument turned to the point; the open road's
// cross-sections, drawn on the plan as the map's sections.
class ProgramStationPickerHooks : public CStationPickerHooks {
 public:
  ZtRefPtr<CMapCrossSection> RoadSectionAt(double station) override {
    const CVexlibRoad* road = GetCurrentRoad();
    if (!road || !road->IsSelected()) return {};
    const ZtRefPtr<CRoadXSection> section = road->GetSectionAtLength(station);
    // The cast gives null both when the road has no section at this station and when the section
    // is of a type the map cannot draw, so callers must accept an empty pointer.
    return ZtRefPtr<CMapCrossSection>(dynamic_cast<CMapCrossSection*>(section.Get()));
  }
  int RoadSectionNodeCount(double station) override {
    const CVexlibRoad* road = GetCurrentRoad();
    if (!road || !road->IsSelected()) return 0;
    const ZtRefPtr<CRoadXSection> section = road->GetSectionAtLength(station);
    return section ? section->GetNodeCount() : 0;
  }
  bool HasRoadCrossSections() override {
    const CVexlibRoad* road = GetCurrentRoad();
    return road && road->IsSelected() && road->GetCrossSectionCount() > 0;
  }
  void FlushCrossSections() override {
    // Unlike the queries above, this does not ask whether the road is selected, so an unselected
    // road's cache is cleared too.
    if (CVexlibRoad* road = GetCurrentRoad()) road->ClearCrossSectionCache();
  }
  bool TurnTsToPoint(const CLocation& point, unsigned waitTextId) override {
    // The leading :: is needed: inside the class the bare name finds this member, whose parameters
    // come in the opposite order.
    return ::TurnTsToPoint(waitTextId, point);
  }
};

template <class Dialog>
int RunModal() {
  Dialog dialog;
  return static_cast<int>(dialog.DoModal());
}

}  // namespace

namespace {

// The manager's oriented set-up for the work report: the station and back-sight points and the
// instrument height; false while the station is not oriented.
class TsSiteDialogAnswers : public ChainedSiteDialogServices {
 public:
  // The setter returns the services installed before, which become the next link of the chain and
  // are what the destructor puts back.
  TsSiteDialogAnswers() { SetNext(SetSiteDialogServices(this)); }
  ~TsSiteDialogAnswers() override { SetSiteDialogServices(GetNext()); }
  // A copy would put the same next link back a second time when destroyed, so copying is ruled
  // out.
  TsSiteDialogAnswers(const TsSiteDialogAnswers&) = delete;
  TsSiteDialogAnswers& operator=(const TsSiteDialogAnswers&) = delete;

  bool GetOrientedStation(sitedata::StationSetupReport& setup) override {
    // On false, setup is left exactly as the caller passed it.
    if (!CTsManager::IsStationOriented()) return false;
    setup.station = CTsManager::StationName();
    setup.backsight = CTsManager::BacksightName();
    setup.stationPosition = CTsManager::Station();
    setup.backsightPosition = CTsManager::Backsight();
    setup.instrumentHeight = CTsManager::InstrumentHeight();
    return true;
  }
};

}  // namespace

// Members initialise in the header's declaration order, so each owned object must stay declared
// ahead of the pointer saved while installing it.
ProgramTsAnswers::ProgramTsAnswers()
    : m_gnss(std::make_unique<TsGnssServices>()),
      m_previousGnss(gnss::SetGnssTsServices(m_gnss.get())),
      m_stationPicker(std::make_unique<ProgramStationPickerHooks>()),
      m_previousStationPicker(SetStationPickerHooks(m_stationPicker.get())) {
  // The start of a connection runs the instrument's own dialogs; a link change closes the
  // serial position output.
  m_previousConnectServices = std::make_unique<TsConnectServices>(SetTsConnectServices({
      .radioChannel = [] { return RunModal<CFSTRadioChannelDlg>() == IDOK; },
      .level = [] { RunModal<CFSTSLevelDlg>(); },
      .atmosphere = [] { RunModal<CFSTSAtmosphereCorrectionsDlg>(); },
      .batteryType = [] { RunModal<CFSTsSelectExBatteryTypeDlg>(); },
      .closePositionOutput = [] { CloseOutputPort(); },
  }));
  // The manager's target selection, manual shot and averaged measurements; its other hooks stay
  // as they are.
  TsManagerHooks hooks = SetTsManagerHooks({});
  // These are copies, so hooks still holds the full former set and only the five members assigned
  // below change.
  m_previousTargetSelection = hooks.runTargetSelection;
  m_previousManualShot = hooks.manualShotDialog;
  m_previousAveragedShot = hooks.averagedShot;
  m_previousAveragedAngle = hooks.averagedAngle;
  m_previousMonitoringRunning = hooks.pointMonitoringRunning;
  hooks.runTargetSelection = [] {
    int type = 0;
    // The chosen type is dropped; the manager learns only whether the selection succeeded.
    return SelectTsTarget(type);
  };
  hooks.manualShotDialog = &RunTsManualShot;
  hooks.averagedShot = &RunTsAveragedMeasurement;
  hooks.averagedAngle = &AverageAnglesManually;
  // Unattended point monitoring asks no questions of the instrument layer.
  hooks.pointMonitoringRunning = [] { return comms::IsPointMonitoringActive(); };
  SetTsManagerHooks(std::move(hooks));
  m_previousMonitoringAveraging = std::make_unique<comms::MonitoringAveraging>(comms::SetMonitoringAveraging(
      {.measure = &TakeMonitoringAveragedShot, .rehearse = &RehearseMonitoringAveraging}));
  m_siteDialogs = std::make_unique<TsSiteDialogAnswers>();
  // A tap on the map's target-lost message searches for the prism.
  SetTargetLostTapHandler([] { OpenTsTargetSearch(); });
}

ProgramTsAnswers::~ProgramTsAnswers() {
  SetTargetLostTapHandler({});
  // Destroying the object takes it out of the site dialogs' chain.
  m_siteDialogs.reset();
  StopPositionPlayback();
  // Fetches the set as it is now, not as it was at construction, so changes made meanwhile to
  // hooks other than these five survive.
  TsManagerHooks hooks = SetTsManagerHooks({});
  hooks.runTargetSelection = std::move(m_previousTargetSelection);
  hooks.manualShotDialog = std::move(m_previousManualShot);
  hooks.averagedShot = std::move(m_previousAveragedShot);
  hooks.averagedAngle = std::move(m_previousAveragedAngle);
  hooks.pointMonitoringRunning = std::move(m_previousMonitoringRunning);
  SetTsManagerHooks(std::move(hooks));
  comms::SetMonitoringAveraging(std::move(*m_previousMonitoringAveraging));
  SetTsConnectServices(std::move(*m_previousConnectServices));
  // The slot holds a raw pointer, so it must be switched back here, before the member that owns
  // the object is destroyed after this body.
  SetStationPickerHooks(m_previousStationPicker);
  gnss::SetGnssTsServices(m_previousGnss);
}

}  // namespace marvek::program
