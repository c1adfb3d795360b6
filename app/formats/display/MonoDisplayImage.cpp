/*
 * Turns a row and column into one bit of the page-laid buffer; reading and writing pixels both go
 * through ByteIndex, so its single check bounds them.
 */
#include "app/formats/display/MonoDisplayImage.h"

#include <cstring>

MonoDisplayImage::MonoDisplayImage() : m_pixels(new std::uint8_t[kBufferSize]()) {}

void MonoDisplayImage::Clear() { std::memset(m_pixels.get(), 0, kBufferSize); }

void MonoDisplayImage::SetFullScreen() {
  m_left = 0;
  m_top = 0;
  m_width = kDisplayWidth;
  m_height = kDisplayHeight;
}

int MonoDisplayImage::ByteIndex(int row, int column) const {
  if (m_width <= 0 || row < 0 || column < 0 || row >= m_height || column >= m_width) return -1;
  // Row 9, column 5 at width 96 gives 1 * 96 + 5, byte 101; the product is taken in long and
  // checked against the buffer before it is narrowed.
  const long index = static_cast<long>(row / 8) * m_width + column;
  return index < kBufferSize ? static_cast<int>(index) : -1;
}

void MonoDisplayImage::SetPixel(int row, int column, bool dark) {
  const int index = ByteIndex(row, column);
  if (index < 0) return;
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (row % 8));
  if (dark) {
    m_pixels[index] |= bit;
  } else {
    m_pixels[index] &= static_cast<std::uint8_t>(~bit);
  }
}

bool MonoDisplayImage::GetPixel(int row, int column) const {
  const int index = ByteIndex(row, column);
  return index >= 0 && (m_pixels[index] >> (row % 8) & 1u) != 0;
}
