/*
 * Loads bitmaps on first use and keeps them in a map by number. The pointers handed out stay valid
 * until ReleaseSharedBitmaps, since adding entries to the map does not move the existing ones.
 */
#include "app/ui/SharedImages.h"

#include <map>
#include <memory>

#include "app/ui/BundleImages.h"
#include "platform/core/system/Power.h"
#include "platform/ui/Dc.h"

namespace marvek::ui {
namespace {

constexpr unsigned kBatteryBitmaps[] = {20600, 20548, 20546, 20547, 20549};  // full to empty
constexpr unsigned kMainsBitmap = 20599;

std::map<unsigned, std::unique_ptr<CBitmap>>& Bitmaps() {
  static std::map<unsigned, std::unique_ptr<CBitmap>> bitmaps;
  return bitmaps;
}

}  // namespace

CBitmap* SharedBitmap(unsigned id) {
  auto& slot = Bitmaps()[id];
  if (!slot) slot = std::make_unique<CBitmap>();
  if (!slot->GetSafeHandle()) slot->Attach(LoadProgramBitmap(id));  // missing until a file has it
  return slot.get();
}

void ReleaseSharedBitmaps() { Bitmaps().clear(); }

CBitmap* GetBatteryBitmap(int percent) {
  int band = 4;
  // The bounds belong to the lower band: 76 shows the full battery, 75 the next one, 6 the fourth
  // and 5 the empty one.
  if (percent > 75) band = 0;
  else if (percent > 50) band = 1;
  else if (percent > 25) band = 2;
  else if (percent > 5) band = 3;
  return SharedBitmap(kBatteryBitmaps[band]);
}

CBitmap* GetPowerBitmap(const marvek::PowerStatus& status) {
  if (status.acLineStatus != 0) return SharedBitmap(kMainsBitmap);
  return GetBatteryBitmap(status.batteryLifePercent);
}

}  // namespace marvek::ui
