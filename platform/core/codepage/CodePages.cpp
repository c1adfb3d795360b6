#include "platform/core/codepage/CodePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <iconv.h>

#include "platform/core/Ansi.h"

namespace marvek {

namespace {

struct Known {
  unsigned codePage;
  const char* iconvName;
  bool windowsTable;  // a Windows code page: undefined single bytes read as themselves
};

constexpr Known kKnown[] = {
    {874, "CP874", true},          {932, "CP932", true},          {936, "CP936", true},
    {949, "CP949", true},          {950, "CP950", true},          {1250, "CP1250", true},
    {1251, "CP1251", true},        {1252, "CP1252", true},        {1253, "CP1253", true},
    {1254, "CP1254", true},        {1255, "CP1255", true},        {1256, "CP1256", true},
    {1257, "CP1257", true},        {1258, "CP1258", true},        {20127, "ASCII", false},
    {28591, "ISO-8859-1", false},  {28592, "ISO-8859-2", false},  {28593, "ISO-8859-3", false},
    {28594, "ISO-8859-4", false},  {28595, "ISO-8859-5", false},  {28596, "ISO-8859-6", false},
    {28597, "ISO-8859-7", false},  {28598, "ISO-8859-8", false},  {28599, "ISO-8859-9", false},
    {28603, "ISO-8859-13", false}, {28605, "ISO-8859-15", false}, {50220, "ISO-2022-JP", false},
    {65000, "UTF-7", false},       {65001, "UTF-8", false},
};

const Known* FindKnown(unsigned codePage) {
  for (const Known& k : kKnown) {
    if (k.codePage == codePage) return &k;
  }
  return nullptr;
}

// One iconv descriptor, closed on scope exit.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Where the program's conversion differs from the C library's, for one code page: the single
// bytes iconv refuses, and the characters written with another code than iconv chooses.
struct SingleByteFallbacks {
  std::map<unsigned char, char16_t> toUnicode;
  std::map<char16_t, std::string> fromUnicode;
};

bool CompletesWithSomeTrail(iconv_t cd, unsigned char lead) {
  for (unsigned trail = 0x40; trail <= 0xFF; ++trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && outLeft == sizeof out - 2) {
      return true;
    }
  }
  return false;
}

SingleByteFallbacks BuildFallbacks(const Known& known) {
  SingleByteFallbacks f;
  if (!known.windowsTable) return f;
  Iconv cd("UTF-16LE", known.iconvName);
  if (!cd.ok()) return f;
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    char out[8];
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1)) continue;
    // EINVAL: a lead byte waiting for its trail byte, unless no trail byte completes it (a row
    // the code page leaves empty), which makes it an undefined byte as well.
    if (errno == EINVAL && CompletesWithSomeTrail(cd.get(), static_cast<unsigned char>(b))) continue;
    char16_t c = static_cast<char16_t>(b);
    if (known.codePage == 932) {
      if (b == 0xA0) c = 0xF8F0;
      if (b >= 0xFD) c = static_cast<char16_t>(0xF8F1 + (b - 0xFD));
    }
    f.toUnicode[static_cast<unsigned char>(b)] = c;
    f.fromUnicode[c] = std::string(1, static_cast<char>(b));
  }
  if (known.codePage == 932) {
    // The characters of the NEC-selected IBM extensions (rows 0xED and 0xEE) also read from the
    // IBM extensions (0xFA-0xFC); they are written with the NEC-selected code, where the C
    // library writes the IBM one.
    Iconv back(known.iconvName, "UTF-16LE");
    for (unsigned code = 0xED40; code <= 0xEEFC; ++code) {
      char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      char16_t out[2];
      char* inp = in;
      char* outp = reinterpret_cast<char*>(out);
      std::size_t inLeft = 2, outLeft = sizeof out;
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 2) continue;
      const auto* bytes = reinterpret_cast<const unsigned char*>(out);
      const char16_t c = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
      // Only where the C library picks the IBM code: a character of JIS X 0208 keeps its code.
      char encoded[4];
      char* ep = encoded;
      std::size_t eLeft = sizeof encoded, uLeft = 2;
      char* up = reinterpret_cast<char*>(out);
      iconv(back.get(), nullptr, nullptr, nullptr, nullptr);
      if (iconv(back.get(), &up, &uLeft, &ep, &eLeft) == static_cast<std::size_t>(-1) || eLeft != 2) continue;
      const auto lead = static_cast<unsigned char>(encoded[0]);
      if (lead >= 0xFA && lead <= 0xFC) f.fromUnicode.emplace(c, std::string(in, 2));
    }
  }
  return f;
}

std::mutex g_mutex;
std::optional<std::vector<unsigned>> g_provided;
std::map<unsigned, bool> g_convertible;  // code page -> iconv can open it
std::map<unsigned, SingleByteFallbacks> g_fallbacks;

bool Convertible(const Known& known) {
  auto it = g_convertible.find(known.codePage);
  if (it != g_convertible.end()) return it->second;
  Iconv a("UTF-16LE", known.iconvName);
  Iconv b(known.iconvName, "UTF-16LE");
  return g_convertible[known.codePage] = a.ok() && b.ok();
}

// The known entry of a provided code page with its fallbacks, or nullptr.
const Known* Provided(unsigned codePage, const SingleByteFallbacks** fallbacks) {
  const Known* known = FindKnown(codePage);
  if (!known) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_provided && std::find(g_provided->begin(), g_provided->end(), codePage) == g_provided->end()) return nullptr;
  if (!Convertible(*known)) return nullptr;
  if (fallbacks) {
    auto it = g_fallbacks.find(codePage);
    if (it == g_fallbacks.end()) it = g_fallbacks.emplace(codePage, BuildFallbacks(*known)).first;
    *fallbacks = &it->second;  // map nodes are stable
  }
  return known;
}

// Runs iconv over all input, growing the output; calls `onInvalid` with the input position at
// every sequence iconv refuses (EILSEQ), or at an incomplete sequence at the end (EINVAL); it
// must advance the input. Returns the output.
template <typename OnInvalid>
std::string Run(iconv_t cd, const char* input, std::size_t length, OnInvalid onInvalid) {
  std::string out(length * 2 + 16, '\0');
  std::size_t used = 0;
  char* inp = const_cast<char*>(input);
  std::size_t inLeft = length;
  bool flushed = false;
  while (!flushed) {
    char* outp = out.data() + used;
    std::size_t outLeft = out.size() - used;
    std::size_t r;
    if (inLeft > 0) {
      r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    } else {
      r = iconv(cd, nullptr, nullptr, &outp, &outLeft);  // back to the initial shift state
      if (r != static_cast<std::size_t>(-1)) flushed = true;
    }
    used = out.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      out.resize(out.size() * 2 + 16);
    } else {
      // Finish the shift state before the substitute goes in.
      for (;;) {
        char* fp = out.data() + used;
        std::size_t fl = out.size() - used;
        if (iconv(cd, nullptr, nullptr, &fp, &fl) != static_cast<std::size_t>(-1)) {
          used = out.size() - fl;
          break;
        }
        out.resize(out.size() * 2 + 16);
      }
      out.resize(used);
      onInvalid(inp, inLeft, out);
      used = out.size();
      out.resize(used + inLeft * 2 + 16);
    }
  }
  out.resize(used);
  return out;
}

void AppendUtf16Le(std::string& out, char16_t c) {
  out.push_back(static_cast<char>(c & 0xFF));
  out.push_back(static_cast<char>(c >> 8));
}

}  // namespace

const char* CodePageIconvName(unsigned codePage) {
  const Known* k = FindKnown(codePage);
  return k ? k->iconvName : nullptr;
}

bool IsCodePageProvided(unsigned codePage) { return Provided(codePage, nullptr) != nullptr; }

void SetProvidedCodePages(std::optional<std::vector<unsigned>> codePages) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_provided = std::move(codePages);
}

std::optional<std::u16string> CodePageToUtf16(unsigned codePage, std::string_view bytes, std::size_t* replaced) {
  const SingleByteFallbacks* fallbacks = nullptr;
  const Known* known = Provided(codePage, &fallbacks);
  if (!known) return std::nullopt;
  if (codePage == kCodePageAnsi) {
    // The ANSI code page has one implementation, which reads every byte.
    if (replaced) *replaced = 0;
    return AnsiToUtf16(bytes);
  }
  Iconv cd("UTF-16LE", known->iconvName);
  if (!cd.ok()) return std::nullopt;
  std::size_t count = 0;
  const std::string raw = Run(cd.get(), bytes.data(), bytes.size(), [&](char*& in, std::size_t& left, std::string& out) {
    const auto byte = static_cast<unsigned char>(*in);
    auto f = fallbacks->toUnicode.find(byte);
    if (f != fallbacks->toUnicode.end()) {
      AppendUtf16Le(out, f->second);
    } else {
      AppendUtf16Le(out, u'?');
      ++count;
    }
    ++in;
    --left;
  });
  if (replaced) *replaced = count;
  std::u16string text(raw.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) | (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  return text;
}

std::optional<std::string> Utf16ToCodePage(unsigned codePage, std::u16string_view text, std::size_t* replaced,
                                           char substitute) {
  const SingleByteFallbacks* fallbacks = nullptr;
  const Known* known = Provided(codePage, &fallbacks);
  if (!known) return std::nullopt;
  if (codePage == kCodePageAnsi && substitute == '?') {
    std::string bytes = Utf16ToAnsi(text);
    if (replaced) {
      // Every "?" written that was not a "?" of the text is a substitute.
      *replaced = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '?') -
                                           std::count(text.begin(), text.end(), u'?'));
    }
    return bytes;
  }
  Iconv cd(known->iconvName, "UTF-16LE");
  if (!cd.ok()) return std::nullopt;
  std::size_t count = 0;
  std::string out;
  // Runs of characters without an override go through iconv; the code pages with overrides
  // keep no shift state, so the pieces join.
  auto convertRun = [&](std::u16string_view run) {
    if (run.empty()) return;
    std::string input;
    input.reserve(run.size() * 2);
    for (char16_t c : run) AppendUtf16Le(input, c);
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    out += Run(cd.get(), input.data(), input.size(), [&](char*& in, std::size_t& left, std::string& result) {
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                               (left > 1 ? static_cast<unsigned char>(in[1]) << 8 : 0));
      std::size_t units = 1;
      // A valid surrogate pair is one character and becomes one substitute.
      if (c >= 0xD800 && c <= 0xDBFF && left >= 4) {
        const char16_t low =
            static_cast<char16_t>(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8));
        if (low >= 0xDC00 && low <= 0xDFFF) units = 2;
      }
      result.push_back(substitute);
      ++count;
      const std::size_t step = std::min(left, units * 2);
      in += step;
      left -= step;
    });
  };
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size() && !fallbacks->fromUnicode.empty(); ++i) {
    auto f = fallbacks->fromUnicode.find(text[i]);
    if (f == fallbacks->fromUnicode.end()) continue;
    convertRun(text.substr(runStart, i - runStart));
    out += f->second;
    runStart = i + 1;
  }
  convertRun(text.substr(runStart));
  if (replaced) *replaced = count;
  return out;
}

}  // namespace marvek

// ---- Windows calls ------------------------------------------------------------------------------

namespace {

bool IsAnsiAlias(UINT codePage) { return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP; }

}  // namespace

inline namespace marvek_platform {

BOOL IsValidCodePage(UINT codePage) {
  return IsAnsiAlias(codePage) || codePage == marvek::kCodePageAnsi || marvek::IsCodePageProvided(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, char16_t* destination,
                        int destinationSize) {
  if (!source || sourceLength < -1 || destinationSize < 0) return 0;
  const std::size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
  const std::string_view bytes(source, length);
  std::u16string text;
  std::size_t replaced = 0;
  if (IsAnsiAlias(codePage) || (codePage == marvek::kCodePageAnsi && !marvek::IsCodePageProvided(codePage))) {
    text = marvek::AnsiToUtf16(bytes);  // the ANSI code page is always there
  } else if (auto converted = marvek::CodePageToUtf16(codePage, bytes, &replaced)) {
    text = std::move(*converted);
  } else {
    return 0;
  }
  if ((flags & MB_ERR_INVALID_CHARS) && replaced > 0) return 0;
  if (destinationSize == 0) return static_cast<int>(text.size());
  if (!destination || text.size() > static_cast<std::size_t>(destinationSize)) return 0;
  std::copy(text.begin(), text.end(), destination);
  return static_cast<int>(text.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const char16_t* source, int sourceLength, char* destination,
                        int destinationSize, const char* defaultChar, BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!source || sourceLength < -1 || destinationSize < 0) return 0;
  std::size_t length = 0;
  if (sourceLength == -1) {
    while (source[length]) ++length;
    ++length;
  } else {
    length = static_cast<std::size_t>(sourceLength);
  }
  const std::u16string_view text(source, length);
  std::string bytes;
  std::size_t replaced = 0;
  if (IsAnsiAlias(codePage) || (codePage == marvek::kCodePageAnsi && !marvek::IsCodePageProvided(codePage))) {
    bytes = marvek::Utf16ToAnsi(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (bytes[i] == '?' && text[i] != u'?') ++replaced;
    }
  } else if (auto converted = marvek::Utf16ToCodePage(codePage, text, &replaced,
                                                       defaultChar && *defaultChar ? *defaultChar : '?')) {
    bytes = std::move(*converted);
  } else {
    return 0;
  }
  if (replaced > 0 && usedDefault) *usedDefault = TRUE;
  if (destinationSize == 0) return static_cast<int>(bytes.size());
  if (!destination || bytes.size() > static_cast<std::size_t>(destinationSize)) return 0;
  std::memcpy(destination, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

}  // inline namespace marvek_platform
