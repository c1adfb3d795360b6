/*
 * Checks which icons an IconHandle destroys, which size it reports and which pixels it draws. A
 * red square is painted in a memory bitmap, saved as a PNG and written as hex into a language
 * file, from which Load takes its icon; NewIcon turns the same bytes straight into an icon that
 * belongs to the test. Drawing is judged by the bounds of the red pixels on a white canvas.
 */
#include "app/foundation/files/IconHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Images.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr unsigned kIconId = 20600;

// The bytes of a PNG file of a solid red square.
std::string RedSquarePng(int size) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, size, size);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, size, size, kRed);
  // Puts the old bitmap back, so that this one is out of the DC before it is saved and before both
  // objects are destroyed on return.
  dc.SelectObject(old);
  auto path = marvek::testing::MakeTempSubdir("icon") / "red.png";
  EXPECT_TRUE(marvek::ui::SaveBitmapPng(bitmap, path));
  return marvek::testing::ReadFile(path);
}

// A language file whose bundle holds the red square as image kIconId.
std::shared_ptr<const marvek::LanguageFile> BundleWithIcon() {
  std::string hex;
  char two[3];
  // The unsigned type matters: the first byte of a PNG, 0x89, would as a negative char print as
  // FFFFFF89 and be cut to "FF" by the three-byte buffer.
  for (unsigned char c : RedSquarePng(4)) {
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  return marvek::testing::LanguageFileOf("bitmap\t" + std::to_string(kIconId) + "\tRED\tpng\t" + hex + "\n");
}

// A still-living icon can be destroyed; one already destroyed cannot.
bool IsAlive(HICON icon) { return DestroyIcon(icon) != FALSE; }

// The caller owns the icon. The tests pass it to Attach, which does not take it over, and destroy
// it at the end through IsAlive.
HICON NewIcon() {
  std::string png = RedSquarePng(4);
  return marvek::ui::LoadIconFromImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
}

TEST(IconHandle, LoadedIconIsOwnedAndDestroyedOnRelease) {
  auto bundle = BundleWithIcon();
  IconHandle icon;
  // The stored image is 4 x 4, so the 16 and 12 checked below are the size asked for, not that of
  // the image.
  ASSERT_TRUE(icon.Load(16, 12, bundle.get(), kIconId));
  EXPECT_TRUE(icon.IsOwned());
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.Height(), 12);
  HICON first = icon.Handle();
  ASSERT_NE(first, nullptr);

  ASSERT_TRUE(icon.Load(8, 8, bundle.get(), kIconId));
  EXPECT_FALSE(IsAlive(first)) << "loading again destroys the icon held before";
  HICON second = icon.Handle();

  icon.Release();
  EXPECT_FALSE(IsAlive(second));
  EXPECT_EQ(icon.Handle(), nullptr);
  EXPECT_EQ(icon.Width(), 0);
  EXPECT_EQ(icon.Height(), 0);
  EXPECT_FALSE(icon.IsOwned());
  icon.Release();  // nothing held: nothing destroyed twice
}

TEST(IconHandle, DestructorDestroysOnlyAnOwnedIcon) {
  auto bundle = BundleWithIcon();
  // Both handles are kept outside the block, because the IconHandle objects are gone by the time
  // the icons are checked.
  HICON loaded = nullptr;
  HICON attached = NewIcon();
  {
    IconHandle owner, borrower;
    ASSERT_TRUE(owner.Load(4, 4, bundle.get(), kIconId));
    loaded = owner.Handle();
    borrower.Attach(attached, 4, 4);
  }
  EXPECT_FALSE(IsAlive(loaded));
  // IsAlive destroys a living icon, so this check also cleans up and can succeed only once per
  // icon.
  EXPECT_TRUE(IsAlive(attached));
}

TEST(IconHandle, AttachedIconIsNeverDestroyed) {
  auto bundle = BundleWithIcon();
  HICON attached = NewIcon();
  IconHandle icon;
  ASSERT_TRUE(icon.Load(4, 4, bundle.get(), kIconId));
  HICON loaded = icon.Handle();

  icon.Attach(attached, 32, 24);
  EXPECT_FALSE(IsAlive(loaded)) << "attaching releases the owned icon";
  EXPECT_EQ(icon.Handle(), attached);
  EXPECT_FALSE(icon.IsOwned());
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Height(), 24);

  icon.Release();
  EXPECT_EQ(icon.Handle(), nullptr);
  icon.Attach(nullptr, 10, 10);
  EXPECT_EQ(icon.Handle(), nullptr);
  EXPECT_EQ(icon.Width(), 0) << "a null icon is not held";
  EXPECT_TRUE(IsAlive(attached));
}

TEST(IconHandle, LoadFailsWithoutTheIconOrALanguageFile) {
  auto bundle = BundleWithIcon();
  IconHandle icon;
  ASSERT_TRUE(icon.Load(4, 4, bundle.get(), kIconId));
  HICON held = icon.Handle();
  // No record has the id 20601. A failed load still lets go of the icon held before, so the object
  // ends up empty and does not keep the old picture.
  EXPECT_FALSE(icon.Load(4, 4, bundle.get(), kIconId + 1));
  EXPECT_FALSE(IsAlive(held));
  EXPECT_EQ(icon.Handle(), nullptr);
  EXPECT_FALSE(icon.IsOwned());

  // The current language file is shared by the whole process, so it is put back at the end for the
  // tests that follow.
  auto previous = marvek::CurrentLanguageFile();
  marvek::SetCurrentLanguageFile(nullptr);
  EXPECT_FALSE(icon.Load(4, 4, nullptr, kIconId));
  marvek::SetCurrentLanguageFile(bundle);
  EXPECT_TRUE(icon.Load(4, 4, nullptr, kIconId)) << "null means the current language file";
  marvek::SetCurrentLanguageFile(previous);
}

// A memory DC over a white bitmap.
class Canvas {
 public:
  explicit Canvas(int size) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, size, size);
    m_old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size, size, kWhite);
  }
  // Members are destroyed in reverse order, the bitmap before the DC, so the bitmap must be
  // selected out first.
  ~Canvas() { dc.SelectObject(m_old); }

  // The bounds of the red pixels.
  CRect RedBounds(int size) {
    // Starts inside out, so a canvas without red returns (size, size, -1, -1). Right and bottom
    // are exclusive: a single red pixel at (3, 5) gives (3, 5, 4, 6).
    CRect r(size, size, -1, -1);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (dc.GetPixel(x, y) == kRed) {
          r.left = std::min<int>(r.left, x);
          r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1);
          r.bottom = std::max<int>(r.bottom, y + 1);
        }
    return r;
  }

  CDC dc;
  CBitmap bitmap;

 private:
  CBitmap* m_old = nullptr;
};

TEST(IconHandle, DrawsAtItsOwnSizeFromTheCornerOrTheCentre) {
  auto bundle = BundleWithIcon();
  struct Case {
    int width, height, x, y;
    bool centred;
    CRect expected;
  } cases[] = {
      {4, 4, 8, 8, false, CRect(8, 8, 12, 12)},
      {4, 4, 8, 8, true, CRect(6, 6, 10, 10)},
      {8, 6, 10, 10, false, CRect(10, 10, 18, 16)},  // the 4 x 4 image scaled to the held size
      {8, 6, 10, 10, true, CRect(6, 7, 14, 13)},
      {5, 5, 10, 10, true, CRect(8, 8, 13, 13)},  // odd sizes: the centre rounds up-left
  };
  // When centred, the corner is the point less half the size in whole numbers: 8 x 6 at (10, 10)
  // starts at (6, 7), and 5 x 5 at 10 - 2 = 8.
  for (const Case& c : cases) {
    IconHandle icon;
    ASSERT_TRUE(icon.Load(c.width, c.height, bundle.get(), kIconId));
    // At 24 pixels the canvas reaches past the furthest expected edge, 18, so clipping cannot hide
    // a wrong size.
    Canvas canvas(24);
    EXPECT_TRUE(icon.Draw(canvas.dc.GetSafeHdc(), c.x, c.y, c.centred));
    CRect got = canvas.RedBounds(24);
    EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << (c.centred ? " centred" : "") << " got {" << got.left
                               << ", " << got.top << ", " << got.right << ", " << got.bottom << "}";
  }
}

TEST(IconHandle, DrawingWithoutAnIconGivesZero) {
  IconHandle icon;
  Canvas canvas(8);
  EXPECT_EQ(icon.Draw(canvas.dc.GetSafeHdc(), 2, 2, false), 0);
  EXPECT_EQ(icon.Draw(canvas.dc.GetSafeHdc(), 2, 2, true), 0);
  EXPECT_EQ(canvas.RedBounds(8), CRect(8, 8, -1, -1)) << "nothing drawn";
}

}  // namespace
