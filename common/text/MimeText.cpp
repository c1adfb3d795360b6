/*
 * Converts between UTF-16 text and the byte forms used in mail headers. DecodeHeaderText finds
 * each encoded word, turns its charset name into a code page, undoes the Base64 or
 * quoted-printable encoding and passes the bytes to BytesToUnicode. That function tries the
 * system's code pages first, then the loaded program table, then the decoders built in here.
 * EncodeHeaderText goes the other way through UnicodeToBytes and Base64Encode. Nothing is kept
 * here between calls; Base64DecodeLine leaves its unfinished characters with the caller.
 */
#include "common/text/MimeText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/files/CodePageTable.h"
#include "platform/core/codepage/CodePages.h"

namespace {

struct CharsetEntry {
  unsigned codePage;
  int kind;
  const char* name;
};

// Searched in order; names in their normalised form.
constexpr CharsetEntry kCharsets[] = {
    {28591, 4, "isoir100"}, {28591, 4, "iso88591"}, {28591, 4, "latin1"}, {28591, 4, "l1"}, {28591, 4, "ibm819"},
    {28591, 4, "cp819"}, {28591, 4, "csisolatin1"},
    {20127, 5, "ansix341968"}, {20127, 5, "isoir6"}, {20127, 5, "ansix341986"}, {20127, 5, "iso646irv1991"},
    {20127, 5, "ascii"}, {20127, 5, "usascii"}, {20127, 5, "us"}, {20127, 5, "ibm367"}, {20127, 5, "cp367"},
    {20127, 5, "csascii"},
    {1252, 0, "windows1252"}, {1252, 0, "cp1252"},
    {65000, 2, "UTF7"},
    {65001, 3, "UTF8"},
    {936, 0, "windows936"}, {936, 0, "cp936"}, {936, 0, "GBK"}, {936, 0, "GB2312"}, {936, 0, "csGB2312"},
    {1251, 0, "windows1251"}, {1251, 0, "cp1251"},
    {932, 0, "windows932"}, {932, 0, "cp932"}, {932, 0, "csWindows31J"}, {932, 0, "ms932"}, {932, 0, "windows31j"},
    {932, 0, "shiftJIS"}, {932, 0, "csShiftJIS"}, {932, 0, "MSKanji"},
    {1250, 0, "windows1250"}, {1250, 0, "cp1250"},
    {50220, 1, "iso2022jp"}, {50220, 1, "jis"}, {50220, 1, "csISO2022JP"}, {50220, 1, "jis_encoding"},
    {50220, 1, "csjisencoding"},
    {28592, 4, "ISO885921987"}, {28592, 4, "isoir101"}, {28592, 4, "ISO88592"}, {28592, 4, "latin2"}, {28592, 4, "l2"},
    {28592, 4, "csISOLatin2"},
    {28595, 4, "iso885951988"}, {28595, 4, "isoir144"}, {28595, 4, "iso88595"}, {28595, 4, "cyrillic"},
    {28595, 4, "csisolatincyrillic"},
    {28605, 4, "iso885915"}, {28605, 4, "latin9"},
};

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool SystemDecode(const std::string& bytes, unsigned codePage, CString& out) {
  // MultiByteToWideChar fails on a length of 0, so empty input is answered here as a success.
  if (bytes.empty()) {
    out.Empty();
    return true;
  }
  // These code pages reject MB_PRECOMPOSED, and the call would fail with it.
  const DWORD flags = (codePage == 50220 || codePage == 65000 || codePage == 65001) ? 0 : MB_PRECOMPOSED;
  const int n = static_cast<int>(bytes.size());
  std::u16string wide(static_cast<std::size_t>(n) * 2 + 2, u'\0');
  const int written = MultiByteToWideChar(codePage, flags, bytes.data(), n, wide.data(), static_cast<int>(wide.size()));
  if (written <= 0) return false;
  wide.resize(static_cast<std::size_t>(written));
  out = CString(std::move(wide));
  return true;
}

CString Latin1(const std::string& bytes) {
  std::u16string wide;
  // unsigned char matters: with a signed char, E9 would be widened to FFE9 instead of 00E9.
  for (unsigned char c : bytes) wide.push_back(c);
  return CString(std::move(wide));
}

// The upper half (160-255) of ISO-8859-2 and ISO-8859-5.
constexpr char16_t kIso88592High[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD,
    0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165,
    0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9,
    0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A,
    0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Expects bytes from A0 up. Apart from the four bytes tested first, the half runs in step with
// U+0400, so B0 gives 0400 + 10 = U+0410 in hex.
char16_t Iso88595High(unsigned char b) {
  if (b == 0xA0) return 0x00A0;
  if (b == 0xAD) return 0x00AD;
  if (b == 0xF0) return 0x2116;
  if (b == 0xFD) return 0x00A7;
  return static_cast<char16_t>(0x0400 + (b - 0xA0));
}

// Stands in for an ISO-8859 page the system lacks. A first pass decodes the bytes as Latin-1 or
// Windows-1252, then the loop replaces characters by position, which works because both give one
// UTF-16 unit for each byte.
CString DecodeSubstitute(const std::string& bytes, unsigned codePage) {
  CString text;
  if (codePage == 28591 || codePage == 28605) {
    // Latin-1 bytes are the code points themselves.
    text = Latin1(bytes);
  } else {
    SystemDecode(bytes, 1252, text);
  }
  std::u16string w = text.str();
  for (std::size_t i = 0; i < w.size() && i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // Bytes below 160 keep the result of the first pass, and the index b - 160 cannot go negative.
    // For 28592, B1 is index 17, which is U+0105.
    if (b < 160) continue;
    if (codePage == 28592) w[i] = kIso88592High[b - 160];
    if (codePage == 28595) w[i] = Iso88595High(b);
    if (codePage == 28605) {
      switch (b) {
        case 0xA4: w[i] = 0x20AC; break;
        case 0xA6: w[i] = 0x0160; break;
        case 0xA8: w[i] = 0x0161; break;
        case 0xB4: w[i] = 0x017D; break;
        case 0xB8: w[i] = 0x017E; break;
        case 0xBC: w[i] = 0x0152; break;
        case 0xBD: w[i] = 0x0153; break;
        case 0xBE: w[i] = 0x0178; break;
        default: break;
      }
    }
  }
  return CString(std::move(w));
}

// Decodes a run with code page 932; a run it cannot decode is kept as it is.
CString Decode932(const std::string& run) {
  CString text;
  if (!SystemDecode(run, 932, text)) text = Latin1(run);
  return text;
}

// The JIS X 0208 pair (j1, j2) as its Shift_JIS bytes.
void JisToShiftJis(unsigned j1, unsigned j2, std::string& out) {
  // Two JIS rows share one lead byte. In hex, the pair 24 22 gives the lead (25 >> 1) + 70 = 82
  // and the trail 22 + 7E = A0. The change from 70 to B0 takes the lead from 9F straight to E0,
  // past the single-byte katakana.
  const unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned s2;
  if (j1 & 1) {
    // Odd rows use the lower trail bytes. The extra 1 above 5F skips 7F, which is no valid trail
    // byte: 5F gives 7E and 60 gives 80.
    s2 = j2 + (j2 <= 0x5F ? 0x1F : 0x20);
  } else {
    s2 = j2 + 0x7E;
  }
  out.push_back(static_cast<char>(s1));
  out.push_back(static_cast<char>(s2));
}

}  // namespace

char Base64EncodeIndex(unsigned value) { return kAlphabet[value & 63]; }

// Turns 3 bytes into 4 characters and fills up the last group with "=". "Ma" (4D 61) gives the
// values 19, 22 and 4, so "TWE=". The output has no line breaks.
std::string Base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    out.push_back(Base64EncodeIndex(b0 >> 2));
    out.push_back(Base64EncodeIndex(((b0 & 3) << 4) | (b1 >> 4)));
    out.push_back(i + 1 < bytes.size() ? Base64EncodeIndex(((b1 & 15) << 2) | (b2 >> 6)) : '=');
    out.push_back(i + 2 < bytes.size() ? Base64EncodeIndex(b2 & 63) : '=');
  }
  return out;
}

// Decodes text that arrives in pieces. On return carry holds the 0 to 3 characters of an
// unfinished group; start with it empty and pass it on unchanged. "TWFuT" gives "Man" and leaves
// "T"; "Q==" then completes "TQ==", which is "M".
std::string Base64DecodeLine(const std::string& text, std::string& carry) {
  std::string group;
  for (char c : carry + text)
    if (Base64Value(c) >= 0 || c == '=') group.push_back(c);
  std::string out;
  std::size_t i = 0;
  for (; i + 4 <= group.size(); i += 4) {
    int v[4];
    // The number of places before the first "=": 4, 3 or 2 of them yield 3, 2 or 1 bytes.
    int data = 4;
    for (int k = 0; k < 4; ++k) {
      v[k] = group[i + k] == '=' ? -1 : Base64Value(group[i + k]);
      if (v[k] < 0 && data == 4) data = k;
    }
    // Clears the group from the first "=" on, so that no -1 gets into the shifts below.
    for (int k = data; k < 4; ++k) v[k] = 0;
    if (data < 2) continue;  // "=" in the first two places carries no byte
    const unsigned bits = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
    out.push_back(static_cast<char>(bits >> 16));
    if (data >= 3) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (data >= 4) out.push_back(static_cast<char>(bits & 0xFF));
  }
  carry = group.substr(i);
  return out;
}

// Decodes the Q form used in header words, where "_" stands for a space; a real underscore arrives
// as =5F and stays one. An "=" without two hex digits or CR LF after it is copied as it is.
std::string QuotedPrintableDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool twoMore = i + 2 < text.size();
    if (c == '=' && twoMore && text[i + 1] == '\r' && text[i + 2] == '\n') {
      i += 2;
    } else if (c == '=' && twoMore && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c == '_' ? ' ' : c);
    }
  }
  return out;
}

// Reduces the name to letters and digits and looks it up in any letter case: "ISO-8859-1" becomes
// "ISO88591" and gives 28591. codePage and kind are left alone if nothing matches.
bool CharsetToCodePage(const CString& name, unsigned& codePage, int& kind) {
  std::string normal;
  for (char16_t c : name.view()) {
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    const bool digit = c >= u'1' && c <= u'9';
    // A zero counts only after another digit: "cp01252" becomes "cp1252", while "windows-1250"
    // keeps its last 0.
    const bool zero = c == u'0' && !normal.empty() && normal.back() >= '0' && normal.back() <= '9';
    if (letter || digit || zero) normal.push_back(static_cast<char>(c));
  }
  for (const CharsetEntry& e : kCharsets) {
    if (EqualNoCase(normal, e.name)) {
      codePage = e.codePage;
      kind = e.kind;
      return true;
    }
  }
  return false;
}

// A page that neither the system nor the program table has can still be usable if a decoder here
// replaces it. The test then moves to another page: 932, which DecodeIso2022Jp converts through,
// or 1252 for the ISO-8859 sets.
bool IsCodePageUsable(unsigned codePage, int kind) {
  const auto usable = [](unsigned cp) {
    const CodePageTable* own = marvek::LoadedProgramCodePageTable();
    return IsValidCodePage(cp) || (own && own->codePage == cp);
  };
  if (usable(codePage)) return true;
  if (kind == kCharsetIso2022Jp) return usable(932);
  if (kind == kCharsetIso8859 && (codePage == 28591 || codePage == 28592 || codePage == 28595 || codePage == 28605))
    return usable(1252);
  return false;
}

bool BytesToUnicode(const std::string& bytes, unsigned codePage, CString& out) {
  if (IsValidCodePage(codePage)) {
    if (SystemDecode(bytes, codePage, out)) return true;
    // out gets an attempt in the system's default code page, but the result is still false, so
    // callers must not take filled text for success.
    SystemDecode(bytes, CP_ACP, out);
    return false;
  }
  const CodePageTable* own = marvek::LoadedProgramCodePageTable();
  if (own && own->codePage == codePage) {
    std::u16string wide(bytes.size() + 1, u'\0');
    const std::size_t n = CodePageToWide(bytes.data(), bytes.size(), *own, wide.data(), wide.size());
    wide.resize(n);
    out = CString(std::move(wide));
    return true;
  }
  switch (codePage) {
    case 28591:
    case 28592:
    case 28595:
    case 28605: out = DecodeSubstitute(bytes, codePage); return true;
    case 50220: out = DecodeIso2022Jp(bytes); return true;
    default: return false;
  }
}

// Splits the bytes at escape sequences and decodes each run by the mode it was read in, starting
// in ASCII. ESC $ B 24 22 ESC ( B holds one kanji run, which becomes 82 A0 in Shift_JIS and then
// U+3042.
CString DecodeIso2022Jp(const std::string& bytes) {
  enum Mode { kAscii, kRoman, kKatakana, kKanji } mode = kAscii;
  CString out;
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    if (mode == kAscii) {
      out += Latin1(run);
    } else if (mode == kKanji) {
      std::string sjis;
      for (std::size_t i = 0; i + 1 < run.size(); i += 2) JisToShiftJis(static_cast<unsigned char>(run[i]), static_cast<unsigned char>(run[i + 1]), sjis);
      out += Decode932(sjis);
    } else if (mode == kKatakana) {
      std::string shifted;
      // Half-width katakana are 7-bit here but 8-bit in code page 932: 31 becomes B1.
      for (char c : run) shifted.push_back(static_cast<char>(static_cast<unsigned char>(c) + 0x80));
      out += Decode932(shifted);
    } else {
      out += Decode932(run);
    }
    run.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == 0x1B && i + 2 < bytes.size()) {
      const std::string seq = bytes.substr(i + 1, 2);
      Mode next = mode;
      bool known = true;
      if (seq == "(B") next = kAscii;
      else if (seq == "(J") next = kRoman;
      else if (seq == "(I") next = kKatakana;
      else if (seq == "$@" || seq == "$B") next = kKanji;
      else known = false;
      // flush reads mode, so it must run before the mode changes. Adding 2, plus the loop's own
      // step, passes all three bytes of the sequence.
      if (known) {
        flush();
        mode = next;
        i += 2;
        continue;
      }
    }
    // An unknown or cut-off escape sequence also ends up here and stays in the run as data.
    run.push_back(bytes[i]);
  }
  flush();
  return out;
}

bool UnicodeToBytes(int kind, const CString& text, unsigned codePage, std::string& out) {
  unsigned cp;
  switch (kind) {
    case kCharsetUtf7: cp = 65000; break;
    case kCharsetUtf8: cp = 65001; break;
    case kCharsetWindows: cp = codePage; break;
    default: return false;
  }
  out.clear();
  // Empty text counts as a failure, and EncodeHeaderText hands that on to its caller.
  if (text.IsEmpty()) return false;
  if (IsValidCodePage(cp)) {
    const int n = WideCharToMultiByte(cp, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    out.resize(static_cast<std::size_t>(n));
    return WideCharToMultiByte(cp, 0, text.GetString(), text.GetLength(), out.data(), n, nullptr, nullptr) > 0;
  }
  const CodePageTable* own = marvek::LoadedProgramCodePageTable();
  if (own && own->codePage == cp) {
    std::string buffer(static_cast<std::size_t>(text.GetLength()) * 2 + 1, '\0');
    const std::size_t n = WideToCodePage(buffer.size(), buffer.data(), *own, text.GetString(), text.GetLength());
    buffer.resize(n);
    out = buffer;
    return n > 0;
  }
  return false;
}

// Replaces each encoded word by its text and copies the rest. "=?utf-8?B?TWFu?= =?utf-8?Q?_x?="
// gives "Man x": the blank between the words goes, and the underscore becomes one. out is set only
// on success; one word that cannot be decoded makes the whole call return false.
bool DecodeHeaderText(const CString& text, CString& out) {
  const std::u16string& s = text.str();
  CString result;
  std::size_t pos = 0;
  bool afterWord = false;
  for (;;) {
    const std::size_t open = s.find(u"=?", pos);
    if (open == std::u16string::npos) break;
    // The charset and the encoding are delimited by the first two "?" after "=?"; the word ends
    // at the first "?=" after them.
    const std::size_t q1 = s.find(u'?', open + 2);
    const std::size_t q2 = q1 == std::u16string::npos ? q1 : s.find(u'?', q1 + 1);
    // Searching from after q2 matters for words such as "=?utf-8?Q?=41?=", where the "?" before
    // the text and its first "=" look like the end mark.
    const std::size_t close = q2 == std::u16string::npos ? q2 : s.find(u"?=", q2 + 1);
    // Without a later "?=" the "=?" is ordinary text and is copied after the loop. One that comes
    // too early, as in "=?a?=", makes the word malformed.
    if (s.find(u"?=", open + 2) == std::u16string::npos) break;
    if (close == std::u16string::npos) return false;
    const std::u16string before = s.substr(pos, open - pos);
    const bool blank = before.find_first_not_of(u" \t\r\n") == std::u16string::npos;
    // Blanks between two encoded words only separate them and are dropped; blanks next to plain
    // text are kept.
    if (!(afterWord && blank)) result += CString(before);
    const CString charset(s.substr(open + 2, q1 - open - 2));
    const std::u16string encoding = s.substr(q1 + 1, q2 - q1 - 1);
    const std::u16string encoded = s.substr(q2 + 1, close - q2 - 1);
    pos = close + 2;
    afterWord = true;
    if (encoded.empty()) continue;
    unsigned codePage = 0;
    int kind = 0;
    if (!CharsetToCodePage(charset, codePage, kind) || !IsCodePageUsable(codePage, kind)) return false;
    std::string ascii;
    for (char16_t c : encoded) ascii.push_back(static_cast<char>(c & 0xFF));
    std::string bytes;
    if (encoding == u"Q" || encoding == u"q") {
      bytes = QuotedPrintableDecode(ascii);
    } else if (encoding == u"B" || encoding == u"b") {
      std::string carry;
      bytes = Base64DecodeLine(ascii, carry);
    } else {
      return false;
    }
    CString decoded;
    if (!BytesToUnicode(bytes, codePage, decoded)) return false;
    result += decoded;
  }
  result += CString(s.substr(pos));
  out = result;
  return true;
}

bool EncodeHeaderText(const CString& text, CString& out) {
  std::string utf8;
  if (!UnicodeToBytes(kCharsetUtf8, text, 65001, utf8)) return false;
  // "=?utf-8?B?" + base64 + "?=" is 12 characters; 63 base64 characters hold at most 45 bytes
  // (whole groups: 60 characters, 45 bytes). Words split before a UTF-8 lead byte only.
  constexpr std::size_t kBytesPerWord = 45;
  CString result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // An end inside a character moves back to its lead byte. With 23 two-byte characters, 45
    // points at a continuation byte, so the first word takes 44 bytes and the second 2.
    std::size_t end = std::min(utf8.size(), i + kBytesPerWord);
    while (end < utf8.size() && end > i && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    // A folded header line goes on with a blank. DecodeHeaderText drops this separator again, so
    // the words join without a gap.
    if (!result.IsEmpty()) result += u"\r\n ";
    result += CString(u"=?utf-8?B?") + CString(Base64Encode(utf8.substr(i, end - i))) + u"?=";
    i = end;
  }
  out = result;
  return true;
}
