#pragma once
// What the real and the integer engines share: the sign rules that frame a number (prefixes,
// signs and suffixes), the collection of its digits with grouping separators, and the negative
// prefix and suffix a locale's negative-number pattern gives.

#include <string>

#include "components/quantix/engine/StringProperties.h"

namespace quantix {

class DigitBuffer;
class TextScanner;

struct Affixes {
  const OwnedString& positivePrefix;
  const OwnedString& negativePrefix;
  const OwnedString& positiveSuffix;
  const OwnedString& negativeSuffix;
  const OwnedString& positiveSign;
  const OwnedString& negativeSign;
};

// The prefix keywords before a number's digits: the prefixes, the signs, none and the hyphen.
inline constexpr int kPrefixKeywords = 6;
inline constexpr int kNoPrefixKeyword = 4;  // the flag of "nothing before the digits"
void MatchPrefixes(TextScanner& scanner, const Affixes& affixes, bool* before);
// The suffix keywords directly after the digits, and the sign by the six rules (nothing, the
// hyphen, the positive sign, the negative sign, each with no suffix; then the positive and the
// negative prefix with their suffixes); false when no rule applies.
bool DecideSign(TextScanner& scanner, const Affixes& affixes, const bool* before, bool* negative);

// Digits into `buffer`: a grouping separator may follow any digit of the integer part (with a
// lenient engine a one-blank separator may also end the number); with a decimal separator, one
// "." joins the fraction. False when a separator is left pending or no digit came.
bool CollectDigits(TextScanner& scanner, DigitBuffer& buffer, const OwnedString& grouping, bool lenient,
                   const OwnedString* decimal, bool* sawDecimal);

// The negative prefix and suffix of a locale's negative-number pattern (its first character) and
// negative sign: "(" ")", sign, sign and a blank, after, a blank and the sign after.
void NegativeAffixes(const std::u16string& sign, const OwnedString& pattern, std::u16string* prefix,
                     std::u16string* suffix);

// The value of the first character of a locale item as a digit, or -1.
long FirstDigit(const OwnedString& item);

inline const OLECHAR* Raw(const OwnedString& s) { return s ? s->c_str() : nullptr; }

}  // namespace quantix
