/*
 * Passes calls from extension modules on to the program through one shared table of function
 * pointers. Each forwarding function takes a copy of the table under a lock, tests its own entry
 * and calls it with the arguments unchanged. The text reader at the top works without the table
 * and resolves its handle in the process's handle table.
 */
#include "outside/marvekapi/MarvekApi.h"

#include <mutex>

#include "platform/core/HandleTable.h"

namespace {

// The program's table, as it handed it over; empty until then.
std::mutex g_lock;
// Value-initialised, so each pointer starts null; the null tests below depend on that.
MRV_CALLBACKS g_callbacks{};

// Returns a copy so that the lock is free again before a callback runs. A message box or an event
// handler may lead back into this library, and std::mutex must not be locked twice by one thread.
MRV_CALLBACKS Callbacks() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_callbacks;
}

}  // namespace

// The struct is copied, so the caller need not keep it, but the functions it points to must stay
// callable. A call that already holds its copy finishes with the old table.
MRV_API void InitializeAPI_Internal(const MRV_CALLBACKS* callbacks) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_callbacks = callbacks ? *callbacks : MRV_CALLBACKS{};
}

MRV_API std::int32_t MRV_GetInitText(std::uint32_t text, char16_t* buffer, std::uint32_t size) {
  // On a 0 result the buffer is left untouched, so callers must not read it then.
  if (!buffer || size == 0) return 0;
  // The program adds the text to the table for the time of the "MRVE_Intialize" call only.
  const auto* source = static_cast<const char16_t*>(marvek::ProcessHandleTable().Get(text, MRV_HANDLE_TEXT));
  if (!source) return 0;
  std::uint32_t i = 0;
  // Keeps one place for the terminator: with size 4, "German" becomes "Ger" and still answers 1.
  // With size 1 just the terminator is written.
  for (; i + 1 < size && source[i] != u'\0'; ++i) buffer[i] = source[i];
  buffer[i] = u'\0';
  return 1;
}

// A result of 0 can come from a missing entry or from the callback itself; the caller cannot tell
// which.
MRV_API std::uint32_t MRV_RegisterEvent(std::uint32_t module, MRV_EVENTTYPE type, MRV_EVENTHANDLER handler,
                                        void* context) {
  const MRV_CALLBACKS c = Callbacks();
  return c.RegisterEvent ? c.RegisterEvent(module, type, handler, context) : 0;
}

MRV_API std::int32_t MRV_UnregisterEvent(std::uint32_t registration) {
  const MRV_CALLBACKS c = Callbacks();
  return c.UnregisterEvent ? c.UnregisterEvent(registration) : 0;
}

MRV_API std::int32_t MRV_ShowMessageBox(const char16_t* text, const char16_t* title, std::uint32_t type,
                                        const char16_t* yesText, const char16_t* noText) {
  const MRV_CALLBACKS c = Callbacks();
  return c.ShowMessageBox ? c.ShowMessageBox(text, title, type, yesText, noText) : 0;
}

MRV_API void MRV_WriteLog(std::uint32_t module, const char16_t* level, const char16_t* message) {
  const MRV_CALLBACKS c = Callbacks();
  if (c.WriteLog) c.WriteLog(module, level, message);
}

MRV_API void MRV_PauseAutoDetection(std::int32_t wait) {
  const MRV_CALLBACKS c = Callbacks();
  if (c.PauseAutoDetection) c.PauseAutoDetection(wait);
}

MRV_API void MRV_ResumeAutoDetection() {
  const MRV_CALLBACKS c = Callbacks();
  if (c.ResumeAutoDetection) c.ResumeAutoDetection();
}

MRV_API std::uint32_t MRV_ShowPopupMessage(const char16_t* text, std::int32_t timeoutMs, MRV_POPUPACTION action) {
  const MRV_CALLBACKS c = Callbacks();
  return c.ShowPopupMessage ? c.ShowPopupMessage(text, timeoutMs, action) : 0;
}

MRV_API std::int32_t MRV_ClearPopupMessage() {
  const MRV_CALLBACKS c = Callbacks();
  return c.ClearPopupMessage ? c.ClearPopupMessage() : 0;
}

MRV_API void MRV_PlayProgramSound(std::int32_t sound) {
  const MRV_CALLBACKS c = Callbacks();
  if (c.PlayProgramSound) c.PlayProgramSound(sound);
}

MRV_API std::int32_t MRV_SetAttributeString(std::uint32_t attributes, std::uint32_t index, const char16_t* text) {
  const MRV_CALLBACKS c = Callbacks();
  return c.SetAttributeString ? c.SetAttributeString(attributes, index, text) : 0;
}

// Without a callback the buffer is not written, so a caller that ignores the result should clear
// it first.
MRV_API std::int32_t MRV_GetAttributeString(std::uint32_t attributes, std::uint32_t index, char16_t* buffer,
                                            std::uint32_t size) {
  const MRV_CALLBACKS c = Callbacks();
  return c.GetAttributeString ? c.GetAttributeString(attributes, index, buffer, size) : 0;
}

MRV_API std::int32_t MRV_GetStakeReportInfo(std::uint32_t stakeReport, MRV_STAKEREPORTINFO* info) {
  const MRV_CALLBACKS c = Callbacks();
  return c.GetStakeReportInfo ? c.GetStakeReportInfo(stakeReport, info) : 0;
}
