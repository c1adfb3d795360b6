/*
 * Holds fourteen transformation values and keeps the undefined flag in step with them.
 */
#include "csys/geodetic/csib/SiteTransformationSets.h"

#include "csys/geodetic/base/NullValue.h"

tSiteTransformationSets::tSiteTransformationSets() {
  for (double& v : values_) v = kGeodeticNull;
}

tSiteTransformationSets::tSiteTransformationSets(const tSiteTransformationSets& other)
    : undefined_(other.undefined_) {
  for (int k = 0; k < kValueCount; ++k) values_[k] = other.values_[k];
}

tSiteTransformationSets& tSiteTransformationSets::operator=(const tSiteTransformationSets& other) {
  undefined_ = other.undefined_;
  for (int k = 0; k < kValueCount; ++k) values_[k] = other.values_[k];
  return *this;
}

// Rescans all values instead of just clearing the flag, so writing null into a complete set makes
// it undefined again. An index outside 0-13 changes nothing.
void tSiteTransformationSets::SetValue(int index, double value) {
  if (index < 0 || index >= kValueCount) return;
  values_[index] = value;
  undefined_ = 0;
  for (double v : values_) {
    if (v == kGeodeticNull) undefined_ = 1;
  }
}
