/*
 * Holds one folder path for the whole program behind a mutex and hands out copies of it.
 */
#include "app/coordsys/engine/GeoidFolder.h"

#include <mutex>

namespace {

std::mutex g_lock;

CString& Folder() {
  static CString folder;
  return folder;
}

}  // namespace

CString GetGeoidFolder() {
  std::lock_guard lock(g_lock);
  return Folder();
}

void SetGeoidFolder(const CString& folder) {
  std::lock_guard lock(g_lock);
  Folder() = folder;
}
