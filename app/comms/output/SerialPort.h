#pragma once
// CFSSerialPort: the field program's own small serial port, opened by its "COM" number (mapped to
// a device by the serial port map of platform/core/serial), with its line settings in the
// Windows codes, short text records written in one call and single bytes read with a 10 ms
// wait. No thread, no buffering, every call synchronous on the user-interface thread. Its users:
// the position output (PositionOutput.h) and the machine-target editor of the total-station
// set-up.
//
// The object's destruction does not close the port: each owner closes it first.

#include <cstdint>
#include <memory>

#include "platform/core/CString.h"

namespace marvek {
class SerialControl;
class SerialDevice;
}  // namespace marvek

class CFSSerialPort {
 public:
  // Over the system's line calls, or over `control` (tests).
  explicit CFSSerialPort(std::shared_ptr<marvek::SerialControl> control = nullptr);
  ~CFSSerialPort();
  CFSSerialPort(const CFSSerialPort&) = delete;
  CFSSerialPort& operator=(const CFSSerialPort&) = delete;

  bool IsOpen() const;
  // Opens the port of the port number exclusively with the settings, waits 10 ms of the
  // program's clock and discards what came in. True when open afterwards; a port open already
  // is left as it is.
  bool Open();
  // False for a closed port; the device name is empty afterwards either way.
  bool Close();

  // Takes effect at the next Open.
  void SetPortNumber(int number) { m_portNumber = number; }
  int GetPortNumber() const { return m_portNumber; }
  // A rate above 0 replaces the current one; the settings are applied again either way.
  void SetBaudRate(int rate);
  int GetBaudRate() const { return m_baudRate; }
  // Bit 0 DSR/DTR, bit 1 CTS/RTS, bit 2 XON/XOFF both ways.
  void SetFlowControl(std::uint8_t flags);
  // 0 none, 1 odd, 2 even, 3 mark, 4 space.
  void SetParity(int parity);
  // 0 one, 1 one and a half, 2 two.
  void SetStopBits(std::uint8_t stopBits);
  // 0: 8 without parity, 7 with it; other values as given.
  void SetDataBits(std::uint8_t dataBits);

  // Writes a text of at most 200 characters, each one byte (0 to 255), in one write; false for a
  // closed port, a longer text, a character without a byte, or a short or failed write.
  bool Write(const CString& text);
  // One byte when one arrives within 10 ms.
  bool ReadByte(std::uint8_t& byte);
  bool PurgeInput();

  // "COM%d:" below 10, "\\.\COM%d" from 10; empty while closed.
  const CString& GetDeviceName() const { return m_deviceName; }

 private:
  void ApplySettings();

  std::unique_ptr<marvek::SerialDevice> m_device;
  int m_baudRate = 4800;
  std::uint8_t m_flowControl = 0;
  int m_portNumber = 1;
  int m_parity = 0;
  std::uint8_t m_stopBits = 0;
  std::uint8_t m_dataBits = 0;
  CString m_deviceName;
};

// The system's text for the calling thread's last error (GetLastError), or the code in decimal
// when the system has none.
CString GetLastErrorText();
