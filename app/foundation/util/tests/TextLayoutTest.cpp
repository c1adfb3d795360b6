// Text wrapping for the program's code page and rotated-text anchors, measured with the fixed-metric
// test font (every character 8 pixels wide, 16 high).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/foundation/util/TextLayout.h"
#include "common/files/CodePageTable.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace {

using marvek::testing::TempDir;

// Makes `codePage` the program's code page (1252: no table loaded).
void UseCodePage(unsigned codePage) {
  ResetCodePageTable(marvek::ProgramCodePageTable());
  if (codePage == 1252) return;
  const std::string number = std::to_string(codePage);
  std::ofstream(TempDir() / ("cp" + number + ".txt")) << "0x41,0x0041,\n";
  ASSERT_TRUE(marvek::LoadProgramCodePageTable(TempDir(), marvek::Utf8ToUtf16(number).c_str()));
}

class TextLayout : public marvek::testing::UiTest {
 protected:
  void SetUp() override {
    dc = GetDC(nullptr);
    LOGFONT lf{};
    lf.lfHeight = -16;
    font = CreateFontIndirect(&lf);
    old = SelectObject(dc, font);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    ResetCodePageTable(marvek::ProgramCodePageTable());
  }

  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(TextLayout, WrappingByCodePage) {
  struct Case {
    unsigned codePage;
    const char* text;
    const char* wrapped;
    bool broken;
    int lines;  // of the measured rectangle
  } cases[] = {
      // The default path: DrawText's own word breaking, the text untouched.
      {1252, "Stake", "Stake", false, 1},
      {1252, "Stake the point", "Stake the point", false, 2},
      {1252, "Superelevations", "Superelevations", false, 1},  // one word wider than the box
      // Cyrillic: broken at blanks, each broken line keeping its blank.
      {1251, "Точка съёмки сохранена", "Точка \nсъёмки \nсохранена", true, 3},
      {1251, "Перевычисление", "Перевычисление", false, 1},
      {1251, "Точка\r\nсъёмки сохранена", "Точка\r\nсъёмки \r\nсохранена", true, 3},
      // Ideographic: broken between any two characters; no line starts with a full stop.
      {932, "一二三四五六七八九十。百", "一二三四五六七八九\n十。百", true, 2},
      {932, "一二三四五六七八九十。。", "一二三四五六七八九十\n。。", true, 2},
      {936, "测量点已保存请继续下一个测量点完成", "测量点已保存请继续下\n一个测量点完成", true, 2},
      {950, "測量點已儲存請繼續下一個測量點已儲存請繼續", "測量點已儲存請繼續下\n一個測量點已儲存請繼\n續", true, 3},
      {950, "短", "短", false, 1},
  };
  for (const Case& c : cases) {
    UseCodePage(c.codePage);
    RECT rect{0, 0, 80, 200};  // ten characters
    CString text(marvek::Utf8ToUtf16(c.text).c_str());
    EXPECT_EQ(WrapTextToWidth(rect, dc, DT_LEFT | DT_WORDBREAK, text), c.broken) << c.text;
    EXPECT_EQ(text, marvek::Utf8ToUtf16(c.wrapped).c_str()) << c.text;
    EXPECT_EQ(rect.bottom - rect.top, 16 * c.lines) << c.text;
    EXPECT_LE(rect.right - rect.left, c.broken ? 80 : 200) << c.text;
  }
}

TEST_F(TextLayout, WithoutWordBreakNothingIsWrapped) {
  UseCodePage(932);
  RECT rect{0, 0, 40, 100};
  CString text(u"一二三四五六七八九十");
  EXPECT_FALSE(WrapTextToWidth(rect, dc, DT_LEFT, text));
  EXPECT_EQ(text, u"一二三四五六七八九十");
  EXPECT_EQ(rect.right - rect.left, 80);
}

TEST_F(TextLayout, DrawTextNoPrefixKeepsAmpersandsAndDropsWordBreakForWrappingCodePages) {
  struct Case {
    unsigned codePage;
    int height;  // of "&Stake the point" measured 48 pixels wide
  } cases[] = {{1252, 48}, {1251, 16}, {932, 16}, {936, 16}, {950, 16}};
  for (const Case& c : cases) {
    UseCodePage(c.codePage);
    RECT r{0, 0, 48, 0};
    DrawTextNoPrefix(DT_WORDBREAK | DT_CALCRECT, dc, CString(u"&Stake the point"), &r);
    EXPECT_EQ(r.bottom - r.top, c.height) << c.codePage;
    RECT one{0, 0, 0, 0};
    DrawTextNoPrefix(DT_CALCRECT | DT_SINGLELINE, dc, CString(u"&Go"), &one);
    EXPECT_EQ(one.right - one.left, 24) << c.codePage;  // the ampersand is a character
  }
  EXPECT_TRUE(IsIdeographicFullStop(0x3002));
  EXPECT_TRUE(IsIdeographicFullStop(0xFF61));
  EXPECT_FALSE(IsIdeographicFullStop(u'.'));
}

TEST_F(TextLayout, RotatedTextAnchors) {
  const double pi = std::acos(-1.0);
  const POINT anchor{100, 100};
  // "Hello" in the test font: 40 by 16, ascent 13.
  struct Case {
    double degrees;
    UINT flags;
    LONG x, y;
  } cases[] = {
      {0, 0, 100, 100},
      {0, kRotatedCentre | kRotatedMiddle, 80, 92},
      {0, kRotatedRight | kRotatedBaseline, 60, 87},
      {0, kRotatedBottom, 100, 84},
      {90, kRotatedCentre, 100, 120},
      {90, kRotatedRight | kRotatedBottom, 84, 140},
      {180, kRotatedCentre | kRotatedMiddle, 120, 108},
      {270, kRotatedRight, 100, 60},
      {270, kRotatedMiddle, 108, 100},
      {30, kRotatedCentre | kRotatedBaseline, 77, 99},
  };
  for (const Case& c : cases) {
    const POINT p = RotatedTextOrigin(40, 16, 13, c.flags, anchor, c.degrees * pi / 180);
    EXPECT_EQ(p.x, c.x) << c.degrees << " " << c.flags;
    EXPECT_EQ(p.y, c.y) << c.degrees << " " << c.flags;
  }
}

TEST_F(TextLayout, RotatedTextIsDrawnFromItsOrigin) {
  const double pi = std::acos(-1.0);
  for (int degrees : {0, 90, 180, 270, 30}) {
    RECT screen{0, 0, 320, 240};
    FillRect(dc, &screen, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfEscapement = degrees * 10;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT rotated = CreateFontIndirect(&lf);
    HGDIOBJ before = SelectObject(dc, rotated);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    const double angle = degrees * pi / 180;
    DrawRotatedText(CString(u"Hi"), kRotatedCentre | kRotatedMiddle, POINT{160, 120}, angle, dc);
    const POINT origin = RotatedTextOrigin(16, 16, 13, kRotatedCentre | kRotatedMiddle, POINT{160, 120}, angle);
    // The middle of the first character's block (3, 7 from the text's top-left), turned with the text.
    const double u = 3.5, v = 7.5;
    const int x = origin.x + static_cast<int>(std::floor(u * std::cos(angle) + v * std::sin(angle)));
    const int y = origin.y + static_cast<int>(std::floor(-u * std::sin(angle) + v * std::cos(angle)));
    EXPECT_EQ(marvek::ui::GetScreenPixel(x, y), RGB(0, 0, 0)) << degrees;
    // The anchor lies between the two characters' blocks: left of it the first one.
    SelectObject(dc, before);
    DeleteObject(rotated);
  }
}

}  // namespace
