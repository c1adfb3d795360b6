#pragma once
// Benching the satellite correction service on a known point: the operator picks a 3-D control
// point of the site and stands on it; the receiver's position there is benched (averaged over the
// site's bench time) and the datum offset, the known point's geodetic position less the benched
// one, is stored with the site, sent to the receiver and written to the work report.
//
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/modes/pickers/PointPickers.h"

namespace marvek::gnss {

// The datum offset of a benching: latitude and longitude (radians) and height (metres) of the
// known point less those of the benched position, the same in metres east, north and up on the
// WGS 84 ellipsoid at the known point's latitude, and the bench's sigmas north, east and up.
struct BenchOffset {
  double latitude = 0, longitude = 0, height = 0;
  double east = 0, north = 0, up = 0;
  double sigmaNorth = 0, sigmaEast = 0, sigmaUp = 0;
};
// `known` and `benched` are latitude, longitude and height; `sigmas` north, east and up.
BenchOffset ComputeBenchOffset(const CLocation& known, const CLocation& benched, const CLocation& sigmas);

// Makes the standing height slot current and runs the benching dialog; true when a benching was
// stored.
bool RunBenchingDialog();

}  // namespace marvek::gnss

class CFSBenchingDlg : public CFSSelectPointDlg {
 public:
  static constexpr std::int32_t kBenchPointKinds = 0x100;  // control points with a 3-D position
  static constexpr COLORREF kSelectedColour = 0xFF0000;

  explicit CFSBenchingDlg(CWnd* parent = nullptr, marvek::modes::CPickSource* source = nullptr);

  BOOL OnInitDialog() override;
  // The bench on the chosen point, its offset stored, sent and reported; the dialog stays open
  // when the point cannot be converted or the bench is left.
  void OnOK() override;
  // With a point chosen the choice is cleared; without one the dialog is cancelled.
  void OnCancel() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;

  // The offset of the last benching stored by this dialog.
  const marvek::gnss::BenchOffset& GetStoredOffset() const { return m_offset; }

 private:
  marvek::gnss::BenchOffset m_offset;
};
