/*
 * Keeps one current alignment in step with its copy in a settings file. Saving makes the alignment
 * current before writing it, and loading reads it back and then applies the offsets and interval
 * held in the global settings. The picker feeds its choice through the same save path and then
 * adds a block to the work report.
 */
#include "app/fieldwork/WorkingAlignment.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace marvek::fieldwork {

namespace {
constexpr char16_t kWorkingAlignmentSection[] = u"WorkingAlignment";
constexpr int kNoAlignmentText = 5644;

// The alignment's stations as the report writes them.
class AlignmentStations : public marvek::sitedata::ReportAlignment {
 public:
  // Holds the alignment by reference, so the adapter must not outlive it; here both live for one
  // report call.
  explicit AlignmentStations(const CAlignment& alignment) : m_alignment(alignment) {}
  CString FormatStation(double station) const override {
    CString text;
    m_alignment.FormatStation(text, station, -1);
    return text;
  }

 private:
  const CAlignment& m_alignment;
};
}  // namespace

void AppendAlignmentToReport(const CPolyAlignment& alignment) {
  const AlignmentStations stations(alignment);
  ReportAlignmentChosen(&stations, alignment.GetHorizontalOffset(), alignment.GetVerticalOffset(),
                        alignment.GetStartStation(), alignment.GetElevation());
}

ZtRefPtr<CAlignment> GetWorkingAlignment() { return ::CurrentAlignment(); }

bool SaveWorkingAlignment(CAlignment* alignment, CIniFile& file) {
  // The counted reference keeps a newly made empty alignment alive through the save. The alignment
  // becomes current before the write, so a failed save returns false but leaves it current.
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
  // The offsets come from the work order settings and not from the section just read, so
  // gWorkOrder must be filled before this call.
  alignment->SetOffsets(line.HorzOffset, line.VertOffset, line.StartStation, line.TangentPoints);
  alignment->SetStakingInterval(gAllSites.Stakeout.DefaultLineStationInterval);
  ::SetCurrentAlignment(alignment.Get());
  return true;
}

bool SelectAlignment(unsigned flags, CWnd* parent) {
  CFSSelectAlignmentDlg dialog(parent, true);
  // An alignment that is not a CPolyAlignment casts to null, and the picker then starts as if none
  // were set.
  dialog.SetAlignment(dynamic_cast<CPolyAlignment*>(GetWorkingAlignment().Get()));
  dialog.m_offerSurfaceAtOffset = (flags & kAlignmentOfferSurfaceAtOffset) != 0;
  // This bit is inverted: flags of 6 give m_mustSelect false and m_askOnlyWhenChanged true, while
  // flags of 0 make a choice mandatory.
  dialog.m_mustSelect = (flags & kAlignmentChoiceOptional) == 0;
  dialog.m_askOnlyWhenChanged = (flags & kAlignmentAskOnlyWhenChanged) != 0;
  dialog.m_skipElevationQuestion = (flags & kAlignmentSkipElevationQuestion) != 0;
  if (dialog.DoModal() != IDOK || !dialog.GetAlignment()) return false;
  const ZtRefPtr<CPolyAlignment> chosen = dialog.GetAlignment();
  // Another line than the working one goes to the work report.
  const bool report = dialog.IsChanged();
  SetWorkingAlignment(chosen.Get());
  if (report) AppendAlignmentToReport(*chosen);
  return true;
}

bool ChooseStakingInterval(CAlignment* alignment, CWnd* parent) {
  if (!alignment) {
    ShowMessageById(kNoAlignmentText, MB_OK | MB_ICONERROR);
    return false;
  }
  CFSStakingIntervalDlg dialog(parent);
  dialog.SetAlignment(alignment);
  return dialog.DoModal() == IDOK;
}

}  // namespace marvek::fieldwork
