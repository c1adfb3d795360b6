#pragma once
// Point-name rules shared by the point database, the spatial index and the point-file readers.

// True when `name` is a usable point name: 1 to 16 characters (1 to 15 when `strict`), each a
// letter or digit (iswalnum) or one of space ! # % & + - . = @ _ ~; the tilde is refused when
// `strict` (the form that point-file readers use).
bool IsValidPointName(const char16_t* name, bool strict);

// Natural order of names: where both names have a decimal digit, the two digit runs are read as
// signed 64-bit numbers (as _wcstoi64 reads them, saturating) and compared by value; otherwise
// one character of each is compared ignoring case. A name that ends first is the smaller.
// So P7 and p007 are the same name, P9 comes before P10 and A before a1. Null counts as empty.
int CompareNamesNatural(const char16_t* a, const char16_t* b);
