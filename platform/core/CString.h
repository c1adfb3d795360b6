#pragma once
// CString: the program's text string, UTF-16 code units in char16_t.
//
// Lengths and indices count UTF-16 code units, so a character outside the Basic Multilingual
// Plane (a surrogate pair) counts as two. Comparisons are ordinal by code unit; the no-case
// forms fold with the fixed, locale-independent case table of platform/core/WideChar.h.
//
// Construction from `const char*` and `std::string` reads UTF-8 (the encoding of our source
// files, file names and the console); ANSI text (Windows-1252) comes in through FromAnsi.
// Invalid UTF-8 and lone surrogates become U+FFFD.
//
// Format and AppendFormat take their arguments as a type-checked list (see marvek::FormatArg),
// so a CString may be passed for %s directly. Numbers are converted by the C library's
// snprintf from the rebuilt conversion spec, so doubles come out exactly as glibc's printf
// writes them: correctly rounded, and a value that lies exactly halfway between two outputs
// (0.125 with %.2f) rounds to the even digit ("0.12").

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/WinTypes.h"

inline namespace marvek_platform {

class CString;

}  // inline namespace marvek_platform

namespace marvek {

// One argument of CString::Format, FormatMessage and the other printf-style functions.
// Built implicitly from integers, enums, floating-point numbers, UTF-16 texts (CString,
// const char16_t*, std::u16string), UTF-8 texts (const char*, std::string) and pointers.
struct FormatArg {
  enum class Kind : unsigned char { Signed, Unsigned, Float, Text16, Text8, Pointer };

  Kind kind = Kind::Signed;
  unsigned char size = 0;  // bytes of the original integer type (4 for int)
  union {
    long long i;
    unsigned long long u;
    double d;
    const void* p;
    const char16_t* s16;
    const char* s8;
  };
  std::size_t length = 0;  // code units of a text; texts given as pointers are measured

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  FormatArg(T v) : size(static_cast<unsigned char>(sizeof(T))) {
    if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      i = v;
    } else {
      kind = Kind::Unsigned;
      u = v;
    }
  }
  FormatArg(bool v) : kind(Kind::Signed), size(sizeof(int)), i(v ? 1 : 0) {}
  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <class T>
    requires std::is_floating_point_v<T>
  FormatArg(T v) : kind(Kind::Float), size(sizeof(double)), d(static_cast<double>(v)) {}

  FormatArg(const char16_t* s);
  FormatArg(std::u16string_view s) : kind(Kind::Text16), s16(s.data()), length(s.size()) {}
  FormatArg(const std::u16string& s) : FormatArg(std::u16string_view(s)) {}
  FormatArg(const CString& s);
  FormatArg(const char* s);
  FormatArg(std::string_view s) : kind(Kind::Text8), s8(s.data()), length(s.size()) {}
  FormatArg(const std::string& s) : FormatArg(std::string_view(s)) {}
  FormatArg(std::nullptr_t) : kind(Kind::Pointer), size(sizeof(void*)), p(nullptr) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
  FormatArg(T* ptr) : kind(Kind::Pointer), size(sizeof(void*)), p(ptr) {}
  FormatArg(char16_t* s) : FormatArg(static_cast<const char16_t*>(s)) {}
  FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
};

// Replaceable source of the texts CString::LoadString reads by number. It returns false when it
// has no text for the number. The language-file loader installs one; without one, every
// LoadString fails.
using TextProvider = bool (*)(unsigned id, std::u16string& out);
// Installs `provider` (nullptr removes it) and returns the one installed before. Thread-safe.
TextProvider SetTextProvider(TextProvider provider);
// The provider installed now (nullptr when none).
TextProvider InstalledTextProvider();
// The text numbered `id` from the installed provider; false (and `out` empty) when there is none.
bool LoadText(unsigned id, std::u16string& out);

// UTF-8 <-> UTF-16. Invalid UTF-8 (bad sequences, overlong forms, encoded surrogates, values
// above U+10FFFF) and lone surrogates in UTF-16 become U+FFFD, one per maximal bad subpart.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Length of a NUL-terminated UTF-16 text; 0 for nullptr.
std::size_t StrLen16(const char16_t* s);

}  // namespace marvek

inline namespace marvek_platform {

class CString {
 public:
  using XCHAR = char16_t;
  using PXSTR = char16_t*;
  using PCXSTR = const char16_t*;

  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  ~CString() = default;

  CString(const char16_t* text);  // nullptr gives an empty string
  CString(const char16_t* text, int length);
  CString(std::u16string_view text) : m_str(text) {}
  CString(const std::u16string& text) : m_str(text) {}
  CString(std::u16string&& text) noexcept : m_str(std::move(text)) {}
  explicit CString(char16_t ch, int repeat = 1);
  CString(const char* utf8);  // UTF-8; nullptr gives an empty string
  CString(const std::string& utf8);
  CString(std::string_view utf8);

  static CString FromUtf8(std::string_view utf8);
  static CString FromAnsi(std::string_view ansi);  // Windows-1252
  std::string ToUtf8() const;
  std::string ToAnsi() const;  // Windows-1252, '?' for what it cannot hold

  CString& operator=(const char16_t* text);
  CString& operator=(const char* utf8);
  CString& operator=(char16_t ch);
  CString& operator=(std::u16string_view text);

  // --- Size and access ---
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  // GetAt/SetAt/operator[] throw CInvalidArgException for an index outside 0..GetLength()-1.
  char16_t GetAt(int index) const;
  void SetAt(int index, char16_t ch);
  char16_t operator[](int index) const { return GetAt(index); }
  const char16_t* GetString() const { return m_str.c_str(); }
  operator const char16_t*() const { return m_str.c_str(); }
  const std::u16string& str() const { return m_str; }
  std::u16string_view view() const { return m_str; }
  void SetString(const char16_t* text);
  void SetString(const char16_t* text, int length);
  void AppendChar(char16_t ch) { m_str.push_back(ch); }
  void Append(const char16_t* text);
  void Append(const char16_t* text, int length);
  // Shortens to `length` code units (no effect when already shorter).
  void Truncate(int length);

  // --- Parts. Negative counts and starts count as 0; counts past the end stop at the end. ---
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char16_t* charSet) const;  // leading run of characters in the set
  CString SpanExcluding(const char16_t* charSet) const;  // leading run of characters not in it
  // The next token at or after `start`, skipping leading delimiters. `start` moves past the
  // token's delimiter; when no token is left the result is empty and `start` becomes -1. With
  // an empty delimiter set the rest of the text is the one token.
  CString Tokenize(const char16_t* delimiters, int& start) const;

  // --- Search. -1 when not found. ---
  int Find(char16_t ch, int start = 0) const;
  int Find(const char16_t* sub, int start = 0) const;  // an empty `sub` is found at `start`
  int ReverseFind(char16_t ch) const;
  int FindOneOf(const char16_t* charSet) const;

  // --- Changes. ---
  int Replace(char16_t oldCh, char16_t newCh);                 // returns how many were replaced
  int Replace(const char16_t* oldText, const char16_t* newText);  // empty oldText: nothing
  int Remove(char16_t ch);                                     // returns how many were removed
  int Insert(int index, char16_t ch);                          // returns the new length
  int Insert(int index, const char16_t* text);                 // index past the end appends
  int Delete(int index, int count = 1);                        // returns the new length
  // Trim without argument removes white space (iswspace of WideChar.h).
  CString& Trim();
  CString& Trim(char16_t ch);
  CString& Trim(const char16_t* charSet);
  CString& TrimLeft();
  CString& TrimLeft(char16_t ch);
  CString& TrimLeft(const char16_t* charSet);
  CString& TrimRight();
  CString& TrimRight(char16_t ch);
  CString& TrimRight(const char16_t* charSet);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // keeps surrogate pairs in order

  // --- Comparison: <0, 0 or >0 (as -1, 0, 1). ---
  int Compare(const char16_t* other) const;
  int CompareNoCase(const char16_t* other) const;

  // --- Buffer access for code that writes characters in place. ---
  // GetBuffer(n) gives room for at least n code units plus a terminating NUL, keeping the text.
  // Call ReleaseBuffer before any other member: with -1 the length becomes the position of the
  // first NUL, otherwise `newLength`.
  char16_t* GetBuffer();
  char16_t* GetBuffer(int minLength);
  char16_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  void Preallocate(int length);

  // --- printf-style formatting. ---
  // Conversions: %d %i %u %o %x %X %c %C %s %S %f %F %e %E %g %G %a %A %p %%, flags "-+ 0#",
  // width and precision (numbers or *), sizes h hh l ll L I I32 I64 z j t w. %s and %S both
  // take any text argument. An argument of the wrong kind is converted (a number for %s is
  // written in decimal, a text for %d counts as 0); missing arguments count as 0 or empty.
  // %n writes nothing.
  template <class... Args>
  void Format(const char16_t* format, const Args&... args) {
    FormatList(format, {marvek::FormatArg(args)...});
  }
  // The format is text number `formatId` (see LoadString); an unknown number gives "".
  template <class... Args>
  void Format(unsigned formatId, const Args&... args) {
    FormatIdList(formatId, {marvek::FormatArg(args)...});
  }
  template <class... Args>
  void AppendFormat(const char16_t* format, const Args&... args) {
    AppendFormatList(format, {marvek::FormatArg(args)...});
  }
  // Message-style insertion: %1 .. %99 insert the numbered argument (as text, or through an
  // optional printf spec in exclamation marks, e.g. %1!d! or %2!.3f!), %% gives %, %n a line
  // break, %0 ends the text. A number without argument is left as it stands.
  template <class... Args>
  void FormatMessage(const char16_t* format, const Args&... args) {
    FormatMessageList(format, {marvek::FormatArg(args)...});
  }
  template <class... Args>
  void FormatMessage(unsigned formatId, const Args&... args) {
    FormatMessageIdList(formatId, {marvek::FormatArg(args)...});
  }

  void FormatList(const char16_t* format, std::initializer_list<marvek::FormatArg> args);
  void FormatSpan(const char16_t* format, const marvek::FormatArg* args, std::size_t count);
  void AppendFormatList(const char16_t* format, std::initializer_list<marvek::FormatArg> args);
  void AppendFormatSpan(const char16_t* format, const marvek::FormatArg* args, std::size_t count);
  void FormatIdList(unsigned formatId, std::initializer_list<marvek::FormatArg> args);
  void FormatMessageList(const char16_t* format, std::initializer_list<marvek::FormatArg> args);
  void FormatMessageSpan(const char16_t* format, const marvek::FormatArg* args, std::size_t count);
  void FormatMessageIdList(unsigned formatId, std::initializer_list<marvek::FormatArg> args);

  // Loads text number `id` through the installed text provider (marvek::SetTextProvider).
  // Returns false, leaving the string empty, when there is no such text.
  bool LoadString(unsigned id);

  // --- Operators. ---
  CString& operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
  }
  CString& operator+=(const char16_t* text);
  CString& operator+=(char16_t ch) {
    m_str.push_back(ch);
    return *this;
  }
  CString& operator+=(std::u16string_view text) {
    m_str += text;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char16_t* b);
  friend CString operator+(const char16_t* a, const CString& b);
  friend CString operator+(const CString& a, char16_t b);
  friend CString operator+(char16_t a, const CString& b);

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char16_t* b);
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const CString& a, const char16_t* b);

 private:
  std::u16string m_str;
};

}  // inline namespace marvek_platform

inline marvek::FormatArg::FormatArg(const CString& s)
    : kind(Kind::Text16), s16(s.GetString()), length(static_cast<std::size_t>(s.GetLength())) {}

inline namespace marvek_platform {

// Writes the text as UTF-8 (logs, test messages).
std::ostream& operator<<(std::ostream& out, const CString& s);

}  // inline namespace marvek_platform

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept {
    return std::hash<std::u16string_view>()(s.view());
  }
};
