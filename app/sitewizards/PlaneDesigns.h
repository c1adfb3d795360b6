#pragma once
// A plane defined on site in place of a loaded design: its dialogs (through DesignFlowHooks),
// its parameters and offsets kept in the work order, and, when the operator asks, the plane
// saved as a design on a memory card for machine control: a folder named after the design
// holding the plane design file "<name>.rdx" and, when wanted, a copy of the current design's
// background drawing as "<name>.BG.DXF".

class FSPlane;
class FSLevelPlane;
class FSSlopingPlane;
class FSThreePointPlane;

namespace marvek {

enum : int {
  IDS_NO_MEMORY_CARD_FOLDER = 42000,
  IDS_REPLACE_CARD_DESIGN = 42001,
  IDS_CARD_DESIGN_NOT_DELETED = 42002,
};

// The level plane's dialog; the plane and its offsets kept in the work order under a wait
// cursor, then saved as a design when its option asks. False for no plane or a cancel.
bool DefineLevelPlane(FSLevelPlane* plane);
// The sloping or three-point plane's wizard; the offsets kept under the plane's name, then saved
// as a design when the offset page asks. False for no plane or a cancel (nothing is kept then).
bool DefineSlopingPlane(FSSlopingPlane* plane);
bool DefineThreePointPlane(FSThreePointPlane* plane);

// The plane as a design on the memory card: the new-design dialog (the current design's name
// proposed; its background box offered when the design folder holds a drawing, the first "*.dxf"
// that is neither "*.surface.dxf" nor "*.avoid.dxf"), the card's folder for the name (text 42000
// when none is chosen), an existing folder replaced after Yes to 42001 (42002 when it cannot be
// deleted) or another name asked for after No, the folder made, the plane design file written
// (the document tells how it went), the drawing copied with its times. False for no plane, a
// cancel or a folder that cannot be had.
bool SavePlaneAsDesign(FSPlane* plane);

}  // namespace marvek
