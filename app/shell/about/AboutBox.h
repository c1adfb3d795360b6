#pragma once
// The about box: the program's name and version, its picture and, below them, either a short text
// with the licence notice (page 0) or the versions of the set's program files (page 1). A tap on
// the picture turns the page; the title bar's button opens the system information.
//
// User-interface thread only.

#include <vector>

#include "app/ui/bars/TitleBars.h"
#include "app/ui/controls/ScrollingStatic.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

namespace marvek::shell {

// One file of the set with the version it reports.
struct InstalledFileVersion {
  CString name;     // the file's name on this system ("libroverlink.so")
  CString version;  // its version entry; empty for the program without one
};

// The files of the set, in their fixed order, that are there to report: the program's own file
// always (`programName` with `programVersion`), every library only when it loads from `folder`
// and has a version entry (it is released again at once). A library that is missing is left out
// without a message.
std::vector<InstalledFileVersion> FindProgramFileVersions(const CString& programName, const CString& programVersion,
                                                        const CString& folder);
// The same for the running program, its version and its folder.
std::vector<InstalledFileVersion> FindProgramFileVersions();

// The lower text of page 1: text 5182, then text 5183 with the name and version of each file.
CString FormatProgramFileVersions(const std::vector<InstalledFileVersion>& files);

// Text 5806, which page 0 shows below text 5802: the copyright line, that the program comes with
// no warranty and may be redistributed under the GNU GPL version 3 or later, and the licence's
// path, "LICENSE" in `folder` (the program's folder, where the build puts it).
CString LicenceNotice(const CString& folder);

}  // namespace marvek::shell

// The default title bar with the system information's button (bitmap 14319, command 13909) at its
// right.
class CFSAboutBoxTitleBar : public CFSDefaultTitleBar {
 public:
  static constexpr UINT kSystemInfoBitmap = 14319;
  static constexpr UINT kSystemInfoCommand = 13909;
  CFSAboutBoxTitleBar();
  ~CFSAboutBoxTitleBar() override;

  CFSBitmapButton m_systemInfoButton;
};

// The about box's picture: a tap turns the page, and so does a second tap that comes quickly
// enough to count as a double click.
class CFSAboutBoxPicture : public CClickableBitmap {
 protected:
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
};

// Layout 100: the picture 2459 (bitmap 15688), the name and version 2489 and the lower text 2504.
// The Cancel key closes it ("Close"); it has no OK key.
class CFSAboutBoxDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 100;
  static constexpr int kPictureId = 2459;
  static constexpr int kNameId = 2489;
  static constexpr int kLowerTextId = 2504;
  static constexpr UINT kPictureBitmap = 15688;
  static constexpr UINT kSwitchPageCommand = 1000;

  explicit CFSAboutBoxDlg(CWnd* parent = nullptr);
  ~CFSAboutBoxDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Shows page 0 (the text) or 1 (the files' versions).
  void ShowPage(int page);
  int Page() const { return m_page; }

  // Where the files of page 1 are looked for (the running program's folder unless a test says
  // otherwise), with the program's own name and version.
  CString m_programFolder;
  CString m_programName;
  CString m_programVersion;

 private:
  void RefreshControls();

  CFSAboutBoxTitleBar m_aboutTitleBar;
  CFSAboutBoxPicture m_picture;
  CScrollingStatic m_lowerTextControl;  // 2504: scrolls when the text is taller than it
  CString m_version;
  CString m_lowerText;
  int m_page = 0;
};
