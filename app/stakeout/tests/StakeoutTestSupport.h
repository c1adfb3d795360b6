#pragma once
// What the stakeout tests share: a data root with the site "North", its design "Pad" and work
// order "Day1" opened in a document, instrument services answered by the test, and the menu
// services' editor and point creation run as the test says.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace marvek::stakeout::testing {

namespace fs = std::filesystem;

// Positions and instrument answers of the test.
class FakeStakeoutServices : public StakeoutServices {
 public:
  FakeStakeoutServices() : m_previous(SetStakeoutServices(this)) {}
  ~FakeStakeoutServices() override { SetStakeoutServices(m_previous); }

  bool AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd*, bool measure) override {
    ++(measure ? measurements : checks);
    if (!source) return false;
    if (measure) {
      InitMeasuredPosition(measured);
      measured.stTime = measuredAt;
      if (completeMeasurement) completeMeasurement(measured);
      grid = position;
    }
    return true;
  }
  bool IsTotalStationConnected() override { return tsConnected; }
  bool IsTsDirectReflex() override { return directReflex; }
  bool IsMeasureMethodAvailable(int method) override {
    for (int m : available)
      if (m == method) return true;
    return false;
  }
  bool CheckGpsReadyToMeasure() override { return ready; }
  bool TurnToPoint(const CLocation& point) override {
    turns.push_back(point);
    return true;
  }
  bool EditControlPoint(CPointRecord& point, const CString&, int) override {
    ++edits;
    if (editedElevation) point.SetPosition(point.GetPosition().x, point.GetPosition().y, 100.0);
    return editedElevation;
  }

  void SetTsStandardMode(bool standard) override { standardModes.push_back(standard); }
  int TsMeasureWithSearch(SearchObservation&, CCancelDialog*) override {
    const int result = searches < static_cast<int>(searchResults.size()) ? searchResults[searches] : -1;
    ++searches;
    return result;
  }

  // The line choice: the test's line becomes the working alignment (none: cancelled).
  bool SelectAlignment(int options, CWnd*) override {
    alignmentOptions.push_back(options);
    if (!line) return false;
    fieldwork::SetWorkingAlignment(line.Get());
    return true;
  }
  // The station choice: the next answer in turn (none left: cancelled); the points from the line.
  struct StationAnswer {
    double station, offset;
  };
  bool SelectStationAndInterval(CAlignment& on, double& station, double& offset, CLocation& stake, CLocation& linePoint,
                                bool, bool) override {
    stationDefaults.push_back(station);
    if (stationAnswers.empty()) return false;
    const StationAnswer answer = stationAnswers.front();
    stationAnswers.erase(stationAnswers.begin());
    station = answer.station;
    offset = answer.offset;
    on.PointAtStationOffset(linePoint, station, 0.0, nullptr, nullptr);
    on.PointAtStationOffset(stake, station, offset, nullptr, nullptr);
    return true;
  }

  CLocation position{1035.01, 5065.0, 101.9};
  // The local time a measurement carries, as the receiver's and the instrument's do.
  SYSTEMTIME measuredAt{2026, 5, 4, 14, 10, 20, 30, 450};
  // Fills in what else a measurement carries (precisions, GNSS position, attributes).
  std::function<void(MEASURED_POSITION&)> completeMeasurement;
  ZtRefPtr<CAlignment> line;
  std::vector<int> alignmentOptions;
  std::vector<StationAnswer> stationAnswers;
  std::vector<double> stationDefaults;
  bool source = true, tsConnected = false, directReflex = false, ready = true, editedElevation = true;
  std::vector<int> available{0, 1, 2, 3};
  std::vector<CLocation> turns;
  int checks = 0, measurements = 0, edits = 0;
  std::vector<bool> standardModes;
  std::vector<int> searchResults;  // the tries' answers in turn (-1 after the last)
  int searches = 0;

 private:
  StakeoutServices* m_previous;
};

// The stakeout-point editor, the point creation and the log as the test says.
class FakeMenus : public shell::ChainedMenuServices {
 public:
  int Run(shell::MenuOperation operation, CWnd*, int = 0) override {
    ran.push_back(shell::MenuOperationName(operation));
    if (operation == shell::MenuOperation::EditStakeoutPoints && editor) editor();
    if (operation == shell::MenuOperation::CreatePoints && creation) return creation();
    return 0;
  }
  std::function<void()> editor;
  std::function<int()> creation;
  std::vector<std::string> ran;
};

// The host's posted mode messages.
struct PostingHost {
  std::vector<std::pair<std::intptr_t, std::intptr_t>> posted;
  bool fixedExtent = false;
  int fixedExtents = 0;
  bool promptButtons = false;  // the measure button shown
  template <int N>
  static std::intptr_t Entry(std::intptr_t first, std::intptr_t second, std::intptr_t third, void* context) {
    auto* host = static_cast<PostingHost*>(context);
    if (N == modes::kHostPostMessage && first == modes::kModeMessage) host->posted.emplace_back(second, third);
    if (N == modes::kHostSetFixedExtent) {
      host->fixedExtent = true;
      ++host->fixedExtents;
    }
    if (N == modes::kHostToggleFixedExtent) host->fixedExtent = !host->fixedExtent;
    if (N == modes::kHostShowPromptButtons) host->promptButtons = true;
    if (N == modes::kHostHidePromptButtons) host->promptButtons = false;
    if (N == modes::kHostIsFixedExtent) return host->fixedExtent ? 1 : 0;
    return N == modes::kHostIsFixedExtent ? 0 : 1;
  }
  template <int... N>
  modes::ModeHostCallbacks Table(std::integer_sequence<int, N...>) {
    modes::ModeHostCallbacks table;
    table.host = this;
    ((table.entries[N] = &Entry<N>), ...);
    return table;
  }
  modes::ModeHostCallbacks Table() { return Table(std::make_integer_sequence<int, modes::ModeHostCallbacks::kEntries>{}); }
};

// A data root with "North" / "Pad" / "Day1" open, and stakeout points of the test.
class OpenSite {
 public:
  OpenSite() {
    static int count = 0;
    root = marvek::testing::TempDir() / ("stake-data" + std::to_string(++count));
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    opened = document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    SetGpsGridPositionFlags(true, true);
  }
  ~OpenSite() {
    ::SetCurrentAlignment(nullptr);  // the working alignment goes with the work order
    SetGpsGridPositionFlags(false, false);
    document->DeleteContents();
  }
  CPointRecord* AddStakeoutPoint(const char16_t* name, const CLocation& at) {
    return marvek::testing::RecordingDocumentServices::AddListPoint(document->GetStakeoutPoints(), name, at);
  }
  void DeleteStakeoutPoint(const char16_t* name) {
    CPointList& list = document->GetStakeoutPoints();
    for (int i = 0; i < list.GetSize(); ++i) {
      if (CString(list[i]->GetPointName()) == CString(name)) {
        CPointRecord* point = list[i];
        list.RemoveAt(i);
        delete point;
        return;
      }
    }
  }
  std::string RecordFile() const {
    return marvek::testing::ReadFile(root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
  }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  bool opened = false;
};

// The work report written to a file of the test's choosing.
class WorkReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return CString(path.string()); }
  std::filesystem::path path;
};

// The stake settings the report tests' worked cases are computed with: a working stake length
// of 0.8 m, a mark height and a top spacing of 0.25 m, an interval of 0.2 m, marks from the
// ground and a tolerance of 25 mm, over a fresh installation.
inline void UseWorkedCaseStakeSettings() {
  ResetAllSitesSettings();
  auto& s = gAllSites.Stakeout;
  s.DefaultMinWorkingStakeLength = 0.8;
  s.DefaultMinStakeMarkHeight = 0.25;
  s.DefaultMinTopOfStakeSpacing = 0.25;
  s.DefaultCutFillInterval = 0.2;
  s.DefaultVertStakingMethod = 0;
  s.HorzTolerance = 0.025;
}

}  // namespace marvek::stakeout::testing
