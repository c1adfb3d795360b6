/*
 * Answers what the measuring dialogs ask of the instruments, the open document and the pickers
 * above field work. Callers go through MeasureServicesInUse, which returns the installed object
 * or, when there is none, the default instance here. Each default method first notes that it ran
 * and then forwards to GNSS, instrument, map or menu code, or decides from the current fix and the
 * precision criteria. The installed pointer is plain shared state without a lock, so it relies on
 * staying on the user-interface thread.
 */
#include "app/fieldwork/MeasureServices.h"

#include <vector>

#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/StaticPoint.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/InstrumentHooks.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace marvek::fieldwork {
namespace {

constexpr unsigned kNotAvailableText = 5124;

MeasureServices g_defaultServices;
MeasureServices* g_services = nullptr;

}  // namespace

MeasureServices::~MeasureServices() = default;

bool MeasureServices::AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* owner, bool measure,
                                      bool flag) {
  NoteDefaultRan("MeasureServices::AcquirePosition");
  return gnss::AcquirePosition(measured, grid, owner, measure, false, flag);
}

bool MeasureServices::IsTotalStationConnected() {
  NoteDefaultRan("MeasureServices::IsTotalStationConnected");
  return ui::InstrumentHooksInUse().HasTsConnection();
}

// With a message wanted, the GNSS code does the whole test. The silent path needs a valid current
// position, a valid fix and a fix younger than kFreshFixMs, so a position that has merely stopped
// updating is refused.
bool MeasureServices::CheckGpsReadyToMeasure(bool showMessage) {
  NoteDefaultRan("MeasureServices::CheckGpsReadyToMeasure");
  if (showMessage) return gnss::CheckGpsReadyToMeasure();
  if (!::IsCurrentPositionValid()) return false;
  const RTK_POSITION& fix = ::CurrentPositionRecord().rtkPosition;
  return fix.valid != 0 && GetTickCount() - fix.tickCount < gnss::kFreshFixMs;
}

// Null precisions are left out of the comparison, so one known value is enough to fail. With a
// horizontal criterion of 0.02, a horizontal value of 0.03 gives true even when the vertical is
// null, while exactly 0.02 passes.
bool MeasureServices::IsGpsPrecisionOutOfTolerance(double horizontal, double vertical) {
  NoteDefaultRan("MeasureServices::IsGpsPrecisionOutOfTolerance");
  // With neither precision known there is nothing to compare, so the connection state decides: 9
  // and 13 are out of tolerance, 10, 11 and 12 are not.
  if (!IsValidValue(horizontal) && !IsValidValue(vertical)) {
    const int state = ::GpsConnectionState();
    return state < 10 || state > 12;
  }
  const GnssPrecisionCriteria criteria = CurrentGnssPrecisionCriteria();
  return (IsValidValue(horizontal) && horizontal > criteria.horizontal) ||
         (IsValidValue(vertical) && vertical > criteria.vertical);
}

bool MeasureServices::MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name,
                                            CString& code) {
  NoteDefaultRan("MeasureServices::MeasureStaticGpsPoint");
  return gnss::MeasureStaticGpsPoint(measured, grid, name, code);
}

bool MeasureServices::EdgeCrossesBoundaryLines(const CLocation& from, const CLocation& to) {
  NoteDefaultRan("MeasureServices::EdgeCrossesBoundaryLines");
  return SegmentCrossesSurfaceLines(from, to);
}

bool MeasureServices::EnterLineName(CString& name, unsigned promptText, CWnd* parent) {
  NoteDefaultRan("MeasureServices::EnterLineName");
  (void)name;
  (void)promptText;
  (void)parent;
  // The false result reads as a cancelled prompt, so CMeasureSession::CreateMeasureLine adds no
  // line to the document while this default answers.
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

bool MeasureServices::SelectAlignment(CWnd* parent) {
  NoteDefaultRan("MeasureServices::SelectAlignment");
  // The measuring dialogs' choice: the surface at an offset offered, the choice optional and the
  // elevation question skipped.
  return fieldwork::SelectAlignment(
      kAlignmentOfferSurfaceAtOffset | kAlignmentChoiceOptional | kAlignmentSkipElevationQuestion, parent);
}

bool MeasureServices::EnsureReferenceSurface(CWnd* parent) {
  NoteDefaultRan("MeasureServices::EnsureReferenceSurface");
  CFSDocument* document = GetDocument();
  if (document && document->HasSecondSurfaceModel()) return true;
  // The design selection's guard chooses one (the program's menu services answer it).
  return shell::MenuServicesInUse().Run(shell::MenuOperation::EnsureSecondSurface, parent) != 0;
}

bool MeasureServices::SelectRoad(CWnd* parent) {
  NoteDefaultRan("MeasureServices::SelectRoad");
  (void)parent;
  return EnsureRoadSelected();
}

MeasureServices& MeasureServicesInUse() { return g_services ? *g_services : g_defaultServices; }

// The caller keeps ownership and must keep the object alive until another is installed. The
// returned pointer is null when the defaults were in use, and passing it back restores that state.
MeasureServices* SetMeasureServices(MeasureServices* services) {
  MeasureServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek::fieldwork
