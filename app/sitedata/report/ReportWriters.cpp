/*
 * Builds the job report one block at a time for events such as opening a work order, setting up
 * GNSS or a total station, staking, computing, scanning and monitoring. A writer opens a block
 * under a title, adds labelled lines in a fixed order, then flushes and passes the flush result
 * back to its caller. The block under construction is not passed around, so the order of the calls
 * is the order of the lines. Values come from the arguments, while some choices of line, order or
 * tolerance are read from the site, work order and installation settings at the time of the call.
 * Many private helpers only add lines or leave the block open, and then the public writer that
 * called them must flush.
 */
#include "app/sitedata/report/ReportWriters.h"

#include <cmath>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/report/StakeReport.h"
#include "common/values/NullValue.h"

using namespace marvek::sitedata;

namespace {

// Callers compare with >= after fabs, so the sign does not matter and a value exactly at the limit
// is still listed: -0.05 is written, 0.00005 is not.
constexpr double kSmallest = 0.0001;  // offsets and differences below this are not listed
constexpr int kGeodeticAngleIndex = 1;
constexpr char16_t kInternetBaseRadio[] = u"WBX630";

void DateTime() {
  AddReportDateLine();
  AddReportTimeLine();
}

// Nearly all writers end here, with the flag fixed to true. ReportMonitoringResult calls
// FlushReport itself because its flag varies from call to call.
ReportFlush Flush() { return FlushReport(true); }

// The flag is true for horizontal lengths and false for heights. Writers choose between Distance
// and Height instead of passing the flag themselves, so a new line should use the helper that
// matches its kind of length.
void Distance(unsigned label, double v) { AddReportLengthLine(label, true, v); }
void Height(unsigned label, double v) { AddReportLengthLine(label, false, v); }
void OnOff(unsigned label, bool on) { AddReportLine(label, LoadResString(on ? 5174 : 5175)); }
void Latitude(unsigned label, double v) { AddReportLine(label, FormatLatitude(v, kGeodeticAngleIndex)); }
void Longitude(unsigned label, double v) { AddReportLine(label, FormatLongitude(v, kGeodeticAngleIndex)); }
// A null offset skips the conversion to the display sense, because a converted marker might no
// longer be recognised as null. It then goes on to Distance unchanged.
void Offset(unsigned label, double v) { Distance(label, IsNullValue(v) ? v : AngleToDisplaySense(v)); }
// The format must hold exactly one conversion for an int, since the value is passed through a
// printf-style argument list that does not convert types.
void Number(unsigned label, const char16_t* format, int value) {
  CString text;
  text.Format(format, value);
  AddReportLine(label, text);
}

// One null coordinate is enough to reject the position, so a point with latitude and longitude but
// no height does not count as valid.
bool IsValidPosition(const CLocation& p) { return !IsNullValue(p.x) && !IsNullValue(p.y) && !IsNullValue(p.z); }

// The radio's channel and frequency, network or third value, whichever is set first.
void RadioLine(const ReceiverReport& r) {
  // Zero means not set for the frequency and the network, but the third value uses -1 for that, so
  // a third value of 0 is still written. When nothing is set, no line is added.
  if (r.frequencyHz != 0) {
    CString text;
    // The frequency is held in hertz and written in megahertz: channel 3 at 461025000 Hz gives "3
    // : 461.0250".
    text.Format(u"%d : %.4lf", r.channel, r.frequencyHz / 1000000.0);
    AddReportLine(5538, text);
  } else if (r.network != 0) {
    AddReportUnsignedLine(5539, r.network);
  } else if (r.third != -1) {
    AddReportUnsignedLine(6440, static_cast<unsigned>(r.third));
  }
}

// Two horizontal coordinates under two labels, in the site's north/east order, then the elevation.
void HorizontalThenElevation(unsigned first, unsigned second, unsigned elevation, const CLocation& p) {
  // x holds the east and y the north coordinate. Only the values change places with the site
  // setting; the first and second labels stay where they are, and the elevation is last in both
  // cases.
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  Distance(first, northEast ? p.y : p.x);
  Distance(second, northEast ? p.x : p.y);
  Height(elevation, p.z);
}

void StakeEnd(const marvek::sitedata::StakeReportSource& report) { AddReportLine(6286, report.GetMarkText()); }
void StakedPosition(const marvek::sitedata::StakeReportSource& report) {
  AddReportPositionLines(LoadResString(5576), report.MeasuredPosition());
}

// Leaves the block open, so the caller must flush. The set-up and its check share this body and
// differ only in the title.
void StationSetup(unsigned title, const StationSetupReport& s) {
  BeginReportBlock(title);
  DateTime();
  AddReportLine(6022, s.station);
  AddReportGridLines(s.stationPosition);
  AddReportLine(8032, s.backsight);
  AddReportGridLines(s.backsightPosition);
  Height(8034, s.instrumentHeight);
}

ReportFlush DesignOnCard(unsigned title, const CString& design) {
  BeginReportBlock(title);
  DateTime();
  AddReportLine(6290, design);
  return Flush();
}

// Remembers the last separator of either kind and returns what follows it: "a\b/c.dtm" has its
// last one at index 3, so Mid(4) gives "c.dtm". Without a separator the cut stays at -1 and Mid(0)
// returns the whole text; a path that ends in a separator gives an empty name.
CString FileNameOnly(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'\\' || path[i] == u'/') cut = i;
  return path.Mid(cut + 1);
}

}  // namespace

// ---- work orders, designs and roads ----------------------------------------------------------------

ReportFlush ReportWorkOrderOpened(const WorkOrderOpening& o) {
  BeginReportBlock(5529);
  AddReportLine(5530, o.workOrder);
  DateTime();
  // The operator's name is read from the installation settings when the block is written; it is
  // not part of the opening data.
  AddReportLine(5531, gAllSites.Operator.Name);
  AddReportLine(5335, o.site);
  AddReportLine(5511, o.design);
  AddReportLine(5532, o.secondDesign);
  AddReportLine(7414, o.programVersion);
  return Flush();
}

ReportFlush ReportDesignCreated(const CString& design, const CString& surfacePath) {
  BeginReportBlock(6295);
  DateTime();
  AddReportLine(6296, design);
  AddReportLine(6297, FileNameOnly(surfacePath));
  return Flush();
}

ReportFlush ReportDesignsChosen(const CString& design, const CString& secondDesign) {
  BeginReportBlock(6289);
  DateTime();
  AddReportLine(6290, design);
  AddReportLine(5532, secondDesign);
  return Flush();
}

ReportFlush ReportRoadChosen(const CString& road, const CString& alignment) {
  BeginReportBlock(6692);
  DateTime();
  AddReportLine(6621, road);
  AddReportLine(6620, alignment);
  return Flush();
}

// The alignment may be null, which stands for no alignment being chosen. The block is still
// written then, but with a single line under label 6685, and the four numbers are ignored.
ReportFlush ReportAlignmentChosen(const ReportAlignment* alignment, double offset, double height1, double station,
                                  double height2) {
  BeginReportBlock(5569);
  DateTime();
  if (alignment) {
    Offset(5570, offset);
    Height(5571, height1);
    AddReportStationLine(5572, *alignment, station);
    Height(5573, height2);
  } else {
    AddReportLine(6685, CString());
  }
  return Flush();
}

// ---- GNSS set-up -----------------------------------------------------------------------------------

ReportFlush ReportBaseStarted(const ReceiverReport& base, bool thirdPartyRadio) {
  BeginReportBlock(5533);
  DateTime();
  AddReportLine(5534, base.receiver);
  AddReportLine(5535, base.link);
  Height(5536, base.antennaHeight);
  AddReportLine(6280, base.radioType);
  // This exact radio type selects the network details: caster and port are written in every case,
  // mount point and internal radio only when they have text. Any other type gets the radio lines
  // instead.
  if (base.radioType == kInternetBaseRadio) {
    AddReportUnsignedLine(CString(u"NtripCaster"), base.ntripCaster);
    AddReportUnsignedLine(CString(u"Port Number"), base.port);
    if (!base.mountPoint.IsEmpty()) AddReportLineText(u"Mount Point", base.mountPoint);
    if (!base.internalRadio.IsEmpty()) AddReportLineText(u"Internal Radio", base.internalRadio);
  } else {
    if (!base.radio.IsEmpty()) AddReportLine(5537, base.radio);
    // For a third-party radio the channel, frequency and network are left out, and only the
    // radio's name above can appear.
    if (!thirdPartyRadio) RadioLine(base);
  }
  AddReportGeodeticLines(base.position);
  return Flush();
}

ReportFlush ReportReceiverConnected(const ReceiverReport& rover) {
  BeginReportBlock(5540);
  DateTime();
  AddReportLine(5534, rover.receiver);
  AddReportLine(6280, rover.radioType);
  RadioLine(rover);
  // The label is the resource text with "(APC)" added, so it is passed as text and not as a number
  // like the other labels here.
  AddReportLengthLine(LoadResString(6039) + u"(APC)", false, rover.antennaHeight);
  // This position is geodetic: x is the latitude, y the longitude and z the height. Grid positions
  // use the same type with east in x and north in y, so the two must not be mixed up when calling
  // these helpers.
  Latitude(6040, rover.position.x);
  Longitude(6041, rover.position.y);
  Height(6042, rover.position.z);
  return Flush();
}

ReportFlush ReportGnssEvent(const CString& text) {
  BeginReportBlock(6298);
  DateTime();
  AddReportLine(6299, text);
  return Flush();
}

ReportFlush ReportGnssStream(const CString& server, unsigned port, const CString& stream) {
  BeginReportBlock(6313);
  DateTime();
  AddReportLine(6300, server);
  AddReportUnsignedLine(6302, port);
  AddReportLine(6301, stream);
  return Flush();
}

// The six values are two groups of three, each with two horizontal lengths followed by a height.
// The reference to an array of six makes the compiler refuse an array of another size.
ReportFlush ReportArveloBenching(const double (&v)[6], const CString& method) {
  BeginReportBlock(6553);
  DateTime();
  Distance(6546, v[0]);
  Distance(6547, v[1]);
  Height(6548, v[2]);
  Distance(6549, v[3]);
  Distance(6550, v[4]);
  Height(6551, v[5]);
  AddReportLine(6552, method);
  return Flush();
}

ReportFlush ReportStaticRecordingSettings(int seconds, double horzAccuracy, double vertAccuracy) {
  BeginReportBlock(7227);
  DateTime();
  Number(7228, u"%d", seconds);
  Distance(7229, horzAccuracy);
  Height(7230, vertAccuracy);
  return Flush();
}

ReportFlush ReportControlPointMeasured(const CString& name, const CLocation& geodetic, const CLocation& grid,
                                       const CString& code, double height, bool totalStation) {
  BeginReportBlock(6554);
  DateTime();
  AddReportLine(5575, name);
  // The geodetic lines are dropped as a group unless all three coordinates are set; the grid lines
  // are written in every case.
  if (IsValidPosition(geodetic)) AddReportGeodeticLines(geodetic);
  AddReportGridLines(grid);
  AddReportLine(6314, code);
  // The same height argument is written under a different label for a total station than for a
  // GNSS measurement.
  Height(totalStation ? 6844 : 5536, height);
  return Flush();
}

// ---- site calibration ------------------------------------------------------------------------------

ReportFlush ReportSiteCalibration(const CalibrationReport& c, bool feet) {
  BeginReportBlock(5541);
  DateTime();
  for (const CalibrationReportPoint& p : c.points) {
    // Points left out of the calibration do not appear at all, not even by name.
    if (!p.use) continue;
    AddReportLine(5544, p.name);
    const double e = p.residuals[0], n = p.residuals[1];
    // The horizontal residual is the length of the two components: 0.003 and 0.004 give 0.005. If
    // either is null the result is null, because squaring a marker would turn it into an ordinary
    // but meaningless number.
    Distance(6073, IsNullValue(e) || IsNullValue(n) ? kNullValue : std::sqrt(e * e + n * n));
    Height(6074, p.residuals[2]);
    AddReportGeodeticLines(p.geodetic);
  }
  Distance(5542, c.horzTolerance);
  Height(5543, c.vertTolerance);
  AddReportDecimalLine(LoadResString(6934), 9, c.scaleFactor);
  // The inclinations are ratios, scaled here to a rise per 1000 units or, in feet, per 5280. A
  // ratio of 0.00002 becomes 0.02 in the first case and 0.1056 in the second.
  const double factor = feet ? 5280.0 : 1000.0;
  // The resource text serves as the format for both inclinations, so each translation of it must
  // keep exactly one floating-point conversion. It must also be chosen by the same flag as the
  // factor, or text and number would disagree.
  const CString format = LoadResString(feet ? 6899 : 6898);
  CString north, east;
  north.Format(format, c.inclinationNorth * factor);
  east.Format(format, c.inclinationEast * factor);
  AddReportLine(8011, north);
  AddReportLine(8012, east);
  AddReportLine(5545, c.text5545);
  AddReportLine(7211, c.text7211);
  return Flush();
}

// ---- total station ---------------------------------------------------------------------------------

ReportFlush ReportStationSetup(const StationSetupReport& setup) {
  StationSetup(6020, setup);
  return Flush();
}

ReportFlush ReportStationSetupCheck(const StationSetupReport& setup) {
  StationSetup(8033, setup);
  return Flush();
}

ReportFlush ReportDistanceCorrections(bool first, double firstValue, bool second, double secondValue) {
  BeginReportBlock(7383);
  DateTime();
  OnOff(7384, first);
  // A correction's value is written only when the correction is on. When it is off, the on/off
  // line stands alone and the value passed in is ignored.
  if (first) AddReportDecimalLine(LoadResString(7385), 6, firstValue);
  OnOff(7386, second);
  if (second) AddReportDecimalLine(LoadResString(7387), 6, secondValue);
  return Flush();
}

ReportFlush ReportAveragingSettings(int sets, double angleTolerance, double distanceTolerance, bool tenacor) {
  BeginReportBlock(8046);
  DateTime();
  Number(8047, u"%d", sets);
  AddReportLine(8048, FormatAngle(angleTolerance));
  Height(8049, distanceTolerance);
  OnOff(7388, tenacor);
  return Flush();
}

ReportFlush ReportTsControlPoint(const CString& title, const CString& name, const CLocation& position) {
  // The title arrives as finished text and not as a number, hence the other call for opening the
  // block.
  BeginReportBlockText(title);
  DateTime();
  AddReportLine(6963, name);
  HorizontalThenElevation(15207, 15208, 15209, position);
  return Flush();
}

// ---- stake-out ------------------------------------------------------------------------------------

ReportFlush ReportPointStaked(const marvek::sitedata::StakeReportSource& report) {
  BeginReportBlock(5574);
  // The stake-out blocks carry the time of the measurement, not the present time that DateTime
  // would write, so the entry matches the measured point even if it is written later.
  AddReportTimeOfLine(report.MeasurementTime());
  AddReportLine(5575, report.GetPointName());
  const CString code = report.GetPointCode();
  // The code line is optional: a point without a code gets no empty line.
  if (!code.IsEmpty()) AddReportLine(6314, code);
  StakedPosition(report);
  AddReportCutFillLine(GetStakeCutFill(report));
  Distance(5577, Distance2D(report.DesignPosition(), report.MeasuredPosition()));
  AddReportToleranceLine(report.IsWithinHorzTolerance());
  StakeEnd(report);
  return Flush();
}

ReportFlush ReportLineStaked(const marvek::sitedata::StakeReportSource& report, const ReportAlignment& alignment) {
  BeginReportBlock(5578);
  AddReportTimeOfLine(report.MeasurementTime());
  AddReportStationLine(5579, alignment, report.DesignStation());
  const double designOffset = report.DesignOffset();
  // Null has to be tested first, since the marker would otherwise be compared with the limit like
  // a real offset. A design offset too small to matter means the point lies on the line itself,
  // and the line is left out.
  if (!IsNullValue(designOffset) && std::fabs(designOffset) >= kSmallest) Distance(5580, designOffset);
  double station, offset;
  // The call hands back both results through its arguments, so it must come before the station and
  // offset lines that use them.
  report.GetStationOffset(station, offset);
  AddReportStationLine(5581, alignment, station);
  Offset(5582, offset);
  Height(5583, report.MeasuredPosition().z);
  AddReportCutFillLine(GetStakeCutFill(report));
  AddReportToleranceLine(report.IsWithinHorzTolerance());
  StakeEnd(report);
  return Flush();
}

ReportFlush ReportLineOffsetStaked(const marvek::sitedata::StakeReportSource& report, const ReportAlignment& alignment) {
  BeginReportBlock(5584);
  AddReportTimeOfLine(report.MeasurementTime());
  double station, offset;
  report.GetStationOffset(station, offset);
  AddReportStationLine(5585, alignment, station);
  Offset(5582, offset);
  Height(5583, report.MeasuredPosition().z);
  AddReportCutFillLine(GetStakeCutFill(report));
  StakeEnd(report);
  return Flush();
}

ReportFlush ReportSurfaceStaked(const marvek::sitedata::StakeReportSource& report, const ReportAlignment* alignment, double surfaceOffset) {
  BeginReportBlock(5586);
  AddReportTimeOfLine(report.MeasurementTime());
  StakedPosition(report);
  AddReportCutFillLine(GetStakeCutFill(report));
  StakeEnd(report);
  // Station and offset need both an alignment to format with and a report that has a position
  // along one. The pointer is tested because this writer, unlike the line writers, accepts null.
  if (alignment && report.HasAlignment()) {
    double station, offset;
    report.GetStationOffset(station, offset);
    AddReportStationLine(5585, *alignment, station);
    Offset(5582, offset);
  }
  Height(6277, surfaceOffset);
  return Flush();
}

ReportFlush ReportPlaneStaked(const marvek::sitedata::StakeReportSource& report) {
  BeginReportBlock(6285);
  AddReportTimeOfLine(report.MeasurementTime());
  StakedPosition(report);
  AddReportCutFillLine(GetStakeCutFill(report));
  StakeEnd(report);
  return Flush();
}

// ---- computations ---------------------------------------------------------------------------------

ReportFlush ReportLineDefined(int kind) {
  // The kind is a set of bits, tested in the order 8, 1, 2, and the first match decides the title.
  // Kind 9 has bits 8 and 1 and gives 6282; kind 3 gives 5555; kind 4 matches none and gives 0.
  const unsigned title = (kind & 8) ? 6282 : (kind & 1) ? 5555 : (kind & 2) ? 6283 : 0;
  // Returning before BeginReportBlock matters: no block has been opened yet, so none is left
  // behind without lines or a flush.
  if (title == 0) return ReportFlush::kNoReport;  // no kind of line the report knows
  BeginReportBlock(title);
  DateTime();
  return Flush();
}

ReportFlush ReportVolume(const VolumeReport& v) {
  BeginReportBlock(5560);
  DateTime();
  // Method 2 measures against a fixed elevation, so an elevation takes the place of the second
  // surface. Method 1 and all remaining values share the other branch and differ only in the text
  // for the method.
  if (v.method == 2) {
    AddReportLine(7959, LoadResString(15346));
    AddReportLine(15347, FormatElevation(v.referenceElevation));
  } else {
    AddReportLine(7959, LoadResString(v.method == 1 ? 7359 : 7360));
    AddReportLine(5561, v.secondSurface.IsEmpty() ? LoadResString(5506) : v.secondSurface);
  }
  // Only an expansion of exactly zero is replaced by text 5506, which also stands in for an empty
  // second surface above. Other values get one decimal, so 12.5 is written as "12.5%"; the doubled
  // percent sign in the format prints a single one.
  CString expansion;
  if (v.expansionPercent == 0)
    expansion = LoadResString(5506);
  else
    expansion.Format(u"%.1f%%", v.expansionPercent);
  AddReportLine(5562, expansion);
  AddReportVolumeLine(LoadResString(5563), v.cut);
  AddReportVolumeLine(LoadResString(5564), v.fill);
  const double net = v.cut - v.fill;
  // The label carries the direction, so the number is written without a sign. Cut 120 and fill 150
  // give a net of -30, written as 30 under 5566; cut 150 and fill 120 give 30 under 5565. Equal
  // volumes give 0 under 5565.
  if (v.cut < v.fill)
    AddReportVolumeLine(LoadResString(5566), std::fabs(net));
  else
    AddReportVolumeLine(LoadResString(5565), net);
  AddReportLine(5567, FormatArea(v.area));
  Distance(5568, v.distance);
  AddReportLine(5680, FormatArea(v.area2));
  // One line for each line of the note; a final line feed adds no empty line.
  if (!v.note.IsEmpty()) {
    int start = 0;
    // The start may equal the length after a final line feed, and the inner test then adds
    // nothing. For "a\nb\n" the start moves 0, 2, 4, giving "a" and "b" and then the break. An
    // empty line between two feeds is kept as a line with no text.
    while (start <= v.note.GetLength()) {
      const int feed = v.note.Find(u'\n', start);
      if (feed < 0) {
        if (start < v.note.GetLength()) AddReportLine(6027, v.note.Mid(start));
        break;
      }
      AddReportLine(6027, v.note.Mid(start, feed - start));
      start = feed + 1;
    }
  }
  return Flush();
}

ReportFlush ReportAreaComputed(const CString& name, double area, double perimeter) {
  BeginReportBlock(6874);
  DateTime();
  AddReportLine(5476, name);
  AddReportLine(12022, FormatArea(area));
  Distance(6792, perimeter);
  return Flush();
}

ReportFlush ReportTotalDistance(const CString& name, double horizontal, double slope, double height) {
  BeginReportBlock(7212);
  DateTime();
  AddReportLine(5476, name);
  Distance(7213, horizontal);
  Distance(7214, slope);
  Height(7215, height);
  return Flush();
}

// ---- memory cards and monitoring ------------------------------------------------------------------

ReportFlush ReportMemoryCardDesignCopied(const CString& design) { return DesignOnCard(6291, design); }
ReportFlush ReportMemoryCardDesignSaved(const CString& design) { return DesignOnCard(6292, design); }

ReportFlush ReportMemoryCardSaved(const CString& file) {
  BeginReportBlock(6293);
  DateTime();
  AddReportLine(6294, file);
  return Flush();
}

// Called once for each point of a cycle. Only the first point writes the date, time and cycle
// number, so the later blocks rely on being written after it, in order.
ReportFlush ReportMonitoringResult(bool firstOfCycle, unsigned cycle, const CString& name, const CString& state,
                                   const CLocation& position, const double (&deviations)[3]) {
  BeginReportBlock(7992);
  if (firstOfCycle) {
    DateTime();
    AddReportUnsignedLine(8064, cycle);
  }
  AddReportLine(5575, name);
  AddReportLine(7999, state);
  // Option 1 reports how far the point has moved; every other value reports where it is. The
  // height deviation is the middle element of the array, not the last.
  if (gSite.AutomatedMeasurements.ErrorReportingOption == 1) {
    Distance(8062, deviations[0]);
    Height(8065, deviations[1]);
    Distance(8063, deviations[2]);
  } else {
    HorizontalThenElevation(15207, 15208, 15209, position);
  }
  // The first block of a cycle is flushed with true and the following ones with false, so the same
  // flag controls both the heading lines and the flush.
  return FlushReport(firstOfCycle);
}

// ---- further writers ------------------------------------------------------------------------------

namespace {

void OffsetType(unsigned label, bool set) { AddReportLine(label, LoadResString(set ? 6279 : 5756)); }

// The work order's tolerance, else the installation's.
double Either(double workOrder, double installation) { return IsNullValue(workOrder) ? installation : workOrder; }

// The work order's coverage and recording intervals, when it has its own.
void WorkOrderIntervals() {
  if (!IsNullValue(gWorkOrder.GPS.CoverageSize)) Distance(5515, gWorkOrder.GPS.CoverageSize);
  // The horizontal interval decides for both: when it is null the vertical interval is not
  // written, whatever it holds.
  if (!IsNullValue(gWorkOrder.GPS.HorzDistInterval)) {
    Distance(5516, gWorkOrder.GPS.HorzDistInterval);
    Height(5517, gWorkOrder.GPS.VertDistInterval);
  }
}

// The flag only moves the station line, before the backsights for a known-point set-up and after
// the residuals for a resection; exactly one of the two tests passes. The block stays open for the
// caller to flush.
void Resection(const ResectionReport& r, bool stationFirst) {
  BeginReportBlock(6020);
  DateTime();
  if (stationFirst) AddReportLine(6022, r.station);
  for (const CString& name : r.backsights) AddReportLine(5544, name);
  Distance(5542, r.horzTolerance);
  AddReportLine(6806, FormatSignedAngle(r.angleResidual));
  Distance(7097, r.distance7097);
  Distance(7098, r.distance7098);
  Height(7099, r.height7099);
  if (!stationFirst) AddReportLine(6022, r.station);
  AddReportLine(6102, r.instrument);
  Distance(6103, r.distance6103);
  Distance(6105, r.distance6105);
  Distance(6104, r.distance6104);
  Height(6106, r.height6106);
}

// Shared opening of the three slope stake-out blocks. It ends with the block still open, so that
// each writer can add its own lines before flushing.
void SlopeStart(const SlopeStakeReport& r) {
  BeginReportBlock(r.alignmentOfKind ? 6687 : 6686);
  AddReportTimeOfLine(r.time);
  // A named catch point takes precedence over the alignment, even when both are given. With
  // neither, the block goes straight on to the slope.
  if (!r.catchPoint.IsEmpty()) {
    AddReportLine(6618, r.catchPoint);
    // One known value is enough to write both lines, so either of them may still be passed on as
    // null. Both are left out only when both are null.
    if (!IsNullValue(r.catchDistance) || !IsNullValue(r.catchHeight)) {
      Distance(6584, r.catchDistance);
      Height(6585, r.catchHeight);
    }
    if (gWorkOrder.Stakeout.StakeoutCatchPtAngleUnits == 1)
      AddReportLine(6594, FormatQuadrantBearing(r.direction));
    else
      AddReportLine(6816, FormatAzimuth(r.direction));
  } else if (r.alignment) {
    if (!IsNullValue(r.designStation)) AddReportStationLine(5579, *r.alignment, r.designStation);
    AddReportStationLine(5581, *r.alignment, r.measuredStation);
  }
  CString text;
  text.FormatMessage(LoadResString(r.side ? 6613 : 6612), FormatNumber(r.slope, 2) + u"%");
  AddReportLine(5755, text);
  Distance(6616, r.slopeDistance);
  Height(6617, r.slopeHeight);
}

// The caller names the catch point method it stands for, 0 for ReportCatchPointStaked and 1 for
// ReportSideSlopeStaked, and the line appears only when the installation uses that method. The
// difference keeps its sign: 102.50 against 102.35 gives 0.15, the reverse gives -0.15.
void CatchDifference(const SlopeStakeReport& r, int method) {
  if (gAllSites.Stakeout.CatchPointMethod != method) return;
  if (IsNullValue(r.elevation1) || IsNullValue(r.elevation2)) return;
  const double difference = r.elevation1 - r.elevation2;
  if (std::fabs(difference) >= kSmallest) Height(15502, difference);
}

// Writes the counts and percentage common to both summaries and leaves the block open. The heights
// follow in the caller, because the two summaries put different labels on them.
void Summary(unsigned title, unsigned percentLabel, const MeasureSummaryReport& s, bool withTime) {
  BeginReportBlock(title);
  if (withTime) AddReportTimeLine();
  AddReportUnsignedLine(5520, s.count5520);
  AddReportUnsignedLine(5521, s.count5521);
  AddReportPercentLine(LoadResString(percentLabel), s.percent);
  AddReportUnsignedLine(5523, s.count5523);
  Height(5524, s.height5524);
  AddReportUnsignedLine(5525, s.count5525);
}

ReportFlush ScanEnded(unsigned title, unsigned points) {
  BeginReportBlock(title);
  DateTime();
  AddReportUnsignedLine(15361, points);
  return Flush();
}

}  // namespace

ReportFlush ReportGnssPosition(const CString& receiver, const CLocation& g) {
  BeginReportBlock(8152);
  DateTime();
  AddReportLine(5534, receiver);
  Latitude(6040, g.x);
  Longitude(6041, g.y);
  Height(6042, g.z);
  return Flush();
}

ReportFlush ReportCalibrationPointCheck(const CString& receiver, const CString& name, double horzDifference,
                                        double vertDifference, const CLocation& g) {
  BeginReportBlock(5546);
  DateTime();
  AddReportLine(5534, receiver);
  AddReportLine(5544, name);
  Distance(5542, horzDifference);
  Height(5543, vertDifference);
  Latitude(6040, g.x);
  Longitude(6041, g.y);
  Height(6042, g.z);
  return Flush();
}

ReportFlush ReportResectionSetup(const ResectionReport& setup) {
  Resection(setup, false);
  return Flush();
}

ReportFlush ReportKnownPointSetup(const ResectionReport& setup) {
  Resection(setup, true);
  return Flush();
}

ReportFlush ReportBacksightCheck(const CString& name, double angle, double distance, double distance7097,
                                 double distance7098, double height7099) {
  BeginReportBlock(6021);
  DateTime();
  AddReportLine(5544, name);
  AddReportLine(6806, FormatAngle(angle));
  Distance(5542, distance);
  Distance(7097, distance7097);
  Distance(7098, distance7098);
  Height(7099, height7099);
  return Flush();
}

ReportFlush ReportInstrumentAdjustment(int kind, const double (&angles)[4], const CString& result) {
  BeginReportBlock(6028);
  DateTime();
  // Kind 0 uses all four angles, kind 1 only the first two. Any other kind writes just the line
  // under 6029, without angles or result.
  if (kind == 0) {
    AddReportLine(6029, LoadResString(5948));
    const unsigned labels[] = {6030, 6031, 6032, 6033};
    for (int i = 0; i < 4; ++i) AddReportLine(labels[i], FormatSignedAngle(angles[i]));
    AddReportLine(6036, result);
  } else if (kind == 1) {
    AddReportLine(6029, LoadResString(5949));
    AddReportLine(6034, FormatSignedAngle(angles[0]));
    AddReportLine(6035, FormatSignedAngle(angles[1]));
    AddReportLine(6036, result);
  } else {
    AddReportLine(6029, LoadResString(5950));
  }
  return Flush();
}

// Both pointers may be null, and "---" is then written for their values, so the block has the same
// lines for every instrument. When given, arcSeconds must hold at least two values and pairs at
// least four rows.
ReportFlush ReportInstrumentInfo(const CString& instrument, const CString& text6941, const double* arcSeconds,
                                 const double (*pairs)[2]) {
  BeginReportBlock(6939);
  AddReportLine(6102, instrument);
  AddReportLine(6941, text6941);
  AddReportLine(6942, arcSeconds ? FormatArcSeconds(arcSeconds[0]) : CString(u"---"));
  AddReportLine(6943, arcSeconds ? FormatArcSeconds(arcSeconds[1]) : CString(u"---"));
  const unsigned labels[] = {6945, 6946, 6947, 6948};
  for (int i = 0; i < 4; ++i) {
    CString text = u"---";
    if (pairs) text.FormatMessage(LoadResString(6944), FormatNumber(pairs[i][0], 4), FormatNumber(pairs[i][1], 4));
    AddReportLine(labels[i], text);
  }
  return Flush();
}

ReportFlush ReportGradeCheckSettings(const CheckSettingsReport& s) {
  BeginReportBlock(5518);
  AddReportTimeLine();
  AddReportLine(5511, s.design);
  Height(6277, s.verticalOffset);
  OffsetType(6278, s.offsetTypeSet);
  Height(5513, Either(gWorkOrder.Grade.HighTolerance, gAllSites.Grade.DefaultHighTolerance));
  Height(5514, Either(gWorkOrder.Grade.LowTolerance, gAllSites.Grade.DefaultLowTolerance));
  WorkOrderIntervals();
  return Flush();
}

ReportFlush ReportThicknessCheckSettings(const CheckSettingsReport& s) {
  BeginReportBlock(5547);
  DateTime();
  AddReportLine(5532, s.design);
  Height(5548, s.verticalOffset);
  OffsetType(6281, s.offsetTypeSet);
  Height(5549, Either(gWorkOrder.Thickness.HighTolerance, gAllSites.Thickness.DefaultHighTolerance));
  Height(5550, Either(gWorkOrder.Thickness.LowTolerance, gAllSites.Thickness.DefaultLowTolerance));
  WorkOrderIntervals();
  return Flush();
}

ReportFlush ReportSurfaceMeasureSummary(const MeasureSummaryReport& s) {
  Summary(5519, 5522, s, true);
  Height(5526, s.heights[0]);
  Height(5527, s.heights[1]);
  Height(5528, s.heights[2]);
  if (!IsNullValue(s.surfaceOffset) && std::fabs(s.surfaceOffset) >= kSmallest) Height(6277, s.surfaceOffset);
  return Flush();
}

// The last two heights go under other labels here than in ReportSurfaceMeasureSummary, so their
// meaning depends on which of the two writers receives the structure. The surface offset is not
// written by this one.
ReportFlush ReportCheckSummary(const MeasureSummaryReport& s) {
  Summary(5554, 5551, s, false);
  Height(5526, s.heights[0]);
  Height(5552, s.heights[1]);
  Height(5553, s.heights[2]);
  return Flush();
}

ReportFlush ReportCatchPointStaked(const SlopeStakeReport& r) {
  SlopeStart(r);
  CatchDifference(r, 0);
  return Flush();
}

ReportFlush ReportSideSlopeStaked(const SlopeStakeReport& r) {
  SlopeStart(r);
  Distance(15504, r.sideSlopeDistance);
  CatchDifference(r, 1);
  return Flush();
}

// Adds the rail's own measures after the shared lines and has no catch point difference, whatever
// method the installation uses.
ReportFlush ReportBatterRailStaked(const SlopeStakeReport& r) {
  SlopeStart(r);
  Distance(6591, r.railWidth);
  Distance(6615, r.railOffset);
  Height(6592, r.railHeight1);
  Height(6593, r.railHeight2);
  return Flush();
}

ReportFlush ReportRoadSurfaceStaked(const marvek::sitedata::StakeReportSource& report, const ReportAlignment& alignment, double elevation) {
  BeginReportBlock(6691);
  AddReportTimeOfLine(report.MeasurementTime());
  double station, offset;
  report.GetStationOffset(station, offset);
  AddReportStationLine(5585, alignment, station);
  Offset(5582, offset);
  Height(6587, elevation);
  AddReportCutFillLine(GetStakeCutFill(report));
  StakeEnd(report);
  AddReportToleranceLine(report.IsWithinHorzTolerance());
  // A null subgrade is taken as 0 here, so the line below has a real number to write and the
  // change of sign never touches a null marker.
  const double subgrade = IsNullValue(gWorkOrder.Roadway.Subgrade) ? 0.0 : gWorkOrder.Roadway.Subgrade;
  Distance(6574, gWorkOrder.Roadway.OffsetDirection ? -subgrade : subgrade);
  return Flush();
}

ReportFlush ReportSurfaceOffsetSet(double offset, bool offsetTypeSet) {
  BeginReportBlock(5587);
  DateTime();
  Height(6277, offset);
  OffsetType(6278, offsetTypeSet);
  return Flush();
}

ReportFlush ReportSubgradeSet(double subgrade, bool offsetDirection, const CString& offsetType) {
  BeginReportBlock(7115);
  DateTime();
  // The sign is turned only for a real value: 0.15 with the direction set is written as -0.15, but
  // a negated null marker would no longer be recognised as null.
  Height(6574, offsetDirection && !IsNullValue(subgrade) ? -subgrade : subgrade);
  AddReportLine(6278, offsetType);
  return Flush();
}

ReportFlush ReportSurfaceOffsetDefined(double offset, const CString& offsetType) {
  BeginReportBlock(6180);
  DateTime();
  Height(6277, offset);
  AddReportLine(6278, offsetType);
  return Flush();
}

ReportFlush ReportPlaneChosen(const CString* planeDescription) {
  // Without a plane there is nothing to report, and the return comes before any block is opened.
  if (!planeDescription) return ReportFlush::kNoReport;
  BeginReportBlock(6288);
  DateTime();
  AddReportLine(6174, *planeDescription);
  return Flush();
}

ReportFlush ReportSurfaceFiles(const CString& text5557, const CString& text5558, const CString& firstFile,
                               const CString& secondFile) {
  BeginReportBlock(5556);
  DateTime();
  AddReportLine(5557, text5557);
  AddReportLine(5558, text5558);
  // Only the two files are cut down to their names, which keeps folders out of the report. The two
  // texts above are written as they arrive.
  AddReportLine(5559, FileNameOnly(firstFile));
  AddReportLine(6284, FileNameOnly(secondFile));
  return Flush();
}

ReportFlush ReportAngleComputed(const CString& name, double angle, const CString& first, const CString& second,
                                const CString& third) {
  BeginReportBlock(6875);
  DateTime();
  AddReportLine(5476, name);
  AddReportLine(6819, FormatAngle(angle));
  AddReportLine(6951, first);
  AddReportLine(6952, second);
  AddReportLine(6953, third);
  return Flush();
}

ReportFlush ReportDownOutComputed(const CString& name, double down, double out, const CString& first,
                                  const CString& second, const CString& third) {
  BeginReportBlock(6876);
  DateTime();
  AddReportLine(5476, name);
  Distance(6879, down);
  // Only the sideways part goes through Offset and so follows the display sense for left and
  // right; the distance along the line has no side.
  Offset(6880, out);
  AddReportLine(6949, first);
  AddReportLine(6950, second);
  AddReportLine(6954, third);
  return Flush();
}

ReportFlush ReportVolumeOfAreaThickness(const CString& name, double area, double perimeter, double thickness,
                                        double volume) {
  BeginReportBlock(7226);
  DateTime();
  AddReportLine(5476, name);
  AddReportLine(12022, FormatArea(area));
  Distance(6792, perimeter);
  Distance(7224, thickness);
  AddReportVolumeLine(LoadResString(7225), volume);
  return Flush();
}

ReportFlush ReportStockpileScanEnded(unsigned points) { return ScanEnded(15360, points); }
ReportFlush ReportProfileScanEnded(unsigned points) { return ScanEnded(15364, points); }

ReportFlush ReportMonitoringSetup(unsigned points, double horzTolerance, double vertTolerance, const CString& text8061,
                                  const CString (&texts)[4]) {
  BeginReportBlock(7991);
  DateTime();
  AddReportUnsignedLine(15466, points);
  Distance(7993, horzTolerance);
  Distance(7994, vertTolerance);
  AddReportLine(8061, text8061);
  const unsigned labels[] = {7995, 7996, 7997, 7998};
  for (int i = 0; i < 4; ++i) AddReportLine(labels[i], texts[i]);
  return Flush();
}

ReportFlush ReportRoadFeatureStaked(const marvek::sitedata::StakeReportSource& report, const ReportAlignment& alignment, const CString& feature,
                                    double featureElevation, bool secondSurface, const double (&heights)[4],
                                    double distance) {
  BeginReportBlock(6689);
  AddReportTimeOfLine(report.MeasurementTime());
  AddReportLine(6690, feature);
  AddReportStationLine(5579, alignment, report.DesignStation());
  Distance(5580, report.DesignOffset());
  Height(6586, featureElevation);
  // Vertical staking method 2 leaves out all of these heights. Otherwise a second surface uses all
  // four array elements, while a single surface uses the first two under labels of their own and
  // ignores the rest.
  if (gAllSites.Stakeout.DefaultVertStakingMethod != 2) {
    if (secondSurface) {
      const unsigned labels[] = {7111, 6662, 7110, 6651};
      for (int i = 0; i < 4; ++i) Height(labels[i], heights[i]);
    } else {
      Height(7109, heights[0]);
      Height(6647, heights[1]);
    }
  }
  AddReportCutFillLine(GetStakeCutFill(report));
  StakeEnd(report);
  AddReportToleranceLine(report.IsWithinHorzTolerance());
  Distance(12014, distance);
  const double subgrade = gWorkOrder.Roadway.Subgrade;
  // Null is tested before the sign is turned, so an unset subgrade passes on as null and is not
  // replaced by 0 as in ReportRoadSurfaceStaked.
  Distance(6574, gWorkOrder.Roadway.OffsetDirection && !IsNullValue(subgrade) ? -subgrade : subgrade);
  return Flush();
}

namespace {

// Follows the same pattern as SlopeStart, with the catch point's name ahead of the alignment, but
// writes the whole block and flushes it. The cut or fill comes ready-made in the definition and is
// not worked out here.
ReportFlush CatchPointDefined(unsigned title, const CatchPointDefinition& d, bool onLine) {
  BeginReportBlock(title);
  AddReportTimeOfLine(d.time);
  if (!d.catchPoint.IsEmpty()) {
    AddReportLine(6618, d.catchPoint);
    if (!IsNullValue(d.catchDistance) || !IsNullValue(d.catchHeight)) {
      Distance(6584, d.catchDistance);
      Height(6585, d.catchHeight);
    } else if (!IsNullValue(d.thirdLength)) {
      Distance(6584, d.thirdLength);
    }
    if (gWorkOrder.Stakeout.StakeoutCatchPtAngleUnits == 1)
      AddReportLine(6594, FormatQuadrantBearing(d.direction));
    else
      AddReportLine(6816, FormatAzimuth(d.direction));
  } else if (d.alignment) {
    // The design station is written only for a definition on a line, and only when it is set. The
    // station and offset lines below appear in both cases.
    if (onLine && !IsNullValue(d.designStation)) AddReportStationLine(5579, *d.alignment, d.designStation);
    AddReportStationLine(5581, *d.alignment, d.station);
    Offset(5582, d.offset);
  }
  AddReportLine(5755, FormatNumber(d.slope, 2) + u"%");
  Height(6587, d.height);
  AddReportCutFillLine(d.cutFill);
  AddReportLine(6286, d.note);
  return Flush();
}

// Closing lines shared by the stockpile and profile estimates. It neither opens nor flushes a
// block, so it has to be called between the two.
void ScanEnd(const ScanEstimate& e) {
  Distance(15355, e.distance15355);
  Height(15356, e.height15356);
  Distance(15357, e.distance15357);
  Distance(15358, e.distance15358);
  AddReportLine(15359, FormatDuration(e.seconds));
}

}  // namespace

ReportFlush ReportCatchPointDefined(const CatchPointDefinition& d) { return CatchPointDefined(6688, d, false); }
ReportFlush ReportCatchPointDefinedOnLine(const CatchPointDefinition& d) { return CatchPointDefined(6693, d, true); }

ReportFlush ReportDistanceComputed(const CString& name, double horizontal, double slope, double gradePercent,
                                   double direction, const CString& from, const CString& to) {
  BeginReportBlock(6873);
  DateTime();
  AddReportLine(5476, name);
  Distance(7086, horizontal);
  Distance(7087, slope);
  AddReportLine(5755, FormatNumber(gradePercent, 3) + u"%");
  // Angle unit 0 gets two lines, the formatted azimuth and the same direction in decimal degrees.
  // Every other unit gets the azimuth alone, under a different label.
  if (GetProjectAngleUnits() != 0) {
    AddReportLine(6368, FormatAzimuth(direction));
  } else {
    AddReportLine(7093, FormatAzimuth(direction));
    // The azimuth comes in radians. fmod removes whole turns but keeps the sign of its input, so
    // 725 degrees becomes 5 while -30 stays -30; adding 360 then turns that into 330.
    double degrees = std::fmod(DirectionToAzimuth(direction) * 180.0 / kPi, 360.0);
    if (degrees < 0) degrees += 360.0;
    CString text;
    text.Format(u"%.4f", degrees);
    AddReportLine(7094, text);
  }
  AddReportLine(6949, from);
  AddReportLine(6950, to);
  return Flush();
}

ReportFlush ReportVolumeBetweenSurfaces(const CString& name, const CString& first, const CString& second,
                                        const double (&volumes)[3], const double (&areas)[2], double area,
                                        double perimeter) {
  BeginReportBlock(7216);
  DateTime();
  AddReportLine(5476, name);
  AddReportLine(7217, first);
  AddReportLine(7218, second);
  AddReportVolumeLine(LoadResString(7219), volumes[0]);
  AddReportVolumeLine(LoadResString(7220), volumes[1]);
  AddReportVolumeLine(LoadResString(7221), volumes[2]);
  AddReportLine(7222, FormatArea(areas[0]));
  AddReportLine(7223, FormatArea(areas[1]));
  AddReportLine(12022, FormatArea(area));
  Distance(6792, perimeter);
  return Flush();
}

ReportFlush ReportStockpileScanEstimate(const ScanEstimate& e) {
  BeginReportBlock(15348);
  DateTime();
  const unsigned labels[] = {15349, 15350, 15351, 15352};
  // Two limits apply: the number of points given and the four labels available. Fewer points give
  // fewer lines, and any beyond the fourth are left out, which keeps the index inside the label
  // array.
  for (std::size_t i = 0; i < e.points.size() && i < 4; ++i) {
    AddReportLine(labels[i], e.points[i].first);
    AddReportGridLines(e.points[i].second);
  }
  AddReportLine(15353, e.text1);
  AddReportLine(15354, e.text2);
  ScanEnd(e);
  return Flush();
}

ReportFlush ReportProfileScanEstimate(const ScanEstimate& e) {
  BeginReportBlock(15362);
  DateTime();
  // Only the first point is used for a profile, and the test keeps an empty list from being
  // indexed. The start and end stations need an alignment to be formatted, so they are left out
  // without one.
  if (!e.points.empty()) {
    AddReportLine(15349, e.points[0].first);
    AddReportGridLines(e.points[0].second);
  }
  if (e.alignment) {
    AddReportStationLine(7402, *e.alignment, e.startStation);
    AddReportStationLine(7403, *e.alignment, e.endStation);
  }
  AddReportLine(15363, e.text1);
  ScanEnd(e);
  return Flush();
}
