#pragma once
// A design carried to a machine-control system on a memory card: a folder named after the design
// holding its surface (".gxr"), optionally a background drawing (".bg.dxf") and the site's
// machine-control configuration (".cfg", named after the open site). Everything is written into
// temporary files first and moved to the card only at the end; the card's design folder is
// filled in a staging folder beside it and takes the design folder's place whole, so a cancelled
// or failed save leaves the card as it was.
//
// MemoryCardDesignSaver saves the open design (its surface built from the site's surface points
// and boundaries, the chosen line work or background drawing); MemoryCardDesignCopySaver copies
// an existing design's files.

#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/CString.h"

class CFSDocument;

// Texts of the savers.
enum : int {
  IDS_CARD_NO_SURFACE_TITLE = 5098,
  IDS_CARD_NO_SURFACE_POINTS = 5720,
  IDS_CARD_NO_JOB_FILE = 13004,
  IDS_CARD_GO_ON_WITHOUT_CFG = 13009,
  IDS_CARD_REPLACE_DESIGN = 13011,
  IDS_CARD_FOLDER_NOT_DELETED = 5928,
  IDS_CARD_FOLDER_NOT_MADE = 6137,
  IDS_CARD_FILE_NOT_MOVED = 5170,
  IDS_CARD_MOVING = 5277,
  IDS_CARD_LINEWORK_NOT_WRITTEN = 6378,
};

// The choice of the drawing that goes with the design: line work or a background drawing, at
// most one (checking one clears the other), each enabled only when there is something to write.
class CFSSaveDesignToMCOptionsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14121;
  static constexpr int kLineWork = 1070;
  static constexpr int kBackground = 1071;

  explicit CFSSaveDesignToMCOptionsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool SaveData() override;

  bool m_hasLines = false;
  bool m_hasBackground = false;
  bool m_lineWork = false;   // result
  bool m_background = false;  // result
};

// What the savers ask of dialogs and of the design surface. The program's own runs the dialogs
// and builds the surface in the design-model engine; tests install a script.
class MemoryCardSaverHooks {
 public:
  virtual ~MemoryCardSaverHooks();
  // The help text (caption 5098, text 5720) of a site without surface points.
  virtual void ShowNoSurfacePoints();
  // The design surface of the site's surface points, boundary and inner boundaries written as a
  // terrain-model file; false after a message.
  virtual bool SaveDesignSurfaceFile(const CString& path);
  // The drawing options dialog; false on Cancel. `lineWork` and `background` are the choice.
  virtual bool ChooseDrawing(bool hasLines, bool hasBackground, bool& lineWork, bool& background);
  // The new-design dialog for the card; false on Cancel.
  virtual bool AskDesignName(const CString& surfaceFile, const CString& drawingFile, const CString& cardFolder,
                             CString& name);
  // The list of designs to copy: the design, its site and its surface and drawing files; false
  // on Cancel.
  virtual bool ChooseDesignToCopy(CString& site, CString& design, CString& surfaceFile, CString& drawingFile);
};
MemoryCardSaverHooks& MemoryCardSaverHooksInUse();
// Installs hooks (not owned); null restores the program's. Answers the ones replaced.
MemoryCardSaverHooks* SetMemoryCardSaverHooks(MemoryCardSaverHooks* hooks);

class MemoryCardDesignSaver {
 public:
  MemoryCardDesignSaver();
  ~MemoryCardDesignSaver();
  MemoryCardDesignSaver(const MemoryCardDesignSaver&) = delete;
  MemoryCardDesignSaver& operator=(const MemoryCardDesignSaver&) = delete;

  // The open design to a card; true after the work-report entry (text 6292).
  virtual bool Save();

  const CString& GetDesignFolder() const { return m_designFolder; }

  // The background drawing or line work into the temporary drawing file, as chosen; false on
  // Cancel or when the line work is not written (text 6378).
  bool WriteDrawing();
  // The configuration of the job file (none: text 13004) into the temporary configuration file;
  // a refusal is told with text 13009 and the operator may go on without it (true) or stop.
  bool PrepareConfiguration(const CString& jobFile);
  // The temporary files into the design folder on the card, an old folder replaced after Yes to
  // 13011. False, the card as it was, when the operator says No or a step fails.
  bool MoveToCard();

 protected:
  // The card chosen again when it went away while the name was asked; then the move.
  bool FinishOnCard();
  // Deletes the temporary files that exist; the design folder name is cleared. False.
  bool Abandon();

  CString m_cardFolder;
  CString m_designFolder;
  CString m_designName;
  CString m_tempSurface;
  CString m_tempDrawing;
  CString m_tempConfig;
};

class MemoryCardDesignCopySaver : public MemoryCardDesignSaver {
 public:
  // A design chosen from the list to a card; true after the work-report entry (text 6291).
  bool Save() override;

 protected:
  CString m_designSite;
};
