#include "tools/healthlog/LocalizedDialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/locale/LocaleTable.h"
#include "platform/testing/TestSupport.h"

namespace marvek::healthlog {
namespace {

TEST(LocalizedDialog, CharsetForLanguage) {
  const std::pair<LANGID, BYTE> cases[] = {
      {0x0804, 134}, {0x0404, 136}, {0x0C04, 1}, {0x0004, 1}, {0x0411, 128},
      {0x0412, 129}, {0x0419, 204}, {0x0409, 1}, {0x0407, 1}, {0x0000, 1},
  };
  for (const auto& [language, charset] : cases) EXPECT_EQ(CLocalizedDialog::CharsetForLanguage(language), charset) << language;
}

// The system language from a locale file of the test's own.
class InterfaceFont : public ::testing::Test {
 protected:
  void System(const char* lang) {
    const auto file = marvek::testing::MakeTempSubdir("locale") / "locale";
    std::ofstream(file) << "LANG=" << lang << "\n";
    SetSystemLocaleFileForTesting(file);
  }
  void TearDown() override { SetSystemLocaleFileForTesting({}); }
};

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
  dialog.ChooseInterfaceFont(charset, face, size);
  const LANGID chosen = dialog.Language();
  EXPECT_EQ(chosen, GetUserDefaultUILanguage());
  dialog.ChooseInterfaceFont(charset, face, size);
  EXPECT_EQ(dialog.Language(), chosen);
}

}  // namespace
}  // namespace marvek::healthlog
