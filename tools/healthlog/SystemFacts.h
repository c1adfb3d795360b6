#pragma once
// What the system information section reports, read once into one record: the operating system,
// the processor, memory, names and folders, locales and languages, the time zone and the user. A
// provider fills it from the running Linux system, reading its files below a root that tests
// replace with a fixture tree; tests may also give a record of their own.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Time.h"
#include "platform/core/WinTypes.h"

namespace marvek::healthlog {

// Platforms as the report numbers them: 1 the old consumer family, 2 the NT family (Linux too).
inline constexpr DWORD kPlatformConsumer = 1;
inline constexpr DWORD kPlatformNt = 2;
// Processor architectures: 0 Intel (x86 and x86-64), 1 MIPS, 2 Alpha, 3 PPC; others unknown.
inline constexpr WORD kArchitectureIntel = 0;
inline constexpr WORD kArchitectureUnknown = 0xFFFF;

struct OsVersionRecord {
  DWORD major = 0;
  DWORD minor = 0;
  DWORD build = 0;
  DWORD platformId = 0;
  std::u16string servicePack;
};

struct SystemFacts {
  OsVersionRecord os;
  // The system's own name with a blank ("Debian GNU/Linux "); empty: the name by platform.
  std::u16string osName;
  WORD architecture = kArchitectureUnknown;
  DWORD pageSize = 0;
  DWORD processorType = 0;
  WORD processorLevel = 0;
  WORD processorRevision = 0;
  // Memory in bytes. `extendedMemory` false: the counts of the old 32-bit record.
  bool extendedMemory = true;
  std::uint64_t totalPhysical = 0, availablePhysical = 0;
  std::uint64_t totalVirtual = 0, availableVirtual = 0;
  std::uint64_t totalPageFile = 0, availablePageFile = 0;
  std::optional<std::u16string> processorIdentifier, computerName, windowsDirectory, systemDirectory,
      temporaryDirectory;
  std::string cpuVendor;  // 12 characters of CPUID function 0
  // The processor signature as CPUID function 1 gives it in EAX: stepping in bits 0-3, model
  // 4-7, family 8-11, extended model 16-19, extended family 20-27 (CpuFamilyOf, CpuModelOf).
  DWORD cpuSignature = 0;
  DWORD cpuSpeedMhz = 0;
  std::u16string systemLocaleCountry, userLocaleCountry;
  DWORD threadLocale = 0;
  WORD systemLanguage = 0, userLanguage = 0;
  std::optional<WORD> systemInterfaceLanguage, userInterfaceLanguage;
  TIME_ZONE_INFORMATION timeZone{};
  DWORD timeZoneResult = 0;  // 2: daylight time now
  bool administrator = false;
  std::optional<std::u16string> userName;
};

// Where the provider reads: files below `root` (/etc/os-release, /proc/sys/kernel/osrelease and
// hostname, /proc/meminfo, /proc/self/status, /proc/cpuinfo); the processor from CPUID on x86 when
// `useCpuid`, else from cpuinfo; its speed by the time-stamp counter over `speedInterval`
// (none: no measurement, 0 MHz).
struct FactsSources {
  std::filesystem::path root = "/";
  bool useCpuid = true;
  std::chrono::nanoseconds speedInterval = std::chrono::seconds(1);
};

// The operating system's version: the kernel's major, minor and patch level, platform 2, and the
// release's VERSION as the service-pack text. False when the kernel release cannot be read.
bool GetOsVersion(OsVersionRecord& record, const FactsSources& sources = {});

// The whole record from the running system.
SystemFacts ReadSystemFacts(const FactsSources& sources = {});

// The family and model of a processor signature as the processor's manual defines them: the
// family field, plus the extended family when the field is 15; the model field, with the
// extended model as its upper four bits when the family field is 6 or 15. `CpuSignatureOf` is
// the signature of such a family, model and stepping (as /proc/cpuinfo gives them).
unsigned CpuFamilyOf(DWORD signature);
unsigned CpuModelOf(DWORD signature);
DWORD CpuSignatureOf(unsigned family, unsigned model, unsigned stepping);

// The processor speed in MHz by the time-stamp counter over `interval`; 0 off x86.
DWORD MeasureCpuSpeedMhz(std::chrono::nanoseconds interval);

}  // namespace marvek::healthlog
