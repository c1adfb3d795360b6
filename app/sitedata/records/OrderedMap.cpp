/*
 * Compares two texts in a single pass and takes null as an empty text.
 */
#include "app/sitedata/records/OrderedMap.h"

int CompareOrdinal(const char16_t* a, const char16_t* b) {
  static const char16_t kEmpty[] = u"";
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}
