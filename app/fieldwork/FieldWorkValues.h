#pragma once
// The one record through which measuring, staking, navigating and checking publish what the
// operator must see while moving on site: cut/fill, the design, reference and measured
// elevations, the vertical design offset, station and offset, ahead/back and in/out and the
// guidance to the target. Each field-work mode and dialog embeds one.
//
// Setters may run on any thread. Each stores under the values lock, releases it, and then,
// under the subscriber lock, wakes every registered bar (in registration order) with the events
// of its row that the bar accepts, and the laser displays by their owner events. Every reader
// (the bars' callbacks, the owner events, the getters a compound bar calls on the user-interface
// thread) copies what it shows under the values lock, so a value read is always one a setter
// stored. The locks nest only subscriber, then values.
//
// Lengths and elevations are metres, grid; unset doubles hold the null value.

#include <vector>

#include "app/foundation/values/Location.h"
#include "app/ui/bars/CompoundToolBar.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"

class CAlignment;

namespace marvek::fieldwork {

// Event bits of the field-work values, one per value bar.
enum FieldWorkEvent : UINT {
  kEventNavigation = 1,
  kEventAheadBackInOut = 2,
  kEventStationOffset = 4,
  kEventCutFillDesign = 8,
  kEventCutFillReference = 16,
  kEventCutFillMeasured = 32,
  kEventCutFillThickness = 64,
  kEventGpsLocation = 128,
  kEventNavigationElevation = 256,
  kEventAnySelection = 512,
  kEventLaserBar = 1024,
  kEventLaserText = 2048,
  kEventSpareFirst = 0x1000,
  kEventSpareSecond = 0x2000,
  kEventThicknessDesign = 0x4000,
  kEventThicknessReference = 0x8000,
};

// The guidance to the target that SetNavigation computes, copied out whole.
struct FieldWorkGuidance {
  BYTE gridGuidance = 0;
  BYTE instrument = 0;  // a total station gave the guidance (the sight offsets)
  CLocation current{0, 0};
  CLocation target{0, 0};
  CString directionText = u"---";  // compass sector from the position to the target
  double targetDistance = 0.0;     // horizontal, position to target (m); 0 when unknown
  double northDifference = kNullValue;  // target minus position (grid guidance)
  double eastDifference = kNullValue;
  // With a total station: the position's offsets from the target along and across the line of
  // sight (across negated when azimuths are shown counter-clockwise); without a position the
  // instrument's distance to the target and the circle reading that points at it (rad).
  double alongSightOffset = kNullValue;
  double acrossSightOffset = kNullValue;
  double instrumentDistance = kNullValue;
  double circleReading = kNullValue;
};

}  // namespace marvek::fieldwork

class CFieldWorkValues : public marvek::ui::FieldWorkValueSource {
 public:
  // A bar's callback, called with (event, bar) while the subscriber lock is held.
  using BarCallback = Callback;
  // An owner's callback, called with (1024 or 2048, owner).
  using OwnerCallback = void (*)(UINT event, void* owner);

  CFieldWorkValues();
  ~CFieldWorkValues() override;
  CFieldWorkValues(const CFieldWorkValues&) = delete;
  CFieldWorkValues& operator=(const CFieldWorkValues&) = delete;

  // ---- setters (none fails) ----
  void SetCutFill(double value);
  void SetReferenceCutFill(double value);
  void SetAheadBackInOut(double aheadBack, double inOut);
  void SetMeasuredElevation(double z);
  void SetVerticalOffset(double offset, bool flag);
  void SetStationOffset(ZtRefPtr<CAlignment> alignment, double station, double offset);
  void SetNavigation(bool gridGuidance, const CLocation& current, const CLocation& target);
  void SetNavigation(const CLocation& current, const CLocation& target);
  void SetDesignElevation(double z);
  void SetDesignThickness(double value);
  void SetReferenceSurfaceElevation(double z);
  void SetComparisonElevation(double value);

  // ---- registration ----
  // Appends {callback, bar}; a bar registered twice is woken twice. Only compound bars with a
  // window that accept an event (WantsEvent) are woken.
  void AddBarCallback(BarCallback callback, CFSCompoundToolBar* bar);
  // Removes the first entry of the bar; false when it had none.
  BOOL RemoveBarCallback(CFSCompoundToolBar* bar);
  // The laser bar (event 1024) and laser text display (2048); a later call replaces the owner.
  void SetLaserBarOwner(void* owner, OwnerCallback callback);
  void SetLaserTextOwner(void* owner, OwnerCallback callback);
  // The alignment whose stationing the station value uses, with a reference of its own.
  ZtRefPtr<CAlignment> GetStationAlignment();
  marvek::fieldwork::FieldWorkGuidance GetGuidance();
  double GetDesignThickness();
  double GetComparisonValue();
  // The dialog that embeds the record (none when a mode does); not used by the record.
  void SetOwnerDialog(void* dialog) { m_ownerDialog = dialog; }
  void* GetOwnerDialog() const { return m_ownerDialog; }

  // ---- FieldWorkValueSource ----
  void Subscribe(Callback callback, void* context) override;
  BOOL Unsubscribe(void* context) override;
  void GetNavigation(CLocation& current, CLocation& target, BYTE& gridGuidance) override;
  double GetAheadBack() override;
  double GetInOut() override;
  ZtRefPtr<ZtRefCount> GetStationOffsetRecord() override;
  double GetStation() override;
  double GetOffset() override;
  double GetCutFill() override;
  double GetReferenceCutFill() override;
  double GetDesignElevation() override;
  double GetReferenceSurfaceElevation() override;
  double GetDesignToReferenceHeight() override;
  double GetMeasuredElevation() override;
  double GetThicknessCheckElevation() override;
  double GetVerticalOffset() override;
  BYTE GetVerticalOffsetFlag() override;
  double GetFirstExtraValue() override;
  double GetSecondExtraValue() override;

 private:
  struct Subscriber {
    BarCallback callback;
    CFSCompoundToolBar* bar;
  };
  enum class OwnerEvents { None, ByDisplayMode, Always };

  // Wakes each subscriber with the first event of `events` it accepts (every accepted one when
  // `each`), then the owners as `owners` says.
  void Wake(std::initializer_list<UINT> events, bool each, OwnerEvents owners);
  double Read(const double& field);
  // The guidance of a new pair of positions, from the guidance before.
  marvek::fieldwork::FieldWorkGuidance ComputeGuidance(marvek::fieldwork::FieldWorkGuidance guidance) const;

  marvek::CriticalSection m_valuesLock;
  marvek::CriticalSection m_subscriberLock;
  // Guarded by the values lock.
  double m_aheadBack = kNullValue;
  double m_inOut = kNullValue;
  double m_measuredElevation = kNullValue;
  double m_station = kNullValue;
  double m_offset = kNullValue;
  double m_cutFill = kNullValue;
  double m_referenceCutFill = kNullValue;
  double m_designElevation = kNullValue;
  double m_referenceElevation = kNullValue;
  double m_designThickness = kNullValue;
  double m_comparisonValue = kNullValue;
  double m_verticalOffset = kNullValue;
  double m_spareValues[2] = {kNullValue, kNullValue};
  BYTE m_verticalOffsetFlag = 0;
  marvek::fieldwork::FieldWorkGuidance m_guidance;
  ZtRefPtr<CAlignment> m_stationAlignment;
  // Guarded by the subscriber lock.
  std::vector<Subscriber> m_subscribers;
  void* m_laserBarOwner = nullptr;
  void* m_laserTextOwner = nullptr;
  OwnerCallback m_laserBarCallback = nullptr;
  OwnerCallback m_laserTextCallback = nullptr;
  void* m_ownerDialog = nullptr;
};
