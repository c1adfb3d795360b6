// Byte, text and number helpers shared by the block readers and writers.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "csys/geodetic/lib/GeodeticLib.h"

// Reverses n bytes in place by swapping from both ends; n = 0 or 1 changes nothing.
static void Reverse(void* p, size_t n) {
  auto* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < n / 2; ++i) std::swap(b[i], b[n - 1 - i]);
}

void Swap2(void* p) { Reverse(p, 2); }
void Swap4(void* p) { Reverse(p, 4); }
void Swap8(void* p) { Reverse(p, 8); }
void Swap10(void* p) { Reverse(p, 10); }

// Copies the bytes first, so p needs no alignment and the source block stays unswapped.
double ReadDouble(const uint8_t* p, uint8_t swap) {
  uint8_t b[8];
  std::memcpy(b, p, 8);
  if (swap) Swap8(b);
  double v;
  std::memcpy(&v, b, 8);
  return v;
}

void WriteDouble(uint8_t* p, double value) { std::memcpy(p, &value, 8); }

uint16_t ReadUInt16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Returns the bytes written including the terminator; null is written as an empty string and gives
// 1.
size_t WriteString(uint8_t* out, const char* text) {
  if (!text) {
    *out = 0;
    return 1;
  }
  size_t n = std::strlen(text) + 1;
  std::memcpy(out, text, n);
  return n;
}

// Counts bytes, not characters, and leaves out the two-byte terminator: two units give 4.
size_t WideLength(const char16_t* text) {
  if (!text) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(text);
  size_t n = 0;
  while (b[n] != 0 || b[n + 1] != 0) n += 2;
  return n;
}

size_t WriteWideString(uint8_t* out, const char16_t* text) {
  size_t n = WideLength(text);
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
  out[n + 1] = 0;
  return n + 2;
}

// A zero pair reads the same in either byte order, so the end is found before swapping.
void CopyWideString(uint8_t* out, const uint8_t* in, uint8_t swap) {
  while (in[0] != 0 || in[1] != 0) {
    out[0] = swap ? in[1] : in[0];
    out[1] = swap ? in[0] : in[1];
    in += 2;
    out += 2;
  }
  out[0] = 0;
  out[1] = 0;
}

// Finite only for -1 < x < 1.
double Atanh(double x) { return 0.5 * std::log((1.0 + x) / (1.0 - x)); }

// Asks for at least one byte, since malloc(0) may return null without having failed.
void* LibAlloc(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void LibFree(void* p) { std::free(p); }
