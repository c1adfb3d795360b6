#pragma once
// The face change of the connected total station, with the wait text the controller shows while
// the instrument turns and, on instruments of the newer platform, a message picture on the
// instrument's own display (or the clearing of one shown earlier).
//
// The connected instrument is reached through TsFaceInstrument: total-station operation installs
// the source of the current connection with SetTsFaceInstrumentSource; until it does, no total
// station is connected.
//
// ChangeTsFaceWithWait runs on the user-interface thread; ChangeTsFace on the user-interface
// thread or on the point-monitoring thread. Either waits one second of the program's clock,
// dispatching the calling thread's messages meanwhile.

#include <cstdint>

#include "platform/core/CString.h"

class CCancelDialog;
class MonoDisplayImage;
inline namespace marvek_platform {
class CFont;
}

namespace marvek::coordsys {

// What the face change asks of the current total-station connection.
class TsFaceInstrument {
 public:
  virtual ~TsFaceInstrument();
  // Turns the instrument to its other face; false when it refused or failed.
  virtual bool Flip(bool flag) = 0;
  // The instrument is of the newer platform, whose display takes pictures.
  virtual bool IsNerixInstrument() = 0;
  // The display operations; each does nothing and answers true while the connection's display
  // switch is off.
  virtual bool ClearDisplay() = 0;
  virtual bool UpdateDisplay() = 0;
  virtual bool DrawBitmapOnDisplay(int x, int y, int width, int height, const std::uint8_t* bytes) = 0;
};

// Answers the current connection, or null when no total station is connected.
using TsFaceInstrumentSource = TsFaceInstrument* (*)();

// Installs the source (null: no total station is ever connected). Returns the one before.
TsFaceInstrumentSource SetTsFaceInstrumentSource(TsFaceInstrumentSource source);
TsFaceInstrument* CurrentTsFaceInstrument();

// The text shown while the instrument turns, and the picture's text.
inline constexpr unsigned kFaceChangeWaitTextId = 5947;
inline constexpr unsigned kFaceChangePictureTextId = 14126;
// The shared font made from text 14125: the instrument-display font.
inline constexpr int kInstrumentDisplayFont = 12;
// How long the face change waits after the turn, in milliseconds.
inline constexpr unsigned kFaceChangeWaitMs = 1000;

// Shows text 5947 (in `dialog` when given, else in a wait dialog that stays open for the call),
// then ChangeTsFace.
bool ChangeTsFaceWithWait(CCancelDialog* dialog, bool showPicture, bool skipDisplay);

// Turns the current instrument to its other face; true when it did. Without a connection: false
// at once. Otherwise after the turn, when it succeeded on a newer-platform instrument and the
// display is not skipped: with `showPicture` the display is cleared, the picture of text 14126
// drawn and shown, and the display message flag set; without it, once a picture has been shown
// in this run, the display is cleared and updated. Then the one-second wait, on every path.
bool ChangeTsFace(bool showPicture, bool skipDisplay);

// A picture has been sent to an instrument's display in this run (never cleared by the program).
bool TsDisplayMessageShown();
// Clears the flag, for tests that need a run without a picture.
void ResetTsDisplayMessageForTests();

// Draws `text` black on white into a 96 by 48 monochrome bitmap from its top-left corner (lines
// broken only at the text's line breaks, no prefix characters, clipped), in `font` when it has a
// handle, and copies it into `picture`: pixel (x, y) dark where the drawing is black.
void RenderTextToDisplayBitmap(CFont* font, MonoDisplayImage& picture, const CString& text);

}  // namespace marvek::coordsys
