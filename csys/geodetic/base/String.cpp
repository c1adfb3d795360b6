#include "csys/geodetic/base/String.h"

#include <cwctype>
#include <limits>
#include <new>
#include <string>

#include "platform/core/Ansi.h"

namespace {

constexpr uint32_t kDefaultCapacity = 9;
constexpr uint32_t kMaxCapacity = std::numeric_limits<uint32_t>::max();

template <class Char>
uint32_t TextLength(const Char* text) {
  uint32_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  return n;
}

// capacity for "count + extra" that cannot wrap around.
uint32_t AddCapacity(uint32_t count, uint32_t extra) {
  if (count > kMaxCapacity - extra) throw std::bad_alloc();
  return count + extra;
}

template <class Char>
Char* Allocate(uint32_t capacity) {
  Char* buffer = new Char[capacity];
  buffer[0] = 0;
  return buffer;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore()
    : buffer_(Allocate<Char>(kDefaultCapacity)), length_(0), capacity_(kDefaultCapacity) {}

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore(WithCapacity capacity)
    : buffer_(Allocate<Char>(capacity.capacity)), length_(0), capacity_(capacity.capacity) {}

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore(const tStringCore& other)
    : buffer_(Allocate<Char>(AddCapacity(other.length_, 1))),
      length_(other.length_),
      capacity_(other.length_ + 1) {
  for (uint32_t i = 0; i <= length_; ++i) buffer_[i] = other.buffer_[i];
}

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore(const Char* text)
    : buffer_(nullptr), length_(TextLength(text)), capacity_(0) {
  capacity_ = text == nullptr ? kDefaultCapacity : AddCapacity(length_, 9);
  buffer_ = Allocate<Char>(capacity_);
  for (uint32_t i = 0; i < length_; ++i) buffer_[i] = text[i];
  buffer_[length_] = 0;
}

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore(const Char* text, uint32_t count)
    : buffer_(Allocate<Char>(AddCapacity(count, 9))), length_(0), capacity_(count + 9) {
  if (text == nullptr || count == 0) return;
  // Copying stops at a zero character, so a counted source is never read past its terminator.
  uint32_t n = 0;
  while (n < count && text[n] != 0) {
    buffer_[n] = text[n];
    ++n;
  }
  buffer_[n] = 0;
  length_ = n;
}

template <class Derived, class Char>
tStringCore<Derived, Char>::tStringCore(Char c, uint32_t count)
    : buffer_(Allocate<Char>(AddCapacity(count, 9))), length_(0), capacity_(count + 9) {
  if (c == 0) return;
  for (uint32_t i = 0; i < count; ++i) buffer_[i] = c;
  buffer_[count] = 0;
  length_ = count;
}

template <class Derived, class Char>
tStringCore<Derived, Char>::~tStringCore() {
  delete[] buffer_;
}

// ---- room ------------------------------------------------------------------------------------

template <class Derived, class Char>
void tStringCore<Derived, Char>::Replace(Char* buffer, uint32_t capacity) {
  for (uint32_t i = 0; i <= length_; ++i) buffer[i] = buffer_[i];
  delete[] buffer_;
  buffer_ = buffer;
  capacity_ = capacity;
}

template <class Derived, class Char>
uint32_t tStringCore<Derived, Char>::Reserve(uint32_t n) {
  if (n >= capacity_) {
    const uint32_t capacity = AddCapacity(n, 1);
    Replace(new Char[capacity], capacity);
  }
  return capacity_ - 1;
}

template <class Derived, class Char>
void tStringCore<Derived, Char>::Grow(uint32_t n) {
  if (n < capacity_) return;
  uint64_t capacity = capacity_;
  while (capacity < uint64_t{n} + 1) capacity *= 4;
  if (capacity > kMaxCapacity) {
    // Growing by fours would pass what a 32-bit capacity holds; take just what is needed.
    capacity = uint64_t{AddCapacity(n, 1)};
  }
  Replace(new Char[capacity], static_cast<uint32_t>(capacity));
}

template <class Derived, class Char>
void tStringCore<Derived, Char>::SyncLength() {
  length_ = TextLength(buffer_);
}

// ---- assignment ------------------------------------------------------------------------------

template <class Derived, class Char>
tStringCore<Derived, Char>& tStringCore<Derived, Char>::operator=(const tStringCore& other) {
  if (buffer_ != other.buffer_) {
    Reserve(other.length_);
    for (uint32_t i = 0; i <= other.length_; ++i) buffer_[i] = other.buffer_[i];
    length_ = other.length_;
  }
  return *this;
}

template <class Derived, class Char>
Derived& tStringCore<Derived, Char>::operator=(Char c) {
  Reserve(2);
  buffer_[0] = c;
  buffer_[1] = 0;
  length_ = c == 0 ? 0 : 1;
  return static_cast<Derived&>(*this);
}

template <class Derived, class Char>
Derived& tStringCore<Derived, Char>::Assign(const Char* text) {
  if (text == nullptr) return *this = Char{0};
  AssignCharacters(text, TextLength(text));
  return static_cast<Derived&>(*this);
}

template <class Derived, class Char>
void tStringCore<Derived, Char>::AssignCharacters(const Char* text, uint32_t count) {
  if (text >= buffer_ && text < buffer_ + capacity_) {
    // A part of our own text: take a copy before the buffer may move.
    const std::basic_string<Char> copy(text, count);
    AssignCharacters(copy.c_str(), count);
    return;
  }
  Reserve(count);
  for (uint32_t i = 0; i < count; ++i) buffer_[i] = text[i];
  buffer_[count] = 0;
  length_ = count;
}

// ---- appending -------------------------------------------------------------------------------

template <class Derived, class Char>
void tStringCore<Derived, Char>::AppendCharacters(const Char* text, uint32_t count) {
  if (count == 0) return;
  if (text >= buffer_ && text < buffer_ + capacity_) {
    const std::basic_string<Char> copy(text, count);
    AppendCharacters(copy.c_str(), count);
    return;
  }
  const uint32_t length = length_;
  if (count > kMaxCapacity - 1 - length) throw std::bad_alloc();
  Grow(length + count);
  for (uint32_t i = 0; i < count; ++i) buffer_[length + i] = text[i];
  length_ = length + count;
  buffer_[length_] = 0;
}

template <class Derived, class Char>
Derived& tStringCore<Derived, Char>::operator+=(const Derived& other) {
  AppendCharacters(other.buffer_, other.length_);
  return static_cast<Derived&>(*this);
}

template <class Derived, class Char>
Derived& tStringCore<Derived, Char>::Append(const Char* text) {
  AppendCharacters(text, TextLength(text));
  return static_cast<Derived&>(*this);
}

template <class Derived, class Char>
Derived& tStringCore<Derived, Char>::operator+=(Char c) {
  if (c != 0) AppendCharacters(&c, 1);
  return static_cast<Derived&>(*this);
}

template <class Derived, class Char>
Derived tStringCore<Derived, Char>::Concat(const Derived& left, const Derived& right) {
  const uint32_t total = AddCapacity(left.length_, right.length_);
  Derived result(WithCapacity{AddCapacity(total, 1)});
  for (uint32_t i = 0; i < left.length_; ++i) result.buffer_[i] = left.buffer_[i];
  for (uint32_t i = 0; i < right.length_; ++i) result.buffer_[left.length_ + i] = right.buffer_[i];
  result.buffer_[total] = 0;
  result.length_ = total;
  return result;
}

// ---- parts and comparison --------------------------------------------------------------------

template <class Derived, class Char>
uint32_t tStringCore<Derived, Char>::Truncate(uint32_t position) {
  if (position < length_) {
    buffer_[position] = 0;
    length_ = position;
  }
  return length_;
}

template <class Derived, class Char>
Derived tStringCore<Derived, Char>::Mid(uint32_t start, uint32_t count) const {
  Derived result;
  if (start < length_) {
    const uint32_t available = length_ - start;
    const uint32_t n = count < available ? count : available;
    result.Reserve(n);
    for (uint32_t i = 0; i < n; ++i) result.buffer_[i] = buffer_[start + i];
    result.buffer_[n] = 0;
    result.length_ = n;
  }
  return result;
}

template <class Derived, class Char>
Derived tStringCore<Derived, Char>::Mid(uint32_t start) const {
  return Mid(start, length_);
}

template <class Derived, class Char>
bool tStringCore<Derived, Char>::Equal(const Derived& left, const Derived& right) {
  // The text up to its terminator, as strcmp / wcscmp compare it.
  const Char* a = left.buffer_;
  const Char* b = right.buffer_;
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

template class tStringCore<tString, char>;
template class tStringCore<tWString, char16_t>;

// ---- tString ---------------------------------------------------------------------------------

uint32_t tString::Find(char c, uint32_t start) const {
  const uint32_t length = GetLength();
  for (uint32_t i = start; i < length; ++i) {
    if (GetAt(i) == c) return i;
  }
  return length;
}

int tString::Tokenize(const char* separators, uint32_t& position, tString& token) const {
  const uint32_t length = GetLength();
  const auto isSeparator = [separators](char c) {
    if (separators == nullptr || c == 0) return false;
    for (const char* s = separators; *s != 0; ++s) {
      if (*s == c) return true;
    }
    return false;
  };
  if (position > length) return 0;
  if ((position == length && length > 0 && isSeparator(GetAt(position - 1))) ||
      (position < length && isSeparator(GetAt(position)))) {
    token = tString();
    ++position;
    return 1;
  }
  uint32_t end = position;
  while (end < length && !isSeparator(GetAt(end))) ++end;
  token = Mid(position, end - position);
  position = end + 1;
  return 1;
}

// ---- tWString: code pages --------------------------------------------------------------------

tWString::tWString(const char* narrow) {
  if (narrow == nullptr) return;
  const std::u16string wide = marvek::AnsiToUtf16(narrow);
  // A widened C string has capacity length + 10.
  const auto n = static_cast<uint32_t>(wide.size());
  Reserve(AddCapacity(n, 9));
  AssignCharacters(wide.data(), n);
}

tWString::tWString(const tString& narrow) : Base(WithCapacity{AddCapacity(narrow.GetLength(), 1)}) {
  AssignAnsi(narrow.GetString());
}

tWString& tWString::AssignAnsi(const char* narrow) {
  if (narrow == nullptr) return *this = char16_t{0};
  const std::u16string wide = marvek::AnsiToUtf16(narrow);
  AssignCharacters(wide.data(), static_cast<uint32_t>(wide.size()));
  return *this;
}

tString tWString::ToNarrow() const {
  tString result;
  for (uint32_t i = 0; i < GetLength(); ++i) {
    result += static_cast<char>(GetAt(i) & 0xFF);
  }
  return result;
}

tString tWString::ToAnsi() const {
  // Windows-1252 holds every character in one byte ('?' for those it lacks); a zero byte
  // cannot come from a text that holds no zero character.
  const std::string narrow = marvek::Utf16ToAnsi(std::u16string_view(GetString(), GetLength()));
  return tString(narrow.c_str());
}

// ---- tWString: case ---------------------------------------------------------------------------

tWString tWString::ToLower() const {
  tWString result(*this);
  for (uint32_t i = 0; i < GetLength(); ++i) {
    result.MutableBuffer()[i] = static_cast<char16_t>(std::towlower(static_cast<wint_t>(GetAt(i))));
  }
  return result;
}

tWString tWString::ToUpper() const {
  tWString result(*this);
  for (uint32_t i = 0; i < GetLength(); ++i) {
    result.MutableBuffer()[i] = static_cast<char16_t>(std::towupper(static_cast<wint_t>(GetAt(i))));
  }
  return result;
}

// ---- tWString: searching ---------------------------------------------------------------------

namespace {

bool InSet(char16_t c, const tWString& set) {
  for (uint32_t i = 0; i < set.GetLength(); ++i) {
    if (set.GetAt(i) == c) return true;
  }
  return false;
}

bool MatchesAt(const tWString& text, uint32_t index, const tWString& what) {
  if (index > text.GetLength() || what.GetLength() > text.GetLength() - index) return false;
  for (uint32_t i = 0; i < what.GetLength(); ++i) {
    if (text.GetAt(index + i) != what.GetAt(i)) return false;
  }
  return true;
}

}  // namespace

uint32_t tWString::FindChar(char16_t c, uint32_t start) const {
  for (uint32_t i = start; i < GetLength(); ++i) {
    if (GetAt(i) == c) return i;
  }
  return GetLength();
}

uint32_t tWString::ReverseFindChar(char16_t c, uint32_t start) const {
  const uint32_t length = GetLength();
  if (length == 0) return 0;
  if (start > length - 1) start = length - 1;
  for (uint32_t i = start + 1; i-- > 0;) {
    if (GetAt(i) == c) return i;
  }
  return length;
}

uint32_t tWString::FindString(const tWString& what, uint32_t start) const {
  const uint32_t length = GetLength();
  if (what.IsEmpty() || IsEmpty()) return length;
  for (uint32_t i = start; i < length; ++i) {
    if (MatchesAt(*this, i, what)) return i;
  }
  return length;
}

uint32_t tWString::ReverseFindString(const tWString& what, uint32_t start) const {
  const uint32_t length = GetLength();
  if (what.IsEmpty() || IsEmpty()) return length;
  const uint32_t last = start < length - 1 ? start : length - 1;
  if (last + 1 < what.GetLength()) return length;
  for (uint32_t i = last + 1 - what.GetLength() + 1; i-- > 0;) {
    if (MatchesAt(*this, i, what)) return i;
  }
  return length;
}

uint32_t tWString::FindOneOf(const tWString& set, uint32_t start) const {
  const uint32_t length = GetLength();
  if (set.IsEmpty()) return length;
  for (uint32_t i = start; i < length; ++i) {
    if (InSet(GetAt(i), set)) return i;
  }
  return length;
}

uint32_t tWString::ReverseFindOneOf(const tWString& set, uint32_t start) const {
  const uint32_t length = GetLength();
  if (start == 0 || set.IsEmpty() || IsEmpty()) return length;
  if (start > length - 1) start = length - 1;
  for (uint32_t i = start + 1; i-- > 0;) {
    if (InSet(GetAt(i), set)) return i;
  }
  return length;
}

int tWString::Find(const tWString& what, uint32_t& position, uint32_t start, int direction,
                   int mode) const {
  uint32_t index = 0;
  if (direction == 0 && mode == 0) {
    index = FindString(what, start);
  } else if (direction == 0 && mode == 1) {
    index = FindOneOf(what, start);
  } else if (direction == 1 && mode == 0) {
    index = ReverseFindString(what, start);
  } else if (direction == 1 && mode == 1) {
    index = ReverseFindOneOf(what, start);
  } else {
    return 0;
  }
  position = index;
  return index < GetLength();
}

// ---- tWString: stripping ---------------------------------------------------------------------

void tWString::RemoveChar(char16_t c) {
  char16_t* buffer = MutableBuffer();
  uint32_t out = 0;
  for (uint32_t i = 0; i < GetLength(); ++i) {
    if (buffer[i] != c) buffer[out++] = buffer[i];
  }
  buffer[out] = 0;
  SyncLength();
}

void tWString::CollapseChar(char16_t c) {
  char16_t* buffer = MutableBuffer();
  uint32_t out = 0;
  for (uint32_t i = 0; i < GetLength(); ++i) {
    if (buffer[i] == c && out > 0 && buffer[out - 1] == c) continue;
    buffer[out++] = buffer[i];
  }
  buffer[out] = 0;
  SyncLength();
}

void tWString::TrimLeftSet(const tWString& set) {
  uint32_t skip = 0;
  while (skip < GetLength() && InSet(GetAt(skip), set)) ++skip;
  AssignCharacters(GetString() + skip, GetLength() - skip);
}

void tWString::TrimRightSet(const tWString& set) {
  uint32_t end = GetLength();
  while (end > 0 && InSet(GetAt(end - 1), set)) --end;
  Truncate(end);
}

void tWString::TrimLeftString(const tWString& what) {
  uint32_t skip = 0;
  while (MatchesAt(*this, skip, what)) skip += what.GetLength();
  AssignCharacters(GetString() + skip, GetLength() - skip);
}

void tWString::TrimRightString(const tWString& what) {
  while (GetLength() >= what.GetLength() && MatchesAt(*this, GetLength() - what.GetLength(), what)) {
    Truncate(GetLength() - what.GetLength());
  }
}

void tWString::CollapseString(const tWString& what) {
  const tWString doubled = what + what;
  for (;;) {
    const uint32_t before = GetLength();
    *this = ReplaceFirst(doubled, what);
    if (GetLength() >= before) return;
  }
}

tWString tWString::Strip(int kind, const tWString& what, int mode) const {
  tWString result(*this);
  if (IsEmpty() || what.IsEmpty() || kind < 0 || kind > 4 || (mode != 0 && mode != 1)) return result;
  const bool isSet = mode == 1;
  switch (kind) {
    case 0:
      isSet ? result.TrimLeftSet(what) : result.TrimLeftString(what);
      break;
    case 1:
      isSet ? result.TrimRightSet(what) : result.TrimRightString(what);
      break;
    case 2:
      return Strip(0, what, mode).Strip(1, what, mode);
    case 3:
      if (isSet) {
        for (uint32_t i = 0; i < what.GetLength(); ++i) result.CollapseChar(what.GetAt(i));
      } else {
        result.CollapseString(what);
      }
      break;
    case 4:
      if (isSet) {
        for (uint32_t i = 0; i < what.GetLength(); ++i) result.RemoveChar(what.GetAt(i));
      } else {
        return ReplaceAll(what, tWString());
      }
      break;
  }
  return result;
}

tWString tWString::Strip(int kind, char16_t c, int mode) const {
  return Strip(kind, tWString(c, 1), mode);
}

// ---- tWString: replacing ---------------------------------------------------------------------

tWString tWString::ReplaceFirst(const tWString& what, const tWString& with) const {
  uint32_t position = 0;
  if (!Find(what, position, 0, 0, 0)) return *this;
  return Mid(0, position) + with + Mid(position + what.GetLength());
}

tWString tWString::ReplaceAll(const tWString& what, const tWString& with) const {
  if (what.IsEmpty()) return *this;
  tWString result;
  uint32_t from = 0;
  for (;;) {
    const uint32_t at = FindString(what, from);
    if (at >= GetLength()) break;
    result += Mid(from, at - from);
    result += with;
    from = at + what.GetLength();
  }
  result += Mid(from);
  return result;
}

tWString tWString::ReplaceAll(const tWString& what, char16_t with) const {
  return ReplaceAll(what, tWString(with, 1));
}

int IsAsciiDigit(char16_t c) {
  return c < 128 && std::iswdigit(static_cast<wint_t>(c)) ? 1 : 0;
}
