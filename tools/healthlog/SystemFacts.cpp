/*
 * Fills one record with the facts of the running system, mostly by parsing small text files below
 * a configurable root and partly by asking the processor, the C library and the locale functions.
 * ReadSystemFacts drives the work: version first, then page size, processor, memory, names,
 * locales and user. The file readers return maps of trimmed text, and a missing file or field
 * becomes zero, an empty text or an unset optional, so the record is always returned. Processor
 * identity passes through one packed signature, whether it came from CPUID or from cpuinfo, and
 * the same functions decode both.
 */
#include "tools/healthlog/SystemFacts.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define MARVEK_HEALTHLOG_X86 1
#endif

#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/locale/LocaleTable.h"
#include "tools/healthlog/ReportWorker.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Streams to the end without asking for the size, since files under /proc report a length of
  // zero.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}


std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// "KEY=VALUE" lines, values unquoted.
std::map<std::string, std::string> ReadOsRelease(const fs::path& root) {
  std::map<std::string, std::string> fields;
  std::optional<std::string> text = ReadText(root / "etc/os-release");
  // The second path is tried only when the first cannot be opened; the two are not merged.
  if (!text) text = ReadText(root / "usr/lib/os-release");
  if (!text) return fields;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos || line[0] == '#') continue;
    std::string value = Trim(line.substr(equals + 1));
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // A repeated key takes its last value here, whereas ReadColonFields keeps the first.
    fields[Trim(line.substr(0, equals))] = value;
  }
  return fields;
}

// "Name:   value" lines of /proc files.
std::map<std::string, std::string> ReadColonFields(const fs::path& file, bool firstBlockOnly) {
  std::map<std::string, std::string> fields;
  const std::optional<std::string> text = ReadText(file);
  if (!text) return fields;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    // The file /proc/cpuinfo has one block per logical processor with a blank line between them;
    // blank lines before the first field do not end the reading.
    if (firstBlockOnly && Trim(line).empty() && !fields.empty()) break;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The split is at the first colon, so a value may contain colons itself.
    fields.emplace(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return fields;
}

// A "<n> kB" field in bytes; 0 when absent.
std::uint64_t KilobytesField(const std::map<std::string, std::string>& fields, const std::string& name) {
  const auto found = fields.find(name);
  // The conversion stops at the blank before the unit: "16 kB" gives 16 * 1024 = 16384.
  return found == fields.end() ? 0 : std::strtoull(found->second.c_str(), nullptr, 10) * 1024;
}

unsigned NumberField(const std::map<std::string, std::string>& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found == fields.end() ? 0 : static_cast<unsigned>(std::strtoul(found->second.c_str(), nullptr, 10));
}

std::u16string Wide(const std::string& text) { return Utf8ToUtf16(text); }

std::u16string CountryName(LCID locale) {
  char16_t buffer[256] = {};
  return GetLocaleInfoW(locale, LOCALE_SENGCOUNTRY, buffer, 256) > 0 ? std::u16string(buffer) : std::u16string();
}

// The highest address a process of this architecture may use.
std::uint64_t AddressSpaceLimit(std::uint64_t pageSize) {
  if (sizeof(void*) == 4) return 3ull << 30;
  // 128 TiB less one page: with 4096-byte pages the result is 0x7FFFFFFFF000.
  return (1ull << 47) - pageSize;
}

void ReadProcessor(SystemFacts& facts, const FactsSources& sources) {
  const auto cpuinfo = ReadColonFields(sources.root / "proc/cpuinfo", true);
  const auto modelName = cpuinfo.find("model name");
  // The environment variable wins over the model name; with neither, the optional stays unset and
  // the report leaves the line out.
  if (const char* identifier = std::getenv("PROCESSOR_IDENTIFIER"))
    facts.processorIdentifier = Wide(identifier);
  else if (modelName != cpuinfo.end())
    facts.processorIdentifier = Wide(modelName->second);
  unsigned family = 0, model = 0, stepping = 0;
  bool known = false;
#if defined(MARVEK_HEALTHLOG_X86)
  if (sources.useCpuid) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
      // The thirteenth byte stays zero and ends the text. CPUID delivers the vendor in the order
      // EBX, EDX, ECX, hence the copy of d before c.
      char vendor[13] = {};
      std::memcpy(vendor, &b, 4);
      std::memcpy(vendor + 4, &d, 4);
      std::memcpy(vendor + 8, &c, 4);
      facts.cpuVendor = vendor;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
      facts.cpuSignature = a & 0x0FFF3FFF;  // less the processor type, bits 12-13
      family = CpuFamilyOf(a);
      model = CpuModelOf(a);
      stepping = a & 0xF;
      known = true;
    }
  }
#endif
  // Also taken when CPUID was wanted but gave no signature. The cpuinfo numbers are packed and
  // then decoded again, so both routes yield family and model by the same rules.
  if (!sources.useCpuid || !known) {
    const auto vendor = cpuinfo.find("vendor_id");
    if (vendor != cpuinfo.end()) facts.cpuVendor = vendor->second;
    facts.cpuSignature =
        CpuSignatureOf(NumberField(cpuinfo, "cpu family"), NumberField(cpuinfo, "model"), NumberField(cpuinfo, "stepping"));
    family = CpuFamilyOf(facts.cpuSignature);
    model = CpuModelOf(facts.cpuSignature);
    stepping = facts.cpuSignature & 0xF;
  }
#if defined(MARVEK_HEALTHLOG_X86)
  facts.architecture = kArchitectureIntel;
  facts.processorType = 586;
  facts.processorLevel = static_cast<WORD>(family);
  // Model in the high byte, stepping in the low one: model 158 and stepping 10 give 0x9E0A.
  facts.processorRevision = static_cast<WORD>(model * 256 + stepping);
#else
  facts.architecture = kArchitectureUnknown;
#endif
  // The measurement busy-waits for the whole interval, one second by default; an interval of zero
  // skips it.
  facts.cpuSpeedMhz = sources.speedInterval.count() > 0 ? MeasureCpuSpeedMhz(sources.speedInterval) : 0;
}

}  // namespace

DWORD MeasureCpuSpeedMhz(std::chrono::nanoseconds interval) {
#if defined(MARVEK_HEALTHLOG_X86)
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const std::int64_t startNs = start.tv_sec * 1000000000LL + start.tv_nsec;
  const std::uint64_t first = __rdtsc();
  std::int64_t nowNs = startNs;
  do {
    // The clock is polled rather than slept on, and the division below uses the time that really
    // passed, not the interval asked for.
    clock_gettime(CLOCK_MONOTONIC, &now);
    nowNs = now.tv_sec * 1000000000LL + now.tv_nsec;
  } while (nowNs - startNs < interval.count());
  // The whole 64-bit difference: its low half alone wraps above 4.29 GHz.
  const std::uint64_t cycles = __rdtsc() - first;
  const auto elapsedNs = static_cast<std::uint64_t>(nowNs - startNs);
  // Cycles per nanosecond times 1000 is MHz: 3,000,000,000 cycles in 1,000,000,000 ns give 3000.
  // The zero test guards the division when the clock has not advanced.
  return elapsedNs == 0 ? 0 : static_cast<DWORD>(cycles * 1000 / elapsedNs);
#else
  (void)interval;
  return 0;
#endif
}

bool GetOsVersion(OsVersionRecord& record, const FactsSources& sources) {
  record = OsVersionRecord{};
  record.platformId = kPlatformNt;
  const std::optional<std::string> release = ReadText(sources.root / "proc/sys/kernel/osrelease");
  const auto os = ReadOsRelease(sources.root);
  const auto version = os.find("VERSION");
  // Set before the kernel release is checked, so this text can be present even when the result is
  // false.
  if (version != os.end()) record.servicePack = Wide(version->second);
  if (!release) return false;
  unsigned numbers[3] = {};
  const char* at = release->c_str();
  for (unsigned& number : numbers) {
    char* end = nullptr;
    number = static_cast<unsigned>(std::strtoul(at, &end, 10));
    // Ends at the first number not followed by a dot: "6.1.0-18" gives 6, 1, 0, and "5.10" gives
    // 5, 10 with the third left at 0.
    if (end == at || *end != '.') {
      at = end;
      break;
    }
    at = end + 1;
  }
  record.major = numbers[0];
  record.minor = numbers[1];
  record.build = numbers[2];
  return true;
}

SystemFacts ReadSystemFacts(const FactsSources& sources) {
  SystemFacts facts;
  // The result is not needed: on failure the version numbers stay zero and the rest is still read.
  GetOsVersion(facts.os, sources);
  const auto os = ReadOsRelease(sources.root);
  const auto name = os.find("NAME");
  // The blank separates the name from the version, which the report appends directly.
  if (name != os.end()) facts.osName = Wide(name->second) + u" ";
  const long page = sysconf(_SC_PAGESIZE);
  facts.pageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  ReadProcessor(facts, sources);

  const auto memory = ReadColonFields(sources.root / "proc/meminfo", false);
  facts.extendedMemory = true;
  facts.totalPhysical = KilobytesField(memory, "MemTotal");
  facts.availablePhysical = KilobytesField(memory, "MemAvailable");
  facts.totalPageFile = KilobytesField(memory, "CommitLimit");
  const std::uint64_t committed = KilobytesField(memory, "Committed_AS");
  // With overcommit, the committed memory can exceed the limit; the test keeps the unsigned
  // difference from wrapping to a huge count.
  facts.availablePageFile = committed < facts.totalPageFile ? facts.totalPageFile - committed : 0;
  // Needs the page size set above.
  facts.totalVirtual = AddressSpaceLimit(facts.pageSize);
  const std::uint64_t used = KilobytesField(ReadColonFields(sources.root / "proc/self/status", false), "VmSize");
  facts.availableVirtual = used < facts.totalVirtual ? facts.totalVirtual - used : 0;

  // Trimming removes the newline that ends the file.
  if (const auto host = ReadText(sources.root / "proc/sys/kernel/hostname")) facts.computerName = Wide(Trim(*host));
  const CString libraries = SystemLibraryFolder();
  // The empty test also keeps the length less one from going negative.
  if (!libraries.IsEmpty()) facts.systemDirectory = std::u16string(libraries.Left(libraries.GetLength() - 1).GetString());
  if (const char* temp = std::getenv("TEMP"))
    facts.temporaryDirectory = Wide(temp);
  else
    facts.temporaryDirectory = Wide(TempFolder().string());

  facts.systemLocaleCountry = CountryName(GetSystemDefaultLCID());
  facts.userLocaleCountry = CountryName(GetUserDefaultLCID());
  facts.threadLocale = GetThreadLocale();
  facts.systemLanguage = GetSystemDefaultLangID();
  facts.userLanguage = GetUserDefaultLangID();
  facts.systemInterfaceLanguage = GetSystemDefaultUILanguage();
  facts.userInterfaceLanguage = GetUserDefaultUILanguage();
  facts.timeZoneResult = GetTimeZoneInformation(&facts.timeZone);

  facts.administrator = geteuid() == 0;
  // A user id without a passwd entry gives null, and the name stays unset.
  if (const passwd* user = getpwuid(geteuid())) facts.userName = Wide(user->pw_name);
  return facts;
}

unsigned CpuFamilyOf(DWORD signature) {
  const unsigned family = (signature >> 8) & 0xF;
  // Signature 0x00A20F10 has family field 15 and extended family 10, so the family is 25.
  return family == 0xF ? family + ((signature >> 20) & 0xFF) : family;
}

unsigned CpuModelOf(DWORD signature) {
  const unsigned family = (signature >> 8) & 0xF;
  const unsigned model = (signature >> 4) & 0xF;
  // For 0x000906EA the extended model 9 and the model field 14 give 0x9E, or 158.
  return family == 0x6 || family == 0xF ? (((signature >> 16) & 0xF) << 4) | model : model;
}

DWORD CpuSignatureOf(unsigned family, unsigned model, unsigned stepping) {
  // The inverse of the two functions above: family 25, model 33, stepping 0 give 0x00A20F10. For
  // families other than 6 and 15 and above, the upper model bits have no place and are dropped.
  const unsigned base = family >= 0xF ? 0xF : family & 0xF;
  const unsigned extendedFamily = family >= 0xF ? (family - 0xF) & 0xFF : 0;
  const bool extendedModel = base == 0x6 || base == 0xF;
  return (extendedFamily << 20) | ((extendedModel ? (model >> 4) & 0xF : 0) << 16) | (base << 8) | ((model & 0xF) << 4) |
         (stepping & 0xF);
}

}  // namespace marvek::healthlog
