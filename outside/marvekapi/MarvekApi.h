#pragma once
// The extension API: what the field program and its extension modules ("MRVE_*.so" in the
// program's folder) share. The program hands the library its table of twelve callbacks once at
// start-up (InitializeAPI_Internal); modules call the library's MRV_ functions, which pass on to
// that table.
//
// Records keep their 32-bit sizes and offsets. Where a record refers to an object of the program
// (the module, a text, an attribute block, a stake report) it holds a 32-bit handle of the
// process's handle table, tagged with one of the kinds below; modules hand such handles back to
// the callbacks, which resolve them. The callback table is a table of native function pointers.
//
// Texts are UTF-16, terminated. Everything runs on the program's user-interface thread.

#include <cstddef>
#include <cstdint>

#define MRV_API extern "C" __attribute__((visibility("default")))

// The API version of this program and of modules built for it.
inline constexpr std::uint32_t MRV_API_VERSION = 0x100;

// Kinds of the handles (marvek::HandleTable) that records and callbacks carry.
inline constexpr std::uint32_t MRV_HANDLE_MODULE = 0x4D520001;        // a loaded module
inline constexpr std::uint32_t MRV_HANDLE_TEXT = 0x4D520002;          // a text (char16_t, terminated)
inline constexpr std::uint32_t MRV_HANDLE_ATTRIBUTES = 0x4D520003;    // an attribute block
inline constexpr std::uint32_t MRV_HANDLE_STAKEREPORT = 0x4D520004;   // a stake report
inline constexpr std::uint32_t MRV_HANDLE_REGISTRATION = 0x4D520005;  // an event registration

// Attribute strings per measured position and their length with the terminator.
inline constexpr std::uint32_t MRV_ATTRIBUTE_COUNT = 9;
inline constexpr std::uint32_t MRV_ATTRIBUTE_LENGTH = 50;

using MRV_EVENTTYPE = std::uint32_t;
inline constexpr MRV_EVENTTYPE MRV_EVENT_STOREPOINT = 0;       // MRV_STOREPOINTDATA; refusable
inline constexpr MRV_EVENTTYPE MRV_EVENT_MEASURESTART = 1;     // MRV_MEASURESTATEDATA; refusable
inline constexpr MRV_EVENTTYPE MRV_EVENT_MEASURESTOP = 2;      // MRV_MEASURESTATEDATA
inline constexpr MRV_EVENTTYPE MRV_EVENT_MEASUREDLGOPEN = 3;   // MRV_MEASUREDLGDATA; refusable
inline constexpr MRV_EVENTTYPE MRV_EVENT_MEASUREDLGCLOSED = 4; // MRV_MEASUREDLGDATA
inline constexpr MRV_EVENTTYPE MRV_EVENT_POSITION = 5;         // MRV_POSITIONDATA; refusable
inline constexpr MRV_EVENTTYPE MRV_EVENT_STORESTAKE = 6;       // MRV_STAKEDATA; refusable

// An event handler: 0 refuses the event.
using MRV_EVENTHANDLER = std::int32_t (*)(MRV_EVENTTYPE type, void* data, void* context);
// What the map runs when the operator acts on a module's pop-up message.
using MRV_POPUPACTION = void (*)();

// Handed to "MRVE_Intialize" (24 bytes).
struct MRV_INITDATA {
  std::uint32_t apiVersion;       // the program's API version, MRV_API_VERSION
  std::uint32_t reserved;         // 0
  std::uint32_t text;             // MRV_HANDLE_TEXT: the language's name; read with MRV_GetInitText
  std::uint32_t module;           // MRV_HANDLE_MODULE: the module, passed back to the callbacks
  std::uint32_t attributeCount;   // 9
  std::uint32_t attributeLength;  // 50, terminator included
};
static_assert(sizeof(MRV_INITDATA) == 24);
static_assert(offsetof(MRV_INITDATA, text) == 8 && offsetof(MRV_INITDATA, module) == 12);
static_assert(offsetof(MRV_INITDATA, attributeLength) == 20);

// Event 0 (232 bytes). Coordinates are grid metres, latitude and longitude radians; unset values
// hold -9.99e27. x, y and z are read back after the event.
struct MRV_STOREPOINTDATA {
  std::uint32_t size;  // 232
  std::uint32_t unused1;
  double x, y, z;
  double latitude, longitude, height;  // of the GNSS position used; unset without one
  char16_t name[16];                   // at most 15 characters and the terminator
  char16_t code[16];
  double horizontalPrecision, verticalPrecision;
  std::int32_t methodCode;   // the measuring method code
  std::int32_t measureKind;  // 1 to 4, else 0
  std::int32_t surface;      // 1: measure mode and surface, grade and thickness checks
  std::uint32_t unused2;
  double station, offset;         // on the current alignment; unset without one
  std::uint32_t values[4];        // the first four of the measured position's five closing values
  std::uint32_t attributes;       // MRV_HANDLE_ATTRIBUTES: the point's attribute block
  std::uint32_t unused3;
  double designElevation;         // unset when no design answers
  double designDifference;        // z minus the design elevation
  double subgradeElevation;
  double subgradeDifference;      // z minus the sub-grade elevation
  std::uint32_t fifthValue;       // the fifth of those values
  std::uint32_t unused4;
};
static_assert(sizeof(MRV_STOREPOINTDATA) == 232);
static_assert(offsetof(MRV_STOREPOINTDATA, x) == 8 && offsetof(MRV_STOREPOINTDATA, latitude) == 32);
static_assert(offsetof(MRV_STOREPOINTDATA, name) == 56 && offsetof(MRV_STOREPOINTDATA, code) == 88);
static_assert(offsetof(MRV_STOREPOINTDATA, horizontalPrecision) == 120);
static_assert(offsetof(MRV_STOREPOINTDATA, methodCode) == 136 && offsetof(MRV_STOREPOINTDATA, surface) == 144);
static_assert(offsetof(MRV_STOREPOINTDATA, station) == 152 && offsetof(MRV_STOREPOINTDATA, values) == 168);
static_assert(offsetof(MRV_STOREPOINTDATA, attributes) == 184);
static_assert(offsetof(MRV_STOREPOINTDATA, designElevation) == 192);
static_assert(offsetof(MRV_STOREPOINTDATA, subgradeDifference) == 216);
static_assert(offsetof(MRV_STOREPOINTDATA, fifthValue) == 224);

// Events 1 and 2 (16 bytes).
struct MRV_MEASURESTATEDATA {
  std::uint32_t size;  // 16
  std::int32_t methodCode;
  std::int32_t measureKind;
  std::int32_t surface;
};
static_assert(sizeof(MRV_MEASURESTATEDATA) == 16);

// Events 3 and 4 (8 bytes).
struct MRV_MEASUREDLGDATA {
  std::uint32_t size;    // 8
  std::int32_t surface;  // 1 for the surface dialog, 0 for the object and profile-line dialogs
};
static_assert(sizeof(MRV_MEASUREDLGDATA) == 8);

// Event 5 (96 bytes). Every value but the handle and the tick is read back after the event.
struct MRV_POSITIONDATA {
  std::uint32_t size;  // 96
  std::uint32_t unused1;
  double x, y, z;
  double latitude, longitude, height;
  double horizontalPrecision, verticalPrecision;
  std::uint8_t unused2[16];
  std::uint32_t attributes;  // MRV_HANDLE_ATTRIBUTES: the current position's attribute block
  std::uint32_t tick;        // the position record's value at byte 120; 0 for a total station
};
static_assert(sizeof(MRV_POSITIONDATA) == 96);
static_assert(offsetof(MRV_POSITIONDATA, x) == 8 && offsetof(MRV_POSITIONDATA, horizontalPrecision) == 56);
static_assert(offsetof(MRV_POSITIONDATA, attributes) == 88 && offsetof(MRV_POSITIONDATA, tick) == 92);

// Event 6 (8 bytes, no size field).
struct MRV_STAKEDATA {
  std::uint32_t stakeReport;  // MRV_HANDLE_STAKEREPORT: read with MRV_GetStakeReportInfo
  std::uint32_t attributes;   // MRV_HANDLE_ATTRIBUTES: the measured position's attribute block
};
static_assert(sizeof(MRV_STAKEDATA) == 8);

// Filled by GetStakeReportInfo; the caller sets the size (at least 128) first.
struct MRV_STAKEREPORTINFO {
  std::uint32_t size;
  std::uint32_t unused1;  // left as the caller set it
  double designX, designY, designZ;
  double measuredX, measuredY, measuredZ;
  double verticalDifference;  // measured z minus design z; unset when either is unset
  double horizontalDistance;
  std::uint32_t values[4];  // the report's copy of the measured position's first four closing values
  double lineStation, lineOffset;  // along the line being staked; unset without one
  double station, offset;          // on the report's alignment; unset without one
  std::int32_t withinTolerance;    // 1 within the stakeout horizontal tolerance
  std::uint32_t unused2;           // left as the caller set it
};
static_assert(sizeof(MRV_STAKEREPORTINFO) == 128);
static_assert(offsetof(MRV_STAKEREPORTINFO, designX) == 8 && offsetof(MRV_STAKEREPORTINFO, measuredX) == 32);
static_assert(offsetof(MRV_STAKEREPORTINFO, verticalDifference) == 56);
static_assert(offsetof(MRV_STAKEREPORTINFO, values) == 72 && offsetof(MRV_STAKEREPORTINFO, lineStation) == 88);
static_assert(offsetof(MRV_STAKEREPORTINFO, station) == 104 && offsetof(MRV_STAKEREPORTINFO, withinTolerance) == 120);

// The program's callbacks, in this order (twelve native pointers).
struct MRV_CALLBACKS {
  std::uint32_t (*RegisterEvent)(std::uint32_t module, MRV_EVENTTYPE type, MRV_EVENTHANDLER handler, void* context);
  std::int32_t (*UnregisterEvent)(std::uint32_t registration);
  std::int32_t (*ShowMessageBox)(const char16_t* text, const char16_t* title, std::uint32_t type,
                                 const char16_t* yesText, const char16_t* noText);
  void (*WriteLog)(std::uint32_t module, const char16_t* level, const char16_t* message);
  void (*PauseAutoDetection)(std::int32_t wait);
  void (*ResumeAutoDetection)();
  std::uint32_t (*ShowPopupMessage)(const char16_t* text, std::int32_t timeoutMs, MRV_POPUPACTION action);
  std::int32_t (*ClearPopupMessage)();
  void (*PlayProgramSound)(std::int32_t sound);
  std::int32_t (*SetAttributeString)(std::uint32_t attributes, std::uint32_t index, const char16_t* text);
  std::int32_t (*GetAttributeString)(std::uint32_t attributes, std::uint32_t index, char16_t* buffer,
                                     std::uint32_t size);
  std::int32_t (*GetStakeReportInfo)(std::uint32_t stakeReport, MRV_STAKEREPORTINFO* info);
};
static_assert(sizeof(MRV_CALLBACKS) == 12 * sizeof(void*));

// ---- the library's exports ------------------------------------------------------------------

// The program hands over its table (copied); null forgets it.
MRV_API void InitializeAPI_Internal(const MRV_CALLBACKS* callbacks);

// The text of the initialisation record (its `text` handle), copied into `buffer` with at most
// size - 1 characters and a terminator. Answers only during "MRVE_Intialize": 0 afterwards, for a
// handle that is no text, a null buffer or a size of 0; else 1.
MRV_API std::int32_t MRV_GetInitText(std::uint32_t text, char16_t* buffer, std::uint32_t size);

// The callbacks for modules; each answers 0 (or does nothing) before the program handed its table.
MRV_API std::uint32_t MRV_RegisterEvent(std::uint32_t module, MRV_EVENTTYPE type, MRV_EVENTHANDLER handler,
                                        void* context);
MRV_API std::int32_t MRV_UnregisterEvent(std::uint32_t registration);
MRV_API std::int32_t MRV_ShowMessageBox(const char16_t* text, const char16_t* title, std::uint32_t type,
                                        const char16_t* yesText, const char16_t* noText);
MRV_API void MRV_WriteLog(std::uint32_t module, const char16_t* level, const char16_t* message);
MRV_API void MRV_PauseAutoDetection(std::int32_t wait);
MRV_API void MRV_ResumeAutoDetection();
MRV_API std::uint32_t MRV_ShowPopupMessage(const char16_t* text, std::int32_t timeoutMs, MRV_POPUPACTION action);
MRV_API std::int32_t MRV_ClearPopupMessage();
MRV_API void MRV_PlayProgramSound(std::int32_t sound);
MRV_API std::int32_t MRV_SetAttributeString(std::uint32_t attributes, std::uint32_t index, const char16_t* text);
MRV_API std::int32_t MRV_GetAttributeString(std::uint32_t attributes, std::uint32_t index, char16_t* buffer,
                                            std::uint32_t size);
MRV_API std::int32_t MRV_GetStakeReportInfo(std::uint32_t stakeReport, MRV_STAKEREPORTINFO* info);

// ---- what a module exports ------------------------------------------------------------------

// "MRVE_Intialize" (spelled so): non-zero accepts; the module writes the API version it was built
// for into `*version` (0 before the call). "MRVE_Destroy": called once before the module goes.
using MRVE_INITIALIZE = std::int32_t (*)(const MRV_INITDATA* init, std::uint32_t* version);
using MRVE_DESTROY = void (*)(std::uint32_t module);
