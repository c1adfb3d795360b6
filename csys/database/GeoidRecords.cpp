#include "csys/database/GeoidRecords.h"

#include "csys/database/KartlibDatabase.h"
#include "csys/geodetic/base/Stream.h"

namespace {

// A kind's format byte: 0, else stream error 1.
void ReadFormatZero(tInputStream& stream) {
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format != 0) stream.SetError(1);
}

}  // namespace

tGeoidConversionRecord::tGeoidConversionRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (!stream.HasError()) ReadFormatZero(stream);
}

void tGeoidConversionRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(0);
}

tNoGeoidConversionRecord::tNoGeoidConversionRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  if (!stream.HasError()) ReadFormatZero(stream);
}

void tNoGeoidConversionRecord::Write(tOutputStream& stream) const {
  tGeoidConversionRecord::Write(stream);
  stream.WriteByte(0);
}

bool tNoGeoidConversionRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool, bool) const {
  return dynamic_cast<const tNoGeoidConversionRecord*>(&other) != nullptr;
}

HRESULT tNoGeoidConversionRecord::CreateComponentRecord(IUnknown** out) const {
  if (out) *out = nullptr;
  return 0;
}

tKartlibDatabaseRecord* NoGeoidRecord() {
  static tNoGeoidConversionRecord record;
  return &record;
}
