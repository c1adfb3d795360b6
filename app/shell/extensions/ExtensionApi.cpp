/*
 * Carries the calls that extension modules make through the callback table into the program.
 * Arguments arrive as plain numbers and pointers; module, attribute and report handles are looked
 * up by kind in the process's handle table before the object behind them is touched. Registrations
 * and log lines go on to the module objects and their list, popups to the shell hooks, and
 * auto-detection to the application object. The table must be handed over before a module loads,
 * since a module may call back during its initialization.
 */
#include "app/shell/extensions/ExtensionApi.h"

#include <cmath>
#include <cstring>

#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/report/StakeReport.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/HandleTable.h"
#include "platform/core/app/AppServices.h"

namespace {

// The block is one run of fixed-length strings without a table of offsets. Index 1 starts at unit
// 0 and index 3 at 2 * MRV_ATTRIBUTE_LENGTH.
char16_t* AttributeString(std::uint32_t attributes, std::uint32_t index) {
  if (index < 1 || index > MRV_ATTRIBUTE_COUNT) return nullptr;  // 0 and everything above 9
  auto* block = static_cast<char16_t*>(marvek::ProcessHandleTable().Get(attributes, MRV_HANDLE_ATTRIBUTES));
  return block ? block + (index - 1) * MRV_ATTRIBUTE_LENGTH : nullptr;
}

std::uint32_t RegisterEvent(std::uint32_t module, MRV_EVENTTYPE type, MRV_EVENTHANDLER handler, void* context) {
  CExtModule* owner = CExtModule::FromHandle(module);
  return owner ? owner->RegisterEvent(type, handler, context) : 0;
}

// A zero registration is turned away silently, while an unknown number other than zero also leaves
// an error in the log.
std::int32_t UnregisterEvent(std::uint32_t registration) {
  if (registration == 0) return 0;
  return UnregisterExtensionEvent(registration) ? 1 : 0;
}

std::int32_t ShowMessageBox(const char16_t* text, const char16_t* title, std::uint32_t type, const char16_t* yesText,
                            const char16_t* noText) {
  if (!text) return 0;
  const CString caption(title);
  // The low four bits of the type are passed on, so 0x34 arrives as 4. A null title is handed over
  // as no caption, which differs from an empty one.
  return RunMessageDlg(CString(text), type & 0xF, CString(yesText), CString(noText), title ? &caption : nullptr);
}

// The level is free text from the module and is not checked against the program's own levels. The
// line goes to the list that owns the module, or to the program's list if it has none.
void WriteLog(std::uint32_t module, const char16_t* level, const char16_t* message) {
  const CExtModule* owner = CExtModule::FromHandle(module);
  if (!owner || !level || !message) return;
  (owner->List() ? *owner->List() : ExtensionModuleList()).Log(owner, CString(level), CString(message));
}

void PauseAutoDetection(std::int32_t wait) {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(wait != 0, true);
}

void ResumeAutoDetection() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}

// A timeout of 0 shows nothing and returns 0. A null action becomes an empty function, so the hook
// can tell that there is nothing to run.
std::uint32_t ShowPopupMessage(const char16_t* text, std::int32_t timeoutMs, MRV_POPUPACTION action) {
  if (!text || text[0] == u'\0' || timeoutMs == 0) return 0;
  std::function<void()> run;
  if (action) run = action;
  marvek::shell::ShellHooksInUse().ShowMapPopupMessage(CString(text), timeoutMs, std::move(run));
  return GetTickCount();
}

std::int32_t ClearPopupMessage() {
  marvek::shell::ShellHooksInUse().ClearMapPopupMessage();
  return 1;
}

void PlayProgramSound(std::int32_t sound) {
  const int type = ExtensionSoundType(sound);
  if (type >= 0) PlayNotifySound(type);
}

// Text that is too long is cut to MRV_ATTRIBUTE_LENGTH - 1 units, which leaves room for the
// terminator and keeps the write out of the next attribute.
std::int32_t SetAttributeString(std::uint32_t attributes, std::uint32_t index, const char16_t* text) {
  char16_t* target = AttributeString(attributes, index);
  if (!target || !text) return 0;
  std::uint32_t i = 0;
  for (; i + 1 < MRV_ATTRIBUTE_LENGTH && text[i] != u'\0'; ++i) target[i] = text[i];
  target[i] = u'\0';
  return 1;
}

std::int32_t GetAttributeString(std::uint32_t attributes, std::uint32_t index, char16_t* buffer, std::uint32_t size) {
  const char16_t* source = AttributeString(attributes, index);
  if (!source || !buffer || size == 0) return 0;
  // As a bounded copy: the string, then terminators up to the last unit of the buffer.
  std::uint32_t i = 0;
  // The loop stops at the end of the buffer, the end of the attribute or the terminator, whichever
  // comes first. With size 4, "ABCDEF" gives "ABC" and a terminator; with size 8, "AB" is followed
  // by six terminators.
  for (; i + 1 < size && i + 1 < MRV_ATTRIBUTE_LENGTH && source[i] != u'\0'; ++i) buffer[i] = source[i];
  for (; i < size; ++i) buffer[i] = u'\0';
  return 1;
}

std::int32_t GetStakeReportInfo(std::uint32_t stakeReport, MRV_STAKEREPORTINFO* info) {
  // The table stores untyped pointers, so whoever adds a stake report must add it as a
  // StakeReportSource pointer for this cast to hold. The caller sets info->size beforehand; a
  // larger record is accepted and a smaller one refused.
  const auto* report = static_cast<const marvek::sitedata::StakeReportSource*>(marvek::ProcessHandleTable().Get(stakeReport, MRV_HANDLE_STAKEREPORT));
  if (!report || !info || info->size < sizeof(MRV_STAKEREPORTINFO)) return 0;
  const CLocation design = report->DesignPosition();
  const CLocation measured = report->MeasuredPosition();
  info->designX = design.x;
  info->designY = design.y;
  info->designZ = design.z;
  info->measuredX = measured.x;
  info->measuredY = measured.y;
  info->measuredZ = measured.z;
  info->verticalDifference = GetStakeCutFill(*report);
  // A distance to or from an unset position is unset, not a distance to the null value.
  const bool planar = !IsNullValue(design.x) && !IsNullValue(design.y) && !IsNullValue(measured.x) &&
                      !IsNullValue(measured.y);
  // From design (100, 200) to measured (103, 204) the distance is 5. Heights play no part, so an
  // unset height does not make it unset.
  info->horizontalDistance = planar ? std::hypot(measured.x - design.x, measured.y - design.y) : kNullValue;
  const SYSTEMTIME time = report->MeasurementTime();
  static_assert(sizeof(time) == sizeof(info->values));
  std::memcpy(info->values, &time, sizeof(info->values));
  // Set beforehand so that the fields hold the null value if the report has no line values to
  // give; the same goes for station and offset below.
  info->lineStation = kNullValue;
  info->lineOffset = kNullValue;
  report->GetLineStationOffset(info->lineStation, info->lineOffset);
  info->station = kNullValue;
  info->offset = kNullValue;
  report->GetStationOffset(info->station, info->offset);
  info->withinTolerance = report->IsWithinHorzTolerance() ? 1 : 0;
  return 1;
}

// The entries are matched to the table's fields by position, so their order must follow
// MRV_CALLBACKS.
const MRV_CALLBACKS kCallbacks = {
    &RegisterEvent,      &UnregisterEvent,   &ShowMessageBox,   &WriteLog,
    &PauseAutoDetection, &ResumeAutoDetection, &ShowPopupMessage, &ClearPopupMessage,
    &PlayProgramSound,   &SetAttributeString, &GetAttributeString, &GetStakeReportInfo,
};

}  // namespace

// The module's number is an index into the list: 0 gives 3, 3 gives 0 and 6 gives 8. Since 0 is a
// real sound type, -1 stands for none, as for 7 or a negative number.
int ExtensionSoundType(std::int32_t sound) {
  static constexpr int kTypes[] = {3, 1, 2, 0, 5, 6, 8};
  return sound >= 0 && sound < static_cast<std::int32_t>(std::size(kTypes)) ? kTypes[sound] : -1;
}

const MRV_CALLBACKS& ExtensionCallbacks() { return kCallbacks; }

void InitializeExtensionApi() {
  const MRV_CALLBACKS table = kCallbacks;  // the library copies what it keeps
  InitializeAPI_Internal(&table);
}
