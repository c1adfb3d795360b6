// Feeds arbitrary bytes to the geodetic stream readers. The block is read as a program: each
// step takes one byte that chooses the next field to read, until the stream reports an error.
// Every read must stay inside the block, and every value read without an error must survive
// being written and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/Point3D.h"
#include "csys/geodetic/base/SiteAdjustmentParameters.h"
#include "csys/geodetic/base/SiteTransformationParameters.h"
#include "csys/geodetic/base/Stream.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Writes what a reader took, reads it back through a second stream and compares.
template <class Value, class WriteFn, class ReadFn>
void RoundTrip(const Value& value, WriteFn write, ReadFn read) {
  tDynamicMemoryOutputStream out(16);
  write(out, value);
  Check(!out.HasError());
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  Value back{};
  read(in, back);
  Check(!in.HasError());
  Check(in.GetOffset() == in.GetSize());
  Check(back == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  marvek::fuzz::Reached();
  tMemoryInputStream in(data, static_cast<uint32_t>(size));
  while (!in.HasError() && in.GetOffset() < in.GetSize()) {
    uint8_t op = 0;
    in.ReadByte(op);
    switch (op % 9) {
      case 0: {
        int32_t value = 0;
        in.ReadLong(value);
        break;
      }
      case 1: {
        double value = 0;
        in.ReadDouble(value);
        break;
      }
      case 2: {
        tString text("x");
        in.ReadString(text);
        if (in.HasError()) {
          Check(text.IsEmpty());
        } else {
          RoundTrip(text, [](tOutputStream& s, const tString& v) { s.WriteString(v); },
                    [](tInputStream& s, tString& v) { s.ReadString(v); });
        }
        break;
      }
      case 3: {
        tWString text(u"x");
        in.ReadWString(text);
        if (in.HasError()) {
          Check(text.IsEmpty());
        } else {
          RoundTrip(text, [](tOutputStream& s, const tWString& v) { s.WriteWString(v); },
                    [](tInputStream& s, tWString& v) { s.ReadWString(v); });
        }
        break;
      }
      case 4: {
        tPoint3D point;
        point.Read(in);
        if (!in.HasError() && point == point) {  // NaN coordinates do not compare equal
          RoundTrip(point, [](tOutputStream& s, const tPoint3D& v) { v.Write(s); },
                    [](tInputStream& s, tPoint3D& v) { v.Read(s); });
        }
        break;
      }
      case 5: {
        tAziParameters block(in);
        if (!in.HasError()) {
          RoundTrip(block, [](tOutputStream& s, const tAziParameters& v) { v.Write(s); },
                    [](tInputStream& s, tAziParameters& v) { v.Read(s); });
        }
        break;
      }
      case 6: {
        tSiteAdjustmentParameters block(in);
        if (!in.HasError() && block == block) {
          RoundTrip(block, [](tOutputStream& s, const tSiteAdjustmentParameters& v) { v.Write(s); },
                    [](tInputStream& s, tSiteAdjustmentParameters& v) { v.Read(s); });
        }
        break;
      }
      case 7: {
        tSiteTransformationParameters block(in);
        if (!in.HasError() && block == block) {
          RoundTrip(block, [](tOutputStream& s, const tSiteTransformationParameters& v) { v.Write(s); },
                    [](tInputStream& s, tSiteTransformationParameters& v) { v.Read(s); });
        }
        break;
      }
      default: {
        uint8_t byte = 0;
        in.ReadByte(byte);
        break;
      }
    }
    Check(in.GetOffset() <= in.GetSize());
  }
  if (in.HasError()) Check(in.GetError() == 1 && in.GetPosition() <= size + 1);
  return 0;
}
