// Load and unload of the shared library: the application object starts with the library and
// ends with it.

#include "libs/roverlink/RoverlinkApp.h"

namespace {

struct LibraryLifetime {
  LibraryLifetime() { RoverlinkApp().InitInstance(); }
  ~LibraryLifetime() { RoverlinkApp().ExitInstance(); }
};

LibraryLifetime g_lifetime;

}  // namespace
