#pragma once
// How the cut/fill display presents itself: its display mode (0 none, 1 the laser text display,
// 2 the laser bar) and whether it beeps, kept in section "LightbarDefaults" of "Site.ini" and
// section "Grade" of "WorkOrder.ini" (keys "DISPLAYMODE" and "ModeBeep"). The site's values load
// first; a work order's keys read over them, so a work order without a key keeps the site's.
//
// The document's one record; read on any thread (the field-work values ask the display mode on
// the thread that sets a value), changed on the user-interface thread.

#include <atomic>

class CIniFile;

class FSCutFillModeTolerances {
 public:
  static constexpr int kDefaultDisplayMode = 2;

  FSCutFillModeTolerances() = default;
  virtual ~FSCutFillModeTolerances();

  // Display mode 2, beep on.
  void ResetCutFillMode();
  // Resets, then reads the site's section (nothing more when the file is not open).
  void LoadSiteCutFillMode(CIniFile& site);
  // Reads the work order's section over the values in force.
  void LoadWorkOrderCutFillMode(CIniFile& workOrder);
  // Writes both keys into each of the two files that is open; false when a write failed.
  bool SaveCutFillMode(CIniFile& site, CIniFile& workOrder);
  // The same into the open site's and work order's settings files.
  bool SaveCutFillMode();

  int GetDisplayMode() const { return m_displayMode.load(); }
  void SetDisplayMode(int mode) { m_displayMode.store(mode); }
  bool GetModeBeep() const { return m_modeBeep.load(); }
  void SetModeBeep(bool beep) { m_modeBeep.store(beep); }

 private:
  void Read(CIniFile& file, const char16_t* section);
  bool Write(CIniFile& file, const char16_t* section) const;

  std::atomic<int> m_displayMode{kDefaultDisplayMode};
  std::atomic<bool> m_modeBeep{true};
};

// The document's record of the cut/fill display.
FSCutFillModeTolerances& CutFillModeTolerances();
