// Exports over connections.

#include "libs/roverlink/ConnectionKinds.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkReceiver.h"
#include "libs/roverlink/SettingsText.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/Roverlink.h"

using namespace roverlink;

namespace {

// Accepts an object of CRtkConnection or of a class derived from it. Exports that serve one kind
// of connection convert to that class instead.
CRtkConnection* Connection(void* handle) { return FromHandle<CRtkConnection>(handle); }

}  // namespace

// Builds the connection from one settings text, the same form that the COM and Bluetooth exports
// below put together field by field. A null text gives a null handle before the receiver is looked
// up.
RTK_API void* rtkCreateConnection(RTK_HRECEIVER receiver, const char16_t* settings) {
  if (settings == nullptr) return nullptr;
  // The factories take the receiver as a CRtkReceiver (null: none).
  CRtkReceiver* owner = FromHandle<CRtkReceiver>(receiver);
  return ToHandle(CreateConnection(owner, CString(settings)));
}

// Turns the record into settings text and goes through the same factory as rtkCreateConnection,
// with no receiver as owner. The numbers are written unsigned, so a field of -1 would go out as
// 4294967295.
RTK_API void* rtkCreateComConnection(const RTK_COMSETTINGS* settings) {
  if (settings == nullptr) return nullptr;
  CString text;
  AppendSettingUInt(text, u"Type", kRtkCom);
  AppendSettingUInt(text, u"Port", static_cast<uint32_t>(settings->port));
  AppendSettingUInt(text, u"BaudRate", static_cast<uint32_t>(settings->baudRate));
  AppendSettingUInt(text, u"Parity", static_cast<uint32_t>(settings->parity));
  AppendSettingFlag(text, u"UsingNMEA", settings->usingNmea != 0);
  return ToHandle(CreateConnection(nullptr, text));
}

// Constructs the object directly instead of through CreateConnection, so the caller's reference
// has to be taken here, before the handle is returned.
RTK_API void* rtkCreateTcpIpConnection(const char16_t* host, int port) {
  CRtkConnection* connection = new CRtkTcpIpConnection(CString(host), port);
  connection->AddRef();
  return ToHandle(connection);
}

// The address comes by pointer, and only a null pointer is refused here. Type is written first and
// AppendTo adds the Bluetooth fields to the same text, so the factory gets the kind and its
// settings together.
RTK_API void* rtkCreateBtConnection(const uint64_t* address, int flag) {
  if (address == nullptr) return nullptr;
  CString text;
  AppendSettingUInt(text, u"Type", kRtkBluetooth);
  RtkBluetoothSettings bluetooth;
  bluetooth.address = *address;
  bluetooth.isNmea = flag != 0;
  bluetooth.AppendTo(text);
  return ToHandle(CreateConnection(nullptr, text));
}

RTK_API void* rtkConnectToNtripServer(const RTK_NTRIPSETTINGS* settings) {
  return settings == nullptr ? nullptr : ToHandle(ConnectToNtripServer(settings));
}

// Needs an NTRIP connection: a live handle of another kind converts to null and gives 0, just as a
// null record does.
RTK_API int rtkGetNtripSettings(void* connection, RTK_NTRIPSETTINGS* settings) {
  auto* c = FromHandle<CRtkNtripConnection>(connection);
  return c == nullptr || settings == nullptr ? 0 : Bool(c->GetSettingsRecord(settings));
}

RTK_API int rtkSetNtripSettings(void* connection, const RTK_NTRIPSETTINGS* settings) {
  auto* c = FromHandle<CRtkNtripConnection>(connection);
  return c == nullptr || settings == nullptr ? 0 : Bool(c->SetSettings(settings));
}

RTK_API int rtkGetNtripStreamCount(void* connection, int* count) {
  auto* c = FromHandle<CRtkNtripConnection>(connection);
  return c == nullptr || count == nullptr ? 0 : Bool(c->GetStreamCount(count));
}

// There is no size argument: the buffer must hold kRtkNtripStreamCapacity units, and a longer name
// is cut to fit. When GetStreamName fails the buffer is left untouched.
RTK_API int rtkGetNtripStreamName(void* connection, int index, char16_t* name) {
  auto* c = FromHandle<CRtkNtripConnection>(connection);
  if (c == nullptr || name == nullptr) return 0;
  CString text;
  if (!c->GetStreamName(index, &text)) return 0;
  CopyOut(name, kRtkNtripStreamCapacity, text);
  return 1;
}

// The stream is looked up by its name, not by the index that rtkGetNtripStreamName takes.
RTK_API int rtkGetNtripStreamInfo(void* connection, const char16_t* name, RTK_STREAMINFO* info) {
  auto* c = FromHandle<CRtkNtripConnection>(connection);
  return c == nullptr || info == nullptr ? 0 : Bool(c->GetStreamInfo(CString(name), info));
}

// Takes no connection handle, so the credentials can be tested before a connection exists. A null
// user or password counts as empty text.
RTK_API int rtkNtripCredentialsSendable(const char16_t* user, const char16_t* password) {
  return Bool(NtripCredentialsSendable(CString(user ? user : u""), CString(password ? password : u"")));
}

// Succeeds only when the whole text fits with its terminator: 40 units of text need a size of at
// least 41. With a smaller size nothing is written.
RTK_API int rtkGetConnectionSettings(void* connection, char16_t* buffer, int size) {
  CRtkConnection* c = Connection(connection);
  if (c == nullptr || buffer == nullptr) return 0;
  const CString text = c->GetSettings();
  if (size < text.GetLength() + 1) return 0;
  CopyOut(buffer, size, text);
  return 1;
}

// Takes the values from the connection's port object rather than from the settings text it was
// created with.
RTK_API int rtkGetComSettings(void* connection, RTK_COMSETTINGS* settings) {
  auto* c = FromHandle<CRtkComConnection>(connection);
  if (c == nullptr || settings == nullptr) return 0;
  settings->port = c->Port().GetPortNumber();
  settings->baudRate = c->Port().GetBaudRate();
  settings->parity = c->Port().GetParity();
  settings->usingNmea = Bool(c->UsingNmea());
  return 1;
}

RTK_API int rtkOpenConnection(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->Open());
}

RTK_API int rtkCloseConnection(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->Close());
}

RTK_API int rtkIsConnectionOfType(void* connection, int kind) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->IsKind(kind));
}

RTK_API int rtkGetConnectionStatus(void* connection, RTK_CONNECTIONSTATUS* status) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr || status == nullptr ? 0 : Bool(c->GetStatus(status));
}

// A null or released handle reports kRtkConnNullConnection instead of the plain 0 that the
// neighbouring exports return. Reading the error does not clear it.
RTK_API int rtkGetLastConnectionError(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? kRtkConnNullConnection : c->lastError;
}

RTK_API int rtkPauseDataStream(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->PauseDataStream());
}

RTK_API int rtkResumeDataStream(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->ResumeDataStream());
}

// Only stores the format on the connection, as given; no call goes out to the device.
RTK_API int rtkSetCorrectionsType(void* connection, int format) {
  CRtkConnection* c = Connection(connection);
  if (c == nullptr) return 0;
  c->correctionsType = format;
  return 1;
}

// A result of 0 stands both for an unusable handle and for a stored type of 0.
RTK_API int rtkGetCorrectionsType(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : c->correctionsType;
}

RTK_API int rtkIsRTCMDGPS(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->rtcmDgps);
}

// found works in both directions: a non-zero value going in starts DetectCorrections with
// recognised already true, and the final state comes back out. The return value is the result of
// DetectCorrections, separate from what was found. If Open fails, *found keeps the caller's value.
RTK_API int rtkIsStreamingCorrections(void* connection, int* found, void* cancel) {
  CRtkConnection* c = Connection(connection);
  if (c == nullptr || !c->Open()) return 0;
  bool recognised = found != nullptr && *found != 0;
  const bool result = c->DetectCorrections(&recognised, cancel);
  if (found != nullptr) *found = Bool(recognised);
  // Runs whether detection succeeded or not, so the connection must be opened again before further
  // use.
  c->Close();
  return Bool(result);
}

// rtkEndNonRadioConnection is the counterpart that ends the link on the same handle.
RTK_API int rtkInitializeNonRadioConnection(void* connection, double latitude, double longitude, double height,
                                            double hdop, int satellites, int retry) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->StartCorrectionLink(latitude, longitude, height, hdop, satellites, retry != 0));
}

RTK_API int rtkEndNonRadioConnection(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->EndCorrectionLink());
}

// The result can be passed to the connection exports above. A device whose GetConnection gives
// null yields a null handle.
RTK_API void* rtkGetDeviceConnection(void* device) {
  CRtkDevice* d = FromHandle<CRtkDevice>(device);
  return d == nullptr ? nullptr : ToHandle(d->GetConnection());
}

RTK_API int rtkConnectToBtDevice(void* connection) {
  CRtkConnection* c = Connection(connection);
  return c == nullptr ? 0 : Bool(c->ConnectBluetooth());
}
