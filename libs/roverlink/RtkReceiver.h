#pragma once
// The receiver base: the use count that opens and closes the receiver's port, the rover and
// base-station antennas, and the antenna height.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "libs/roverlink/RtkDevice.h"

// The antenna record the field program and the library exchange.
struct RTK_ANTENNA {
  char16_t text1[20];
  char16_t text2[50];
  char16_t methodName[120];
  int32_t antennaType;
  int32_t methodIndex;
  int32_t flag;
  double measuredHeight;    // metres; null when unset
  double horizontalOffset;  // of the method (radius from the mark to the antenna axis)
  double verticalOffset;    // of the method
  char16_t characterCode[10];
  int32_t listedType;
  double mountOffset;
  int32_t heightError;      // 16, 18 or 19 after a failed height computation
};
static_assert(offsetof(RTK_ANTENNA, antennaType) == 380 && offsetof(RTK_ANTENNA, measuredHeight) == 392);
static_assert(offsetof(RTK_ANTENNA, characterCode) == 416 && offsetof(RTK_ANTENNA, mountOffset) == 440);
static_assert(sizeof(RTK_ANTENNA) == 456);

// Antenna height errors.
enum : int32_t {
  kAntennaRadiusTooLarge = 16,
  kAntennaNoHeight = 18,
  kAntennaNoVerticalOffset = 19,
};

class CRtkReceiver : public CRtkDevice {
 public:
  CRtkReceiver();
  ~CRtkReceiver() override;

  // The first use opens the port; the last release closes it. Both, and the count, change under
  // one lock, so a port is never closed while another thread holds a use.
  bool Use() override;
  bool UnUse() override;
  virtual bool OpenPort() = 0;
  virtual bool ClosePort() = 0;

  virtual CString GetMeasureMethodName(int antennaType, int index);
  virtual bool SetRoverAntenna(const RTK_ANTENNA& record);
  virtual bool GetRoverAntenna(RTK_ANTENNA* record);
  // The vertical antenna height of `record` (metres), or the null value with the error in the
  // record.
  virtual double GetAntennaHeight(RTK_ANTENNA* record);

  int GetLastReceiverError() const { return lastError; }
  int UseCount() const;

  int16_t code = 13;
  uint8_t flagByte = 0;
  CString text1;
  CString text2;
  RTK_ANTENNA baseAntenna;
  RTK_ANTENNA roverAntenna;
  uint8_t statusFlag = 1;
  int lastError = 0;
  uint8_t lockFailed = 0;

 protected:
  // Closes the port whatever the count (destruction); returns the count that was left.
  int ForceClose();

 private:
  mutable std::mutex useLock_;
  int useCount_ = 0;
};

bool HasValidAntennaHeight(CRtkReceiver* receiver, RTK_ANTENNA* record);
// An antenna record as the library initialises one: manual antenna, first method, heights null.
void InitAntennaRecord(RTK_ANTENNA* record);
