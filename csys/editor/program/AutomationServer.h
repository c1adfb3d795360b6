#pragma once
// The editor program started for automation ("KartdbEdit /Automation"): it serves its class
// (`CEditorAutomation`, one document for every client) to other programs of the user through
// the platform's local servers, from its window loop, which waits on the server's sockets as
// well as on window messages. Calls are served outside every dialog the user has open, one at a
// time. The editor's frame is made hidden on the first edit request and shown by each; closing it
// ends the edit and hides it, and its Exit item names the caller an EditFileAndWait returns to. The process ends once no client holds the object and no window shows
// (or when WM_QUIT arrives).

#include <functional>

class CKARTDBDoc2;

namespace kartdb_editor {

// Registers the editor's class and serves it until the end above. `prepare` runs first with
// the served document (the program installs its record editors for it); `onFirstShow` runs once
// when a window first shows. Returns the exit code: 0, or 1 when the class cannot be registered.
int ServeAutomation(const std::function<void(CKARTDBDoc2&)>& prepare, const std::function<void()>& onFirstShow);

}  // namespace kartdb_editor
