#pragma once
// Devices: whatever the library talks to through a connection. A device holds one counted
// connection and is the connection's owner while it holds it; every operation that talks to the
// far end runs under a use guard (CRtkUse) that keeps the link open while it works.

#include <cstdint>
#include <memory>
#include <vector>

#include "libs/roverlink/Connection.h"

class CRs232Device;

class CRtkDevice : public CRtkObject, public IRtkConnectionOwner {
 public:
  CRtkDevice() = default;
  ~CRtkDevice() override;
  CRtkDevice(const CRtkDevice&) = delete;
  CRtkDevice& operator=(const CRtkDevice&) = delete;

  void OnConnectionOpened(CRtkConnection* connection) override;
  void OnConnectionClosed(CRtkConnection* connection) override;
  // Holds `connection` (null allowed) with one reference and becomes its owner; the same
  // connection again changes nothing.
  virtual bool SetConnection(CRtkConnection* connection);
  virtual bool Use() = 0;
  virtual bool UnUse() = 0;
  virtual bool ResendOutputSettings() { return false; }

  // The connection, borrowed (no reference for the caller).
  CRtkConnection* GetConnection() const { return connection_; }

 protected:
  // Subclasses call this first in their destructors when they must detach before their members go.
  void Detach();

 private:
  CRtkConnection* connection_ = nullptr;  // counted
};

// Keeps a device in use for one operation: a reference on the device, Use at the start, UnUse
// at the end when Use succeeded.
class CRtkUse {
 public:
  explicit CRtkUse(CRtkDevice* device);
  ~CRtkUse();
  CRtkUse(const CRtkUse&) = delete;
  CRtkUse& operator=(const CRtkUse&) = delete;
  bool Ok() const { return ok_; }

 private:
  CRtkDevice* device_;
  bool ok_ = false;
};

class CRtkCorrectionsDevice : public CRtkDevice {};

// Phones and the NTRIP device open the connection on Use and close it on UnUse.
class CRtkModem : public CRtkCorrectionsDevice {
 public:
  bool Use() override;
  bool UnUse() override;
};

class CRtkNtripDevice : public CRtkCorrectionsDevice {
 public:
  bool Use() override;
  bool UnUse() override;
};

// The channels of a radio (rtkGetRadioChannels).
struct RTK_RADIOCHANNELS {
  struct Channel {
    int32_t number;
    int32_t frequency;
    int32_t usable;
  } channels[100];
  int32_t count;
};
static_assert(sizeof(RTK_RADIOCHANNELS) == 1204);

class CRtkRadio : public CRtkModem {
 public:
  bool Use() override = 0;
  bool UnUse() override = 0;
  virtual bool IsCorvaneRadio() = 0;
  virtual bool IsBrenlowRadio() = 0;
  virtual bool SetChannel(int channel) = 0;
  virtual bool GetChannel(int* channel, int* frequency) = 0;

  int modelCode = 0;
};

// A radio the library only passes data through: it answers every command false.
class CRtkGenericRadio : public CRtkRadio {
 public:
  bool Use() override { return true; }
  bool UnUse() override { return true; }
  bool IsCorvaneRadio() override { return false; }
  bool IsBrenlowRadio() override { return false; }
  bool SetChannel(int) override { return false; }
  bool GetChannel(int*, int*) override { return false; }
};

// Names of the transmit modes of the maker's radio, by base-mode index.
const char16_t* RadioBaseModeName(int index);
constexpr int kRadioBaseModes = 7;

// The maker's radio, commanded in receiver packets of type 0x77 over its own packet link.
class CRtkCorvaneRadio : public CRtkRadio {
 public:
  CRtkCorvaneRadio();
  ~CRtkCorvaneRadio() override;

  bool SetConnection(CRtkConnection* connection) override;
  bool Use() override;
  bool UnUse() override;
  bool IsCorvaneRadio() override { return true; }
  bool IsBrenlowRadio() override { return false; }
  bool SetChannel(int channel) override;
  bool GetChannel(int* channel, int* frequency) override;

  // Asks the identification; `internal` marks the receiver's internal radio.
  bool Identify(bool internal);
  bool GetVersion(CString* version);
  bool GetChannels(RTK_RADIOCHANNELS* channels, int* current);
  bool SetNetworkNumber(int number);
  bool GetNetworkNumber(int* number);
  bool GetBaseModes(std::vector<CString>* names);
  bool GetCurrentBaseMode(int* mode);
  bool SetCurrentBaseMode(int index);
  bool SetRadioMode(bool transmit, int value);
  bool CanTransmit(bool* can);

  const CString& Identification() const { return identification_; }
  bool IsInternalRadio() const { return internalRadio_; }
  uint8_t SecondFlag() const { return secondFlag_; }
  CRs232Device& Link() { return *link_; }

 private:
  // Radio value to index and back: the shift applies above 2 while the radio does not offer mode 3.
  bool Shifted() const { return !baseModes_[3]; }

  std::unique_ptr<CRs232Device> link_;
  CString identification_;
  bool baseModes_[kRadioBaseModes] = {};
  bool internalRadio_ = false;
  uint8_t secondFlag_ = 0;
};

// rtkConnectToRadio: a generic radio, or the maker's radio identified on `connection`; with one
// reference for the caller, or null. The Brenlow radio is created by its own factory, which the
// library registers here.
using RtkBrenlowFactory = CRtkRadio* (*)(CRtkConnection* connection);
void RegisterBrenlowRadioFactory(RtkBrenlowFactory factory);
CRtkRadio* ConnectToRadio(CRtkConnection* connection, bool generic, bool brenlow);
