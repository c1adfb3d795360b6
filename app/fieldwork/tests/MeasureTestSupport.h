#pragma once
// What the measuring tests share: the instruments as a test scripts them, and a design surface.

#include "app/fieldwork/MeasureServices.h"
#include "app/sitedata/document/DocumentServices.h"
#include "common/values/NullValue.h"

namespace marvek::fieldwork::testing {

// The instruments as the test scripts them: the position the acquisition answers, and the line
// name the prompt gives.
class ScriptedMeasureServices : public MeasureServices {
 public:
  ScriptedMeasureServices() : m_previous(SetMeasureServices(this)) {}
  ~ScriptedMeasureServices() override { SetMeasureServices(m_previous); }

  bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd*, bool measure, bool) override {
    if (!available) return false;
    if (measure) {
      ++shots;
      measured = MEASURED_POSITION{};
      measured.rtkPosition.valid = 1;
      grid = at;
    }
    return true;
  }
  bool IsTotalStationConnected() override { return false; }
  bool CheckGpsReadyToMeasure(bool) override { return true; }
  bool IsGpsPrecisionOutOfTolerance(double, double) override { return false; }
  bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code) override {
    measured = MEASURED_POSITION{};
    grid = at;
    name = u"STATIC1";
    code = u"ST";
    return true;
  }
  bool EnterLineName(CString& name, unsigned, CWnd*) override {
    name = lineName;
    return !lineName.IsEmpty();
  }

  CLocation at{1000.0, 2000.0, 100.0};
  bool available = true;
  int shots = 0;
  CString lineName = u"BL7";

 private:
  MeasureServices* m_previous;
};

// The design surface: an elevation of 100 west of x = 1010, none east of it.
class DesignWest : public DocumentServices {
 public:
  DesignWest() : m_previous(SetDocumentServices(this)) {}
  ~DesignWest() override { SetDocumentServices(m_previous); }
  double DesignSurfaceElevationAt(double x, double) override { return x < 1010.0 ? 100.0 : kNullValue; }

 private:
  DocumentServices* m_previous;
};

}  // namespace marvek::fieldwork::testing
