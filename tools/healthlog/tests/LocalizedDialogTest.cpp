/*
 * Checks how a dialog picks its fonts from two languages, that of the system and that of the
 * interface. A locale file written by the test stands for the system language, and the interface
 * language is handed to the dialog. The first tests ask for the choice alone, without a window.
 * The later ones load a small layout, adjust or create it, and then read the fonts back from the
 * template and from the controls.
 */
#include "tools/healthlog/LocalizedDialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/locale/LocaleTable.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::healthlog {
namespace {

TEST(LocalizedDialog, CharsetForLanguage) {
  // Chinese is decided by the full language id: 0x0804 gives 134 and 0x0404 gives 136, while
  // 0x0C04 and the bare 0x0004 fall back to 1, DEFAULT_CHARSET, as English does.
  const std::pair<LANGID, BYTE> cases[] = {
      {0x0804, 134}, {0x0404, 136}, {0x0C04, 1}, {0x0004, 1}, {0x0411, 128},
      {0x0412, 129}, {0x0419, 204}, {0x0409, 1}, {0x0407, 1}, {0x0000, 1},
  };
  for (const auto& [language, charset] : cases) EXPECT_EQ(CLocalizedDialog::CharsetForLanguage(language), charset) << language;
}

// The system language from a locale file of the test's own, while the fixture lives.
template <class Base>
class OnSystemLanguage : public Base {
 protected:
  void System(const char* lang) {
    const auto file = marvek::testing::MakeTempSubdir("locale") / "locale";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is named as the locale file.
    std::ofstream(file) << "LANG=" << lang << "\n";
    SetSystemLocaleFileForTesting(file);
  }
  void TearDown() override { SetSystemLocaleFileForTesting({}); }
};

class InterfaceFont : public OnSystemLanguage<::testing::Test> {};

// A font of its own is chosen where the interface needs another character set than the system and
// is not English or a language of the same primary kind. The other rows still fill the outputs: no
// face, size 8, and a character set of 1 for English on a Japanese system but 0 where the
// languages agree.
TEST_F(InterfaceFont, ByTheSystemAndTheInterfaceLanguage) {
  struct Case {
    const char* system;
    LANGID interfaceLanguage;
    bool special;
    const char16_t* face;
    int size;
    BYTE charset;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", 0x0409, false, u"", 8, 1},              // English: its set, no font of its own
      {"en_US.UTF-8", 0x0411, true, u"MS PGothic", 9, 128},
      {"en_US.UTF-8", 0x0419, true, u"Microsoft Sans Serif", 8, 204},
      {"en_US.UTF-8", 0x0412, true, u"Dotum", 9, 129},
      {"en_US.UTF-8", 0x0804, true, u"SimSun", 9, 134},
      {"en_US.UTF-8", 0x0404, true, u"MingLiU", 9, 136},
      {"zh_CN.UTF-8", 0x0404, false, u"", 8, 0},              // one primary language
      {"en_US.UTF-8", 0x0C04, false, u"", 8, 0},              // Hong Kong: the default set as English
      {"de_DE.UTF-8", 0x0407, false, u"", 8, 0},
      {"de_DE.UTF-8", 0x040C, false, u"", 8, 0},              // French: the same set as German
  };
  for (const Case& c : cases) {
    // The system language is in place before the row's dialog exists, and each row gets a new
    // dialog, so no language chosen earlier carries over.
    System(c.system);
    CLocalizedDialog dialog;
    dialog.SetLanguage(c.interfaceLanguage);
    BYTE charset = 0;
    std::u16string face;
    int size = 0;
    EXPECT_EQ(dialog.ChooseInterfaceFont(charset, face, size), c.special) << c.system << " " << c.interfaceLanguage;
    EXPECT_EQ(face, c.face) << c.interfaceLanguage;
    EXPECT_EQ(size, c.size) << c.interfaceLanguage;
    EXPECT_EQ(charset, c.charset) << c.interfaceLanguage;
  }
}

TEST_F(InterfaceFont, TheLanguageIsChosenOnceFromTheUser) {
  System("en_US.UTF-8");
  CLocalizedDialog dialog;
  BYTE charset = 0;
  std::u16string face;
  int size = 0;
  // Nothing has called SetLanguage, so this call has to settle the language itself; the second
  // call must keep it.
  dialog.ChooseInterfaceFont(charset, face, size);
  const LANGID chosen = dialog.Language();
  EXPECT_EQ(chosen, GetUserDefaultUILanguage());
  dialog.ChooseInterfaceFont(charset, face, size);
  EXPECT_EQ(dialog.Language(), chosen);
}

// Dialogs of a layout in a given font, on a system of a given language.
class LocalizedDialogWindows : public OnSystemLanguage<marvek::testing::UiTest> {
 protected:

  // One label and one button are enough to see whether controls follow the dialog's font. An empty
  // face with size 0 makes a layout that names no font.
  static DialogTemplate Layout(const char16_t* face, int pointSize) {
    DialogTemplate t;
    t.style |= WS_VISIBLE;
    t.width = 200;
    t.height = 80;
    t.fontFace = face;
    t.fontPointSize = pointSize;
    t.Add(10, u"Static", WS_VISIBLE, 4, 4, 180, 20, u"Label");
    t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 60, 40, 80, 24, u"Cancel");
    return t;
  }
  static LOGFONT FontOf(HGDIOBJ font) {
    LOGFONT logFont{};
    EXPECT_GT(::GetObject(font, sizeof logFont, &logFont), 0);
    return logFont;
  }
};

TEST_F(LocalizedDialogWindows, TheStandardDialogFacesTakeTheStockFontOnEastAsianSystems) {
  const LOGFONT stock = FontOf(::GetStockObject(DEFAULT_GUI_FONT));
  const std::u16string stockFace = stock.lfFaceName;
  // Pixels to points at 96 dpi, rounded to the nearest: a height of 11 gives (11 * 72 + 48) / 96 =
  // 8. The sign is dropped first because a negative lfHeight is a character height.
  const int stockSize = ((stock.lfHeight < 0 ? -stock.lfHeight : stock.lfHeight) * 72 + 48) / 96;
  // Two things must hold for an adjustment: the system or the interface is East Asian, and the
  // face is one of the standard dialog faces, spelled exactly so.
  const struct {
    const char* system;
    LANGID interfaceLanguage;
    const char16_t* face;
    int size;
    bool adjusted;
  } cases[] = {
      {"ja_JP.UTF-8", 0x0409, u"MS Shell Dlg", 8, true},
      {"zh_CN.UTF-8", 0x0409, u"MS Sans Serif", 10, true},
      {"ko_KR.UTF-8", 0x0409, u"Helv", 8, true},
      {"en_US.UTF-8", 0x0411, u"Microsoft Sans Serif", 8, true},  // a Japanese interface
      {"en_US.UTF-8", 0x0409, u"MS Shell Dlg", 8, false},
      {"de_DE.UTF-8", 0x0419, u"MS Shell Dlg", 8, false},
      {"ja_JP.UTF-8", 0x0409, u"Arial", 8, false},         // not a standard dialog face
      {"ja_JP.UTF-8", 0x0409, u"ms shell dlg", 8, false},  // the face as written only
      {"ja_JP.UTF-8", 0x0409, u"", 0, false},              // no font: left alone
  };
  for (const auto& c : cases) {
    System(c.system);
    CLocalizedDialog dialog;
    dialog.UseTemplate(Layout(c.face, c.size), c.interfaceLanguage);
    dialog.AdjustTemplateFont();
    // An adjustment replaces face and size together: the row with size 10 must end at the stock
    // size too.
    EXPECT_EQ(dialog.Template().fontFace, c.adjusted ? stockFace : std::u16string(c.face)) << c.system << " " << c.interfaceLanguage;
    EXPECT_EQ(dialog.Template().fontPointSize, c.adjusted ? stockSize : c.size) << c.system;
  }
  // Adjusted and made: every control is there, shown in the adjusted font.
  System("ja_JP.UTF-8");
  CLocalizedDialog dialog;
  dialog.UseTemplate(Layout(u"MS Shell Dlg", 8), 0x0409);
  ASSERT_TRUE(dialog.Create(nullptr));
  for (int id : {10, IDCANCEL}) {
    HWND control = ::GetDlgItem(dialog, id);
    ASSERT_TRUE(control) << id;
    EXPECT_TRUE(::IsWindowVisible(control)) << id;
    EXPECT_EQ(std::u16string(FontOf(reinterpret_cast<HGDIOBJ>(::SendMessage(control, WM_GETFONT, 0, 0))).lfFaceName), stockFace);
  }
}

TEST_F(LocalizedDialogWindows, AnInterfaceLanguageOfOtherGlyphsGivesEveryControlItsFont) {
  System("en_US.UTF-8");
  CLocalizedDialog japanese;
  japanese.UseTemplate(Layout(u"MS Shell Dlg", 8), 0x0411);
  ASSERT_TRUE(japanese.Create(nullptr));
  ASSERT_TRUE(japanese.InterfaceFont());
  // The dialog owns a font here because a Japanese interface on an English system needs other
  // glyphs.
  const LOGFONT made = FontOf(japanese.InterfaceFont());
  EXPECT_EQ(std::u16string(made.lfFaceName), u"MS PGothic");
  EXPECT_EQ(made.lfCharSet, 128);
  // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels; the minus sign asks for that character height.
  EXPECT_EQ(made.lfHeight, -12);
  // The handles themselves are compared, not the faces: the controls share the dialog's one font.
  for (int id : {10, IDCANCEL})
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(japanese, id), WM_GETFONT, 0, 0)), japanese.InterfaceFont());

  CLocalizedDialog withoutFont;  // never sent WM_SETFONT, so no font of its own
  withoutFont.UseTemplate(Layout(u"", 0), 0x0411);
  ASSERT_TRUE(withoutFont.Create(nullptr));
  EXPECT_EQ(withoutFont.InterfaceFont(), nullptr);

  // Without a template there is nothing to build. DoModal answers -1, which no button's id can be
  // mistaken for.
  CLocalizedDialog unloaded;
  EXPECT_FALSE(unloaded.Create(nullptr));
  EXPECT_EQ(unloaded.DoModal(), -1);
}

}  // namespace
}  // namespace marvek::healthlog
