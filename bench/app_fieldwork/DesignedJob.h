#pragma once
// A job on a design surface of 200,000 triangles (a grid of 201 x 501 vertices 0.5 m apart from
// kX0, kY0), for the benchmarks of field work over a large design; made in the temporary folder
// and removed with the object.

#include <filesystem>
#include <string>

#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/files/Paths.h"

namespace bench_fieldwork {

inline constexpr double kX0 = 480000, kY0 = 5200000;

// Installs the surface services for the job's life and puts back the ones it found, after the
// document that uses them is gone.
struct InstalledServices {
  InstalledServices() : previous(marvek::SetDocumentServices(&services)) {}
  ~InstalledServices() { marvek::SetDocumentServices(previous); }
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;

  marvek::SurfaceDocumentServices services;
  marvek::DocumentServices* previous;
};

struct DesignedJob {
  explicit DesignedJob(const std::string& name)
      : folder(std::filesystem::temp_directory_path() / name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path model = folder / "design.gxr";
    WriteTinFile(model, tin_test::GridSurface({201, 501, kX0, kY0, 0.5, 0.5, 120}), TinCoordinateOrder::kYFirst);
    document.CreateJob(CString((folder / "internal.fsj").u16string().c_str()));
    document.LoadSurfaceModel(marvek::PathToCString(model), SurfaceSlot::kDesign);
  }
  ~DesignedJob() {
    document.DeleteContents();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  DesignedJob(const DesignedJob&) = delete;
  DesignedJob& operator=(const DesignedJob&) = delete;

  InstalledServices services;
  CFSDocument document;
  std::filesystem::path folder;
};

}  // namespace bench_fieldwork
