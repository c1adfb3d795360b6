#pragma once
// Serial ports without their settling pauses, for tests whose ports are pseudo-terminals: such a
// line is ready the moment it is open, so the pauses an adapter or a Bluetooth virtual port
// needs around an open and after a close would only make the test wait. The setting is the
// platform's, so it reaches the shared library's ports too; it comes back at the end.

#include "platform/core/serial/SerialDevice.h"

class ScopedQuickSerialPorts {
 public:
  ScopedQuickSerialPorts() : m_previous(marvek::SetSerialLinesSettle(false)) {}
  ~ScopedQuickSerialPorts() { marvek::SetSerialLinesSettle(m_previous); }
  ScopedQuickSerialPorts(const ScopedQuickSerialPorts&) = delete;
  ScopedQuickSerialPorts& operator=(const ScopedQuickSerialPorts&) = delete;

 private:
  bool m_previous;
};
