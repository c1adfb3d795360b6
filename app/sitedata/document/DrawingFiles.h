#pragma once
// What the site readers need of the drawing format: reading a drawing file, deleting a drawing
// and taking the point blocks out of one. The exchange formats implement it over their DXF
// model (app/formats/dxf/SiteDrawingFiles.h) and the application installs that at start; tests
// install a double. Until one is installed, no drawing can be read.

#include <vector>

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

class CDxfFile;

namespace marvek {

// One point block of a drawing: an insert of the block "POINT" with a non-empty name.
struct DrawingPointBlock {
  CString name;         // the attribute "POINT_NUMBER"
  CString description;  // the attribute "DESCRIPTION"
  CString layer;        // the insert's layer name
  CLocation position;   // the insert point, in the drawing's units
};

class DrawingFiles {
 public:
  virtual ~DrawingFiles();
  // Reads a drawing; 0 with the new drawing (owned by the caller), or the reader's non-zero
  // result (30038 for a missing file) with `drawing` null. `damaged` tells whether parts of the
  // file that was read had to be passed over.
  virtual int Read(const CString& path, bool isXNorthing, CDxfFile*& drawing, bool& damaged) = 0;
  virtual void Delete(CDxfFile* drawing) = 0;
  // Removes every point block from the model space, walking it from its last entity to its
  // first, and returns them in that order.
  virtual void TakePointBlocks(CDxfFile& drawing, std::vector<DrawingPointBlock>& blocks) = 0;
};

// The one in use; never null.
DrawingFiles& GetDrawingFiles();
// Installs one (not owned); null restores the default that reads nothing. Returns the previous.
DrawingFiles* SetDrawingFiles(DrawingFiles* files);

}  // namespace marvek

// Loads a drawing with the loading status shown; a drawing that cannot be read is reported to
// the operator with its path and gives null. A damaged drawing is loaded, with a warning.
CDxfFile* LoadDrawingFile(const CString& path);
