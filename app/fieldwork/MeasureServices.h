#pragma once
// What the measuring dialogs ask of the instruments and of the dialogs that live above field
// work: the position acquisition, the GNSS precision test, the static occupation, whether an edge
// crosses the surface lines, the line-name prompt and the alignment choice. The defaults answer
// from the GNSS and total-station operation where it is built (the acquisition, the static
// occupation, the solution's precision criteria, the document's lines, the alignment picker, the
// road selection); the line-name prompt is "not available yet" until its dialog is installed.
// Tests and later subsystems install their own.
//
// User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek::fieldwork {

class MeasureServices {
 public:
  virtual ~MeasureServices();
  // With `measure` false only that a position source is there (the connect menu may run); with it
  // set a position (a shot with a total station). `flag` is the acquisition's third flag.
  virtual bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* owner, bool measure, bool flag);
  virtual bool IsTotalStationConnected();
  // The receiver can measure now (a fresh fix); with `showMessage` its message shows when not.
  virtual bool CheckGpsReadyToMeasure(bool showMessage);
  // True when either precision exceeds the current solution's criteria (both null: true, except
  // for the connection states 10 to 12).
  virtual bool IsGpsPrecisionOutOfTolerance(double horizontal, double vertical);
  // The static occupation (method 3); it asks the name and code itself.
  virtual bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code);
  // Whether the plan edge crosses a boundary, inner boundary or breakline of the document.
  virtual bool EdgeCrossesBoundaryLines(const CLocation& from, const CLocation& to);
  // The name of a new line under the prompt text; false on Cancel.
  virtual bool EnterLineName(CString& name, unsigned promptText, CWnd* parent);
  // The operator picks the working alignment; false on Cancel.
  virtual bool SelectAlignment(CWnd* parent);
  // A reference (sub-grade) surface is loaded; the default has the operator choose a second design
  // with one (the menu operation EnsureSecondSurface).
  virtual bool EnsureReferenceSurface(CWnd* parent);
  // The road of the road design; false on Cancel.
  virtual bool SelectRoad(CWnd* parent);
};

MeasureServices& MeasureServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
MeasureServices* SetMeasureServices(MeasureServices* services);

}  // namespace marvek::fieldwork
