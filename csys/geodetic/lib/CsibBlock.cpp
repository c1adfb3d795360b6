// CSIB blocks: reading a block into a system, building a system from a description, and
// measuring and writing a system as a block.

#include "csys/geodetic/lib/CsibBlock.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"

namespace geodetic {
// Releases the adjustments a system holds; provided by the adjustment kinds.
void ReleaseAdjustments(SystemSlot& s);
}  // namespace geodetic

namespace {

// Eight characters without a terminator; compare and copy it by sizeof, not as a C string.
constexpr char kMagic[8] = {'Q', 'W', 'N', ' ', 'C', 'S', 'I', 'B'};
// Written whatever version a system was read from, so a version 1.0 block comes back out in the
// 1.1 layout.
constexpr double kWrittenVersion = 1.1;
constexpr double kTwoPi = 6.283185307179586;
// Offsets inside a block are 16-bit.
constexpr size_t kLargestOffset = 65535;

// Adjustments have no block_size function as the other kinds do, so these lengths move both the
// reader and the writer past them.
constexpr size_t kHorizontalBlock = 48;
constexpr size_t kVerticalBlock = 40;
constexpr size_t kSiteTransformationBlock = 112;
// Bytes 40-49 of every projection block: the fixed-radius flag and the fixed radius.
constexpr size_t kFixedRadiusFlagAt = 40;
// An odd offset, so the double is read through ReadDouble from bytes; flag and radius need 49
// bytes of block.
constexpr size_t kFixedRadiusAt = 41;

// The wide names in the order of the block's last item.
constexpr NameComponent kWideNameOrder[kNameComponentCount] = {
    kNameZoneGroup,     kNameZone,   kNameSite,   kNameDatumAux,           kNameDatum,
    kNameEllipsoid,     kNameProjection,          kNameGeoidAux,           kNameGeoid,
    kNameHorizontalAdjustment,       kNameVerticalAdjustment,              kNameSiteTransformation,
};

// ---- reading -----------------------------------------------------------------------------------

// A bounded reader over the block: every read checks the bytes left.
struct Cursor {
  const uint8_t* at;
  size_t left;
  size_t offset = 0;
  // Stays 0 through the magic and the version, and is set once the version has shown the byte
  // order.
  uint8_t swap = 0;

  // The only place the cursor moves, which keeps at, left and offset in step; a refused skip
  // changes none of them. The offset must stay below 65535: at 65530 a skip of 4 passes and one of
  // 5 fails.
  bool Skip(size_t n) {
    if (n > left || offset + n >= kLargestOffset) return false;
    at += n;
    left -= n;
    offset += n;
    return true;
  }
  bool Byte(uint8_t* value) {
    if (left < 1) return false;
    *value = *at;
    return Skip(1);
  }
  bool Double(double* value) {
    if (left < 8) return false;
    *value = ReadDouble(at, swap);
    return Skip(8);
  }
  // An 8-bit text and its terminator; an empty text gives null.
  bool Text(const char** text) {
    // The search covers the longest allowed text plus its terminator, or the bytes left if fewer,
    // so a text that is too long or unterminated fails the read. The result points into the block
    // and lives only as long as it does.
    const size_t limit = left < kCsibMaxText + 1 ? left : kCsibMaxText + 1;
    const void* end = std::memchr(at, 0, limit);
    if (end == nullptr) return false;
    const size_t length = static_cast<const uint8_t*>(end) - at;
    *text = length == 0 ? nullptr : reinterpret_cast<const char*>(at);
    return Skip(length + 1);
  }
  // A UTF-16 text and its terminator, copied into buffer (reversed units when swapped).
  bool WideText(char16_t (&buffer)[kCsibMaxWideText + 1], bool* present) {
    size_t units = 0;
    for (;; ++units) {
      // Checked before each unit is read: the index may reach kCsibMaxWideText only for the
      // terminator, and both bytes of the unit must be there.
      if (units > kCsibMaxWideText || 2 * units + 2 > left) return false;
      const uint8_t* unit = at + 2 * units;
      if (unit[0] == 0 && unit[1] == 0) break;
      // Assembled from single bytes, so alignment does not matter: 41 00 unswapped and 00 41
      // swapped both give 0x0041.
      buffer[units] = static_cast<char16_t>(swap ? (unit[0] << 8) | unit[1] : (unit[1] << 8) | unit[0]);
    }
    buffer[units] = 0;
    *present = units > 0;
    return Skip(2 * units + 2);
  }
};

// A negative longitude limit is taken into [0, 2 pi). One turn added, as older blocks were
// read, leaves a limit below -2 pi negative, and it would then move by a turn each time the
// block is written and read again.
double PositiveLongitude(double longitude) {
  // Written as a negation so that NaN is returned unchanged, along with values of zero and above,
  // even those past a full turn.
  if (!(longitude < 0.0)) return longitude;
  // fmod keeps the sign, so the sum lies in (0, 2 pi]: -7.0 leaves -0.7168 and becomes 5.5664. A
  // sum that reaches 2 pi, as for exactly -2 pi, is answered as 0.
  const double wrapped = std::fmod(longitude, kTwoPi) + kTwoPi;
  return wrapped < kTwoPi ? wrapped : 0.0;
}

// Only finds the number. The system stays free until inUse is set at the end of a successful read
// or build.
int16_t LowestFreeSystem() {
  GeodeticContext& c = geodetic::Context();
  for (int16_t i = 0; i < kSystemCount; ++i) {
    if (!c.systems[i].inUse) return i;
  }
  return geocode::kNoFreeSystem;
}

// What a system being opened has taken so far, so that a failure gives it all back.
struct Opening {
  int16_t system;
  SystemSlot& slot;
  // The flags are needed because the slot numbers start as 0 after the memset, and 0 can also be a
  // real slot; releasing without them could free another system's parameters.
  bool datumTaken = false;
  bool projectionTaken = false;
  bool geoidTaken = false;

  explicit Opening(int16_t number) : system(number), slot(geodetic::Context().systems[number]) {
    // Makes the name pointers and operation tables null, so Fail can run at any stage. The default
    // display has to be set after it.
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    geodetic::SetDefaultDisplay(slot);
  }

  // There is no destructor doing this, so every failure after construction must leave through
  // here. It answers the code it was given, which lets callers return its result directly.
  int16_t Fail(int16_t code) {
    for (NameTriple& t : slot.names) {
      LibFree(t.name);
      LibFree(t.tag);
      LibFree(t.wideName);
      t = NameTriple{};
    }
    if (datumTaken && slot.datumOps.release) slot.datumOps.release(slot.datumSlot);
    if (projectionTaken && slot.projectionOps.release) slot.projectionOps.release(slot.projectionSlot);
    if (geoidTaken && slot.geoidOps.release) slot.geoidOps.release(slot.geoidSlot);
    geodetic::ReleaseAdjustments(slot);
    slot.inUse = 0;
    return code;
  }

  int16_t Name(NameComponent component, const char* name, const char* tag) {
    NameTriple& t = slot.names[component];
    // If the tag fails after the name was stored, the name stays in the slot and Fail releases it.
    if (geodetic::StoreText(&t.name, name) < 0 || geodetic::StoreText(&t.tag, tag) < 0) {
      return geocode::kOutOfMemory;
    }
    return geocode::kOk;
  }
};

// Reads "name, tag" of a component at the cursor into the opening system.
int16_t ReadNames(Cursor& in, Opening& open, NameComponent component) {
  const char* name = nullptr;
  const char* tag = nullptr;
  // Both texts are read before either is stored, so a block cut off between them stores nothing
  // for the component.
  if (!in.Text(&name) || !in.Text(&tag)) return geocode::kBlockEnd;
  return open.Name(component, name, tag);
}

// Calls a kind's reader on the rest of the block and steps over its block_size bytes.
template <class Ops>
int16_t ReadKind(Cursor& in, Opening& open, const Ops& ops, int16_t* slotField, bool* taken) {
  // The reader gets all remaining bytes but does not move the cursor. The length is asked for
  // afterwards because it can depend on what was read: a Lambert block takes 51 or 67 bytes by its
  // variant.
  const int16_t code = ops.read_block(open.system, in.at, in.left);
  if (code < 0) return code;
  *slotField = code;
  *taken = true;
  const int64_t size = ops.block_size(code, open.slot.externalGrids);
  // taken is already set here, so when the block is too short for its kind, Fail still releases
  // the slot.
  if (size < 0 || !in.Skip(static_cast<size_t>(size))) return geocode::kBlockEnd;
  return geocode::kOk;
}

// Reads an adjustment (present byte, names, block) of the given block size.
int16_t ReadAdjustment(Cursor& in, Opening& open, NameComponent component, size_t blockSize,
                       int16_t (*read)(int16_t, const uint8_t*, size_t), uint8_t* present, int16_t* slotField) {
  uint8_t flag = 0;
  if (!in.Byte(&flag)) return geocode::kBlockEnd;
  // An absent adjustment is this single zero byte, with no names or block after it; any other
  // value means present.
  if (flag == 0) return geocode::kOk;
  int16_t code = ReadNames(in, open, component);
  if (code < 0) return code;
  code = read(open.system, in.at, in.left);
  if (code < 0) return code;
  *slotField = code;
  *present = 1;
  return in.Skip(blockSize) ? geocode::kOk : geocode::kBlockEnd;
}

// Reads the items strictly in file order, the order BlockWriter::Walk writes. A change to one has
// to be made in the other.
int16_t ReadBlock(Cursor& in, Opening& open) {
  SystemSlot& s = open.slot;
  s.origin = 2;
  if (in.left < sizeof kMagic || std::memcmp(in.at, kMagic, sizeof kMagic) != 0) return geocode::kBlockEnd;
  in.Skip(sizeof kMagic);
  if (in.left < 8) return geocode::kBlockEnd;
  // The version also reveals the byte order: it is tried as stored, then reversed, and the reading
  // that falls in 1 to 10 wins. The negated test rejects NaN as well.
  double version = ReadDouble(in.at, 0);
  if (!(version >= 1.0 && version <= 10.0)) {
    version = ReadDouble(in.at, 1);
    if (!(version >= 1.0 && version <= 10.0)) return geocode::kBadVersion;
    s.byteSwapped = 1;
  }
  s.version = version;
  in.swap = s.byteSwapped;
  in.Skip(8);

  int16_t code = geocode::kOk;
  for (NameComponent component : {kNameZoneGroup, kNameZone, kNameSite}) {
    if ((code = ReadNames(in, open, component)) < 0) return code;
  }
  // The writer fills these 24 bytes with three zero doubles.
  if (!in.Skip(24)) return geocode::kBlockEnd;

  uint8_t datumType = 0;
  // externalGrids has to be known before ReadKind runs, which passes it to block_size.
  if (!in.Byte(&s.externalGrids) || !in.Byte(&datumType)) return geocode::kBlockEnd;
  if ((code = InstallDatumOps(&s, datumType)) < 0) return code;
  for (NameComponent component : {kNameDatumAux, kNameDatum, kNameEllipsoid}) {
    if ((code = ReadNames(in, open, component)) < 0) return code;
  }
  double a = 0.0;
  double b = 0.0;
  if (!in.Double(&a) || !in.Double(&b)) return geocode::kBlockEnd;
  // Must come before the datum and projection are read: the projection readers take the axes and
  // eccentricity from the system to derive their constants.
  geodetic::SetEllipsoid(s, a, b);
  if ((code = ReadKind(in, open, s.datumOps, &s.datumSlot, &open.datumTaken)) < 0) return code;

  uint8_t projectionType = 0;
  if (!in.Byte(&projectionType)) return geocode::kBlockEnd;
  if ((code = InstallProjectionOps(&s, projectionType)) < 0) return code;
  if (projectionType != 0) {
    if ((code = ReadNames(in, open, kNameProjection)) < 0) return code;
    // Looks ahead without moving the cursor, since the fixed radius lies inside the block that
    // ReadKind is about to hand to the projection's reader.
    if (in.left < kFixedRadiusAt + 8) return geocode::kBlockEnd;
    s.fixedRadiusFlag = in.at[kFixedRadiusFlagAt];
    s.fixedRadius = ReadDouble(in.at + kFixedRadiusAt, s.byteSwapped);
    if ((code = ReadKind(in, open, s.projectionOps, &s.projectionSlot, &open.projectionTaken)) < 0) return code;
  }

  uint8_t geoidType = 0;
  if (!in.Byte(&geoidType)) return geocode::kBlockEnd;
  if ((code = InstallGeoidOps(&s, geoidType)) < 0) return code;
  // Type 0 is the type byte alone, as for the projection: no names and no block follow.
  if (geoidType != 0) {
    if ((code = ReadNames(in, open, kNameGeoidAux)) < 0) return code;
    if ((code = ReadNames(in, open, kNameGeoid)) < 0) return code;
    if ((code = ReadKind(in, open, s.geoidOps, &s.geoidSlot, &open.geoidTaken)) < 0) return code;
  }

  if ((code = ReadAdjustment(in, open, kNameHorizontalAdjustment, kHorizontalBlock, read_horizontal_adjustment,
                             &s.hasHorizontalAdjustment, &s.horizontalSlot)) < 0) {
    return code;
  }
  if ((code = ReadAdjustment(in, open, kNameVerticalAdjustment, kVerticalBlock, read_vertical_adjustment,
                             &s.hasVerticalAdjustment, &s.verticalSlot)) < 0) {
    return code;
  }
  // A version 1.0 block ends here: no site transformation, area limits or wide names.
  if (s.version == 1.0) return geocode::kOk;

  if ((code = ReadAdjustment(in, open, kNameSiteTransformation, kSiteTransformationBlock,
                             read_site_transformation, &s.hasSiteTransformation, &s.siteTransformationSlot)) < 0) {
    return code;
  }
  double limits[4];
  for (double& limit : limits) {
    if (!in.Double(&limit)) return geocode::kBlockEnd;
  }
  // The limits are stored south, west, north, east; only the two longitudes are normalised.
  s.southLatitude = limits[0];
  s.westLongitude = PositiveLongitude(limits[1]);
  s.northLatitude = limits[2];
  s.eastLongitude = PositiveLongitude(limits[3]);
  s.areaCheck = 0;
  // Replaces the defaults set by Opening; a version 1.0 block has returned by now and keeps them.
  for (uint8_t& setting : s.display) {
    if (!in.Byte(&setting)) return geocode::kBlockEnd;
  }
  for (NameComponent component : kWideNameOrder) {
    char16_t buffer[kCsibMaxWideText + 1];
    bool present = false;
    if (!in.WideText(buffer, &present)) return geocode::kBlockEnd;
    // An empty wide name is not stored, so its pointer stays null from the memset.
    if (present && geodetic::StoreWideText(&s.names[component].wideName, buffer) < 0) return geocode::kOutOfMemory;
  }
  return geocode::kOk;
}

// ---- building ----------------------------------------------------------------------------------

bool TextFits(const char* text) {
  return text == nullptr || std::strlen(text) <= kCsibMaxText;
}

bool WideTextFits(const char16_t* text) {
  // WideLength counts bytes without the terminator, hence the factor of two.
  return WideLength(text) <= 2 * kCsibMaxWideText;
}

int16_t BuildFrom(const CsibDescription& d, Opening& open) {
  SystemSlot& s = open.slot;
  s.origin = 1;
  s.version = kWrittenVersion;
  s.byteSwapped = 0;

  struct Triple {
    NameComponent component;
    const char* name;
    const char* tag;
    const char16_t* wide;
  };
  // The order here is free, since each entry names its component; the block's order is fixed in
  // Walk.
  const Triple triples[] = {
      {kNameSite, d.siteName, d.siteTag, d.siteWideName},
      {kNameZoneGroup, d.zoneGroupName, d.zoneGroupTag, d.zoneGroupWideName},
      {kNameZone, d.zoneName, d.zoneTag, d.zoneWideName},
      {kNameEllipsoid, d.ellipsoidName, d.ellipsoidTag, d.ellipsoidWideName},
      {kNameDatumAux, d.datumAuxName, d.datumAuxTag, d.datumAuxWideName},
      {kNameDatum, d.datumName, d.datumTag, d.datumWideName},
      {kNameProjection, d.projectionName, d.projectionTag, d.projectionWideName},
      {kNameGeoidAux, d.geoidAuxName, d.geoidAuxTag, d.geoidAuxWideName},
      {kNameGeoid, d.geoidName, d.geoidTag, d.geoidWideName},
      {kNameHorizontalAdjustment, d.horizontalAdjustmentName, d.horizontalAdjustmentTag,
       d.horizontalAdjustmentWideName},
      {kNameVerticalAdjustment, d.verticalAdjustmentName, d.verticalAdjustmentTag, d.verticalAdjustmentWideName},
      {kNameSiteTransformation, d.siteTransformationName, d.siteTransformationTag, d.siteTransformationWideName},
  };
  // All texts are checked before the first is stored, so one that is too long is reported without
  // any allocation.
  for (const Triple& t : triples) {
    if (!TextFits(t.name) || !TextFits(t.tag) || !WideTextFits(t.wide)) return geocode::kTextTooLong;
  }
  for (const Triple& t : triples) {
    if (open.Name(t.component, t.name, t.tag) < 0) return geocode::kOutOfMemory;
    if (geodetic::StoreWideText(&s.names[t.component].wideName, t.wide) < 0) return geocode::kOutOfMemory;
  }

  s.externalGrids = d.externalGrids;
  s.southLatitude = d.southLatitude;
  s.westLongitude = PositiveLongitude(d.westLongitude);
  s.northLatitude = d.northLatitude;
  s.eastLongitude = PositiveLongitude(d.eastLongitude);
  s.areaCheck = 0;
  // Set before the read_block calls below, which derive their constants from the ellipsoid.
  geodetic::SetEllipsoid(s, d.semiMajorAxis, d.semiMinorAxis);

  // A null block counts as having no bytes, whatever size the description states, so the readers'
  // own bounds checks apply.
  const auto blockLength = [](const uint8_t* block, size_t size) { return block == nullptr ? 0 : size; };
  int16_t code = InstallDatumOps(&s, d.datumType);
  if (code < 0) return code;
  code = s.datumOps.read_block(open.system, d.datumBlock, blockLength(d.datumBlock, d.datumBlockSize));
  if (code < 0) return code;
  s.datumSlot = code;
  open.datumTaken = true;

  if ((code = InstallProjectionOps(&s, d.projectionType)) < 0) return code;
  if (d.projectionType != 0) {
    const size_t length = blockLength(d.projectionBlock, d.projectionBlockSize);
    // A shorter block leaves the flag and radius at zero, and the projection's reader decides
    // whether to refuse it. Swap is 0 because a description is taken in this machine's byte order.
    if (length >= kFixedRadiusAt + 8) {
      s.fixedRadiusFlag = d.projectionBlock[kFixedRadiusFlagAt];
      s.fixedRadius = ReadDouble(d.projectionBlock + kFixedRadiusAt, 0);
    }
    code = s.projectionOps.read_block(open.system, d.projectionBlock, length);
    if (code < 0) return code;
    s.projectionSlot = code;
    open.projectionTaken = true;
  }

  if ((code = InstallGeoidOps(&s, d.geoidType)) < 0) return code;
  // Called for type 0 too, unlike in ReadBlock, so geoidTaken is set and Fail releases through
  // whatever operations type 0 installed.
  code = s.geoidOps.read_block(open.system, d.geoidBlock, blockLength(d.geoidBlock, d.geoidBlockSize));
  if (code < 0) return code;
  s.geoidSlot = code;
  open.geoidTaken = true;

  struct Adjustment {
    uint8_t wanted;
    const uint8_t* block;
    size_t size;
    int16_t (*read)(int16_t, const uint8_t*, size_t);
    uint8_t* present;
    int16_t* slot;
  };
  // The description carries no lengths for these blocks, so a non-null one must hold the full 48,
  // 40 or 112 bytes.
  const Adjustment adjustments[] = {
      {d.hasHorizontalAdjustment, d.horizontalAdjustmentBlock, kHorizontalBlock, read_horizontal_adjustment,
       &s.hasHorizontalAdjustment, &s.horizontalSlot},
      {d.hasVerticalAdjustment, d.verticalAdjustmentBlock, kVerticalBlock, read_vertical_adjustment,
       &s.hasVerticalAdjustment, &s.verticalSlot},
      {d.hasSiteTransformation, d.siteTransformationBlock, kSiteTransformationBlock, read_site_transformation,
       &s.hasSiteTransformation, &s.siteTransformationSlot},
  };
  for (const Adjustment& a : adjustments) {
    if (!a.wanted) continue;
    code = a.read(open.system, a.block, blockLength(a.block, a.size));
    if (code < 0) return code;
    *a.slot = code;
    *a.present = 1;
  }
  std::memcpy(s.display, d.display, sizeof s.display);
  return geocode::kOk;
}

// ---- measuring and writing ---------------------------------------------------------------------

// Walks the version 1.1 layout of a system; with out null it only counts.
class BlockWriter {
 public:
  BlockWriter(const SystemSlot& s, uint8_t* out, uint8_t externalGrids)
      : s_(s), out_(out), external_(externalGrids) {}

  // Counting and writing take the same path, which is what keeps the measured size equal to the
  // bytes written.
  int16_t Walk() {
    Bytes(kMagic, sizeof kMagic);
    Double(kWrittenVersion);
    for (NameComponent component : {kNameZoneGroup, kNameZone, kNameSite}) Names(component);
    for (int i = 0; i < 3; ++i) Double(0.0);
    Byte(external_);
    Byte(static_cast<uint8_t>(s_.datumOps.type_code()));
    for (NameComponent component : {kNameDatumAux, kNameDatum, kNameEllipsoid}) Names(component);
    Double(s_.semiMajorAxis);
    Double(s_.semiMinorAxis);
    int16_t code = Kind(s_.datumOps, s_.datumSlot);
    if (code < 0) return code;

    // A null read_block means no projection is installed; the zero byte written then is what
    // ReadBlock takes as type 0.
    if (s_.projectionOps.read_block) {
      Byte(static_cast<uint8_t>(s_.projectionOps.type_code()));
      Names(kNameProjection);
      if ((code = Kind(s_.projectionOps, s_.projectionSlot)) < 0) return code;
    } else {
      Byte(0);
    }
    // type_code is tested first because the table may be empty; an empty table and type 0 are
    // written alike.
    if (s_.geoidOps.type_code && s_.geoidOps.type_code() != 0) {
      Byte(static_cast<uint8_t>(s_.geoidOps.type_code()));
      Names(kNameGeoidAux);
      Names(kNameGeoid);
      if ((code = Kind(s_.geoidOps, s_.geoidSlot)) < 0) return code;
    } else {
      Byte(0);
    }
    if ((code = Adjustment(s_.hasHorizontalAdjustment, kNameHorizontalAdjustment, s_.horizontalSlot,
                           kHorizontalBlock, write_horizontal_adjustment)) < 0 ||
        (code = Adjustment(s_.hasVerticalAdjustment, kNameVerticalAdjustment, s_.verticalSlot, kVerticalBlock,
                           write_vertical_adjustment)) < 0 ||
        (code = Adjustment(s_.hasSiteTransformation, kNameSiteTransformation, s_.siteTransformationSlot,
                           kSiteTransformationBlock, write_site_transformation)) < 0) {
      return code;
    }
    for (double limit : {s_.southLatitude, s_.westLongitude, s_.northLatitude, s_.eastLongitude}) Double(limit);
    Bytes(s_.display, sizeof s_.display);
    for (NameComponent component : kWideNameOrder) {
      const char16_t* wide = s_.names[component].wideName;
      // Only noted, so the walk still reaches the end and Size stays complete; the failure is
      // answered last.
      if (WideLength(wide) > 2 * kCsibMaxWideText) tooLong_ = true;
      if (out_ != nullptr) WriteWideString(out_ + size_, wide);
      size_ += WideLength(wide) + 2;
    }
    return tooLong_ ? geocode::kTextTooLong : geocode::kOk;
  }

  size_t Size() const { return size_; }

 private:
  void Bytes(const void* bytes, size_t n) {
    // size_ is both the running count and the write position, so it must advance by exactly the
    // bytes each item takes.
    if (out_ != nullptr) std::memcpy(out_ + size_, bytes, n);
    size_ += n;
  }
  void Byte(uint8_t value) { Bytes(&value, 1); }
  void Double(double value) { Bytes(&value, 8); }
  void Text(const char* text) {
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length > kCsibMaxText) tooLong_ = true;
    // Null and empty texts both become a lone terminator, which Cursor::Text reads back as null.
    if (out_ != nullptr) WriteString(out_ + size_, length == 0 ? nullptr : text);
    size_ += length + 1;
  }
  void Names(NameComponent component) {
    Text(s_.names[component].name);
    Text(s_.names[component].tag);
  }
  template <class Ops>
  int16_t Kind(const Ops& ops, int16_t slot) {
    if (out_ != nullptr) {
      // Skipped when counting, so an error from write_block shows up only in the writing pass.
      const int16_t code = ops.write_block(slot, out_ + size_, external_);
      if (code < 0) return code;
    }
    const int64_t size = ops.block_size(slot, external_);
    if (size > 0) size_ += static_cast<size_t>(size);
    return geocode::kOk;
  }
  int16_t Adjustment(uint8_t present, NameComponent component, int16_t slot, size_t blockSize,
                     int16_t (*write)(int16_t, uint8_t*)) {
    if (!present) {
      Byte(0);
      return geocode::kOk;
    }
    Byte(1);
    Names(component);
    if (out_ != nullptr) {
      const int16_t code = write(slot, out_ + size_);
      if (code < 0) return code;
    }
    size_ += blockSize;
    return geocode::kOk;
  }

  const SystemSlot& s_;
  uint8_t* out_;
  uint8_t external_;
  size_t size_ = 0;
  bool tooLong_ = false;
};

}  // namespace

int16_t GeodeticLibReadCSIB(const uint8_t* block, size_t length) {
  const int16_t system = LowestFreeSystem();
  if (system < 0) return system;
  Opening open(system);
  if (block == nullptr) return open.Fail(geocode::kBlockEnd);
  Cursor in{block, length};
  const int16_t code = ReadBlock(in, open);
  if (code < 0) return open.Fail(code);
  // Set last: a system counts as in use only once complete. The answer is its number, zero or
  // above, or a negative code.
  open.slot.inUse = 1;
  return system;
}

int16_t GeodeticLibBuildSystem(const CsibDescription* description) {
  const int16_t system = LowestFreeSystem();
  if (system < 0) return system;
  Opening open(system);
  if (description == nullptr) return open.Fail(geocode::kBlockEnd);
  const int16_t code = BuildFrom(*description, open);
  // Gives back names, slots and adjustments taken so far, so a failed build leaves the number free
  // for the next call.
  if (code < 0) return open.Fail(code);
  open.slot.inUse = 1;
  return system;
}

uint16_t GeodeticLibCSIBSize(int16_t system, uint8_t externalGrids) {
  int16_t code;
  const SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (s == nullptr) return 0;
  BlockWriter counter(*s, nullptr, externalGrids);
  counter.Walk();
  // 0 stands for failure, both for a system that cannot be used and for a block of 65535 bytes or
  // more; the largest size answered is 65534.
  return counter.Size() >= kLargestOffset ? 0 : static_cast<uint16_t>(counter.Size());
}

// out must have room for what GeodeticLibCSIBSize answers for the same system and the same
// externalGrids, since that value can change the length of the blocks; no length is passed here to
// check against.
int16_t GeodeticLibWriteCSIB(int16_t system, uint8_t* out, uint8_t externalGrids) {
  int16_t code;
  const SystemSlot* s = geodetic::CheckedSystem(system, &code);
  if (s == nullptr) return code;
  // Nothing is written for a system whose texts do not fit their fields.
  BlockWriter counter(*s, nullptr, externalGrids);
  if ((code = counter.Walk()) < 0) return code;
  BlockWriter writer(*s, out, externalGrids);
  return writer.Walk();
}
