// The shared fonts from their face specs, the setting texts, the sounds, the icons and bitmaps.

#include "app/ui/SharedResources.h"

#include <gmock/gmock.h>

#include <fstream>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/Sounds.h"
#include "app/ui/controls/ZtBitmap.h"
#include "common/files/CodePageTable.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/system/Sound.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace marvek::ui {
namespace {

using marvek::testing::TempDir;

// Makes `codePage` the program's code page (1252: no table loaded).
void UseCodePage(unsigned codePage) {
  ResetCodePageTable(ProgramCodePageTable());
  if (codePage == 1252) return;
  const std::string number = std::to_string(codePage);
  std::ofstream(TempDir() / ("cp" + number + ".txt")) << "0x41,0x0041,\n";
  ASSERT_TRUE(LoadProgramCodePageTable(TempDir(), Utf8ToUtf16(number).c_str()));
}

LOGFONT LogFontOf(int number) {
  LOGFONT lf{};
  AppFont(number)->GetLogFont(&lf);
  return lf;
}

CString FaceOf(const LOGFONT& lf) { return CString(lf.lfFaceName); }

class SharedFontsTest : public ::testing::Test {
 protected:
  ~SharedFontsTest() override {
    ReleaseSharedFonts();
    UseCodePage(1252);
  }
};

TEST_F(SharedFontsTest, FacesHeightsAndWeightsFollowCodePageCharacterSetAndSpec) {
  struct Case {
    const char* what;
    const char* face1;  // text 14001
    const char* charSet;
    unsigned codePage;
    int height1, weight1, height3, weight6, height15;
  } cases[] = {
      {"plain, western", "Tahoma", "0", 1252, -14, 700, -12, 700, -11},
      {"plain, Japanese", "Tahoma", "0", 932, -22, 700, 18, 700, 17},
      {"character set 128: normal weight", "Tahoma", "128", 1252, -14, 400, -12, 700, -11},
      {"braced height, bold", "Arial{-16B}", "0", 932, -16, 700, 18, 700, 17},
      {"braced height, no letter", "Arial{-16}", "0", 1252, -16, 400, -12, 700, -11},
  };
  for (const Case& c : cases) {
    marvek::testing::ScopedLanguageFile texts(std::string("14000\t") + c.charSet + "\n14001\t" + c.face1 +
                                              "\n14012\tDejaVu Sans\n14007\tDejaVu Sans\n");
    UseCodePage(c.codePage);
    LoadSharedFonts();
    const LOGFONT f1 = LogFontOf(1), f3 = LogFontOf(3), f6 = LogFontOf(6), f15 = LogFontOf(15);
    const std::string face(c.face1);
    EXPECT_EQ(FaceOf(f1), CString(Utf8ToUtf16(face.substr(0, face.find('{'))).c_str())) << c.what;
    EXPECT_EQ(f1.lfHeight, c.height1) << c.what;
    EXPECT_EQ(f1.lfWeight, c.weight1) << c.what;
    EXPECT_EQ(f1.lfCharSet, std::atoi(c.charSet)) << c.what;
    EXPECT_EQ(f3.lfHeight, c.height3) << c.what;
    EXPECT_EQ(FaceOf(f6), CString(u"Tahoma")) << c.what;  // a literal face, its own weight
    EXPECT_EQ(f6.lfWeight, c.weight6) << c.what;
    EXPECT_EQ(f15.lfHeight, c.height15) << c.what;  // font 3 one step smaller
    EXPECT_EQ(FaceOf(f15), FaceOf(f3)) << c.what;
    EXPECT_NE(LogFontOf(13).lfHeight, 0) << c.what;  // the point fonts have a height
  }
}

TEST_F(SharedFontsTest, MissingFacesAndLongNames) {
  marvek::testing::ScopedLanguageFile texts("14000\t0\n14001\tAn extraordinarily long face name beyond the limit\n");
  LoadSharedFonts(true);
  EXPECT_EQ(FaceOf(LogFontOf(1)).GetLength(), 31);
  EXPECT_EQ(LogFontOf(1).lfQuality, NONANTIALIASED_QUALITY);
  EXPECT_EQ(FaceOf(LogFontOf(2)), CString());  // text 14008 missing: the platform's default face
  ReleaseSharedFonts();
  EXPECT_EQ(AppFont(1), AppFont(99));  // the default font again
}

TEST(SettingTexts, IntervalsDistanceUnitsAndDesignErrors) {
  marvek::testing::ScopedLanguageFile texts(
      "5693\t%d min\n5676\t%d s\n12016\tMetres\n6518\tInt. feet\n5019\tUS feet\n7901\tOne\n7913\tFifteen\n"
      "7921\tOther\n7933\tThirty-four\n12015\tDeg\n5007\tGon\n7923\tUsual\n7926\tY reversed\n5044\tNE\n5050\tNW\n");
  struct Interval {
    int seconds;
    const char16_t* text;
  } intervals[] = {{90, u"90 s"}, {5400, u"90 min"}, {60, u"1 min"}, {7200, u"120 min"},
                   {150, u"150 s"}, {180, u"180 s"}, {0, u"0 s"}};
  for (const Interval& i : intervals) EXPECT_EQ(FormatIntervalText(i.seconds), CString(i.text)) << i.seconds;
  EXPECT_EQ(GetDistanceUnitName(0), CString(u"Metres"));
  EXPECT_EQ(GetDistanceUnitName(2), CString(u"US feet"));
  EXPECT_EQ(GetDistanceUnitName(3), CString());
  EXPECT_EQ(GetAngleUnitText(1), CString(u"Gon"));
  EXPECT_EQ(GetAngleUnitText(2), CString());
  EXPECT_EQ(GetGridDirectionText(1), CString(u"Usual"));
  EXPECT_EQ(GetGridDirectionText(4), CString(u"Y reversed"));
  EXPECT_EQ(GetGridDirectionText(5), CString());
  EXPECT_EQ(GetDesignEngineErrorText(1), CString(u"One"));
  EXPECT_EQ(GetDesignEngineErrorText(15), CString(u"Other")) << "a code without a message of its own";
  EXPECT_EQ(GetDesignEngineErrorText(34), CString(u"Thirty-four"));
  EXPECT_EQ(GetDesignEngineErrorText(13), CString(u"Other"));
  EXPECT_EQ(GetCompassPointText(1), CString(u"NE"));
  EXPECT_EQ(GetCompassPointText(7), CString(u"NW"));
  ReleaseSharedResources();
}

// ---- sounds ----

class SoundClipTest : public ::testing::Test {
 protected:
  SoundClipTest() {
    auto sink = std::make_unique<RecordingSoundSink>();
    recorder = sink.get();
    m_before = SetSoundSink(std::move(sink));
  }
  ~SoundClipTest() override { SetSoundSink(std::move(m_before)); }

  static std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const auto path = TempDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A RIFF/WAVE file of `samples` 8-bit mono samples at 8 kHz.
  static std::string Wave(int samples) {
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string fmt = le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    std::string data(static_cast<std::size_t>(samples), char(128));
    std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" + le32(samples) + data;
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
  }

  RecordingSoundSink* recorder;

 private:
  std::unique_ptr<SoundSink> m_before;
};

TEST_F(SoundClipTest, ALoadedClipPlaysOnceLoopsAndStops) {
  const std::string wave = Wave(400);
  const auto path = Write("beep.wav", wave);
  ::SoundClip clip;
  ASSERT_TRUE(::SoundClip::LoadFile(Utf8ToUtf16(path.string()).c_str(), &clip));
  EXPECT_EQ(clip.size, static_cast<int>(wave.size()));
  EXPECT_TRUE(clip.PlayOnce());
  EXPECT_EQ(clip.mode, ::SoundClip::kOnce);
  EXPECT_TRUE(clip.PlayLoop());
  EXPECT_EQ(clip.mode, ::SoundClip::kLoop);
  ::SoundClip::StopSound();
  ASSERT_EQ(recorder->calls.size(), 3u);
  EXPECT_EQ(recorder->calls[0].kind, RecordingSoundSink::Call::Play);
  EXPECT_EQ(recorder->calls[0].loop, SoundLoop::Once);
  EXPECT_EQ(recorder->calls[0].clip->bytes().size(), wave.size());
  EXPECT_EQ(recorder->calls[1].loop, SoundLoop::Looped);
  EXPECT_EQ(recorder->calls[2].kind, RecordingSoundSink::Call::Stop);
}

TEST_F(SoundClipTest, MissingEmptyOrForeignDataPlaysNothing) {
  ::SoundClip empty;
  EXPECT_FALSE(empty.PlayOnce());
  EXPECT_FALSE(empty.PlayLoop());
  ::SoundClip missing;
  EXPECT_FALSE(::SoundClip::LoadFile(Utf8ToUtf16((TempDir() / "none.wav").string()).c_str(), &missing));
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.size, 0);
  // Bytes that are no RIFF/WAVE sound load (the file was read) but do not play.
  ::SoundClip text;
  ASSERT_TRUE(::SoundClip::LoadFile(Utf8ToUtf16(Write("notes.wav", "not a sound").string()).c_str(), &text));
  EXPECT_FALSE(text.PlayOnce());
  EXPECT_FALSE(text.PlayLoop());
  EXPECT_TRUE(recorder->calls.empty());
  text.Free();
  EXPECT_EQ(text.data, nullptr);
}

TEST_F(SoundClipTest, TheElevenSoundsLoadFromTheProgramFolder) {
  EXPECT_EQ(LoadAppSounds(), kAppSoundCount);
  for (int slot = 0; slot < kAppSoundCount; ++slot) {
    ASSERT_NE(AppSound(slot), nullptr);
    EXPECT_TRUE(AppSound(slot)->PlayOnce()) << slot;
  }
  EXPECT_EQ(AppSound(11), nullptr);
  EXPECT_EQ(recorder->calls.size(), static_cast<std::size_t>(kAppSoundCount));
}

}  // namespace
}  // namespace marvek::ui


namespace marvek::ui {
namespace {

class SharedImagesTest : public marvek::testing::UiTest {
 protected:
  marvek::testing::ScopedLanguageFile texts;
  ~SharedImagesTest() override { ReleaseSharedResources(); }
};

TEST_F(SharedImagesTest, TheProgramsIconsAndBitmapsLoadFromItsLanguageFile) {
  LoadSharedResources();
  for (unsigned id : {310u, 20049u, 14216u}) {
    EXPECT_NE(SharedIcon(id)->Handle(), nullptr) << id;
    EXPECT_EQ(SharedIcon(id)->Width(), 16) << id;
  }
  EXPECT_EQ(SharedIcon(14410)->Width(), 32);
  SIZE size{};
  SharedZtBitmap(14169)->GetSize(&size);  // a program bitmap
  EXPECT_GT(size.cx, 0);
  EXPECT_NE(SharedBitmap(14205)->GetSafeHandle(), nullptr);  // a plain one
  EXPECT_NE(SharedBitmap(14128)->GetSafeHandle(), nullptr);  // the menus' check mark
  for (const char* name : {"IDB_MENU_WORKORDER", "IDB_MENU_SURVEY", "IDB_MENU_STAKEOUT", "IDB_MENU_CONFIGURATION",
                           "IDB_MENU_VOLUME", "IDB_MENU_SYSTEMSETUP"})
    EXPECT_NE(texts.file()->FindBitmap(name), nullptr) << name;
  EXPECT_EQ(GetCompassPointText(0), LoadResString(5043));
}

}  // namespace
}  // namespace marvek::ui
