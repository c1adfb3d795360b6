#pragma once
// The writers of the work report: each turns one finished piece of work into one block (its
// title, then its lines in a fixed order) and appends it at once. Callers hand over what the work
// produced; the writers only format.

#include <vector>

#include "app/foundation/values/Location.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/CString.h"

class CStakeReport;

namespace marvek::sitedata {

struct WorkOrderOpening {
  CString workOrder, site, design, secondDesign, programVersion;
};

// A base receiver started, or a rover's receiver connected.
struct ReceiverReport {
  CString receiver;          // 5534
  CString link;              // 5535 (base only)
  double antennaHeight = -9.99e27;
  CString radioType;         // 6280
  CString radio;             // 5537 (base only)
  int channel = 0;
  unsigned frequencyHz = 0;  // 0: none set
  unsigned network = 0;      // 0: none set
  int third = -1;            // -1: none
  // The internet base's data link (radio type "WBX630").
  unsigned ntripCaster = 0, port = 0;
  CString mountPoint, internalRadio;
  CLocation position{-9.99e27, -9.99e27, -9.99e27};  // latitude, longitude, height
};

// One control point of a site calibration as the report lists it.
struct CalibrationReportPoint {
  CString name;
  bool use = true;
  double residuals[3] = {-9.99e27, -9.99e27, -9.99e27};  // two horizontal, vertical
  CLocation geodetic{-9.99e27, -9.99e27, -9.99e27};
};

struct CalibrationReport {
  std::vector<CalibrationReportPoint> points;
  double horzTolerance = -9.99e27, vertTolerance = -9.99e27;
  double scaleFactor = 1.0;
  double inclinationNorth = 0, inclinationEast = 0;  // of the vertical adjustment
  CString text5545, text7211;
};

struct StationSetupReport {
  CString station, backsight;
  CLocation stationPosition{-9.99e27, -9.99e27, -9.99e27};
  CLocation backsightPosition{-9.99e27, -9.99e27, -9.99e27};
  double instrumentHeight = -9.99e27;
};

struct VolumeReport {
  int method = 1;                  // 1, 2 (to a reference elevation) or another
  CString secondSurface;           // empty: none
  double referenceElevation = -9.99e27;
  double expansionPercent = 0;
  double cut = 0, fill = 0;        // 5563, 5564
  double area = 0, distance = 0, area2 = 0;
  CString note;
};

}  // namespace marvek::sitedata

using marvek::sitedata::ReportFlush;

// Work orders, designs and roads.
ReportFlush ReportWorkOrderOpened(const marvek::sitedata::WorkOrderOpening& opening);
ReportFlush ReportDesignCreated(const CString& design, const CString& surfacePath);
ReportFlush ReportDesignsChosen(const CString& design, const CString& secondDesign);
ReportFlush ReportRoadChosen(const CString& road, const CString& alignment);
// Without an alignment only the "none" line follows the time.
ReportFlush ReportAlignmentChosen(const marvek::sitedata::ReportAlignment* alignment, double offset, double height1,
                                  double station, double height2);

// GNSS set-up.
ReportFlush ReportBaseStarted(const marvek::sitedata::ReceiverReport& base, bool thirdPartyRadio);
ReportFlush ReportReceiverConnected(const marvek::sitedata::ReceiverReport& rover);
ReportFlush ReportGnssEvent(const CString& text);
ReportFlush ReportGnssStream(const CString& server, unsigned port, const CString& stream);
ReportFlush ReportArveloBenching(const double (&values)[6], const CString& method);
ReportFlush ReportStaticRecordingSettings(int seconds, double horzAccuracy, double vertAccuracy);
ReportFlush ReportControlPointMeasured(const CString& name, const CLocation& geodetic, const CLocation& grid,
                                       const CString& code, double height, bool totalStation);

// Site calibration.
ReportFlush ReportSiteCalibration(const marvek::sitedata::CalibrationReport& calibration, bool feet);

// Total station.
ReportFlush ReportStationSetup(const marvek::sitedata::StationSetupReport& setup);
ReportFlush ReportStationSetupCheck(const marvek::sitedata::StationSetupReport& setup);
ReportFlush ReportDistanceCorrections(bool first, double firstValue, bool second, double secondValue);
ReportFlush ReportAveragingSettings(int sets, double angleTolerance, double distanceTolerance, bool tenacor);
ReportFlush ReportTsControlPoint(const CString& title, const CString& name, const CLocation& position);

// Stake-out.
ReportFlush ReportPointStaked(const CStakeReport& report);
ReportFlush ReportLineStaked(const CStakeReport& report, const marvek::sitedata::ReportAlignment& alignment);
ReportFlush ReportLineOffsetStaked(const CStakeReport& report, const marvek::sitedata::ReportAlignment& alignment);
ReportFlush ReportSurfaceStaked(const CStakeReport& report, const marvek::sitedata::ReportAlignment* alignment,
                                double surfaceOffset);
ReportFlush ReportPlaneStaked(const CStakeReport& report);

// Computations.
// `kind` carries bit 8 (break line), 1 (boundary) or 2 (inner boundary); any other kind writes nothing.
ReportFlush ReportLineDefined(int kind);
ReportFlush ReportVolume(const marvek::sitedata::VolumeReport& volume);
ReportFlush ReportAreaComputed(const CString& name, double area, double perimeter);
ReportFlush ReportTotalDistance(const CString& name, double horizontal, double slope, double height);

// Memory cards and monitoring.
ReportFlush ReportMemoryCardDesignCopied(const CString& design);
ReportFlush ReportMemoryCardDesignSaved(const CString& design);
ReportFlush ReportMemoryCardSaved(const CString& file);
// The first point of a measuring cycle starts a block with the date, time and cycle.
ReportFlush ReportMonitoringResult(bool firstOfCycle, unsigned cycle, const CString& name, const CString& state,
                                   const CLocation& position, const double (&deviations)[3]);
