#pragma once
// The writers of the work report: each turns one finished piece of work into one block (its
// title, then its lines in a fixed order) and appends it at once. Callers hand over what the work
// produced; the writers only format.

#include <utility>
#include <vector>

#include "app/foundation/values/Location.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"

namespace marvek::sitedata {
class StakeReportSource;
}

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
ReportFlush ReportPointStaked(const marvek::sitedata::StakeReportSource& report);
ReportFlush ReportLineStaked(const marvek::sitedata::StakeReportSource& report, const marvek::sitedata::ReportAlignment& alignment);
ReportFlush ReportLineOffsetStaked(const marvek::sitedata::StakeReportSource& report, const marvek::sitedata::ReportAlignment& alignment);
ReportFlush ReportSurfaceStaked(const marvek::sitedata::StakeReportSource& report, const marvek::sitedata::ReportAlignment* alignment,
                                double surfaceOffset);
ReportFlush ReportPlaneStaked(const marvek::sitedata::StakeReportSource& report);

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

// ---- further work records --------------------------------------------------------------------------

namespace marvek::sitedata {

// A resection or known-point set-up.
struct ResectionReport {
  std::vector<CString> backsights;
  double horzTolerance = -9.99e27;  // 5542
  double angleResidual = -9.99e27;  // 6806, signed
  double distance7097 = -9.99e27, distance7098 = -9.99e27, height7099 = -9.99e27;
  CString station;                  // 6022
  CString instrument;               // 6102
  double distance6103 = -9.99e27, distance6105 = -9.99e27, distance6104 = -9.99e27, height6106 = -9.99e27;
};

// The grade and thickness checks' settings.
struct CheckSettingsReport {
  CString design;                      // 5511, or the second design (5532) of a thickness check
  double verticalOffset = -9.99e27;    // 6277 (grade) or 5548 (thickness)
  bool offsetTypeSet = false;          // 6279 when set, else 5756
};

// The counts and heights of a surface measurement or a check.
struct MeasureSummaryReport {
  unsigned count5520 = 0, count5521 = 0, percent = 0, count5523 = 0, count5525 = 0;
  double height5524 = -9.99e27;
  double heights[3] = {-9.99e27, -9.99e27, -9.99e27};  // 5526, 5527, 5528 (summary) or 5526, 5552, 5553 (check)
  double surfaceOffset = -9.99e27;                     // 6277, listed from 0.0001
};

// A slope stake-out: catch point, side slope or batter rail.
struct SlopeStakeReport {
  bool alignmentOfKind = false;  // the report's alignment answers the kind test: title 6687, else 6686
  SYSTEMTIME time = {};
  CString catchPoint;            // empty: stations are listed instead
  double catchDistance = -9.99e27, catchHeight = -9.99e27;  // 6584, 6585
  double direction = -9.99e27;                              // 6594 or 6816
  const ReportAlignment* alignment = nullptr;
  double designStation = -9.99e27, measuredStation = -9.99e27;
  double slope = 0;              // percent
  bool side = false;             // 6613 when set, else 6612
  double slopeDistance = -9.99e27, slopeHeight = -9.99e27;  // 6616, 6617
  double elevation1 = -9.99e27, elevation2 = -9.99e27;      // their difference is 15502
  double sideSlopeDistance = -9.99e27;                      // 15504
  double railWidth = -9.99e27, railOffset = -9.99e27;       // 6591, 6615
  double railHeight1 = -9.99e27, railHeight2 = -9.99e27;    // 6592, 6593
};

// A catch point defined from a point, a poly-alignment or a line.
struct CatchPointDefinition {
  SYSTEMTIME time = {};
  CString catchPoint;  // empty: the stations are listed instead
  double catchDistance = -9.99e27, catchHeight = -9.99e27, thirdLength = -9.99e27;
  double direction = -9.99e27;
  const ReportAlignment* alignment = nullptr;
  double designStation = -9.99e27, station = -9.99e27, offset = -9.99e27;
  double slope = 0;  // percent
  double height = -9.99e27;
  double cutFill = -9.99e27;
  CString note;
};

// A stockpile or profile scan estimate: the points that define it with their grid positions.
struct ScanEstimate {
  std::vector<std::pair<CString, CLocation>> points;  // at most four (stockpile) or one (profile)
  const ReportAlignment* alignment = nullptr;          // profile: the start and end stations
  double startStation = -9.99e27, endStation = -9.99e27;
  CString text1, text2;  // stockpile: 15353 and 15354; profile: 15363
  double distance15355 = -9.99e27, height15356 = -9.99e27, distance15357 = -9.99e27, distance15358 = -9.99e27;
  long long seconds = 0;  // 15359
};

}  // namespace marvek::sitedata

ReportFlush ReportRoadFeatureStaked(const marvek::sitedata::StakeReportSource& report, const marvek::sitedata::ReportAlignment& alignment,
                                    const CString& feature, double featureElevation, bool secondSurface,
                                    const double (&heights)[4], double distance);
ReportFlush ReportCatchPointDefined(const marvek::sitedata::CatchPointDefinition& definition);
ReportFlush ReportCatchPointDefinedOnLine(const marvek::sitedata::CatchPointDefinition& definition);
ReportFlush ReportDistanceComputed(const CString& name, double horizontal, double slope, double gradePercent,
                                   double direction, const CString& from, const CString& to);
ReportFlush ReportVolumeBetweenSurfaces(const CString& name, const CString& first, const CString& second,
                                        const double (&volumes)[3], const double (&areas)[2], double area,
                                        double perimeter);
ReportFlush ReportStockpileScanEstimate(const marvek::sitedata::ScanEstimate& estimate);
ReportFlush ReportProfileScanEstimate(const marvek::sitedata::ScanEstimate& estimate);

// GNSS.
ReportFlush ReportGnssPosition(const CString& receiver, const CLocation& geodetic);
ReportFlush ReportCalibrationPointCheck(const CString& receiver, const CString& name, double horzDifference,
                                        double vertDifference, const CLocation& geodetic);

// Total station.
ReportFlush ReportResectionSetup(const marvek::sitedata::ResectionReport& setup);
ReportFlush ReportKnownPointSetup(const marvek::sitedata::ResectionReport& setup);
ReportFlush ReportBacksightCheck(const CString& name, double angle, double distance, double distance7097,
                                 double distance7098, double height7099);
// Kind 0: four angles (6030 to 6033); kind 1: two (6034, 6035); another kind: the kind alone.
ReportFlush ReportInstrumentAdjustment(int kind, const double (&angles)[4], const CString& result);
// Without arc seconds both lines read "---"; without pairs the four lines do.
ReportFlush ReportInstrumentInfo(const CString& instrument, const CString& text6941, const double* arcSeconds,
                                 const double (*pairs)[2]);

// Field work.
ReportFlush ReportGradeCheckSettings(const marvek::sitedata::CheckSettingsReport& settings);
ReportFlush ReportThicknessCheckSettings(const marvek::sitedata::CheckSettingsReport& settings);
ReportFlush ReportSurfaceMeasureSummary(const marvek::sitedata::MeasureSummaryReport& summary);
ReportFlush ReportCheckSummary(const marvek::sitedata::MeasureSummaryReport& summary);

// Slope stake-out.
ReportFlush ReportCatchPointStaked(const marvek::sitedata::SlopeStakeReport& report);
ReportFlush ReportSideSlopeStaked(const marvek::sitedata::SlopeStakeReport& report);
ReportFlush ReportBatterRailStaked(const marvek::sitedata::SlopeStakeReport& report);

// Roads and surfaces.
ReportFlush ReportRoadSurfaceStaked(const marvek::sitedata::StakeReportSource& report, const marvek::sitedata::ReportAlignment& alignment,
                                    double elevation);
ReportFlush ReportSurfaceOffsetSet(double offset, bool offsetTypeSet);
ReportFlush ReportSubgradeSet(double subgrade, bool offsetDirection, const CString& offsetType);
ReportFlush ReportSurfaceOffsetDefined(double offset, const CString& offsetType);
// Without a plane nothing is written.
ReportFlush ReportPlaneChosen(const CString* planeDescription);

// Computations and scans.
ReportFlush ReportSurfaceFiles(const CString& text5557, const CString& text5558, const CString& firstFile,
                               const CString& secondFile);
ReportFlush ReportAngleComputed(const CString& name, double angle, const CString& first, const CString& second,
                                const CString& third);
ReportFlush ReportDownOutComputed(const CString& name, double down, double out, const CString& first,
                                  const CString& second, const CString& third);
ReportFlush ReportVolumeOfAreaThickness(const CString& name, double area, double perimeter, double thickness,
                                        double volume);
ReportFlush ReportStockpileScanEnded(unsigned points);
ReportFlush ReportProfileScanEnded(unsigned points);
ReportFlush ReportMonitoringSetup(unsigned points, double horzTolerance, double vertTolerance, const CString& text8061,
                                  const CString (&texts)[4]);
