/*
 * Turns a bench measurement on a known control point into a datum offset. OnOK drives the whole
 * sequence: the chosen grid point is converted to geodetic, the receiver's position is benched,
 * and ComputeBenchOffset takes the difference, which is then stored, reported and sent to the
 * receiver. Until the bench has succeeded nothing is stored, so the early returns leave the dialog
 * open and the site's former offset in place.
 */
#include "app/gnss/BenchingDlg.h"

#include <cmath>

#include "app/coordsys/engine/HdwProjection.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/StaticPoint.h"
#include "app/shell/services/PrimeVerticalRadius.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/SharedResources.h"
#include "common/values/NullValue.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kStandingSlot = 2;
constexpr int kNoPositionText = 5402;
constexpr unsigned kOkText = 5032, kNoOkText = 12005;
constexpr unsigned kNoSystemText = 60500, kNotSentText = 60501, kMethodText = 60502, kPromptText = 60503;
// Every benching is the bench measurement: the midpoints of the positions' extremes over the
// site's bench time.
constexpr int kBenchMidpointsMethod = 0;
constexpr double kWgs84SquaredEccentricity = 0.006694380004260835;

}  // namespace

namespace marvek::gnss {

BenchOffset ComputeBenchOffset(const CLocation& known, const CLocation& benched, const CLocation& sigmas) {
  BenchOffset offset;
  offset.latitude = known.x - benched.x;
  offset.longitude = known.y - benched.y;
  offset.height = known.z - benched.z;
  const double sine = std::sin(known.x);
  const double primeVertical = PrimeVerticalRadius(sine);
  // The meridian radius is derived from the prime vertical radius N as N(1 - e²) / (1 - e² sin²).
  // At the equator it is about 6335439 m, so a latitude difference of 0.000001 rad gives some 6.34
  // m north.
  const double meridian =
      primeVertical * (1.0 - kWgs84SquaredEccentricity) / (1.0 - kWgs84SquaredEccentricity * sine * sine);
  offset.north = offset.latitude * meridian;
  // Parallels shrink with the cosine of the latitude: 0.000001 rad of longitude is about 6.38 m at
  // the equator but only 3.20 m at 60 degrees.
  offset.east = offset.longitude * primeVertical * std::cos(known.x);
  offset.up = offset.height;
  offset.sigmaNorth = sigmas.x;
  offset.sigmaEast = sigmas.y;
  offset.sigmaUp = sigmas.z;
  return offset;
}

bool RunBenchingDialog() {
  // The slot has to be current before the dialog opens, since the bench is taken standing; it is
  // not switched back here after Cancel.
  SetAntennaHeightSlot(kStandingSlot);
  CFSBenchingDlg dialog;
  return dialog.DoModal() == IDOK;
}

}  // namespace marvek::gnss

CFSBenchingDlg::CFSBenchingDlg(CWnd* parent, marvek::modes::CPickSource* source)
    : CFSSelectPointDlg(kBenchPointKinds, parent, source) {}

BOOL CFSBenchingDlg::OnInitDialog() {
  CFSSelectPointDlg::OnInitDialog();
  m_selectBar.SetTitleText(LoadResString(kPromptText));
  ShowTargetArrow();
  return TRUE;
}

void CFSBenchingDlg::OnCancel() {
  if (m_selectedPoint) {
    ClearChoice();
    return;
  }
  CFSSelectPointDlg::OnCancel();
}

void CFSBenchingDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectPointDlg::OnPositionChanged(record, position, changed);
  // Repeated reports of the same position stop here, so they neither redraw the map nor start the
  // connect timer.
  if (!changed) return;
  if (position.IsValid())
    RedrawMapViews();
  else
    StartGpsConnectTimer(kNoPositionText);
}

void CFSBenchingDlg::ClearPlanMapObjects() {
  // Calls the map dialog's version directly, passing over CFSSelectPointDlg, so that the choice is
  // marked with this dialog's own colour and key texts.
  CFSMapDlg::ClearPlanMapObjects();
  MarkChoice(kSelectedColour, kOkText, kNoOkText);
}

void CFSBenchingDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_selectBar.ApplyTypedName();
  const CPointRecord* point = m_selectedPoint;
  if (!point || !point->GetPosition().IsValid3D()) return;
  const CLocation grid = point->GetPosition();
  CHdwProjection* projection = GetSiteProjection();
  double latitude = 0, longitude = 0, height = 0;
  // A location holds east in x and north in y, while the projection takes north first, hence the
  // swapped arguments.
  if (projection == nullptr || !projection->IsDefined() ||
      !projection->GridToGeodetic(grid.y, grid.x, grid.z, latitude, longitude, height)) {
    ShowMessageById(kNoSystemText, MB_OK);
    return;
  }
  CLocation benched, sigmas;
  if (!marvek::gnss::MeasureBenchPosition(benched, sigmas)) return;
  m_offset = marvek::gnss::ComputeBenchOffset(CLocation(latitude, longitude, height), benched, sigmas);
  const marvek::gnss::BenchOffset& o = m_offset;
  // The setter takes east before north, but the sigmas north first; the report array and the
  // receiver call below use other orders, so check each list on its own when changing one.
  SetSiteArveloBenching(o.east, o.north, o.up, o.sigmaNorth, o.sigmaEast, o.sigmaUp, o.latitude, o.longitude, o.height,
                        kBenchMidpointsMethod);
  CString method;
  method.Format(LoadResString(kMethodText).GetString(),
                marvek::ui::FormatIntervalText(gSite.Arvelo.BenchTime).GetString());
  const double reported[6] = {o.north, o.east, o.up, o.sigmaNorth, o.sigmaEast, o.sigmaUp};
  ReportArveloBenching(reported, method);
  RTK_HRECEIVER receiver = GnssReceiver();
  // By now the offset is stored and reported, so a missing receiver or a refused offset only
  // brings a message and the dialog still ends with IDOK.
  if (receiver == nullptr || rtkSetArveloDatumOffset(receiver, o.latitude, o.longitude, o.height, o.sigmaNorth,
                                                     o.sigmaEast, o.sigmaUp) != 1)
    ShowMessageById(kNotSentText, MB_OK);
  EndDialog(IDOK);
}
