#pragma once
// The services a program test on the demo site runs the program's assembly with: the program's
// document services rooted in the tests' data folder, and the operator's mode as start-up answers
// it for the demo's operator.

#include "app/dialogs/SiteDialogServices.h"
#include "app/program/ProgramServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

// The program's document services with TempDir()/data as the data root (WriteDemoSite's).
class DemoRootServices : public marvek::program::ProgramDocumentServices {
 public:
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

// The standard operator's mode (2) unless a case logs the basic-mode operator (1) on.
class StandardOperator : public marvek::ChainedSiteDialogServices {
 public:
  int UserMode() override { return mode; }
  int mode = 2;
};
