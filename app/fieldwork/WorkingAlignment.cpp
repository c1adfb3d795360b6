#include "app/fieldwork/WorkingAlignment.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"

namespace marvek::fieldwork {

namespace {
constexpr char16_t kWorkingAlignmentSection[] = u"WorkingAlignment";
}  // namespace

ZtRefPtr<CAlignment> GetWorkingAlignment() { return ::CurrentAlignment(); }

bool SaveWorkingAlignment(CAlignment* alignment, CIniFile& file) {
  ZtRefPtr<CAlignment> working = alignment;
  if (!working) working = new CPolyAlignment();
  ::SetCurrentAlignment(working.Get());
  return working->Save(file, kWorkingAlignmentSection);
}

bool SetWorkingAlignment(CAlignment* alignment) { return SaveWorkingAlignment(alignment, WorkOrderIniFile()); }

bool LoadWorkingAlignment(CIniFile& file) {
  ZtRefPtr<CPolyAlignment> alignment = new CPolyAlignment();
  if (!alignment->Load(file, kWorkingAlignmentSection, false)) {
    ::SetCurrentAlignment(nullptr);
    return false;
  }
  const auto& line = gWorkOrder.Stakeout;
  alignment->SetOffsets(line.HorzOffset, line.VertOffset, line.StartStation, line.TangentPoints);
  alignment->SetStakingInterval(gAllSites.Stakeout.DefaultLineStationInterval);
  ::SetCurrentAlignment(alignment.Get());
  return true;
}

}  // namespace marvek::fieldwork
