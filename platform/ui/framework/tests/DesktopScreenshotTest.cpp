// Pictures of the desktop programs' windows on the 1024 x 768 screen: the open, save and folder
// dialogs, and a small document program's frame with its File menu open (New, Open, the recent
// files), a list in list mode with pictures and an overlay, and its status bar.

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/RecentFileList.h"

namespace {

namespace fs = std::filesystem;

// The desktop screen for the case's windows (set before the fixture's first window).
struct DesktopScreen {
  DesktopScreen() { marvek::ui::SetScreenSize(1024, 768); }
  ~DesktopScreen() { marvek::ui::SetScreenSize(320, 240); }
};

// The order of the bases matters: DesktopScreen comes first, so its size is set before the dialog
// fixture is built and put back only after the fixture is gone.
class DesktopScreenshotTest : private DesktopScreen, public marvek::testing::DialogTest {
 protected:
  DesktopScreenshotTest() : folder(marvek::testing::MakeTempSubdir("desktop-shots")) {
    // Pictures for people: the real fonts (the fixture puts its test font back at the end).
    marvek::ui::SetTestFontMode(false);
    // A subfolder, two .csd files and a text file give the dialogs both folders and files to list,
    // and one name that the *.CSD filter does not match.
    fs::create_directories(folder / "grids");
    for (const char* name : {"quarry.csd", "harbour.csd", "notes.txt"}) marvek::testing::WriteFile(folder / name, "x");
  }
  // Pictures go to the folder named by the environment variable, or to the test's temporary folder
  // when it is not set.
  static fs::path Out(const char* name) {
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    return (dir ? fs::path(dir) : marvek::testing::TempDir()) / name;
  }
  fs::path folder;
};

TEST_F(DesktopScreenshotTest, OpenAndSaveDialogsScreenshot) {
  // Declared outside the loop because the dialog's structure keeps only a pointer to this text,
  // which has to last until the dialog has closed.
  const std::u16string initial = marvek::Utf8ToUtf16(folder.string());
  for (BOOL open : {TRUE, FALSE}) {
    CFileDialog dialog(open, u"csd", open ? nullptr : u"new.csd", open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                       u"Coordinate System Database Files (*.CSD)|*.CSD|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    // The step is queued before the dialog runs, since RunDialog returns only once the dialog has
    // closed. The Cancel tap at its end is what closes it.
    driver.Then([&](marvek::ui::DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(Out(open ? "desktop-open-dialog.png" : "desktop-save-dialog.png")));
      d.Tap(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(DesktopScreenshotTest, FolderDialogScreenshot) {
  // As with the file dialogs, this string must outlive the dialog that points to it.
  const std::u16string initial = marvek::Utf8ToUtf16(folder.string());
  CFolderDialog dialog(u"Select the Grid Folder", u"Grid Files (*.GGF)|*.GGF|All Files (*.*)|*.*||", u"Folder :", u"OK");
  dialog.m_ofn.lpstrInitialDir = initial.c_str();
  driver.Then([&](marvek::ui::DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Out("desktop-folder-dialog.png")));
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(DesktopScreenshotTest, DocumentFrameWithItsFileMenuScreenshot) {
  CAppProfile profile;
  profile.SetRegistryKey(u"MarvekTests", u"DesktopShots");
  CRecentFileList recent(profile);
  // Each Add puts its file in front, so quarry.csd, added last, heads the menu and agrees with the
  // frame's title.
  for (const char* name : {"harbour.csd", "quarry.csd"}) recent.Add(CString::FromUtf8((folder / name).string()));
  HMENU bar = ::CreateMenu();
  HMENU file = ::CreatePopupMenu();
  ::AppendMenu(file, MF_STRING, ID_FILE_NEW, u"&New\tCtrl+N");
  ::AppendMenu(file, MF_STRING, ID_FILE_OPEN, u"&Open...\tCtrl+O");
  ::AppendMenu(file, MF_STRING, ID_FILE_SAVE, u"&Save\tCtrl+S");
  ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(file, MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, u"Recent File");
  ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(file, MF_STRING, 57665, u"E&xit");
  // The greyed item added above marks the position; UpdateMenu removes it and puts the two files
  // there, between the separators.
  recent.UpdateMenu(file, u"Recent File");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), u"&Help");
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"quarry.csd - Sites", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                             1024, 768, nullptr, bar));
  RECT client{};
  frame.GetClientRect(&client);
  // Created before the list, whose height is the client area less the height measured from this
  // bar.
  HWND status = CreateStatusWindow(WS_CHILD | WS_VISIBLE, u"Ready", frame.m_hWnd, 59393);
  RECT statusRect{};
  ::GetWindowRect(status, &statusRect);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_LIST | LVS_SHOWSELALWAYS,
                          RECT{0, 0, client.right, client.bottom - (statusRect.bottom - statusRect.top)}, &frame, 1));
  // Pictures: a folder, a site, and an overlay marking one.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR24, 3, 0);
  HDC screen = GetDC(nullptr);
  // Three pictures of 16 x 16 side by side.
  HBITMAP strip = CreateCompatibleBitmap(screen, 48, 16);
  ReleaseDC(nullptr, screen);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, 48, 16};
    // Magenta fills the strip first and is named again as the mask colour in ImageList_AddMasked,
    // so whatever the parts leave uncovered becomes transparent.
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, key);
    DeleteObject(key);
    struct Part {
      RECT r;
      COLORREF colour;
    };
    // Each part lies within its own 16-pixel cell: x from 1 to 15 is picture 0, 20 to 28 picture
    // 1, and 40 to 47 picture 2, a small mark in the lower right corner.
    for (const Part& p : {Part{{1, 4, 15, 14}, RGB(0, 160, 0)}, Part{{20, 2, 28, 14}, RGB(0, 90, 200)},
                          Part{{40, 9, 47, 16}, RGB(220, 0, 0)}}) {
      HBRUSH brush = CreateSolidBrush(p.colour);
      FillRect(dc, &p.r, brush);
      DeleteObject(brush);
    }
    // The strip must be out of the device context before it goes to the image list and is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ImageList_AddMasked(images, strip, RGB(255, 0, 255));
  // The image list has made its own copy of the pixels.
  DeleteObject(strip);
  // Picture 2 becomes overlay number 1, the number that INDEXTOOVERLAYMASK(1) asks for below.
  ImageList_SetOverlayImage(images, 2, 1);
  list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  // Entries 0 to 5 are groups with picture 0, and the other 114 are sites with picture 1.
  for (int i = 0; i < 120; ++i) {
    const std::string name = (i < 6 ? "Group " : "Site ") + std::to_string(i);
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.iImage = i < 6 ? 0 : 1;
    // Keeps the text alive for the InsertItem call, as the item holds only a pointer to it.
    const std::u16string text = marvek::Utf8ToUtf16(name);
    item.pszText = const_cast<LPWSTR>(text.c_str());
    list.InsertItem(&item);
  }
  // The overlay goes on item 8 and the selection on item 7, so that neither hides the other in the
  // picture.
  list.SetItemState(8, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK);
  list.SetItemState(7, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Lets the pending messages run first, so the windows are up to date before the menu opens.
  marvek::ui::PumpPending();
  // The File menu opened from the bar (F10, then its letter); its picture while it is open.
  driver.Then([&](marvek::ui::DialogDriver& d) {
    EXPECT_TRUE(d.Screenshot(Out("desktop-document-frame.png")));
    d.Press(VK_ESCAPE);
  });
  // The first Escape closes the File menu but leaves the menu bar active; this second one leaves
  // the bar as well.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  // The keys are only queued here; both driver steps are already waiting when PumpPending handles
  // them and the menu opens.
  marvek::ui::InjectKeyPress(VK_F10);
  marvek::ui::InjectKeyPress('F');
  marvek::ui::PumpPending();
  // Shows that both steps ran, and so that the menu really opened and was closed again.
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(fs::exists(Out("desktop-document-frame.png")));
  frame.DestroyWindow();
  ImageList_Destroy(images);
}

}  // namespace
