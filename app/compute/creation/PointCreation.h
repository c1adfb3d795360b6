#pragma once
// Point creation: one map dialog whose modes make new stakeout points from keyed coordinates,
// taps, lines and arcs. The operator picks a method from the icon bars at the left of the map;
// bars 1 and 2 share a place (the toggle icon swaps them, the choice kept for the program's run),
// bar 3 is always shown.
//
// Every mode derives from CFSPointCreationBaseMode: its key bar (back, OK), undo and reset
// buttons, preview map objects, the elevation choice (PointElevation.h) and the store sequence
// StoreCreatedPoints, which names the points in the name-and-code dialog and appends them to the
// site's stakeout list. A point counts as created (and the dialog ends with OK) only once the
// list holding it was saved; the undo list CreatedPointNames names only points that were saved.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/compute/cogo/ComputeModes.h"
#include "app/compute/points/PointDialogs.h"
#include "app/foundation/values/Location.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/MapMode.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/bars/Toolbar.h"

class CFSModeBitmapButton;
class CFSModeToolbarWithPromptAndEdit;
class CPolyAlignment;

namespace marvek::compute {

// ---- program-wide state (kept across runs of the dialog) ----

// 1 or 2: which of bars 1 and 2 the modes show; 1 at program start.
int& OpBarSelection();
// Names of the points the single-point modes stored, most recent last.
std::vector<CString>& CreatedPointNames();
// These and the last elevation keyed for intersections back to their start values (for tests).
void ResetPointCreationState();

// ---- the dialog ----

class CFSPointCreationModeDlgs : public CFSCOGOBaseModeDlg {
 public:
  static constexpr int kFirstMode = 4149;
  CFSPointCreationModeDlgs() : CFSCOGOBaseModeDlg(kFirstMode, kFirstMode) {}
  // OK when a point was created in this run, else Cancel, whatever the modes asked.
  void EndWithResult(int result) override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  // The dialog's own cancel ends with OK too once a point was created.
  void OnCancel() override;
  bool Created() const { return m_created; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_created = false;
};

// ---- the icons and bars ----

class CFSPointCreationIconButtonSet : public CFSModeIconButtonSet {
 public:
  CFSPointCreationIconButtonSet();

 private:
  std::vector<std::unique_ptr<CFSModeIconButton>> m_owned;
};

class CFSPointCreationOpBar1 : public CFSModeIconButtonLeftMapBar {
 public:
  void Fill(CFSModeIconButtonSet& icons);
};
class CFSPointCreationOpBar2 : public CFSModeIconButtonLeftMapBar {
 public:
  void Fill(CFSModeIconButtonSet& icons);
};
class CFSPointCreationOpBar3 : public CFSModeIconButtonLeftMapBar {
 public:
  void Fill(CFSModeIconButtonSet& icons);
};

// ---- the store sequence ----

// How a mode stores its locations (the defaults are the plain sequence).
struct StoreOptions {
  // Each location under the next free name from the dialog's; otherwise all under the name as
  // typed.
  bool uniqueNames = true;
  // The stored names go onto CreatedPointNames.
  bool undoNames = false;
  // The name-and-code dialog sees the working list (and offers a name free in it).
  bool listToDialog = true;
  // A location within 0.0001 in plan and in height of one stored before in this batch is skipped
  // (two missing heights count as equal).
  bool storeEqualOnce = false;
};

// The part of the store after the name dialog: the locations named from `name` (by the options)
// appended to the working list as new records with the code, and the list saved as the site's
// stakeout points. True when it was saved; `names` receives the names given.
bool AppendAndSaveCreatedPoints(PointArray& working, const std::vector<CLocation>& locations, const CString& name,
                                const CString& code, const StoreOptions& options, std::vector<CString>& names);

// ---- the base mode ----

class CFSPointCreationBaseMode : public CFSMapMode {
 public:
  static constexpr unsigned kCommandUndo = 17185, kCommandReset = 20487, kCommandNothing = 20488,
                            kCommandToggleBars = 20492, kCommandDetermineElevation = 20511,
                            kCommandCreated = 20517, kCommandIconHelp = 20518;

  CFSPointCreationBaseMode();
  ~CFSPointCreationBaseMode() override;

  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeGroup() override { return 1; }

  virtual CString GetPromptText() { return CString(); }
  virtual void ResetSelection();
  virtual void UndoLast() {}
  virtual bool OnMapTap(const CLocation& world) {
    (void)world;
    return true;
  }
  virtual bool StoreResult() { return true; }
  virtual bool ReadEdits() { return true; }
  virtual bool RouteKey(unsigned key);
  virtual void OnElevationChoiceChanged() {}

  // ---- the elevation choice (PointElevation.cpp) ----
  bool RunDetermineElevationDialog(bool designUnavailable, bool note);
  bool ChooseElevationMethod(int& method, bool designUnavailable, bool promptKeyed, bool note);
  bool ResolvePointElevation(CLocation& location, bool promptKeyed, bool note);
  bool ResolveLineElevation(CPolyAlignment& line, bool promptKeyed, bool note);

  // ---- storing ----
  // Names the locations in the name-and-code dialog and appends them to the stakeout list; false
  // for a cancelled dialog (nothing stored, the selection kept) and for a failed save (nothing
  // counts as created, no undo names; the selection is reset). `stored` receives the names saved.
  bool StoreCreatedPoints(const std::vector<CLocation>& locations, const StoreOptions& options = {},
                          std::vector<CString>* stored = nullptr);
  // Takes the last name off CreatedPointNames and removes the newest stakeout point of that name;
  // a removal that cannot be saved leaves both. The name removed, empty when none was.
  CString UndoLastCreatedPoint();
  // Tells the dialog that a point was created.
  void PostCreated();

  CFSModeBitmapButton* UndoButton() const { return m_undoButton; }
  CFSModeBitmapButton* ResetButton() const { return m_resetButton; }
  CFSModeIconButtonLeftMapBar* CurrentOpBar() const { return m_currentOpBar; }
  CFSPointCreationOpBar1& Bar1() { return m_bar1; }
  CFSPointCreationOpBar2& Bar2() { return m_bar2; }
  CFSPointCreationOpBar3& Bar3() { return m_bar3; }
  CFSEditBoxGroup& EditBoxes() { return m_editBoxes; }
  bool m_elevationNote = false;

 protected:
  static void EnableButton(CFSModeBitmapButton* button, bool enable);
  // Puts the button on the key bar (placement 1).
  void AddKeyButton(CFSModeBitmapButton* button);
  void ShowOkKey(bool show);
  void SetLeftBarsFromSelection();
  void ToggleBars();
  static void EditBoxGroupComplete(void* context);
  // The first soft key's text, sending the cancel command.
  void SetBackKey(UINT textId);
  // Ends the edit in progress and stores when every entry holds a valid value.
  void StoreWhenEditsValid();
  // The entry into a mode that works on what a selection mode chose: without a previous mode the
  // selection is pushed, from another mode it is requested; the selection mode when the mode came
  // back from it, else null.
  CFSBaseMode* EnterFromSelection(CFSBaseMode* previous, int selectionModeId);

  CFSModeBitmapButton* m_undoButton = nullptr;
  CFSModeBitmapButton* m_resetButton = nullptr;
  CFSModeIconButtonLeftMapBar* m_currentOpBar = nullptr;
  CFSPointCreationIconButtonSet m_icons;
  CFSPointCreationOpBar1 m_bar1;
  CFSPointCreationOpBar2 m_bar2;
  CFSPointCreationOpBar3 m_bar3;
  std::vector<CLocation> m_locations;
  CFSEditBoxGroup m_editBoxes;
  double m_offerElevationButton = 0;
};

// ---- the start mode and the key-in mode ----

class CFSPointCreationInitialMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4149;
  CFSPointCreationInitialMode();
  bool Create() override;
  int GetModeId() override { return kModeId; }
  CString GetPromptText() override;
  CFSModeToolBar* CreateToolbar() override;

  const CString& ResultsText() const { return m_results.GetText(); }

 private:
  CFSToolbar m_resultsBar;
  CFSTextItem m_results;
};

class CFSKeyInCoordinatesMode : public CFSPointCreationBaseMode {
 public:
  CFSKeyInCoordinatesMode();
  // The dialog again and again for the next point until the operator cancels; then the start
  // mode again.
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override;
  CString GetPromptText() override;
  CFSModeToolBar* CreateToolbar() override;
};

// The direction written as an azimuth in the project's units into the bar's edit box, editing
// of the box ended.
void SetToolbarEditAzimuth(CFSModeToolbarWithPromptAndEdit& toolbar, double direction);

// The point-creation modes with the mode factory; Remove takes them off again.
void RegisterPointCreationModes();
void RemovePointCreationModes();

// The point-creation screen of the field functions: IDOK when a point was created.
int RunCreatePoints();

}  // namespace marvek::compute
