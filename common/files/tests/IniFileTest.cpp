/*
 * Drives CIniFile on real files in temporary directories and judges it mostly by the bytes left on
 * disk. A typical test writes a file, opens it with CIniFile::Open (whose first argument selects
 * read-only use), calls readers or writers and compares the file with the exact text expected.
 * Where failures or rewrite counts matter, ScopedFileOps puts a FaultInjectingFileOps in place for
 * the rest of the block. The last test checks ClassifyLine on single lines, with no file at all.
 */
#include "common/files/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>

#include "common/values/NullValue.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::TempDir;
using marvek::testing::WriteFile;

CString Text(const fs::path& path) { return CString(path.string()); }

TEST(IniFile, RewritesAreByteExact) {
  // Each row is one change to a small file. On writing, section and key names match in any letter
  // case, a replaced line takes the key as the caller spelled it (y=2 becomes Y=9), and bare LF
  // line ends come out as CR LF. A new key goes after the last line of its section, even if that
  // line is blank.
  struct Case {
    const char* name;
    std::string before;
    std::function<bool(CIniFile&)> change;
    std::string after;
  } cases[] = {
      {"missing section goes to the end", "[A]\r\nx=1\r\n", [](CIniFile& f) { return f.WriteString(u"B", u"k", u"v"); },
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"only the key's line changes", "; top\n[A]\nx=1\n\n; note\ny=2\n[B]\ny=3\n",
       [](CIniFile& f) { return f.WriteString(u"A", u"Y", u"9"); },
       "; top\r\n[A]\r\nx=1\r\n\r\n; note\r\nY=9\r\n[B]\r\ny=3\r\n"},
      {"new key in the last section", "[A]\r\nx=1\r\n\r\n", [](CIniFile& f) { return f.WriteString(u"A", u"k", u"v"); },
       "[A]\r\nx=1\r\n\r\nk=v\r\n"},
      {"new key before the next header", "[A]\r\nx=1\r\n[B]\r\n",
       [](CIniFile& f) { return f.WriteString(u"A", u"k", u"v"); }, "[A]\r\nx=1\r\nk=v\r\n[B]\r\n"},
      {"section in other letter case", "[site]\r\nx=1\r\n",
       [](CIniFile& f) { return f.WriteString(u"SITE", u"x", u"2"); }, "[site]\r\nx=2\r\n"},
      {"first of two sections", "[A]\r\nx=1\r\n[a]\r\nx=5\r\n",
       [](CIniFile& f) { return f.WriteString(u"A", u"x", u"2"); }, "[A]\r\nx=2\r\n[a]\r\nx=5\r\n"},
      {"equals signs in values", "[A]\r\nurl=a=b\r\n", [](CIniFile& f) { return f.WriteString(u"A", u"url", u"c=d"); },
       "[A]\r\nurl=c=d\r\n"},
      {"indented key gets a new line", "[A]\r\n  k=1\r\n", [](CIniFile& f) { return f.WriteString(u"A", u"k", u"2"); },
       "[A]\r\n  k=1\r\nk=2\r\n"},
      {"empty file", "", [](CIniFile& f) { return f.WriteString(u"A", u"k", u"v"); }, "[A]\r\nk=v\r\n"},
      {"batch over an empty section keeps the next one", "[A]\r\n[B]\r\nk=1\r\n",
       [](CIniFile& f) {
         // The batch is begun as "a" and filled as "A"; both mean the section [A]. It has no lines
         // yet, so the new ones must go in ahead of [B] without swallowing that header.
         f.BeginSectionWrite(u"a");
         f.WriteString(u"A", u"x", u"1");
         f.WriteString(u"A", u"y", u"2");
         return f.EndSectionWrite();
       },
       "[A]\r\nx=1\r\ny=2\r\n[B]\r\nk=1\r\n"},
      {"batch replaces the section", "[A]\r\nold=1\r\n; c\r\n[B]\r\nk=1\r\n",
       [](CIniFile& f) {
         // A batch replaces the whole body of its section: old=1 and the comment line are not
         // written again before the end, so they disappear.
         f.BeginSectionWrite(u"A");
         f.WriteString(u"A", u"n", u"2");
         return f.EndSectionWrite();
       },
       "[A]\r\nn=2\r\n[B]\r\nk=1\r\n"},
      {"batch of a missing section", "[B]\r\nk=1\r\n",
       [](CIniFile& f) {
         f.BeginSectionWrite(u"A");
         f.WriteString(u"A", u"n", u"2");
         return f.EndSectionWrite();
       },
       "[B]\r\nk=1\r\n[A]\r\nn=2\r\n"},
      {"several keys at once: changed ones replaced, missing ones added, the rest kept",
       "[A]\r\nx=1\r\ny=2\r\nz=3\r\n[B]\r\ny=4\r\n",
       [](CIniFile& f) { return f.WriteKeysIfChanged(u"A", {{u"y", u"9"}, {u"x", u"1"}, {u"w", u"5"}}); },
       "[A]\r\nx=1\r\ny=9\r\nz=3\r\nw=5\r\n[B]\r\ny=4\r\n"},
      {"several keys of a missing section", "[B]\r\nk=1\r\n",
       [](CIniFile& f) { return f.WriteKeysIfChanged(u"A", {{u"n", u"2"}, {u"m", u""}}); },
       "[B]\r\nk=1\r\n[A]\r\nn=2\r\nm=\r\n"},
      {"delete a key", "[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nk=4\r\n",
       [](CIniFile& f) { return f.DeleteKey(u"a", u"k"); }, "[A]\r\nj=3\r\n[B]\r\nk=4\r\n"},
      {"utf-16 file becomes multibyte", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22),
       [](CIniFile& f) { return f.WriteString(u"A", u"j", u"2"); }, "[A]\r\nk=\xE9\r\nj=2\r\n"},
  };
  for (const auto& c : cases) {
    const auto path = WriteFile(TempDir() / "case.ini", c.before);
    CIniFile ini;
    ASSERT_TRUE(ini.Open(false, Text(path))) << c.name;
    EXPECT_TRUE(c.change(ini)) << c.name;
    EXPECT_EQ(ReadFile(path), c.after) << c.name;
    EXPECT_TRUE(ini.IsOpen()) << c.name;
    EXPECT_FALSE(fs::exists(path.string() + "~tmp.ini")) << c.name;
  }
}

TEST(IniFile, Reads) {
  const auto path = WriteFile(TempDir() / "r.ini",
                              "[Units]\nKey = value\n  n= 42\nd=\nx=2.5e1\nbad=abc\n;c=1\nk=1\nk=2\n[Other]\nk=3\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(true, Text(path)));
  // Blanks before the equals sign are cut from the name, but the value keeps its leading space.
  EXPECT_EQ(ini.GetString(u"units", u"Key", u"-"), CString(u" value"));
  EXPECT_EQ(ini.GetString(u"Units", u"key", u"-"), CString(u"-"));  // keys match exactly on read
  // Reading finds the indented line "  n= 42", whereas writing an indented key adds a new line, as
  // the table above shows.
  EXPECT_EQ(ini.GetInt(u"Units", u"n", 0), 42);
  EXPECT_TRUE(IsNullValue(ini.GetDouble(u"Units", u"d", 1)));
  EXPECT_EQ(ini.GetDouble(u"Units", u"x", 0), 25);
  // The default stands in for a missing key, not for bad text: "abc" is present but is no number,
  // so the result is 0 and not 7.
  EXPECT_EQ(ini.GetDouble(u"Units", u"bad", 7), 0);
  EXPECT_EQ(ini.GetDouble(u"Units", u"missing", 7), 7);
  EXPECT_FALSE(ini.HasKey(u"Units", u";c"));
  EXPECT_EQ(ini.GetInt(u"Units", u"k", 0), 2);  // the later line wins
  EXPECT_EQ(ini.GetInt(u"Other", u"k", 0), 3);
  EXPECT_FALSE(ini.HasKey(u"None", u"k"));
  // The list is sorted by character code, so capital K comes first. k appears once despite its two
  // lines, and the comment line gives no key.
  EXPECT_EQ(ini.Keys(u"units"), (std::vector<CString>{u"Key", u"bad", u"d", u"k", u"n", u"x"}));
  EXPECT_EQ(ini.Keys(u"Other"), std::vector<CString>{u"k"});
  EXPECT_TRUE(ini.Keys(u"None").empty());
  EXPECT_TRUE(ini.GetBool(u"Units", u"n", false));
  EXPECT_FALSE(ini.WriteString(u"Units", u"n", u"1"));  // opened read-only
}

TEST(IniFile, Utf16FileReads) {
  // The length is 18: the mark and 8 characters of 2 bytes. U+3000 is stored as 00 30, so a reader
  // that took a zero byte for the end would fail here.
  const auto path = WriteFile(TempDir() / "u.ini", std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\x00\x30\n\0", 18));
  CIniFile ini;
  ASSERT_TRUE(ini.Open(false, Text(path)));
  EXPECT_EQ(ini.GetString(u"A", u"k", u""), CString(u"\u3000"));
  EXPECT_TRUE(ini.IsUnicode());
}

// The typed writers compare the formatted text with the stored text and return true without
// touching the file when they are equal. Renames are counted because each rewrite ends in one.
TEST(IniFile, TypedWritersSkipEqualText) {
  const auto path = WriteFile(TempDir() / "t.ini", "[A]\r\ni=5\r\nb=1\r\nd=1.5\r\nn=\r\n");
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  CIniFile ini;
  ASSERT_TRUE(ini.Open(false, Text(path)));
  EXPECT_TRUE(ini.WriteInt(u"A", u"i", 5));
  EXPECT_TRUE(ini.WriteBool(u"A", u"b", true));
  EXPECT_TRUE(ini.WriteDouble(1, 1.5, u"A", u"d"));
  EXPECT_TRUE(ini.WriteDouble(3, kNullValue, u"A", u"n"));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
  // The text differs ("1.500000"): the file is rewritten.
  EXPECT_TRUE(ini.WriteDouble(6, 1.5, u"A", u"d"));
  EXPECT_TRUE(ini.WriteUInt(u"A", u"u", 4000000000u));
  // d2 is absent, which is not the same as empty, so the line "d2=" is still added. That makes
  // three rewrites: d, u and d2.
  EXPECT_TRUE(ini.WriteDouble(2, kNullValue, u"A", u"d2"));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 3);
  EXPECT_EQ(ReadFile(path), "[A]\r\ni=5\r\nb=1\r\nd=1.500000\r\nn=\r\nu=4000000000\r\nd2=\r\n");
  EXPECT_TRUE(IsNullValue(ini.GetDouble(u"A", u"d2", 0)));
}

TEST(IniFile, SeveralKeysWriteNothingWhenNoneChanged) {
  const auto path = WriteFile(TempDir() / "same.ini", "[A]\r\nx=1\r\ny=\r\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(true, Text(path)));  // read-only: any write would fail
  EXPECT_TRUE(ini.WriteKeysIfChanged(u"A", {{u"x", u"1"}, {u"y", u""}}));
  EXPECT_FALSE(ini.WriteKeysIfChanged(u"A", {{u"x", u"1"}, {u"y", u"2"}}));
  EXPECT_FALSE(ini.WriteKeysIfChanged(u"A", {{u"bad=key", u"1"}}));
  EXPECT_EQ(ReadFile(path), "[A]\r\nx=1\r\ny=\r\n");
}

TEST(IniFile, BatchReadsGiveDefaultsAndOtherSectionsWriteAtOnce) {
  const auto path = WriteFile(TempDir() / "b.ini", "[L]\r\nTypeCount=1\r\n[S]\r\nk=1\r\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(false, Text(path)));
  // From here until EndSectionWrite, reads return the caller's default even for other sections: S
  // holds k=1, yet GetInt gives 9. Code that needs a stored value must read it before the batch
  // begins.
  ini.BeginSectionWrite(u"L");
  EXPECT_EQ(ini.GetInt(u"S", u"k", 9), 9);
  // Returns true although the line is only held back; the first comparison below still finds
  // TypeCount=1, next to the new value in S.
  EXPECT_TRUE(ini.WriteString(u"L", u"TypeCount", u"2"));
  EXPECT_TRUE(ini.WriteString(u"S", u"k", u"2"));
  EXPECT_EQ(ReadFile(path), "[L]\r\nTypeCount=1\r\n[S]\r\nk=2\r\n");
  EXPECT_TRUE(ini.EndSectionWrite());
  EXPECT_EQ(ReadFile(path), "[L]\r\nTypeCount=2\r\n[S]\r\nk=2\r\n");
  EXPECT_EQ(ini.GetInt(u"S", u"k", 9), 2);
}

TEST(IniFile, CreatedOwnerOnlyAndClosedFilesWriteNothing) {
  const auto path = TempDir() / "new.ini";
  CIniFile ini;
  EXPECT_FALSE(ini.WriteString(u"A", u"k", u"v"));
  EXPECT_EQ(ini.GetInt(u"A", u"k", 3), 3);
  ASSERT_TRUE(ini.Open(false, Text(path)));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(ini.WriteString(u"A", u"k", u"v"));
  // The mode is checked again because a rewrite puts a new file in place of the old one, and that
  // file needs mode 0600 as well.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ini.Close();
  EXPECT_FALSE(ini.IsOpen());
  CIniFile missing;
  EXPECT_FALSE(missing.Open(true, Text(TempDir() / "none.ini")));
}

// A value with line ends stays one key line and reads back whole, in this object and in a fresh
// one; names that would break their line are refused.
TEST(IniFile, LineEndsInValuesStayInTheirKey) {
  const auto path = WriteFile(TempDir() / "pin.ini", "[Bluetooth]\r\nDevice=GPS\r\n");
  // Written raw, this value would add a section [Other] and a key to the file. It is stored on one
  // line behind the mark \e:, with CR and LF as the two-character texts \r and \n.
  const CString injected(u"1234\r\n[Other]\nKey=1");
  {
    CIniFile ini;
    ASSERT_TRUE(ini.Open(false, Text(path)));
    ASSERT_TRUE(ini.WriteString(u"Bluetooth", u"Pin", injected));
    EXPECT_EQ(ini.GetString(u"Bluetooth", u"Pin", u""), injected);
  }
  EXPECT_EQ(ReadFile(path), "[Bluetooth]\r\nDevice=GPS\r\nPin=\\e:1234\\r\\n[Other]\\nKey=1\r\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(true, Text(path)));
  EXPECT_EQ(ini.GetString(u"Bluetooth", u"Pin", u""), injected);
  EXPECT_FALSE(ini.HasKey(u"Other", u"Key"));
  EXPECT_FALSE(ini.HasKey(u"Bluetooth", u"Key"));
  EXPECT_EQ(ini.GetString(u"Bluetooth", u"Device", u""), CString(u"GPS"));
}

TEST(IniFile, ValuesReadBackAsWritten) {
  // A value is encoded if it holds a CR or LF or itself begins with \e:, and then its backslashes
  // are doubled too. So x, backslash, LF becomes \e:x\\\n. The path in the first row contains \n
  // and \r as plain text, but without the mark it is read back undecoded.
  struct Case {
    const char16_t* value;
    const char* line;  // as the file holds it
  } cases[] = {
      {u"C:\\new\\readme.txt", "k=C:\\new\\readme.txt"},  // no line end: unchanged
      {u"a\rb", "k=\\e:a\\rb"},
      {u"\n", "k=\\e:\\n"},
      {u"x\\\n", "k=\\e:x\\\\\\n"},
      {u"\\e:plain", "k=\\e:\\\\e:plain"},  // starts with the mark
      {u"", "k="},
  };
  for (const auto& c : cases) {
    const auto path = WriteFile(TempDir() / "v.ini", "");
    {
      CIniFile ini;
      ASSERT_TRUE(ini.Open(false, Text(path)));
      ASSERT_TRUE(ini.WriteString(u"A", u"k", c.value)) << c.line;
    }
    EXPECT_EQ(ReadFile(path), std::string("[A]\r\n") + c.line + "\r\n");
    CIniFile ini;
    ASSERT_TRUE(ini.Open(true, Text(path)));
    EXPECT_EQ(ini.GetString(u"A", u"k", u"-"), CString(c.value)) << c.line;
  }
  // Stored text after the mark that does not decode reads as it stands.
  const auto path = WriteFile(TempDir() / "old.ini", "[A]\r\nk=\\e:\\q\r\nj=\\e:end\\\r\n");
  CIniFile ini;
  ASSERT_TRUE(ini.Open(true, Text(path)));
  // \q is no known escape, and the next value ends in a single backslash. In both cases the whole
  // text comes back, mark included, and not a partly decoded value.
  EXPECT_EQ(ini.GetString(u"A", u"k", u"-"), CString(u"\\e:\\q"));
  EXPECT_EQ(ini.GetString(u"A", u"j", u"-"), CString(u"\\e:end\\"));
}

TEST(IniFile, NamesThatBreakTheirLineAreRefused) {
  const std::string original = "[A]\r\nk=1\r\n";
  const auto path = WriteFile(TempDir() / "n.ini", original);
  CIniFile ini;
  ASSERT_TRUE(ini.Open(false, Text(path)));
  // Section names may not hold line ends or "]", key names may not hold line ends or "=", since
  // the line would then parse as something else when read back.
  EXPECT_FALSE(ini.WriteString(u"A\r\n[B]", u"k", u"2"));
  EXPECT_FALSE(ini.WriteString(u"A]x", u"k", u"2"));
  EXPECT_FALSE(ini.WriteString(u"A", u"k\nB", u"2"));
  EXPECT_FALSE(ini.WriteString(u"A", u"j=k", u"2"));
  ini.BeginSectionWrite(u"A");
  // A refused name does not end or spoil the batch: the next write is still taken, and the section
  // comes out just as it was.
  EXPECT_FALSE(ini.WriteString(u"A", u"x\r", u"2"));
  EXPECT_TRUE(ini.WriteString(u"A", u"k", u"1"));
  EXPECT_TRUE(ini.EndSectionWrite());
  EXPECT_EQ(ReadFile(path), original);
}

// A rewrite that fails keeps the file as it was: the write reports false and the object stays
// open on the old content.
TEST(IniFile, FailedRewriteKeepsTheOriginal) {
  // The long comment line brings the file to 3012 bytes, so a write that fails after 1000 bytes
  // stops in the middle of the new content.
  const std::string original = "[A]\r\n" + std::string(3000, ';') + "\r\nk=1\r\n";
  struct Case {
    const char* name;
    FileOps::Call call;
    int error;
    std::size_t partialBytes;
  } cases[] = {
      {"disk full inside the temporary file", FileOps::Call::kWrite, ENOSPC, 1000},
      {"rename refused", FileOps::Call::kRename, EIO, 0},
      {"sync fails", FileOps::Call::kSync, EIO, 0},
  };
  for (const auto& c : cases) {
    const auto path = WriteFile(TempDir() / "keep.ini", original);
    CIniFile ini;
    ASSERT_TRUE(ini.Open(false, Text(path)));
    // Put in place after Open, so that the opening calls cannot use up the one failure planned for
    // the write.
    FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    ops.FailNth(c.call, 1, c.error, false, c.partialBytes);
    EXPECT_FALSE(ini.WriteString(u"A", u"k", u"2")) << c.name;
    EXPECT_EQ(ops.FailureCount(c.call), 1) << c.name;
    EXPECT_EQ(ini.LastError(), c.error) << c.name;
    EXPECT_EQ(ReadFile(path), original) << c.name;
    EXPECT_FALSE(fs::exists(path.string() + "~tmp.ini")) << c.name;
    EXPECT_TRUE(ini.IsOpen()) << c.name;
    // The object must not go on with the value 2 in memory while the file still says 1.
    EXPECT_EQ(ini.GetInt(u"A", u"k", 0), 1) << c.name;
    ops.Clear();
    EXPECT_TRUE(ini.WriteString(u"A", u"k", u"3")) << c.name;
    EXPECT_EQ(ini.GetInt(u"A", u"k", 0), 3) << c.name;
  }
}

TEST(IniLine, Classification) {
  using marvek::ini::ClassifyLine;
  using marvek::ini::LineInfo;
  // Leading blanks are skipped and text after "]" is ignored. "[]" and "=v" have no name, so they
  // are kOther and not an empty header or key. "k \t= v " gives the name without its trailing
  // blanks but the value with its spaces untouched.
  struct Case {
    const char16_t* line;
    LineInfo::Kind kind;
    const char16_t* name;
    const char16_t* value;
  } cases[] = {
      {u"  [Sect] x", LineInfo::kHeader, u"Sect", u""},
      {u"[]", LineInfo::kOther, u"", u""},
      {u"[x]", LineInfo::kHeader, u"x", u""},
      {u"  ; k=v", LineInfo::kComment, u"", u""},
      {u"=v", LineInfo::kOther, u"", u""},
      {u"k \t= v ", LineInfo::kKey, u"k", u" v "},
      {u"plain", LineInfo::kOther, u"", u""},
  };
  for (const auto& c : cases) {
    const LineInfo info = ClassifyLine(c.line);
    EXPECT_EQ(info.kind, c.kind) << CString(c.line);
    EXPECT_EQ(info.name, CString(c.name)) << CString(c.line);
    EXPECT_EQ(info.value, CString(c.value)) << CString(c.line);
  }
}

}  // namespace
