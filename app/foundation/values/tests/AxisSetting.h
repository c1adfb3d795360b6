#pragma once
// Tests: the axis setting ("GridDirection") that the map conversions read, current for the time
// the object lives.

#include "app/foundation/values/Units.h"

namespace marvek::testing {

class AxisSetting : public CUnitContext {
 public:
  explicit AxisSetting(int setting) : m_setting(setting) { SetCurrentUnitContext(this); }
  ~AxisSetting() override { SetCurrentUnitContext(nullptr); }
  int GetGridDirection() const override { return m_setting; }

 private:
  int m_setting;
};

}  // namespace marvek::testing
