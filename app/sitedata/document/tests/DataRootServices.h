#pragma once
// Document services for tests that answer only the data root, installed over the services in
// use for the object's life. Derive to answer more.

#include <filesystem>

#include "app/foundation/values/Extents2D.h"
#include "app/sitedata/document/DocumentServices.h"

namespace marvek::testing {

class DataRootServices : public DocumentServices {
 public:
  explicit DataRootServices(const std::filesystem::path& root)
      : m_root(root.u16string().c_str()), m_previous(SetDocumentServices(this)) {}
  ~DataRootServices() override { SetDocumentServices(m_previous); }
  DataRootServices(const DataRootServices&) = delete;
  DataRootServices& operator=(const DataRootServices&) = delete;

  CString GetDataRootFolder() override { return m_root; }

 private:
  CString m_root;
  DocumentServices* m_previous;
};

// The same with a map view that takes in every drawing entity within 1,000 m of the origin.
class WideViewRootServices : public DataRootServices {
 public:
  using DataRootServices::DataRootServices;
  bool GetMapViewRect(Extents2D& box, int) override {
    box.Set(1000.0, -1000.0, -1000.0, 1000.0);
    return true;
  }
};

}  // namespace marvek::testing
