#pragma once
// The serial ports of the computer, as the system information section names them: device paths
// such as /dev/ttyUSB0. The ports the kernel maps (its tty classes with a device, less the
// serial-core ports without a UART) stand for the system's port map; the device folder's ttyS,
// ttyUSB and ttyACM names are the device listing, each added when the map names it or when it
// opens as a terminal. Without a listing, ttyS0 to ttyS98 are probed and the probe stops at the
// first missing port above the fourth.

#include <cstddef>
#include <filesystem>
#include <string>

namespace marvek::healthlog {

// Where the ports are looked for (tests give fixture folders).
struct SerialSources {
  std::filesystem::path ttyClass = "/sys/class/tty";
  std::filesystem::path devices = "/dev";
};

// A list of names, each ended by a zero, the whole list by one more.
class MultiString {
 public:
  void Append(const std::u16string& name);
  std::size_t Count() const { return m_count; }
  // The list as stored: the names with their zeros and the closing zero (empty while empty).
  const std::u16string& Data() const { return m_data; }

 private:
  std::u16string m_data;
  std::size_t m_count = 0;
};

// Appends `name` (`length` characters) to the list.
void AppendMultiString(MultiString& list, const char16_t* name, std::size_t length);
// Whether one of the first `count` names of `names` is `name`, ignoring case.
bool MultiStringContains(const char16_t* name, std::size_t count, const char16_t* names);
// The ports of the kernel's map; 0, or the HRESULT of the error when the map cannot be read.
long ReadSerialCommNames(const SerialSources& sources, MultiString& names);

class SerialPortList {
 public:
  explicit SerialPortList(SerialSources sources = {}) : m_sources(std::move(sources)) {}
  // Finds the ports once; a later call only starts the names again. Always 0.
  long Enumerate();
  // The next name, or null after the last.
  const char16_t* Next();
  std::size_t Count() const { return m_names.Count(); }

 private:
  SerialSources m_sources;
  MultiString m_names;
  std::size_t m_cursor = std::u16string::npos;  // start of the last name handed out
  bool m_enumerated = false;
};

}  // namespace marvek::healthlog
