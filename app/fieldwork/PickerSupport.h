#pragma once
// Small helpers of the field-work pickers and the stakeout dialogs: a counter raised for the
// length of a scope, a value that may be unset, a caption kept as text and the name a road tie
// shows.

#include "common/values/NullValue.h"
#include "platform/core/CString.h"

class CRoadTie;

namespace marvek::fieldwork {

// Raises the counter (a dialog's busy count) and lowers it again on every way out of the scope.
class ScopedCounterRelease {
 public:
  explicit ScopedCounterRelease(int& counter) : m_counter(counter) { ++m_counter; }
  ~ScopedCounterRelease() { --m_counter; }
  ScopedCounterRelease(const ScopedCounterRelease&) = delete;
  ScopedCounterRelease& operator=(const ScopedCounterRelease&) = delete;

 private:
  int& m_counter;
};

// A double and whether it was set: setting the null value leaves it unset.
class OptionalValue {
 public:
  void Set(double value) {
    m_value = value;
    m_set = IsValidValue(value);
  }
  bool IsSet() const { return m_set && IsValidValue(m_value); }
  double Get() const { return m_value; }

 private:
  double m_value = kNullValue;
  bool m_set = false;
};

// The caption a picker's title bar shows.
inline void SetCaptionText(CString& caption, const CString& text) { caption = text; }

// The tie's name; empty once either of its tie segments was edited (the name no longer says it).
CString GetTieDisplayName(const CRoadTie& tie);

}  // namespace marvek::fieldwork
