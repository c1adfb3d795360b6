#pragma once
// What the expression languages share: the run of one parse, error reporting, the unit-tracking
// word, the helpers that reach the caller's point database, unit words and text trimming.
//
// Point names and composed messages are growing strings: a point name of any length is looked up
// whole, never cut or written past a buffer.

#include <span>
#include <string>
#include <string_view>

namespace metrica::parse {

inline constexpr int kNothingRead = 0x100000;
inline constexpr int kMixedUnits = 0x200000;
inline constexpr int kMaxText = 511;

// Outcome of a parser run: 0 accepted, 1 aborted, 2 stack exhausted.
enum Outcome { kAccepted = 0, kAborted = 1, kExhausted = 2 };

// True for a text the front-ends accept: not null, 1 to 511 characters.
bool AcceptableText(const char* text);

// Records that a value was entered in `unit` (first value: that unit; a different later one:
// mixed units).
void Track(int& word, int unit);

// Hands message to the error callback, composed with the current token text as "%s at %s".
// With `bareWhenNoToken`, an empty token text gives the message alone and an empty message an
// empty text (the angle language's rule).
void ReportError(std::string_view message, std::string_view tokenText, bool bareWhenNoToken = false);

// printf-style message composition into a growing string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The point number of a typed name (a leading double quote and the last character are dropped),
// or 0 with the message "Invalid point number %s" in `message`.
int PointOf(std::string_view name, std::string& message);

// The direction from the first point to the second in degrees (90 minus the inverse callback's
// direction, or its zenith angle while the vertical switch is on), or the null value with a
// message.
double DirectionBetween(int first, int second, std::string& message);

// The distance between two points for the length language; `mode` in: 13 to keep a slope
// distance; out: 12 (horizontal) or 13 (slope). The null value with a message on failure.
double DistanceBetween(int first, int second, int& mode, std::string& message);

// The vertical switch of the direction helper.
void SetVerticalSwitch(bool on);

// A built-in unit word: the string-table number of its text and the unit it stands for.
struct UnitWord {
  int text;
  int unit;
};

// The built-in unit words of `kind` in lookup order; none for a kind without words.
std::span<const UnitWord> BuiltInUnitWords(int kind);

// The unit of `word` for `kind`, by the unit word callback when installed, else the built-in
// word lists (the first match, without regard to case); 0 when unknown.
int UnitOfWord(int kind, std::string_view word);

// Removes blanks at both ends in place; returns the new length.
int TrimText(char* text);

// Thrown by a scanner's fatal-error hook; the run of the parse reports it and fails.
struct ScannerFailure {
  const char* message;
};

}  // namespace metrica::parse
