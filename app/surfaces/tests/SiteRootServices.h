#pragma once
// The surface services of a test's data root: the root folder is the test's temporary "data".

#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

class SiteRootServices : public marvek::SurfaceDocumentServices {
 public:
  CString GetDataRootFolder() override {
    return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/";
  }
};
