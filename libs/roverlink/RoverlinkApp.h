#pragma once
// The library's application object: it owns the process-wide state of the receiver library
// and switches the trace log on at load and off at unload.

#include "platform/core/PlatformNames.h"  // CString

class CHDWRTKApp {
 public:
  CHDWRTKApp() = default;
  CHDWRTKApp(const CHDWRTKApp&) = delete;
  CHDWRTKApp& operator=(const CHDWRTKApp&) = delete;

  // At load: when "EnableHdwGpsLibTracing.txt" lies in `hostFolder` (the host program's folder
  // when empty), opens the trace log "HdwGpsLibTraceLog.txt" in the documents folder.
  bool InitInstance();
  bool InitInstance(const CString& hostFolder, const CString& documentsFolder);
  // At unload: closes the trace log.
  int ExitInstance();

  double m_elevationMask = 10.0;  // degrees
};

// The library's one application object.
CHDWRTKApp& RoverlinkApp();
