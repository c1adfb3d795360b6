/*
 * Runs windows on a headless display and compares their pixels with stored pictures. A comparison
 * lets pending paints run, copies the window's rectangle off the screen into a plain pixel array,
 * decodes the stored image into the same form and compares the two; on a mismatch the array from
 * the screen is saved as a PNG. The fixtures install their display and dialog resources when
 * constructed, and on destruction reset the window system before withdrawing them.
 */
#include "platform/testing/UiTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::testing {

namespace fs = std::filesystem;

namespace {

// A picture as rows of 0x00RRGGBB pixels.
struct Picture {
  int width = 0;
  int height = 0;
  // Holds width * height entries, top row first, so pixel (x, y) is at y * width + x.
  std::vector<std::uint32_t> pixels;
};

// Clips to the screen, so a window partly outside gives a smaller picture: left -10 and right 90
// become a width of 90 on a screen at least that wide. One wholly outside gives 0 x 0.
Picture ScreenPart(RECT r) {
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, ui::ScreenWidth());
  r.bottom = std::min<LONG>(r.bottom, ui::ScreenHeight());
  Picture p;
  if (r.right <= r.left || r.bottom <= r.top) return p;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  int stride = 0;
  // The stride counts pixels, not bytes, as it indexes 32-bit values. The top byte is masked off
  // below because ReadPicture() leaves it zero, and any other value there would count as a
  // difference.
  const std::uint32_t* screen = ui::ScreenPixels(&stride);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p.pixels.push_back(screen[y * stride + x] & 0x00FFFFFF);
  return p;
}

bool ReadPicture(const fs::path& path, Picture& out) {
  const std::string bytes = ReadFile(path);
  if (bytes.empty()) return false;
  HBITMAP bitmap = ui::LoadBitmapFromImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!bitmap) return false;
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  out.width = bm.bmWidth;
  out.height = bm.bmHeight;
  out.pixels.clear();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // A COLORREF has red in its lowest byte, so the channels are put together anew: pure red
      // arrives as 0x0000FF and is stored as 0xFF0000.
      const COLORREF c = GetPixel(dc, x, y);
      out.pixels.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  // The bitmap is taken out of the device context before both are deleted, as GDI does not allow
  // deleting a bitmap that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return true;
}

bool WritePicture(const Picture& p, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  HBITMAP bitmap = CreateBitmap(p.width, p.height, 1, 32, p.pixels.data());
  const bool written = bitmap && ui::SaveBitmapPng(bitmap, path);
  DeleteObject(bitmap);
  return written;
}

std::string Hex(std::uint32_t rgb) {
  // Exactly fits "#", six digits and the terminator; the pixels passed in have a zero top byte, so
  // six digits suffice.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

// Where a test's pictures go for a look: beside the other output of the build, kept after the
// test (its temporary folder is not).
fs::path ShownPicturePath(const fs::path& stored) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-tests";
  return BinaryDir() / "test-pictures" / name / stored.filename();
}

}  // namespace

// The clock and font members are already installed when the body runs. The display in use is noted
// before SetDisplay() replaces it.
UiTest::UiTest() : m_displayBefore(ui::CurrentDisplay()) {
  MarkUiThread();
  clock.SetAdvanceOnUiThreadWaits(true);
  ui::SetDisplay(&m_display);
}

// The headless display is a member and dies after this body, so the windows are reset and the
// former display is put back while it still exists.
UiTest::~UiTest() {
  ui::ResetWindowSystem();
  ui::SetDisplay(m_displayBefore);
}

::testing::AssertionResult UiTest::MatchesPicture(HWND window, const fs::path& stored) {
  ui::PumpPending();
  // The window is checked only after the pump, since handling a pending message may destroy it.
  RECT r{};
  if (!IsWindow(window) || !GetWindowRect(window, &r))
    return ::testing::AssertionFailure() << "no window to compare with " << stored;
  const Picture shown = ScreenPart(r);
  // In this mode the old picture is not read, so a pass says nothing about whether the window
  // changed.
  if (const char* update = std::getenv("MARVEK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    if (!WritePicture(shown, stored)) return ::testing::AssertionFailure() << "cannot write " << stored;
    return ::testing::AssertionSuccess() << "rewrote " << stored;
  }
  Picture expected;
  const bool haveStored = ReadPicture(stored, expected);
  // Sizes are compared as well as pixels, because a 2 x 3 and a 3 x 2 picture can hold the same
  // six values. Equal sizes also let the loop below index both arrays alike.
  if (haveStored && expected.width == shown.width && expected.height == shown.height &&
      expected.pixels == shown.pixels)
    return ::testing::AssertionSuccess();

  const fs::path out = ShownPicturePath(stored);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!haveStored) {
    failure << "no stored picture " << stored << " (missing or not an image)";
  } else if (expected.width != shown.width || expected.height != shown.height) {
    failure << "the window shows " << shown.width << " x " << shown.height << " pixels, the stored picture "
            << stored << " has " << expected.width << " x " << expected.height;
  } else {
    std::size_t differing = 0, first = 0;
    // Walks backwards so that the last assignment to first is the lowest differing index. The test
    // comes before the decrement, which keeps the unsigned index from wrapping inside the loop.
    for (std::size_t i = shown.pixels.size(); i-- > 0;)
      if (shown.pixels[i] != expected.pixels[i]) {
        ++differing;
        first = i;
      }
    // With a width of 100, index 250 is the point (50, 2).
    const int x = static_cast<int>(first % static_cast<std::size_t>(shown.width));
    const int y = static_cast<int>(first / static_cast<std::size_t>(shown.width));
    failure << differing << " of " << shown.pixels.size() << " pixels differ from the stored picture " << stored
            << "; the first at (" << x << ", " << y << ") of the window: stored " << Hex(expected.pixels[first])
            << ", shown " << Hex(shown.pixels[first]);
  }
  if (WritePicture(shown, out))
    failure << "\nthe window's picture is " << out
            << " (copy it over the stored one if the change is meant, or run with MARVEK_UPDATE_GOLDEN=1)";
  else
    failure << "\nthe window's picture could not be written to " << out;
  return failure;
}

DialogTest::DialogTest() { ui::SetDialogResources(texts.file().get()); }

// Resets the window system here, while the driver, services and texts still exist: the base
// destructor does so again, but only after these members are gone.
DialogTest::~DialogTest() {
  ui::ResetWindowSystem();
  ui::SetDialogResources(nullptr);
}

INT_PTR DialogTest::RunDialog(CDialog& dialog) {
  const INT_PTR result = dialog.DoModal();
  // Script errors are reported once the dialog has returned. Neither check ends the test, so the
  // caller still gets the result.
  for (const std::string& error : driver.errors()) ADD_FAILURE() << "dialog script: " << error;
  EXPECT_TRUE(driver.finished()) << "steps of the dialog script were left unplayed";
  return result;
}

}  // namespace marvek::testing

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds, and only from
// the program itself: every test program that draws text uses these fixtures.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
