/*
 * Splits the reading of a number into steps that share one scanner: MatchPrefixes, then
 * CollectDigits, then DecideSign. Each step goes on where the one before stopped, so the order is
 * fixed. The flags from the first step are handed to the last, because the sign can be settled
 * only when what stands before and after the digits is known.
 */
#include "components/quantix/engine/NumberRules.h"

#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"

namespace quantix {

namespace {

enum : int { kPositivePrefix, kNegativePrefix, kPositiveSign, kNegativeSign, kNoPrefix, kHyphen };
enum : int { kPositiveSuffix, kNegativeSuffix, kNoSuffix, kSuffixKeywords };

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void MatchPrefixes(TextScanner& scanner, const Affixes& a, bool* before) {
  const OLECHAR* keywords[kPrefixKeywords] = {Raw(a.positivePrefix), Raw(a.negativePrefix), Raw(a.positiveSign),
                                              Raw(a.negativeSign),   nullptr,                u"-"};
  long lengths[kPrefixKeywords];
  scanner.MatchKeywords(keywords, before, lengths, kPrefixKeywords, 0);
}

bool DecideSign(TextScanner& scanner, const Affixes& a, const bool* before, bool* negative) {
  const OLECHAR* keywords[kSuffixKeywords] = {Raw(a.positiveSuffix), Raw(a.negativeSuffix), nullptr};
  bool after[kSuffixKeywords];
  long lengths[kSuffixKeywords];
  scanner.MatchKeywords(keywords, after, lengths, kSuffixKeywords, 0);
  const bool none = after[kNoSuffix];
  // Both keyword tables hold flags, not one winner, so several rules may apply at once and the
  // first in this order decides.
  const struct {
    bool applies;
    bool negative;
  } rules[] = {
      {before[kNoPrefix] && none, false},
      {before[kHyphen] && none, true},
      {before[kPositiveSign] && none, false},
      {before[kNegativeSign] && none, true},
      {before[kPositivePrefix] && after[kPositiveSuffix], false},
      {before[kNegativePrefix] && after[kNegativeSuffix], true},
  };
  for (const auto& rule : rules) {
    if (rule.applies) {
      *negative = rule.negative;
      return true;
    }
  }
  return false;
}

bool CollectDigits(TextScanner& scanner, DigitBuffer& buffer, const OwnedString& grouping, bool lenient,
                   const OwnedString* decimal, bool* sawDecimal) {
  const bool blankGroups = lenient && grouping && *grouping == u" ";
  bool integerPart = true;
  bool seen = false;
  bool pending = false;
  for (;;) {
    while (IsDigit(scanner.Peek())) {
      buffer.Append(static_cast<char>(scanner.Peek()));
      scanner.Advance();
      seen = true;
      pending = false;
      // The match runs before the blankGroups test because it moves the scanner: a blank is
      // consumed either way, but then leaves nothing pending. With "," as separator, "1,234"
      // passes and "1,234," ends pending and is refused.
      if (integerPart && scanner.MatchString(grouping) && !blankGroups) pending = true;
    }
    if (pending) return false;
    // ".5" and "5." both pass, a lone "." does not, since `seen` needs a digit on either side.
    if (decimal && integerPart && scanner.MatchString(*decimal)) {
      buffer.Append('.');
      integerPart = false;
      if (sawDecimal) *sawDecimal = true;
      continue;
    }
    break;
  }
  return seen;
}

void NegativeAffixes(const std::u16string& sign, const OwnedString& pattern, std::u16string* prefix,
                     std::u16string* suffix) {
  prefix->clear();
  suffix->clear();
  // A null or empty pattern is treated like '1', the sign directly before the digits.
  switch (pattern && !pattern->empty() ? pattern->front() : u'1') {
    case u'0':
      *prefix = u"(";
      *suffix = u")";
      break;
    case u'2': *prefix = sign + u" "; break;
    case u'3': *suffix = sign; break;
    case u'4': *suffix = u" " + sign; break;
    default: *prefix = sign; break;
  }
}

long FirstDigit(const OwnedString& item) {
  return item && !item->empty() && IsDigit(item->front()) ? item->front() - u'0' : -1;
}

}  // namespace quantix
