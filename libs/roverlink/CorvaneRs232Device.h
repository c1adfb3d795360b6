#pragma once
// The packet link of a binary-protocol receiver with its report records decoded into the
// receiver's caches. A whole report is decoded under the receiver's cache lock, so its records
// land together.

#include "libs/roverlink/Rs232Device.h"

class CCorvane;

class CCorvaneRs232Device : public CRs232Device {
 public:
  explicit CCorvaneRs232Device(CCorvane* owner) : owner_(owner) {}

  void OnReport(const uint8_t* packet, int length) override;
  void OnPositionTime(const uint8_t* record, int length) override;
  void OnPosition(const uint8_t* record, int length) override;
  void OnDilution(const uint8_t* record, int length) override;
  void OnSatellites(const uint8_t* record, int length) override;
  void OnPrecision(const uint8_t* record, int length) override;
  void OnSatellitesAllSystems(const uint8_t* record, int length) override;
  void OnModes(const uint8_t* record, int length) override;

 private:
  CCorvane* owner_;  // not owned
};
