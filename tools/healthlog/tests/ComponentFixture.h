#pragma once
// A private hive and folder for the component checks: classes registered as an installer
// registers them, each created in this process, and files of known versions.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/tests/support/TestServer.h"
#include "tools/healthlog/ComponentChecker.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"

namespace marvek::healthlog::testing {

// A class with nothing to it but its existence.
class PlainObject : public ICounter {
 public:
  void* InterfaceFor(REFIID iid) {
    return iid == ICounter::iid || iid == IUnknown::iid ? static_cast<ICounter*>(this) : nullptr;
  }
  LONG Next() override { return 1; }
};

inline const char* const kVersion210Library = MARVEK_VERSION_210_LIBRARY;

class ComponentFixture : public PrivateHiveTest {
 public:
  // A class identifier of the fixtures, one per number.
  static CLSID Clsid(int n) {
    CLSID clsid = MakeGuid("7A000000-1111-4222-8333-944455556666");
    clsid.Data1 += static_cast<unsigned>(n);
    return clsid;
  }

  // Registers `progId` for `clsid` with `serverKey` = `path`, and makes the class creatable.
  void Install(const char16_t* progId, const CLSID& clsid, const CString& path,
               const char16_t* serverKey = u"InProcServer32") {
    const CString clsidText = FormatGuid(clsid);
    SetClassesText(CString(progId) + u"\\CLSID", u"", clsidText);
    SetClassesText(u"CLSID\\" + clsidText + u"\\" + serverKey, u"", path);
    m_links.push_back(std::make_unique<com::LinkedClass<PlainObject>>(clsid, nullptr));
  }
  void SetClassesText(const CString& key, const char16_t* name, const CString& text) {
    SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\" + key, name, text.GetString());
  }
  void SetClassesDefault(const char16_t* key, const char16_t* text) { SetClassesText(key, u"", text); }
  void MakeClassesKey(const char16_t* key) { SetClassesText(key, u"Other", u"x"); }
  using PrivateHiveTest::SetText;

  // Copies of a file below the fixture folder, by canonical path.
  CString Copy(const std::filesystem::path& source, const std::string& relative) {
    const std::filesystem::path path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    TouchFixture(path);
    return CString(std::filesystem::canonical(path).string());
  }
  // A program or library of version 1.2.3.0.
  CString Versioned(const std::string& relative) { return Copy(MARVEK_VERSIONED_LIBRARY, relative); }
  // A system library, whose version is the numbers after ".so." in `relative`.
  CString NamedVersion(const std::string& relative) { return Copy(SystemLibraryFolder().ToUtf8() + "libz.so.1", relative); }

  static CString VersionLine(const CString& path, const char16_t* version = u"1.2.3.0") {
    return FormatVersionLine(path, version, version);
  }

 protected:
  void SetUp() override {
    PrivateHiveTest::SetUp();
    m_root = std::filesystem::canonical(marvek::testing::MakeTempSubdir("components"));
  }
  void TearDown() override {
    m_links.clear();
    CoFreeUnusedLibraries();
    PrivateHiveTest::TearDown();
  }

  std::filesystem::path m_root;

 private:
  std::vector<std::unique_ptr<com::LinkedClass<PlainObject>>> m_links;
};

}  // namespace marvek::healthlog::testing
