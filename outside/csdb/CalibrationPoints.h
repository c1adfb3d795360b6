#pragma once
// Calibration point pairs: two point names, two coordinate triples, a flag and a code. A site
// record keeps its pairs in order (Record::CalibrationPoints) and answers the collection.

#include <array>
#include <string>

#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/ComObject.h"

namespace marvek::csdb {

struct PointPairValues {
  std::u16string firstName;
  std::u16string secondName;
  std::array<double, 3> a{};  // triple A
  std::array<double, 3> b{};  // triple B
  bool flag = false;
  int code = 0;  // 0-255
  bool operator==(const PointPairValues&) const = default;  // doubles exactly
};

// A new pair object ("CalibrationPointPair"), all values zero and names empty.
HRESULT CreatePointPair(IUnknown* outer, REFIID riid, void** object);
// A new pair with these values.
HRESULT MakePointPair(const PointPairValues& values, com::ComPtr<ICalibrationPointPair>& pair);
// The values of a pair of this component; false for another's object.
bool PointPairValuesOf(IUnknown* pair, PointPairValues& values);
// A new pair with the values of `pair` (E_INVALIDARG for another's object).
HRESULT CopyPointPair(IUnknown* pair, com::ComPtr<ICalibrationPointPair>& copy);
// Both pairs of this component with equal values.
bool SamePointPair(IUnknown* a, IUnknown* b);

}  // namespace marvek::csdb
