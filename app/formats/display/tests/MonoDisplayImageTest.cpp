/*
 * Checks the display image against its raw buffer as well as through its own reader: the starting
 * state, the band layout, out-of-range pixels and a full picture from a stored file. ReadPbm loads
 * that picture and BufferBit reads the buffer with its own arithmetic, so a mistake shared by
 * SetPixel and GetPixel would still show.
 */
#include "app/formats/display/MonoDisplayImage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {

// A plain PBM picture ("P1"): 1 is dark.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::vector<bool>> dark;
};

// A file that does not start with P1, an empty one included, yields a 0 by 0 picture, which the
// size assertions in the test then refuse.
Picture ReadPbm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string token;
  // Header tokens are split at white space; one that starts with # drops the rest of its line.
  auto next = [&]() {
    while (in >> token) {
      if (token[0] != '#') return token;
      std::string rest;
      std::getline(in, rest);
    }
    return std::string();
  };
  Picture p;
  if (next() != "P1") return p;
  p.width = std::stoi(next());
  p.height = std::stoi(next());
  p.dark.assign(p.height, std::vector<bool>(p.width));
  char c = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // Pixels may stand with or without white space between them, so each is sought character by
      // character.
      while (in.get(c) && c != '0' && c != '1') {
      }
      p.dark[y][x] = c == '1';
    }
  }
  return p;
}

bool BufferBit(const MonoDisplayImage& image, int row, int column) {
  return (image.GetBuffer()[(row / 8) * 96 + column] >> (row % 8) & 1) != 0;
}

TEST(MonoDisplayImage, NewImageIsClearAndNotPlaced) {
  MonoDisplayImage image;
  EXPECT_EQ(image.GetLeft(), -1);
  EXPECT_EQ(image.GetTop(), -1);
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetHeight(), 0);
  for (int i = 0; i < MonoDisplayImage::kBufferSize; ++i) ASSERT_EQ(image.GetBuffer()[i], 0) << i;
  image.SetFullScreen();
  EXPECT_EQ(image.GetLeft(), 0);
  EXPECT_EQ(image.GetTop(), 0);
  EXPECT_EQ(image.GetWidth(), 96);
  EXPECT_EQ(image.GetHeight(), 48);
}

TEST(MonoDisplayImage, PixelsLieInBandsOfEightRows) {
  MonoDisplayImage image;
  image.SetFullScreen();
  image.SetPixel(9, 5, true);
  EXPECT_EQ(image.GetBuffer()[101], 0x02);  // band 1 starts at byte 96; row 9 is its bit 1
  image.SetPixel(8, 5, true);
  image.SetPixel(15, 5, true);
  // Bits 0, 1 and 7 stand for rows 8, 9 and 15: 0x01 + 0x02 + 0x80.
  EXPECT_EQ(image.GetBuffer()[101], 0x83);
  image.SetPixel(9, 5, false);  // the other seven pixels of the byte stay
  EXPECT_EQ(image.GetBuffer()[101], 0x81);
  image.SetPixel(47, 95, true);
  EXPECT_EQ(image.GetBuffer()[575], 0x80);
  image.Clear();
  for (int i = 0; i < MonoDisplayImage::kBufferSize; ++i) ASSERT_EQ(image.GetBuffer()[i], 0) << i;
  EXPECT_EQ(image.GetWidth(), 96);  // clearing keeps the placement
}

TEST(MonoDisplayImage, PixelsOutsideTheImageAreIgnored) {
  MonoDisplayImage image;
  image.SetPixel(0, 0, true);  // no width yet: nothing to address
  image.SetPixel(9, 5, true);
  EXPECT_FALSE(image.GetPixel(0, 0));
  image.SetFullScreen();
  // SetFullScreen does not clear, so a stray write made before it would still show here.
  for (int i = 0; i < MonoDisplayImage::kBufferSize; ++i) ASSERT_EQ(image.GetBuffer()[i], 0) << i;
  // Several of these would land inside the buffer by arithmetic alone: row 7, column 200 is byte
  // 200, which belongs to band 2, column 8.
  const int outside[][2] = {{-1, 0}, {0, -1}, {48, 0}, {0, 96}, {55, 3}, {7, 200}, {-8, 100}};
  for (const auto& p : outside) {
    image.SetPixel(p[0], p[1], true);
    EXPECT_FALSE(image.GetPixel(p[0], p[1]));
  }
  for (int i = 0; i < MonoDisplayImage::kBufferSize; ++i) ASSERT_EQ(image.GetBuffer()[i], 0) << i;
}

TEST(MonoDisplayImage, StoredPictureRoundTripsPixelByPixel) {
  const Picture picture =
      ReadPbm(marvek::testing::ReadFile(marvek::testing::SourceDir() / "app/formats/display/tests/data/display.pbm"));
  ASSERT_EQ(picture.width, 96);
  ASSERT_EQ(picture.height, 48);
  MonoDisplayImage image;
  image.SetFullScreen();
  // Everything dark first, then every pixel set as the picture has it: light pixels are cleared.
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 96; ++x) image.SetPixel(y, x, true);
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 96; ++x) image.SetPixel(y, x, picture.dark[y][x]);
  }
  int darkPixels = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 96; ++x) {
      ASSERT_EQ(BufferBit(image, y, x), picture.dark[y][x]) << "row " << y << " column " << x;
      ASSERT_EQ(image.GetPixel(y, x), picture.dark[y][x]) << "row " << y << " column " << x;
      darkPixels += picture.dark[y][x] ? 1 : 0;
    }
  }
  // An all-light picture would match even if SetPixel never darkened anything.
  EXPECT_GT(darkPixels, 0);
}

}  // namespace
