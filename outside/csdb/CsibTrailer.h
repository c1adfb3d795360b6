#pragma once
// The trailer of a coordinate-system block: what a system needs beyond the 1.1 layout, after the
// 1.1 part, so that readers of that layout (which stop where it ends) leave it alone.
//
// Layout (little-endian): entries, each a 16-bit tag, a 16-bit payload length and the payload;
// then the 32-bit length of the whole trailer (entries, this length and the magic) and the four
// bytes "MXTR". Texts are 8-bit without terminator. Tags and payloads:
//   1 height grid of a grid datum          text                                    (version 1.2)
//   2 Mercator origin latitude              double, radians                         (1.4)
//   3 Krovak Ferro constant                 double, radians                         (1.4)
//   4 ground coordinates                    doubles scale, north offset, east offset,
//                                           latitude, longitude, height; bytes has-location,
//                                           scale-from-location                     (1.4)
//   5 zone shift grid                       text                                    (10.3)
//   6 grid projection                       byte uses-combined-file; texts latitude, longitude
//                                           and combined grid files, each a 16-bit length first
//                                                                                   (10.1 separate, 10.3 combined)
// An unknown tag is skipped by its length. The block's 1.1 part ends where the trailer begins.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marvek::csdb {

struct GroundSetting {
  double scale = 1;
  double northOffset = 0;
  double eastOffset = 0;
  double latitude = 0;
  double longitude = 0;
  double height = 0;
  bool hasLocation = false;
  bool scaleFromLocation = false;
};

struct GridProjectionFiles {
  bool usesCombinedFile = false;
  std::string latitudeFile;
  std::string longitudeFile;
  std::string combinedFile;
};

struct CsibTrailer {
  std::optional<std::string> heightGrid;
  std::optional<double> mercatorOriginLatitude;
  std::optional<double> krovakFerro;
  std::optional<GroundSetting> ground;
  std::optional<std::string> zoneShiftGrid;
  std::optional<GridProjectionFiles> gridProjection;

  bool Empty() const {
    return !heightGrid && !mercatorOriginLatitude && !krovakFerro && !ground && !zoneShiftGrid && !gridProjection;
  }
  // The lowest block version that holds these entries (1.1 for none).
  double Version() const;
};

inline constexpr char kTrailerMagic[4] = {'M', 'X', 'T', 'R'};

// Appends the trailer to a 1.1 part (nothing when it is empty).
void AppendTrailer(const CsibTrailer& trailer, std::vector<std::uint8_t>& block);

// Reads the trailer at the end of a block. Without one: true, an empty trailer and partLength =
// length. False for a trailer that is damaged (lengths outside the block, a cut entry).
bool ReadTrailer(const std::uint8_t* block, std::size_t length, CsibTrailer& trailer, std::size_t& partLength);

}  // namespace marvek::csdb
