#pragma once
// The clipboard: formats registered by name, and blocks of bytes by format. One window (or none)
// of the process has it open at a time; data is put and taken only while it is open, as on the
// Windows clipboard. It is shared by the user's processes: what one puts is written, whole, into
// a file of the user's private runtime folder when it closes the clipboard, and another process
// opening the clipboard afterwards takes that; so the bytes stay after the process that put them
// ended, and other users cannot read them. Blocks cross under the standard formats' numbers and
// the names of formats registered through RegisterClipboardFormat.
//
// Registered formats share their numbers with registered window messages (0xC000-0xFFFF): the
// same name, compared ignoring case, gives the same number.

#include <cstdint>
#include <vector>

#include "platform/ui/WinDef.h"

inline namespace marvek_platform {

// UTF-16 text ending in a NUL; an edit pastes it (WM_PASTE).
constexpr UINT CF_UNICODETEXT = 13;

UINT RegisterClipboardFormat(LPCWSTR name);
// Opens the clipboard for `owner` (null: the calling task); FALSE while another has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Removes every block; only while open.
BOOL EmptyClipboard();
// Puts a copy of `size` bytes under `format` (replacing what was there); only while open.
BOOL SetClipboardBytes(UINT format, const void* data, std::size_t size);
// A copy of the block under `format`; FALSE when not open or when there is none.
BOOL GetClipboardBytes(UINT format, std::vector<std::uint8_t>& data);
BOOL IsClipboardFormatAvailable(UINT format);

// The desktop's own clipboard, while a display that has one runs: text put as CF_UNICODETEXT is
// handed to it as well, as UTF-8 up to its NUL (line ends kept), so that it can be pasted into
// other programs. Null: none (headless runs keep the process's clipboard alone).
using DesktopClipboard = void (*)(const char* utf8);
void SetDesktopClipboard(DesktopClipboard handler);

}  // inline namespace marvek_platform
