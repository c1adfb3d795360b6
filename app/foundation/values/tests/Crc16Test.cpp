/*
 * Checks a CRC-16, the conversion between bytes and hex text, and the stored form of passwords.
 * The CRC is compared with a known check value and then with the results of a Python module run as
 * a separate process, which reads hex lines and prints one number per line. The password tests pin
 * exact stored texts, so that texts stored earlier stay readable, and then check the way there and
 * back.
 */
#include "app/foundation/values/Crc16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/testing/TestSupport.h"

namespace {

std::uint16_t CrcOf(const std::string& s) { return Crc16(s.data(), s.size()); }

TEST(Crc16, CheckValueAndEmptyInput) {
  EXPECT_EQ(CrcOf("123456789"), 0xBB3D);
  EXPECT_EQ(Crc16(nullptr, 0), 0);
  // The register starts at 0 and a zero byte leaves it there, so one zero byte gives the same CRC
  // as no input.
  EXPECT_EQ(CrcOf(std::string(1, '\0')), 0);
}

// The CRC of pseudo-random byte strings of many lengths, as python3-crcmod's "crc-16" computes it.
TEST(Crc16, AgreesWithCrcmod) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("crcmod"), "/usr/bin/python3 with crcmod is not installed");
  // The fixed seed makes the samples the same on every run, so a failing sample number can be
  // reproduced.
  std::mt19937 random(7);
  std::string script = "import crcmod.predefined,sys\nf=crcmod.predefined.mkCrcFun(\"crc-16\")\n"
                       "for line in sys.stdin: print(f(bytes.fromhex(line.strip())))\n";
  const std::string input = (marvek::testing::TempDir() / "crc-input.txt").string();
  const std::string scriptPath = (marvek::testing::TempDir() / "crc.py").string();
  std::vector<std::string> samples;
  {
    // The inner scope closes both files, which writes out their buffers before Python opens them.
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(input.c_str(), "w"), &std::fclose);
    for (int length : {1, 2, 3, 8, 31, 64, 255, 256, 1000}) {
      std::string bytes;
      for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
      samples.push_back(bytes);
      // The loop variable is unsigned because a negative char would be widened with its sign and
      // print as ffffffab instead of ab.
      for (unsigned char c : bytes) std::fprintf(in.get(), "%02x", c);
      std::fprintf(in.get(), "\n");
    }
    std::unique_ptr<FILE, int (*)(FILE*)> py(std::fopen(scriptPath.c_str(), "w"), &std::fclose);
    std::fputs(script.c_str(), py.get());
  }
  const std::string command = "/usr/bin/python3 " + scriptPath + " < " + input;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  std::vector<unsigned> expected;
  unsigned value = 0;
  while (std::fscanf(pipe.get(), "%u", &value) == 1) expected.push_back(value);
  // release() takes the stream from the unique_ptr, so it is closed once, here, where the exit
  // status can be checked.
  ASSERT_EQ(pclose(pipe.release()), 0) << "crcmod failed";
  ASSERT_EQ(expected.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(CrcOf(samples[i]), expected[i]) << "sample " << i;
}

TEST(HexText, BytesAndBack) {
  const unsigned char bytes[] = {0x01, 0xAB, 0x7F, 0xFF, 0x00, 0x55};
  EXPECT_EQ(BytesToHexText(bytes), CString(u"01AB7FFF"));  // the first 0 ends the input
  EXPECT_EQ(HexTextToChars(u"01AB7FFF"), CString(std::u16string(u"\u0001\u00AB\u007F\u00FF")));
  EXPECT_EQ(HexTextToChars(u"abff"), CString(u"\u00AB\u00FF"));
  // Empty text, an odd number of digits or a character that is no hex digit gives an empty result,
  // not a partial one.
  for (const char16_t* bad : {u"", u"0", u"ABC", u"0G", u"  ", u"1-"}) EXPECT_EQ(HexTextToChars(bad), CString()) << CString(bad).ToUtf8();
}

TEST(PasswordScrambling, StoredFormOfSimplePasswords) {
  // Each character is rotated left by two bits and written as two hex digits: "a" is 0x61 =
  // 01100001, which becomes 10000101 = 0x85.
  EXPECT_EQ(ScramblePassword(u"abc"), CString(u"85898D"));
  EXPECT_EQ(UnscramblePassword(u"85898D"), CString(u"abc"));
  EXPECT_EQ(ScramblePassword(u""), CString());
  EXPECT_EQ(UnscramblePassword(u""), CString());
  // Bits 7 and 6 come round into bits 1 and 0: 0xC1 -> 0x07, 0xFF -> 0xFF.
  EXPECT_EQ(ScramblePassword(u"\u00C1\u00FF"), CString(u"07FF"));
}

TEST(PasswordScrambling, RoundTripsAsciiLatin1AndWideCharacters) {
  std::u16string every;
  // Starts at 1, since a 0 character would end the text.
  for (char16_t c = 1; c <= 255; ++c) every.push_back(c);
  for (const std::u16string& password :
       {std::u16string(u"Secret-1234!"), std::u16string(u"pässwörd£"), every, std::u16string(u"пароль"),
        std::u16string(u"密码\u0100x"), std::u16string(u"e\u20ACuro"), std::u16string(u"\U0001F511key")}) {
    const CString stored = ScramblePassword(CString(password));
    EXPECT_EQ(UnscramblePassword(stored), CString(password)) << CString(password).ToUtf8();
    for (char16_t c : stored.view()) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || c == u'U');
  }
  // Characters of 1..255 keep the old stored form; anything above takes the marked form.
  EXPECT_EQ(ScramblePassword(u"\u00E9").GetLength(), 2);
  // After the mark U each character takes four digits, with its two bytes rotated separately: 0x20
  // becomes 0x80 and 0xAC becomes 0xB2.
  EXPECT_EQ(ScramblePassword(u"\u20AC"), CString(u"U80B2"));
}

TEST(PasswordScrambling, DamagedStoredTextsGiveAnEmptyPassword) {
  // Marked texts need a multiple of four digits after the U, so the six digits of U858D85 fail as
  // a whole and no first character is returned.
  for (const char16_t* bad : {u"858", u"85898G", u"U858", u"U85XX", u"U858D85", u"*"})
    EXPECT_EQ(UnscramblePassword(bad), CString()) << CString(bad).ToUtf8();
}

}  // namespace
