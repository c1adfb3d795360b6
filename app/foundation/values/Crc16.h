#pragma once
// Byte-level helpers: the 16-bit checksum of the feature-code and job files, the hexadecimal
// text form of bytes, and the reversible scrambling with which passwords are kept in the
// settings file so that they cannot be read at a glance (it is no encryption: there is no key).

#include <cstddef>
#include <cstdint>

#include "platform/core/PlatformNames.h"  // CString

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final exclusive-or); the check
// value of "123456789" is 0xBB3D. No bytes give 0.
std::uint16_t Crc16(const void* bytes, std::size_t count) noexcept;

// Two upper-case hex digits per value (high nibble first); the first 0 value ends the input.
CString BytesToHexText(const unsigned char* values);

// One character per pair of hex digits (either case). An odd number of digits or any character
// that is no hex digit gives an empty text.
CString HexTextToChars(const CString& text);

// The stored form of a password. A password whose characters all lie in 1..255 is stored as
// before: each character's byte rotated left by two bits, as two upper-case hex digits; the
// first character 0 ends it. A password with any character above 255 is stored as "U" followed
// by four upper-case hex digits per UTF-16 unit (high byte, then low byte, each rotated left by
// two bits), a form the first can never take, so that nothing of it is lost.
CString ScramblePassword(const CString& password);
// Reads both forms back; a stored text that is neither gives an empty password.
CString UnscramblePassword(const CString& scrambled);
