/*
 * Builds the icon, bitmap, text and font stock that screens draw from, and turns setting values
 * and engine error codes into texts. Icons, program bitmaps and texts sit in three process-wide
 * maps keyed by resource number. The loading pass fills them ahead of use, and the lookups fill
 * any missing entry on demand, so a lookup also works before loading or after release. Pointers
 * and references handed out point into those maps and end with the release. The functions for
 * units, directions, intervals and errors keep no state of their own and mostly choose a text
 * number.
 */
#include "app/ui/SharedResources.h"

#include <map>
#include <memory>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/Sounds.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek::ui {
namespace {

constexpr unsigned kSmallIcons[] = {310, 20049, 20007, 20006, 20608, 20607, 14032, 14148, 14147, 14216};
constexpr unsigned kLargeIcon = 14410;

// The application's bitmaps; true marks the program bitmaps (ZtBitmap).
constexpr std::pair<unsigned, bool> kBitmaps[] = {
    {20544, true},  {20545, false}, {14120, false}, {20706, false}, {20707, false}, {14117, false}, {20600, false},
    {20548, false}, {20546, false}, {20547, false}, {20549, false}, {20598, false}, {20587, false}, {20588, false},
    {20599, false}, {20605, true},  {20615, false}, {20698, false}, {20616, true},  {20686, false}, {20687, false},
    {14036, false}, {14037, true},  {14051, false}, {14138, false}, {14201, false}, {14202, false}, {14203, false},
    {14139, false}, {14136, false}, {14137, false}, {14169, true},  {14168, true},  {14484, true},  {14200, true},
    {14282, true},  {14287, true},  {14277, false}, {14328, true},  {14333, true},  {14334, true},  {14206, false},
    {14205, false}};

constexpr unsigned kPreloadedTexts[] = {
    5301, 5302, 5614, 12014, 5613, 5043, 5047, 5045, 5049, 5044, 5050, 5046, 5048, 5042, 5051, 12011, 12010,
    12009, 5304, 6164, 5200, 7144, 6582, 5032, 6575, 6576, 15078, 15077, 6540,
    7112, 5628, 12013, 5629, 5630, 7009, 5631, 5632, 5805, 12022, 5151, 66, 67, 68, 69, 70, 71, 72, 73, 74,
    75, 76, 77, 78, 82, 83, 79, 81, 80, 8093, 86, 87, 84, 85};

// Clockwise from north, so the table position is the compass index: index 3, south-east, gives
// text 5046.
constexpr unsigned kCompassTexts[8] = {5043, 5044, 5045, 5046, 5047, 5048, 5049, 5050};

// The map is a local static, built at the first call, so it exists even when another static's
// constructor asks for an icon.
std::map<unsigned, std::unique_ptr<IconHandle>>& Icons() {
  static std::map<unsigned, std::unique_ptr<IconHandle>> icons;
  return icons;
}

std::map<unsigned, std::unique_ptr<ZtBitmap>>& ZtBitmaps() {
  static std::map<unsigned, std::unique_ptr<ZtBitmap>> bitmaps;
  return bitmaps;
}

// A std::map keeps its elements in place when others are added, which lets PreloadedText hand out
// references into it.
std::map<unsigned, CString>& Texts() {
  static std::map<unsigned, CString> texts;
  return texts;
}

CString TextOrEmpty(bool known, unsigned id) { return known ? LoadResString(id) : CString(); }

}  // namespace

// Calling this again replaces the icon holders, so icon pointers taken earlier end there, while
// texts already held are kept as they are. To reload everything from a changed language file,
// ReleaseSharedResources has to run first.
void LoadSharedResources(bool nonAntialiasedFonts) {
  LoadSharedFonts(nonAntialiasedFonts);
  for (unsigned id : kSmallIcons) {
    auto icon = std::make_unique<IconHandle>();
    LoadIconForScreen(id, *icon);
    Icons()[id] = std::move(icon);
  }
  auto large = std::make_unique<IconHandle>();
  large->Load(32, 32, nullptr, kLargeIcon);
  Icons()[kLargeIcon] = std::move(large);
  for (const auto& [id, program] : kBitmaps) {
    // Preloading goes through the same lookups that screens use, so both ways end in the same
    // entry.
    if (program)
      SharedZtBitmap(id);
    else
      SharedBitmap(id);
  }
  for (unsigned id : kPreloadedTexts) PreloadedText(id);
  LoadAppSounds();
}

// Every pointer or reference obtained from the lookups here is dead after this; callers must ask
// again instead of keeping them across a release.
void ReleaseSharedResources() {
  ReleaseSharedFonts();
  Icons().clear();
  ZtBitmaps().clear();
  ReleaseSharedBitmaps();
  Texts().clear();
}

bool LoadIconForScreen(unsigned id, IconHandle& icon) { return icon.Load(16, 16, nullptr, id); }

// The holder stays in the map even when its load failed, so a failed icon is not tried again until
// a release or a new loading pass. The large icon needs its own branch here to come back at 32 by
// 32 after a release.
IconHandle* SharedIcon(unsigned id) {
  auto& slot = Icons()[id];
  if (!slot) {
    slot = std::make_unique<IconHandle>();
    if (id == kLargeIcon)
      slot->Load(32, 32, nullptr, id);
    else
      LoadIconForScreen(id, *slot);
  }
  return slot.get();
}

ZtBitmap* SharedZtBitmap(unsigned id) {
  auto& slot = ZtBitmaps()[id];
  if (!slot) slot = std::make_unique<ZtBitmap>();
  // Unlike an icon, a bitmap without a handle is tried again at each call, in the same object, so
  // pointers handed out earlier see it once it loads.
  if (!slot->GetSafeHandle()) AttachResourceBitmap(slot.get(), id);  // missing until a file has it
  return slot.get();
}

// The search comes first so that LoadResString runs only for a text not yet held. Whatever it
// returns is kept, an empty text included.
const CString& PreloadedText(unsigned id) {
  auto& texts = Texts();
  auto it = texts.find(id);
  if (it == texts.end()) it = texts.emplace(id, LoadResString(id)).first;
  return it->second;
}

CString GetCompassPointText(int index) { return PreloadedText(kCompassTexts[index]); }

CString GetOperatorName() { return gAllSites.Operator.Name; }

CString GetDataFolderName() { return LoadResString(5678); }

CString GetDistanceUnitText() {
  switch (GetCurrentUnitContext().GetDistanceUnit()) {
    case 0: return LoadResString(12010);
    case 1: return LoadResString(12026);
    case 2: return LoadResString(12011);
    default: return CString();
  }
}

CString GetDistanceUnitName(int index) {
  constexpr unsigned kNames[] = {12016, 6518, 5019};
  // Both arguments are evaluated before TextOrEmpty runs, so the table read needs its own range
  // test; the first argument alone would not stop a read outside the table.
  return TextOrEmpty(index >= 0 && index < 3, index >= 0 && index < 3 ? kNames[index] : 0);
}

CString GetAngleUnitText(int unit) {
  if (unit == 0) return LoadResString(12015);
  if (unit == 1) return LoadResString(5007);
  return CString();
}

CString GetGridDirectionText(int direction) {
  // Direction 1 gives text 7923 and direction 4 gives 7926; outside that range the computed number
  // is not used.
  return TextOrEmpty(direction >= 1 && direction <= 4, 7922 + static_cast<unsigned>(direction));
}

// 300 seconds is 5 whole minutes and in the list, so it shows as minutes. 90 seconds leaves a
// remainder of 30, and 900 seconds is 15 minutes, which is not in the list, so both show as
// seconds, as does 0.
CString FormatIntervalText(int seconds) {
  CString text;
  if (seconds % 60 == 0) {
    const int minutes = seconds / 60;
    for (int whole : {1, 5, 10, 20, 30, 40, 60, 90, 120}) {
      if (minutes == whole) {
        text.Format(LoadResString(5693), minutes);
        return text;
      }
    }
  }
  text.Format(LoadResString(5676), seconds);
  return text;
}

// The numbers follow no single offset: codes 1 to 12 that have a text add 7900, 18 gives 7915, and
// 30 to 34 add 7899. A new code therefore needs its own case.
unsigned DesignEngineErrorTextId(int code) {
  switch (code) {
    case 1: return 7901;
    case 2: return 7902;
    case 3: return 7903;
    case 7: return 7907;
    case 9: return 7909;
    case 10: return 7910;
    case 11: return 7911;
    case 12: return 7912;
    case 18: return 7915;
    case 30: return 7929;
    case 31: return 7930;
    case 32: return 7931;
    case 33: return 7932;
    case 34: return 7933;
    default: return 7921;
  }
}

CString GetDesignEngineErrorText(int code) { return LoadResString(DesignEngineErrorTextId(code)); }

void ShowDesignEngineError(int code) {
  CString text;
  text.Format(LoadResString(5052), GetDesignEngineErrorText(code));
  ShowMessage(text, MB_OK | MB_ICONERROR);
}

}  // namespace marvek::ui
