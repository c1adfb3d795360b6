#pragma once
// The byte link to one instrument: a serial port (cable, radio or Bluetooth serial service) or a
// TCP connection. A port whose map entry reads "tcp:<host>:<port>" is a TCP link, so a simulator
// or a network bridge stands in for a cable.

#include <functional>
#include <memory>
#include <string>

namespace stationlink {

class ITsLink {
 public:
  virtual ~ITsLink() = default;
  virtual bool Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Waits up to `timeoutMs` of real time for bytes and reads what is there: the count, 0 when
  // nothing came (or CancelWait), -1 when the link broke.
  virtual int Read(char* buffer, int size, int timeoutMs) = 0;
  // Writes every byte; false when the link refuses them.
  virtual bool Write(const std::string& bytes) = 0;
  // Ends a pending Read at once (from any thread).
  virtual void CancelWait() = 0;
};

// The link of serial port "COM<port>": its device from the port map, or TCP for a "tcp:" entry.
std::unique_ptr<ITsLink> MakePortLink(int port);
// A TCP link to host:port.
std::unique_ptr<ITsLink> MakeTcpLink(const std::string& host, int port);
// A link over a connected stream socket that `connect` opens (each Open asks it; -1: it did not
// open), such as a Bluetooth device's serial service.
std::unique_ptr<ITsLink> MakeStreamLink(std::function<int()> connect);

}  // namespace stationlink
