/*
 * Builds trees of menu entries, shows them one level at a time and gives back the entry the user
 * picked; acting on its code and argument is left to the caller. A menu owns its items and
 * submenus in two lists, and one running index per menu ties them together. A concrete menu gets
 * its title in the constructor, then its flags are set, then Build adds the entries, and
 * ChooseModeMenuItem runs the result. GNSS and site answers are asked during Build, so a built
 * menu keeps the state of that moment.
 */
#include "app/modes/framework/ModeMenus.h"

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/SharedImages.h"
#include "platform/ui/Dc.h"

using namespace marvek::modes;

namespace {

// Mode ids the menus switch or push to.
constexpr int kMeasureMode = 4097;
constexpr int kNavigatePointMode = 4098;
constexpr int kNavigateLineMode = 4099;
constexpr int kNavigateRoadMode = 4100;
constexpr int kCheckSlopingPlaneMode = 4101;
constexpr int kCheckLevelPlaneMode = 4102;
constexpr int kSelectRoadMode = 4104;
constexpr int kChangeDesignMode = 4114;
constexpr int kReviewDesignFeaturesMode = 4161;

// The pictures of the work-mode menu's three entries: those of the work-mode buttons.
constexpr unsigned kBitmapMeasure = 14328;
constexpr unsigned kBitmapCheckPlane = 14333;
constexpr unsigned kBitmapNavigate = 14334;

// The handle travels as an integer because an entry's data is one; Fill casts it back to a bitmap
// handle.
std::intptr_t BitmapData(unsigned id) {
  CBitmap* bitmap = marvek::ui::SharedBitmap(id);
  return reinterpret_cast<std::intptr_t>(static_cast<HBITMAP>(*bitmap));
}

CString Text(unsigned id) { return LoadResString(id); }

ModeMenuSiteAnswers g_defaultAnswers;
ModeMenuSiteAnswers* g_answers = &g_defaultAnswers;

}  // namespace

// ---- items and menus ----

CFSModeMenuItem::CFSModeMenuItem(const CString& text, unsigned code, std::intptr_t argument, bool enabled,
                                 std::intptr_t data, int index)
    : m_text(text), m_code(code), m_argument(argument), m_enabled(enabled), m_data(data), m_index(index) {}

CFSModeMenu::CFSModeMenu(const CString& headerText, int menuId, bool enabled, std::intptr_t data)
    : m_header(headerText, static_cast<unsigned>(menuId), 0, enabled, data, 0) {}

// Entries go in reverse order of adding within each list, all items before the submenus, and each
// submenu empties itself the same way.
CFSModeMenu::~CFSModeMenu() {
  while (!m_items.empty()) m_items.pop_back();
  while (!m_submenus.empty()) m_submenus.pop_back();
}

CFSModeMenuItem* CFSModeMenu::AddItem(const CString& text, unsigned code, std::intptr_t argument, bool enabled,
                                      std::intptr_t data) {
  // The entry is held by pointer, so the address returned here stays valid when the list grows
  // later.
  m_items.push_back(std::make_unique<CFSModeMenuItem>(text, code, argument, enabled, data, m_nextIndex++));
  return m_items.back().get();
}

CFSModeMenu* CFSModeMenu::AddSubmenu(const CString& text, int menuId, bool enabled, std::intptr_t data) {
  auto submenu = std::make_unique<CFSModeMenu>(text, menuId, enabled, data);
  // The header was built with index 0 and now gets its place in the parent. The submenu's own
  // entries count from 0 again.
  submenu->m_header.m_index = m_nextIndex++;
  m_submenus.push_back(std::move(submenu));
  return m_submenus.back().get();
}

CFSModeMenu* CFSModeMenu::FindSubmenu(int index) const {
  for (const auto& submenu : m_submenus)
    if (submenu->m_header.m_index == index) return submenu.get();
  return nullptr;
}

// Looks at this level only. For a submenu the answer is its header, whose code is a menu id and
// not a mode message code.
const CFSModeMenuItem* CFSModeMenu::FindEntry(int index) const {
  if (const CFSModeMenu* submenu = FindSubmenu(index)) return &submenu->m_header;
  for (const auto& item : m_items)
    if (item->m_index == index) return item.get();
  return nullptr;
}

// Only the argument is compared, not the code, so mode ids and item values must not overlap: here
// they lie around 4100 and 12300. Submenu headers are not matched. A second item with the same
// argument on one level keeps its flag.
void CFSModeMenu::SetItemEnabled(std::intptr_t argument, bool enabled) {
  const auto it = std::find_if(m_items.begin(), m_items.end(),
                               [&](const std::unique_ptr<CFSModeMenuItem>& item) { return item->m_argument == argument; });
  if (it != m_items.end()) (*it)->m_enabled = enabled;
  for (const auto& submenu : m_submenus) submenu->SetItemEnabled(argument, enabled);
}

// ---- one level as a numbered menu ----

CFSModeAutoMenuDlg::CFSModeAutoMenuDlg() : CFSNumKeyHelpPopup(false) {}

// Keeps a pointer to the menu for the two lookups after the modal run, so the menu must outlive
// the dialog.
void CFSModeAutoMenuDlg::Fill(const CFSModeMenu& menu) {
  m_menu = &menu;
  SetPrompt(menu.Header().m_text);
  for (int index = 0; index < menu.EntryCount(); ++index) {
    const CFSModeMenuItem* entry = menu.FindEntry(index);
    // AddItem and AddSubmenu hand out indices without gaps. The lookups by number depend on that,
    // as a skipped index would shift the numbers after it.
    if (!entry) continue;
    AddItem(entry->m_text, entry->m_enabled, reinterpret_cast<HBITMAP>(entry->m_data), 0);
  }
}

const CFSModeMenuItem* CFSModeAutoMenuDlg::GetChosenEntry() const {
  const int number = GetSelection();
  // Numbers start at 1 and indices at 0: choosing number 3 finds index 2. Zero or less means that
  // nothing was chosen.
  if (!m_menu || number <= 0) return nullptr;
  return m_menu->FindEntry(number - 1);
}

CFSModeMenu* CFSModeAutoMenuDlg::GetChosenSubmenu() const {
  const int number = GetSelection();
  if (!m_menu || number <= 0) return nullptr;
  return m_menu->FindSubmenu(number - 1);
}

// The answer points into the menu tree, so it is valid only as long as the menu is. Each level
// gets a new dialog.
const CFSModeMenuItem* ChooseModeMenuItem(CFSModeMenu& menu) {
  CFSModeMenu* level = &menu;
  while (level) {
    CFSModeAutoMenuDlg dialog;
    dialog.Fill(*level);
    if (dialog.DoModal() != IDOK) return nullptr;
    // The submenu has to be tried first: GetChosenEntry would answer its header, and the caller
    // would take a menu id for a message code.
    if (CFSModeMenu* submenu = dialog.GetChosenSubmenu()) {
      level = submenu;
      continue;
    }
    return dialog.GetChosenEntry();
  }
  return nullptr;
}

// ---- concrete menus ----

CFSBasicWorkModeMenu::CFSBasicWorkModeMenu() : CFSModeMenu(Text(7245), kMenuWorkMode) {}

// Reads m_navigateRoadAllowed, so the flag must be set before the call. A second call would append
// all entries again. The two submenus take indices 1 and 2 between the first item and the last,
// which gets index 3.
void CFSBasicWorkModeMenu::Build() {
  AddItem(Text(7246), kModeCodeRequestSwitch, kMeasureMode, true, BitmapData(kBitmapMeasure));
  CFSModeMenu* plane = AddSubmenu(Text(7247), kMenuWorkModeCheckPlane, true, BitmapData(kBitmapCheckPlane));
  plane->AddItem(Text(6350), kModeCodeRequestSwitch, kCheckLevelPlaneMode);
  plane->AddItem(Text(6351), kModeCodeRequestSwitch, kCheckSlopingPlaneMode);
  CFSModeMenu* navigate = AddSubmenu(Text(7248), kMenuWorkModeNavigate, true, BitmapData(kBitmapNavigate));
  navigate->AddItem(Text(7249), kModeCodeRequestSwitch, kNavigatePointMode);
  navigate->AddItem(Text(7250), kModeCodeRequestSwitch, kNavigateLineMode);
  navigate->AddItem(Text(7251), kModeCodeRequestSwitch, kNavigateRoadMode, m_navigateRoadAllowed);
  AddItem(Text(7252), kModeCodeRequestPush, kReviewDesignFeaturesMode);
}

CFSBasicSiteSetupMenu::CFSBasicSiteSetupMenu() : CFSModeMenu(Text(7253), kMenuSiteSetup) {}

void CFSBasicSiteSetupMenu::Build() {
  // Asked once, so that the text and value of the third entry and the state of item 12300 below
  // agree with each other.
  const bool gnss = ModeGnssInUse().CanStartGpsSiteWork();
  AddItem(Text(5008), kModeCodeMenuItem, 12289);
  AddItem(Text(7255), kModeCodeMenuItem, 12290);
  // Text and value change together: 6600 with 12311 when GNSS work may start, else 5106 with
  // 12291. The place in the menu is the same.
  AddItem(Text(gnss ? 6600 : 5106), kModeCodeMenuItem, gnss ? 12311 : 12291);
  AddItem(Text(7256), kModeCodeMenuItem, 12297);
  AddItem(Text(7257), kModeCodeRequestPush, kChangeDesignMode);
  if (m_showExtraItem) AddItem(Text(6695), kModeCodeMenuItem, 12296);
  // The submenu comes last, so leaving it out moves no other number. It gets index 6 with the
  // extra item and index 5 without.
  if (!m_showSubmenu) return;
  CFSModeMenu* more = AddSubmenu(Text(7258), kMenuSiteSetupMore);
  more->AddItem(Text(7259), kModeCodeMenuItem, 12298);
  more->AddItem(Text(7260), kModeCodeMenuItem, 12299);
  more->AddItem(Text(7261), kModeCodeMenuItem, 12300, !gnss);
  more->AddItem(Text(7262), kModeCodeMenuItem, 12301);
  more->AddItem(Text(7263), kModeCodeMenuItem, 12302);
}

CFSBasicMeasureSettingsMenu::CFSBasicMeasureSettingsMenu() : CFSModeMenu(Text(7264), kMenuSettings) {}

// Both variants give five entries with the same numbers. Value 12304 appears in both, but only the
// plain variant makes it depend on the open site's design.
void CFSBasicMeasureSettingsMenu::Build() {
  AddItem(Text(7265), kModeCodeMenuItem, 12303);
  if (!m_roadVariant) {
    AddItem(Text(7268), kModeCodeMenuItem, 12304, ModeMenuSiteAnswersInUse().HasDesignForMeasureSettings());
    AddItem(Text(7269), kModeCodeMenuItem, 12305);
  } else {
    AddItem(Text(7266), kModeCodeMenuItem, 12304);
    AddItem(Text(7267), kModeCodeRequestPush, kSelectRoadMode);
  }
  AddItem(Text(7270), kModeCodeMenuItem, 12306);
  // An empty name of the last work order selects text 7271 with value 12293, any other name 7272
  // with 12294.
  const bool noBasicWorkOrder = gAllSites.General.LastOpenBasicWO.IsEmpty();
  AddItem(Text(noBasicWorkOrder ? 7271 : 7272), kModeCodeMenuItem, noBasicWorkOrder ? 12293 : 12294);
}

CFSBasicCheckPlaneSettingsMenu::CFSBasicCheckPlaneSettingsMenu() : CFSModeMenu(Text(7273), kMenuSettings) {}

void CFSBasicCheckPlaneSettingsMenu::Build() {
  AddItem(Text(6350), kModeCodeRequestSwitch, kCheckLevelPlaneMode);
  AddItem(Text(6351), kModeCodeRequestSwitch, kCheckSlopingPlaneMode);
  AddItem(Text(7274), kModeCodeMenuItem, 12303);
}

CFSBasicNavigateSettingsMenu::CFSBasicNavigateSettingsMenu() : CFSModeMenu(Text(7275), kMenuSettings) {}

void CFSBasicNavigateSettingsMenu::Build() {
  AddItem(Text(7249), kModeCodeRequestSwitch, kNavigatePointMode);
  AddItem(Text(7250), kModeCodeRequestSwitch, kNavigateLineMode);
  // Disabled unless the flag was set before Build; the entry still takes index 2, so the item
  // after it stays at 3.
  AddItem(Text(7251), kModeCodeRequestSwitch, kNavigateRoadMode, m_navigateRoadAllowed);
  AddItem(Text(7274), kModeCodeMenuItem, 12303);
}

CFSCogoComputeVolumeTypeMenu::CFSCogoComputeVolumeTypeMenu() : CFSModeMenu(Text(15380), kMenuComputeVolumeType) {}

void CFSCogoComputeVolumeTypeMenu::Build() {
  AddItem(Text(15381), kModeCodeMenuItem, 12314, m_firstTypeAllowed);
  AddItem(Text(15382), kModeCodeMenuItem, 12315);
  AddItem(Text(15383), kModeCodeMenuItem, 12316);
}

CFSCorvaneModeMenu::CFSCorvaneModeMenu() : CFSModeMenu(CString(), kMenuRoadFeaturePick) {
  AddItem(Text(5096), kModeCodeMenuItem, 12317);
}

CFSRoadFeatureSelectionCorvaneModeMenu::CFSRoadFeatureSelectionCorvaneModeMenu() : m_flag(true) {}

// The base constructor has already added an item at index 0, so these three get indices 1 to 3 and
// are chosen by numbers 2 to 4.
void CFSRoadFeatureSelectionCorvaneModeMenu::Build() {
  AddItem(Text(6323), kModeCodeMenuItem, 12318);
  AddItem(Text(6578), kModeCodeMenuItem, 12319);
  AddItem(Text(15505), kModeCodeMenuItem, 12321);
}

// ---- site answers ----

namespace marvek::modes {

// Without an open document the answer is false, which leaves the design item of the measure
// settings visible but disabled.
bool ModeMenuSiteAnswers::HasDesignForMeasureSettings() {
  NoteDefaultRan("ModeMenuSiteAnswers::HasDesignForMeasureSettings");
  const CFSDocument* document = GetDocument();
  return document && document->HasDesignSurface();
}

ModeMenuSiteAnswers& ModeMenuSiteAnswersInUse() { return *g_answers; }

// The default is reported as null, so a caller can pass the result back later to restore exactly
// what was in force.
ModeMenuSiteAnswers* SetModeMenuSiteAnswers(ModeMenuSiteAnswers* answers) {
  ModeMenuSiteAnswers* before = g_answers;
  g_answers = answers ? answers : &g_defaultAnswers;
  return before == &g_defaultAnswers ? nullptr : before;
}

}  // namespace marvek::modes
