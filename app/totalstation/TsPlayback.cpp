/*
 * Replays recorded positions from a log file as shots of the simulated instrument. A timer calls
 * PlaybackTick, which reads the next usable line, converts it to a position and hands it to the
 * simulated connection as angles and a slope distance. The log is opened at the first read rather
 * than at the start, and reading wraps round at its end. File, name, enabled flag and timer are
 * one shared state, which StartPositionPlayback sets up and StopPositionPlayback clears except for
 * the name.
 */
#include "app/totalstation/TsPlayback.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/ui/WinUser.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kListTemplate = 20570;
constexpr unsigned kLogListTitle = 16944;
constexpr UINT kTickMs = 500;
constexpr std::u16string_view kLogSuffix = u"xyz.log";

struct Playback {
  std::ifstream file;
  CString name;
  bool enabled = false;
  UINT_PTR timer = 0;
};

// Created at the first call and kept until the program ends, so all functions here see the same
// playback.
Playback& P() {
  static Playback playback;
  return playback;
}

fs::path PathOf(const CString& text) { return fs::path(std::u16string(text.GetString())); }

std::string_view Trimmed(std::string_view field) {
  const auto first = field.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole trimmed field must be a number: "12.5m" is refused. `value` stays untouched on
// failure.
bool ParseNumber(std::string_view field, double& value) {
  field = Trimmed(field);
  if (field.empty()) return false;
  // from_chars does not accept a leading plus sign.
  if (field.front() == '+') field.remove_prefix(1);
  double parsed = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), parsed);
  // from_chars also reads "inf" and "nan", so the finite test is needed to keep them out of the
  // coordinates.
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

void OnTick(HWND, UINT, UINT_PTR, DWORD) { PlaybackTick(); }

// Compares without regard to case for the letters A to Z by lowering the name's characters; the
// suffix itself must therefore stay in lower case. "P1XYZ.LOG" matches.
bool EndsWithLogSuffix(const std::u16string& name) {
  if (name.size() < kLogSuffix.size()) return false;
  return std::equal(kLogSuffix.begin(), kLogSuffix.end(), name.end() - static_cast<std::ptrdiff_t>(kLogSuffix.size()),
                    [](char16_t a, char16_t b) { return a == (b >= u'A' && b <= u'Z' ? b - u'A' + u'a' : b); });
}

}  // namespace

// Needs two good numbers; the height is optional. "10,20" and "10,20,abc" both give a null height,
// and in "1,2,3,4" the fourth field is ignored. The outputs are written only on success.
bool ParsePlaybackLine(std::string_view line, double& x, double& y, double& z) {
  std::string_view fields[3];
  int count = 0;
  for (std::size_t start = 0; count < 3;) {
    const std::size_t comma = line.find(',', start);
    fields[count++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  double px = 0, py = 0;
  if (count < 2 || !ParseNumber(fields[0], px) || !ParseNumber(fields[1], py)) return false;
  double pz = kNullValue;
  if (count < 3 || !ParseNumber(fields[2], pz)) pz = kNullValue;
  x = px;
  y = py;
  z = pz;
  return true;
}

void ListPositionLogsIn(const CString& folder, std::vector<CString>& logs) {
  std::error_code error;
  std::vector<CString> found;
  // A folder that cannot be opened ends the loop at once and adds nothing. An error from testing
  // one entry skips just that entry, because the increment sets `error` anew.
  for (fs::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    if (EndsWithLogSuffix(it->path().filename().u16string())) found.push_back(CString(it->path().u16string()));
  }
  std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  // Appends to what `logs` already holds; only the newly found paths are sorted.
  logs.insert(logs.end(), found.begin(), found.end());
}

void ListPositionLogs(std::vector<CString>& logs) {
  if (CFSDocument* document = GetDocument()) ListPositionLogsIn(document->GetCurrentSiteFolder(), logs);
}

bool ChoosePositionLog(CString& path) {
  std::vector<CString> logs;
  ListPositionLogs(logs);
  if (logs.empty()) return false;
  // A single log is taken without asking.
  if (logs.size() == 1) {
    path = logs.front();
    return true;
  }
  CFSListSelectionDlg dialog(kListTemplate);
  dialog.SetTitle(LoadResString(kLogListTitle));
  for (const CString& log : logs) dialog.m_entries.Add(CString(PathOf(log).filename().u16string()));
  if (dialog.DoModal() != IDOK) return false;
  // The dialog returns the bare file name, so the full path is looked up again by it.
  for (const CString& log : logs) {
    if (CString(PathOf(log).filename().u16string()).CompareNoCase(dialog.m_selectedText) == 0) {
      path = log;
      return true;
    }
  }
  return false;
}

void StartPositionPlayback(bool enable, const CString& path) {
  Playback& p = P();
  // Closing the old file makes the next read open the new path from its beginning.
  if (p.file.is_open()) p.file.close();
  p.name = path;
  p.enabled = enable;
  // A timer that already runs is kept, so starting again does not double the rate of shots.
  if (enable && p.timer == 0) p.timer = SetTimer(nullptr, 0, kTickMs, &OnTick);
}

void StopPositionPlayback() {
  Playback& p = P();
  if (p.timer != 0) KillTimer(nullptr, p.timer);
  p.timer = 0;
  p.enabled = false;
  if (p.file.is_open()) p.file.close();
}

bool IsPlaybackOpen() { return P().file.is_open(); }
bool IsPlaybackEnabled() { return P().enabled; }

bool ReadNextPlaybackPosition(CLocation& position) {
  position = CLocation(kNullValue, kNullValue, kNullValue);
  Playback& p = P();
  if (!p.file.is_open()) {
    p.file.open(PathOf(p.name), std::ios::binary);
    // A file that cannot be opened does not stop the playback; the next tick tries again.
    if (!p.file.is_open()) return false;
  }
  std::string line;
  double x = 0, y = 0, z = 0;
  for (bool rewound = false;;) {
    if (!std::getline(p.file, line)) {
      if (rewound) break;  // a whole pass without a good line
      // The end of the file leaves the stream in a failed state, which must be cleared before
      // reading can resume at the start. `rewound` allows one such restart per call, so a file
      // without a usable line ends the loop and stops the playback instead of running forever.
      p.file.clear();
      p.file.seekg(0);
      rewound = true;
      continue;
    }
    if (!ParsePlaybackLine(line, x, y, z)) continue;
    position = CLocation(FromProjectUnits(x), FromProjectUnits(y), IsValidValue(z) ? FromProjectUnits(z) : kNullValue);
    // With an instrument height of 1.6 and a target height of 2.0 the difference is -0.4, so the
    // height rises by 0.4. If any of the three values is null, it is left as it is.
    const double instrument = CTsManager::InstrumentHeight(), target = CTsManager::TargetHeight();
    if (IsValidValue(position.z) && IsValidValue(instrument) && IsValidValue(target))
      position.z -= instrument - target;
    return true;
  }
  StopPositionPlayback();
  return false;
}

void FeedSimulatedShot(const CLocation& position) {
  // The cast gives null both without a connection and for any other kind of connection; nothing is
  // fed then.
  auto* simulated = dynamic_cast<TSDebugConnection*>(CTsManager::CurrentConnection());
  double horizontal = kNullValue, zenith = kNullValue, slope = kNullValue;
  if (!simulated || !PointToTsObservation(position, horizontal, zenith, slope)) return;
  simulated->SetSimulatedShot(horizontal, zenith, slope);
}

void PlaybackTick() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // These conditions are tested before reading, so no line of the log is used up while the station
  // is not oriented or the simulated instrument is not tracking.
  if (!CTsManager::IsStationOriented() || !connection || !connection->IsSimulated() ||
      connection->GetEDMMode() != kEdmTracking)
    return;
  CLocation position;
  if (ReadNextPlaybackPosition(position)) FeedSimulatedShot(position);
}
