#include "outside/csdb/CsibTrailer.h"

#include <algorithm>
#include <cstring>

namespace marvek::csdb {

namespace {

enum Tag : std::uint16_t {
  kHeightGrid = 1,
  kMercatorOrigin = 2,
  kKrovakFerro = 3,
  kGround = 4,
  kZoneShiftGrid = 5,
  kGridProjection = 6,
};

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}

void PutDouble(std::vector<std::uint8_t>& out, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>((bits >> (8 * k)) & 0xFF));
}

void PutEntry(std::vector<std::uint8_t>& out, Tag tag, const std::vector<std::uint8_t>& payload) {
  PutU16(out, tag);
  PutU16(out, static_cast<std::uint16_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

void PutCountedText(std::vector<std::uint8_t>& out, const std::string& text) {
  PutU16(out, static_cast<std::uint16_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads from a payload; `ok` turns false at the first read past its end.
struct Reader {
  const std::uint8_t* p;
  std::size_t left;
  bool ok = true;
  std::uint64_t Bytes(int n) {
    if (!ok || left < static_cast<std::size_t>(n)) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int k = 0; k < n; ++k) v |= static_cast<std::uint64_t>(p[k]) << (8 * k);
    p += n;
    left -= static_cast<std::size_t>(n);
    return v;
  }
  double Double() {
    const std::uint64_t bits = Bytes(8);
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::string CountedText() {
    const auto n = static_cast<std::size_t>(Bytes(2));
    if (!ok || left < n) {
      ok = false;
      return {};
    }
    std::string text(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return text;
  }
};

}  // namespace

double CsibTrailer::Version() const {
  double version = 1.1;
  if (heightGrid) version = std::max(version, 1.2);
  if (mercatorOriginLatitude || krovakFerro || ground) version = std::max(version, 1.4);
  if (gridProjection) version = std::max(version, gridProjection->usesCombinedFile ? 10.3 : 10.1);
  if (zoneShiftGrid) version = std::max(version, 10.3);
  return version;
}

void AppendTrailer(const CsibTrailer& trailer, std::vector<std::uint8_t>& block) {
  if (trailer.Empty()) return;
  std::vector<std::uint8_t> out;
  if (trailer.heightGrid) PutEntry(out, kHeightGrid, Text(*trailer.heightGrid));
  if (trailer.mercatorOriginLatitude) {
    std::vector<std::uint8_t> payload;
    PutDouble(payload, *trailer.mercatorOriginLatitude);
    PutEntry(out, kMercatorOrigin, payload);
  }
  if (trailer.krovakFerro) {
    std::vector<std::uint8_t> payload;
    PutDouble(payload, *trailer.krovakFerro);
    PutEntry(out, kKrovakFerro, payload);
  }
  if (trailer.ground) {
    const GroundSetting& g = *trailer.ground;
    std::vector<std::uint8_t> payload;
    for (double v : {g.scale, g.northOffset, g.eastOffset, g.latitude, g.longitude, g.height}) PutDouble(payload, v);
    payload.push_back(g.hasLocation ? 1 : 0);
    payload.push_back(g.scaleFromLocation ? 1 : 0);
    PutEntry(out, kGround, payload);
  }
  if (trailer.zoneShiftGrid) PutEntry(out, kZoneShiftGrid, Text(*trailer.zoneShiftGrid));
  if (trailer.gridProjection) {
    const GridProjectionFiles& g = *trailer.gridProjection;
    std::vector<std::uint8_t> payload;
    payload.push_back(g.usesCombinedFile ? 1 : 0);
    PutCountedText(payload, g.latitudeFile);
    PutCountedText(payload, g.longitudeFile);
    PutCountedText(payload, g.combinedFile);
    PutEntry(out, kGridProjection, payload);
  }
  PutU32(out, static_cast<std::uint32_t>(out.size() + 8));
  out.insert(out.end(), kTrailerMagic, kTrailerMagic + 4);
  block.insert(block.end(), out.begin(), out.end());
}

bool ReadTrailer(const std::uint8_t* block, std::size_t length, CsibTrailer& trailer, std::size_t& partLength) {
  trailer = CsibTrailer{};
  partLength = length;
  if (length < 8 || std::memcmp(block + length - 4, kTrailerMagic, 4) != 0) return true;
  Reader size{block + length - 8, 4};
  const auto total = static_cast<std::size_t>(size.Bytes(4));
  if (total < 8 || total > length) return false;
  Reader in{block + length - total, total - 8};
  while (in.ok && in.left > 0) {
    const auto tag = static_cast<std::uint16_t>(in.Bytes(2));
    const auto n = static_cast<std::size_t>(in.Bytes(2));
    if (!in.ok || in.left < n) return false;
    Reader entry{in.p, n};
    switch (tag) {
      case kHeightGrid: trailer.heightGrid = std::string(reinterpret_cast<const char*>(in.p), n); break;
      case kMercatorOrigin: trailer.mercatorOriginLatitude = entry.Double(); break;
      case kKrovakFerro: trailer.krovakFerro = entry.Double(); break;
      case kGround: {
        GroundSetting g;
        g.scale = entry.Double();
        g.northOffset = entry.Double();
        g.eastOffset = entry.Double();
        g.latitude = entry.Double();
        g.longitude = entry.Double();
        g.height = entry.Double();
        g.hasLocation = entry.Bytes(1) != 0;
        g.scaleFromLocation = entry.Bytes(1) != 0;
        trailer.ground = g;
        break;
      }
      case kZoneShiftGrid: trailer.zoneShiftGrid = std::string(reinterpret_cast<const char*>(in.p), n); break;
      case kGridProjection: {
        GridProjectionFiles g;
        g.usesCombinedFile = entry.Bytes(1) != 0;
        g.latitudeFile = entry.CountedText();
        g.longitudeFile = entry.CountedText();
        g.combinedFile = entry.CountedText();
        trailer.gridProjection = g;
        break;
      }
      default: break;  // a later tag: skipped
    }
    if (!entry.ok) return false;
    in.p += n;
    in.left -= n;
  }
  if (!in.ok) return false;
  partLength = length - total;
  return true;
}

}  // namespace marvek::csdb
