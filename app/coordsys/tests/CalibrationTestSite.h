#pragma once
// A synthetic site for tests that run the calibration computation: a work-area database holding
// WGS 1984, a transverse Mercator zone at 9 E on the projection side of a projection of the
// test's own (installed as the calibration's site), a correction mode of the test's choice, and
// points about 47.01 N 9.02 E whose grid is the zone's turned by 2e-4, scaled by 1.00003 and
// shifted by (12, -8), their elevations the WGS 84 heights plus 0.5 and a slope of 1e-5 north.
// Call RegisterComponents() first.

#include <array>
#include <memory>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "platform/core/CString.h"

namespace marvek::coordsys::test {

class FixedModeGnss : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  int mode = 5;
};

class CalibrationTestSite : public CalibrationSite {
 public:
  CalibrationTestSite();
  ~CalibrationTestSite() override;
  // Sets the site up and installs it (with `gnss` when given, else its own); false on a failure.
  bool SetUp(CalibrationGnss* gnss = nullptr);
  // Puts back what SetUp changed (the program's database and geoid folder too).
  void TearDown();

  CHdwProjection* Projection() override { return projection.get(); }
  bool HasProjection() override { return hasProjection; }
  CString SiteName() override { return u"Test site"; }
  void SetCalibrationType(int value) override { type = value; }

  // Point `index` (0 to 7) of the synthetic grid, used horizontally and vertically.
  CalibrationPoint MakePoint(int index) const;

  FixedModeGnss gnss;
  std::unique_ptr<CHdwProjection> projection;
  bool hasProjection = true;
  bool eastingsWest = false;  // set before SetUp: the zone's eastings increase to the west
  int type = -1;              // the calibration type last set

 private:
  std::unique_ptr<ScopedProgramDatabase> m_programDatabase;
  std::array<int, 3> m_saved{};
  bool m_savedFixed = false;
};

}  // namespace marvek::coordsys::test
