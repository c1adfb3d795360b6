/*
 * Holds the measuring method, height slot and icon style in use, and passes a slot's height to
 * where it is needed. Choosing a method picks its slot, and choosing a slot sends its height
 * either to the receiver's rover antenna or to the settings hooks as the target height. The height
 * button's image and text are derived from the same slot, so they follow the last choice.
 */
#include "app/gnss/MeasuringMethods.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/GnssState.h"
#include "app/shell/services/FSApp.h"
#include "app/ui/AppNotify.h"
#include "common/values/NullValue.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/CString.h"

namespace {

constexpr unsigned kHeightChangedEvent = 6;
constexpr int kFirstTotalStationSlot = 4;

int g_method = 0;
int g_slot = -1;
int g_iconStyle = 0;

}  // namespace

int MeasurementMode() { return g_method; }
int CurrentHeightSlot() { return g_slot; }

// Methods and slots number standing and driving in opposite order, so these pairs are swapped;
// mixing up the two numberings would apply the wrong height.
int HeightSlotOfMethod(int method) {
  switch (method) {
    case 0: return 2;
    case 2: return 0;
    case 4: return 6;
    case 6: return 4;
    default: return method;
  }
}

void SetMeasurementMode(int method) {
  g_method = method;
  SetAntennaHeightSlot(HeightSlotOfMethod(method));
}

void SetAntennaHeightSlot(int slot) {
  // Stored before the height is applied, so listeners to the height notification already see the
  // new slot. Method 0 arrives as slot 2 and sets the antenna; method 6 arrives as slot 4 and sets
  // the target.
  g_slot = slot;
  const double height = GetSlotHeight(slot);
  if (slot >= 0 && slot < kFirstTotalStationSlot) {
    ApplyRoverAntennaHeight(height);
  } else if (slot >= kFirstTotalStationSlot && slot <= 9) {
    marvek::settings::Hooks().SetTargetHeight(height);
  }
}

bool IsDrivingMeasurementMode(int method) { return method == 2 || method == 4; }

bool IsTrackingMeasurementMode(int method) {
  return method == 1 || method == 2 || method == 4 || method == 5 || method == 9;
}

double GetCurrentAntennaHeight() { return g_slot < 0 ? kNullValue : GetSlotHeight(g_slot); }

bool ApplyRoverAntennaHeight(double height) {
  // With no receiver, or during an operation, the antenna is left alone but the notification still
  // goes out.
  if (RTK_HRECEIVER receiver = GnssReceiver(); receiver && !IsGnssOperationUnderWay()) {
    // The antenna of the rover set-up with its measuring method's offsets, at the new height.
    RTK_ANTENNA antenna{};
    antenna.antennaType = gSite.AntennaType.Rover;
    antenna.methodIndex = 0;
    rtkGetAntennaParameters(receiver, &antenna);
    // Set after the record is fetched, so that the new height is the one sent.
    antenna.measuredHeight = height;
    if (!rtkSetRoverAntenna(receiver, &antenna)) return false;
  }
  marvek::ui::BroadcastNotify(kHeightChangedEvent, std::intptr_t{0});
  return true;
}

unsigned GetHeightBitmapId(bool alternative) {
  switch (g_slot) {
    // The driving slots are the ones with an alternative image.
    case 0:
    case 6: return alternative ? 15519 : 20542;
    case 1: return 20550;
    case 3: return 14384;
    case 4: return 14092;
    case 5: return 14093;
    case 7: return 14467;
    case 8: return 20648;
    case 9: return 20649;
    default: return 20551;
  }
}

HeightSlotImage GetHeightSlotImage(bool alternative) {
  return {GetHeightBitmapId(alternative), FormatHeight(GetCurrentAntennaHeight(), true)};
}

int ResetDisplayPrecisions() {
  const bool feetSite = gSite.Units.Distance != 0;
  const int feet = gAllSites.Units.FeetDisplayPrecision;
  ResetDisplayPrecisions(feetSite, feet);
  return gDisplayPrecision.distance;
}

int PositionIconStyle() { return g_iconStyle; }

bool SetPositionIconStyle(int style) {
  if (style < 0 || style > 7) return false;
  g_iconStyle = style;
  return true;
}

void ResetMeasuringMethods() {
  g_method = 0;
  g_slot = -1;
  g_iconStyle = 0;
}

namespace marvek::gnss {

// The :: reaches the free function; without it the method would call itself without end.
int GnssSettingsHooks::CurrentHeightSlot() { return ::CurrentHeightSlot(); }

void GnssSettingsHooks::ApplyRoverAntennaHeight(double height) { ::ApplyRoverAntennaHeight(height); }

}  // namespace marvek::gnss
