#pragma once
// The parameter blocks a tGeodeticSystemParameters becomes, in the layout they have inside a
// CSIB block (machine byte order). Internal to csys/geodetic.

#include <cstdint>
#include <vector>

class tGeodeticSystemParameters;

class tGeodeticSystemParameterBlocks {
 public:
  using Bytes = std::vector<uint8_t>;

  // Each gives the library type code and fills block, or -1 for a method, kind or type that
  // has none. A projection of kind 0 is type 0 with no block.
  static int16_t Datum(const tGeodeticSystemParameters& p, Bytes& block);
  static int16_t Projection(const tGeodeticSystemParameters& p, Bytes& block);
  static int16_t Geoid(const tGeodeticSystemParameters& p, Bytes& block);
  // The 48-byte horizontal, 40-byte vertical and 112-byte site transformation blocks.
  static Bytes Horizontal(const tGeodeticSystemParameters& p);
  static Bytes Vertical(const tGeodeticSystemParameters& p);
  static Bytes SiteTransformation(const tGeodeticSystemParameters& p);
  // The seven display bytes from the grid settings.
  static void Display(const tGeodeticSystemParameters& p, uint8_t (&display)[7]);
};
