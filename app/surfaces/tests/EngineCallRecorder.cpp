/*
 * Stands between a test and the design engine: each wrapped engine call is noted as text and
 * either passed on or refused with GM_E_ARGUMENT. A test calls Start, asks for failures with
 * FailNext, runs the code under test and reads Calls; Start must come first because it also clears
 * the failures asked for. On its way a call asks Failing whether to refuse, reaches the engine if
 * not, and ends in Note, which stores the text and hands the result back. The record and the
 * pending failures are shared by the whole program behind one mutex.
 */
#include "app/surfaces/tests/EngineCallRecorder.h"

#include <mutex>
#include <set>
#include <sstream>

#include "outside/designengine/DesignEngine.h"

extern "C" {
// The linker's --wrap option binds the __real_ names to the engine's own functions and sends the
// program's calls to the __wrap_ ones. C linkage carries no parameter types, so a declaration that
// differs from the engine's would still link and then pass wrong arguments.
int __real_GM_ContextCreate(int* context);
int __real_GM_ContextDestroy(int context);
int __real_GM_SetTransactionContext(int context, void* holder);
int __real_GM_GetMaxObjects(int* points, int* others, int* third);
int __real_GM_SetMaxObjects(int reserved, int points, int others, int third);
int __real_GM_SetProjectUnits(int units, const int* second, const int* third);
int __real_GM_SetLinkSettings(double d1, double d2, double d3, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                              int i8, int i9, int i10, int i11, const char* t1, const char* t2, const char* t3,
                              const char* t4);
int __real_GM_NewLayer(int attribute1, int attribute2, int value3, int value4, int value5, int value6, int value7,
                       const char* name, int* layer);
}

namespace {

std::mutex gMutex;
std::vector<std::string> gCalls;
// A multiset, so two FailNext calls for the same function refuse its next two calls.
std::multiset<std::string> gFailures;

// True when the call is to fail; the failure is used up.
bool Failing(const std::string& function) {
  const std::lock_guard lock(gMutex);
  const auto at = gFailures.find(function);
  if (at == gFailures.end()) return false;
  gFailures.erase(at);
  return true;
}

// The lock is held for the push alone and not across an engine call. The result goes back
// unchanged, so a wrapper can end with Note; a nonzero result adds " failed" to the text.
int Note(const std::string& text, int result) {
  const std::lock_guard lock(gMutex);
  gCalls.push_back(result == 0 ? text : text + " failed");
  return result;
}

template <class... Args>
std::string Text(const char* name, const Args&... args) {
  std::ostringstream out;
  out << name;
  ((out << ' ' << args), ...);
  return out.str();
}

}  // namespace

namespace engine_calls {

void Start() {
  const std::lock_guard lock(gMutex);
  gCalls.clear();
  gFailures.clear();
}

std::vector<std::string> Calls() {
  const std::lock_guard lock(gMutex);
  return gCalls;
}

void FailNext(const std::string& function) {
  const std::lock_guard lock(gMutex);
  gFailures.insert(function);
}

}  // namespace engine_calls

extern "C" {

int __wrap_GM_ContextCreate(int* context) {
  // A refused call is noted without a handle, as "ContextCreate failed"; one that the engine
  // itself fails reads "ContextCreate -1 failed".
  if (Failing("ContextCreate")) return Note("ContextCreate", GM_E_ARGUMENT);
  const int result = __real_GM_ContextCreate(context);
  return Note(Text("ContextCreate", result == 0 && context != nullptr ? *context : -1), result);
}

int __wrap_GM_ContextDestroy(int context) {
  if (Failing("ContextDestroy")) return Note(Text("ContextDestroy", context), GM_E_ARGUMENT);
  return Note(Text("ContextDestroy", context), __real_GM_ContextDestroy(context));
}

int __wrap_GM_SetTransactionContext(int context, void* holder) {
  if (Failing("SetTransactionContext")) return Note(Text("SetTransactionContext", context), GM_E_ARGUMENT);
  return Note(Text("SetTransactionContext", context), __real_GM_SetTransactionContext(context, holder));
}

int __wrap_GM_GetMaxObjects(int* points, int* others, int* third) {
  // Read into locals so that the numbers can be noted even when the caller passes null pointers.
  // On failure the caller's variables stay untouched; a refused call is noted with 0 0 0.
  int p = 0, o = 0, t = 0;
  const int result = Failing("GetMaxObjects") ? GM_E_ARGUMENT : __real_GM_GetMaxObjects(&p, &o, &t);
  if (result == 0) {
    if (points != nullptr) *points = p;
    if (others != nullptr) *others = o;
    if (third != nullptr) *third = t;
  }
  return Note(Text("GetMaxObjects", p, o, t), result);
}

int __wrap_GM_SetMaxObjects(int reserved, int points, int others, int third) {
  const std::string text = Text("SetMaxObjects", reserved, points, others, third);
  if (Failing("SetMaxObjects")) return Note(text, GM_E_ARGUMENT);
  return Note(text, __real_GM_SetMaxObjects(reserved, points, others, third));
}

int __wrap_GM_SetProjectUnits(int units, const int* second, const int* third) {
  if (Failing("SetProjectUnits")) return Note(Text("SetProjectUnits", units), GM_E_ARGUMENT);
  return Note(Text("SetProjectUnits", units), __real_GM_SetProjectUnits(units, second, third));
}

int __wrap_GM_SetLinkSettings(double d1, double d2, double d3, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                              int i8, int i9, int i10, int i11, const char* t1, const char* t2, const char* t3,
                              const char* t4) {
  const std::string text = Text("SetLinkSettings", d3, i1);
  if (Failing("SetLinkSettings")) return Note(text, GM_E_ARGUMENT);
  return Note(text, __real_GM_SetLinkSettings(d1, d2, d3, i1, i2, i3, i4, i5, i6, i7, i8, i9, i10, i11, t1, t2, t3, t4));
}

int __wrap_GM_NewLayer(int attribute1, int attribute2, int value3, int value4, int value5, int value6, int value7,
                       const char* name, int* layer) {
  const std::string text = Text("NewLayer", name != nullptr ? name : "");
  if (Failing("NewLayer")) return Note(text, GM_E_ARGUMENT);
  return Note(text, __real_GM_NewLayer(attribute1, attribute2, value3, value4, value5, value6, value7, name, layer));
}

}  // extern "C"
