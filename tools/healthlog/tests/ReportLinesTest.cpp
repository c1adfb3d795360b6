/*
 * Pins the report's error texts, registry checks and installation blocks to whole expected
 * strings, including leading spaces and CR LF line ends, so a change in wording or layout fails
 * here. The registry tests write values under the user's or the machine's root, run a read or a
 * check, and compare the result code or the text that comes back. The hex number and system
 * message covered by the first tests reappear in the failure lines of the later ones. A check that
 * succeeds yields an empty string in a standard report and the key or value found in a detailed
 * one.
 */
#include "tools/healthlog/ReportLines.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/healthlog/tests/HealthlogTestSupport.h"

namespace marvek::healthlog {
namespace {

using Hive = testing::PrivateHiveTest;

constexpr char16_t kShare[] = u"Software\\Corvane\\Share";
constexpr char16_t kProgId[] = u"Corvane.Core.Converter.Length";

// A bare Win32 code and its HRESULT form share one message but keep their own number: 2 prints as
// 0x00000002, while 0x80070002 carries the same 2 in its low 16 bits. The system ends its messages
// with a line break, which has to go because callers put a closing quote right behind the text.
TEST(ErrorText, FileNotFoundHasTheSystemMessageWithoutLineEnd) {
  EXPECT_EQ(GetErrorText(MakeHResult(0x80070002)), u"0x80070002 The system cannot find the file specified.");
  EXPECT_EQ(GetErrorText(2), u"0x00000002 The system cannot find the file specified.");
  EXPECT_EQ(GetErrorText(MakeHResult(0x80070714)),
            u"0x80070714 The specified image file did not contain a resource section.");
  EXPECT_EQ(GetErrorText(REGDB_E_CLASSNOTREG), u"0x80040154 Class not registered");
}

// The fallback still shows the number, in lower-case hex with eight digits. 0x8007FFFF has the
// form of a wrapped Win32 code, but 65535 has no message, so the form alone does not decide.
TEST(ErrorText, UnknownCodeSaysSo) {
  EXPECT_EQ(GetErrorText(MakeHResult(0x8123ABCD)), u"0x8123abcd (cannot find system error message)");
  EXPECT_EQ(GetErrorText(MakeHResult(0x8007FFFF)), u"0x8007ffff (cannot find system error message)");
}

// Both roots hold the value under the same subkey, so only the order of the lookup decides which
// text comes back.
TEST_F(Hive, SharedSettingFromTheCurrentUserFirst) {
  SetText(HKEY_CURRENT_USER, kShare, u"Root", u"/user/share");
  SetText(HKEY_LOCAL_MACHINE, kShare, u"Root", u"/machine/share");
  char16_t value[kRegistryTextChars] = {};
  CString error;
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), 0);
  EXPECT_EQ(CString(value), u"/user/share");
}

TEST_F(Hive, SharedSettingUnderTheMachineOnly) {
  SetText(HKEY_LOCAL_MACHINE, kShare, u"Root", u"/machine/share");
  char16_t value[kRegistryTextChars] = {};
  CString error;
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), 0);
  EXPECT_EQ(CString(value), u"/machine/share");

  // The user's key without the value falls back too.
  SetText(HKEY_CURRENT_USER, kShare, u"Other", u"x");
  // Empties the text left by the first read; otherwise the comparison below could pass without
  // anything having been written.
  value[0] = 0;
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), 0);
  EXPECT_EQ(CString(value), u"/machine/share");
}

TEST_F(Hive, SharedSettingErrorsNameTheFailingStep) {
  char16_t value[kRegistryTextChars] = {};
  CString error;
  // Neither root has the key yet, so the message names the key. Once the machine's key exists
  // without the value, the code stays the same but the message names the value instead.
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(error, u" ERROR: Cannot find registry key: \"Software\\Corvane\\Share\"\r\n"
                   u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n");

  SetText(HKEY_LOCAL_MACHINE, kShare, u"Other", u"x");
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(error, u" ERROR: Cannot read registry value: \"Root\" for key \"Software\\Corvane\\Share\"\r\n"
                   u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n");

  // A value longer than the 260-character buffer is not read in part; the user's failure other
  // than "missing" is final.
  SetText(HKEY_CURRENT_USER, kShare, u"Root", std::u16string(300, u'a'));
  // The 300 characters exceed the buffer, and the lookup does not go on to the machine's key,
  // which would have given ERROR_FILE_NOT_FOUND. The same error string is passed three times and
  // holds just the latest message, so each failure replaces the text rather than adding to it.
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), ERROR_MORE_DATA);
  EXPECT_EQ(error, u" ERROR: Cannot read registry value: \"Root\" for key \"Software\\Corvane\\Share\"\r\n"
                   u"  - Win32 Error = \"0x800700ea More data is available.\"\r\n");
}

TEST_F(Hive, SharedSettingOfTheLongestTextThatFits) {
  // The upper limit: 259 characters and their ending zero fill all 260 elements. The buffer below
  // is deliberately not cleared by the test, so the zero that ends the text has to come from the
  // read.
  const std::u16string longest(kRegistryTextChars - 1, u'z');
  SetText(HKEY_CURRENT_USER, kShare, u"Root", longest);
  char16_t value[kRegistryTextChars];
  CString error;
  EXPECT_EQ(ReadSharedSetting(u"Root", value, error), 0);
  EXPECT_EQ(std::u16string(value), longest);
}

// Values that are not terminated strings: the text ends at the data or its first zero, never
// behind them.
TEST_F(Hive, ValuesOfOtherTypesEndAtTheirData) {
  const DWORD number = 0x00420041;  // "AB" in UTF-16, with no zero behind it
  SetValue(HKEY_CURRENT_USER, kShare, u"Number", REG_DWORD, &number, sizeof number);
  // Four UTF-16 units, C, D, zero and E. The text stops at the zero, so E must not appear although
  // it belongs to the data.
  const unsigned char block[] = {'C', 0, 'D', 0, 0, 0, 'E', 0};
  SetValue(HKEY_CURRENT_USER, kShare, u"Block", REG_BINARY, block, sizeof block);
  // Three bytes make one whole character and half of another; the half is dropped, which leaves
  // "F".
  const unsigned char odd[] = {'F', 0, 'G'};
  SetValue(HKEY_CURRENT_USER, kShare, u"Odd", REG_BINARY, odd, sizeof odd);
  // The data fits the buffer exactly but leaves no room for an ending zero, so the read reports
  // ERROR_MORE_DATA and an empty text instead of cutting off the last character.
  const std::u16string full(kRegistryTextChars, u'q');  // 520 bytes without a zero
  SetValue(HKEY_CURRENT_USER, kShare, u"Full", REG_BINARY, full.data(), static_cast<DWORD>(full.size() * 2));

  struct Case {
    const char16_t* name;
    LONG result;
    const char16_t* text;
  };
  for (const Case& c : {Case{u"Number", 0, u"AB"}, Case{u"Block", 0, u"CD"}, Case{u"Odd", 0, u"F"},
                        Case{u"Full", ERROR_MORE_DATA, u""}}) {
    char16_t value[kRegistryTextChars];
    // The filler makes a missing end visible: if "AB" were stored without a zero behind it, the
    // comparison would see "AB###" and so on. The first element is zeroed so that a failed read
    // has an empty text to compare.
    std::fill(std::begin(value), std::end(value), u'#');
    value[0] = 0;
    CString error;
    EXPECT_EQ(ReadSharedSetting(c.name, value, error), c.result) << CString(c.name);
    EXPECT_EQ(CString(value), c.text) << CString(c.name);
  }
  // The check reads the number's bytes as text too, compares them ignoring case, and prints the
  // stored "AB" rather than the expected "ab".
  EXPECT_EQ(CheckRegistryValue(HKEY_CURRENT_USER, kShare, u"Number", u"ab", true),
            u" [HKCU\\Software\\Corvane\\Share]\r\n  \"Number\" = \"AB\"\r\n");
}

TEST_F(Hive, ClassesRootKey) {
  EXPECT_EQ(CheckClassesRootKey(kProgId, true),
            u" ERROR: Cannot find registry key: \"Corvane.Core.Converter.Length\"\r\n"
            u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n");
  // HKEY_CLASSES_ROOT shows what lies under Software\Classes, so a key written to the machine's
  // root there is found by its ProgID alone.
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Corvane.Core.Converter.Length", u"", u"Length converter");
  EXPECT_EQ(CheckClassesRootKey(kProgId, false), u"");
  EXPECT_EQ(CheckClassesRootKey(kProgId, true), u" [HKCR\\Corvane.Core.Converter.Length] exists\r\n");
}

// Runs one check through the three named roots, both report kinds and each way it can fail. The
// stored CLSID has upper-case hex digits and the expected one lower-case, so every match on it
// also depends on the comparison ignoring case, and the detailed text must show the stored
// spelling.
TEST_F(Hive, RegistryValueChecks) {
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Corvane.Core.Converter.Length\\CLSID", u"",
          u"{460815D4-F76E-11D2-8811-00104B1571AA}");
  SetText(HKEY_CURRENT_USER, kShare, u"Path", u"/opt/Corvane");
  constexpr char16_t kClsidKey[] = u"Corvane.Core.Converter.Length\\CLSID";
  constexpr char16_t kClsid[] = u"{460815d4-f76e-11d2-8811-00104b1571aa}";

  // A null or an empty name both mean the key's default value, which the report prints as "@". The
  // field what appears only in the failure message, to tell the rows apart.
  struct Case {
    const char* what;
    HKEY root;
    const char16_t* key;
    const char16_t* name;
    const char16_t* expected;
    bool detailed;
    const char16_t* text;
  };
  const Case cases[] = {
      {"matches ignoring case, standard report", HKEY_CLASSES_ROOT, kClsidKey, nullptr, kClsid, false, u""},
      {"default value by a null name", HKEY_CLASSES_ROOT, kClsidKey, nullptr, kClsid, true,
       u" [HKCR\\Corvane.Core.Converter.Length\\CLSID]\r\n"
       u"  \"@\" = \"{460815D4-F76E-11D2-8811-00104B1571AA}\"\r\n"},
      {"default value by an empty name", HKEY_CLASSES_ROOT, kClsidKey, u"", kClsid, true,
       u" [HKCR\\Corvane.Core.Converter.Length\\CLSID]\r\n"
       u"  \"@\" = \"{460815D4-F76E-11D2-8811-00104B1571AA}\"\r\n"},
      {"machine's root", HKEY_LOCAL_MACHINE, u"Software\\Classes\\Corvane.Core.Converter.Length\\CLSID", u"",
       kClsid, true,
       u" [HKLM\\Software\\Classes\\Corvane.Core.Converter.Length\\CLSID]\r\n"
       u"  \"@\" = \"{460815D4-F76E-11D2-8811-00104B1571AA}\"\r\n"},
      {"user's root", HKEY_CURRENT_USER, kShare, u"Path", u"/OPT/corvane", true,
       u" [HKCU\\Software\\Corvane\\Share]\r\n  \"Path\" = \"/opt/Corvane\"\r\n"},
      {"mismatch", HKEY_CURRENT_USER, kShare, u"Path", u"/opt/Other", true,
       u" ERROR: Registry value is not as expected\r\n Key = \"Software\\Corvane\\Share\"\r\n"
       u" Value Name = \"Path\"\r\n  Expected: \"/opt/Other\"\r\n  Found: \"/opt/Corvane\"\r\n"},
      {"missing value", HKEY_CURRENT_USER, kShare, u"Gone", u"x", true,
       u" ERROR: Failed to read value \"Gone\" for registry key \"Software\\Corvane\\Share\"\r\n"
       u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n"},
      {"missing key", HKEY_CURRENT_USER, u"Software\\Corvane\\Gone", u"Path", u"x", true,
       u" ERROR: Cannot find registry key: \"Software\\Corvane\\Gone\"\r\n"
       u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckRegistryValue(c.root, c.key, c.name, c.expected, c.detailed), c.text) << c.what;
  // The shorthand for the classes root must agree with the first row of the table, which passes
  // HKEY_CLASSES_ROOT itself.
  EXPECT_EQ(CheckClassesRootValue(kClsidKey, u"", kClsid, false), u"");
}

// An opened key is a valid root for the check, but its handle has no short name such as HKCU, so
// the report prints question marks and then the path relative to that handle.
TEST_F(Hive, OtherRootsShowQuestionMarks) {
  SetText(HKEY_CURRENT_USER, kShare, u"Path", u"/opt/Corvane");
  HKEY corvane = nullptr;
  // Stops the test on failure, since the check below would otherwise be given a null root.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Corvane", 0, KEY_READ, &corvane), ERROR_SUCCESS);
  EXPECT_EQ(CheckRegistryValue(corvane, u"Share", u"Path", u"/opt/corvane", true),
            u" [????\\Share]\r\n  \"Path\" = \"/opt/Corvane\"\r\n");
  RegCloseKey(corvane);
}

// The expected "p" is the start of the stored text. A read cut short must not be compared at all,
// so the report gives a read failure and not a mismatch.
TEST_F(Hive, LongValueFailsWithMoreData) {
  SetText(HKEY_CURRENT_USER, kShare, u"Path", std::u16string(300, u'p'));
  EXPECT_EQ(CheckRegistryValue(HKEY_CURRENT_USER, kShare, u"Path", u"p", true),
            u" ERROR: Failed to read value \"Path\" for registry key \"Software\\Corvane\\Share\"\r\n"
            u"  - Win32 Error = \"0x800700ea More data is available.\"\r\n");
}

TEST(ReportBlocks, NotInstalledCorrectly) {
  // The name is placed directly before " is not installed correctly", with no separator added.
  // That is why a name ending in a line break pushes the words, with their leading space, onto the
  // next line. The "{0}" in the second call comes out unchanged: the reason is plain text, not a
  // pattern to fill in.
  EXPECT_EQ(NotInstalledCorrectly(u"Quantix", u"Failed to find CLSID", REGDB_E_CLASSNOTREG),
            u"Quantix is not installed correctly\r\n  Failed to find CLSID\r\n"
            u"  - Win32 Error = \"0x80040154 Class not registered\"\r\n");
  // A ProgID line puts the words on a line of their own, one space in.
  EXPECT_EQ(NotInstalledCorrectly(u" Corvane.Core.Globe\r\n",
                                  u"Failed to open registry key \"CLSID\\{0}\"", MakeHResult(0x80070002)),
            u" Corvane.Core.Globe\r\n is not installed correctly\r\n  Failed to open registry key \"CLSID\\{0}\"\r\n"
            u"  - Win32 Error = \"0x80070002 The system cannot find the file specified.\"\r\n");
}

TEST(ReportBlocks, NotInstalledCorrectlyByTextNumber) {
  // Answers for one number and refuses all others, so the expected name can only come from this
  // lookup. The provider replaced here is kept, because it has to be put back for whatever runs
  // next.
  const TextProvider before = SetTextProvider([](unsigned id, std::u16string& out) {
    if (id != 4711) return false;
    out = u"Value converters";
    return true;
  });
  // The unsigned literal selects the form that takes a text number. EXPECT_EQ lets the test go on
  // after a mismatch, so the provider is restored either way.
  EXPECT_EQ(NotInstalledCorrectly(4711u, u"Failed to create CLSID", E_NOINTERFACE),
            u"Value converters is not installed correctly\r\n  Failed to create CLSID\r\n"
            u"  - Win32 Error = \"0x80004002 No such interface supported\"\r\n");
  SetTextProvider(before);
}

TEST(ReportBlocks, UnexpectedFileName) {
  // The heading already ends in a colon; the function adds the space behind it. The expected path
  // comes before the found one, both as arguments and in the text.
  EXPECT_EQ(UnexpectedFileName(u" Quantix:", u"/opt/Corvane/libquantix.so", u"/tmp/libquantix.so"),
            u" Quantix: Unexpected File Name\r\n  Expected: \"/opt/Corvane/libquantix.so\"\r\n"
            u"  Found: \"/tmp/libquantix.so\"\r\n");
}

}  // namespace
}  // namespace marvek::healthlog
