/*
 * Stores each field-work value under one lock and then, with that lock released, wakes the bars
 * and laser displays that show it. Almost every setter has this shape: a short locked block, then
 * a call to Wake that lists the events and the owner rule. The callbacks read the new value back
 * through the getters, which take the values lock themselves. Navigation has a step in between,
 * where the guidance is computed from a private copy and then merged into the record.
 */
#include "app/fieldwork/FieldWorkValues.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "app/ui/InstrumentHooks.h"

using marvek::CriticalSectionLock;
using namespace marvek::fieldwork;

namespace {

// The sector number is added to this id, so the texts must stay consecutive and in sector order:
// sector 2 loads 5045.
constexpr unsigned kFirstSectorText = 5043;  // eight texts clockwise from north
constexpr int kLastSector = 7;

// Azimuths are shown counter-clockwise (the display axes' settings 3 and 4).
bool CountsCounterClockwise() {
  const int setting = GetCurrentUnitContext().GetGridDirection();
  return setting == 3 || setting == 4;
}

// The compass sector (0 north, clockwise) of the direction from one position to another.
int SectorOf(double mathAngle) {
  // Turns an angle measured from the east axis into one measured from north. The sectors are 45
  // degrees wide and centred on their directions, hence the added 22.5: 350 degrees becomes 372.5,
  // wraps to 12.5 and gives sector 0, while 30 becomes 52.5 and gives sector 1.
  const double azimuth = NormalizeAngle(kHalfPi - AzimuthToDisplay(mathAngle));
  const int sector = static_cast<int>(std::floor(NormalizeAngle(azimuth + kPi / 8.0) / (kPi / 4.0)));
  // Rounding just below a full turn could give 8, which would run past the eighth text.
  return std::min(sector, kLastSector);
}

}  // namespace

CFieldWorkValues::CFieldWorkValues() = default;
CFieldWorkValues::~CFieldWorkValues() = default;

// Takes the field by reference so that it is loaded only once the lock is held; passed by value,
// it would be read before locking.
double CFieldWorkValues::Read(const double& field) {
  CriticalSectionLock lock(m_valuesLock);
  return field;
}

// Callers must have released the values lock first, because the callbacks run here under the
// subscriber lock and take the values lock to read.
void CFieldWorkValues::Wake(std::initializer_list<UINT> events, bool each, OwnerEvents owners) {
  CriticalSectionLock lock(m_subscriberLock);
  // A callback may register or remove bars: the list is walked by index and read again.
  for (std::size_t i = 0; i < m_subscribers.size(); ++i) {
    // A copy, because a registration made inside the callback can reallocate the vector. The bar
    // itself must outlive its callback, since the event loop may still ask it about the next
    // event.
    const Subscriber subscriber = m_subscribers[i];
    if (!subscriber.bar || !subscriber.bar->GetSafeHwnd() || !subscriber.callback) continue;
    for (UINT event : events) {
      if (!subscriber.bar->WantsEvent(event)) continue;
      subscriber.callback(event, subscriber.bar);
      // Makes the order of the events a priority: a bar that accepts several gets only the first
      // one listed.
      if (!each) break;
    }
  }
  if (owners == OwnerEvents::None) return;
  // Here -1 stands for both displays. Otherwise display mode 2 calls only the laser bar, 1 only
  // the laser text, and other modes neither.
  const int mode = owners == OwnerEvents::Always ? -1 : CutFillModeTolerances().GetDisplayMode();
  if ((mode == -1 || mode == 2) && m_laserBarOwner && m_laserBarCallback)
    m_laserBarCallback(kEventLaserBar, m_laserBarOwner);
  if ((mode == -1 || mode == 1) && m_laserTextOwner && m_laserTextCallback)
    m_laserTextCallback(kEventLaserText, m_laserTextOwner);
}

// ---- setters ----

void CFieldWorkValues::SetCutFill(double value) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_cutFill = value;
  }
  // The empty event list calls no bar; only the laser display chosen by the display mode is told.
  Wake({}, false, OwnerEvents::ByDisplayMode);
}

// Wakes nobody, so a caller that wants the value shown at once must store it before calling a
// setter that does wake the bars.
void CFieldWorkValues::SetReferenceCutFill(double value) {
  CriticalSectionLock lock(m_valuesLock);
  m_referenceCutFill = value;
}

void CFieldWorkValues::SetAheadBackInOut(double aheadBack, double inOut) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_aheadBack = aheadBack;
    m_inOut = inOut;
  }
  Wake({kEventAheadBackInOut}, false, OwnerEvents::None);
}

void CFieldWorkValues::SetMeasuredElevation(double z) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_measuredElevation = z;
  }
  // Both laser displays are called here, whatever the display mode.
  Wake({kEventCutFillMeasured}, false, OwnerEvents::Always);
}

void CFieldWorkValues::SetVerticalOffset(double offset, bool flag) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_verticalOffset = offset;
    m_verticalOffsetFlag = flag ? 1 : 0;
  }
  Wake({kEventSpareSecond, kEventCutFillDesign, kEventCutFillReference, kEventThicknessDesign,
        kEventThicknessReference},
       false, OwnerEvents::ByDisplayMode);
}

void CFieldWorkValues::SetStationOffset(ZtRefPtr<CAlignment> alignment, double station, double offset) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_station = station;
    m_offset = offset;
    m_stationAlignment = alignment;  // the argument holds its own reference for the call
  }
  Wake({kEventStationOffset}, false, OwnerEvents::None);
}

void CFieldWorkValues::SetNavigation(bool gridGuidance, const CLocation& current, const CLocation& target) {
  FieldWorkGuidance guidance;
  {
    CriticalSectionLock lock(m_valuesLock);
    m_guidance.gridGuidance = gridGuidance ? 1 : 0;
    m_guidance.current = current;
    m_guidance.target = target;
    // The copy carries the previous results too, so fields that the new computation does not set
    // keep their earlier values.
    guidance = m_guidance;
  }
  // Runs without the values lock, so readers are not held up by the instrument queries and the
  // text loading.
  guidance = ComputeGuidance(guidance);
  {
    CriticalSectionLock lock(m_valuesLock);
    // The positions stored last stay; the guidance is that of the positions given here.
    const CLocation storedCurrent = m_guidance.current, storedTarget = m_guidance.target;
    const BYTE storedFlag = m_guidance.gridGuidance;
    m_guidance = guidance;
    m_guidance.current = storedCurrent;
    m_guidance.target = storedTarget;
    m_guidance.gridGuidance = storedFlag;
  }
  // A bar that accepts both events is called twice, once for each.
  Wake({kEventNavigation, kEventNavigationElevation}, true, OwnerEvents::None);
}

void CFieldWorkValues::SetNavigation(const CLocation& current, const CLocation& target) {
  SetNavigation(false, current, target);
}

void CFieldWorkValues::SetDesignElevation(double z) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_designElevation = z;
  }
  Wake({kEventCutFillDesign, kEventThicknessDesign}, false, OwnerEvents::ByDisplayMode);
}

void CFieldWorkValues::SetDesignThickness(double value) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_designThickness = value;
  }
  // The reference event comes first here, while SetVerticalOffset lists the design event first.
  // Reordering either list changes which event a bar accepting both receives.
  Wake({kEventThicknessReference, kEventThicknessDesign}, false, OwnerEvents::None);
}

void CFieldWorkValues::SetReferenceSurfaceElevation(double z) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_referenceElevation = z;
  }
  Wake({kEventThicknessReference, kEventCutFillReference}, false, OwnerEvents::None);
}

void CFieldWorkValues::SetComparisonElevation(double value) {
  {
    CriticalSectionLock lock(m_valuesLock);
    m_comparisonValue = value;
  }
  Wake({kEventCutFillThickness}, false, OwnerEvents::None);
}

// ---- guidance ----

FieldWorkGuidance CFieldWorkValues::ComputeGuidance(FieldWorkGuidance g) const {
  const CLocation& current = g.current;
  const CLocation& target = g.target;
  g.instrument = 0;
  if (marvek::ui::InstrumentHooksInUse().HasTsConnection()) {
    g.instrument = 1;
    if (!CTsManager::HasStation()) return g;
    const CLocation instrument = CTsManager::Station();
    if (!instrument.IsValid()) return g;
    if (!current.IsValid()) {
      g.instrumentDistance = DistanceToPoint(target);
      g.circleReading = CircleReadingToPoint(target);
    } else if (target.IsValid()) {
      ComputeLineOffsets(instrument, target, current, g.alongSightOffset, g.acrossSightOffset);
      // A null offset is left alone so that readers still recognise it; a valid 0.25 becomes
      // -0.25.
      if (CountsCounterClockwise() && IsValidValue(g.acrossSightOffset)) g.acrossSightOffset = -g.acrossSightOffset;
    } else {
      g.alongSightOffset = kNullValue;
      g.acrossSightOffset = kNullValue;
    }
    return g;
  }
  if (g.gridGuidance) {
    if (current.IsValid() && target.IsValid()) {
      // Positive means the target lies further north: from y 100.0 to y 103.5 gives 3.5.
      g.northDifference = target.y - current.y;
      g.eastDifference = target.x - current.x;
    }
    return g;
  }
  double angle = kNullValue;
  // With an invalid position Inverse2D is not called, so the angle stays null and selects the
  // "---" branch below.
  const double distance = current.IsValid() && target.IsValid() ? Inverse2D(target, current, angle) : 0.0;
  if (IsValidValue(angle)) {
    g.directionText = LoadResString(kFirstSectorText + static_cast<unsigned>(SectorOf(angle)));
    g.targetDistance = distance;
  } else {
    // Unknown or coincident positions give no direction.
    g.directionText = u"---";
    g.targetDistance = 0.0;
  }
  return g;
}

// ---- registration ----

void CFieldWorkValues::AddBarCallback(BarCallback callback, CFSCompoundToolBar* bar) {
  CriticalSectionLock lock(m_subscriberLock);
  m_subscribers.push_back({callback, bar});
}

BOOL CFieldWorkValues::RemoveBarCallback(CFSCompoundToolBar* bar) {
  // Waits for a wake running on another thread to finish. The list holds plain pointers, so a bar
  // must be removed, once per registration, before it is destroyed.
  CriticalSectionLock lock(m_subscriberLock);
  const auto it =
      std::find_if(m_subscribers.begin(), m_subscribers.end(), [bar](const Subscriber& s) { return s.bar == bar; });
  if (it == m_subscribers.end()) return FALSE;
  m_subscribers.erase(it);
  return TRUE;
}

// Passing a null owner or callback switches the display's events off, which must happen before the
// owner is destroyed.
void CFieldWorkValues::SetLaserBarOwner(void* owner, OwnerCallback callback) {
  CriticalSectionLock lock(m_subscriberLock);
  m_laserBarOwner = owner;
  m_laserBarCallback = callback;
}

void CFieldWorkValues::SetLaserTextOwner(void* owner, OwnerCallback callback) {
  CriticalSectionLock lock(m_subscriberLock);
  m_laserTextOwner = owner;
  m_laserTextCallback = callback;
}

// The context must have been converted to void* from a CFSCompoundToolBar pointer, because the
// cast back makes no adjustment for a derived type.
void CFieldWorkValues::Subscribe(Callback callback, void* context) {
  AddBarCallback(callback, static_cast<CFSCompoundToolBar*>(context));
}

BOOL CFieldWorkValues::Unsubscribe(void* context) { return RemoveBarCallback(static_cast<CFSCompoundToolBar*>(context)); }

// ---- readers: every value is copied under the values lock ----

ZtRefPtr<CAlignment> CFieldWorkValues::GetStationAlignment() {
  // The reference is counted under the lock, so a setter replacing the alignment on another thread
  // cannot release it in between.
  CriticalSectionLock lock(m_valuesLock);
  return m_stationAlignment;
}

FieldWorkGuidance CFieldWorkValues::GetGuidance() {
  // One lock covers the whole copy, so its fields cannot change halfway through.
  CriticalSectionLock lock(m_valuesLock);
  return m_guidance;
}

void CFieldWorkValues::GetNavigation(CLocation& current, CLocation& target, BYTE& gridGuidance) {
  CriticalSectionLock lock(m_valuesLock);
  current = m_guidance.current;
  target = m_guidance.target;
  gridGuidance = m_guidance.gridGuidance;
}

ZtRefPtr<ZtRefCount> CFieldWorkValues::GetStationOffsetRecord() { return GetStationAlignment(); }
double CFieldWorkValues::GetAheadBack() { return Read(m_aheadBack); }
double CFieldWorkValues::GetInOut() { return Read(m_inOut); }
double CFieldWorkValues::GetStation() { return Read(m_station); }
double CFieldWorkValues::GetOffset() { return Read(m_offset); }
double CFieldWorkValues::GetCutFill() { return Read(m_cutFill); }
double CFieldWorkValues::GetReferenceCutFill() { return Read(m_referenceCutFill); }
double CFieldWorkValues::GetDesignElevation() { return Read(m_designElevation); }
double CFieldWorkValues::GetReferenceSurfaceElevation() { return Read(m_referenceElevation); }
// Reads the same field as GetDesignThickness; the two names serve the bar interface and direct
// callers. The thickness check elevation and the comparison value share a field in the same way.
double CFieldWorkValues::GetDesignToReferenceHeight() { return Read(m_designThickness); }
double CFieldWorkValues::GetDesignThickness() { return Read(m_designThickness); }
double CFieldWorkValues::GetMeasuredElevation() { return Read(m_measuredElevation); }
double CFieldWorkValues::GetThicknessCheckElevation() { return Read(m_comparisonValue); }
double CFieldWorkValues::GetComparisonValue() { return Read(m_comparisonValue); }
double CFieldWorkValues::GetVerticalOffset() { return Read(m_verticalOffset); }
double CFieldWorkValues::GetFirstExtraValue() { return Read(m_spareValues[0]); }
double CFieldWorkValues::GetSecondExtraValue() { return Read(m_spareValues[1]); }

BYTE CFieldWorkValues::GetVerticalOffsetFlag() {
  CriticalSectionLock lock(m_valuesLock);
  return m_verticalOffsetFlag;
}
