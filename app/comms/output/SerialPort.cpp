#include "app/comms/output/SerialPort.h"

#include <cerrno>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/WinErrors.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/serial/SerialDevice.h"

namespace {

constexpr int kMaxRecordChars = 200;
constexpr int kReadWaitMs = 10;
constexpr DWORD kOpenSettleMs = 10;
// Windows waits without limit for a write; here a write that cannot leave within this time (a
// held handshake line) fails rather than freeze the screen.
constexpr int kWriteTimeoutMs = 2000;

// The Windows codes a failed open leaves as the thread's last error.
DWORD OpenErrorCode(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return ERROR_ACCESS_DENIED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

// The errno whose system text stands for a Windows code; -1 when none does.
int ErrnoOfCode(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_WRITE_FAULT: return EIO;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_FLAGS: return EINVAL;
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_MORE_DATA: return ENOBUFS;
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_OWNER: return EPERM;
    default: return -1;
  }
}

}  // namespace

CFSSerialPort::CFSSerialPort(std::shared_ptr<marvek::SerialControl> control)
    : m_device(std::make_unique<marvek::SerialDevice>(std::move(control))) {}

// The port stays as it is: its owner closes it.
CFSSerialPort::~CFSSerialPort() = default;

bool CFSSerialPort::IsOpen() const { return m_device->IsOpen(); }

bool CFSSerialPort::Open() {
  if (IsOpen()) return true;
  if (m_portNumber < 10)
    m_deviceName.Format(u"COM%d:", m_portNumber);
  else
    m_deviceName.Format(u"\\\\.\\COM%d", m_portNumber);
  int error = 0;
  if (!m_device->Open(marvek::SerialPortPath(m_portNumber), false, &error)) {
    SetLastError(OpenErrorCode(error));
    return false;
  }
  ApplySettings();
  Sleep(kOpenSettleMs);
  PurgeInput();
  return true;
}

bool CFSSerialPort::Close() {
  m_deviceName.Empty();
  if (!IsOpen()) return false;
  // The system releases the descriptor even when its close reports an error, so the port is
  // closed afterwards in both cases and only the answer tells them apart.
  return m_device->Close();
}

void CFSSerialPort::SetBaudRate(int rate) {
  if (rate > 0) m_baudRate = rate;
  ApplySettings();
}

void CFSSerialPort::SetFlowControl(std::uint8_t flags) {
  m_flowControl = flags;
  ApplySettings();
}

void CFSSerialPort::SetParity(int parity) {
  m_parity = parity;
  ApplySettings();
}

void CFSSerialPort::SetStopBits(std::uint8_t stopBits) {
  m_stopBits = stopBits;
  ApplySettings();
}

void CFSSerialPort::SetDataBits(std::uint8_t dataBits) {
  m_dataBits = dataBits;
  ApplySettings();
}

void CFSSerialPort::ApplySettings() {
  if (!IsOpen()) return;
  marvek::SerialSettings settings;
  settings.baudRate = m_baudRate;
  settings.byteSize = m_dataBits != 0 ? m_dataBits : (m_parity == 0 ? 8 : 7);
  settings.parity = m_parity;
  settings.stopBits = m_stopBits;
  settings.dsrDtr = (m_flowControl & 1) != 0;
  settings.ctsRts = (m_flowControl & 2) != 0;
  settings.xonXoff = (m_flowControl & 4) != 0;
  // The callers never look at the outcome; the line keeps its last good settings.
  m_device->Apply(settings);
}

bool CFSSerialPort::Write(const CString& text) {
  const int length = text.GetLength();
  if (!IsOpen() || length > kMaxRecordChars) return false;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c > 0xFF) return false;
    bytes.push_back(static_cast<char>(c));
  }
  return m_device->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), length, kWriteTimeoutMs) == length;
}

bool CFSSerialPort::ReadByte(std::uint8_t& byte) {
  if (!IsOpen()) return false;
  if (m_device->WaitReadable(kReadWaitMs) != marvek::SerialDevice::WaitResult::kReadable) return false;
  return m_device->Read(&byte, 1) == 1;
}

bool CFSSerialPort::PurgeInput() { return m_device->PurgeInput(); }

CString GetLastErrorText() {
  const DWORD code = GetLastError();
  const int error = ErrnoOfCode(code);
  CString text;
  if (error >= 0)
    text = CString::FromUtf8(marvek::ErrorText(error));
  else
    text.Format(u"%d", static_cast<int>(code));
  return text;
}
