#pragma once
// The application's shared bitmaps by number, and the power pictures of the status items.

inline namespace marvek_platform {
class CBitmap;
}
namespace marvek {
struct PowerStatus;
}

namespace marvek::ui {

// Bitmap `id` of the program's language file, loaded once and kept for the process; an empty
// bitmap object while the file has none (asked again at the next call; never null).
CBitmap* SharedBitmap(unsigned id);
// Drops every shared bitmap (the language file changed).
void ReleaseSharedBitmaps();

// The battery picture for a percentage: above 75, 51 to 75, 26 to 50, 6 to 25, 0 to 5 (255, no
// reading, counts as full).
CBitmap* GetBatteryBitmap(int percent);
// The mains picture when the AC line status is not 0, else the battery picture.
CBitmap* GetPowerBitmap(const marvek::PowerStatus& status);

}  // namespace marvek::ui
