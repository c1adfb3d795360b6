#pragma once
// The small dialogs around the editor's record operations: duplicating and renaming a record,
// renaming a pasted record whose names are taken, confirming an operation that reaches dependent
// records, and choosing the group a new record joins.
//
// The name dialogs (dialog 130) check, on OK, that both new names are filled (143) and that no
// record of the names array has either (168; a renamed record does not count against itself),
// then carry the operation out.

#include <memory>
#include <vector>

#include "csys/editor/sheets/NameEdits.h"
#include "csys/geodetic/base/String.h"
#include "platform/ui/Dc.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc2;
class CKARTDBRecord;
class CKARTDBRecordArray;
class tKartlibDatabaseRecord;

namespace kartdb_editor {
// Dialogs and controls.
constexpr UINT kNameDialog = 130;
constexpr UINT kDependantsDialog = 218;
constexpr UINT kZoneGroupDialog = 2175;
constexpr UINT kDatumGroupDialog = 2176;
constexpr int kFromName = 1033;
constexpr int kFromExportName = 1040;
constexpr int kToName = 1030;
constexpr int kToExportName = 1036;
constexpr int kSelectedRecords = 2172;
constexpr int kDependentRecords = 2173;
constexpr int kDependantsMessage = 2174;
constexpr int kZoneGroupList = 2227;
constexpr int kDatumGroupList = 2228;
constexpr int kCreateNewGroup = 2229;
// Texts.
constexpr unsigned kTextNameEmpty = 143;
constexpr unsigned kTextNameTaken = 168;
constexpr unsigned kTextRename = 171;
constexpr unsigned kTextChooseZoneGroup = 216;
constexpr unsigned kTextDependsOn = 238;
constexpr unsigned kTextNameConflict = 288;
constexpr unsigned kTextMethodInGroup = 289;
constexpr unsigned kTextChooseDatumGroup = 307;
// Help contexts: the commands the dialogs serve.
constexpr UINT kDuplicateCommand = 32820;
constexpr UINT kRenameCommand = 32789;
}  // namespace kartdb_editor

class CCopyItemDialog : public CDialog {
 public:
  CCopyItemDialog(CKARTDBRecord* record, CKARTDBRecordArray* namesArray, CKARTDBDoc2* document, CWnd* parent);

  // 1 when the new names may be used; else the message was shown and the edit focused.
  virtual int ValidateNames();
  // Carries the operation out: the copy made and added.
  virtual void ApplyNames();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  tWString fromName;
  tString fromExportName;
  tWString toName;
  tString toExportName;
  CKARTDBDoc2* document;
  CKARTDBRecord* source;
  CKARTDBRecord* copy = nullptr;  // the record made, after OK
  CKARTDBRecordArray* namesArray;

 protected:
  // Whether a record of the names array other than `except` has the display name or the export
  // name; the message shown and the edit focused when one has.
  int CheckNamesFree(const CKARTDBRecord* except);

  CUnicodeEdit nameEdit_;
  CExportNameEdit exportNameEdit_;
  std::unique_ptr<CFont> dialogFont_;
  std::unique_ptr<CFont> exportNameFont_;
};

class CRenameItemDialog : public CCopyItemDialog {
 public:
  CRenameItemDialog(CKARTDBRecord* record, CKARTDBRecordArray* namesArray, CKARTDBDoc2* document, CWnd* parent);

  int ValidateNames() override;
  void ApplyNames() override;
  BOOL OnInitDialog() override;
};

class CPasteNameConflictDialog : public CRenameItemDialog {
 public:
  CPasteNameConflictDialog(CKARTDBRecord* pastedRecord, CKARTDBRecord* existingRecord, CKARTDBRecordArray* namesArray,
                           CKARTDBDoc2* document, CWnd* parent);

  // The copy dialog's check: the pasted record's own former names count too.
  int ValidateNames() override { return CCopyItemDialog::ValidateNames(); }
  BOOL OnInitDialog() override;

  CKARTDBRecord* existing;
};

// "Confirm Edit" (dialog 218): the records asked for and those depending on them.
class CDependantRecords : public CDialog {
 public:
  struct Pair {
    tKartlibDatabaseRecord* record;
    tKartlibDatabaseRecord* dependsOn;  // null for a record asked for
  };
  // Texts 0: the dialog's own; the document names datum methods and groups of coordinate systems.
  CDependantRecords(CKARTDBDoc2* document, std::vector<Pair> pairs, unsigned titleId, unsigned messageId,
                    UINT helpContext, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // The kind name, a blank and the description ("Datum (Method)", "System (Group)", the name).
  CString Describe(const tKartlibDatabaseRecord* record) const;

 private:
  CKARTDBDoc2* document_;
  std::vector<Pair> pairs_;
  unsigned titleId_;
  unsigned messageId_;
};

// The coordinate-system group a new coordinate system joins (dialog 2175).
class CSelectZoneGroup : public CDialog {
 public:
  CSelectZoneGroup(CKARTDBDoc2* document, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CString groupName;

 private:
  CKARTDBDoc2* document_;
};

// The datum transformation group a new method joins (dialog 2176); an empty name after OK asks
// for a new group.
// The datum transformation of a site made from a coordinate system (dialog 1097): a datum group,
// then one of its methods; "..." shows the method read-only. Without datum groups it says so
// (313) and ends with Cancel.
class CSiteDatumDialog : public CDialog {
 public:
  static constexpr UINT kLayout = 1097;
  static constexpr int kSiteName = 2162;
  static constexpr int kMethods = 2164;
  static constexpr int kDatums = 2165;
  static constexpr int kViewMethod = 2223;
  static constexpr unsigned kTextNoGroup = 167;
  static constexpr unsigned kTextNoMethod = 294;
  static constexpr unsigned kTextNoDatums = 313;

  CSiteDatumDialog(CKARTDBDoc2* document, const CString& siteName, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CKARTDBRecord* chosen = nullptr;  // the method chosen; null while none

 private:
  void FillMethods();
  void ChooseMethod();
  void ViewMethod();

  CKARTDBDoc2* document_;
  CString siteName_;
  CToolTipCtrl tooltip_;
};

class CSelectDatumGroup : public CDialog {
 public:
  CSelectDatumGroup(CKARTDBDoc2* document, int32_t methodCode, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  int createNew = 0;
  CString groupName;

 private:
  CKARTDBDoc2* document_;
  int32_t methodCode_;
};
