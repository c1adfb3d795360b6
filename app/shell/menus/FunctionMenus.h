#pragma once
// The function menus below the main menu: numbered menus of at most two pages whose items run
// field functions (through the runner), open settings or further menus, or do a short piece of
// work and come back. Each fills its title, prompt and items when it is made (items under a
// condition are added, or enabled, as the condition holds then); OK with a chosen item runs it,
// OK without one turns the page; Cancel (text 5027) closes the menu.
//
// What the items open in parts not built yet goes through MenuServices.h.

#include "app/ui/dialogs/AutoMenuDlg.h"

namespace marvek::shell {

class CFSFunctionMenuDlg : public CFSExpandableAutoMenuDlg {
 public:
  CFSFunctionMenuDlg();
  void OnOK() override;

 protected:
  // Runs the item chosen (its place from 1 over both pages); false for one the menu does not
  // handle, which turns the page instead.
  virtual bool OnItem(int item) = 0;
  void SetUp(int titleText, std::initializer_list<int> items);
  void Add(int text, bool enabled = true);
  // Shows a new prompt at once.
  void ShowPrompt(const CString& prompt);
};

// Work orders: new, open, design, measured data to DXF, export and import. Ctrl+C with a work
// order open: the X/Y order settings.
class FSWorkOrderMenuDlg : public CFSFunctionMenuDlg {
 public:
  FSWorkOrderMenuDlg();
  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

 protected:
  bool OnItem(int item) override;

 private:
  void UpdatePrompt();
};

class CFSMeasureMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSMeasureMenuDlg();

 protected:
  bool OnItem(int item) override;

 private:
  bool m_scanning = false;  // item 6, the scanning menu, is there
};

class FSStakeoutMenuDlg : public CFSFunctionMenuDlg {
 public:
  FSStakeoutMenuDlg();

 protected:
  bool OnItem(int item) override;

 private:
  bool m_roadLoaded;
};

class CFSRoadStakeoutSubMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSRoadStakeoutSubMenuDlg();

 protected:
  bool OnItem(int item) override;

 private:
  CString Prompt() const;
};

class CFSScanningMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSScanningMenuDlg();
  void OnCancel() override;

 protected:
  bool OnItem(int item) override;
};

class FSCogoMenuDlg : public CFSFunctionMenuDlg {
 public:
  FSCogoMenuDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSSettingsMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSSettingsMenuDlg();

 protected:
  bool OnItem(int item) override;
};

// The stakeout settings; Ctrl+T: the slope display settings.
class CFSStakeoutMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSStakeoutMenuDlg();
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

 protected:
  bool OnItem(int item) override;
};

class CFSExportImportDataMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSExportImportDataMenuDlg();
  // Left through the cloud synchronisation: the menu behind closes too.
  bool m_closeParent = false;

 protected:
  bool OnItem(int item) override;
};

class CFSExportToDorvikMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSExportToDorvikMenuDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSSyncVLTMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSSyncVLTMenuDlg();

 protected:
  bool OnItem(int item) override;
};

class CFSEmailMenuDlg : public CFSFunctionMenuDlg {
 public:
  CFSEmailMenuDlg();

 protected:
  bool OnItem(int item) override;
};

// The station guard: with a total station connected, its station set-up check; true without one.
bool EnsureTsSetUp(CWnd* parent);

// Pauses both instrument detectors for the life of the object (and waits until their probes are
// idle when asked to).
class AutoDetectPause {
 public:
  explicit AutoDetectPause(bool wait = false);
  ~AutoDetectPause();
  AutoDetectPause(const AutoDetectPause&) = delete;
  AutoDetectPause& operator=(const AutoDetectPause&) = delete;
};

}  // namespace marvek::shell
