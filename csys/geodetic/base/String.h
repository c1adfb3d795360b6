#pragma once
// The geodetic library's own strings: tString (8-bit) and tWString (UTF-16 in char16_t).
//
// Both are plain value classes over one owned, always terminated buffer with an explicit length
// and capacity. Records, streams and converters rely on the exact growth rules:
//   - a default string has capacity 9, a copy has capacity length + 1;
//   - assignments, Mid and AssignAnsi make room exactly (Reserve: capacity n + 1);
//   - appends make room by fours (Grow: capacity x4 until it holds the new text).
// Capacity is never reduced. Allocation failure throws std::bad_alloc; the string keeps its
// old buffer then.

#include <cstdint>

template <class Derived, class Char>
class tStringCore {
 public:
  using CharType = Char;

  ~tStringCore();

  // Number of characters before the terminator.
  uint32_t GetLength() const { return length_; }
  // Nonzero when the length is 0.
  int IsEmpty() const { return length_ == 0; }
  // Characters the buffer holds, terminator included.
  uint32_t GetCapacity() const { return capacity_; }
  // The terminated text; never null.
  const Char* GetString() const { return buffer_; }
  // The character at index (0 <= index <= length; index length is the terminator).
  Char GetAt(uint32_t index) const { return buffer_[index]; }

  // Makes room for n characters exactly: when n < capacity nothing changes, otherwise the
  // capacity becomes n + 1. Returns capacity - 1.
  uint32_t Reserve(uint32_t n);

  // Copies text, length and capacity rule of an assignment; assigning to itself changes nothing.
  tStringCore& operator=(const tStringCore& other);
  // The string becomes the one character c (empty when c is zero).
  Derived& operator=(Char c);
  // Copies a terminated C string; a null pointer gives the empty string.
  Derived& Assign(const Char* text);

  // Appends a string / terminated C string / one character (the zero character appends nothing).
  Derived& operator+=(const Derived& other);
  Derived& Append(const Char* text);
  Derived& operator+=(Char c);

  // Cuts the text at position when position < length; returns the length.
  uint32_t Truncate(uint32_t position);

  // At most count characters from start (stopping at a zero character); empty when start >= length.
  Derived Mid(uint32_t start, uint32_t count) const;
  // The rest of the text from start.
  Derived Mid(uint32_t start) const;

  friend Derived operator+(const Derived& left, const Derived& right) { return Concat(left, right); }
  friend bool operator==(const Derived& left, const Derived& right) { return Equal(left, right); }
  friend bool operator!=(const Derived& left, const Derived& right) { return !Equal(left, right); }

 protected:
  // Empty string with capacity 9.
  tStringCore();
  // Deep copy with capacity length + 1.
  tStringCore(const tStringCore& other);
  // Copy of a terminated C string, capacity length + 9; null gives the empty string (capacity 9).
  explicit tStringCore(const Char* text);
  // At most count characters of text (stopping at a zero character), capacity count + 9.
  tStringCore(const Char* text, uint32_t count);
  // count copies of c, capacity count + 9; a zero c gives length 0.
  tStringCore(Char c, uint32_t count);
  // An empty string whose buffer holds capacity characters (capacity >= 1).
  struct WithCapacity {
    uint32_t capacity;
  };
  explicit tStringCore(WithCapacity capacity);

  // Makes room for n characters by fours: the capacity is multiplied by 4 until it exceeds n.
  void Grow(uint32_t n);
  // Recomputes the length from the terminator after the buffer was written directly.
  void SyncLength();
  // Reserve (count), then the count characters of text (which hold no zero character).
  void AssignCharacters(const Char* text, uint32_t count);
  Char* MutableBuffer() { return buffer_; }

  static Derived Concat(const Derived& left, const Derived& right);
  static bool Equal(const Derived& left, const Derived& right);

 private:
  void AppendCharacters(const Char* text, uint32_t count);
  void Replace(Char* buffer, uint32_t capacity);

  Char* buffer_;
  uint32_t length_;
  uint32_t capacity_;
};

class tString;
class tWString;
extern template class tStringCore<tString, char>;
extern template class tStringCore<tWString, char16_t>;

// 8-bit text: names handed to narrow interfaces, stream error texts, narrow converter output.
class tString : public tStringCore<tString, char> {
  using Base = tStringCore<tString, char>;

 public:
  tString() = default;
  tString(const tString& other) = default;
  tString(const char* text) : Base(text) {}  // NOLINT: converting on purpose, like a C string
  tString(const char* text, uint32_t count) : Base(text, count) {}
  tString(char c, uint32_t count) : Base(c, count) {}
  using Base::operator=;
  tString& operator=(const tString& other) = default;

  // First index >= start holding c; the length when there is none.
  uint32_t Find(char c, uint32_t start) const;

  // The next field between separator characters, from position (in-out). Returns 0 when there
  // are no more fields. "a,b" gives "a", "b", then 0; "a," gives "a", "", then 0; "" gives "" then 0.
  int Tokenize(const char* separators, uint32_t& position, tString& token) const;

 private:
  friend Base;
  explicit tString(WithCapacity capacity) : Base(capacity) {}
};

// UTF-16 text in char16_t: everything the records, converters and parameter blocks keep.
class tWString : public tStringCore<tWString, char16_t> {
  using Base = tStringCore<tWString, char16_t>;

 public:
  tWString() = default;
  tWString(const tWString& other) = default;
  tWString(const char16_t* text) : Base(text) {}  // NOLINT: converting on purpose
  tWString(const char16_t* text, uint32_t count) : Base(text, count) {}
  tWString(char16_t c, uint32_t count) : Base(c, count) {}
  // count copies of the narrow character c taken as its unsigned byte value.
  tWString(char c, uint32_t count) : Base(static_cast<char16_t>(static_cast<unsigned char>(c)), count) {}
  // Narrow text widened through the ANSI code page (Windows-1252), capacity length + 10.
  // A null pointer gives the empty string (capacity 9).
  explicit tWString(const char* narrow);
  // Narrow text widened through the ANSI code page; starts with capacity length + 1.
  explicit tWString(const tString& narrow);
  using Base::operator=;
  tWString& operator=(const tWString& other) = default;

  // Assigns narrow text widened through the ANSI code page; a null pointer gives "".
  tWString& AssignAnsi(const char* narrow);

  // The low byte of every character, characters with a zero low byte dropped (no code page).
  tString ToNarrow() const;
  // The text in the ANSI code page (Windows-1252); a character it lacks becomes '?'.
  tString ToAnsi() const;

  // Copies with every unit passed through towlower / towupper.
  tWString ToLower() const;
  tWString ToUpper() const;

  // Searches: each returns an index, and "not found" is the length.
  uint32_t FindChar(char16_t c, uint32_t start) const;
  uint32_t ReverseFindChar(char16_t c, uint32_t start) const;
  uint32_t FindString(const tWString& what, uint32_t start) const;
  uint32_t ReverseFindString(const tWString& what, uint32_t start) const;
  uint32_t FindOneOf(const tWString& set, uint32_t start) const;
  uint32_t ReverseFindOneOf(const tWString& set, uint32_t start) const;

  // direction 0 forwards, 1 backwards; mode 0: what is a substring, 1: a set of characters.
  // Stores the index in position and returns whether something was found; any other
  // direction or mode returns 0 and leaves position untouched.
  int Find(const tWString& what, uint32_t& position, uint32_t start, int direction, int mode) const;

  // A stripped copy. kind 0 leading, 1 trailing, 2 both, 3 collapse repeats, 4 remove all;
  // mode 1: what is a set of characters, 0: what is a substring. An empty string or what, a
  // kind above 4 or another mode gives an unchanged copy.
  tWString Strip(int kind, const tWString& what, int mode) const;
  tWString Strip(int kind, char16_t c, int mode) const;

  // Copies with the first / every occurrence of what replaced; replacements are not searched
  // again, and an empty what is never found.
  tWString ReplaceFirst(const tWString& what, const tWString& with) const;
  tWString ReplaceAll(const tWString& what, const tWString& with) const;
  tWString ReplaceAll(const tWString& what, char16_t with) const;

 private:
  friend Base;
  explicit tWString(WithCapacity capacity) : Base(capacity) {}

  void RemoveChar(char16_t c);
  void CollapseChar(char16_t c);
  void TrimLeftSet(const tWString& set);
  void TrimRightSet(const tWString& set);
  void TrimLeftString(const tWString& what);
  void TrimRightString(const tWString& what);
  void CollapseString(const tWString& what);
};

// 1 when c is below 128 and a decimal digit.
int IsAsciiDigit(char16_t c);
