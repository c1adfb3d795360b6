#pragma once
// The work of three blank modes of the mode framework, run in their Enter: opening the basic
// mode's internal work order (4113), changing the work order in basic mode with its settings
// carried over (4110) and changing the design of the open work order (4114). Each pauses the
// auto-detect threads for its work and resumes them once on every way out, and asks the framework
// to move on: a switch to the measuring mode under wait text 5316, a pop, or a failure notice.

#include "common/values/RefCount.h"

class CAlignment;

namespace marvek {

// What the change modes ask of parts built elsewhere: the work order's working alignment, the
// road's current item and the design selection of the open work order. The defaults have no
// alignment and no road item; the design change is the program's design selection.
class ChangeModeServices {
 public:
  virtual ~ChangeModeServices();
  // The working alignment of the open work order with a reference held; null when none.
  virtual ZtRefPtr<CAlignment> GetWorkingAlignment();
  // Makes the alignment the working alignment of the open work order (saved in its WorkOrder.ini).
  virtual void SetWorkingAlignment(CAlignment* alignment);
  // Whether a road is loaded, and its current item; false when it has none.
  virtual bool IsRoadLoaded();
  virtual bool GetRoadItem(int& item);
  virtual void SetRoadItem(int item);
  // Lets the operator choose another design for the open work order (`SelectDesign`): the parent
  // window (0: none), whether the work-order view shows the new designs, and the option (0: the
  // second design only).
  virtual void ChangeWorkOrderDesign(int parent, int showWorkOrder, int option);
};

ChangeModeServices& ChangeModeServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
ChangeModeServices* SetChangeModeServices(ChangeModeServices* services);

// Installs the work of the three modes for their ids (the framework's blank modes, registered by
// RegisterFrameworkModes); Remove takes it away again.
void InstallChangeModeWork();
void RemoveChangeModeWork();

}  // namespace marvek
