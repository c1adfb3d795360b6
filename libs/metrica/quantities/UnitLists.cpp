/*
 * Works out what a unit list shows and which of its rows a code selects, without touching a
 * control. Candidates turns a kind and its flags into a set of codes, Entries turns such a set
 * into named rows, and SelectedIndex looks up a code among those rows. The codes only admit rows:
 * row order comes from Entries, so the order in which Candidates adds them does not matter.
 * Two-part kinds carry the unit shifted left by 8 bits, and the same form has to be used when a
 * row is looked up. No state is kept between calls.
 */
#include "libs/metrica/quantities/UnitLists.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "libs/metrica/core/Quantity.h"

namespace metrica::lists {
namespace {

using Range = std::pair<int, int>;

// Both ends of a range are included. With shift 8 the range 1 to 2 adds 0x100 and 0x200, the form
// that CodeOfUnit gives two-part kinds.
void Add(std::vector<int>& codes, std::initializer_list<Range> ranges, int shift = 0) {
  for (const Range& r : ranges)
    for (int u = r.first; u <= r.second; ++u) codes.push_back(u << shift);
}

// Units of a kind in list order: angle 1-7, horizontal 1-2, azimuth 1-21, vertical 1-20,
// length 1-17, area and volume 1-12, pressure 1-9, temperature 1-3, coordinate 1-10.
int LastUnit(int kind) {
  switch (kind) {
    case UNITS_KIND_ANGULAR: return 7;
    case UNITS_KIND_HORIZONTAL: return 2;
    case UNITS_KIND_AZIMUTH: return 21;
    case UNITS_KIND_VERTICAL: return 20;
    case UNITS_KIND_LINEAR: return 17;
    case UNITS_KIND_AREA:
    case UNITS_KIND_VOLUME: return 12;
    case UNITS_KIND_PRESSURE: return 9;
    case UNITS_KIND_TEMPERATURE: return 3;
    case UNITS_KIND_COORDINATE: return 10;
    default: return 0;
  }
}

bool TwoPart(int kind) { return kind == 5 || kind == 6 || kind == 7 || kind == 13; }

int CodeOfUnit(int kind, int unit) { return TwoPart(kind) ? unit << 8 : unit; }

}  // namespace

// The old contents of `codes` are dropped even when the result is false. Filter values without a
// branch of their own get the kind's general list.
bool Candidates(int kind, int flags, std::vector<int>& codes) {
  codes.clear();
  const int filter = flags & 0xF;
  switch (kind) {
    // For kind 0 the codes are kind numbers, the same eleven that Entries names.
    case 0: Add(codes, {{0, 1}, {4, 4}, {6, 13}}); break;
    case UNITS_KIND_ANGULAR: Add(codes, {{1, 7}}); break;
    case UNITS_KIND_HORIZONTAL: Add(codes, {{1, 2}}, 8); break;
    case UNITS_KIND_AZIMUTH:
      if (filter == 1) Add(codes, {{1, 5}, {0xE, 0x15}}, 8);
      else if (filter == 2) Add(codes, {{1, 5}}, 8);
      else Add(codes, {{1, 0x15}}, 8);
      break;
    case UNITS_KIND_VERTICAL:
      if (filter == 1) Add(codes, {{1, 2}, {4, 4}, {6, 6}, {0xB, 0xB}, {0xD, 0x14}}, 8);
      else if (filter == 2) Add(codes, {{1, 2}, {4, 4}, {6, 6}, {0xB, 0xB}}, 8);
      else Add(codes, {{1, 0x14}}, 8);
      break;
    case UNITS_KIND_LINEAR:
      if (filter == 1) Add(codes, {{1, 6}, {8, 8}, {10, 14}});
      else if (filter == 2) Add(codes, {{1, 8}, {10, 14}, {16, 16}});
      else Add(codes, {{1, 6}, {8, 8}, {10, 16}});
      break;
    case UNITS_KIND_AREA: Add(codes, {{1, 6}, {8, 12}}); break;
    case UNITS_KIND_VOLUME:
      if (filter == 1) Add(codes, {{1, 6}, {8, 8}, {10, 12}});
      else Add(codes, {{1, 6}, {8, 12}});
      break;
    case UNITS_KIND_PRESSURE: Add(codes, {{1, 9}}); break;
    case UNITS_KIND_TEMPERATURE: Add(codes, {{1, 3}}); break;
    case UNITS_KIND_COORDINATE:
      if (filter == 1 || filter == 2) Add(codes, {{1, 3}});
      else Add(codes, {{1, 10}});
      break;
    default: return false;
  }
  for (int special : {UNITS_AS_OBSERVED, UNITS_AS_PER_PROJECT, UNITS_AS_PER_TEMPLATE})
    if (flags & special) codes.push_back(special);
  return true;
}

// Walks the units in number order, so a code repeated in `codes` still gives one row, and a code
// beyond LastUnit gives none. For kind 0 `codes` is not consulted.
std::vector<Entry> Entries(int kind, const int* codes, int count) {
  std::vector<Entry> entries;
  // A null pointer admits every code, while a non-null pointer with count 0 admits none.
  auto admitted = [codes, count](int code) { return !codes || std::find(codes, codes + count, code) != codes + count; };
  if (kind == 0) {
    const std::pair<int, int> kinds[] = {{1070, 0},  {1071, 4},  {1072, 6},  {1073, 7},  {1074, 8},  {1075, 9},
                                         {1076, 10}, {1077, 11}, {1078, 12}, {1079, 1}, {1278, 13}};
    for (const auto& [text, number] : kinds) entries.push_back(Entry{StringText(text), number});
    return entries;
  }
  for (int unit = 1; unit <= LastUnit(kind); ++unit) {
    int code = CodeOfUnit(kind, unit);
    // Coordinate candidates are unshifted unit numbers, so they are matched by unit, though the
    // row stores `code`.
    if (!admitted(kind == UNITS_KIND_COORDINATE ? unit : code)) continue;
    if (const char* name = UNITS_GetDescription(kind, code)) entries.push_back(Entry{name, code});
  }
  // A kind without units gets no special rows either, so its list stays empty.
  if (!LastUnit(kind)) return entries;
  const std::pair<int, int> specials[] = {{UNITS_AS_OBSERVED, 1080}, {UNITS_AS_PER_PROJECT, 1081},
                                          {UNITS_AS_PER_TEMPLATE, 1082}};
  for (const auto& [code, text] : specials)
    if (admitted(code)) entries.push_back(Entry{StringText(text), code});
  return entries;
}

int SelectedIndex(int kind, const std::vector<Entry>& entries, int selected, bool listBox) {
  int code = selected;
  const Quantity* q = kind >= 4 && kind <= 12 ? QuantityOf(kind) : nullptr;
  // The base-unit code has no row of its own, so it is resolved to a real unit first. If Validate
  // returns 0, the code is looked up unchanged.
  if (q && (code == UNITS_BASE_UNIT || (listBox && code == UNITS_AS_PER_PROJECT))) {
    int unit = Validate(*q, code);
    if (unit) code = CodeOfUnit(kind, unit);
  }
  auto find = [&entries](int c) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].code == c) return static_cast<int>(i);
    return -1;
  };
  int index = find(code);
  // Fallbacks run only after the exact search fails. Length filter 2 lists unit 7, so 7 selects
  // itself there; the other length filters omit it and 7 selects row 8.
  if (index < 0 && (kind == UNITS_KIND_LINEAR || kind == UNITS_KIND_VOLUME) && (code == 7 || code == 8))
    index = find(8);
  // The area candidates leave out unit 7, so that code lands on the row of 12.
  if (index < 0 && kind == UNITS_KIND_AREA && (code == 7 || code == 12)) index = find(12);
  return index;
}

}  // namespace metrica::lists
