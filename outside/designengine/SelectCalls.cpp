// The engine's calls on record marks and selection sets.

#include <cstdint>
#include <vector>

#include "outside/designengine/CallSupport.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"

using namespace marvek::designengine;
using namespace marvek::designengine::calls;

namespace {

// A record passes when it exists and lies on the layer that LinkedLast() gives at this moment, so
// the same record can answer differently once that layer changes.
bool Searched(const Context& c, int record) {
  const Record* r = c.GetRecord(record);
  return r != nullptr && r->layer == c.LinkedLast();
}

}  // namespace

int GM_ChangeRecStatus(int scope, int marks, int mode) {
  return InContext([&](Context& c) {
    // Exactly one combination, 1, 12 and 4, gets through; anything else is refused before a mark
    // is touched.
    if (scope != 1 || marks != 12 || mode != 4) return Result::Argument;
    c.ClearMarks(kMarkA | kMarkB);
    return Result::Ok;
  });
}

int GM_SetRecInfo(int record, int mark, int mode) {
  return InContext([&](Context& c) { return mode != 0 ? Result::Argument : c.SetMark(record, mark); });
}

// A resumable scan: start with from = 0, then pass back the record last returned. With four
// records and flags 0, 1, 0, 1 the answers are 2, then 4, then NotFound, which leaves *record as
// it was.
int GM_Search4SelectRec(int set, int which, int from, int direction, int* record) {
  return InContext([&](Context& c) {
    if (set != 0 || (which != 0 && which != 9) || direction != 1 || from < 0 || record == nullptr)
      return Result::Argument;
    // Set 0 is dereferenced without a test, so a context must have it. Records count from 1 and
    // flags from 0, hence the r - 1 below.
    const std::vector<std::uint8_t>& main = *c.Selection(0);
    for (int r = from + 1; r <= c.RecordCount(); ++r) {
      // With which == 9 the flags play no part and the layer test decides.
      if (which == 9 ? Searched(c, r) : main[r - 1] != 0) {
        *record = r;
        return Result::Ok;
      }
    }
    return Result::NotFound;
  });
}

int GM_InitSelectFlags(int* set) {
  return InContext([&](Context& c) {
    if (set == nullptr) return Result::Argument;
    *set = c.NewSelection();
    return Result::Ok;
  });
}

int GM_FreeSelectFlags(int set) {
  return InContext([&](Context& c) { return c.FreeSelection(set); });
}

int GM_SelectByView(int view, int mode, int set, int value4, int value5) {
  return InContext([&](Context& c) {
    if (view != 0 || mode != 2 || value4 != 3 || value5 != 1) return Result::Argument;
    std::vector<std::uint8_t>* flags = c.Selection(set);
    if (flags == nullptr) return Result::NotFound;
    // Flags are only switched on here, so records already in the set stay in it and repeated calls
    // add up.
    for (int r = 1; r <= c.RecordCount(); ++r)
      if (Searched(c, r)) (*flags)[r - 1] = 1;
    return Result::Ok;
  });
}

int GM_SelectFlagOp(int set, int op, int value3, int value4, int value5) {
  return InContext([&](Context& c) {
    std::vector<std::uint8_t>* flags = c.Selection(set);
    // An unknown set is reported before the operation is looked at, so it gives NotFound even with
    // a bad op.
    if (flags == nullptr) return Result::NotFound;
    std::vector<std::uint8_t>& main = *c.Selection(0);
    // Takes records carrying kMarkB out of the set and leaves the other flags alone.
    if (op == 4 && value3 == 9 && value4 == 0 && value5 == 2) {
      for (int r = 1; r <= c.RecordCount(); ++r)
        if ((*flags)[r - 1] != 0 && (c.GetRecord(r)->flags & kMarkB) != 0) (*flags)[r - 1] = 0;
    } else if (op == 0 && value3 == 1 && value4 == 2 && value5 == 0) {
      main = *flags;
    } else if (op == 1 && value3 == 1 && value4 == 9 && value5 == 0) {
      // A union into set 0: flags 1, 0, 0 joined with 0, 1, 0 become 1, 1, 0. The loop runs over
      // the length of set 0, so the other set must be at least as long.
      for (std::size_t r = 0; r < main.size(); ++r) main[r] |= (*flags)[r];
    } else if (set == 0 && op == 3 && value3 == 9 && value4 == 9 && value5 == 0) {
      // Clears the flags but keeps the length, because the other calls index this vector by record
      // number.
      main.assign(main.size(), 0);
    } else {
      return Result::Argument;
    }
    return Result::Ok;
  });
}

int GM_SelectByRec(int record, int set, int value3, int value4) {
  return InContext([&](Context& c) {
    if (value3 != 1 || value4 != 1) return Result::Argument;
    std::vector<std::uint8_t>* flags = c.Selection(set);
    if (flags == nullptr) return Result::NotFound;
    // The lookup comes ahead of the write so that a number GetRecord does not know is never used
    // as an index.
    if (c.GetRecord(record) == nullptr) return Result::NotFound;
    (*flags)[record - 1] = 1;
    return Result::Ok;
  });
}

int GM_SelectFlagCount(int set, int value, int* count) {
  return InContext([&](Context& c) {
    if (set != 0 || value != 0 || count == nullptr) return Result::Argument;
    int n = 0;
    // Counts nonzero flags instead of summing them, so a flag adds one whatever nonzero value it
    // holds.
    for (std::uint8_t selected : *c.Selection(0)) n += selected != 0 ? 1 : 0;
    *count = n;
    return Result::Ok;
  });
}
