#pragma once
// The value bar of a field-work dialog: one bar line showing one of eleven value displays (the
// target, ahead/back and in/out, station and offset, six cut/fill displays, the GNSS location and
// the GNSS coordinate differences), chosen from a popup menu under the bar's button. Fed by the
// dialog's field-work values; two toolbars of one dialog never show the same entry.
//
// CFSModeSelectionToolbar is the same bar in map dialogs run by a mode controller: its last menu
// entry is reported as the mode message instead of a window command.

#include <functional>
#include <memory>
#include <vector>

#include "app/fieldwork/CutFillBar.h"
#include "app/fieldwork/ValueBars.h"
#include "app/ui/bars/CompoundToolBar.h"

class CFieldWorkValues;
class IconHandle;

namespace marvek::fieldwork {
struct FieldWorkGuidance;
}  // namespace marvek::fieldwork

// The target bar's one line of guidance: the direction text and the target distance; under grid
// guidance the north and east differences; with a total station the two sight offsets ("---"
// for what is not known).
CString FormatGuidanceLine(const marvek::fieldwork::FieldWorkGuidance& guidance);

// One row of the expanded value bars: a compound bar holding one value bar of its own, shown
// from the values on the user-interface thread (the target bar included).
class CFSValueBarRow : public CFSCompoundToolBar {
 public:
  CFSValueBarRow(std::unique_ptr<CFSToolbar> bar, CFieldWorkValues* values);
  ~CFSValueBarRow() override;
  void ShowValues(UINT bit) override;
  CFSToolbar* Bar() const { return m_bar.get(); }

 private:
  std::unique_ptr<CFSToolbar> m_bar;
  CFieldWorkValues* m_hub;
};

class CFSSelectionToolbar : public CFSCompoundToolBar {
 public:
  static constexpr int kEntryCount = 12;  // eleven bars and the last, an action
  static constexpr int kLastEntry = 11;
  static constexpr UINT kSelectionCommand = 13909;
  static constexpr UINT kIconId = 20624;
  using Group = std::vector<CFSSelectionToolbar*>;
  // Makes the GNSS location bar (event mask 128) and the GNSS coordinate-difference bar (256).
  using GnssBarMaker = std::function<std::unique_ptr<CFSToolbar>(DWORD mask)>;

  // Without a maker the two GNSS entries are the GNSS operation's location and difference bars.
  explicit CFSSelectionToolbar(const GnssBarMaker& makeGnssBar = nullptr);
  ~CFSSelectionToolbar() override;

  // Subscribes the bar to the values and remembers the dialog's selection toolbars (the group
  // may hold this one).
  void Attach(CFieldWorkValues* hub, const Group* group);
  void ShowEntry(int index);
  int GetCurrentEntry() const { return m_current; }
  // The entries not offered: those the group's other toolbars show, the station entry without a
  // station alignment, the second-surface thickness entries without a second design, the extra.
  int GetExclusionMask();
  void SetExtraExclusionMask(int mask) { m_extraMask = mask; }
  // The entries the menu lists, in order: every one not excluded, and always the last.
  std::vector<int> GetMenuEntries();
  // The menu text of an entry (0 to 11).
  static CString GetEntryText(int entry);
  // The active state of the child bar of that event type when its window exists.
  BOOL IsBarActive(UINT type);
  // The cut/fill item kind of entries 3 to 6 (1 thickness check, 4 grade check).
  void SetCutFillItemKind(int kind);
  // The grade item of entry 5 shows the second surface (kind 3).
  void SetSecondSurfaceItemKind();
  CFSToolbar* GetEntryBar(int entry) const;
  // A new bar like the child bar of an entry (0 to 10), with its event mask and item kinds.
  std::unique_ptr<CFSToolbar> MakeEntryBar(int entry) const;
  CFSCutFillBar& GetOwnCutFillBar() { return m_ownCutFill; }

  // ---- the compound bar's slots ----
  void SetItemFrame(BOOL flag, COLORREF colour) override;
  void OnButton() override;
  void ShowBarAt(int index) override { ShowEntry(index); }
  BOOL WantsEvent(UINT bits) override { return IsBarActive(bits); }
  void OnLastEntry() override;
  void ShowValues(UINT bit) override;
  void DrawArrow(CDC* dc, int x, int y) override;

 protected:
  // The second design is open in the document.
  virtual bool HasSecondDesign();

 private:
  void ShowGuidance();

  CFSGoBar m_goBar;
  CFSAheadBackInOutBar m_aheadBack;
  CFSStationOffsetBar m_stationOffset;
  CFSCutFillBar m_cutFill[6];  // entries 3 to 8
  std::unique_ptr<CFSToolbar> m_gnssLocation;
  std::unique_ptr<CFSToolbar> m_gnssDifferences;
  CFSCutFillBar m_ownCutFill;  // the spare values' bar; never shown
  std::unique_ptr<IconHandle> m_icon;
  GnssBarMaker m_makeGnssBar;
  CFieldWorkValues* m_hub = nullptr;
  const Group* m_group = nullptr;
  int m_current = 0;
  int m_extraMask = 0;
  BOOL m_frameFlag = FALSE;
};

class CFSModeSelectionToolbar : public CFSSelectionToolbar {
 public:
  using CFSSelectionToolbar::CFSSelectionToolbar;
  // Posts the mode message (13909, 0) to the parent.
  void OnLastEntry() override;
};
