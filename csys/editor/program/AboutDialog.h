#pragma once
// The About box (dialog 100): the program's version, the selection server's (the library beside
// the program; "?" without it or its version entry), the core version 31.06, and the open
// database's format version and upgrade level.

#include "platform/ui/dialogs/Dialog.h"

class CKARTDBDoc;

class CAboutDlg : public CDialog {
 public:
  static constexpr UINT kLayout = 100;
  static constexpr int kVersion = 1020;
  static constexpr int kLibraryVersion = 1021;
  static constexpr int kCoreVersion = 1029;
  static constexpr int kDatabaseVersion = 1032;
  static constexpr int kUpgradeLevel = 1033;

  explicit CAboutDlg(const CKARTDBDoc* document, CWnd* parent = nullptr) : CDialog(kLayout, parent), document_(document) {}
  BOOL OnInitDialog() override;

  // "a.bb" of a version "a.b.c.d", with "  (c.dd)" when c.d is not 0.0; "?" for no version.
  static CString FormatVersion(const char* version);

 private:
  const CKARTDBDoc* document_;
};
