/*
 * Gives tests a concrete road with fixed empty answers, so a test overrides just the calls it
 * exercises. The queries that answer bool return false and write nothing to their reference
 * parameters, which keep the values the caller gave them.
 */
#pragma once
// A road interface for tests that answers nothing: no stations, points, sections or roads.
// Derive and override what a test needs.

#include <memory>
#include <vector>

#include "app/geometry/alignment/RoadAlignment.h"

namespace marvek::testing {

class StubRoadEngine : public CRoadEngine {
 public:
  double GetStartStation() const override { return 0.0; }
  double GetEndStation() const override { return 0.0; }
  bool StationOffsetOfPoint(const CLocation&, double&, double&) const override { return false; }
  bool PointAtStation(double, CLocation&, double&) const override { return false; }
  // Null stands for no section here, so code that asks for one meets its empty case.
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double) const override { return nullptr; }
  bool HasStationEquations() const override { return false; }
  int GetEquationCount() const override { return 0; }
  bool GetEquation(int, double&, double&) const override { return false; }
  bool InternalToZoneStation(double, double&, int&) const override { return false; }
  bool ZoneToInternalStation(double, int, double&) const override { return false; }
  void GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>&) const override {}
  void GetKeyPoints(std::vector<CKeyPoint>&) const override {}
  bool GetCurrentRoadIndex(int&) const override { return false; }
  bool GetRoadName(int, CString&) const override { return false; }
  CString GetCurrentRoadName() const override { return CString(); }
  double GetHorizontalStartStation() const override { return 0.0; }
  bool GetAlignmentHandle(int&) const override { return false; }
  // Goes through the virtual call: a derived class whose GetStartStation answers 100.0 gets 100.0
  // here too, while GetHorizontalStartStation stays 0.0 until it is overridden itself.
  double GetStartLength() const override { return GetStartStation(); }
  void ClearCrossSectionCache() override {}
};

}  // namespace marvek::testing
