#pragma once
// Builds grid files in memory for the tests.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace gridtest {

struct GridSpec {
  double south = 0, north = 1, west = 0, east = 1;
  double latSpacing = 1, lonSpacing = 1;
  int32_t rows = 2, columns = 2;
  double northPole = 0, southPole = 0, nullValue = -9999, divisor = 1;
  int16_t pointCount = 2;
  uint8_t options = 0, methodFlags = 0x02, elementFlags = 0x10, rowOrder = 0x01, sense = 0;
  // Node value by row (0 = southernmost) and column (0 = westernmost).
  std::function<double(int, int)> value = [](int r, int c) { return r * 100.0 + c; };
};

// A spec whose limits follow from origin, spacing and counts.
inline GridSpec Regular(double south, double west, double spacing, int rows, int columns) {
  GridSpec s;
  s.south = south;
  s.west = west;
  s.latSpacing = s.lonSpacing = spacing;
  s.rows = rows;
  s.columns = columns;
  s.north = south + (rows - 1) * spacing;
  s.east = west + (columns - 1) * spacing;
  return s;
}

inline int ElementWidth(uint8_t flags) {
  static const int widths[] = {1, 2, 4, 4, 8, 8};
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1 << bit)) return widths[bit];
  return 8;
}

template <typename T>
void Put(std::string& out, size_t at, T v, bool reverse) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if (reverse)
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T));
  std::memcpy(&out[at], b, sizeof(T));
}

// The complete file: header and nodes, in the other byte order when `reverse`.
inline std::string MakeGrid(const GridSpec& s, bool reverse = false) {
  std::string out(146, '\0');
  Put<int16_t>(out, 0, 1, reverse);
  std::memcpy(&out[2], "QWN GRID FILE", 14);
  const double doubles[] = {s.south, s.north, s.west, s.east, s.latSpacing, s.lonSpacing};
  for (int i = 0; i < 6; ++i) Put(out, 48 + 8 * i, doubles[i], reverse);
  Put(out, 96, s.rows, reverse);
  Put(out, 100, s.columns, reverse);
  const double more[] = {s.northPole, s.southPole, s.nullValue, s.divisor};
  for (int i = 0; i < 4; ++i) Put(out, 104 + 8 * i, more[i], reverse);
  Put(out, 136, s.pointCount, reverse);
  out[138] = static_cast<char>(s.options);
  out[140] = static_cast<char>(s.methodFlags);
  out[141] = static_cast<char>(s.elementFlags);
  out[142] = static_cast<char>(s.rowOrder);
  out[143] = static_cast<char>(s.sense);
  const int width = ElementWidth(s.elementFlags);
  const bool fromSouth = s.rowOrder & 0x01;
  for (int fileRow = 0; fileRow < s.rows; ++fileRow) {
    int row = fromSouth ? fileRow : s.rows - 1 - fileRow;
    for (int c = 0; c < s.columns; ++c) {
      size_t at = out.size();
      double v = s.value(row, c);
      switch (width) {
        case 1: out.push_back(static_cast<char>(static_cast<uint8_t>(v))); break;
        case 2: Put(out, at, static_cast<int16_t>(v), reverse); break;
        case 4:
          if (s.elementFlags & 0x04) Put(out, at, static_cast<int32_t>(v), reverse);
          else Put(out, at, static_cast<float>(v), reverse);
          break;
        default: Put(out, at, v, reverse); break;
      }
    }
  }
  return out;
}

// A grid block as a kind's parameter block holds it: name, zero byte, then the file unless
// the grids are kept in files.
inline std::vector<uint8_t> Block(const std::string& name, const std::string& file) {
  std::vector<uint8_t> b(name.begin(), name.end());
  b.push_back(0);
  b.insert(b.end(), file.begin(), file.end());
  return b;
}

}  // namespace gridtest
