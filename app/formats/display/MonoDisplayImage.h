#pragma once
// The one-bit image of a small monochrome instrument display, 96 by 48 pixels, in the display's
// page layout: bands of 8 rows, each byte one column of a band (bit 0 its top row), bands
// `width` bytes apart. A set bit is a dark pixel. The total-station code renders into it and sends
// the buffer with its position and size to the instrument.

#include <cstdint>
#include <memory>

class MonoDisplayImage {
 public:
  static constexpr int kDisplayWidth = 96;
  static constexpr int kDisplayHeight = 48;
  static constexpr int kBufferSize = kDisplayWidth * kDisplayHeight / 8;  // 576 bytes

  // A cleared buffer, not placed (position -1, -1) and without size (0 by 0).
  MonoDisplayImage();
  MonoDisplayImage(const MonoDisplayImage&) = delete;
  MonoDisplayImage& operator=(const MonoDisplayImage&) = delete;

  // Every pixel light.
  void Clear();
  // The whole display: position (0, 0), 96 by 48.
  void SetFullScreen();
  // Dark or light. Ignored while no width is set and for a row or column outside the image's
  // size, so that no byte outside the buffer (or of another column) is ever touched.
  void SetPixel(int row, int column, bool dark);
  // False for a pixel outside the image.
  bool GetPixel(int row, int column) const;

  int GetLeft() const { return m_left; }
  int GetTop() const { return m_top; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::uint8_t* GetBuffer() const { return m_pixels.get(); }

 private:
  // The byte of a pixel, or -1 when the pixel lies outside the image.
  int ByteIndex(int row, int column) const;

  std::unique_ptr<std::uint8_t[]> m_pixels;
  std::int32_t m_left = -1;
  std::int32_t m_top = -1;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
};
