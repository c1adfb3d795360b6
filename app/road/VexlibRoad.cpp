/*
 * Gives the program one engine project and one selected road in it. Open finds the project file,
 * makes an engine context, reads the project and settles its units; SelectRoad then loads the
 * alignment as an engine polyline and finds the range of stations. A non-zero polyline handle in
 * m_selection marks a road as selected, and most queries test it first. Public lengths and
 * coordinates are in metres and are converted at each engine call, whereas GetSectionAt takes
 * stations in road units. Sections built on the UI thread are kept in a small cache that must be
 * cleared when the road or its sections change.
 */
#include "app/road/VexlibRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/road/RoadUnits.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/road/EngineNames.h"
#include "app/road/RoadTemplate.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

namespace {

// A walk that starts at the lowest finite double with kFindAfter meets the first section wherever
// the alignment's stations begin, below zero too.
constexpr double kLowest = -1.7976931348623157e308;
// Walks start in the engine's first zone, which reaches back without end.
constexpr int kFirstZone = 1;
// Two stations closer than this count as the same cache entry. It is compared in road units, since
// GetSectionAt receives stations unconverted.
constexpr double kSameStation = 0.0001;
constexpr double kTemplateTolerance = 0.001;
constexpr double kNodeRadius = 0.2;
// Search modes of GM_FindXsection. The walks repeat kFindAfter from the last section found, which
// is what moves them forward.
constexpr int kFindAt = 2, kFindFrom = 4, kFindAfter = 5;
constexpr int kAlignmentColour = 7, kNodeColour = 6, kRoadwayLineColour = 10;
constexpr char kProgramVariable[] = "MarvekRoad";
// The last field read starts at byte 80 and is four bytes long, so 84 bytes cover all the fields
// needed.
constexpr std::size_t kHeaderSize = 84;

// The lock and the factory are static inside functions, so each is made at its first use and may
// be called for while other static objects are still being set up.
std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

CVexlibRoad::SectionFactory& Factory() {
  static CVexlibRoad::SectionFactory factory;
  return factory;
}

// The engine's error callbacks: the first knows code 99, the second (and third) the codes the
// reader and the calls report; neither shows anything.
int KnowsCode99(int code) { return code == 99 ? 1 : 0; }
int KnowsReportedCode(int code) {
  switch (code) {
    case 1: case 2: case 3: case -3: case 4: case 12: return 1;
    default: return 0;
  }
}

bool IsNull(double v) { return !IsValidValue(v); }

}  // namespace

// Reads the project's own counts from its header before the engine does, so that Open can raise
// the engine's limits in time. A short file, a negative count or one above the ceiling gives false
// and leaves limits unchanged.
bool ReadRoadProjectLimits(const CString& path, RoadProjectLimits& limits) {
  std::ifstream in(std::filesystem::path(path.ToUtf8()), std::ios::binary);
  if (!in) return false;
  unsigned char header[kHeaderSize] = {};
  in.read(reinterpret_cast<char*>(header), kHeaderSize);
  if (in.gcount() != static_cast<std::streamsize>(kHeaderSize)) return false;
  auto word = [&](std::size_t at) -> std::int64_t {
    // Puts four little-endian bytes together: 10 01 00 00 in hex gives 0x110, or 272. Each byte is
    // widened to unsigned first, because shifting a high byte as a signed int could run into the
    // sign bit.
    const std::uint32_t u = static_cast<std::uint32_t>(header[at]) | (static_cast<std::uint32_t>(header[at + 1]) << 8) |
                            (static_cast<std::uint32_t>(header[at + 2]) << 16) |
                            (static_cast<std::uint32_t>(header[at + 3]) << 24);
    return static_cast<std::int32_t>(u);
  };
  const std::int64_t w1 = word(68), w2 = word(72), w4 = word(80);
  for (const std::int64_t w : {w1, w2, w4})
    if (w < 0 || w > GM_OBJECT_CEILING) return false;
  // The first limit must cover both counts. With w1 = 10, w2 = 20 and w4 = 5 it is max(11, 26) =
  // 26. The sums are made in 64 bits, so large counts cannot overflow before the ceiling is
  // tested.
  const std::int64_t l1 = std::max(w1 + 1, w2 + w4 + 1);
  if (l1 > GM_OBJECT_CEILING) return false;
  limits = {static_cast<int>(l1), static_cast<int>(w2), static_cast<int>(w4)};
  return true;
}

namespace {

// Closes the loading-status window on every way out of an open.
struct LoadStatusGuard {
  LoadStatusGuard(const CString& file) {
    CString detail;
    detail.LoadString(kRoadTextOpening);
    marvek::ui::ShowLoadStatusWindow(file, detail);
  }
  ~LoadStatusGuard() { marvek::ui::CloseLoadStatusWindow(); }
};

CString FileNameOf(const CString& path) {
  const std::string utf8 = path.ToUtf8();
  return CString::FromUtf8(std::filesystem::path(utf8).filename().string());
}

// A zero vector has no direction, yet atan2(0, 0) gives 0, which would pass for a real one, so
// null is returned.
double Angle(double dx, double dy) { return dx == 0 && dy == 0 ? kNullValue : std::atan2(dy, dx); }

// The engine polyline's nodes in order, in metres.
std::vector<CKeyPoint> PolylineNodes(int polyline) {
  std::vector<CKeyPoint> nodes;
  int node = 0, last = 0, count = 0;
  GM_SarnicHead(polyline, &node, &last, &count);
  // The nodes form a chain that ends at handle 0. If a node cannot be read the walk stops and the
  // nodes gathered so far are returned.
  while (node != 0) {
    double x = 0, y = 0, z = 0, station = 0;
    int kind = 0, next = 0;
    if (GM_SarnicNode(polyline, node, &x, &y, &z, &station, &kind, &next) != 0) break;
    nodes.push_back(CKeyPoint{RoadUnitsToMetres(x), RoadUnitsToMetres(y), RoadUnitsToMetres(z),
                              RoadUnitsToMetres(station)});
    node = next;
  }
  return nodes;
}

// A DXF polyline of the engine polyline's nodes, linearised first (chords within 0.030).
std::unique_ptr<CDxfPLine> PlanPolyline(int polyline) {
  int copy = 0;
  // Linearising replaces arcs in the polyline it is given, so it works on a copy; the caller's
  // polyline, often the selected road's own, keeps its shape. The copy is deleted whether or not
  // linearising succeeds. Null means that the copy could not be made.
  if (GM_CopySarnic(polyline, &copy) != 0) return nullptr;
  const int chords[8] = {0, 0, 1, 30, 30, 30, 30, 30};
  auto entity = std::make_unique<CDxfPLine>();
  if (GM_LinearizeSarnic(chords, 100, copy) == 0) {
    for (const CKeyPoint& node : PolylineNodes(copy)) entity->AddVertex(node.x, node.y, node.z, 0.0);
  }
  GM_DeleteSarnic(copy);
  entity->SetColour(kAlignmentColour);
  return entity;
}

}  // namespace

// ---- units, projects and texts --------------------------------------------------------------

void SetEngineProjectUnits(int distanceUnit) {
  // Any unit other than 1 or 2 is treated as 0, metres.
  if (distanceUnit != 1 && distanceUnit != 2) distanceUnit = 0;
  int units = 0, second = 0, third = 0;
  // The current settings are read first because the setter takes all three together; the second
  // and third go back as they were. The same holds for the two other conversion factors below.
  GM_GetProjectUnits(&units, &second, &third);
  GM_SetProjectUnits(distanceUnit == 0 ? 1 : 0, &second, &third);
  if (distanceUnit == 0) return;
  double linear = 0, c = 0, d = 0;
  GM_GetConversionFactors(0, &linear, &c, &d);
  // Both kinds of foot share engine unit 0, so only this factor tells the international foot from
  // the US survey foot. Open uses the same factor to tell them apart when it reads a project.
  GM_SetConversionFactors(0, distanceUnit == 1 ? kInternationalFoot : kUsSurveyFoot, c, d);
}

bool RoadUnitsMatchDocument() {
  const int unit = GetCurrentUnitContext().GetDistanceUnit();
  switch (GetRoadUnitCode()) {
    // A project without units of its own takes the document's, so it cannot disagree with them.
    case kRoadUnitDocument: return true;
    case kRoadUnitMetres: return unit == 0;
    case kRoadUnitFeet: return unit == 1;
    case kRoadUnitSurveyFeet: return unit == 2;
    default: return false;
  }
}

bool FolderHasRoadProject(const CString& folder) {
  CStringArray files;
  FindFiles(folder, files, u"*.pro", false, false);
  return files.GetSize() > 0;
}

bool WriteRoadProjectAs(const CString& folder, const CString& name) {
  const std::string value = EngineName(name);
  if (value.empty()) return false;
  const std::filesystem::path where(folder.ToUtf8());
  if (!marvek::FolderExists(where) && !marvek::CreateFolders(where)) return false;
  char variable[17] = {}, buffer[17] = {};
  // The name and its closing zero take 11 of the 17 bytes, and the rest stay zero.
  // IsWrittenByProgram later asks the project for this same variable.
  std::memcpy(variable, kProgramVariable, sizeof kProgramVariable);
  std::memcpy(buffer, value.data(), value.size());
  GM_AddStringProjVar(variable, 17, buffer);
  // The path goes whole: a long design folder must not be cut to a place elsewhere.
  const std::string path = (folder + name + u".pro").ToUtf8();
  int out = 0;
  return GM_WriteProject(0, path.c_str(), &out) == 0;
}

CString GetEngineEditErrorText(int status) {
  int text = 7921;
  if (status == 1) text = 7930;
  else if (status >= 2 && status <= 12) text = 7390 + (status - 2);
  CString message;
  message.LoadString(static_cast<unsigned>(text));
  return message;
}
CString GetEngineEditErrorText(const CVxSarnic& holder) { return GetEngineEditErrorText(holder.m_status); }
CString GetEngineEditErrorText(const CVxPolyline& holder) { return GetEngineEditErrorText(holder.m_status); }

// ---- the road object ------------------------------------------------------------------------

CVexlibRoad::SectionFactory CVexlibRoad::SetSectionFactory(SectionFactory factory) {
  // Hands back the factory that was set before, so a caller can put it back later. The lock keeps
  // the exchange apart from the copy that GetSectionAt makes on another thread.
  std::lock_guard<std::mutex> hold(FactoryLock());
  return std::exchange(Factory(), std::move(factory));
}

CVexlibRoad::~CVexlibRoad() {
  // The transaction context is set only while this road's context is still the program's current
  // one, so a road opened since keeps its own.
  if (m_context != 0 && GetRoadEngineContext() == m_context) GM_SetTransactionContext(m_context, this);
  ClearCrossSectionCache();
  if (m_selection.polyline != 0) {
    GM_DeleteSarnic(m_selection.polyline);
    GM_CloseXsections();
  }
  m_path.Empty();
}

// The project is closed before the context that holds it is destroyed. The id is then cleared here
// and -1 set for the program, so a later Close on this object returns at once.
void CVexlibRoad::DropProject() {
  GM_CloseProject();
  GM_ContextDestroy(m_context);
  m_context = 0;
  SetRoadEngineContext(-1);
}

// Takes the first project file found in the folder. The header is checked before the engine is
// touched, and from the read onwards every failure goes through DropProject, so no half-open
// project stays behind. Reads that fail return false without a message, whereas a project with no
// roads or unknown units gets one.
bool CVexlibRoad::Open(const CString& folder) {
  CStringArray files;
  FindFiles(folder, files, u"*.pro", false, false);
  if (files.GetSize() == 0) return false;
  const CString file = files[0];
  LoadStatusGuard status(FileNameOf(file));

  RoadProjectLimits limits;
  if (!ReadRoadProjectLimits(file, limits)) return false;
  if (Mk7RegisterCallbacksError(0, 0, &KnowsCode99, &KnowsReportedCode, &KnowsReportedCode) != 0) return false;
  int context = 0;
  if (GM_ContextCreate(&context) != 0) return false;
  m_context = context;
  // The current context is set before the project is read, so the engine calls that follow concern
  // this project.
  SetRoadEngineContext(context);

  int m1 = 0, m2 = 0, m3 = 0;
  GM_GetMaxObjects(&m1, &m2, &m3);
  // Each limit raised to what the project asks, none lowered: the project's own counts as limits
  // would leave no room for a single new record or cross-section line once it is read.
  if (limits.first > m1 || limits.second > m2 || limits.third > m3)
    GM_SetMaxObjects(0, std::max(limits.first, m1), std::max(limits.second, m2), std::max(limits.third, m3));

  int skipped = 0;
  if (GM_ReadProject(file.ToUtf8().c_str(), &skipped) != 0) {
    DropProject();
    return false;
  }

  bool unitsKnown = true;
  int units = 0, second = 0, third = 0;
  GM_GetProjectUnits(&units, &second, &third);
  if (units == 0) {
    double f = 0, c = 0, d = 0;
    GM_GetConversionFactors(0, &f, &c, &d);
    // The two feet differ by about two parts in a million, so the stored factor is matched to the
    // nearer one and not tested for equality. A tie goes to the international foot.
    SetRoadUnitCode(std::fabs(f - kInternationalFoot) <= std::fabs(f - kUsSurveyFoot) ? kRoadUnitFeet
                                                                                         : kRoadUnitSurveyFeet);
  } else if (units == 1) {
    SetRoadUnitCode(kRoadUnitMetres);
  } else {
    int v = -1;
    GM_GetUnits(&v);
    // For any other unit setting the project is accepted only when the engine's own unit is 0; its
    // lengths are then taken to be in the document's units.
    if (v == 0) SetRoadUnitCode(kRoadUnitDocument);
    else unitsKnown = false;
  }

  int roads = 0;
  GM_GetNumberRoad(&roads);
  if (roads < 1 || !unitsKnown) {
    DropProject();
    ShowMessageById(roads < 1 ? kRoadTextNoRoad : kRoadTextUnknownUnits, MB_OK);
    return false;
  }

  if (!RoadUnitsMatchDocument() && gSite.Warnings.WrongPROUnits) {
    // The question does not stop the opening: answering No only calls ClearWrongPROUnits, and
    // either way the road opens.
    if (ShowMessageById(kRoadTextWrongUnits, MB_YESNO) == IDNO) ClearWrongPROUnits();
  }

  // A single road is selected at once. With several the project opens with none selected, and the
  // caller must call SelectRoad before most queries answer.
  if (roads == 1 && !SelectRoad(0)) {
    DropProject();
    return false;
  }
  // Set last, so the path is only stored for a project that opened in full; Write uses it as its
  // target.
  m_path = file;
  return true;
}

void CVexlibRoad::Close() {
  if (m_context == 0) return;
  // The selection is released while its context still exists: its polyline and open cross-sections
  // belong to the engine and could not be freed once DropProject has destroyed it.
  GM_SetTransactionContext(m_context, this);
  GM_SetCurrPoly(0, 0);
  GM_SetCurrXsection(0, 1, -1);
  UnselectRoad();
  DropProject();
  m_path.Empty();
}

// Without asNew the project goes back to the file it was opened from and name is ignored. With
// asNew a name is required, the document's current design folder must exist, and the project is
// written to a design folder of its own under that name.
bool CVexlibRoad::Write(bool asNew, const CString* name) {
  if (!asNew) {
    // The engine's answer is the save's: a failed write must not pass as saved.
    int out = 0;
    return GM_WriteProject(0, m_path.ToUtf8().c_str(), &out) == 0;
  }
  CFSDocument* document = GetDocument();
  if (name == nullptr || document == nullptr || !marvek::FolderExists(std::filesystem::path(
                                                    document->GetCurrentDesignFolder().ToUtf8())))
    return false;
  return WriteRoadProjectAs(GetDesignFolder(document->GetSiteName(), *name), *name);
}

// ---- selection ------------------------------------------------------------------------------

void CVexlibRoad::EmptySelection(Selection& selection) {
  // Resetting the selection also clears the handle, so a second call frees nothing twice.
  if (selection.polyline != 0) {
    GM_DeleteSarnic(selection.polyline);
    GM_CloseXsections();
  }
  selection = Selection();
}

// Fills the selection step by step, so after a failure it may be half filled and the caller must
// empty it, as SelectRoad does. The message is a text id when the user should learn the reason,
// and 0 when an engine call failed.
bool CVexlibRoad::LoadSelection(Selection& selection, int roadIndex, int& message) const {
  message = 0;
  selection.roadIndex = roadIndex;
  char name[17] = {}, description[81] = {};
  int v1 = 0, v2 = 0, v3 = 0;
  if (GM_GetRoad(roadIndex, name, description, &selection.alignment, &selection.roadwayCount, &v1, &v2, &v3) != 0)
    return false;
  int out = 0;
  if (GM_OpenXsections(selection.alignment, roadIndex, &out) != 0) return false;
  int surfaces = 0;
  GM_GetNumberSurfaces(roadIndex, &surfaces);
  if (surfaces > 0) {
    int value = 0, k = 0, s1 = 0, s2 = 0;
    char layerName[17] = {};
    if (GM_GetSurface(roadIndex, 0, &value, &selection.surface, &k, &s1, &s2, layerName) == 0) {
      // The cleared flag is how this method tells SelectRoad not to look for template stations;
      // FindStationRange then sets the flag to its final value.
      if (k != 0 && selection.surface != 0) selection.templatesLocated = false;
      int layer = 0, model = 0, points = 0, v = 0;
      // The surface's layer name leads to a layer and the layer to a model. If either step fails,
      // hasTerrainModel keeps its initial value.
      if (GM_GetLayerIndex(layerName, &layer) == 0 && GM_GetDtmInfo(layer, &model, &points, &v) == 0)
        selection.hasTerrainModel = model != 0;
    }
  }
  double start = 0;
  int state = 0, value = 0, record = 0;
  char alignmentName[17] = {};
  if (GM_GetHal(selection.alignment, &start, &state, &value, &record, alignmentName) != 0) return false;
  if (state >= 1) {
    message = kRoadTextNoElements;
    return false;
  }
  double end = 0;
  if (GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &selection.polyline) != 0) {
    // A failed call must leave no handle, because a non-zero one would mark the road as selected
    // and be deleted by EmptySelection.
    selection.polyline = 0;
    return false;
  }
  double s = 0, e = 0, length = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
  int closed = 0, segments = 0, first = 0, nodes = 0;
  GM_GetHeaderSarnic(selection.polyline, &s, &e, &length, &closed, &segments, &first, &nodes, &minX, &minY, &maxX,
                     &maxY);
  // The polyline already exists here, so it is the caller's EmptySelection that frees it after
  // this refusal.
  if (nodes > kMaximumAlignmentNodes) {
    message = kRoadTextTooManyNodes;
    return false;
  }
  selection.alignmentName = FromEngineName(alignmentName);
  selection.roadName = FromEngineName(name);
  return true;
}

// Finds where the road's usable part starts and ends. The start is the earliest template if one
// lies on the alignment, else the first cross-section that can be built, else the alignment's own
// start. GetSectionAt reads m_selection, so the road must already be loaded there, which holds as
// SelectRoad passes that member itself.
bool CVexlibRoad::FindStationRange(Selection& selection, bool locateTemplates) {
  selection.startFromSections = true;
  selection.templatesLocated = true;
  const int road = selection.roadIndex;
  double first = kNullValue;
  if (locateTemplates && selection.roadwayCount > 0) {
    for (int i = 0; i < selection.roadwayCount; ++i) {
      int h = -1, vertical = -1, a = 0, b = 0, c = 0;
      char roadwayName[17] = {}, templateName[17] = {};
      double length = 0, station = 0, located = 0, value = 0;
      int number = 0, left = 0, right = 0, zone = -1;
      // Each step feeds the next: the roadway gives its alignment, its first template a length,
      // and the length a station that is then located on the road. A roadway that fails at some
      // step is left out, and the smallest station of the others is kept.
      if (GM_GetRoadway(road, i, &h, &vertical, &a, &b, &c, roadwayName) == 0 &&
          GM_GetHeaderTemplate(road, i, 0, 0, &length, &number, &left, &right, templateName) == 0 &&
          GM_LengthToStationHal(length, h, &station, &zone) == 0 &&
          GM_LocateStationRoadway(station, road, i, zone, &located, &value) == 0 &&
          (IsNull(first) || located < first))
        first = located;
    }
  }
  if (!locateTemplates || IsNull(first)) selection.templatesLocated = false;

  double start = 0, end = 0;
  int state = 0, number = 0, record = 0, tmp = 0;
  char alignmentName[17] = {};
  if (GM_GetHal(selection.alignment, &start, &state, &number, &record, alignmentName) != 0) return false;
  double from = start;
  // The polyline is computed only to learn the alignment's end and is deleted at once. The start
  // goes in as a copy, since the call takes its address and the original is needed below.
  if (GM_ComputeSarnicRec(record, 1, 0.0, &from, &end, &tmp) == 0) GM_DeleteSarnic(tmp);

  double rangeStart = kNullValue;
  if (!IsNull(first)) {
    // A template before the alignment's start is moved up to it. For an alignment from 100 to 500,
    // a template at 50 gives 100, one at 120 gives 120, and one at 600 lies beyond the end, so the
    // sections are tried instead.
    const double c = std::max(first, start);
    if (end >= c) rangeStart = c;
  }
  if (IsNull(rangeStart)) {
    double station = start, found = 0, length = 0;
    int zone = kFirstZone, foundZone = 0, value = 0, index = -1, mode = kFindFrom;
    while (GM_FindXsection(station, zone, mode, &found, &length, &foundZone, &value, &index) == 0 && index >= 0) {
      // A section in the engine's list is not enough: GetSectionAt must also return an object for
      // it, or the walk goes on to the next.
      if (GetSectionAt(found, foundZone)) {
        rangeStart = length;
        break;
      }
      // The index goes back to -1 so that a call which finds nothing ends the loop and does not
      // pass off the last index as a new find.
      station = found, zone = foundZone, mode = kFindAfter, index = -1;
    }
    if (IsNull(rangeStart)) {
      rangeStart = start;
      // Tells users of the selection that the start is merely the alignment's own and that no
      // template or section backs it.
      selection.startFromSections = false;
    }
  }
  selection.startLength = RoadUnitsToMetres(rangeStart);
  selection.endLength = RoadUnitsToMetres(end);
  return true;
}

void CVexlibRoad::UnselectRoad() {
  if (m_selection.polyline == 0) return;
  // Cached sections belong to the road being dropped. The cache is matched by station and zone
  // alone, so they could otherwise be returned for another road.
  ClearCrossSectionCache();
  EmptySelection(m_selection);
}

bool CVexlibRoad::SelectRoad(int roadIndex) {
  UnselectRoad();
  // UnselectRoad returns early when there is no polyline, so this call resets any fields left from
  // an earlier attempt.
  EmptySelection(m_selection);
  int message = 0;
  bool locate = true;
  if (!LoadSelection(m_selection, roadIndex, message)) {
    EmptySelection(m_selection);
    if (message != 0) ShowMessageById(message, MB_OK);
    return false;
  }
  locate = m_selection.templatesLocated;
  // Cleared before the search and again after it, so only sections asked for after the selection
  // is complete stay in the cache.
  ClearCrossSectionCache();
  if (!FindStationRange(m_selection, locate)) {
    EmptySelection(m_selection);
    return false;
  }
  ClearCrossSectionCache();
  return true;
}

bool CVexlibRoad::GetRoadIndex(int& index) const {
  if (m_selection.polyline == 0) return false;
  index = m_selection.roadIndex;
  return true;
}

bool CVexlibRoad::GetAlignmentHandle(int& handle) const {
  if (m_selection.polyline == 0) return false;
  handle = m_selection.alignment;
  return true;
}

// Reads the roadway from the engine each time. The handle is written once the roadway is found,
// even when it is negative, so false together with a negative handle means that the roadway has no
// profile.
bool CVexlibRoad::GetProfileHandle(int& handle, int roadway) const {
  int h = -1, vertical = -1, a = 0, b = 0, c = 0;
  char name[17] = {};
  if (GM_GetRoadway(m_selection.roadIndex, roadway, &h, &vertical, &a, &b, &c, name) != 0) return false;
  handle = vertical;
  return vertical >= 0;
}

int CVexlibRoad::GetRoadCount() const {
  int count = 0;
  GM_GetNumberRoad(&count);
  return count;
}

// Works without a selected road, so the names can be listed before one is chosen.
bool CVexlibRoad::GetRoadName(int index, CString& name) const {
  char buffer[17] = {}, description[81] = {};
  int alignment = 0, roadways = 0, v1 = 0, v2 = 0, v3 = 0;
  if (GM_GetRoad(index, buffer, description, &alignment, &roadways, &v1, &v2, &v3) != 0) return false;
  name = FromEngineName(buffer);
  return true;
}

double CVexlibRoad::GetAlignmentStart() const {
  double start = 0;
  int state = 0, value = 0, record = 0;
  char name[17] = {};
  if (GM_GetHal(m_selection.alignment, &start, &state, &value, &record, name) != 0) return kNullValue;
  return RoadUnitsToMetres(start);
}

void CVexlibRoad::GetAlignmentNodes(std::vector<CKeyPoint>& nodes) const {
  if (m_selection.polyline == 0) return;
  int copy = 0;
  if (GM_CopySarnic(m_selection.polyline, &copy) != 0) return;
  const std::vector<CKeyPoint> found = PolylineNodes(copy);
  // The nodes are added after those already in the caller's vector, which is not cleared.
  nodes.insert(nodes.end(), found.begin(), found.end());
  GM_DeleteSarnic(copy);
}

// ---- stations -------------------------------------------------------------------------------

bool CVexlibRoad::LengthToStation(double length, double& station, int& zone) const {
  // A station is only complete with its zone, because station equations can make the same number
  // occur twice along a road. Both outputs are written only on success, which is why
  // LengthToStationOrNull sets them to null after a failure.
  if (m_selection.polyline == 0) return false;
  double s = 0;
  int z = -1;
  if (GM_LengthToStationHal(MetresToRoadUnits(length), m_selection.alignment, &s, &z) != 0) return false;
  station = RoadUnitsToMetres(s);
  zone = z;
  return true;
}

bool CVexlibRoad::StationToLength(double station, int zone, double& length) const {
  if (m_selection.polyline == 0) return false;
  double l = 0;
  if (GM_StationToLengthHal(MetresToRoadUnits(station), zone, m_selection.alignment, &l) != 0) return false;
  length = RoadUnitsToMetres(l);
  return true;
}

bool CVexlibRoad::LengthToStationOrNull(double length, double& station, int& zone) const {
  if (LengthToStation(length, station, zone)) return true;
  station = kNullValue;
  zone = -1;
  return false;
}

bool CVexlibRoad::StationToLengthOrNull(double station, int zone, double& length) const {
  if (StationToLength(station, zone, length)) return true;
  length = kNullValue;
  return false;
}

int CVexlibRoad::GetEquationCount() const {
  int count = 0;
  if (m_selection.polyline == 0 || GM_GetNumberEquations(m_selection.alignment, &count) != 0) return 0;
  return count;
}

bool CVexlibRoad::GetStationEquation(int index, double* back, double* ahead) const {
  double scratch = 0;
  // The engine fills back and ahead directly, so they stay in road units.
  return m_selection.polyline != 0 && GM_GetStationEquation(m_selection.alignment, index, back, ahead, &scratch) == 0;
}

// ---- places on the road ---------------------------------------------------------------------

bool CVexlibRoad::GetExtents(Extents2D& box) const {
  if (m_selection.polyline == 0) return false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (GM_GetSarnicExtents(m_selection.polyline, &minX, &minY, &maxX, &maxY) != 0) return false;
  // The road's corners are added to the caller's box, so one box can gather several extents.
  box.AddPoint(RoadUnitsToMetres(minX), RoadUnitsToMetres(minY));
  box.AddPoint(RoadUnitsToMetres(maxX), RoadUnitsToMetres(maxY));
  return true;
}

bool CVexlibRoad::GetLocationAtLength(double length, CLocation& location, double& direction) const {
  // A null length sets the outputs to null, while the other failures return false and leave them
  // as they were.
  if (IsNull(length)) {
    location = CLocation(kNullValue, kNullValue, kNullValue);
    direction = kNullValue;
    return false;
  }
  if (m_selection.polyline == 0) return false;
  double station = 0, along = 0, x = 0, y = 0, s = 0, dx = 0, dy = 0;
  int zone = -1;
  // The length is turned into a station and back, and the result is used for both the plan
  // position and the elevation, so the two describe the same place.
  if (GM_LengthToStationHal(MetresToRoadUnits(length), m_selection.alignment, &station, &zone) != 0 ||
      GM_StationToLengthHal(station, zone, m_selection.alignment, &along) != 0 ||
      GM_LocateStationOnSarnic(m_selection.polyline, along, &x, &y, &s, &dx, &dy) != 0)
    return false;
  direction = Angle(dx, dy);
  location.x = RoadUnitsToMetres(x);
  location.y = RoadUnitsToMetres(y);
  // The elevation comes from the first roadway's profile and stays null without one. A missing
  // profile does not fail the call, as the position in plan is still good.
  location.z = kNullValue;
  int vertical = -1;
  int record = 0, p = 0, q = 0;
  if (GetProfileHandle(vertical, 0) && GM_GetVal(vertical, &record, &p, &q) == 0) {
    double z = kEngineNullValue, grade = 0;
    GM_ComputeGradeVal(record, along, &p, &z, &grade);
    location.z = RoadUnitsToMetres(z);
  }
  return true;
}

bool CVexlibRoad::GetLengthOffset(const CLocation& point, double& length, double& offset) const {
  if (m_selection.polyline == 0) return false;
  double o = kEngineNullValue, station = kEngineNullValue, l = 0;
  int zone = -1;
  if (GM_LocatePointSarnicHal(MetresToRoadUnits(point.x), MetresToRoadUnits(point.y), m_selection.alignment, &o,
                              &station, &zone) != 0 ||
      GM_StationToLengthHal(station, zone, m_selection.alignment, &l) != 0)
    return false;
  length = RoadUnitsToMetres(l);
  offset = RoadUnitsToMetres(o);
  return true;
}

// Measures from any alignment by its engine handle, so no road need be selected.
bool CVexlibRoad::GetOffsetFromAlignment(const CLocation& point, int alignment, double& offset) const {
  double o = kEngineNullValue, station = kEngineNullValue;
  int zone = -1;
  if (GM_LocatePointSarnicHal(MetresToRoadUnits(point.x), MetresToRoadUnits(point.y), alignment, &o, &station,
                              &zone) != 0)
    return false;
  offset = RoadUnitsToMetres(o);
  return true;
}

double CVexlibRoad::GetDesignElevation(const CLocation& point) const {
  // The comparisons are negated so that a NaN coordinate is refused as well: NaN > -9.99e7 is
  // false, and the negation makes the test succeed.
  if (!(point.x > -9.99e7) || !(point.y > -9.99e7) || m_selection.polyline == 0) return kNullValue;
  double offset = kEngineNullValue, station = kEngineNullValue;
  int zone = -1;
  if (GM_LocatePointSarnicHal(MetresToRoadUnits(point.x), MetresToRoadUnits(point.y), m_selection.alignment,
                              &offset, &station, &zone) != 0)
    return kNullValue;
  // Station and zone go on unconverted, as GetSectionAt wants road units, but the offset becomes
  // metres for the section object.
  const ZtRefPtr<CRoadXSection> section = GetSectionAt(station, zone);
  CLocation at;
  if (!section || !section->PointAtOffset(RoadUnitsToMetres(offset), at)) return kNullValue;
  return at.z;
}

// ---- cross-sections -------------------------------------------------------------------------

ZtRefPtr<CRoadXSection> CVexlibRoad::GetSectionAt(double station, int zone) const {
  if (m_selection.polyline == 0) return {};
  // The cache has no lock of its own, so only the UI thread reads or fills it; other threads build
  // a new section at each call.
  const bool ui = IsUiThread();
  if (ui) {
    for (std::size_t i = 0; i < m_cache.size(); ++i) {
      CacheEntry& entry = m_cache[i];
      if (!entry.section || entry.zone != zone || std::fabs(entry.station - station) > kSameStation) continue;
      // The entry is copied before the shift overwrites its place. With A, B, C, D and a hit on C,
      // the order becomes C, A, B, D, and D stays the next to be dropped.
      CacheEntry hit = entry;
      for (std::size_t j = i; j > 0; --j) m_cache[j] = m_cache[j - 1];
      m_cache[0] = hit;
      return hit.section;
    }
  }
  SectionFactory factory;
  {
    std::lock_guard<std::mutex> hold(FactoryLock());
    // The factory is copied under the lock and called after its release. A slow factory then holds
    // up nobody, and one that calls SetSectionFactory does not block on a lock its own thread
    // holds.
    factory = Factory();
  }
  if (!factory) return {};
  double length = 0, x = 0, y = 0, s = 0, dx = 0, dy = 0;
  if (GM_StationToLengthHal(station, zone, m_selection.alignment, &length) != 0 ||
      GM_LocateStationOnSarnic(m_selection.polyline, length, &x, &y, &s, &dx, &dy) != 0)
    return {};
  RoadSectionRequest request;
  request.alignment = m_selection.alignment;
  request.hasTerrainModel = m_selection.hasTerrainModel;
  request.station = station;
  request.zone = zone;
  request.direction = std::atan2(dy, dx);
  ZtRefPtr<CRoadXSection> section = factory(*this, request);
  // An empty result is not cached, so the next request for that station tries the factory again.
  if (!section || !ui) return section;
  // The newest first: the entries move back one place and the last, the least recently used,
  // is released (filling the first empty entry instead would let the fifth section evict the
  // newest of the four).
  for (std::size_t j = m_cache.size() - 1; j > 0; --j) m_cache[j] = m_cache[j - 1];
  m_cache[0] = CacheEntry{section, station, zone};
  return section;
}

ZtRefPtr<CRoadXSection> CVexlibRoad::GetSectionAtLength(double length) const {
  if (m_selection.polyline == 0) return {};
  double station = 0;
  int zone = -1;
  if (GM_LengthToStationHal(MetresToRoadUnits(length), m_selection.alignment, &station, &zone) != 0) return {};
  return GetSectionAt(station, zone);
}

ZtRefPtr<CRoadCrossSection> CVexlibRoad::GetCrossSectionAt(double station) const {
  // The argument is handled as a length along the road in metres, whatever its name says.
  return ZtRefPtr<CRoadCrossSection>(GetSectionAtLength(station).Get());
}

void CVexlibRoad::ClearCrossSectionCache() {
  for (CacheEntry& entry : m_cache) entry = CacheEntry();
}

int CVexlibRoad::GetCrossSectionCount() const {
  int count = 0;
  GM_NumberXsections(&count);
  return count;
}

void CVexlibRoad::CreateCrossSectionLines() {
  if (m_selection.polyline == 0) return;
  double start = 0, end = 0;
  int state = 0, value = 0, record = 0, zone = -1;
  char name[17] = {};
  if (GM_GetHal(m_selection.alignment, &start, &state, &value, &record, name) != 0) return;
  // The lines run from the alignment's start station to the station at the selection's end length,
  // with the left and right widths taken from the engine's settings.
  if (GM_LengthToStationHal(MetresToRoadUnits(m_selection.endLength), m_selection.alignment, &end, &zone) != 0)
    return;
  int first = 0, fourth = 0, fifth = 0, sixth = 0;
  double left = 0, right = 0;
  GM_GetXSettings(&first, &left, &right, &fourth, &fifth, &sixth);
  GM_CreateXlinesAtHalPts(start, end, left, right, 0, record, -1);
}

void CVexlibRoad::CreateCrossSectionLineAt(double length) {
  if (m_selection.polyline == 0) return;
  double station = 0, found = 0, foundLength = 0;
  int zone = -1, foundZone = 0, value = 0, index = -1;
  if (GM_LengthToStationHal(MetresToRoadUnits(length), m_selection.alignment, &station, &zone) != 0) return;
  // An answer of 0 means that a section already stands at this station, so no second one is made
  // there.
  if (GM_FindXsection(station, zone, kFindAt, &found, &foundLength, &foundZone, &value, &index) == 0) return;
  double start = 0;
  int state = 0, number = 0, record = 0;
  char name[17] = {};
  if (GM_GetHal(m_selection.alignment, &start, &state, &number, &record, name) != 0) return;
  int first = 0, fourth = 0, fifth = 0, sixth = 0, out = 0;
  double left = 0, right = 0;
  GM_GetXSettings(&first, &left, &right, &fourth, &fifth, &sixth);
  GM_CreateXlineAtStation(station, left, right, 0, record, -1, &out);
}

void CVexlibRoad::DeleteCrossSectionAt(double length) {
  double station = 0;
  int zone = -1;
  if (m_selection.polyline == 0 ||
      GM_LengthToStationHal(MetresToRoadUnits(length), m_selection.alignment, &station, &zone) != 0)
    return;
  GM_DeleteXsection(station, zone, 1, 1);
  // Without this a deleted section could still be returned from the cache.
  ClearCrossSectionCache();
}

void CVexlibRoad::DeleteAllCrossSections() {
  if (m_selection.polyline == 0) return;
  double station = kLowest;
  int zone = kFirstZone;
  for (;;) {
    double found = 0, length = 0;
    int foundZone = 0, value = 0, index = -1;
    if (GM_FindXsection(station, zone, kFindAfter, &found, &length, &foundZone, &value, &index) != 0) break;
    double at = kEngineNullValue;
    if (GM_StationToLengthHal(found, foundZone, m_selection.alignment, &at) == 0)
      DeleteCrossSectionAt(RoadUnitsToMetres(at));
    // The walk moves on by station and not by index, so it carries on correctly after the section
    // it stood on is gone, and it still advances when a deletion did not take place.
    station = found, zone = foundZone;
  }
}

// ---- entities -------------------------------------------------------------------------------

bool CVexlibRoad::GetAlignmentEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int roadIndex,
                                       bool subgrade) const {
  entities.clear();
  int polyline = 0;
  bool temporary = false;
  // Both -1 and the selected road's own index use the polyline already held. With no selection, -1
  // gives handle 0 and the method returns false.
  if (roadIndex == -1 || (m_selection.polyline != 0 && roadIndex == m_selection.roadIndex)) {
    polyline = m_selection.polyline;
  } else {
    // Another road: its alignment's polyline only, so that the selected road's open
    // cross-sections stay open.
    char name[17] = {}, description[81] = {}, alignmentName[17] = {};
    int alignment = 0, roadways = 0, v1 = 0, v2 = 0, v3 = 0, state = 0, value = 0, record = 0;
    double start = 0, end = 0;
    if (GM_GetRoad(roadIndex, name, description, &alignment, &roadways, &v1, &v2, &v3) != 0 ||
        GM_GetHal(alignment, &start, &state, &value, &record, alignmentName) != 0 || state >= 1 ||
        GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &polyline) != 0)
      return false;
    temporary = true;
  }
  if (polyline == 0) return false;
  std::unique_ptr<CDxfPLine> line = PlanPolyline(polyline);
  // Deleted before the null test below, so a temporary polyline is freed on both paths; the
  // selected road's own must stay.
  if (temporary) GM_DeleteSarnic(polyline);
  if (!line) return false;
  // Dashes need both the caller's request and the work order's subgrade setting to be non-zero.
  if (subgrade && gWorkOrder.Roadway.Subgrade != 0) line->SetDashed(true);
  entities.push_back(std::move(line));
  return true;
}

namespace {

// Holds the engine busy for a walk.
struct EngineBusy {
  EngineBusy() { IncrementEngineBusyCount(); }
  ~EngineBusy() { DecrementEngineBusyCount(); }
};

void AddRoadwayEntities(const CRoadwayXSection& roadway, std::vector<std::unique_ptr<CDxf2dEntity>>& entities) {
  ZtRefPtrArray<CRoadXSectionNode> nodes;
  roadway.CollectNodes(nodes, true, true);
  const int count = static_cast<int>(nodes.GetSize());
  for (int i = 0; i < count; ++i) {
    auto circle = std::make_unique<CDxfCircle>();
    circle->m_centre = nodes[i]->worldPos;
    circle->m_radius = kNodeRadius;
    circle->SetColour(kNodeColour);
    entities.push_back(std::move(circle));
  }
  // One straight line joins the first and last nodes and shows the roadway's full width; a single
  // node gets only its circle.
  if (count > 1) {
    auto line = std::make_unique<CDxfPLine>();
    const CLocation& a = nodes[0]->worldPos;
    const CLocation& b = nodes[count - 1]->worldPos;
    line->AddVertex(a.x, a.y, a.z, 0.0);
    line->AddVertex(b.x, b.y, b.z, 0.0);
    line->SetColour(kRoadwayLineColour);
    entities.push_back(std::move(line));
  }
}

}  // namespace

bool CVexlibRoad::GetCrossSectionEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities,
                                          bool showProgress) const {
  EngineBusy busy;
  if (m_selection.polyline == 0) return false;
  const int count = GetCrossSectionCount();
  std::unique_ptr<CCancelDialog> progress;
  if (showProgress) {
    progress = std::make_unique<CCancelDialog>();
    // If the window cannot be created the walk carries on without progress, and so without a way
    // to cancel.
    if (!progress->CreateById(kRoadTextSectionsTitle, kRoadTextSectionsMessage, true, 0, count)) progress.reset();
    else progress->SetProgress(0);
  }
  entities.clear();
  // Keeps the progress updates below 50: 200 sections give a step of 5 and 40 updates, and 30
  // sections give a step of 1. The added 1 also keeps the step from being 0, by which k could not
  // be divided.
  const int step = count / 50 + 1;
  double station = kLowest;
  int zone = kFirstZone, k = 0;
  for (;;) {
    double found = 0, length = 0;
    int foundZone = 0, value = 0, index = -1;
    if (GM_FindXsection(station, zone, kFindAfter, &found, &length, &foundZone, &value, &index) != 0) break;
    // Moved on before the section is tested, so one that cannot be built is skipped and not found
    // again.
    station = found, zone = foundZone;
    const ZtRefPtr<CRoadXSection> section = GetSectionAt(found, foundZone);
    ++k;
    if (progress && k % step == 0) {
      progress->SetProgress(k);
      if (progress->CheckCancel()) {
        // Cancelling empties the list, so the caller never gets the sections of half a road; false
        // then stands for a cancel or for no selected road.
        entities.clear();
        progress->DestroyWindow();
        return false;
      }
    }
    if (!section) continue;
    ZtRefPtrArray<CRoadwayXSection> roadways;
    section->CollectRoadways(roadways);
    for (int r = 0; r < static_cast<int>(roadways.GetSize()); ++r) AddRoadwayEntities(*roadways[r], entities);
  }
  if (progress) progress->DestroyWindow();
  return true;
}

void CVexlibRoad::GetHorizontalEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities) const {
  GetAlignmentEntities(entities, -1);
}

// ---- templates and the project --------------------------------------------------------------

int CVexlibRoad::GetTemplateCount() const {
  // The leading :: is needed because the member function hides the free function of the same name.
  // No selected road gives -1, which differs from a road with 0 templates.
  return m_selection.polyline == 0 ? -1 : ::GetTemplateCount(m_selection.roadIndex);
}

bool CVexlibRoad::GetTemplate(int index, double& length, CString& name) const {
  return m_selection.polyline != 0 && GetTemplateHeader(length, name, m_selection.roadIndex, index);
}

bool CVexlibRoad::GetPreviousTemplate(double length, double& found, CString& name) const {
  return m_selection.polyline != 0 &&
         ::GetPreviousTemplate(found, name, length, m_selection.roadIndex, m_selection.alignment);
}

bool CVexlibRoad::GetNextTemplate(double length, double& found, CString& name) const {
  return m_selection.polyline != 0 && ::GetNextTemplate(found, name, length, m_selection.roadIndex, m_selection.alignment);
}

// Returns the index of the first template that matches, which need not be the nearest, and
// replaces length with that template's own. With no tolerance, templates at 100 and 200 and a
// length of 200.0004, it returns 1 and sets length to 200. Without a match it returns -1, leaving
// name empty and length unchanged.
int CVexlibRoad::FindTemplateNear(double& length, CString& name, double tolerance) const {
  name.Empty();
  if (m_selection.polyline == 0) return -1;
  CLocation at;
  double direction = 0;
  GetLocationAtLength(length, at, direction);
  const int count = ::GetTemplateCount(m_selection.roadIndex);
  for (int i = 0; i < count; ++i) {
    double s = 0;
    CString templateName;
    if (!GetTemplateHeader(s, templateName, m_selection.roadIndex, i)) continue;
    bool match = false;
    if (tolerance > 0) {
      CLocation there;
      double d = 0;
      // A positive tolerance is a distance in plan between the two places in metres, so on a bend
      // it is shorter than the length along the road.
      match = GetLocationAtLength(s, there, d) && std::hypot(there.x - at.x, there.y - at.y) < tolerance;
    } else {
      match = std::fabs(s - length) < kTemplateTolerance;
    }
    if (match) {
      length = s;
      name = templateName;
      return i;
    }
  }
  return -1;
}

bool CVexlibRoad::IsWrittenByProgram() const {
  char variable[17] = {}, value[17] = {};
  std::memcpy(variable, kProgramVariable, sizeof kProgramVariable);
  // Starting at -1 makes a project without the variable answer false when the call leaves the type
  // alone.
  int type = -1;
  GM_GetStringProjVar(variable, 17, &type, value);
  return type == 3;
}

// ---- the program's road objects -------------------------------------------------------------

namespace {

std::unique_ptr<CRoadEngine> MakeRoadForProject(const CString& designFolder) {
  // Null tells the caller that the folder has no road project. The object returned is not open
  // yet; Open must still be called on it.
  if (!FolderHasRoadProject(designFolder)) return nullptr;
  return std::make_unique<CVexlibRoad>();
}

}  // namespace

// Keeps the factory it replaces and puts it back when destroyed, so nested installers must go in
// the reverse order of their making, or an older factory would come back too early.
RoadProjectFactoryInstaller::RoadProjectFactoryInstaller() : m_previous(SetRoadProjectFactory(&MakeRoadForProject)) {}

RoadProjectFactoryInstaller::~RoadProjectFactoryInstaller() { SetRoadProjectFactory(m_previous); }
