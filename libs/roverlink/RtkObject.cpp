#include "libs/roverlink/RtkObject.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace {

// Set once the table is destroyed (at the end of the process or when the library is unloaded):
// objects released after that are no longer looked up.
constinit std::atomic<bool> g_tableGone{false};

struct LiveObjects {
  std::mutex lock;
  std::unordered_set<const void*> objects;
  ~LiveObjects() { g_tableGone = true; }
};

LiveObjects& Live() {
  static LiveObjects live;
  return live;
}

void Enter(const CRtkObject* object) {
  if (g_tableGone) return;
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.insert(object);
}

}  // namespace

CRtkObject::CRtkObject() { Enter(this); }

CRtkObject::CRtkObject(const CRtkObject& other) : ZtRefCount(other) { Enter(this); }

CRtkObject::~CRtkObject() {
  if (g_tableGone) return;
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.erase(this);
}

bool IsLiveRtkObject(const void* handle) {
  if (handle == nullptr || g_tableGone) return false;
  LiveObjects& live = Live();
  std::lock_guard<std::mutex> guard(live.lock);
  return live.objects.count(handle) != 0;
}
