#pragma once
// The measuring method in use and its height slot, the antenna and target heights of the slots,
// the rover antenna height handed to the receiver, the height button's image, the display
// precisions of a newly opened site and the position-icon style.
//
// Measuring methods: 0 GNSS standing, 1 walking, 2 driving, 3 static, 4 total-station driving,
// 5 walking, 6 standing, 7 averaging, 8 reflectorless single shot, 9 reflectorless tracking.
// Height slots: 0 GNSS driving, 1 walking, 2 standing, 3 static, 4 total-station standing,
// 5 walking, 6 driving, 7 averaging, 8 and 9 the reflectorless targets.
//
// User-interface thread only.

#include "app/foundation/settings/SettingsHooks.h"
#include "app/shell/services/AppBackends.h"
#include "platform/core/PlatformNames.h"  // CString

// The measuring method in use (0 at start) and the height slot in use (-1 until a method or a
// slot is chosen).
int MeasurementMode();
int CurrentHeightSlot();
// The height slot of a method: 0 gives 2, 2 gives 0, 4 gives 6, 6 gives 4, the others their own.
int HeightSlotOfMethod(int method);
// Makes the method current and applies the height of its slot (SetAntennaHeightSlot).
void SetMeasurementMode(int method);
// Makes the slot current and applies its height: a GNSS slot's to the receiver's rover antenna
// (ApplyRoverAntennaHeight), a total-station slot's as the target height (the settings' hooks).
void SetAntennaHeightSlot(int slot);
bool IsDrivingMeasurementMode(int method);   // 2 and 4
bool IsTrackingMeasurementMode(int method);  // 1, 2, 4, 5 and 9

// The height of the slot in use: the site's, else the installation's; the null value while no
// slot is in use or neither has one.
double GetCurrentAntennaHeight();

// Puts the height into the connected receiver's rover antenna record when no receiver operation
// is under way (false when the receiver refuses it); then tells the application (notification 6,
// data 0) and returns true. Without a receiver only the notification goes out.
bool ApplyRoverAntennaHeight(double height);

// The height button's image for the slot in use: slots 0 and 6 20542 (15519 for the alternative
// image), 1 20550, 3 14384, 4 14092, 5 14093, 7 14467, 8 20648, 9 20649, any other 20551.
unsigned GetHeightBitmapId(bool alternative);
// What a height button shows: its image and the height of the slot in use with its unit.
struct HeightSlotImage {
  unsigned bitmapId;
  CString heightText;
};
HeightSlotImage GetHeightSlotImage(bool alternative = false);

// The display precisions of a newly opened site: 3 in a metre site, in a feet site the
// installation's "FeetDisplayPrecision" (3 when outside 0 to 3); the angle precision and the
// station format stay. Returns the precision set.
int ResetDisplayPrecisions();

// The style of the current-position icon on the map, 0 to 7 (0 at start); other values are refused.
int PositionIconStyle();
bool SetPositionIconStyle(int style);

// Resets the method, the slot and the icon style as at start (tests, and a new start).
void ResetMeasuringMethods();

namespace marvek::gnss {

// The settings setters' hooks with the GNSS operation's part: the height slot in use and the
// rover antenna height; the rest is the shell's.
class GnssSettingsHooks : public shell::ShellSettingsHooks {
 public:
  int CurrentHeightSlot() override;
  void ApplyRoverAntennaHeight(double height) override;
};

}  // namespace marvek::gnss
