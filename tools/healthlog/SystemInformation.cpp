/*
 * Writes the system information and drive space sections of the report as text. Facts reads the
 * system record on first use and keeps it, so the processor getters and SystemInformation work
 * from the same reading. The local helpers turn numeric codes into words and amounts into text,
 * and SystemInformation joins their results in a fixed order with blocks written elsewhere and the
 * list of serial ports. Facts held as unset optionals lose their whole line, while the others are
 * printed even when zero or empty. DriveSpace does not use the record and asks the drive list
 * directly.
 */
#include <string>

#include "tools/healthlog/LanguageName.h"
#include "tools/healthlog/PlatformBlocks.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/SerialPorts.h"

namespace marvek::healthlog {
namespace {

const char16_t* ArchitectureName(WORD architecture) {
  switch (architecture) {
    case 0: return u"Intel";
    case 1: return u"MIPS";
    case 2: return u"Alpha";
    case 3: return u"PPC";
    default: return u"Unknown";
  }
}

const char16_t* ProcessorTypeName(const SystemFacts& f) {
  // On the NT platform the name follows from architecture and level; other platforms go by the
  // processor type number below.
  if (f.os.platformId == kPlatformNt) {
    const WORD level = f.processorLevel;
    switch (f.architecture) {
      case 0:
        // On x86 ReadProcessor stores the family as the level, so family 6 reads "Intel Pentium
        // Pro" and a later one such as 25 plain "Intel".
        return level == 3 ? u"Intel 386" : level == 4 ? u"Intel 486" : level == 5 ? u"Intel Pentium"
               : level == 6                                                  ? u"Intel Pentium Pro"
                                                                             : u"Intel";
      case 1: return level == 4 ? u"MIPS R4000" : u"MIPS";
      case 2:
        return level == 21064 ? u"Alpha 21064" : level == 21066 ? u"Alpha 21066" : level == 21164 ? u"Alpha 21164"
                                                                                                  : u"Alpha";
      case 3:
        switch (level) {
          case 1: return u"PPC 601";
          case 3: return u"PPC 603";
          case 4: return u"PPC 604";
          case 6: return u"PPC 603+";
          case 9: return u"PPC 604+";
          case 20: return u"PPC 620";
          default: return u"PPC";
        }
      default: return u"";
    }
  }
  switch (f.processorType) {
    case 386: return u"Intel 386";
    case 486: return u"Intel 486";
    case 586: return u"Intel Pentium";
    case 4000: return u"MIPS R4000";
    default: return u"";
  }
}

CString OsName(const SystemFacts& f) {
  // A name found on the system wins; the names by platform serve records without one.
  if (!f.osName.empty()) return f.osName.c_str();
  if (f.os.platformId == kPlatformNt) return u"Windows NT ";
  if (f.os.platformId == kPlatformConsumer && f.os.major == 4) {
    // Within major version 4 the minor number decides: 0 to 9, 10 and 90 have names, and others
    // fall through to the last return.
    if (f.os.minor <= 9) return u"Windows 95 ";
    if (f.os.minor == 10) return u"Windows 98 ";
    if (f.os.minor == 90) return u"Windows ME (Millennium Edition) ";
  }
  return u"UNKNOWN";
}

// Four hexadecimal groups of the revision, highest first (10 to 15 as A to F).
CString RevisionText(WORD revision) {
  CString text;
  // The padding keeps the model in the first two digits and the stepping in the last two: model 6,
  // stepping 2 gives "0602".
  text.Format(u"%04X", static_cast<unsigned>(revision));
  return text;
}

CString TimeZoneText(const SystemFacts& f) {
  const bool daylight = f.timeZoneResult == 2;
  // The bias is the minutes to add to local time to reach UTC. Any result other than 2 uses the
  // standard name and bias.
  const LONG bias = f.timeZone.Bias + (daylight ? f.timeZone.DaylightBias : f.timeZone.StandardBias);
  const std::u16string name(daylight ? f.timeZone.DaylightName : f.timeZone.StandardName);
  const LONG magnitude = bias < 0 ? -bias : bias;
  CString text;
  // The sign is turned round, as a positive bias lies west of UTC: a bias of -60 with a daylight
  // bias of -60 gives "+ 02:00", and 210 gives "- 03:30". The quote after the name closes the one
  // SystemInformation opens.
  text.Format(u"%s\"  -  UTC %s %02d:%02d", name.c_str(), bias > 0 ? u"-" : u"+", static_cast<int>(magnitude / 60),
              static_cast<int>(magnitude % 60));
  return text;
}

CString Kilobytes(std::uint64_t bytes) {
  CString text;
  // The shift divides by 1024 and rounds down, so 1535 bytes print as 1.
  text.Format(u"%llu", static_cast<unsigned long long>(bytes >> 10));
  return text;
}

}  // namespace

const SystemFacts& CReportWorker::Facts() {
  // Keeping the record matters for time as well as agreement: a reading can include the timed
  // speed measurement, and each getter below comes through here.
  if (!m_facts) m_facts = ReadSystemFacts(m_sources);
  return *m_facts;
}

std::string CReportWorker::CpuVendor() { return Facts().cpuVendor; }
int CReportWorker::CpuFamily() { return static_cast<int>(CpuFamilyOf(Facts().cpuSignature)); }
int CReportWorker::CpuModel() { return static_cast<int>(CpuModelOf(Facts().cpuSignature)); }
int CReportWorker::CpuStepping() { return static_cast<int>(Facts().cpuSignature & 0xF); }
int CReportWorker::CpuSpeedMhz() { return static_cast<int>(Facts().cpuSpeedMhz); }

CString CReportWorker::ProcessorDescription() {
  CString text, part;
  // The parts join into one line, such as "Type GenuineIntel, Family 6, Model 158, Stepping 10,
  // Speed ~3000 MHz". A speed that was not measured shows as ~0.
  part.Format(u"Type %s", CString::FromUtf8(CpuVendor()));
  text += part;
  part.Format(u", Family %d", CpuFamily());
  text += part;
  part.Format(u", Model %d", CpuModel());
  text += part;
  part.Format(u", Stepping %d", CpuStepping());
  text += part;
  part.Format(u", Speed ~%d MHz", CpuSpeedMhz());
  text += part;
  return text;
}

CString CReportWorker::SystemInformation() {
  const SystemFacts& f = Facts();
  CString text = u"System Information\r\n==================\r\n\r\nProcessor Architecture = ";
  text += ArchitectureName(f.architecture);
  text += u"\r\nProcessor Type         = ";
  text += ProcessorTypeName(f);
  text += u"\r\nProcessor Revision     = ";
  text += RevisionText(f.processorRevision);
  text += u"\r\nOperating System       = ";
  text += OsName(f);
  CString version;
  // Versions are written whole; a build of the old platform keeps its low 16 bits.
  const DWORD build = f.os.platformId == kPlatformConsumer ? (f.os.build & 0xFFFF) : f.os.build;
  // The minor number is padded to two digits and the build to four, so kernel 6.1.0 reads "6.01
  // Build 0000", followed by the service-pack text.
  version.Format(u"%u.%02u  Build %04u  %s", static_cast<unsigned>(f.os.major), static_cast<unsigned>(f.os.minor),
                 static_cast<unsigned>(build), f.os.servicePack.c_str());
  text += version;
  if (f.processorIdentifier) text += u"\r\nProcessor              = " + CString(f.processorIdentifier->c_str());
  text += u"\r\nCPU Statistics         = " + ProcessorDescription();
  if (f.computerName) text += u"\r\nComputer Name          = " + CString(f.computerName->c_str());
  // ReadSystemFacts does not set this folder, so the line appears only for a record filled in
  // another way.
  if (f.windowsDirectory) text += u"\r\nWindows Directory      = " + CString(f.windowsDirectory->c_str());
  if (f.systemDirectory) text += u"\r\nSystem Directory       = " + CString(f.systemDirectory->c_str());
  if (f.temporaryDirectory) text += u"\r\nTemporary Directory    = " + CString(f.temporaryDirectory->c_str());
  CString page;
  page.Format(u"%u", static_cast<unsigned>(f.pageSize));
  text += u"\r\n\r\nPage Size                 = " + page;
  // The 64-bit counts always: the old 32-bit record cut memory above 4 GB.
  text += u"\r\nTotal Physical Memory     = " + Kilobytes(f.totalPhysical);
  // Each literal from here on ends the previous line with its unit and then opens the next, so a
  // count cannot be moved or removed without its neighbours.
  text += u" Kb\r\nAvailable Physical Memory = " + Kilobytes(f.availablePhysical);
  text += u" Kb\r\nTotal Virtual Memory      = " + Kilobytes(f.totalVirtual);
  text += u" Kb\r\nAvailable Virtual Memory  = " + Kilobytes(f.availableVirtual);
  text += u" Kb\r\nTotal Page File           = " + Kilobytes(f.totalPageFile);
  text += u" Kb\r\nAvailable Page File       = " + Kilobytes(f.availablePageFile);
  text += u" Kb\r\n\r\n";
  text += u"System Locale = " + CString(f.systemLocaleCountry.c_str()) + u"\r\n";
  text += u"User Locale   = " + CString(f.userLocaleCountry.c_str()) + u"\r\n";
  // The low 16 bits of a locale identifier are its language identifier; the sort order above them
  // is cut off.
  text += u"Current Thread Locale   = " + LanguageName(f.threadLocale & 0xFFFF) + u"\r\n";
  text += u"GetSystemDefaultLangID  = " + LanguageName(f.systemLanguage) + u"\r\n";
  text += u"GetUserDefaultLangID  = " + LanguageName(f.userLanguage) + u"\r\n";
  if (f.systemInterfaceLanguage)
    text += u"GetSystemDefaultUILanguage  = " + LanguageName(*f.systemInterfaceLanguage) + u"\r\n";
  if (f.userInterfaceLanguage)
    text += u"GetUserDefaultUILanguage  = " + LanguageName(*f.userInterfaceLanguage) + u"\r\n";
  text += u"Time Zone     = \"" + TimeZoneText(f) + u"\r\n";
  text += InternetExplorerBlock();
  text += ActiveSyncBlock();
  // GetOsVersion sets the NT platform, so a record from ReadSystemFacts does not bring in this
  // block.
  if (f.os.platformId == kPlatformConsumer) text += DcomBlock();
  text += u"\r\nAvailable Serial Ports = ";
  SerialPortList ports(m_serialSources);
  // Must come before the first Next. The list is local, so the ports are looked up anew for each
  // report.
  ports.Enumerate();
  // Each name is copied into the text before the next is fetched; with no ports the label stands
  // alone.
  for (const char16_t* name = ports.Next(); name; name = ports.Next()) text += u"\"" + CString(name) + u"\" ";
  text += u"\r\n";
  text += AdministratorBlock(f.administrator, f.userName);
  return text;
}

CString CReportWorker::DriveSpace() {
  CString text = u"\r\n";
  DriveList drives;
  // The detailed setting only changes which drives are asked for; the lines have the same form
  // either way.
  drives.Build(Detailed() ? kDetailedDriveMask : kStandardDriveMask, m_driveSources);
  for (const DriveEntry& drive : drives.Entries()) {
    const CString name(drive.DisplayText().c_str());
    std::uint64_t free = 0;
    CString line;
    // Zero means success. A drive that cannot be queried still gets a line of its own, so it does
    // not vanish from the report.
    if (drive.FreeSpace(m_driveSources, &free, nullptr, nullptr) == 0)
      line.Format(u"Available space on drive %s = %llu Kb\r\n", name, static_cast<unsigned long long>(free >> 10));
    else
      line.Format(u"Failed to find available space on drive %s\r\n", name);
    text += line;
  }
  return text + u"\r\n";
}

}  // namespace marvek::healthlog
