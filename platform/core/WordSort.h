#pragma once
// The order in which the system sorts texts for people ("word sort"), the same on every machine,
// under the names of the Windows functions that give it:
// - first by characters without regard to case, hyphens and apostrophes passed over,
//   punctuation and symbols before digits and digits before letters (each group by code);
// - lstrcmpW then puts lower case before upper case at the first letter that differs only in
//   case (lstrcmpiW does not tell case apart);
// - then the text with fewer hyphens and apostrophes comes first;
// - then the code units decide (folded to lower case for lstrcmpiW).
// Results are -1, 0 or 1; nullptr counts as an empty text.

inline namespace marvek_platform {

int lstrcmpW(const char16_t* a, const char16_t* b);
int lstrcmpiW(const char16_t* a, const char16_t* b);

}  // inline namespace marvek_platform
