#pragma once
// What the map asks of the GNSS operation: whether a position is being handed to the position
// handlers (the target line and the guide arrow wait for it), the position-icon style with the
// images of the current position, and the map's place in the position handler list. The default
// is quiet: no dispatch, style 0 without images, no registration. The application installs the
// GNSS operation's answer. User-interface thread only.

#include "app/foundation/util/DefaultRan.h"

class CFSMap;

class CMapGnss {
 public:
  virtual ~CMapGnss() = default;
  // True while the dispatcher hands a position to the handlers (its nesting count is not 0).
  virtual bool IsDispatchingPosition() {
    marvek::NoteDefaultRan("CMapGnss::IsDispatchingPosition");
    return false;
  }
  // The position-icon style, 0 to 7; 0 and 6 are the driving styles, whose image turns with the
  // heading and has no direction marker beside it.
  virtual int GetPositionIconStyle() {
    marvek::NoteDefaultRan("CMapGnss::GetPositionIconStyle");
    return 0;
  }
  // The bitmap resource of the current-position image for a style, in its cross-section variant
  // when `sectionVariant`; 0 when the style has none.
  virtual unsigned GetPositionIconId(int style, bool sectionVariant) {
    marvek::NoteDefaultRan("CMapGnss::GetPositionIconId");
    (void)style;
    (void)sectionVariant;
    return 0;
  }
  // The bitmap resource of the direction marker drawn at the current position beside the image
  // of the other styles; 0 when none.
  virtual unsigned GetDirectionMarkerId() {
    marvek::NoteDefaultRan("CMapGnss::GetDirectionMarkerId");
    return 0;
  }
  // Puts the map into the position handler list (CFSMap::OnGpsPosition receives the positions),
  // and takes it out.
  virtual void RegisterPositionHandler(CFSMap& map) {
    marvek::NoteDefaultRan("CMapGnss::RegisterPositionHandler");
    (void)map;
  }
  virtual void UnregisterPositionHandler(CFSMap& map) {
    marvek::NoteDefaultRan("CMapGnss::UnregisterPositionHandler");
    (void)map;
  }
};

// The GNSS operation in force; never null.
CMapGnss& MapGnssInUse();
// Installs one (not owned); null restores the quiet default. Returns the previous one (null when
// the default was in force).
CMapGnss* SetMapGnss(CMapGnss* gnss);
