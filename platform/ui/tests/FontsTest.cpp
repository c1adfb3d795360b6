// Installed fonts through the face table, private fonts, rotated text and bundle bitmaps.

#include <algorithm>
#include <cstdio>

#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {
namespace {

// Draws into an 80 by 80 memory bitmap and judges fonts by the names, metrics and pixels that come
// back. The white ground set before each test lets the tests find text by scanning for pixels of
// another colour and growing a bounding box around them. Fonts are selected into the shared dc,
// and the stock font is put back so that the dc doesn't go on using a font that is gone. Bitmaps
// and icons from a language file and the check for cut texts use the same dc.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 80, 80);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
  }
  void TearDown() override { dc.SelectStockObject(SYSTEM_FONT); }

  // Asks the dc, not the LOGFONT, for the name, so the answer is the face after mapping. The
  // zeroed LOGFONT supplies the name's terminator, which holds for names of up to 31 units.
  CString FaceOf(const char16_t* face, LONG height = -12) {
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = height;
    std::u16string f = face;
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    CString out;
    dc.GetTextFace(out);
    // The local font is destroyed on return, so it must leave the dc first.
    dc.SelectStockObject(SYSTEM_FONT);
    return out;
  }

  CDC dc;
  CBitmap bitmap;
};

TEST_F(Fonts, WindowsFaceNamesMapToTheInstalledFreeFaces) {
  struct Case {
    const char16_t* asked;
    const char16_t* mapped;
  } cases[] = {{u"Tahoma", u"DejaVu Sans"},           {u"ms sans serif", u"DejaVu Sans"},
               {u"", u"DejaVu Sans"},                 {u"Courier New", u"DejaVu Sans Mono"}, {u"CourierNew", u"DejaVu Sans Mono"},
               {u"Times New Roman", u"DejaVu Serif"}, {u"Some Private Face", u"Some Private Face"},
               {u"MS Shell Dlg", u"DejaVu Sans"},     {u"SimSun", u"Noto Sans CJK SC"},
               {u"MingLiU", u"Noto Sans CJK TC"},     {u"ms pgothic", u"Noto Sans CJK JP"},
               {u"Dotum", u"Noto Sans CJK KR"}};
  // The table also covers names in lower case, one without its blank, and an unknown face, which
  // must come back unchanged. The index in the message identifies the failing row.
  for (const Case& c : cases) EXPECT_EQ(MapFaceName(c.asked), std::u16string(c.mapped)) << "case " << (&c - cases);
  EXPECT_EQ(FaceOf(u"Tahoma"), CString(u"DejaVu Sans"));
  EXPECT_EQ(FaceOf(u"Courier New"), CString(u"DejaVu Sans Mono"));
}

// East Asian characters a face lacks come from a face that has them, in the glyph forms of the
// font's character set: drawn as that face draws them, not as empty boxes.
TEST_F(Fonts, CharactersAFaceLacksComeFromAFaceThatHasThem) {
  int status = -1;
  const std::string fonts = marvek::testing::RunCommand("fc-list ':family=Noto Sans CJK JP' family 2>/dev/null", status);
  MARVEK_REQUIRE_PEER(fonts.find("Noto Sans CJK") != std::string::npos, "fonts-noto-cjk is not installed");
  // Draws the same two characters in the given face and returns the pixels of their bounding box,
  // row by row, so two faces can be compared wherever their text sits in the cell.
  const auto drawn = [&](const char16_t* face, BYTE charset) {
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = charset;
    std::u16string f = face;
    std::copy(f.begin(), f.end(), lf.lfFaceName);
    font.CreateFontIndirect(&lf);
    dc.FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
    dc.SelectObject(&font);
    dc.TextOut(2, 2, CString(u"\u8A3A\u65AD"));  // "diagnosis" in Japanese
    // The drawn pixels within their bounding box (the faces' baselines differ).
    int top = 80, left = 80, bottom = -1, right = -1;
    // The box starts inside out (80 and -1). If nothing is drawn it stays so, the loops below
    // don't run and the result is empty.
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
          top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
        }
    std::vector<COLORREF> pixels;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) pixels.push_back(dc.GetPixel(x, y));
    dc.SelectStockObject(SYSTEM_FONT);
    return pixels;
  };
  const std::vector<COLORREF> linked = drawn(u"Tahoma", SHIFTJIS_CHARSET);
  // Tahoma maps to DejaVu Sans and MS PGothic to Noto Sans CJK JP. Equal pixels show that the
  // missing characters were taken from the Japanese face.
  EXPECT_EQ(linked, drawn(u"MS PGothic", SHIFTJIS_CHARSET));
  // Two empty results would be equal as well; this rules that out.
  EXPECT_GT(linked.size(), 200u);
}

TEST_F(Fonts, HeightsFollowTheSignOfLfHeight) {
  CFont character, cell;
  LOGFONT lf{};
  lf.lfHeight = -20;  // character height: the cell is taller
  character.CreateFontIndirect(&lf);
  lf.lfHeight = 20;  // cell height
  cell.CreateFontIndirect(&lf);
  TEXTMETRIC a, b;
  dc.SelectObject(&character);
  dc.GetTextMetrics(&a);
  dc.SelectObject(&cell);
  dc.GetTextMetrics(&b);
  dc.SelectStockObject(SYSTEM_FONT);
  // A negative lfHeight leaves out the internal leading, so the whole cell comes out taller than
  // 20.
  EXPECT_GT(a.tmHeight, 20);
  EXPECT_GT(a.tmInternalLeading, 0);
  // A positive lfHeight is the cell itself; one pixel is allowed for rounding.
  EXPECT_NEAR(b.tmHeight, 20, 1);
  EXPECT_EQ(a.tmHeight, a.tmAscent + a.tmDescent);
}

TEST_F(Fonts, PrivateFontFolderAddsItsFacesForTheProcess) {
  const std::filesystem::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  MARVEK_REQUIRE_PEER(std::filesystem::exists(source), "DejaVu Sans Mono (fonts-dejavu-core) is not installed");
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("Fonts");
  // The upper-case extension is deliberate: the folder scan must find the font whatever the case
  // of its ending.
  std::filesystem::copy_file(source, folder / "Mono.TTF");
  marvek::testing::WriteFile(folder / "readme.txt", "not a font");
  // Counts the one font; the text file beside it adds nothing.
  EXPECT_EQ(AddPrivateFontFolder(folder), 1);
  EXPECT_EQ(AddFontResourceEx(u"/nonexistent/font.ttf", FR_PRIVATE, nullptr), 0);
}

TEST_F(Fonts, RotatedTextRunsUpwardsFromItsReferencePoint) {
  ScopedTestFont test;
  CFont up;
  LOGFONT lf{};
  lf.lfHeight = -10;
  // In tenths of a degree, so 900 is 90 degrees.
  lf.lfEscapement = 900;  // a quarter turn counter-clockwise
  up.CreateFontIndirect(&lf);
  dc.SelectObject(&up);
  // Leaves the cells' background unpainted, so only the glyphs' own pixels change.
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(20, 70, CString(u"abc"));
  // Three 5-pixel cells upwards from y 70, ten pixels to the right of x 20 (the cell's top
  // turns to the left): rows 55..69, columns 20..29.
  int top = 80, bottom = -1, left = 80, right = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if (dc.GetPixel(x, y) == RGB(0, 0, 0)) {
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      }
  // Three cells of 5 pixels up from row 70 give 70 - 15 = 55 as the topmost row.
  EXPECT_GE(top, 55);
  EXPECT_LE(bottom, 69);
  EXPECT_GE(left, 20);
  EXPECT_LE(right, 29);
  // Also fails if nothing was drawn: the four bounds above hold for the untouched start values,
  // but here both differences are -1 - 80 = -81, and neither is greater.
  EXPECT_GT(bottom - top, right - left) << "the run is taller than it is wide";
}

TEST_F(Fonts, BundleBitmapsDecodeFromTheLanguageFile) {
  // The PNG stored for the rendering test, as a bitmap record of a language file.
  std::string png = marvek::testing::ReadFile(std::filesystem::path(MARVEK_UI_TEST_DATA) / "scene.png");
  ASSERT_FALSE(png.empty());
  std::string hex;
  // Two hex digits and the terminator.
  char two[3];
  // Unsigned matters: a PNG starts with byte 0x89, which a signed char would widen to FFFFFF89,
  // and the three-byte buffer would keep just "FF".
  for (unsigned char c : png) {
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  // One record with its fields parted by tabs: kind, number, name, format and the data in hex.
  auto file = marvek::testing::LanguageFileOf("bitmap\t20540\tSCENE\tpng\t" + hex + "\n");
  ASSERT_TRUE(file);
  CBitmap b;
  // The CBitmap takes over the handle and frees it at the end of the test.
  ASSERT_TRUE(b.Attach(LoadBundleBitmap(*file, 20540)));
  EXPECT_EQ(b.GetBitmapDimension(), CSize(96, 64));
  // The same record also loads as an icon, a handle of its own that the test must destroy.
  HICON icon = LoadBundleIcon(*file, 20540);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(dc.DrawIcon(0, 0, icon));
  EXPECT_TRUE(DestroyIcon(icon));
  // The file has no record 1, so the answer is null.
  EXPECT_EQ(LoadBundleBitmap(*file, 1), nullptr);
}

// The text-fit check: a line its rectangle or the bitmap cuts is named once a take; a line that
// fits, a measure, blanks and a line drawn with nothing shown of it are not.
TEST_F(Fonts, TheTextFitCheckNamesTheLinesTheirRectanglesCut) {
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  StartTextFitCheck();
  // Each row gives a rectangle on the 80 by 80 bitmap and whether its line counts as cut. With
  // DT_NOCLIP the rectangle doesn't clip, but the bitmap does: "Servo" starts at column 60 or
  // later and runs past column 79. A line shortened with dots isn't a cut.
  const struct {
    const char* what;
    RECT rect;
    UINT format;
    const char16_t* text;
    bool cut;
  } cases[] = {
      {"fits", {0, 0, 80, 20}, DT_SINGLELINE | DT_VCENTER, u"Turn", false},
      {"too narrow, centred: both sides", {30, 0, 50, 20}, DT_SINGLELINE | DT_CENTER, u"Turn", true},
      {"too narrow at the right", {0, 0, 20, 20}, DT_SINGLELINE, u"Standard", true},
      {"too low: the capitals' tops", {0, 0, 80, 6}, DT_SINGLELINE | DT_VCENTER, u"DR", true},
      {"the base line below", {0, 40, 80, 48}, DT_SINGLELINE, u"Off", true},
      {"out of the bitmap, unclipped", {60, 0, 100, 20}, DT_SINGLELINE | DT_NOCLIP, u"Servo", true},
      {"wholly outside the bitmap", {200, 0, 260, 20}, DT_SINGLELINE | DT_NOCLIP, u"Laser", false},
      {"a measure", {0, 0, 10, 10}, DT_SINGLELINE | DT_CALCRECT, u"Light", false},
      {"blanks", {0, 0, 2, 20}, DT_SINGLELINE, u"   ", false},
      {"ended with dots", {0, 0, 40, 20}, DT_SINGLELINE | DT_END_ELLIPSIS, u"Tracking and more", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because DT_CALCRECT writes the measured size back into the rectangle.
    RECT r = c.rect;
    dc.DrawText(c.text, &r, c.format);
    // Taking the list also empties it, so each row sees just its own line.
    const std::vector<CutText> cut = TakeCutTexts();
    ASSERT_EQ(cut.size(), c.cut ? 1u : 0u);
    if (c.cut) {
      EXPECT_EQ(cut[0].text, std::u16string(c.text));
      EXPECT_EQ(cut[0].rect.right - cut[0].rect.left, c.rect.right - c.rect.left);
    }
  }
  StopTextFitCheck();
  RECT r{0, 0, 20, 20};
  // The same text, rectangle and format as the row that was cut at the right, so an empty list can
  // come only from the stopped check.
  dc.DrawText(u"Standard", &r, DT_SINGLELINE);
  EXPECT_TRUE(TakeCutTexts().empty()) << "nothing is recorded while the check does not run";
  dc.SelectStockObject(SYSTEM_FONT);
}

}  // namespace
}  // namespace marvek::ui::testing
