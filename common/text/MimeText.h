#pragma once
// MIME texts of the e-mail client: header values with encoded words (RFC 2047), base64
// (RFC 2045), quoted-printable, and conversion between the bytes of a named character set and
// UTF-16, with substitutes for character sets the system does not provide. Received mail is
// outside input: nothing here has a fixed buffer, and any length decodes.

#include <string>

#include "platform/core/CString.h"

// Character-set kinds.
enum CharsetKind { kCharsetWindows = 0, kCharsetIso2022Jp = 1, kCharsetUtf7 = 2, kCharsetUtf8 = 3, kCharsetIso8859 = 4,
                   kCharsetAscii = 5 };

// Decodes the encoded words of a header value. False on a malformed word, a character set that is
// unknown or unusable, an encoding other than Q and B, or a failed conversion (the caller keeps
// the raw text).
bool DecodeHeaderText(const CString& text, CString& out);
// The text as UTF-8 encoded words ("=?utf-8?B?...?="), each at most 75 characters long and split
// only between whole characters, joined by CR LF and a blank (folding white space).
bool EncodeHeaderText(const CString& text, CString& out);

std::string Base64Encode(const std::string& bytes);
char Base64EncodeIndex(unsigned value);
// Decodes `carry` followed by `text`: each complete group of four alphabet characters gives three
// bytes, "=" ends the data of its group, other characters are ignored; an incomplete group is left
// in `carry` for the next call.
std::string Base64DecodeLine(const std::string& text, std::string& carry);
// Soft line breaks removed, "_" to a blank, "=XX" to the character of that code (once, left to right).
std::string QuotedPrintableDecode(const std::string& text);

// Looks a character-set name up after normalising it; false when the table lacks it.
bool CharsetToCodePage(const CString& name, unsigned& codePage, int& kind);
bool IsCodePageUsable(unsigned codePage, int kind);
bool BytesToUnicode(const std::string& bytes, unsigned codePage, CString& out);
// ISO-2022-JP (RFC 1468) through code page 932.
CString DecodeIso2022Jp(const std::string& bytes);
bool UnicodeToBytes(int kind, const CString& text, unsigned codePage, std::string& out);
