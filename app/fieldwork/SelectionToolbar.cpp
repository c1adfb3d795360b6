/*
 * Builds a compound bar with one child bar per live value and shows the one the operator picks
 * from a popup menu. OnButton lists the entries the exclusion mask leaves, ShowEntry switches the
 * child bar, and ShowValues copies the hub's values for an event into the bar concerned. The entry
 * number ties together the two tables, the order of the AddBar calls and the bits of the mask, so
 * these must change together. Toolbars of one group keep each other from showing the same entry.
 * CFSValueBarRow wraps a single bar and uses the same guidance text.
 */
#include "app/fieldwork/SelectionToolbar.h"

#include <cmath>

#include "app/fieldwork/FieldWorkValues.h"
#include "app/foundation/files/IconHandle.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/gnss/GnssBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/Menus.h"

using namespace marvek::fieldwork;

namespace {

constexpr int kIconSize = 32;
constexpr int kCutFillEntries = 6;  // entries 3 to 8
constexpr int kFirstCutFillEntry = 3;
constexpr int kStationEntry = 2;
// Bits 7 and 8 (0x180) stand for the two entries that are offered only with a second design.
constexpr int kSecondDesignEntries = (1 << 7) | (1 << 8);

// The event masks of entries 3 to 8 and the kinds set at construction (-1: the item's own).
struct CutFillEntry {
  DWORD mask;
  int cutFillKind;
  int gradeKind;
};
// Row i belongs to entry i + 3: entry 5 is the third row, with mask 16, cut/fill kind 3 and grade
// kind 4.
constexpr CutFillEntry kCutFillEntry[kCutFillEntries] = {
    {32, -1, 2}, {8, -1, 0}, {16, 3, 4}, {64, -1, 1}, {0x4000, 5, 0}, {0x8000, 5, 4},
};

// The menu entries: a format and its text numbers.
struct EntryText {
  const char16_t* format;
  unsigned texts[4];
};
// Indexed by entry number. Text numbers left out are zero and become empty strings, which Format
// ignores where the format has fewer places.
constexpr EntryText kEntryText[CFSSelectionToolbar::kEntryCount] = {
    {u"%s", {15203}},
    {u"%s/%s, %s/%s", {6582, 5032, 15078, 15077}},
    {u"%s/%s", {6599, 31533}},
    {u"%s, %s/%s 1", {5367, 12007, 12008}},
    {u"%s 1, %s/%s 1", {15204, 12007, 12008}},
    {u"%s 2, %s/%s 2", {15204, 12007, 12008}},
    {u"%s, %s/%s", {5014, 12007, 12008}},
    {u"%s 1, %s/%s 1-2", {15204, 12007, 12008}},
    {u"%s 2, %s/%s 1-2", {15204, 12007, 12008}},
    {u"%s, %s, %s", {31534, 31535, 5505}},  // 6426 and 6427 are the wizards' texts
    {u"%s, %s, %s", {15207, 15208, 15209}},
    {u"%s", {15206}},
};

CString Text(unsigned id) { return id ? LoadResString(id) : CString(); }

CString LabelAndValue(unsigned label, double value) {
  return FormatLabelledValue(label, IsValidValue(value) ? FormatDistance(value) : CString(u"---"));
}

}  // namespace

// An instrument takes precedence over grid guidance, and both over the direction text.
CString FormatGuidanceLine(const FieldWorkGuidance& g) {
  if (g.instrument)
    return FormatSignedDistance(g.alongSightOffset, 6582, 5032) + u"  " + FormatSignedDistance(g.acrossSightOffset, 15077, 15078);
  // North and east under the position bar's short labels ("N", "E"): the report's long labels
  // ("Second coordinate", "First coordinate") with both values run past the stakeout's bar.
  if (g.gridGuidance) return LabelAndValue(7130, g.northDifference) + u"  " + LabelAndValue(7131, g.eastDifference);
  // Dashes mean there is no direction, so no distance is put after them.
  if (g.directionText == u"---") return g.directionText;
  return g.directionText + u" " + FormatDistance(g.targetDistance);
}

namespace {

// A GNSS entry the maker gave no bar for: a text bar that shows "---".
std::unique_ptr<CFSToolbar> MakeStandInGnssBar(DWORD mask) {
  auto bar = std::make_unique<CFSTextBar>();
  bar->TextItem().m_text = u"---";
  bar->m_eventMask = mask;
  return bar;
}

}  // namespace

CFSSelectionToolbar::CFSSelectionToolbar(const GnssBarMaker& makeGnssBar) : m_icon(std::make_unique<IconHandle>()) {
  const GnssBarMaker make = makeGnssBar ? makeGnssBar : GnssBarMaker(marvek::gnss::MakeGnssValueBar);
  m_gnssLocation = make(kEventGpsLocation);
  m_gnssDifferences = make(kEventNavigationElevation);
  if (!m_gnssLocation) m_gnssLocation = MakeStandInGnssBar(kEventGpsLocation);
  if (!m_gnssDifferences) m_gnssDifferences = MakeStandInGnssBar(kEventNavigationElevation);
  // The mask is set whatever the maker did, because IsBarActive finds a bar by its exact mask.
  m_gnssLocation->m_eventMask = kEventGpsLocation;
  m_gnssDifferences->m_eventMask = kEventNavigationElevation;

  m_goBar.m_eventMask = kEventNavigation;
  // The order of these calls fixes the entry numbers: 0 guidance, 1 ahead/back, 2 station, 3 to 8
  // cut/fill, 9 and 10 GNSS. Inserting a bar shifts the entries after it.
  AddBar(&m_goBar);
  AddBar(&m_aheadBack);
  AddBar(&m_stationOffset);
  for (int i = 0; i < kCutFillEntries; ++i) {
    const CutFillEntry& entry = kCutFillEntry[i];
    m_cutFill[i].m_eventMask = entry.mask;
    if (entry.cutFillKind >= 0) m_cutFill[i].SetCutFillKind(entry.cutFillKind);
    m_cutFill[i].SetGradeKind(entry.gradeKind);
    AddBar(&m_cutFill[i]);
  }
  AddBar(m_gnssLocation.get());
  AddBar(m_gnssDifferences.get());
  // This bar is not added to the compound bar and has no menu entry; it is reached only through
  // the two spare events.
  m_ownCutFill.m_eventMask = kEventSpareFirst | kEventSpareSecond;
  m_ownCutFill.SetGradeKind(3);
  m_icon->Load(kIconSize, kIconSize, nullptr, kIconId);
}

CFSSelectionToolbar::~CFSSelectionToolbar() {
  // The child bars are members: they go before the compound bar's own destructor runs.
  DetachValues();
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllBars();
}

// The old hub is let go before the new one is stored. The group is kept by pointer, so it must
// outlive this toolbar or be replaced by another Attach.
void CFSSelectionToolbar::Attach(CFieldWorkValues* hub, const Group* group) {
  DetachValues();
  m_hub = hub;
  AttachValues(hub);
  m_group = group;
}

CFSToolbar* CFSSelectionToolbar::GetEntryBar(int entry) const { return GetBarAt(entry); }

// Makes a separate bar that the caller owns; an entry without a bar, such as the last one, gives
// null.
std::unique_ptr<CFSToolbar> CFSSelectionToolbar::MakeEntryBar(int entry) const {
  std::unique_ptr<CFSToolbar> bar;
  if (entry == 0) {
    bar = std::make_unique<CFSGoBar>();
    bar->m_eventMask = kEventNavigation;
  } else if (entry == 1) {
    bar = std::make_unique<CFSAheadBackInOutBar>();
  } else if (entry == 2) {
    bar = std::make_unique<CFSStationOffsetBar>();
  } else if (entry >= kFirstCutFillEntry && entry < kFirstCutFillEntry + kCutFillEntries) {
    // The kinds are read from the live bar rather than the table, so changes made by
    // SetCutFillItemKind or SetSecondSurfaceItemKind carry over to the new bar.
    const CFSCutFillBar& like = m_cutFill[entry - kFirstCutFillEntry];
    auto cutFill = std::make_unique<CFSCutFillBar>();
    cutFill->m_eventMask = like.m_eventMask;
    cutFill->SetCutFillKind(like.m_cutFillItem.GetKind());
    cutFill->SetGradeKind(like.GetDisplayKind());
    bar = std::move(cutFill);
  } else if (entry == 9 || entry == 10) {
    const DWORD mask = entry == 9 ? kEventGpsLocation : kEventNavigationElevation;
    bar = m_makeGnssBar ? m_makeGnssBar(mask) : nullptr;
    if (!bar) bar = MakeStandInGnssBar(mask);
    bar->m_eventMask = mask;
  }
  return bar;
}

bool CFSSelectionToolbar::HasSecondDesign() {
  CFSDocument* document = GetDocument();
  return document && !document->GetSecondDesignName().IsEmpty();
}

// Bit n set means entry n is not offered. If another toolbar shows entry 4 and there is no station
// alignment, bits 4 and 2 give 16 + 4 = 20; a missing second design adds 0x180. It is worked out
// afresh on each call, since the group, the hub and the document can change.
int CFSSelectionToolbar::GetExclusionMask() {
  int mask = m_extraMask;
  if (m_group)
    for (CFSSelectionToolbar* other : *m_group)
      if (other && other != this && other->GetCurrentBar()) mask |= 1 << other->m_current;
  if (!m_hub || !m_hub->GetStationAlignment()) mask |= 1 << kStationEntry;
  if (!HasSecondDesign()) mask |= kSecondDesignEntries;
  return mask;
}

CString CFSSelectionToolbar::GetEntryText(int entry) {
  if (entry < 0 || entry >= kEntryCount) return CString();
  // A copy, so that entry 10 can swap its texts without touching the constant table.
  EntryText e = kEntryText[entry];
  if (entry == 10) {
    // The error report's texts come before the coordinate order. That order only exchanges the
    // first two texts: 15207, 15208 becomes 15208, 15207.
    if (marvek::shell::ShellHooksInUse().IsPointMonitoringRunning() &&
        gSite.AutomatedMeasurements.ErrorReportingOption == 1)
      e = {e.format, {8062, 8065, 8063}};
    else if (gSite.Display.CoordsAreNorthEast)
      e = {e.format, {15208, 15207, 15209}};
  }
  CString text;
  text.Format(e.format, Text(e.texts[0]), Text(e.texts[1]), Text(e.texts[2]), Text(e.texts[3]));
  return text;
}

void CFSSelectionToolbar::ShowEntry(int index) {
  if (index == m_current && GetCurrentBar()) return;
  const int excluded = GetExclusionMask();
  // The range is tested before the shift, as shifting by a negative or too large count is
  // undefined.
  if (index >= 0 && index < kEntryCount && (excluded & (1 << index))) {
    // The lowest free entry takes the place of an excluded one: a request for 2 with bits 0 and 2
    // set shows 1. The last entry is left out because it is a command without a bar. If nothing is
    // free, the index stays as asked.
    for (int step = 0; step < kEntryCount - 1; ++step)
      if (!(excluded & (1 << step))) {
        index = step;
        break;
      }
  }
  CFSCompoundToolBar::ShowBarAt(index);
  // Read back from the base class, so m_current names the bar really shown; the other toolbars of
  // the group exclude entries by it.
  m_current = GetActiveBarIndex();
}

// Compares the whole mask instead of testing bits, so a type finds only a bar with exactly that
// mask. A bar without a window counts as inactive.
BOOL CFSSelectionToolbar::IsBarActive(UINT type) {
  if (type == kEventAnySelection) return TRUE;
  CFSToolbar* bar = nullptr;
  if (type == kEventSpareFirst || type == kEventSpareSecond) {
    bar = &m_ownCutFill;
  } else {
    for (int i = 0; i < GetBarCount() && !bar; ++i)
      if (GetBarAt(i)->m_eventMask == type) bar = GetBarAt(i);
  }
  return bar && bar->GetSafeHwnd() ? bar->m_active : FALSE;
}

void CFSSelectionToolbar::SetItemFrame(BOOL flag, COLORREF colour) {
  CFSCompoundToolBar::SetItemFrame(flag, colour);
  m_frameFlag = flag;
}

void CFSSelectionToolbar::SetCutFillItemKind(int kind) {
  // Covers entries 3 to 6, including entry 5, whose kind from the table is replaced. Entries 7 and
  // 8 keep theirs.
  for (int i = 0; i < 4; ++i) {
    m_cutFill[i].SetCutFillKind(kind);
    if (m_cutFill[i].GetSafeHwnd()) m_cutFill[i].Invalidate(TRUE);
  }
}

void CFSSelectionToolbar::SetSecondSurfaceItemKind() {
  // Entry 5 is at index 2; its grade kind changes from the 4 of the table to 3.
  CFSCutFillBar& bar = m_cutFill[5 - kFirstCutFillEntry];
  bar.SetGradeKind(3);
  if (bar.GetSafeHwnd()) bar.Invalidate(TRUE);
}

std::vector<int> CFSSelectionToolbar::GetMenuEntries() {
  const int excluded = GetExclusionMask();
  std::vector<int> entries;
  // The last entry is listed even when its bit is set, so the menu is not empty.
  for (int entry = 0; entry < kEntryCount; ++entry)
    if (entry == kLastEntry || !(excluded & (1 << entry))) entries.push_back(entry);
  return entries;
}

void CFSSelectionToolbar::OnButton() {
  FlashButton();
  CFSMenu menu(dynamic_cast<CFSDialog*>(GetParent()));
  menu.CreatePopup();
  // Command ids run from 1 over the listed entries.
  const std::vector<int> entries = GetMenuEntries();
  // The command is the position in this list plus one, not the entry number: with entries 0, 3 and
  // 11 listed, command 2 means entry 3.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int command = static_cast<int>(i) + 1;
    menu.AppendItem(true, command, GetEntryText(entries[i]));
    if (entries[i] == m_current) menu.CheckMenuItem(static_cast<UINT>(command), MF_BYCOMMAND | MF_CHECKED);
  }
  // The menu opens with its lower right corner at that of the shown bar, or of the whole toolbar
  // when no child bar has a window.
  RECT shown{};
  if (CFSToolbar* bar = GetCurrentBar(); bar && bar->GetSafeHwnd())
    bar->GetWindowRect(&shown);
  else
    GetWindowRect(&shown);
  CWnd* owner = GetParent() ? GetParent() : this;
  // TPM_RETURNCMD returns the chosen command instead of sending it to the owner. Zero means the
  // menu was dismissed, which is why the ids start at 1.
  const int chosen = static_cast<int>(menu.TrackPopupMenu(
      TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, shown.right, shown.bottom, owner));
  menu.DestroyMenu();
  if (chosen < 1 || chosen > static_cast<int>(entries.size())) return;
  const int entry = entries[static_cast<std::size_t>(chosen - 1)];
  if (entry == kLastEntry)
    OnLastEntry();
  else if (entry != m_current)
    ShowEntry(entry);
}

void CFSSelectionToolbar::OnLastEntry() {
  // Posted, not sent, so the parent acts on it after OnButton has returned.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, kSelectionCommand, 0);
}

// In a mode the parent expects mode messages, so the same choice goes out as a mode code in place
// of WM_COMMAND.
void CFSModeSelectionToolbar::OnLastEntry() {
  if (CWnd* parent = GetParent()) parent->PostMessage(marvek::modes::kModeMessage, marvek::modes::kModeCodeSelection, 0);
}

void CFSSelectionToolbar::DrawArrow(CDC* dc, int x, int y) {
  // The button square carries the bar's icon instead of the arrow.
  dc->FillSolidRect(x, y, kArrowWidth, 26, 0xffffff);
  if (m_icon->Handle()) m_icon->Draw(dc->GetSafeHdc(), x + kArrowWidth / 2, y + 13, true);
}

// Needs a hub; ShowValues tests for one before coming here.
void CFSSelectionToolbar::ShowGuidance() {
  m_goBar.TextItem().SetText(FormatGuidanceLine(m_hub->GetGuidance()));
}

// Fills the bar that belongs to the event whether or not it is the one shown, so the hidden bars
// keep up with the hub.
void CFSSelectionToolbar::ShowValues(UINT bit) {
  CFieldWorkValues* v = m_hub;
  if (!v) return;
  // Turns an entry number into the array index, so the cases below can use the menu's numbers.
  auto cutFill = [this](int entry) -> CFSCutFillBar& { return m_cutFill[entry - kFirstCutFillEntry]; };
  switch (bit) {
    case kEventNavigation: ShowGuidance(); break;
    case kEventAheadBackInOut: m_aheadBack.SetValues(v->GetAheadBack(), v->GetInOut()); break;
    case kEventStationOffset: {
      // Held in a counted pointer so that the alignment stays alive while the bar takes its
      // values.
      ZtRefPtr<CAlignment> alignment = v->GetStationAlignment();
      m_stationOffset.SetValues(alignment.Get(), v->GetStation(), v->GetOffset());
      break;
    }
    case kEventCutFillDesign:
      cutFill(4).SetValues(v->GetCutFill(), v->GetDesignElevation(), v->GetVerticalOffset());
      break;
    case kEventCutFillReference:
      cutFill(5).SetValues(v->GetReferenceCutFill(), v->GetReferenceSurfaceElevation(), v->GetVerticalOffset());
      break;
    // Entries 3 and 6 pass the null value where the others pass the vertical offset, so no offset
    // goes with them.
    case kEventCutFillMeasured: cutFill(3).SetValues(v->GetCutFill(), v->GetMeasuredElevation(), kNullValue); break;
    case kEventCutFillThickness: cutFill(6).SetValues(v->GetCutFill(), v->GetComparisonValue(), kNullValue); break;
    case kEventThicknessDesign:
      cutFill(7).SetValues(v->GetDesignThickness(), v->GetDesignElevation(), v->GetVerticalOffset());
      break;
    case kEventThicknessReference:
      cutFill(8).SetValues(v->GetDesignThickness(), v->GetReferenceSurfaceElevation(), v->GetVerticalOffset());
      break;
    case kEventSpareFirst:
    case kEventSpareSecond:
      m_ownCutFill.SetValues(v->GetFirstExtraValue(), v->GetSecondExtraValue(), v->GetVerticalOffset());
      break;
    case kEventNavigationElevation:
      if (auto* bar = dynamic_cast<marvek::ui::NavigationValuesBar*>(m_gnssDifferences.get())) {
        CLocation current, target;
        BYTE flag = 0;
        v->GetNavigation(current, target, flag);
        bar->ShowNavigationElevation(current, target, v->GetDesignElevation());
      }
      break;
    default: break;  // other events change nothing
  }
}

// ---- CFSValueBarRow ----

CFSValueBarRow::CFSValueBarRow(std::unique_ptr<CFSToolbar> bar, CFieldWorkValues* values)
    : CFSCompoundToolBar(TRUE), m_bar(std::move(bar)), m_hub(values) {
  // The bar must not be null. It is read through m_bar because the parameter has already been
  // moved from.
  m_eventMask = m_bar->m_eventMask;
  AddBar(m_bar.get());
  ShowBarAt(0);
  AttachValues(values);
}

CFSValueBarRow::~CFSValueBarRow() {
  // The bar is a member: it goes before the compound bar's own destructor runs.
  DetachValues();
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllBars();
}

void CFSValueBarRow::ShowValues(UINT bit) {
  // Guidance is handled here in full: a bar that is not a CFSGoBar is left unchanged and the base
  // class is not asked. Without a hub, and for other events, the base class decides.
  if (bit == kEventNavigation && m_hub) {
    if (auto* go = dynamic_cast<CFSGoBar*>(m_bar.get())) go->TextItem().SetText(FormatGuidanceLine(m_hub->GetGuidance()));
    return;
  }
  CFSCompoundToolBar::ShowValues(bit);
}
