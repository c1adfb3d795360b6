#pragma once
// Files dropped on the program's window from the desktop (a file manager's drag onto the SDL
// window, or a script's "drop" step): the window under the drop point that accepts files, or its
// nearest parent that does, is posted WM_DROPFILES with a drop handle listing the files.
//
// A window accepts files after DragAcceptFiles(window, TRUE) (the WS_EX_ACCEPTFILES style). The
// receiver reads the handle with DragQueryFile and DragQueryPoint and frees it with DragFinish.

#include <filesystem>
#include <vector>

#include "platform/ui/WinDef.h"

struct HDROP__;
using HDROP = HDROP__*;

// wParam: the HDROP.
constexpr UINT WM_DROPFILES = 0x0233;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

inline namespace marvek_platform {

void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF the number of files; with no buffer the length of file `index`'s path
// (characters, without the terminator); else the path copied (cut to fit) and its length. 0 for
// an unknown handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// The drop point in the client coordinates of the window that was posted the message.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

}  // inline namespace marvek_platform

namespace marvek::ui {

// Drops `files` at a screen point: false (nothing posted) when no window there accepts files.
bool InjectDropFiles(int screenX, int screenY, const std::vector<std::filesystem::path>& files);

}  // namespace marvek::ui
