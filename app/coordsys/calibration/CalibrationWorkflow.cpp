/*
 * Runs a site calibration from the first question to the stored result, choosing between a single
 * point and a multi-point loop by whether the site already has data. The multi-point loop selects,
 * measures, computes and reviews until the operator leaves or accepts, and saves its list to the
 * site so that a later run can resume. All paths share the calibration context, the site settings
 * and the projection. A measurement comes before the computation, and the coordinate system is
 * exported before base or control points are stored. The measurement mode is changed for the run
 * and restored at its end.
 */
#include "app/coordsys/calibration/CalibrationWorkflow.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "app/coordsys/calibration/CalibrationAccessors.h"
#include "app/coordsys/calibration/CalibrationBaseMove.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/CalibrationReview.h"
#include "app/coordsys/calibration/CalibrationWorkflowState.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/dialogs/CalibrationContinueDlg.h"
#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/coordsys/dialogs/GeoidFileSelection.h"
#include "app/coordsys/dialogs/VerifyPointPosDlg.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

// Ids of string resources, passed as unsigned to the text, message and menu functions; each must
// match an entry of the resource table.
enum : unsigned {
  kMeasureAgainText = 5173,
  kNoGnssText = 5184,
  kNoDatabaseText = 5188,
  kEnterCoordinatesText = 5190,
  kNotComputedText = 5191,
  kSinglePointNotSavedText = 5192,
  kSinglePointSavedText = 5193,
  kIntroText = 5194,
  kIntroTitle = 5195,
  kGeoidChoicePrompt = 5199,
  kDefaultNameText = 5212,
  kPointCodeText = 5213,
  kNotSavedText = 5217,
  kSavedText = 5218,
  kSavedTitle = 5219,
  kNameTakenText = 5376,
  kStoringWaitText = 5410,
  kComputingWaitText = 5411,
  kImplausibleScaleText = 5412,
  kImplausibleScaleResetText = 5413,
  kImplausibleScaleTitle = 5447,
  kMissingPointsText = 5810,
  kStopMenuTitle = 6112,
  kStopMenuPrompt = 6113,
  kKeepForLaterItem = 6114,
  kUseAsItStandsItem = 6115,
  kGoOnItem = 6117,
  kResumeText = 6118,
  kGeoidInUseText = 6448,
  kNoCalibrationText = 6517,
  kTooFarText = 6519,
  kBasePointText = 7156,
  kCancelText = 12005,
};

constexpr int kRtk = 5;
constexpr int kStaticMode = 3;
constexpr int kProjectionSide = 1;
constexpr double kEntryLimit = 1000;  // metres between the entered point and the rover's position
const char16_t kHelpPage[] = u"FS_Setup.htm";

CalibrationWorkflowSite gDefaultSite;
// The site in force, or null for gDefaultSite. Not to be confused with gSite, which holds the site
// settings read and written throughout.
std::atomic<CalibrationWorkflowSite*> gSite_{nullptr};

// Chooses between a static occupation and a plain position acquisition. Both conditions are
// needed: RTK fed by NMEA still goes through AcquirePosition.
bool StaticOccupation(const CalibrationGnss& gnss) { return gnss.GetCorrectionMode() == kRtk && !gnss.IsUsingNmea(); }

// The text of the resource is the format string, so the number and types of the values must agree
// with its placeholders. Strings are passed as GetString(), not as CString objects.
CString Formatted(unsigned id, auto... values) {
  CString text;
  text.Format(LoadResString(id).GetString(), values...);
  return text;
}

// Stores copies by value, so the site's list stays independent of the records, which the run goes
// on changing and deleting. Later changes to the run's list reach the site only by another call.
bool SaveList(const CalibrationPointList& points) {
  std::vector<CalibrationPoint> copies;
  copies.reserve(points.size());
  for (const CalibrationPoint* p : points) copies.push_back(*p);
  return SetSiteCalibrationPoints(copies);
}

// Fills only the geodetic side of the point; northing, easting and elevation remain as they were
// chosen or entered.
void TakeMeasuredPosition(CalibrationPoint& point, const MEASURED_POSITION& measured) {
  point.latitude = measured.rtkPosition.latitude;
  point.longitude = measured.rtkPosition.longitude;
  point.height = measured.rtkPosition.height;
}

// The work report's calibration block: the points, the RMS values (null for a single point), the
// job file, the scale, the slopes and the correction mode.
void ReportCalibration(const CalibrationPointList& points, double horizontalRms, double verticalRms) {
  marvek::sitedata::CalibrationReport report;
  for (const CalibrationPoint* p : points) {
    marvek::sitedata::CalibrationReportPoint line;
    line.name = p->name;
    line.use = p->usePoint;
    std::copy(std::begin(p->residuals), std::end(p->residuals), std::begin(line.residuals));
    // Here CLocation takes latitude, longitude, height, whereas grid positions elsewhere in this
    // code are built as east, north, elevation.
    line.geodetic = CLocation(p->latitude, p->longitude, p->height);
    report.points.push_back(line);
  }
  report.horzTolerance = horizontalRms;
  report.vertTolerance = verticalRms;
  report.scaleFactor = GetCalibrationScale();
  double north = 0, east = 0;
  // The inclination fields are filled only when the calibration has slopes; otherwise they keep
  // the report's own defaults.
  if (GetCalibrationSlopes(north, east)) {
    report.inclinationNorth = north;
    report.inclinationEast = east;
  }
  report.text5545 = TheCalibrationJobDocument().SiteName() + u".dc";
  report.text7211 = TheCalibrationGnss().GetCorrectionModeName();
  ReportSiteCalibration(report, GetProjectDistanceUnits() != 0);
}

// The help page of an implausible scale: OK "Measure again", Cancel "Cancel".
class CImplausibleScaleDlg : public CFSHelpTextDlg {
 public:
  // Text and title are set before the base class builds the dialog; the keys are relabelled after
  // it, once the key bar can be asked for.
  BOOL OnInitDialog() override {
    m_text = LoadResString(kImplausibleScaleText);
    SetTitle(LoadResString(kImplausibleScaleTitle).GetString());
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) {
      keys->m_pOkKey->SetTextById(kMeasureAgainText, TRUE);
      keys->m_pCancelKey->SetTextById(kCancelText, FALSE);
    }
    return result;
  }
};

// A numbered menu without a Cancel key.
class CStopMenuDlg : public CFSAutoMenuDlg {
 public:
  BOOL OnInitDialog() override {
    const BOOL result = CFSAutoMenuDlg::OnInitDialog();
    if (CKeyBar* keys = GetKeyBar()) keys->HideCancelKey();
    return result;
  }
};

// ---- the multi-point calibration ----------------------------------------------------------------------

class MultiPointCalibration {
 public:
  explicit MultiPointCalibration(SiteCalibrationContext& context) : m_context(context) {}
  // Every record of the run is freed on every way out.
  ~MultiPointCalibration() {
    // The list and pointToRemeasure must never hold the same record, or it would be deleted twice
    // here. Measure, Compute and Review each keep them apart.
    delete m_state.pointToRemeasure;
    for (CalibrationPoint* p : m_points) delete p;
  }
  MultiPointCalibration(const MultiPointCalibration&) = delete;
  MultiPointCalibration& operator=(const MultiPointCalibration&) = delete;

  bool Run(bool resume) {
    m_context.minimumHorizontalPoints = 3;
    // Without a geoid model three vertical points are required; with one, a single vertical point
    // is enough. The horizontal minimum is 3 either way.
    m_context.minimumVerticalPoints = m_context.geoidModelName.IsEmpty() ? 3 : 1;
    Start(resume);
    return End(Loop());
  }

 private:
  // How the loop ended: kLeft without an accepted calibration, kAccepted to be stored by End,
  // kFailed when no calibration could be computed.
  enum class Exit { kLeft, kAccepted, kFailed };
  // kPointTakenOff sends the loop back to the point choice, while kFailed ends the whole run.
  enum class Computed { kDone, kFailed, kPointTakenOff };

  int Horizontal() const { return CountIncludedHorizontalPoints(m_points); }
  int Vertical() const { return CountIncludedVerticalPoints(m_points); }
  bool Enough() const {
    return Horizontal() >= m_context.minimumHorizontalPoints && Vertical() >= m_context.minimumVerticalPoints;
  }

  // Fills the list before the loop, either from the saved points or with the base point. When the
  // caller did not ask to resume but an unfinished calibration is marked valid, the operator
  // decides; No clears the mark, so the question does not return for that old list.
  void Start(bool resume) {
    bool resuming = resume;
    if (!resuming && gSiteCalibrationValid) {
      if (ShowMessageById(kResumeText, MB_YESNO) == IDYES)
        resuming = true;
      else
        SetSiteCalibrationValid(false);
    }
    if (resuming) {
      std::vector<CalibrationPoint> saved;
      GetSiteCalibrationPoints(saved);
      for (const CalibrationPoint& p : saved) m_points.push_back(new CalibrationPoint(p));
      RefreshCalibrationGrid(m_points);
      // The loop's first pass then goes straight to computing and reviewing the restored points
      // instead of asking for another one.
      m_state.skipSelection = true;
      return;
    }
    const auto& base = gSite.BaseStation;
    // The base can serve as a point only with both its grid and its geodetic coordinates, so one
    // null value among the six suppresses the question.
    const bool known = IsValidValue(base.Northing) && IsValidValue(base.Easting) && IsValidValue(base.Elevation) &&
                       IsValidValue(base.Latitude) && IsValidValue(base.Longitude) && IsValidValue(base.Height);
    if (known && ShowMessageById(kBasePointText, MB_YESNO) == IDYES) {
      auto* p = new CalibrationPoint;
      p->name = GetBasePointName();
      p->latitude = base.Latitude;
      p->longitude = base.Longitude;
      p->height = base.Height;
      p->northing = base.Northing;
      p->easting = base.Easting;
      p->elevation = base.Elevation;
      p->useHoriz = p->useVert = true;
      m_points.push_back(p);
      // Remembered because the base alone does not count as a calibration to be used as it stands;
      // the loop tests this before offering that choice.
      m_state.basePointUsed = true;
    }
  }

  // One pass takes a point from selection through measurement and computation to the review, or to
  // the question for more points. An empty optional from Review or Stop means going on, and a
  // filled one ends the loop.
  Exit Loop() {
    for (;;) {
      if (!m_state.skipSelection) {
        // Emptying the state hands the record over to the selection, so the destructor does not
        // free a record that may come back as the chosen point and enter the list.
        CalibrationPoint* remeasure = std::exchange(m_state.pointToRemeasure, nullptr);
        CalibrationPoint* p = SelectNextCalibrationPoint(m_context, m_points, remeasure, m_state.horizontalRms,
                                                         m_state.verticalRms);
        if (!p) {
          // No point chosen: with enough points the operator gets the review, with none at all the
          // run simply ends, and in between the stop menu decides.
          if (Enough()) {
            if (std::optional<Exit> exit = Review()) return *exit;
            continue;
          }
          const int nH = Horizontal(), nV = Vertical();
          if (nH == 0 && nV == 0) return Exit::kLeft;
          // At least one horizontal and one vertical point are needed. With nH = 1, nV = 1 and the
          // base point used, the result is false; with nH = 2, nV = 1 it is true even with the
          // base among them.
          const bool canUse = nH >= 1 && nV >= 1 && !(nH == 1 && nV == 1 && m_state.basePointUsed);
          if (std::optional<Exit> exit = Stop(canUse)) return *exit;
          continue;
        }
        if (!Measure(*p)) {
          // The failed point is not in the list, so the state takes it over: it is offered again
          // at the next selection and freed by the destructor if the run ends first.
          m_state.pointToRemeasure = p;
          continue;
        }
      }
      m_state.skipSelection = false;
      const int nH = Horizontal(), nV = Vertical();
      // Nothing is computed while the list has vertical points only; such a list goes on to the
      // question for more points.
      if (nH >= 1) {
        const Computed computed = Compute(nH);
        if (computed == Computed::kFailed) return Exit::kFailed;
        if (computed == Computed::kPointTakenOff) continue;
      }
      if (Enough()) {
        if (std::optional<Exit> exit = Review()) return *exit;
        continue;
      }
      // Clamped at zero because one kind may already be above its minimum. With minimums of 3 and
      // 1, nH = 2 and nV = 2 give missingH = 1 and missingV = 0.
      const int missingH = std::max(0, m_context.minimumHorizontalPoints - nH);
      const int missingV = std::max(0, m_context.minimumVerticalPoints - nV);
      CFSCalibrationContinueDlg more(Formatted(kMissingPointsText, nH, nV, missingH, missingV));
      if (more.DoModal() == IDOK) continue;
      if (std::optional<Exit> exit = Stop(nH >= 1 && nV >= 1)) return *exit;
    }
  }

  // Measures the chosen point and adds it to the list; false when the measurement failed or was
  // cancelled (the point is then the caller's).
  bool Measure(CalibrationPoint& p) {
    CalibrationGnss& gnss = TheCalibrationGnss();
    MEASURED_POSITION measured;
    InitMeasuredPosition(measured);
    if (StaticOccupation(gnss)) {
      if (!gnss.MeasureStatic(p.name, p.name, m_state.firstOccupation, measured)) return false;
      // Cleared only after a successful static measurement, so a failed or cancelled first one is
      // repeated as the first.
      m_state.firstOccupation = false;
    } else if (!gnss.AcquirePosition(p.useHoriz ? 0 : 1, true, measured)) {
      return false;
    }
    CWaitDialog wait(LoadResString(kStoringWaitText), false, 0, 100);
    TakeMeasuredPosition(p, measured);
    m_points.push_back(&p);
    // List and valid mark are stored after every measured point, so a run that breaks off later
    // can be picked up by Start.
    SaveList(m_points);
    SetSiteCalibrationValid(true);
    ExportCalibrationJob(TheCalibrationJobDocument(), m_points);
    // Lets Compute find the point to take off if the scale turns out implausible.
    m_state.lastMeasured = &p;
    return true;
  }

  bool ComputeUnderWait() {
    CWaitDialog wait(LoadResString(kComputingWaitText), false, 0, 100);
    return ComputeSiteCalibration(m_context, m_points, m_state.horizontalRms, m_state.verticalRms);
  }

  // Takes the last point off the list and frees it; the site keeps the shorter list, so that a
  // resumed calibration does not meet the same point again.
  void DropLastPoint() {
    if (m_points.empty()) return;
    CalibrationPoint* last = m_points.back();
    m_points.pop_back();
    // Cleared before the delete so the state keeps no pointer to a freed record.
    if (m_state.lastMeasured == last) m_state.lastMeasured = nullptr;
    delete last;
    SaveList(m_points);
  }

  // Repeats the computation for as long as it fails and the operator picks another geoid file. If
  // the projection has no geoid file there is nothing to change, so the last point is dropped and
  // the run fails; cancelling the choice does the same without the message.
  Computed Compute(int nH) {
    while (!ComputeUnderWait()) {
      const CString geoidFile = TheCalibrationWorkflowSite().ProjectionGeoidFileName();
      if (geoidFile.IsEmpty()) {
        DropLastPoint();
        ShowMessageById(kNotComputedText);
        return Computed::kFailed;
      }
      CSelectGeoidFileDlg choice(nullptr, true, geoidFile);
      choice.m_prompt = LoadResString(kGeoidChoicePrompt);
      if (choice.DoModal() != IDOK) {
        DropLastPoint();
        return Computed::kFailed;
      }
      SetSiteSetting(gSite.Calibration.GeoidFileName, choice.m_selection);
      CString file, model;
      // An empty choice, or one that yields no model, clears both names, so the next attempt runs
      // without a geoid model.
      if (choice.m_selection.IsEmpty() || !GetGeoidModel(file, model, true) || model.IsEmpty()) {
        file.Empty();
        model.Empty();
      }
      // The next pass of the loop reads these names through the context; without this update it
      // would repeat the same computation.
      m_context.geoidFileName = file;
      m_context.geoidModelName = model;
    }
    ExportCalibrationJob(TheCalibrationJobDocument(), m_points);
    // The scale is judged only from three horizontal points on. With nH = 2 even an implausible
    // scale passes here as done, though End tests it again before storing.
    if (IsCalibrationScalePlausible() || nH < 3) return Computed::kDone;

    CImplausibleScaleDlg help;
    const bool again = help.DoModal() == IDOK;
    // Null when nothing was measured since a resume or the last review. The list then stays whole,
    // and the operator still goes back to the point choice.
    CalibrationPoint* last = std::exchange(m_state.lastMeasured, nullptr);
    if (last) {
      m_points.erase(std::remove(m_points.begin(), m_points.end(), last), m_points.end());
      SaveList(m_points);
    }
    // Computes without the point taken off, so that the RMS values and the calibration in force
    // match the shorter list.
    ComputeUnderWait();
    // The record has left the list, so it needs a new owner: the state when it is to be measured
    // again, otherwise it is freed here.
    if (again)
      m_state.pointToRemeasure = last;
    else
      delete last;
    return Computed::kPointTakenOff;
  }

  // The review; nothing when it sends the operator back to the point choice.
  std::optional<Exit> Review() {
    const bool more = ReviewSiteCalibration(m_context, m_points, m_state.horizontalRms, m_state.verticalRms,
                                            m_state.exceeded, m_state.pointToRemeasure, m_state.accepted);
    // The review may have removed the point measured last.
    m_state.lastMeasured = nullptr;
    // A point still in the list is copied, because the list and the state each free what they
    // hold. The copy can be measured again while the original stays listed.
    if (CalibrationPoint* listed = m_state.pointToRemeasure;
        listed && std::find(m_points.begin(), m_points.end(), listed) != m_points.end())
      m_state.pointToRemeasure = new CalibrationPoint(*listed);
    if (more) return std::nullopt;
    // Being out of tolerance overrides the acceptance: exceeded = true with accepted = true still
    // gives kLeft.
    const bool accepted = !m_state.exceeded && m_state.accepted;
    // An accepted calibration is no longer offered for resuming. Otherwise the mark stays as it
    // was, and the list saved next can be taken up again.
    if (accepted) SetSiteCalibrationValid(false);
    SaveList(m_points);
    return accepted ? Exit::kAccepted : Exit::kLeft;
  }

  // The stop menu; nothing when the operator goes on.
  std::optional<Exit> Stop(bool canUseAsItStands) {
    switch (ShowCalibrationStopMenu(m_state.exceeded, canUseAsItStands)) {
      case kCalibrationKeepForLater:
        SaveList(m_points);
        SetSiteCalibrationValid(true);
        return Exit::kLeft;
      case kCalibrationUseAsItStands:
        SetSiteCalibrationValid(false);
        m_state.accepted = true;
        return Exit::kAccepted;
      default:
        return std::nullopt;
    }
  }

  // Turns the way the loop ended into the run's result. The report of an accepted calibration is
  // written first, before the scale test and the export, so it exists even when one of those makes
  // the run return false.
  bool End(Exit exit) {
    if (exit == Exit::kAccepted) ReportCalibration(m_points, m_state.horizontalRms, m_state.verticalRms);
    if (exit == Exit::kFailed) {
      ResetSiteCalibration();
      return false;
    }
    // Without a projection there is no coordinate system to store, so leaving without acceptance
    // also counts as success here.
    if (!TheCalibrationSite().HasProjection()) return true;
    if (exit != Exit::kAccepted) {
      ResetSiteCalibration();
      return false;
    }
    if (!IsCalibrationScalePlausible()) {
      // Not saved, and not left in force either: the points stay for the calibration to resume.
      ResetSiteCalibration();
      // Saved after the reset, so that the list and its valid mark are what the site ends up with
      // and the next run offers to resume.
      SaveList(m_points);
      SetSiteCalibrationValid(true);
      ShowMessageById(kImplausibleScaleResetText);
      return false;
    }
    if (!ExportCoordinateSystemJob(TheCalibrationJobDocument())) {
      ShowMessageById(kNotSavedText);
      return false;
    }
    SetSiteCalibrationValid(false);
    // Storing points comes after the export, so a failed export adds no points to the site.
    StoreBaseStationPoint();
    double latitude = 0, longitude = 0, height = 0;
    CString name, code;
    if (GetMovedBasePoint(latitude, longitude, height, name, code)) {
      double north = 0, east = 0, elevation = 0;
      CHdwProjection* projection = TheCalibrationSite().Projection();
      // The projection returns north before east, while the grid CLocation takes east first;
      // swapping them would store the point mirrored.
      if (projection && projection->GeodeticToGrid(latitude, longitude, height, north, east, elevation))
        StoreCalibrationSitePoint(CLocation(east, north, elevation), name, code);
      SetSiteSetting(gSite.MoveBase.NeedToSaveBasePoint, false);
    }
    if (ShowMessageByIds(kSavedText, kSavedTitle, MB_YESNO, CString(), CString(), kHelpPage) == IDYES)
      return ShowVerifyPointPosDlg();
    return true;
  }

  SiteCalibrationContext& m_context;
  CalibrationPointList m_points;
  CalibrationWorkflowState m_state;
};

}  // namespace

// ---- the site --------------------------------------------------------------------------------------

bool CalibrationWorkflowSite::HasSiteData() {
  // Without an open document this and the other queries below answer false.
  CFSDocument* document = GetDocument();
  return document && document->HasSiteData();
}

bool CalibrationWorkflowSite::HasSiteCalibration() {
  CFSDocument* document = GetDocument();
  return document && document->HasSiteCalibration();
}

bool CalibrationWorkflowSite::PointExists(const CString& name) {
  CFSDocument* document = GetDocument();
  return document && document->FindPoint(kPointsAll, name) != nullptr;
}

CString CalibrationWorkflowSite::NextFreePointName(const CString& name) {
  CFSDocument* document = GetDocument();
  // Without a document the name comes back unchanged.
  return document ? document->GetUniquePointName(name, nullptr) : name;
}

bool CalibrationWorkflowSite::AddControlPoint(const CLocation& position, const CString& name, const CString& code) {
  CFSDocument* document = GetDocument();
  return document && document->AddControlPoint(position, name, code) != nullptr;
}

CString CalibrationWorkflowSite::ProjectionGeoidFileName() {
  CHdwProjection* projection = TheCalibrationSite().Projection();
  return projection ? projection->GetGeoidFileName(kProjectionSide) : CString();
}

CalibrationWorkflowSite& TheCalibrationWorkflowSite() {
  // Falls back to the default site, so callers get a valid reference before any site is set and
  // after it is set to null.
  CalibrationWorkflowSite* site = gSite_.load();
  return site ? *site : gDefaultSite;
}

// The pointer is kept, not owned: the object must outlive its use here, or be replaced by null
// first.
void SetCalibrationWorkflowSite(CalibrationWorkflowSite* site) { gSite_.store(site); }

// ---- storing points ----------------------------------------------------------------------------------

void StoreCalibrationSitePoint(const CLocation& position, const CString& name, const CString& code) {
  CalibrationWorkflowSite& site = TheCalibrationWorkflowSite();
  CString stored = name;
  if (site.PointExists(name)) {
    stored = site.NextFreePointName(name);
    ShowMessage(Formatted(kNameTakenText, name.GetString(), stored.GetString()).GetString());
  }
  site.AddControlPoint(position, stored, code);
}

// Applies only to a base set up at an unknown location, whose grid coordinates come from the new
// calibration. It must therefore run once the projection is in force; without one, or if the
// conversion fails, nothing is stored.
void StoreBaseStationPoint() {
  if (!gSite.BaseStation.AtUnknownLocation) return;
  CHdwProjection* projection = TheCalibrationSite().Projection();
  double north = 0, east = 0, elevation = 0;
  if (!projection || !projection->GeodeticToGrid(gSite.BaseStation.Latitude, gSite.BaseStation.Longitude,
                                                 gSite.BaseStation.Height, north, east, elevation))
    return;
  StoreCalibrationSitePoint(CLocation(east, north, elevation), GetBasePointName(), GetBasePointCode());
}

// ---- the workflows ------------------------------------------------------------------------------------

int ShowCalibrationStopMenu(bool exceeded, bool canUseAsItStands) {
  CStopMenuDlg menu;
  SetTitleById(&menu, kStopMenuTitle);
  SetPromptById(kStopMenuPrompt, &menu);
  AddItemById(&menu, kKeepForLaterItem, true);
  AddItemById(&menu, kUseAsItStandsItem, !exceeded && canUseAsItStands);
  AddItemById(&menu, kGoOnItem, true);
  if (menu.DoModal() == IDOK) {
    if (menu.GetSelection() == 1) return kCalibrationKeepForLater;
    if (menu.GetSelection() == 2) return kCalibrationUseAsItStands;
  }
  return kCalibrationGoOn;
}

// The run object lives for this call only; its destructor frees the points whichever way Run
// returns.
bool CalibrateWithPoints(SiteCalibrationContext& context, bool resume) {
  if (ShowMessageByIds(kIntroText, kIntroTitle, MB_OKCANCEL, CString(), CString(), kHelpPage) != IDOK) return false;
  MultiPointCalibration run(context);
  return run.Run(resume);
}

bool CalibrateSinglePoint(SiteCalibrationContext& context) {
  CalibrationGnss& gnss = TheCalibrationGnss();
  CalibrationSite& site = TheCalibrationSite();
  // Default grid coordinates, given in project units and converted. They become the point's
  // coordinates when the operator declines to enter any.
  double north = FromProjectUnits(5000), east = FromProjectUnits(1000), elevation = FromProjectUnits(100);
  CString name = LoadResString(kDefaultNameText);

  bool enter = false;
  std::optional<CLocation> reference;  // the rover's position in the site's grid
  // The site has a projection but no calibration: entry is compulsory, and the rover's position
  // converted by that projection serves both as the proposal and as the check on what is entered.
  if (site.HasProjection() && !TheCalibrationWorkflowSite().HasSiteCalibration()) {
    ShowMessageById(kNoCalibrationText);
    double latitude = 0, longitude = 0, height = 0, n = 0, e = 0, z = 0;
    CHdwProjection* projection = site.Projection();
    if (gnss.GetCurrentPosition(latitude, longitude, height) && projection &&
        projection->GeodeticToGrid(latitude, longitude, height, n, e, z)) {
      reference = CLocation(e, n, z);
      north = n;
      east = e;
      elevation = z;
    }
    enter = true;
  } else {
    enter = ShowMessageById(kEnterCoordinatesText, MB_YESNO) == IDYES;
  }
  while (enter) {
    if (!gnss.EnterRoverCoordinates(north, east, elevation, name)) return false;
    // Only the horizontal distance counts. With the reference at east 500, north 200, an entry of
    // east 1600, north 200 is 1100 m away and is asked for again; exactly 1000 m passes. Without a
    // reference any entry is taken.
    if (reference && Distance2D(*reference, CLocation(east, north, elevation)) > kEntryLimit) {
      ShowMessageById(kTooFarText);
      continue;
    }
    break;
  }

  MEASURED_POSITION measured;
  InitMeasuredPosition(measured);
  const CString code = LoadResString(kPointCodeText);
  if (StaticOccupation(gnss)) {
    if (!gnss.MeasureStatic(name, code, true, measured)) return false;
  } else if (!gnss.AcquirePosition(0, false, measured)) {
    return false;
  }

  CalibrationPoint point;
  point.name = name;
  point.northing = north;
  point.easting = east;
  point.elevation = elevation;
  TakeMeasuredPosition(point, measured);
  point.useHoriz = point.useVert = true;
  if (!ComputeSinglePointCalibration(context, point)) {
    ShowMessageById(kNotComputedText);
    return false;
  }
  // The list merely borrows the local point for the export and the report; nothing deletes it
  // through the list.
  CalibrationPointList list{&point};
  ExportCalibrationJob(TheCalibrationJobDocument(), list);
  // Without a projection the calibration is complete here, with no export, report or stored
  // points.
  if (!site.HasProjection()) return true;
  if (!ExportCoordinateSystemJob(TheCalibrationJobDocument())) {
    ShowMessageById(kSinglePointNotSavedText);
    return false;
  }
  // One point leaves no residuals to average, so both RMS values are reported as null.
  ReportCalibration(list, kNullValue, kNullValue);
  ShowMessageById(kSinglePointSavedText);
  StoreCalibrationSitePoint(CLocation(east, north, elevation), name, code);
  StoreBaseStationPoint();
  return true;
}

// Tests the position service before anything is changed, so a refusal leaves projection, context
// and measurement mode untouched. Unless the coordinate system is kept, the projection is reset
// and the geoid names are read anew, both empty when no model is found.
bool RunSiteCalibration(bool keepCoordinateSystem, bool resume) {
  CalibrationGnss& gnss = TheCalibrationGnss();
  if (!gnss.IsPositionServiceRunning()) {
    ShowMessageById(kNoGnssText);
    return false;
  }
  SiteCalibrationContext& context = TheSiteCalibrationContext();
  if (!keepCoordinateSystem) {
    if (CHdwProjection* projection = TheCalibrationSite().Projection()) projection->Reset();
    CString file, model;
    if (!GetGeoidModel(file, model, false)) {
      file.Empty();
      model.Empty();
    }
    if (!file.IsEmpty()) ShowMessageById(kGeoidInUseText);
    context.geoidFileName = file;
    context.geoidModelName = model;
  }
  // No return may be added between this and the restoring call near the end, or the receiver would
  // stay in the calibration's mode.
  const int savedMode = gnss.GetMeasurementMode();
  gnss.SetMeasurementMode(StaticOccupation(gnss) ? kStaticMode : 0);
  bool result = false;
  if (!GetCoordinateSystemDatabase()) {
    ShowMessageById(kNoDatabaseText);
  } else {
    if (gnss.GetCorrectionMode() != kRtk) SetCalibrationGpsTolerances();
    // A site with data is fitted through several points; an empty one is placed by a single point,
    // where resume has no meaning.
    result = TheCalibrationWorkflowSite().HasSiteData() ? CalibrateWithPoints(context, resume)
                                                        : CalibrateSinglePoint(context);
  }
  gnss.SetMeasurementMode(savedMode);
  return result;
}
