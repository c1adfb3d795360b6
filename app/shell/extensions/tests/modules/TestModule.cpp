// Extension modules for the tests, one per MRVE_TEST_ definition:
//   OLDAPI     accepts but reports API version 0x0FF;
//   DECLINES   answers 0 from "MRVE_Intialize";
//   NOENTRY    exports neither entry point;
//   NODESTROY  accepts and logs, but exports no "MRVE_Destroy";
//   SECOND     logs every point it is offered and refuses points named "B".

#include <cstdint>
#include <string>

#include "outside/marvekapi/MarvekApi.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

[[maybe_unused]] std::uint32_t g_module = 0;

[[maybe_unused]] std::int32_t OnStorePoint(MRV_EVENTTYPE, void* data, void*) {
  const auto* point = static_cast<const MRV_STOREPOINTDATA*>(data);
  const std::u16string name(point->name);
  MRV_WriteLog(g_module, u"Info", (u"Second saw " + name).c_str());
  return name == u"B" ? 0 : 1;
}

}  // namespace

#ifndef MRVE_TEST_NOENTRY
MODULE_EXPORT std::int32_t MRVE_Intialize(const MRV_INITDATA* init, std::uint32_t* version) {
  g_module = init->module;
#if defined(MRVE_TEST_DECLINES)
  *version = MRV_API_VERSION;
  return 0;
#elif defined(MRVE_TEST_OLDAPI)
  *version = 0x0FF;
  return 1;
#else
#if defined(MRVE_TEST_SECOND)
  MRV_RegisterEvent(g_module, MRV_EVENT_STOREPOINT, &OnStorePoint, nullptr);
#endif
  MRV_WriteLog(g_module, u"Info", u"Started");
  *version = MRV_API_VERSION;
  return 1;
#endif
}
#endif

#if !defined(MRVE_TEST_NOENTRY) && !defined(MRVE_TEST_NODESTROY)
MODULE_EXPORT void MRVE_Destroy(std::uint32_t module) { MRV_WriteLog(module, u"Info", u"Stopped"); }
#endif
