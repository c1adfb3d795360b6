#pragma once
// Unicode simple case folding: one character to the one it folds to ("A" to "a", "Σ" and "ς" to
// "σ", "ẞ" to "ß"), from the table that scripts/case_folding_table.py writes from the Unicode
// data. Characters without a folding stay as they are. The full foldings ("ß" to "ss") and the
// Turkic dotted and dotless I are not applied.

namespace marvek {

char32_t FoldCaseSimple(char32_t c);

}  // namespace marvek
