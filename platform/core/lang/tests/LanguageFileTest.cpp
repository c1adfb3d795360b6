/*
 * Checks the language file from three sides: parsing of content held in memory, the search for a
 * file in a program folder, and the texts served from the current file. Most tests build their
 * input by appending records to a shared valid header, then look at what the finders return or at
 * a part of the error message. The lookup tests write small files into temporary folders and tell
 * them apart by a text that holds the file's own name. The join tests run the CMake script in a
 * child process and, on success, read its output back with the same loader. The current file and
 * the list of missing numbers outlast a single test, so the tests that touch them set or clear
 * them around their checks.
 */
#include "platform/core/lang/LanguageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/TestSupport.h"

namespace marvek {
namespace {

namespace fs = std::filesystem;
using marvek::testing::MakeTempSubdir;
using marvek::testing::WriteFile;

const std::string kHeader = "MARVEK-LTK\t1\nlanguage\tENU\nversion\t0.1 Build 0\n";

// Returns null after a failed parse, because a function that returns a value can't use a fatal
// gtest assertion. Callers that dereference the result assert on it first; the parser's message is
// already in the test output by then.
std::unique_ptr<LanguageFile> ParseOk(const std::string& content) {
  std::string error;
  auto file = LanguageFile::Parse(content, error);
  EXPECT_NE(file, nullptr) << error;
  return file;
}

TEST(LanguageFileTest, ReadsHeaderAndTexts) {
  // Covers the framing in one go: a byte order mark before the header, a comment line, an empty
  // line, and records ending in both CR LF and LF. Neither the mark nor the CR may end up in a
  // value, and the comment and the empty line don't count as texts.
  const auto file = ParseOk("\xEF\xBB\xBF" + kHeader + "# a comment\n\n5035\tOK\r\n110\tThe language file does not fit.\n");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->language(), "ENU");
  EXPECT_EQ(file->version(), "0.1 Build 0");
  EXPECT_EQ(file->textCount(), 2u);
  EXPECT_EQ(file->Text(5035), u"OK");
  EXPECT_EQ(file->Text(110), u"The language file does not fit.");
}

TEST(LanguageFileTest, MissingNumberIsEmptyAndNotFound) {
  // The record has its tab but nothing after it, which makes a present, empty text. Text() gives
  // an empty string for both numbers, so FindText() is what tells the two apart.
  const auto file = ParseOk(kHeader + "1\t\n");
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->FindText(1), nullptr);  // present, and empty
  EXPECT_TRUE(file->FindText(1)->empty());
  EXPECT_EQ(file->FindText(2), nullptr);  // absent
  EXPECT_TRUE(file->Text(2).empty());
}

// Each source passes through two levels of escapes. The C++ literal "a\\tb" puts a backslash and a
// t into the file, and the parser then turns those two characters into one tab.
TEST(LanguageFileTest, ResolvesEscapesAndUtf8) {
  struct Case {
    const char* source;
    std::u16string expected;
  };
  // The literal with \x9F is split before the "e" because e is a hex digit, and the compiler would
  // otherwise read it as part of the escape. The last case has blanks at both ends, which belong
  // to the text and must not be trimmed.
  const Case cases[] = {
      {"a\\tb", u"a\tb"},
      {"line 1\\nline 2", u"line 1\nline 2"},
      {"cr\\r\\n", u"cr\r\n"},
      {"back\\\\slash", u"back\\slash"},
      {"C:\\Program", u"C:\\Program"},  // an unknown escape keeps its backslash
      {"ends in \\", u"ends in \\"},
      {"semi;colon [x]", u"semi;colon [x]"},
      {"Gr\xC3\xBC\xC3\x9F" "e 90\xC2\xB0", u"Grüße 90°"},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", u"€ \U0001F600"},  // three bytes, and a surrogate pair
      {"  blanks kept  ", u"  blanks kept  "},
  };
  for (const Case& c : cases) {
    const auto file = ParseOk(kHeader + "7\t" + c.source + "\n");
    ASSERT_NE(file, nullptr) << c.source;
    EXPECT_EQ(file->Text(7), c.expected) << c.source;
  }
}

// Each content breaks one rule, and Parse must return null with a message that points at it. A new
// rule in the parser gets a new row here.
TEST(LanguageFileTest, RefusesBadFilesNamingTheLine) {
  struct Case {
    std::string content;
    const char* error;  // a part of the message
  };
  const Case cases[] = {
      {"", "header"},
      {"5035\tOK\n", "line 1: not a language file"},
      {"MARVEK-LTK\t2\nlanguage\tENU\nversion\t1\n", "revision"},
      {"MARVEK-LTK\t1\nversion\t1\n", "line 2: expected the \"language\""},
      {"MARVEK-LTK\t1\nlanguage\tENU\n", "header"},
      {kHeader + "5\ta\n5\tb\n", "line 5: duplicate text number 5"},
      {kHeader + "5 no tab\n", "needs a tab"},
      {kHeader + "5x\ttext\n", "bad text number"},
      {kHeader + "5\t\xC3(\n", "not UTF-8"},
      {kHeader + "5\t\xED\xA0\x80\n", "not UTF-8"},  // an encoded surrogate
      {kHeader + "5\t\xC0\xAF\n", "not UTF-8"},      // an overlong form
      {kHeader + "strange\t1\n", "unknown record"},
      {kHeader + "control\t1\tBUTTON\t0\t0\t0\t10\t10\t0\n", "outside a dialog"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t10\t10\t0\n", "no \"end\""},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t10\t10\t0\n5\tx\n", "line 5"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t-10\t10\t0\nend\n", "bad dialog rectangle"},
      {kHeader + "dialog\t9\tA\t0\t0\t0\t1\t1\t0\nend\ndialog\t10\ta\t0\t0\t0\t1\t1\t0\nend\n", "duplicate dialog name"},
      {kHeader + "font\t8\tTahoma\n", "follows its dialog line"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t1\t1\t0\ncontrol\t1\tBUTTON\t0\t0\t0\t1\t1\t0\nfont\t8\tTahoma\nend\n",
       "follows its dialog line"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t1\t1\t0\nfont\t8\tTahoma\nfont\t9\tTahoma\nend\n", "once"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t1\t1\t0\nfont\t0\tTahoma\nend\n", "bad font point size"},
      {kHeader + "dialog\t9\t-\t0\t0\t0\t1\t1\t0\nfont\t8\nend\n", "3 fields"},
      {kHeader + "bitmap\t3\t-\tpng\t0g\n", "bad bitmap bytes"},
      {kHeader + "bitmap\t3\t-\tgif\t00\n", "png or bmp"},
      {kHeader + "bitmap\t3\t-\tpng\t00\nbitmap\t3\t-\tpng\t01\n", "duplicate bitmap number 3"},
      {kHeader + "toolbar\t128\t16\t16\n", "5 fields"},
      {kHeader + "toolbar\t0\t16\t16\t1\n", "bad toolbar number"},
      {kHeader + "toolbar\t128\t0\t16\t1\n", "bad toolbar button size"},
      {kHeader + "toolbar\t128\t16\t16\t1,,2\n", "bad toolbar button"},
      {kHeader + "toolbar\t128\t16\t16\t1,\n", "bad toolbar button"},
      {kHeader + "toolbar\t128\t16\t16\t70000\n", "bad toolbar button"},
      {kHeader + "toolbar\t128\t16\t16\t\n", "needs buttons"},
      {kHeader + "toolbar\t128\t16\t16\t1\ntoolbar\t128\t16\t15\t2\n", "duplicate toolbar number 128"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LanguageFile::Parse(c.content, error), nullptr) << c.content;
    // Looks for a fragment, so the rest of a message can be reworded freely. Changing one of the
    // listed fragments in the parser means changing it here too.
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
  }
}

TEST(LanguageFileTest, ReadsDialogLayoutsAndBitmaps) {
  // The number 20540 belongs to both a bitmap and a toolbar. That is no duplicate, since each kind
  // of record has its own numbers, and a toolbar finds its pictures through the shared number.
  const auto file = ParseOk(kHeader +
                            "dialog\t20581\tMESSAGE\t0x80C80000\t0\t0\t320\t240\t7001\n"
                            "control\t1007\tSTATIC\t0x50000000\t4\t30\t312\t150\t0\n"
                            "control\t2479\tBUTTON\t0x50010000\t10\t190\t90\t40\t5035\n"
                            "end\n"
                            "dialog\t20585\t-\t0\t20\t60\t280\t120\t0\n"
                            "font\t9\tMS PGothic\n"
                            "end\n"
                            "bitmap\t20540\tEnterKey\tpng\t89504E47\n"
                            "bitmap\t20539\t-\tbmp\t424D\n"
                            "toolbar\t20540\t16\t15\t57600,0,32778\n");
  ASSERT_NE(file, nullptr);
  const ToolBarResource* bar = file->FindToolBar(20540);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->width, 16);
  EXPECT_EQ(bar->height, 15);
  // The 0 stays in the list as a separator at its place, so positions in the vector match the
  // order on the bar.
  EXPECT_EQ(bar->buttons, (std::vector<std::uint32_t>{57600, 0, 32778}));
  // 20539 exists as a bitmap, which must not make it findable as a toolbar.
  EXPECT_EQ(file->FindToolBar(20539), nullptr);
  const DialogLayout* message = file->FindDialog(20581);
  ASSERT_NE(message, nullptr);
  // Compares pointers: the lookup by number and the one by name must reach the same stored layout,
  // not two equal ones. The file spells the name MESSAGE.
  EXPECT_EQ(file->FindDialog("message"), message);
  EXPECT_EQ(message->style, 0x80C80000u);
  EXPECT_EQ(message->width, 320);
  EXPECT_EQ(message->captionId, 7001u);
  // Controls keep the order of their lines, which is the tab order, so index 1 is the button
  // written second.
  ASSERT_EQ(message->controls.size(), 2u);
  EXPECT_EQ(message->controls[1].id, 2479);
  EXPECT_EQ(message->controls[1].className, "BUTTON");
  EXPECT_EQ(message->controls[1].style, 0x50010000u);
  EXPECT_EQ(message->controls[1].y, 190);
  EXPECT_EQ(message->controls[1].textId, 5035u);
  const DialogLayout* status = file->FindDialog(20585);
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->name.empty());
  // A dialog block with no control lines is valid; this one holds just its font line.
  EXPECT_TRUE(status->controls.empty());
  EXPECT_EQ(status->fontPointSize, 9);
  EXPECT_EQ(status->fontFace, u"MS PGothic");
  EXPECT_EQ(message->fontPointSize, 0);  // none: the stock GUI font
  EXPECT_EQ(file->FindDialog(1), nullptr);
  EXPECT_EQ(file->FindDialog(""), nullptr);  // unnamed dialogs are not found by an empty name

  // The file writes the name as EnterKey, so this lookup succeeds only when letter case is
  // ignored.
  const BitmapResource* enter = file->FindBitmap("ENTERKEY");
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->id, 20540u);
  EXPECT_EQ(enter->format, "png");
  // Two hex digits make one byte, so the eight digits 89504E47 become four bytes. Four bytes are
  // no complete image, which shows that parsing doesn't decode the picture.
  EXPECT_EQ(enter->bytes, (std::vector<std::uint8_t>{0x89, 0x50, 0x4E, 0x47}));
  ASSERT_NE(file->FindBitmap(20539), nullptr);
  EXPECT_EQ(file->FindBitmap(20539)->bytes, (std::vector<std::uint8_t>{'B', 'M'}));
}

TEST(LanguageFileTest, SameFileVersionIgnoresCaseAndCommas) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"0.1 Build 0", "0.1 Build 0", true},
      {"0.1 build 0", "0.1 BUILD 0", true},
      {"2, 6, 1, 44", "2.6.1.44", true},
      {"2,6,1,44", "2.6.1.44", true},
      {"2.6.1.44", "2.6.1.45", false},
      {"0.1 Build 0", "0.1 Build 1", false},
      {"2.6", "2.6.0", false},
      {"", "", false},  // a missing version never matches
  };
  for (const Case& c : cases) EXPECT_EQ(SameFileVersion(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(LanguageFileTest, ReadVersionReadsOnlyTheHeader) {
  const fs::path dir = MakeTempSubdir("version");
  // The line after the header is no valid record, yet the version comes back, so a file with a
  // damaged body can still be asked what it was built for. The two checks below give the same
  // empty result for a bad header and for an absent file.
  EXPECT_EQ(LanguageFile::ReadVersion(WriteFile(dir / "good.ltk", kHeader + "bad line\n")), "0.1 Build 0");
  EXPECT_EQ(LanguageFile::ReadVersion(WriteFile(dir / "bad.ltk", "5035\tOK\n")), std::nullopt);
  EXPECT_EQ(LanguageFile::ReadVersion(dir / "absent.ltk"), std::nullopt);
}

TEST(LanguageFileTest, MissingFileMessage) {
  EXPECT_EQ(MissingLanguageFileMessage(),
            u"A required file, 'Marvek_PC.ltk', is missing.  Please reinstall the application.");
}

TEST(LanguageFileLookupTest, CandidatesInOrder) {
  const fs::path program = "/opt/marvek/Marvek";
  // The given name loses its extension before the suffix and abbreviation are added: Marvek_Debug
  // + _PC + ENU + .LTK. The name exactly as given comes last.
  EXPECT_EQ(LanguageFileCandidates(program, "_PC", "Marvek_Debug.ltk", "ENU"),
            (std::vector<std::string>{"Marvek_Debug_PCENU.LTK", "Marvek_Debug_PC.LTK", "Marvek_Debug.ltk"}));
  EXPECT_EQ(LanguageFileCandidates(program, "_PC", "", "DEU"),
            (std::vector<std::string>{"Marvek_PCDEU.LTK", "Marvek_PC.LTK"}));
  // With an empty abbreviation the first two forms would be the same name, and the list holds it
  // once. The program's own extension, here .bin, is dropped from the title.
  EXPECT_EQ(LanguageFileCandidates("/opt/marvek/Marvek.bin", "_PC", "", ""), (std::vector<std::string>{"Marvek_PC.LTK"}));
}

TEST(LanguageFileLookupTest, FindsTheFirstFileThatLoads) {
  struct Case {
    const char* name;
    std::vector<std::string> present;  // files in the program folder, each tagged with its name
    std::vector<std::string> broken;   // files present but not language files
    const char* loaded;                // whose file loads; "" for none
  };
  // For ENU the whole order is Marvek_Debug_PCENU.LTK, Marvek_Debug_PC.LTK, Marvek_Debug.ltk,
  // Marvek_PCENU.LTK, Marvek_PC.LTK. A file that is there but doesn't parse is skipped like a
  // missing one, so a broken Marvek_PCENU.LTK lets the plain file load.
  const Case cases[] = {
      {"debug file first", {"Marvek_Debug.ltk", "Marvek_PCENU.LTK", "Marvek_PC.ltk"}, {}, "Marvek_Debug.ltk"},
      {"language file before plain", {"Marvek_PCENU.LTK", "Marvek_PC.ltk"}, {}, "Marvek_PCENU.LTK"},
      {"plain file, name case differs", {"Marvek_PC.ltk"}, {}, "Marvek_PC.ltk"},
      {"another language is passed over", {"Marvek_PCDEU.LTK", "Marvek_PC.ltk"}, {}, "Marvek_PC.ltk"},
      {"a broken file is passed over", {"Marvek_PC.ltk"}, {"Marvek_PCENU.LTK"}, "Marvek_PC.ltk"},
      {"debug language file before debug file", {"Marvek_Debug.ltk", "Marvek_Debug_PCENU.ltk"}, {}, "Marvek_Debug_PCENU.ltk"},
      {"nothing", {}, {"Marvek_PC.ltk"}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own folder, since a file left from an earlier case could be an earlier
    // candidate and win the search.
    const fs::path dir = MakeTempSubdir("lookup" + std::to_string(n++));
    WriteFile(dir / "Marvek", "program");
    // Text 1 holds the file's own name, so the loaded content itself shows which file was chosen.
    for (const std::string& name : c.present) WriteFile(dir / name, kHeader + "1\t" + name + "\n");
    for (const std::string& name : c.broken) WriteFile(dir / name, "not a language file\n");
    const auto file = LoadProgramLanguageFile(dir / "Marvek", "ENU");
    if (std::string(c.loaded).empty()) {
      EXPECT_EQ(file, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(file, nullptr) << c.name;
    // Widens the expected name char by char through the iterator constructor, which is enough
    // because the names are plain ASCII.
    EXPECT_EQ(file->Text(1), std::u16string(c.loaded, c.loaded + std::char_traits<char>::length(c.loaded))) << c.name;
    // The path carries the spelling found on disk: candidate Marvek_PC.LTK matches a file written
    // as Marvek_PC.ltk, and the latter is reported.
    EXPECT_EQ(file->path().filename(), c.loaded) << c.name;
  }
}

// The debug file is named in lower case here, so finding it takes a listing of the folder; the
// plain file is found by its exact name. When the listing or a lookup fails, the search stops
// with the error instead of loading the plain file in the debug file's place.
TEST(LanguageFileLookupTest, AFailedLookupStopsTheSearchWithItsError) {
  const fs::path dir = MakeTempSubdir("unreadable");
  for (const char* name : {"marvek_debug.ltk", "Marvek_PC.LTK"}) WriteFile(dir / name, kHeader + "1\t" + name + "\n");
  struct Case {
    const char* what;
    FileOps::Call call;
    int error;
  };
  // Each case makes the first call of one kind fail with its own errno. Using two different values
  // shows that the error is passed through rather than replaced by a fixed one.
  for (const Case& c : {Case{"listing", FileOps::Call::kListFolder, EIO}, Case{"lookup", FileOps::Call::kLookup, EACCES}}) {
    SCOPED_TRACE(c.what);
    FaultInjectingFileOps faults;
    // Lives for one round of the loop, so each case starts with fresh faults and the checks after
    // the loop run without any.
    ScopedFileOps installed(faults);
    faults.FailNth(c.call, 1, c.error);
    int error = 0;
    // Marvek_PC.LTK is in the folder and would load, so null here proves that the search ended at
    // the fault instead of moving on to the next candidate.
    EXPECT_EQ(LoadProgramLanguageFile(dir / "Marvek", "ENU", &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // Starts at a value that is not 0, so the check for 0 below fails if a successful search leaves
  // the variable unwritten.
  int error = -1;
  const auto file = LoadProgramLanguageFile(dir / "Marvek", "ENU", &error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path().filename(), "marvek_debug.ltk");
  EXPECT_EQ(error, 0);
  // Files that are simply missing are no error.
  EXPECT_EQ(LoadProgramLanguageFile(MakeTempSubdir("empty") / "Marvek", "ENU", &error), nullptr);
  EXPECT_EQ(error, 0);
}

TEST(LanguageFileLookupTest, UsersLanguageChoosesTheFile) {
  const fs::path dir = MakeTempSubdir("user-language");
  for (const char* name : {"Marvek_PCDEU.LTK", "Marvek_PCENU.LTK", "Marvek_PC.ltk"})
    WriteFile(dir / name, kHeader + "1\t" + name + "\n");
  // The lookup without an abbreviation argument takes it from the user locale, so DEU leads to
  // Marvek_PCDEU.LTK.
  SetUserLocale(MakeLocaleInfo(u",", u".", u"DEU"));
  auto file = LoadProgramLanguageFile(dir / "Marvek");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path().filename(), "Marvek_PCDEU.LTK");
  // No file exists for FRA. The search falls back to the plain file and doesn't pick the DEU or
  // ENU one.
  SetUserLocale(MakeLocaleInfo(u".", u",", u"FRA"));
  file = LoadProgramLanguageFile(dir / "Marvek");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path().filename(), "Marvek_PC.ltk");
}

TEST(LanguageFileLookupTest, CurrentFileServesTextsByNumber) {
  // Needs a process in which no current file is installed. Tests that install one must therefore
  // put the former state back, as this one does with the null near its end.
  EXPECT_EQ(FindResText(5035), std::nullopt);  // no file yet
  EXPECT_TRUE(LoadResText(5035).empty());
  SetCurrentLanguageFile(ParseOk(kHeader + "5035\tOK\n"));
  EXPECT_EQ(FindResText(5035), u"OK");
  EXPECT_EQ(FindResText(5036), std::nullopt);
  EXPECT_TRUE(LoadResText(5036).empty());
  CString text;
  EXPECT_TRUE(text.LoadString(5035));  // CString reads the current file too
  EXPECT_EQ(text, u"OK");
  // The string still holds "OK" from the load above. A failed LoadString must empty it, or the
  // caller would show the previous text under the new number.
  EXPECT_FALSE(text.LoadString(5036));
  EXPECT_TRUE(text.IsEmpty());
  SetCurrentLanguageFile(nullptr);
  EXPECT_EQ(FindResText(5035), std::nullopt);
  EXPECT_FALSE(text.LoadString(5035));
}

// A number the code loads and the current file lacks is noted, by either loader, each once; a
// probe (FindResText), a number the file has and a load without a file are not.
TEST(LanguageFileLookupTest, TheNumbersLoadedWithoutATextAreNoted) {
  // The list is shared by the whole process, and the load of 5036 in the test above adds to it
  // when both run together. Without this call the exact comparison below would depend on which
  // tests ran before.
  ClearMissingTextsMet();
  EXPECT_TRUE(LoadResText(5037).empty());  // no file
  SetCurrentLanguageFile(ParseOk(kHeader + "5035\tOK\n"));
  EXPECT_EQ(FindResText(5038), std::nullopt);
  EXPECT_EQ(LoadResText(5035), u"OK");
  EXPECT_TRUE(LoadResText(5039).empty());
  EXPECT_TRUE(LoadResText(5039).empty());
  CString text;
  // Asked for after 5039 but listed before it, because the result is ordered by number and not by
  // time.
  EXPECT_FALSE(text.LoadString(5036));
  SetCurrentLanguageFile(nullptr);
  // Read after the current file was taken away, so the noted numbers must outlive the file they
  // were missing from. 5037, 5038 and 5035 are absent for the three reasons given above the test.
  EXPECT_EQ(MissingTextsMet(), (std::vector<std::uint32_t>{5036, 5039}));
  ClearMissingTextsMet();
  EXPECT_TRUE(MissingTextsMet().empty());
}

TEST(LanguageFileVersionTest, FileBesideTheProgramMustFitItsVersion) {
  struct Case {
    const char* name;
    const char* file;     // the file beside the program; nullptr: none
    std::string version;  // its version line
    bool current;
  };
  // The expected version comes from the build, so the cases are derived from it and stay right
  // when the version changes.
  const std::string version = MARVEK_TEST_FILE_VERSION;
  std::string upper = version, commas = version;
  // The cast to unsigned char is needed because toupper is undefined for a negative char value.
  // The result goes back through a cast as toupper returns int.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Turns a version such as 0.1 Build 0 into 0,1 Build 0, which must still count as the same.
  std::replace(commas.begin(), commas.end(), '.', ',');
  const Case cases[] = {
      {"same version", "Marvek_PC.ltk", version, true},
      {"letter case differs", "Marvek_PC.ltk", upper, true},
      {"written with commas", "MARVEK_PC.LTK", commas, true},
      {"older file", "Marvek_PC.ltk", "0.0 Build 1", false},
      {"only the debug file", "Marvek_Debug.ltk", version, false},
      {"no file", nullptr, version, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = MakeTempSubdir("current" + std::to_string(n++));
    // Writes its own header because kHeader has a fixed version. The program file is not created:
    // its path serves to name the folder.
    if (c.file) WriteFile(dir / c.file, "MARVEK-LTK\t1\nlanguage\tENU\nversion\t" + c.version + "\n");
    EXPECT_EQ(IsLanguageFileCurrent(dir / "Marvek"), c.current) << c.name;
  }
}

// The language file the build makes from resources/lang/en/*.txt.
TEST(BuiltLanguageFileTest, LoadsWithItsHeaderAndDataTexts) {
  std::string error;
  // Reads the file from the build's output folder, so the language file has to be built before
  // this test runs.
  const auto file = LanguageFile::Load(marvek::testing::BinaryDir() / "bin" / "Marvek_PC.ltk", error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->language(), "ENU");
  EXPECT_EQ(file->version(), MARVEK_TEST_FILE_VERSION);
  EXPECT_EQ(file->Text(14027), u"1252");  // the ANSI code page
  EXPECT_EQ(file->Text(14000), u"0");     // the character set of the fonts
  // Checks just that these two have some text, so their wording can change without touching the
  // test.
  EXPECT_FALSE(file->Text(14008).empty());
  EXPECT_FALSE(file->Text(14012).empty());
  EXPECT_TRUE(IsLanguageFileCurrent(marvek::testing::BinaryDir() / "bin" / "Marvek"));
}

// The join of the language sources, run as the build runs it.
class JoinLanguageFileTest : public ::testing::Test {
 protected:
  // Runs the join; returns its exit status, with its output in `output`.
  int Join(const std::vector<fs::path>& texts, const std::vector<fs::path>& dialogs,
           const std::vector<fs::path>& bitmaps, std::string& output) {
    // Makes one argument out of many paths, as in a.txt|b.txt, and an empty string out of an empty
    // list. The single quotes in the command below keep the shell from taking the bar for a pipe.
    auto joinList = [](const std::vector<fs::path>& paths) {
      std::string list;
      for (const fs::path& p : paths) list += (list.empty() ? "" : "|") + p.string();
      return list;
    };
    const fs::path log = m_dir / "join.log";
    // CMake wants the -D definitions before -P, or the script doesn't see them. The quotes also
    // hold together values with blanks, such as the version. Both output streams go to the log,
    // since error messages are written to stderr.
    const std::string command = std::string("'") + MARVEK_TEST_CMAKE + "' -DOUTPUT='" + (m_dir / "out.ltk").string() +
                                "' -DLANGUAGE=ENU '-DVERSION=0.1 Build 0' '-DINPUTS=" + joinList(texts) + "' '-DDIALOGS=" +
                                joinList(dialogs) + "' '-DBITMAPS=" + joinList(bitmaps) + "' -P '" +
                                (marvek::testing::SourceDir() / "resources" / "JoinLanguageFile.cmake").string() +
                                "' >'" + log.string() + "' 2>&1";
    // The value is the raw status from the system, not a plain exit code on every platform, so the
    // tests compare it with 0 and nothing else.
    const int status = std::system(command.c_str());
    // The redirection starts the log anew on each run, so the text returned belongs to this run
    // even when a test joins many times.
    output = marvek::testing::ReadFile(log);
    return status;
  }

  // gtest builds a new fixture object for each test, so this folder is set up before each test
  // body. It holds both the log and the joined file.
  fs::path m_dir = MakeTempSubdir("join");
};

TEST_F(JoinLanguageFileTest, JoinsTextsDialogsAndBitmaps) {
  // Semicolons and square brackets have a meaning in CMake lists, so a script that treats lines as
  // list items can split or merge them. This text must come through unchanged.
  const fs::path a = WriteFile(m_dir / "a.txt", "# area a\n5035\tOK; fine [really]\n");
  // Without care the missing line end would glue the last text to whatever is joined after it. As
  // b is passed first below, the content of a follows it.
  const fs::path b = WriteFile(m_dir / "b.txt", "5174\tYes\r\n5175\tNo");  // CR LF, no final line end
  const fs::path d = WriteFile(m_dir / "a.dlg",
                               "# the message box\ndialog\t20581\tMESSAGE\t0\t0\t0\t320\t240\t0\n\n"
                               "control\t1007\tSTATIC\t0x50000000\t4\t30\t312\t150\t0\nend\n");
  // The length 6 is given because the bytes contain a zero, at which the string would otherwise
  // stop after four. The file name supplies the bitmap's number and name: 20540 and ENTERKEY.
  const fs::path png = WriteFile(m_dir / "20540_ENTERKEY.png", std::string("\x89PNG\0\x01", 6));
  std::string output;
  ASSERT_EQ(Join({b, a}, {d}, {png}, output), 0) << output;
  std::string error;
  // Goes through the real loader, so the script and the parser are held to the same format.
  const auto file = LanguageFile::Load(m_dir / "out.ltk", error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->version(), "0.1 Build 0");
  EXPECT_EQ(file->Text(5035), u"OK; fine [really]");
  EXPECT_EQ(file->Text(5175), u"No");
  ASSERT_NE(file->FindDialog("message"), nullptr);
  EXPECT_EQ(file->FindDialog("message")->controls.size(), 1u);
  ASSERT_NE(file->FindBitmap(20540), nullptr);
  EXPECT_EQ(file->FindBitmap("EnterKey")->bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1}));
}

TEST_F(JoinLanguageFileTest, FailsOnDuplicatesAndBadLines) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> texts;  // file name, content
    std::vector<std::pair<std::string, std::string>> dialogs;
    std::vector<std::string> bitmaps;  // file names
    const char* message;
  };
  const std::string dialog = "dialog\t20581\tMESSAGE\t0\t0\t0\t1\t1\t0\nend\n";
  // Numbers are compared by value, so 0100 repeats 100, and dialog names ignoring case, so
  // "message" repeats MESSAGE. "endx" checks that a record word is matched whole and not by its
  // beginning.
  const Case cases[] = {
      {"text number in two files", {{"a.txt", "100\tx\n"}, {"b.txt", "7\ty\n100\tz\n"}}, {}, {}, "text 100 is defined twice: in a.txt and in b.txt"},
      {"text number twice in one file", {{"a.txt", "100\tx\n100\ty\n"}}, {}, {}, "text 100 is defined twice"},
      {"leading zeros name the same number", {{"a.txt", "100\tx\n0100\ty\n"}}, {}, {}, "text 100 is defined twice"},
      {"line without a number", {{"a.txt", "hello\n"}}, {}, {}, "neither a comment nor a numbered text"},
      {"number without a tab", {{"a.txt", "100 x\n"}}, {}, {}, "needs a tab"},
      {"bare number", {{"a.txt", "100\n"}}, {}, {}, "needs a tab"},
      {"dialog number twice", {}, {{"a.dlg", dialog}, {"b.dlg", "dialog\t20581\tOTHER\t0\t0\t0\t1\t1\t0\nend\n"}}, {}, "dialog 20581 is defined twice"},
      {"dialog name twice", {}, {{"a.dlg", dialog}, {"b.dlg", "dialog\t1\tmessage\t0\t0\t0\t1\t1\t0\nend\n"}}, {}, "dialog-name MESSAGE is defined twice"},
      {"dialog line short of a field", {}, {{"a.dlg", "dialog\t1\tA\t0\t0\t0\t1\t1\nend\n"}}, {}, "bad dialog line \"dialog"},
      {"unknown record among dialogs", {}, {{"a.dlg", dialog + "endx\n"}}, {}, "bad dialog line \"endx\""},
      {"bitmap number twice", {}, {}, {"20540_A.png", "20540_B.png"}, "bitmap 20540 is defined twice"},
      {"toolbar number twice", {}, {{"a.dlg", "toolbar\t128\t16\t16\t1\n"}, {"b.dlg", "toolbar\t128\t16\t16\t2\n"}}, {}, "toolbar 128 is defined twice"},
      {"toolbar without buttons", {}, {{"a.dlg", "toolbar\t128\t16\t16\n"}}, {}, "bad dialog line \"toolbar"},
      {"badly named bitmap", {}, {}, {"enter.png"}, "name it"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Inputs go to a folder per case, so equal names such as a.txt don't mix between cases. The
    // output still goes to the fixture's folder.
    const fs::path dir = MakeTempSubdir("joincase" + std::to_string(n++));
    std::vector<fs::path> texts, dialogs, bitmaps;
    for (const auto& [name, content] : c.texts) texts.push_back(WriteFile(dir / name, content));
    for (const auto& [name, content] : c.dialogs) dialogs.push_back(WriteFile(dir / name, content));
    for (const std::string& name : c.bitmaps) bitmaps.push_back(WriteFile(dir / name, "BM"));
    std::string output;
    EXPECT_NE(Join(texts, dialogs, bitmaps, output), 0) << c.name;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
    // A failed join must leave no file behind that a build could pick up. The cases share one
    // output path, so a file left by one case would also make the following ones fail.
    EXPECT_FALSE(fs::exists(m_dir / "out.ltk")) << c.name;
  }
}

// A library's texts serve only the thread inside its scope, nested scopes give back the outer
// one's, and a null scope (a program's window inside a library's call) the program's.
TEST(ModuleTextsScopeTest, AModulesTextsServeOnlyItsThreadForTheScopesLength) {
  std::shared_ptr<const LanguageFile> program = ParseOk(kHeader + "103\tProgram\n");
  std::shared_ptr<const LanguageFile> library = ParseOk(kHeader + "103\tLibrary\n");
  // Kept to be installed again on the last line, so that later tests find the state this one met.
  const auto before = CurrentLanguageFile();
  SetCurrentLanguageFile(program);
  // Loads afresh on each call, so its result shows which file serves the calling thread at that
  // moment.
  auto text = [] {
    CString t;
    t.LoadString(103);
    return std::u16string(t.GetString());
  };
  {
    ModuleTextsScope scope(library);
    EXPECT_EQ(text(), u"Library");
    EXPECT_EQ(ThreadModuleTexts(), library);
    std::u16string other;
    // Joining before the comparison makes the write to the captured string complete and visible
    // here. The scope is still open on the first thread meanwhile, which is the point of the
    // check.
    std::thread([&] { other = text(); }).join();
    EXPECT_EQ(other, u"Program") << "another thread";
    {
      // Null doesn't mean "no texts": it uncovers the program's file for this inner block. When
      // the block ends, the library's file is back, as the check after it shows.
      ModuleTextsScope programsWindow(nullptr);
      EXPECT_EQ(text(), u"Program");
      EXPECT_EQ(CurrentLanguageFile(), program);
    }
    EXPECT_EQ(text(), u"Library");
  }
  EXPECT_EQ(text(), u"Program");
  // Outside any scope there are no module texts, although the program's file is still current.
  EXPECT_EQ(ThreadModuleTexts(), nullptr);
  SetCurrentLanguageFile(before);
}

}  // namespace
}  // namespace marvek
