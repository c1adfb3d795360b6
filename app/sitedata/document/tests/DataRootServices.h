#pragma once
// Document services for tests that answer only the data root, installed over the services in
// use for the object's life. Derive to answer more.

#include <filesystem>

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

}  // namespace marvek::testing
