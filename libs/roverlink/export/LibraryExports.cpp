// The library's own exports: start and end, the message and idle hooks, the fixed answers,
// references, the host's message display, and Bluetooth on the controller.

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/BluetoothStacks.h"
#include "libs/roverlink/RoverlinkApp.h"
#include "libs/roverlink/Rs232Device.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/Roverlink.h"
#include "libs/roverlink/export/StreamWatch.h"

using namespace roverlink;

// Sockets need no start-up on this system; the antenna list is the library's start-up work.
RTK_API void rtkInitializeDLL() {
  RoverlinkApp().m_elevationMask = 10;
  AntennaListStartUp();
}

RTK_API void rtkCleanupDLL() {
  WatchCorrectionStream(nullptr);
  AntennaListCleanUp();
}

// The library runs no windows of its own, so it has no message to take and no idle work.
RTK_API int rtkProcessDLLMessage(void*) { return 0; }
RTK_API void rtkProcessDLLIdle() {}

RTK_API int rtkGetNumBrands() { return 1; }
RTK_API int rtkGetNumModels() { return 5; }

RTK_API int rtkGetWAASMode(int satellite, int* system) {
  int found = -1;
  switch (satellite) {
    case 122: case 134: case 135: case 138: found = 0; break;  // WAAS
    case 120: case 124: case 126: case 131: found = 1; break;  // EGNOS
    case 129: case 137: found = 2; break;                      // MSAS
    case 127: case 128: found = 3; break;                      // GAGAN
    default: return 0;
  }
  if (system != nullptr) *system = found;
  return 1;
}

RTK_API void rtkSetElevationMask(int set, int degrees) {
  if (set != 0) RoverlinkApp().m_elevationMask = degrees;
}

RTK_API void rtkForceCloseCom() {}

RTK_API int rtkUseObject(void* object) {
  CRtkObject* o = FromHandle<CRtkObject>(object);
  if (o == nullptr) return 0;
  o->AddRef();
  return 1;
}

RTK_API int rtkUnUseObject(void* object) {
  CRtkObject* o = FromHandle<CRtkObject>(object);
  if (o == nullptr) return 0;
  o->Release();
  return 1;
}

RTK_API void rtkSetMessageCallback(RTK_MESSAGECALLBACK callback) { SetRtkMessageHook(callback); }

RTK_API int rtkIsBTSupportedByController() { return Bool(IsBTSupportedByController()); }
RTK_API int rtkIsBTEnabledOnController() { return Bool(IsBTEnabledOnController()); }
RTK_API int rtkEnableBTOnController(int on) { return Bool(EnableBTOnController(on != 0)); }
RTK_API int rtkScanForBluetoothDevices(RTK_BLUETOOTHDEVICES* devices, void* cancel) {
  return Bool(ScanForBluetoothDevices(devices, cancel));
}
