/*
 * Supplies fallbacks for alignment hooks that no layer has overridden: each notes that it ran and
 * returns false, so the caller sees nothing picked or listed. The two functions at the end share
 * one slot.
 */
#include "app/geometry/alignment/AlignmentHooks.h"

#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/HookSlot.h"

namespace marvek {

AlignmentHooks::~AlignmentHooks() = default;

bool AlignmentHooks::PickPoint(unsigned, CLocation&) {
  NoteDefaultRan("AlignmentHooks::PickPoint");
  return false;
}

bool AlignmentHooks::FillRoadSelection(CCancelDialog&) {
  NoteDefaultRan("AlignmentHooks::FillRoadSelection");
  return false;
}

bool AlignmentHooks::RunRoadSelection(int) {
  NoteDefaultRan("AlignmentHooks::RunRoadSelection");
  return false;
}

namespace {
HookSlot<AlignmentHooks>& Slot() {
  // Constructed on first use, so the order of static initialisation does not matter.
  static HookSlot<AlignmentHooks> slot;
  return slot;
}
}  // namespace

AlignmentHooks& AlignmentHooksInUse() { return Slot().InUse(); }

AlignmentHooks* SetAlignmentHooks(AlignmentHooks* hooks) { return Slot().Install(hooks); }

}  // namespace marvek
