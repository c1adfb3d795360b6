#include "common/text/MimeText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/codepage/CodePages.h"
#include "platform/testing/TestSupport.h"

namespace {

std::string U8(const CString& s) { return s.ToUtf8(); }

TEST(MimeBase64, EncodeAndDecodeInPieces) {
  EXPECT_EQ(Base64Encode("A"), "QQ==");
  EXPECT_EQ(Base64Encode("AB"), "QUI=");
  EXPECT_EQ(Base64Encode("ABC"), "QUJD");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64EncodeIndex(62), '+');
  std::string carry;
  EXPECT_EQ(Base64DecodeLine("QQ==", carry), "A");
  EXPECT_EQ(carry, "");
  EXPECT_EQ(Base64DecodeLine("QUJ", carry), "");
  EXPECT_EQ(carry, "QUJ");
  EXPECT_EQ(Base64DecodeLine("D", carry), "ABC");
  EXPECT_EQ(Base64DecodeLine("QU\r\n J*D", carry), "ABC");  // characters outside the alphabet are ignored
  std::string all;
  for (int i = 0; i < 5000; ++i) all.push_back(static_cast<char>(i * 7));
  carry.clear();
  EXPECT_EQ(Base64DecodeLine(Base64Encode(all), carry), all);  // no length limit
}

TEST(MimeQuotedPrintable, DecodesOnceLeftToRight) {
  EXPECT_EQ(QuotedPrintableDecode("=3D41"), "=41");
  EXPECT_EQ(QuotedPrintableDecode("caf=E9_au=\r\nlait"), "caf\xE9 aulait");
  EXPECT_EQ(QuotedPrintableDecode("a=4"), "a=4");
  EXPECT_EQ(QuotedPrintableDecode("=ZZ"), "=ZZ");
}

TEST(MimeCharsets, NamesNormaliseToTheirCodePages) {
  struct Case {
    const char16_t* name;
    unsigned codePage;
    int kind;
  } const cases[] = {
      {u"windows-1252", 1252, 0}, {u"WINDOWS1252", 1252, 0}, {u"cp-1252", 1252, 0},   {u"ISO-8859-1", 28591, 4},
      {u"us-ascii", 20127, 5},    {u"Shift_JIS", 932, 0},    {u"MS_Kanji", 932, 0},   {u"ISO-2022-JP", 50220, 1},
      {u"utf-8", 65001, 3},       {u"UTF-7", 65000, 2},      {u"latin9", 28605, 4},   {u"ISO-8859-5", 28595, 4},
      {u"gb2312", 936, 0},        {u"ISO_8859-2:1987", 28592, 4},
  };
  for (const Case& c : cases) {
    unsigned cp = 0;
    int kind = -1;
    ASSERT_TRUE(CharsetToCodePage(c.name, cp, kind)) << U8(c.name);
    EXPECT_EQ(cp, c.codePage) << U8(c.name);
    EXPECT_EQ(kind, c.kind) << U8(c.name);
  }
  unsigned cp = 0;
  int kind = 0;
  EXPECT_FALSE(CharsetToCodePage(u"koi8-r", cp, kind));
}

TEST(MimeHeaders, DecodeTable) {
  struct Case {
    const char16_t* raw;
    const char* decoded;
  } const cases[] = {
      {u"=?utf-8?B?w6k=?=", "é"},
      {u"Re: =?ISO-8859-1?Q?caf=E9?=", "Re: café"},
      {u"=?utf-8?Q?a?= =?utf-8?Q?b?=", "ab"},
      {u"=?utf-8?Q?a?= x =?utf-8?Q?b?=", "a x b"},
      {u"plain text", "plain text"},
      {u"=?utf-8?B?" u"?= tail", " tail"},  // split: "??=" would read as a trigraph
      {u"=?shift_jis?B?k/qWe4zq?=", "日本語"},
      {u"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", "日本語"},
      {u"=?iso-8859-15?Q?=A4?=", "€"},
  };
  for (const Case& c : cases) {
    CString out;
    ASSERT_TRUE(DecodeHeaderText(c.raw, out)) << U8(c.raw);
    EXPECT_EQ(U8(out), c.decoded) << U8(c.raw);
  }
  for (const char16_t* bad : {u"=?koi8-r?Q?a?=", u"=?utf-8?X?a?=", u"=?utf-8Qa?="}) {
    CString out(u"untouched");
    EXPECT_FALSE(DecodeHeaderText(bad, out)) << U8(bad);
    EXPECT_EQ(out, CString(u"untouched"));
  }
}

TEST(MimeHeaders, Iso8859SubstitutesWithoutTheSystemCodePage) {
  marvek::SetProvidedCodePages(std::vector<unsigned>{1252, 932, 65001});
  CString out;
  EXPECT_TRUE(IsCodePageUsable(28605, 4));
  ASSERT_TRUE(DecodeHeaderText(u"=?iso-8859-15?Q?=A4=BD?=", out));
  EXPECT_EQ(U8(out), "€œ");
  ASSERT_TRUE(DecodeHeaderText(u"=?iso-8859-2?Q?=A3=F3d=BC?=", out));
  EXPECT_EQ(U8(out), "Łódź");
  ASSERT_TRUE(DecodeHeaderText(u"=?iso-8859-5?Q?=BC=D8=E0?=", out));
  EXPECT_EQ(U8(out), "Мир");
  ASSERT_TRUE(DecodeHeaderText(u"=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=", out));
  EXPECT_EQ(U8(out), "日本語");
  marvek::SetProvidedCodePages(std::nullopt);
}

// Half-width katakana (ESC ( I, then the 7-bit codes 0x21-0x5F) between kanji and ASCII, read
// without the system's ISO-2022-JP; the bytes are what Python's iso2022_jp_ext writes for the text.
TEST(MimeHeaders, Iso2022JpHalfWidthKatakana) {
  marvek::SetProvidedCodePages(std::vector<unsigned>{1252, 932, 65001});
  CString out;
  // ESC $ B 0x46 0x7C, ESC ( I 0x43 0x3D 0x44 0x21, ESC ( B "!"
  ASSERT_TRUE(DecodeHeaderText(u"=?ISO-2022-JP?B?GyRCRnwbKElDPUQhGyhCIQ==?=", out));
  EXPECT_EQ(U8(out), "日ﾃｽﾄ｡!");
  marvek::SetProvidedCodePages(std::nullopt);
}

// Every half-width katakana code as Python's iso2022_jp_ext codec reads it.
TEST(MimeHeaders, Iso2022JpKatakanaAgreesWithPython) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule(), "/usr/bin/python3 is not installed");
  std::string bytes = "\x1B(I";
  for (int code = 0x21; code <= 0x5F; ++code) bytes.push_back(static_cast<char>(code));
  bytes += "\x1B(B";
  const auto input = marvek::testing::WriteFile(marvek::testing::TempDir() / "katakana.jis", bytes);
  const std::string command = "/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], \"rb\").read()"
                              ".decode(\"iso2022_jp_ext\").encode(\"utf-8\"))' '" + input.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  std::string python;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) python.append(buffer, n);
  ASSERT_EQ(pclose(pipe.release()), 0) << "Python's iso2022_jp_ext failed";
  ASSERT_EQ(python.size(), 63u * 3);  // U+FF61 to U+FF9F, three bytes each
  EXPECT_EQ(U8(DecodeIso2022Jp(bytes)), python);
}

// Long headers become several words of at most 75 characters, each decoding alone to whole characters.
TEST(MimeHeaders, EncodeSplitsLongTextBetweenWholeCharacters) {
  std::u16string long_text;
  for (int i = 0; i < 40; ++i) long_text += u"日本é€x";
  CString encoded;
  ASSERT_TRUE(EncodeHeaderText(CString(long_text), encoded));
  const std::u16string& s = encoded.str();
  std::size_t start = 0;
  int words = 0;
  while (start < s.size()) {
    std::size_t end = s.find(u"\r\n ", start);
    if (end == std::u16string::npos) end = s.size();
    const CString word(s.substr(start, end - start));
    EXPECT_LE(word.GetLength(), 75);
    CString alone;
    ASSERT_TRUE(DecodeHeaderText(word, alone));
    EXPECT_EQ(alone.Find(u'\uFFFD'), -1);
    ++words;
    start = end + 3;
  }
  EXPECT_GT(words, 1);
  CString back;
  ASSERT_TRUE(DecodeHeaderText(encoded, back));
  EXPECT_EQ(back, CString(long_text));
  ASSERT_TRUE(EncodeHeaderText(u"Hi", encoded));
  EXPECT_EQ(U8(encoded), "=?utf-8?B?SGk=?=");
}

// What Python's email.header makes of our encoded header, and how we read what it encodes (cp932
// stands for Shift-JIS, as the program's table does).
TEST(MimeHeaders, AgreesWithPythonEmailHeader) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("email.header"), "/usr/bin/python3 is not installed");
  CString encoded;
  ASSERT_TRUE(EncodeHeaderText(u"Grüße aus 東京 — \u2460", encoded));
  const std::string script =
      "import sys\nfrom email.header import decode_header, Header\n"
      "parts = decode_header(sys.argv[1])\n"
      "print(''.join(b.decode(c or 'ascii') if isinstance(b, bytes) else b for b, c in parts))\n"
      "print(Header('\\uff5e\\u2225\\uffe2 \\u8868', 'cp932').encode())\n";
  const std::string path = (marvek::testing::TempDir() / "mime.py").string();
  marvek::testing::WriteFile(path, script);
  std::string arg = U8(encoded);
  for (std::size_t p; (p = arg.find("\r\n")) != std::string::npos;) arg.replace(p, 2, "");
  const std::string command = "/usr/bin/python3 " + path + " '" + arg + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  ASSERT_EQ(pclose(pipe.release()), 0) << "Python's email.header failed: " << output;
  const std::size_t newline = output.find('\n');
  EXPECT_EQ(output.substr(0, newline), "Grüße aus 東京 — ①");
  std::string python = output.substr(newline + 1);
  while (!python.empty() && (python.back() == '\n')) python.pop_back();
  // Python names the set "cp932"; its 0x8160, 0x8161 and 0x81CA codes are the ones code page 932 reads.
  CString decoded;
  ASSERT_TRUE(DecodeHeaderText(CString(python), decoded)) << python;
  EXPECT_EQ(U8(decoded), "\uff5e\u2225\uffe2 \u8868") << python;
}

}  // namespace
