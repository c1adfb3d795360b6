#pragma once
// The binding to the total-station library: the object that starts and stops the library and
// opens instrument connections (TSLibrary, implemented over Stationlink by TSConstLibrary), the
// hidden window handed to the library at its start, the library's asynchronous operation behind
// CFSTsOperation, and the controller's serial port numbers for the connection sequence.
//
// The library posts nothing to the hidden window; data changes reach the windows registered with
// a connection (TSConnection::RegisterDataChangedNotification) as message 0x8401, the data-item
// code in the low word of wParam. Binding objects live on the user-interface thread; AutoConnect
// runs on the manager's connect worker.

#include <functional>
#include <vector>

#include "app/totalstation/TsConnection.h"
#include "platform/core/Sync.h"
#include "platform/ui/Wnd.h"

typedef struct TsConnectionHandle__* TS_HCONNECTION;
typedef struct TsOperationHandle__* TS_HOPERATION;

// The message the library posts to registered windows.
inline constexpr UINT kTsDataChangedMessage = 0x8401;

class TSLibrary {
 public:
  TSLibrary() = default;
  virtual ~TSLibrary();
  TSLibrary(const TSLibrary&) = delete;
  TSLibrary& operator=(const TSLibrary&) = delete;

  virtual bool Initialize() = 0;
  virtual void Shutdown() = 0;
  // Looks for an instrument on `port` (the older driver) or through the newer-platform driver;
  // setting `cancelEvent` ends the search. The caller owns the connection; null when none answered.
  virtual TSConnection* AutoConnect(int port, HANDLE cancelEvent, bool newerPlatform) = 0;
};

// The window whose handle the library keeps; it handles no messages.
class CTSConstLibCallbackWnd : public CWnd {};

class TSConstLibrary : public TSLibrary {
 public:
  // The hidden window's name and class.
  static constexpr const char16_t* kWindowName = u"TSConstLibraryCallbackWnd";

  TSConstLibrary() = default;
  ~TSConstLibrary() override;

  // Creates the hidden window and starts the library with the instrument radio channel, station
  // address and last used port of the settings; on failure the window goes again.
  bool Initialize() override;
  // Destroys the window and stops the library.
  void Shutdown() override;
  TSConnection* AutoConnect(int port, HANDLE cancelEvent, bool newerPlatform) override;

  HWND CallbackWindow() const { return m_window.GetSafeHwnd(); }

 private:
  CTSConstLibCallbackWnd m_window;
  bool m_shutDown = false;
};

// The library's operation on one connection; the last release gives the handle back.
class CFSTsConstLibOp : public CFSTsOperation {
 public:
  CFSTsConstLibOp(TS_HCONNECTION connection, TS_HOPERATION operation) noexcept
      : m_connection(connection), m_operation(operation) {}
  ~CFSTsConstLibOp() override;

  bool Wait() override;
  bool IsFinished() override;
  bool Cancel() override;
  bool IsFinishedSuccessfully() override;

  TS_HOPERATION Handle() const { return m_operation; }

  // The operation pointer of a library handle: empty for a null handle, which is never wrapped.
  static TsOperationPtr Wrap(TS_HCONNECTION connection, TS_HOPERATION operation);

 private:
  TS_HCONNECTION m_connection;
  TS_HOPERATION m_operation;
};

// The numbers of the controller's serial ports, as the system enumerates them. The GNSS side
// enumerates the same ports; until its enumeration is installed here, the default lists the
// ports of the serial port map and the system's serial devices.
using SerialPortEnumerator = std::function<std::vector<int>()>;
// Installs the enumeration (empty: the default). Returns the one before.
SerialPortEnumerator SetSerialPortEnumerator(SerialPortEnumerator enumerator);
// Appends the controller's serial port numbers to `ports`, one enumeration.
void ListControllerSerialPorts(std::vector<int>& ports);
