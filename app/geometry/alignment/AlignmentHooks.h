#pragma once
// What the alignment screens ask of the layers above the design geometry: the map rebuilding its
// cross-section layer and the point picker (the modes), the editor of the vertical design offset
// (the shell) and the road selection (the road stakeout). Those layers install their hooks (a
// layer derives from the hooks of the layer below it and overrides its own part); the defaults
// leave the map alone, pick no point, keep the offset and list no road.

#include "app/foundation/util/DefaultRan.h"

struct CLocation;
class CCancelDialog;

namespace marvek {

class AlignmentHooks {
 public:
  virtual ~AlignmentHooks();
  // The map's cross-section layer of the current road again, when cross-sections are shown;
  // false when it could not be built.
  virtual bool RebuildCrossSectionLayer() {
    NoteDefaultRan("AlignmentHooks::RebuildCrossSectionLayer");
    return true;
  }
  // The point picker over the points of the kinds in `kinds`, with both of its selection
  // options; true with the chosen point's position.
  virtual bool PickPoint(unsigned kinds, CLocation& point);
  // Edits the vertical design offset; true unless the operator cancelled.
  virtual bool EditVerticalOffset() {
    NoteDefaultRan("AlignmentHooks::EditVerticalOffset");
    return true;
  }
  // Fills the road selection from the current road design while `progress` is shown; false
  // when no road can be listed.
  virtual bool FillRoadSelection(CCancelDialog& progress);
  // Runs the filled road selection with road `preselected` marked (-1: none); true when the
  // operator chose a road, which is the current road then.
  virtual bool RunRoadSelection(int preselected);
};

AlignmentHooks& AlignmentHooksInUse();
// Installs hooks (not owned); null restores the defaults. Returns the previous ones.
AlignmentHooks* SetAlignmentHooks(AlignmentHooks* hooks);

}  // namespace marvek
