#include "app/foundation/util/DefaultRan.h"

#include <atomic>
#include <mutex>
#include <set>

namespace marvek {
namespace {

std::atomic<bool> g_recording{false};
std::atomic<int> g_assemblies{0};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::set<std::string>& Noted() {
  static std::set<std::string> noted;
  return noted;
}

}  // namespace

void NoteDefaultRan(const char* method) {
  if (!g_recording.load(std::memory_order_relaxed) || g_assemblies.load(std::memory_order_relaxed) <= 0) return;
  std::lock_guard<std::mutex> hold(Lock());
  Noted().insert(method);
}

void RecordDefaultsRan(bool on) { g_recording.store(on); }

void NoteAssemblyInForce(bool inForce) { g_assemblies.fetch_add(inForce ? 1 : -1); }

std::vector<std::string> DefaultsRan() {
  std::lock_guard<std::mutex> hold(Lock());
  return {Noted().begin(), Noted().end()};
}

void ClearDefaultsRan() {
  std::lock_guard<std::mutex> hold(Lock());
  Noted().clear();
}

}  // namespace marvek
