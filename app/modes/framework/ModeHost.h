#pragma once
// How a mode reaches its dialog: a table of callbacks and the host pointer, filled by the mode
// dialog, copied whole by the mode controller and from it into every mode it creates. Every
// entry is called with up to three arguments followed by the host pointer; what each entry does
// on the dialog's side belongs to the mode dialog.

#include <array>
#include <cstdint>

#include "app/foundation/values/Location.h"

class CMapCrossSection;

namespace marvek::modes {

using ModeHostCallback = std::intptr_t (*)(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* host);

// The entries of the table and their arguments. Pointers travel as integers: lists are the
// mode's `ModeBarList` or `CMapObjectList`, bars their `CFSToolbar`.
enum ModeHostEntry : int {
  kHostRunModeMenu = 0,          // mode menu
  kHostSetTitleBar = 1,          // the mode's toolbar becomes the dialog's title bar
  kHostSetTopBars = 2,           // bar list
  kHostSetLeftBars = 3,          // bar list
  kHostSetKeyBar = 4,            // key bar
  kHostSetMapObjects = 5,        // object list, or null: the plan map's temporary objects
  kHostHideSectionHint = 6,      // the cross-section map's hint text
  kHostShowSectionHint = 7,
  kHostSectionOptionA = 8,       // node selector handed to the section nodes
  kHostSectionOptionB = 9,       // centreline node marker hidden
  kHostSectionOptionC = 10,      // all node markers hidden
  kHostSetSectionMapObjects = 11,  // object list: the cross-section map's temporary objects
  kHostSetAlignmentLayerObject = 12,  // flag, reference-counted design object (or null)
  kHostSetViewState = 13,        // view state, view flags
  kHostPostMessage = 14,         // message, first parameter, second parameter
  kHostSendMessage = 15,         // message, first parameter, second parameter
  kHostSetSidePanel = 16,        // bar or null
  kHostSetMapPanel = 17,         // bar or null
  kHostShowPosition = 18,        // address of a ModeSectionPosition
  kHostShowSectionObject = 19,   // reference-counted cross-section object
  kHostIsCrossSectionViewActive = 20,
  kHostCloseCrossSectionView = 21,
  kHostShow3DView = 22,          // show flag; answers whether the dialog could
  kHostEnableLayout = 23,        // flag; true lays the dialog out
  kHostZoomExtents = 24,
  kHostSetActiveView = 25,       // view type
  kHostDisableSectionIcon = 26,
  kHostEnableSectionIcon = 27,
  kHostSingleLineSectionOn = 28,
  kHostSingleLineSectionOff = 29,
  kHostToggleFixedExtent = 30,   // entry 36 holds the same operation
  kHostUnmuteSidePanel = 31,
  kHostMuteSidePanel = 32,
  kHostShowPromptButtons = 33,
  kHostHidePromptButtons = 34,
  kHostSetFixedExtent = 35,      // address of an extents box
  kHostToggleFixedExtentToo = 36,
  kHostLayout = 37,
  kHostIsFixedExtent = 38,
  kHostShowTargetArrow = 39,
  kHostShowTargetLine = 40,
  kHostDialogFlag = 41,
};

struct ModeHostCallbacks {
  static constexpr int kEntries = 42;
  static constexpr int kPostMessage = kHostPostMessage;

  std::array<ModeHostCallback, kEntries> entries{};
  void* host = nullptr;
};

// The position object of host entry 18: where the cross-section view is cut and what it shows.
// The sender holds the section object across the call.
struct ModeSectionPosition {
  CLocation position{kNullValue, kNullValue, kNullValue};  // the section line's origin
  int index = 0;                       // nonzero: the section line runs reversed
  CMapCrossSection* section = nullptr;  // the cross-section drawn, or null
  double station = kNullValue;          // the section line's direction value; kept by the dialog
                                        // when no section object comes with it
  bool flag = false;                    // the alternate hint text of the section view
};

// What the mode controller needs of its dialog.
class ModeControllerHost {
 public:
  virtual ~ModeControllerHost() = default;
  virtual int GetFirstModeId() = 0;
  virtual int GetDefaultModeId() = 0;
  // Ends the modes with a result (1 OK, else cancel); true when the dialog accepted to end.
  virtual bool EndModes(int result) = 0;
  virtual void CancelModes() = 0;
  virtual void SetLayoutEnabled(bool enabled) = 0;
  virtual void Layout(int what, bool redraw) = 0;
  virtual void EndDialog(int result) = 0;
};

}  // namespace marvek::modes
