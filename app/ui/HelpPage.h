#pragma once
// The help viewer: a help page of the program (a file of the "Help" folder beside the program, or
// any page given by its full path) opened at an anchor in the desktop's viewer
// (marvek::Help()).

#include "platform/core/CString.h"

namespace marvek::ui {

// The page opened when none is named.
inline constexpr const char16_t* kDefaultHelpPage = u"cpro1.htm";

// The address the viewer is given: "file://" and the page's full path, then "#" and the anchor
// when there is one. An empty page is the default page; a page that starts with "/" or with two
// backslashes (a share) is kept as it is, any other is taken from the "Help" folder beside the
// program. Backslashes become "/".
CString HelpPageAddress(const CString& page, const CString& anchor);

// Opens the page in the viewer; when the viewer cannot be started says so (text 5013, an OK
// box). User-interface thread.
void ShowHelpPage(const CString& page, const CString& anchor);

}  // namespace marvek::ui
