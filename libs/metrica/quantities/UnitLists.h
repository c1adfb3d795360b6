#pragma once
// The contents of unit-choice lists: which entries a combo or list box of a kind shows, with their
// names and item data, and which entry a code selects. The exported functions that fill the
// window system's combo and list boxes (UnitListControls.cpp) build on these.

#include <string>
#include <vector>

namespace metrica::lists {

struct Entry {
  std::string name;
  int code;  // item data: unit number, type << 8, a special code, or the kind (kind 0)
};

// Candidate codes of the short form for a filter (flags bits 0-3) and the special-entry flags
// 0x10000, 0x20000, 0x80000. False for the kinds without a list (1, 2, 3 and unknown kinds).
bool Candidates(int kind, int flags, std::vector<int>& codes);

// The entries of a control of `kind`, admitted by `codes` (all when codes is null).
std::vector<Entry> Entries(int kind, const int* codes, int count);

// The index of the entry that `selected` selects, or -1. A list box resolves 0x20000 through the
// default-unit callback; a combo box selects its "-- As per project --" entry.
int SelectedIndex(int kind, const std::vector<Entry>& entries, int selected, bool listBox);

}  // namespace metrica::lists
