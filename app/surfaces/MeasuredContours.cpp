/*
 * Carries the work order's measured surface through a terrain-model file into a contour set and
 * traces that set at an interval the caller's question settles. Each step runs only when the one
 * before it succeeded. The interval is therefore written to the site setting, and back to the
 * caller, only after the tracing has worked.
 */
#include "app/surfaces/MeasuredContours.h"

#include <unistd.h>

#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredDataExport.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/system/SingleInstance.h"

namespace marvek {

bool PrivateTempFolder(CString& folder) {
  folder.Empty();
  // The effective user id keeps the users of one temporary folder apart: id 1000 gets
  // "marvek-1000".
  const std::filesystem::path path = TempFolder() / ("marvek-" + std::to_string(::geteuid()));
  if (!EnsurePrivateFolder(path.string())) return false;
  // Joining with an empty name leaves a trailing separator, so a file name can be appended
  // directly.
  folder = PathToCString(path / "");
  return true;
}

CString MeasuredSurfaceTempPath() {
  CString folder;
  if (!PrivateTempFolder(folder)) return CString();
  return folder + u"~surface.gxr";
}

bool BuildMeasuredPileContours(CFSDocument& document, CContourSet& contours) {
  CWaitDialog wait(LoadResString(IDS_READING_SURFACE_DATA).GetString());
  const CString path = MeasuredSurfaceTempPath();
  if (path.IsEmpty() || !SaveMeasuredSurface(document, path)) return false;
  return contours.LoadTinFile(path);
}

std::unique_ptr<CDxfFile> GenerateContoursWithInterval(CFSDocument& document, double& interval,
                                                       const ContourIntervalQuestion& ask) {
  CContourSet contours;
  if (!BuildMeasuredPileContours(document, contours)) return nullptr;
  // Works on a copy, so a cancelled question or a failed tracing leaves the caller's `interval` as
  // it was.
  double chosen = interval;
  if (!IsValidValue(chosen))
    chosen = GetDefaultContourInterval(contours.GetLowestElevation(), contours.GetHighestElevation(),
                                       GetCurrentUnitContext());
  // An empty `ask` counts as cancelled; otherwise it may change `chosen` before the tracing.
  if (!ask || !ask(chosen)) return nullptr;
  CString message;
  message.Format(LoadResString(IDS_BUILDING_CONTOURS_AT).GetString(), FormatHeight(chosen, true).GetString());
  CWaitDialog wait(message.GetString());
  if (!contours.Generate(chosen)) return nullptr;
  SetSiteSetting(gSite.Misc.ContourDistInterval, chosen);
  interval = chosen;
  return MakeContourDrawing(contours);
}

std::unique_ptr<CDxfFile> GenerateContours(CFSDocument& document, const ContourIntervalQuestion& ask) {
  double interval = kNullValue;
  return GenerateContoursWithInterval(document, interval, ask);
}

// 4 stays 4, while 5 and -1 both give 0.
int ToMeasureKindCode(int value) { return value >= 1 && value <= 4 ? value : 0; }

}  // namespace marvek
