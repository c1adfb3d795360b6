#include "app/comms/output/PositionOutput.h"

#include <cstdio>

#include "app/comms/output/SerialPort.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/FSApp.h"

CFSSerialPort& GetOutputPort() {
  static CFSSerialPort port;
  return port;
}

bool OpenOutputPort() {
  CFSSerialPort& port = GetOutputPort();
  if (port.IsOpen()) return true;
  port.SetPortNumber(gSite.ComPortOutput.Port);
  port.SetBaudRate(gSite.ComPortOutput.BaudRate);
  return port.Open();
}

bool CloseOutputPort() {
  CFSSerialPort& port = GetOutputPort();
  return port.IsOpen() ? port.Close() : true;
}

int GetOutputPortNumber() {
  const CFSSerialPort& port = GetOutputPort();
  return port.IsOpen() ? port.GetPortNumber() : -1;
}

bool IsOutputSuppressed() {
  const CFSApp* app = GetFSApp();
  return app != nullptr && app->m_levelWarning;
}

bool OutputAnglesToPort(double horizontal, double vertical, double slopeDistance) {
  if (IsOutputSuppressed() || !OpenOutputPort()) return false;
  if (!(slopeDistance > 0.0)) return true;
  CString record;
  record.Format(u"0\r\n7=%s\r\n8=%s\r\n9=%lf\r\n>", FormatAngleForPort(horizontal).GetString(),
                FormatAngleForPort(vertical).GetString(), slopeDistance);
  return GetOutputPort().Write(record);
}

bool OutputGridPositionToPort(double east, double north, double elevation) {
  if (IsOutputSuppressed() || !OpenOutputPort()) return false;
  CString record;
  record.Format(u"0\r\n37=%lf\r\n38=%lf\r\n39=%lf\r\n>", north, east, elevation);
  return GetOutputPort().Write(record);
}
