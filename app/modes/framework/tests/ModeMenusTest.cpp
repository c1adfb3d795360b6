// Mode menus: the tree of entries, the numbered menus that show it level by level, and the
// concrete menus' entries.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "platform/testing/UiTest.h"

namespace {

using namespace marvek::modes;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

// An entry as the numbered menu shows it: its text, its enabled flag, its code and argument (a
// submenu: its id and -1).
struct Entry {
  std::u16string text;
  bool enabled;
  unsigned code;
  std::intptr_t argument;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << CString(e.text.c_str()).ToUtf8() << ", " << e.enabled << ", " << e.code << ", " << e.argument << "}";
}

// Skips an index for which FindEntry gives null, so the result can be shorter than EntryCount(). A
// submenu's argument is replaced by -1, so the expected lists do not depend on what its header
// stores there.
std::vector<Entry> Entries(const CFSModeMenu& menu) {
  std::vector<Entry> entries;
  for (int i = 0; i < menu.EntryCount(); ++i) {
    const CFSModeMenuItem* entry = menu.FindEntry(i);
    if (!entry) continue;
    const bool submenu = menu.HasSubmenu(i);
    entries.push_back(Entry{entry->m_text.GetString(), entry->m_enabled, entry->m_code, submenu ? -1 : entry->m_argument});
  }
  return entries;
}

// Installs itself as the current ModeGnss for its lifetime and puts the earlier one back when
// destroyed. Two of these must therefore be destroyed in reverse order of creation, or a pointer
// to a dead object would be put back.
class SiteGnss : public ModeGnss {
 public:
  SiteGnss() : m_before(SetModeGnss(this)) {}
  ~SiteGnss() override { SetModeGnss(m_before); }
  bool CanStartGpsSiteWork() override { return canStart; }
  bool canStart = false;

 private:
  ModeGnss* m_before;
};

class ModeMenusTest : public marvek::testing::DialogTest {
 protected:
  // Google Test builds a new fixture for each test, so canStart is false again at the start of
  // every one.
  SiteGnss gnss;
};

TEST_F(ModeMenusTest, ItemsAndSubmenusShareOneIndexSequenceAndSetItemEnabledChangesTheFirstMatchOfEachLevel) {
  CFSModeMenu menu(u"Top", 1);
  menu.AddItem(u"a", kModeCodeMenuItem, 5);
  CFSModeMenu* sub = menu.AddSubmenu(u"sub", 2);
  menu.AddItem(u"b", kModeCodeMenuItem, 5);
  sub->AddItem(u"c", kModeCodeMenuItem, 5);
  sub->AddItem(u"d", kModeCodeMenuItem, 5);
  EXPECT_EQ(menu.EntryCount(), 3);
  EXPECT_EQ(menu.FindSubmenu(1), sub);
  // The entry found at a submenu's index is the submenu's own header, compared here by address and
  // not by content.
  EXPECT_EQ(menu.FindEntry(1), &sub->Header());
  EXPECT_EQ(menu.FindEntry(3), nullptr);
  EXPECT_FALSE(menu.HasSubmenu(0));

  // All four items share argument 5. At the top level "a" comes first and is disabled while "b"
  // stays enabled; inside the submenu "c" is disabled and "d" stays enabled. The submenu's own
  // entry is left alone.
  menu.SetItemEnabled(5, false);
  EXPECT_THAT(Entries(menu), ElementsAre(Entry{u"a", false, kModeCodeMenuItem, 5}, Entry{u"sub", true, 2, -1},
                                         Entry{u"b", true, kModeCodeMenuItem, 5}));
  EXPECT_THAT(Entries(*sub), ElementsAre(Entry{u"c", false, kModeCodeMenuItem, 5}, Entry{u"d", true, kModeCodeMenuItem, 5}));
}

TEST_F(ModeMenusTest, TheNumberedMenuKeepsTheNumbersOfDisabledEntries) {
  CFSModeMenu menu(u"Choose:", 1);
  menu.AddItem(u"one", kModeCodeMenuItem, 1);
  menu.AddItem(u"two", kModeCodeMenuItem, 2, false);
  menu.AddSubmenu(u"three", 3);
  CFSModeAutoMenuDlg dialog;
  dialog.Fill(menu);
  // An ASSERT, because the checks below index into the list. Numbers start at 1, so the disabled
  // entry at index 1 keeps number 2 and the submenu after it still gets 3.
  ASSERT_EQ(dialog.Items().size(), 3u);
  EXPECT_EQ(dialog.Items()[1].number, 2);
  EXPECT_EQ(dialog.Items()[1].enabled, 0);
  EXPECT_EQ(dialog.Items()[2].number, 3);
  EXPECT_EQ(dialog.m_prompt, CString(u"Choose:"));
}

TEST_F(ModeMenusTest, ChoosingASubmenuOpensItsLevelAndChoosingNothingThereChoosesNothing) {
  CFSModeMenu menu(u"Top", 1);
  menu.AddItem(u"a", kModeCodeMenuItem, 10);
  CFSModeMenu* sub = menu.AddSubmenu(u"sub", 2);
  sub->AddItem(u"c", kModeCodeMenuItem, 30);
  sub->AddItem(u"d", kModeCodeMenuItem, 40);

  // The key presses are queued before the call, one step for each level that opens. The first 2
  // opens the submenu at index 1, the second picks its second item, "d", which gives argument 40.
  driver.Then([](DialogDriver& d) { d.Press('2'); }).Then([](DialogDriver& d) { d.Press('2'); });
  const CFSModeMenuItem* chosen = ChooseModeMenuItem(menu);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->m_argument, 40);

  // Escape in the submenu's level makes the whole choice null; neither the submenu's header nor an
  // item of the top level is returned.
  driver.Then([](DialogDriver& d) { d.Press('2'); }).Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(ChooseModeMenuItem(menu), nullptr);
  EXPECT_TRUE(driver.finished());
  EXPECT_THAT(driver.errors(), ::testing::IsEmpty());
}

TEST_F(ModeMenusTest, TheWorkModeMenuSwitchesModesAndPushesTheDesignReview) {
  CFSBasicWorkModeMenu menu;
  menu.Build();
  EXPECT_EQ(menu.GetMenuId(), kMenuWorkMode);
  const std::vector<Entry> top = Entries(menu);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].code, kModeCodeRequestSwitch);
  EXPECT_EQ(top[0].argument, 4097);
  EXPECT_EQ(top[1].code, static_cast<unsigned>(kMenuWorkModeCheckPlane));
  EXPECT_EQ(top[2].code, static_cast<unsigned>(kMenuWorkModeNavigate));
  EXPECT_EQ(top[3].code, kModeCodeRequestPush);
  EXPECT_EQ(top[3].argument, 4161);
  std::vector<std::intptr_t> navigate;
  // FindSubmenu takes an index in the shared sequence of entries, not a menu id: 2 is the entry
  // checked as top[2] above.
  for (const auto& item : menu.FindSubmenu(2)->Items()) navigate.push_back(item->m_argument);
  EXPECT_THAT(navigate, ElementsAre(4098, 4099, 4100));
  EXPECT_FALSE(menu.FindSubmenu(2)->Items()[2]->m_enabled);

  CFSBasicWorkModeMenu roads;
  // Set before Build, and the third navigate item comes out enabled; the menu above kept the
  // default and got it disabled.
  roads.m_navigateRoadAllowed = true;
  roads.Build();
  EXPECT_TRUE(roads.FindSubmenu(2)->Items()[2]->m_enabled);
}

// Expected counts keep items and submenus apart: `items` does not include the submenu.
// `receiverItem` is the argument expected of the item at index 2, and `submenuItems` is not looked
// at when `submenus` is 0.
struct SiteSetupCase {
  const char* name;
  bool extra, submenu, gnss;
  int items, submenus, submenuItems;
  std::intptr_t receiverItem;
};

TEST_F(ModeMenusTest, TheSiteSetupMenuHasFiveItemsWithoutItsFlagsAndSixAndASubmenuOfFiveWithBoth) {
  const SiteSetupCase cases[] = {
      {"no flags", false, false, false, 5, 0, 0, 12291},
      {"both flags", true, true, false, 6, 1, 5, 12291},
      {"GNSS site work can start", false, true, true, 5, 1, 5, 12311},
  };
  for (const SiteSetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in every round, so that a value from one case does not carry over into the next. In
    // the last case the receiver item becomes 12311 instead of 12291, and the submenu's third item
    // is expected to be disabled.
    gnss.canStart = c.gnss;
    CFSBasicSiteSetupMenu menu;
    menu.m_showExtraItem = c.extra;
    menu.m_showSubmenu = c.submenu;
    menu.Build();
    EXPECT_EQ(static_cast<int>(menu.Items().size()), c.items);
    EXPECT_EQ(static_cast<int>(menu.Submenus().size()), c.submenus);
    EXPECT_EQ(menu.Items()[2]->m_argument, c.receiverItem);
    EXPECT_EQ(menu.Items()[4]->m_code, kModeCodeRequestPush);
    if (c.submenus == 0) continue;
    const CFSModeMenu& more = *menu.Submenus()[0];
    EXPECT_EQ(more.GetMenuId(), kMenuSiteSetupMore);
    EXPECT_EQ(static_cast<int>(more.Items().size()), c.submenuItems);
    EXPECT_EQ(more.Items()[2]->m_enabled, !c.gnss);
  }
}

TEST_F(ModeMenusTest, TheMeasureSettingsMenuFollowsItsRoadFlagAndTheBasicWorkOrder) {
  // The setting is global and outlives this test, so it is saved here and put back at the end. The
  // checks in between are all EXPECT, which carry on after a failure; a failing ASSERT would
  // return before the value is restored.
  const CString saved = gAllSites.General.LastOpenBasicWO;
  gAllSites.General.LastOpenBasicWO = CString();
  CFSBasicMeasureSettingsMenu plain;
  plain.Build();
  std::vector<std::intptr_t> arguments;
  for (const auto& item : plain.Items()) arguments.push_back(item->m_argument);
  EXPECT_THAT(arguments, ElementsAre(12303, 12304, 12305, 12306, 12293));
  EXPECT_FALSE(plain.Items()[1]->m_enabled);  // no document with a design

  gAllSites.General.LastOpenBasicWO = CString(u"Basic Mode Internal WO");
  CFSBasicMeasureSettingsMenu road;
  road.m_roadVariant = true;
  road.Build();
  arguments.clear();
  for (const auto& item : road.Items()) arguments.push_back(item->m_argument);
  // Against the first list, the third and the last arguments differ: 12305 became 4104, which is a
  // push request, and 12293 became 12294.
  EXPECT_THAT(arguments, ElementsAre(12303, 12304, 4104, 12306, 12294));
  EXPECT_EQ(road.Items()[2]->m_code, kModeCodeRequestPush);
  gAllSites.General.LastOpenBasicWO = saved;
}

TEST_F(ModeMenusTest, TheSmallMenusHoldTheirItems) {
  // Holds a plain pointer to a menu declared in the test body, so the menus must outlive the
  // table. They are built inside the loop, which is why m_firstTypeAllowed can still be set before
  // the table is made.
  struct Case {
    const char* name;
    CFSModeMenu* menu;
    int id;
    std::vector<std::intptr_t> arguments;
    std::vector<bool> enabled;
  };
  CFSBasicCheckPlaneSettingsMenu plane;
  CFSBasicNavigateSettingsMenu navigate;
  CFSCogoComputeVolumeTypeMenu volume;
  CFSCogoComputeVolumeTypeMenu volumeWithoutFirst;
  volumeWithoutFirst.m_firstTypeAllowed = false;
  CFSRoadFeatureSelectionCorvaneModeMenu road;
  const Case cases[] = {
      {"check plane", &plane, kMenuSettings, {4102, 4101, 12303}, {true, true, true}},
      {"navigate", &navigate, kMenuSettings, {4098, 4099, 4100, 12303}, {true, true, false, true}},
      {"volume type", &volume, kMenuComputeVolumeType, {12314, 12315, 12316}, {true, true, true}},
      {"volume type without the first", &volumeWithoutFirst, kMenuComputeVolumeType, {12314, 12315, 12316},
       {false, true, true}},
      {"road feature pick", &road, kMenuRoadFeaturePick, {12317, 12318, 12319, 12321}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.menu->Build();
    EXPECT_EQ(c.menu->GetMenuId(), c.id);
    std::vector<std::intptr_t> arguments;
    std::vector<bool> enabled;
    for (const auto& item : c.menu->Items()) {
      arguments.push_back(item->m_argument);
      enabled.push_back(item->m_enabled);
    }
    // Comparing whole vectors checks the number and order of the items as well as their values.
    EXPECT_EQ(arguments, c.arguments);
    EXPECT_EQ(enabled, c.enabled);
  }
  EXPECT_TRUE(road.m_flag);
}

}  // namespace
