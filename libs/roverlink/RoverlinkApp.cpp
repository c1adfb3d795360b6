#include "libs/roverlink/RoverlinkApp.h"

#include <cstdlib>

#include "libs/roverlink/BluetoothStacks.h"
#include "libs/roverlink/BrenlowRadio.h"
#include "libs/roverlink/CorvanePorts.h"
#include "libs/roverlink/LibraryUtil.h"
#include "libs/roverlink/TraceLog.h"
#include "platform/core/CString.h"

bool CHDWRTKApp::InitInstance() {
  return InitInstance(roverlink::HostProgramFolder(), roverlink::DocumentsFolder());
}

bool CHDWRTKApp::InitInstance(const CString& hostFolder, const CString& documentsFolder) {
  RegisterBluetoothStacks();
  RegisterCorvanePortConnectionKind();
  RegisterBrenlowRadioFactory(CreateBrenlowRadio);
  CString folder = hostFolder;
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u'/';
  if (roverlink::IsExistingFile(folder + u"EnableHdwGpsLibTracing.txt")) {
    // Without a documents folder the log goes to the user's home folder.
    CString logFolder = documentsFolder;
    if (logFolder.IsEmpty()) {
      const char* home = std::getenv("HOME");
      logFolder = CString(home != nullptr ? home : "");
    }
    TraceOpen(logFolder + u"/HdwGpsLibTraceLog.txt");
  }
  return true;
}

int CHDWRTKApp::ExitInstance() {
  TraceClose();
  return 0;
}

CHDWRTKApp& RoverlinkApp() {
  static CHDWRTKApp app;
  return app;
}
