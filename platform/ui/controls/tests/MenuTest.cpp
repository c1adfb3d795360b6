// Pop-up menus over a dialog: chosen by taps and keys from the driver's script, cancelled by
// Esc and by taps outside, with check marks, disabled items and items drawn by their owner.

#include <gmock/gmock.h>

#include <set>

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::ElementsAre;

enum Command { kMeasure = 201, kStake = 202, kDisabled = 203, kDrawn = 204 };

// A dialog that answers the measuring and drawing of owner-drawn menu items and logs them.
class MenuOwner : public RecordingDialog {
 public:
  using RecordingDialog::RecordingDialog;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<ULONG_PTR> measured;
  // WM_INITMENUPOPUP's menu, and WM_MENUSELECT's item, flags and menu, in order.
  std::vector<HMENU> opened;
  struct Selection {
    UINT item, flags;
    HMENU menu;
    bool operator==(const Selection&) const = default;
  };
  std::vector<Selection> selected;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITMENUPOPUP) opened.push_back(reinterpret_cast<HMENU>(wParam));
    if (message == WM_MENUSELECT)
      selected.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)});
    if (message == WM_MEASUREITEM) {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) {
        measured.push_back(item->itemData);
        item->itemWidth = 90;
        item->itemHeight = 30;
        return TRUE;
      }
    }
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_MENU) {
        drawn.push_back(*item);
        return TRUE;
      }
    }
    return RecordingDialog::WindowProc(message, wParam, lParam);
  }
};

DialogTemplate OwnerTemplate() {
  DialogTemplate t;
  t.caption = u"Menus";
  t.width = 200;
  t.height = 100;
  t.style |= WS_VISIBLE;
  t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 60, 60, 22, u"OK");
  return t;
}

class MenuTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateIndirect(OwnerTemplate()));
    PumpPending();
    owner.log.clear();
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kMeasure, u"Measure");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, kStake, u"Stake out");
    menu.AppendMenu(MF_STRING | MF_GRAYED, kDisabled, u"Calibrate");
  }


  MenuOwner owner{DialogTemplate{}};
  CMenu menu;
  DialogDriver driver;
};

TEST_F(MenuTest, ChoosingAndCancelling) {
  using Script = std::function<void(DialogDriver&)>;
  const Script tapStake = [](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(2)); };
  const Script keys = [](DialogDriver& d) {
    d.Press(VK_DOWN);  // Measure
    d.Press(VK_DOWN);  // past the separator: Stake out
    d.Press(VK_RETURN);
  };
  const Script escape = [](DialogDriver& d) { d.Press(VK_ESCAPE); };
  const Script tapOutside = [](DialogDriver&) { InjectTap(2, 2); };
  const Script tapDisabledThenEscape = [](DialogDriver& d) {
    d.TapMenuItem(3);  // stays open
    ASSERT_NE(OpenMenuWindow(), nullptr);
    d.Press(VK_ESCAPE);
  };
  const Script keysWrap = [](DialogDriver& d) {
    d.Press(VK_UP);  // from nothing to the last item, which is disabled
    d.Press(VK_RETURN);
    d.Press(VK_UP);
    d.Press(VK_RETURN);
  };
  struct Case {
    const char* name;
    Script script;
    int expected;
  } cases[] = {
      {"tap", tapStake, kStake},
      {"keys", keys, kStake},
      {"escape", escape, 0},
      {"tap outside", tapOutside, 0},
      {"disabled item", tapDisabledThenEscape, 0},
      {"keys from the end", keysWrap, kStake},
  };
  for (const Case& c : cases) {
    driver.Then(c.script);
    const BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 40, 40, &owner);
    EXPECT_EQ(chosen, c.expected) << c.name;
    EXPECT_EQ(OpenMenuWindow(), nullptr) << c.name;
    EXPECT_TRUE(driver.errors().empty()) << c.name;
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd) << c.name;  // the menu never took the activation
  }
  EXPECT_THAT(owner.log, ElementsAre());  // TPM_RETURNCMD posts no command
}

TEST_F(MenuTest, TheOwnerHearsOfEachHighlightedItemAndOfTheClose) {
  using S = MenuOwner::Selection;
  HMENU m = menu.GetSafeHmenu();
  const std::vector<S> walked = {{kMeasure, MF_HILITE, m}, {kStake, MF_CHECKED | MF_HILITE, m},
                                 {kDisabled, MF_GRAYED | MF_HILITE, m}};
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> script;
    std::vector<S> expected;
  } cases[] = {
      {"escape", [](DialogDriver& d) { d.Press(VK_DOWN), d.Press(VK_DOWN), d.Press(VK_DOWN), d.Press(VK_ESCAPE); },
       {walked[0], walked[1], walked[2], {0, 0xFFFF, nullptr}}},
      {"choice", [](DialogDriver& d) { d.Press(VK_DOWN), d.Press(VK_DOWN), d.Press(VK_RETURN); },
       {walked[0], walked[1], {0, 0xFFFF, nullptr}}},
  };
  for (const Case& c : cases) {
    owner.opened.clear();
    owner.selected.clear();
    driver.Then(c.script);
    menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner);
    EXPECT_THAT(owner.opened, ElementsAre(m)) << c.name;
    EXPECT_EQ(owner.selected, c.expected) << c.name;
  }
  // TPM_NONOTIFY: neither.
  owner.opened.clear();
  owner.selected.clear();
  driver.Then([](DialogDriver& d) { d.Press(VK_DOWN), d.Press(VK_ESCAPE); });
  menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 40, 40, &owner);
  EXPECT_TRUE(owner.opened.empty());
  EXPECT_TRUE(owner.selected.empty());
}

TEST_F(MenuTest, WithoutReturnCommandTheChoiceIsPostedToTheOwner) {
  driver.Then([](DialogDriver& d) { d.TapMenuItem(0); });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 40, 40, &owner));
  EXPECT_THAT(owner.log, ElementsAre());  // posted, not sent
  PumpPending();
  EXPECT_THAT(owner.log, ElementsAre(Note(kMeasure, 0)));
}

TEST_F(MenuTest, CheckMarksAndStatesOfItems) {
  EXPECT_EQ(menu.CheckMenuItem(kStake, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(menu.GetMenuState(kStake, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(menu.CheckMenuItem(0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu.GetMenuState(kMeasure, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(menu.CheckMenuItem(999, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(-1));
  EXPECT_EQ(menu.EnableMenuItem(kDisabled, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);  // the separator
  CString text;
  menu.GetMenuString(kStake, text, MF_BYCOMMAND);
  EXPECT_EQ(text, u"Stake out");

  // The check mark is drawn in the item's left column: dark pixels there for Measure only.
  auto darkInCheckColumn = [](int position) {
    RECT r{};
    GetMenuItemRect(nullptr, OpenMenu(), static_cast<UINT>(position), &r);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 16; ++x)
        if (GetScreenPixel(x, y) == RGB(0, 0, 0)) ++dark;
    return dark;
  };
  // The mark alone, in the item's text colour: no box of a check box around it, and white on
  // the highlighted row.
  auto checkColumnColours = [](int position) {
    RECT r{};
    GetMenuItemRect(nullptr, OpenMenu(), static_cast<UINT>(position), &r);
    std::set<COLORREF> colours;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.left + 16; ++x) colours.insert(GetScreenPixel(x, y));
    return colours;
  };
  int measureDark = -1, stakeDark = -1;
  std::set<COLORREF> plain, highlighted;
  driver.Then([&](DialogDriver& d) {
    measureDark = darkInCheckColumn(0);
    stakeDark = darkInCheckColumn(2);
    plain = checkColumnColours(0);
    d.Press(VK_DOWN);
  });
  driver.Then([&](DialogDriver& d) {
    highlighted = checkColumnColours(0);
    d.Press(VK_ESCAPE);
  });
  menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, &owner);
  EXPECT_GT(measureDark, 0);
  EXPECT_EQ(stakeDark, 0);
  EXPECT_EQ(plain, (std::set<COLORREF>{GetSysColor(COLOR_MENU), GetSysColor(COLOR_MENUTEXT)}));
  EXPECT_EQ(highlighted, (std::set<COLORREF>{GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)}));
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, kDrawn, reinterpret_cast<LPCWSTR>(std::uintptr_t{0xD00D}));
  RECT drawnRect{};
  driver.Then([&](DialogDriver& d) {
    ASSERT_TRUE(GetMenuItemRect(nullptr, OpenMenu(), 4, &drawnRect));
    d.TapMenuItem(4);
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 230, &owner), kDrawn);
  EXPECT_THAT(owner.measured, ElementsAre(0xD00Du));
  EXPECT_EQ(drawnRect.bottom - drawnRect.top, 30);
  EXPECT_LE(drawnRect.right, 300);  // right-aligned on the point, kept on the screen
  EXPECT_LE(drawnRect.bottom, 230);
  ASSERT_FALSE(owner.drawn.empty());
  for (const DRAWITEMSTRUCT& item : owner.drawn) {
    EXPECT_EQ(item.itemID, static_cast<UINT>(kDrawn));
    EXPECT_EQ(item.itemData, 0xD00Du);
    EXPECT_TRUE(item.itemState & ODS_CHECKED);
    EXPECT_EQ(item.hwndItem, reinterpret_cast<HWND>(menu.GetSafeHmenu()));
  }
}

TEST_F(MenuTest, BadMenusAndOwnersAreRefused) {
  EXPECT_FALSE(::TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, owner.m_hWnd, nullptr));
  EXPECT_FALSE(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(12345), nullptr));
  HMENU gone = CreatePopupMenu();
  EXPECT_TRUE(DestroyMenu(gone));
  EXPECT_FALSE(IsMenu(gone));
  EXPECT_FALSE(AppendMenu(gone, MF_STRING, 1, u"x"));
  EXPECT_EQ(GetMenuItemCount(gone), -1);
}

}  // namespace
}  // namespace marvek::ui::testing
