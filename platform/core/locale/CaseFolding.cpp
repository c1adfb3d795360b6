/*
 * Folds a character by binary search over the generated rows, which must therefore stay sorted in
 * ascending order of their from values; characters below 0x41 skip the search.
 */
#include "platform/core/locale/CaseFolding.h"

#include <algorithm>
#include <iterator>

namespace marvek {

namespace {

struct Folding {
  char32_t from;
  char32_t to;
};

constexpr Folding kFoldings[] = {
#include "platform/core/locale/CaseFoldingTable.inc"
};

}  // namespace

char32_t FoldCaseSimple(char32_t c) {
  if (c < 0x41) return c;
  const auto it = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), c,
                                   [](const Folding& f, char32_t value) { return f.from < value; });
  return it != std::end(kFoldings) && it->from == c ? it->to : c;
}

}  // namespace marvek
