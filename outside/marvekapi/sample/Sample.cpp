// A sample extension module, as another party would write one against the extension API: it
// logs what it is offered, refuses to store points coded "NOSTORE", marks the points it lets
// through in their first attribute string, asks before a measuring screen opens, warns on the
// map about a coarse position and notes in the staked point's second attribute string whether
// the stake was within tolerance.

#include <cstdint>
#include <string>

#include "outside/marvekapi/MarvekApi.h"

namespace {

constexpr std::uint32_t kYesNo = 4;
constexpr std::int32_t kYes = 6;
constexpr std::int32_t kStorePointSound = 0;
constexpr double kCoarsePrecision = 0.05;  // metres

// Set first in MRVE_Intialize, because Log passes it with each message.
std::uint32_t g_module = 0;
std::uint32_t g_registrations[4] = {};
// Tells whether a warning has been raised for the current run of coarse positions.
bool g_warningShown = false;

void Log(const std::u16string& message) { MRV_WriteLog(g_module, u"Info", message.c_str()); }

// Stops at the terminator or after `size` characters, so a field filled to its end is not read
// past.
std::u16string Field(const char16_t* text, std::size_t size) {
  std::u16string value;
  for (std::size_t i = 0; i < size && text[i] != u'\0'; ++i) value += text[i];
  return value;
}

// Logs before deciding, so refused points appear in the log too. The refusal returns before the
// attribute is written and the sound played. Attribute index 1 is the first string.
std::int32_t OnStorePoint(MRV_EVENTTYPE, void* data, void*) {
  auto* point = static_cast<MRV_STOREPOINTDATA*>(data);
  const std::u16string name = Field(point->name, 16);
  const std::u16string code = Field(point->code, 16);
  Log(u"Store point " + name + u" code " + code);
  if (code == u"NOSTORE") return 0;
  MRV_SetAttributeString(point->attributes, 1, u"Checked by the sample module");
  MRV_PlayProgramSound(kStorePointSound);
  return 1;
}

std::int32_t OnMeasureDialogOpen(MRV_EVENTTYPE, void*, void*) {
  // Pause and resume must stay paired: a return added between them would leave detection paused.
  // Any answer but yes, including 0 when no box could be shown, refuses the dialog.
  MRV_PauseAutoDetection(1);
  const std::int32_t answer = MRV_ShowMessageBox(u"Open the measuring screen?", u"Sample", kYesNo, u"Open", u"Skip");
  MRV_ResumeAutoDetection();
  return answer == kYes ? 1 : 0;
}

std::int32_t OnPosition(MRV_EVENTTYPE, void* data, void*) {
  const auto* position = static_cast<const MRV_POSITIONDATA*>(data);
  if (position->horizontalPrecision > kCoarsePrecision) {
    // The flag follows the result, so a pop-up that failed is tried again at the next position.
    // With precisions 0.08, 0.06 and 0.05, the first warns, the second adds nothing, and the third
    // clears the message because 0.05 is not above the limit.
    if (!g_warningShown) g_warningShown = MRV_ShowPopupMessage(u"Position coarser than 5 cm", 3000, nullptr) != 0;
  } else if (g_warningShown) {
    MRV_ClearPopupMessage();
    g_warningShown = false;
  }
  return 1;
}

std::int32_t OnStoreStake(MRV_EVENTTYPE, void* data, void*) {
  const auto* stake = static_cast<const MRV_STAKEDATA*>(data);
  MRV_STAKEREPORTINFO info{};
  // The size must be set before the call, as the record's contract asks.
  info.size = sizeof(info);
  if (!MRV_GetStakeReportInfo(stake->stakeReport, &info)) {
    Log(u"Stake report not readable");
    // An unreadable report does not block the stake: 1 lets it be stored, without a tolerance
    // note.
    return 1;
  }
  // Zeroed, so a failed read logs an empty text.
  char16_t first[MRV_ATTRIBUTE_LENGTH] = {};
  MRV_GetAttributeString(stake->attributes, 1, first, MRV_ATTRIBUTE_LENGTH);
  MRV_SetAttributeString(stake->attributes, 2, info.withinTolerance ? u"In tolerance" : u"Out of tolerance");
  Log(u"Staked point " + std::u16string(info.withinTolerance ? u"in" : u"out of") + u" tolerance; first attribute '" +
      first + u"'");
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t MRVE_Intialize(const MRV_INITDATA* init,
                                                                             std::uint32_t* version) {
  g_module = init->module;
  char16_t language[64] = {};
  // Must happen during this call, since the text handle stops answering afterwards. The buffer is
  // ended by hand on failure because it is logged next.
  if (!MRV_GetInitText(init->text, language, 64)) language[0] = u'\0';
  Log(u"Sample module started, language " + std::u16string(language));
  g_registrations[0] = MRV_RegisterEvent(g_module, MRV_EVENT_STOREPOINT, &OnStorePoint, nullptr);
  g_registrations[1] = MRV_RegisterEvent(g_module, MRV_EVENT_MEASUREDLGOPEN, &OnMeasureDialogOpen, nullptr);
  g_registrations[2] = MRV_RegisterEvent(g_module, MRV_EVENT_POSITION, &OnPosition, nullptr);
  g_registrations[3] = MRV_RegisterEvent(g_module, MRV_EVENT_STORESTAKE, &OnStoreStake, nullptr);
  *version = MRV_API_VERSION;
  return 1;
}

// Unregisters the handlers before the module goes, so that the program holds no pointers into it.
// The log line uses the argument, and g_module is cleared last.
extern "C" __attribute__((visibility("default"))) void MRVE_Destroy(std::uint32_t module) {
  for (std::uint32_t& registration : g_registrations) {
    MRV_UnregisterEvent(registration);
    registration = 0;
  }
  MRV_WriteLog(module, u"Info", u"Sample module stopped");
  g_module = 0;
}
