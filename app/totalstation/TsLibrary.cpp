#include "app/totalstation/TsLibrary.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/totalstation/TsConstLibConnection.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/settings/SettingsStore.h"

namespace {

constexpr char16_t kCallbackClass[] = u"TSConstLibCallbackWndClass";

// Registers the hidden window's class once: default attributes, no style, cursor, brush or icon.
bool RegisterCallbackClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kCallbackClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

}  // namespace

TSLibrary::~TSLibrary() = default;

TSConstLibrary::~TSConstLibrary() {
  if (!m_shutDown) Shutdown();
  if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
}

bool TSConstLibrary::Initialize() {
  if (RegisterCallbackClass())
    m_window.CreateEx(0, kCallbackClass, kWindowName, WS_POPUP, -2, -2, 0, 0, nullptr, nullptr);
  const auto& ts = gAllSites.TotalStation;
  if (!TsInitializeDLL(m_window.GetSafeHwnd(), ts.TsRadioChannel, ts.StationAddress, gAllSites.General.LastUsedComPort,
                       false, false, true, false)) {
    if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
    return false;
  }
  m_shutDown = false;
  return true;
}

void TSConstLibrary::Shutdown() {
  if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
  TsDestroyDLL();
  m_shutDown = true;
}

TSConnection* TSConstLibrary::AutoConnect(int port, HANDLE cancelEvent, bool newerPlatform) {
  TS_HCONNECTION handle = TsAutoConnect(false, port, false, cancelEvent, newerPlatform);
  if (!handle) return nullptr;
  auto* connection = new TSConstLibConnection(handle);
  connection->IsConnected();
  return connection;
}

CFSTsOperation::~CFSTsOperation() = default;

CFSTsConstLibOp::~CFSTsConstLibOp() {
  if (m_operation) TsDestroyOperation(m_operation);
}

bool CFSTsConstLibOp::Wait() { return TsWaitForOperationFinish(m_connection, m_operation); }
bool CFSTsConstLibOp::IsFinished() { return TsIsOperationFinished(m_operation); }
bool CFSTsConstLibOp::Cancel() { return TsCancelOperation(m_connection, m_operation); }
bool CFSTsConstLibOp::IsFinishedSuccessfully() { return TsIsOperationFinishedSuccessfully(m_operation); }

TsOperationPtr CFSTsConstLibOp::Wrap(TS_HCONNECTION connection, TS_HOPERATION operation) {
  if (!operation) return {};
  return TsOperationPtr(new CFSTsConstLibOp(connection, operation));
}

namespace {

std::mutex gEnumeratorLock;
SerialPortEnumerator gEnumerator;

// The ports "COM<n>" named in the serial port map, of the user and of the machine.
std::vector<int> MappedSerialPorts() {
  std::vector<int> ports;
  for (auto hive : {marvek::SettingsHive::kCurrentUser, marvek::SettingsHive::kLocalMachine}) {
    auto key = marvek::SettingsKey::Open(hive, u"SOFTWARE\\Marvek\\SerialPorts");
    if (!key) continue;
    for (const marvek::SettingsValue& value : key->Values()) {
      const std::u16string& name = value.name;
      if (name.size() < 4 || name.compare(0, 3, u"COM") != 0) continue;
      int number = 0;
      bool digits = true;
      for (std::size_t i = 3; i < name.size() && digits; ++i) {
        digits = name[i] >= u'0' && name[i] <= u'9' && number < 100000;
        number = number * 10 + (name[i] - u'0');
      }
      if (digits && number > 0) ports.push_back(number);
    }
  }
  std::sort(ports.begin(), ports.end());
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

}  // namespace

SerialPortEnumerator SetSerialPortEnumerator(SerialPortEnumerator enumerator) {
  std::lock_guard<std::mutex> lock(gEnumeratorLock);
  return std::exchange(gEnumerator, std::move(enumerator));
}

void ListControllerSerialPorts(std::vector<int>& ports) {
  SerialPortEnumerator enumerator;
  {
    std::lock_guard<std::mutex> lock(gEnumeratorLock);
    enumerator = gEnumerator;
  }
  const std::vector<int> found = enumerator ? enumerator() : MappedSerialPorts();
  ports.insert(ports.end(), found.begin(), found.end());
}
