/*
 * Finds serial ports by crossing two sources: the kernel's tty class gives a temporary map, and
 * the device folder gives candidates, which are kept when the map holds them or they answer a
 * probe. Enumerate does this work on its first call and leaves the result in the member list,
 * which Next then walks by a cursor. Next returns null until Enumerate has filled the list. Both
 * sources build their paths through DevicePath, because the map is matched by text.
 */
#include "tools/healthlog/SerialPorts.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>

#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPortPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A port name: a prefix, a digit, then the end or a second digit.
bool IsPortName(std::string_view name) {
  for (std::string_view prefix : kPortPrefixes) {
    // The length test also guards rest[0] below: a bare "ttyS" has no character there.
    if (name.substr(0, prefix.size()) != prefix || name.size() <= prefix.size()) continue;
    const std::string_view rest = name.substr(prefix.size());
    if (!IsDigit(rest[0])) continue;
    // Nothing after the second digit is looked at: ttyS1, ttyUSB12 and ttyS100 pass, ttyS1a does
    // not.
    if (rest.size() == 1 || IsDigit(rest[1])) return true;
  }
  return false;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Opens the port without making it the controlling terminal and asks for its settings.
enum class Probe { kTerminal, kNotTerminal, kDenied, kAbsent };
Probe ProbePort(const fs::path& path) {
  // O_NONBLOCK keeps the open from waiting for a carrier signal on a line with nothing connected.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A refused or busy port does exist, so it is told apart from the other failures, which all
  // count as absent.
  if (fd < 0) return errno == EACCES || errno == EBUSY ? Probe::kDenied : Probe::kAbsent;
  termios settings{};
  const bool terminal = tcgetattr(fd, &settings) == 0;
  ::close(fd);
  return terminal ? Probe::kTerminal : Probe::kNotTerminal;
}

std::u16string DevicePath(const fs::path& devices, const std::string& name) {
  return Utf8ToUtf16((devices / name).string());
}

}  // namespace

void MultiString::Append(const std::u16string& name) {
  // Appending "a" and then "b" gives a00 and then a0b00, writing 0 for the zero character.
  if (!m_data.empty()) m_data.pop_back();  // the closing zero moves behind the new name
  m_data += name;
  m_data += u'\0';
  m_data += u'\0';
  ++m_count;
}

void AppendMultiString(MultiString& list, const char16_t* name, std::size_t length) {
  list.Append(std::u16string(name, length));
}

bool MultiStringContains(const char16_t* name, std::size_t count, const char16_t* names) {
  if (!names) return false;
  const char16_t* at = names;
  // Stops at the count or at the first empty entry, so an empty or null name matches nothing.
  for (std::size_t i = 0; i < count && *at; ++i) {
    const std::u16string_view entry(at);
    if (SameIgnoringCase(entry, name ? name : u"")) return true;
    at += entry.size() + 1;
  }
  return false;
}

long ReadSerialCommNames(const SerialSources& sources, MultiString& names) {
  int error = 0;
  const std::vector<FolderEntry> entries = ListFolder(sources.ttyClass, "*", kListFiles | kListFolders, &error);
  if (entries.empty() && error != 0) return static_cast<long>(0x80070000u | (error == ENOENT ? 2u : 5u));
  for (const FolderEntry& entry : entries) {
    const fs::path port = sources.ttyClass / entry.name;
    // Virtual consoles have no device entry and drop out here.
    if (!fs::exists(port / "device")) continue;
    // Serial-core ports without a UART report type 0: the kernel lists them whatever is fitted.
    std::ifstream type(port / "type");
    int uart = -1;
    // Only a type that was read and is 0 skips the port; without a readable type file it stays.
    if (type >> uart && uart == 0) continue;
    names.Append(DevicePath(sources.devices, entry.name));
  }
  return 0;
}

long SerialPortList::Enumerate() {
  m_cursor = std::u16string::npos;
  if (m_enumerated) return 0;
  m_enumerated = true;
  MultiString map;
  // With an empty map, each listed device has to pass the probe by itself.
  if (ReadSerialCommNames(m_sources, map) != 0) map = MultiString();
  const auto inMap = [&map](const std::u16string& path) {
    return MultiStringContains(path.c_str(), map.Count(), map.Data().c_str());
  };

  int error = 0;
  const std::vector<FolderEntry> devices = ListFolder(m_sources.devices, "*", kListFiles | kListFolders, &error);
  // An empty folder read without error is a valid answer and gives no ports; only a failed listing
  // reaches the numbered probe.
  if (!devices.empty() || error == 0) {
    for (const FolderEntry& entry : devices) {
      if (!IsPortName(entry.name)) continue;
      const std::u16string path = DevicePath(m_sources.devices, entry.name);
      if (inMap(path) || ProbePort(m_sources.devices / entry.name) == Probe::kTerminal) m_names.Append(path);
    }
    return 0;
  }
  // No device listing: probe the first serial ports in order.
  for (int number = 0; number < 99; ++number) {
    const std::string name = "ttyS" + std::to_string(number);
    const std::u16string path = DevicePath(m_sources.devices, name);
    const Probe probe = ProbePort(m_sources.devices / name);
    if (probe == Probe::kTerminal) {
      m_names.Append(path);
    } else if (probe == Probe::kDenied) {
      if (inMap(path)) m_names.Append(path);
    } else if (number + 1 > 4) {
      // Gaps among ttyS0 to ttyS3 are passed over; from ttyS4 on, the first absent or non-terminal
      // port ends the search. A denied port does not end it.
      break;
    }
  }
  return 0;
}

const char16_t* SerialPortList::Next() {
  const std::u16string& data = m_names.Data();
  if (data.empty()) return nullptr;
  const std::size_t next =
      m_cursor == std::u16string::npos ? 0 : m_cursor + std::u16string_view(data.c_str() + m_cursor).size() + 1;
  // At the closing zero the cursor stays put, so further calls return null again. The pointers
  // lead into the list's own text and hold until it changes.
  if (next >= data.size() || data[next] == u'\0') return nullptr;
  m_cursor = next;
  return data.c_str() + next;
}

}  // namespace marvek::healthlog
