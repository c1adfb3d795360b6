#pragma once
// The export of records: which records (dialog 222: all, user-defined, predefined or the
// selected ones), then the file, then the support files the exported records refer to (dialog
// 227).

#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc2;
class CKARTDBListCtrl;

class CFileExportDialog : public CDialog {
 public:
  static constexpr UINT kLayout = 222;
  static constexpr int kFirstChoice = 2218;
  enum Choice { kAll = 0, kUserDefined = 1, kPredefined = 2, kSelected = 3 };

  explicit CFileExportDialog(CWnd* parent = nullptr) : CDialog(kLayout, parent) { m_nIDHelp = kLayout; }
  void DoDataExchange(CDataExchange* dx) override;

  bool IncludesUserDefined() const { return choice == kAll || choice == kUserDefined; }
  bool IncludesPredefined() const { return choice == kAll || choice == kPredefined; }

  int choice = kAll;
};

class CExportSupportFiles : public CDialog {
 public:
  static constexpr UINT kLayout = 227;
  static constexpr int kFiles = 2249;

  explicit CExportSupportFiles(std::vector<CString> files, CWnd* parent = nullptr)
      : CDialog(kLayout, parent), files_(std::move(files)) {}
  BOOL OnInitDialog() override;

 private:
  std::vector<CString> files_;
};

// What the export takes from the window: the left list with its content (1 ellipsoids, 2 datum
// groups, 4 geoid models, 5 coordinate-system groups, 7 sites) and the right list.
struct ExportViews {
  CKARTDBListCtrl* left = nullptr;
  int leftContent = 0;
  CKARTDBListCtrl* right = nullptr;
};

namespace kartdb_editor {
constexpr unsigned kTextExportFilter = 163;
constexpr unsigned kTextExportFailed = 165;
constexpr unsigned kTextNoneSelected = 293;
constexpr unsigned kTextNoEllipsoidExport = 316;
// The export command: the choice, the file, the writing and the support files; true when a file
// was written.
bool ExportRecords(CKARTDBDoc2& document, const ExportViews& views, CWnd* owner);
}  // namespace kartdb_editor
