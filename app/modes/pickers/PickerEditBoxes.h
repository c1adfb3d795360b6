#pragma once
// The typed edit boxes of the point and line pickers' title bars, and the title text that tells
// the distance and direction to a chosen point.
// - CFSPointEditBox: a point name, taken when a point of the box's kinds carries it (letter case
//   aside; the pick source finds it); 5651 otherwise.
// - CFSLineEditBox: a line name, taken when a line of the caller's list carries it (letter case
//   aside); 5675 otherwise.
// An empty box is always taken.

#include <cstdint>

#include "app/ui/bars/EditBox.h"
#include "platform/core/Collections.h"

class CPolyRecord;
struct CLocation;

namespace marvek::modes {
class CPickSource;
}

class CFSPointEditBox : public CFSEditBox {
 public:
  // The box asks `source`, or the one in use when null. A quarter of the screen wide.
  explicit CFSPointEditBox(std::int32_t kindMask, marvek::modes::CPickSource* source = nullptr);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;

  std::int32_t m_kindMask;

 private:
  marvek::modes::CPickSource* m_source;
};

class CFSLineEditBox : public CFSEditBox {
 public:
  using LineArray = CArray<CPolyRecord*, CPolyRecord*>;

  // 75 pixels wide; the list stays the caller's.
  explicit CFSLineEditBox(const LineArray* lines);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
  // The first line of the list named `name`, letter case aside; null when none.
  CPolyRecord* FindLine(const CString& name) const;

  const LineArray* m_lines;
};

// "<horizontal distance with unit> <direction>" from `from` to `to`, the direction one of the
// eight compass points; "---" when x or y of either position is unset.
CString FormatDistanceAndDirection(const CLocation& from, const CLocation& to);
