/*
 * Sets a coordinate triple to zeros or nulls and streams it; Write and Read must keep the same
 * field order.
 */
#include "csys/geodetic/base/Point3D.h"

#include "csys/geodetic/base/NullValue.h"
#include "csys/geodetic/base/Stream.h"

void tPoint3D::Clear() {
  x = y = z = 0.0;
}

void tPoint3D::SetNull() {
  x = y = z = kGeodeticNull;
}

void tPoint3D::Write(tOutputStream& stream) const {
  stream.WriteByte(0);
  stream.WriteDouble(x);
  stream.WriteDouble(y);
  stream.WriteDouble(z);
}

tPoint3D& tPoint3D::Read(tInputStream& stream) {
  uint8_t version = 0;
  stream.ReadByte(version);
  // A failed read can leave version at 0, which would pass as valid, so the error is tested first.
  if (stream.HasError()) return *this;
  if (version != 0) {
    stream.SetError(1);
    return *this;
  }
  stream.ReadDouble(x);
  stream.ReadDouble(y);
  stream.ReadDouble(z);
  return *this;
}
