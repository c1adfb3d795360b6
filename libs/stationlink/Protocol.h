#pragma once
// Numbers of the instrument line protocol (docs/STATIONLINK.md): error codes, data-item codes,
// shot flags and the sizes of the binary records.

#include <cstddef>

namespace stationlink {

// Error codes of answers ("A,<number>,<error>") and of the library's last error.
enum TsError : int {
  kErrNone = 0,
  kErrUnknownCommand = 1,
  kErrBadArguments = 2,
  kErrBusy = 3,
  kErrNotSupported = 4,
  kErrOutOfLevel = 5,
  kErrCompensator = 6,
  kErrNoTarget = 7,
  kErrPointingOutOfRange = 8,
  kErrLockLost = 9,
  kErrNoSignal = 10,
  kErrCollimationTooLarge = 11,
  kErrTiltAxisTooLarge = 12,
  kErrCheckFailed = 13,
  kErrCancelled = 14,
  kErrNoAnswer = 15,
  kErrRadioRefused = 16,
  kErrLinkLost = 17,
  kErrDriverLink = 19,
  kErrDriverMissing = 20,
};

// Data-item codes ("D,<code>,...").
enum TsDataItem : int {
  kItemHorizontalAngle = 1,
  kItemVerticalAngle = 2,
  kItemSlopeDistance = 3,
  kItemShotComplete = 4,
  kItemKeyMeasure = 5,
  kItemTilt = 6,
  kItemCompensator = 7,
  kItemLockChanged = 9,
  kItemOutOfLevel = 12,
  kItemLaser = 13,
  kItemPrismSignal = 14,
  kItemKeyOk = 15,
  kItemLinkLost = 16,
  kItemServo = 17,
  kItemLinkBack = 18,
  kItemTrunnion = 20,
  kItemSighting = 21,
  kItemKeyCancel = 22,
  kItemStepDone = 23,
  kItemBattery = 24,
  kItemServiceWarning = 33,
  kItemDisplay = 37,
  kItemLevelAgain = 38,
};
constexpr int kFirstDataItem = 1;
constexpr int kLastDataItem = 38;

// Bits of a shot's flags word.
enum TsShotFlags : unsigned {
  kShotFace2 = 1u << 0,
  kShotLocked = 1u << 1,
  kShotReflectorless = 1u << 2,
  kShotCompensated = 1u << 3,
};

// The null value of angles, distances and other numbers: sent as an empty field.
constexpr double kNullValue = -9.99e27;

// Sizes of the binary records carried as payloads.
constexpr std::size_t kScratchpadSize = 5488;
constexpr std::size_t kRadioNetworkListSize = 48;
constexpr std::size_t kMaxDisplayPictureSize = 576;

}  // namespace stationlink
