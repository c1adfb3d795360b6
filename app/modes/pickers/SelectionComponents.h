#pragma once
// The selection components that map modes embed to let the operator designate positions. A mode
// forwards its taps, its list key and its key-in-coordinates key; the component decides what a
// tap means (a named point of the site data, a snapped design position or a free position, by
// the mode's options) and keeps the current pick. The components hold no window: the mode shows
// the pick in its bars and on the map.
//
// - CFSSelectPointComponent: one pick at a time.
// - CFSSelectMultiPointComponent: every pick, in order, with undo.
// - CFSDeletePointsComponent: marks job points (a tap toggles), deletes them on Finish (a line
//   vertex only after the operator confirms, and then for good) and undoes the last deletion.
// - CFSDeleteStakeoutPointsComponent: the same over the stakeout point list.
// - CFSSelectAreaComponent: a closed outline of tapped, listed or whole-line vertices with its
//   area and perimeter and the map objects that draw it.
//
// Everything the components ask of the document and the map goes through the pick source
// (PickSource.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "app/foundation/values/NamedLocation.h"
#include "app/view/MapObjects.h"

class CPointRecord;

namespace marvek::modes {
class CPickSource;
}

// A picked position with the point name and code (empty for a position that is no point).
using CPointLocation = NamedLocation;

class CFSSelectPointComponent {
 public:
  // The components ask `source`, or the one in use when null.
  explicit CFSSelectPointComponent(marvek::modes::CPickSource* source = nullptr);
  virtual ~CFSSelectPointComponent();
  CFSSelectPointComponent(const CFSSelectPointComponent&) = delete;
  CFSSelectPointComponent& operator=(const CFSSelectPointComponent&) = delete;

  // Resolves a tap (and the name the mode read there): a point of that name within 10 pixels,
  // else the snapped location, else the free position when accepted. False, the pick kept, when
  // refused (outside a surface that must be under it, or nothing there and no free positions).
  virtual bool PickAt(const CLocation& position, const CString& name);
  // A point from the point list; false when cancelled.
  virtual bool PickFromList();
  // Keyed-in north, east and elevation; false when cancelled.
  virtual bool EnterCoordinates();
  void ClearPick();

  const CPointLocation& GetPick() const { return m_pick; }
  const CLocation& GetPickLocation() const { return m_pick.location; }
  const CString& GetPickName() const { return m_pick.name; }
  const CString& GetPickCode() const { return m_pick.code; }

  // ---- options the mode sets, flags it reads ----
  std::int32_t m_kindMask = -1;  // the kinds of point records that may be picked
  bool m_acceptFreePosition = true;
  bool m_snapToPoints = true;
  bool m_snapToEntities = true;
  bool m_snapToVertices = true;
  bool m_pickIsFree = false;
  bool m_allowOutsideDesign = true;
  bool m_allowOutsideSubgrade = true;
  bool m_outsideDesign = false;  // set when a tap was refused for it; never cleared here
  bool m_outsideSubgrade = false;

 protected:
  marvek::modes::CPickSource& Source() const;
  std::uint32_t Kinds() const { return static_cast<std::uint32_t>(m_kindMask); }
  // The point's position, name and code become the pick.
  void TakePoint(const CPointRecord& point);
  // The world distance of the 10-pixel pick tolerance.
  double PickTolerance() const;

  CPointLocation m_pick;

 private:
  marvek::modes::CPickSource* m_source;
};

class CFSSelectMultiPointComponent : public CFSSelectPointComponent {
 public:
  using CFSSelectPointComponent::CFSSelectPointComponent;

  // A tap resolved as by PickAt (without a name); a success is appended to the picks.
  virtual bool OnTap(const CLocation& position);
  bool PickFromList() override;
  virtual void Clear();
  virtual void UndoLast();

  const std::vector<std::unique_ptr<CPointLocation>>& GetPicks() const { return m_picks; }

 private:
  std::vector<std::unique_ptr<CPointLocation>> m_picks;
};

class CFSDeletePointsComponent : public CFSSelectPointComponent {
 public:
  explicit CFSDeletePointsComponent(marvek::modes::CPickSource* source = nullptr);
  ~CFSDeletePointsComponent() override;

  // Marks the point hit, or unmarks it when it is marked already.
  virtual bool OnTap(const CLocation& position);
  // Marks a point from the list; one marked already only moves to the end.
  bool PickFromList() override;
  bool EnterCoordinates() override { return false; }
  virtual void Clear();
  // Deletes every marked point in order; always true (refusals are reported and skipped).
  virtual bool Finish();
  virtual void UndoLast();
  // Deletes one job point and its linked record (the document frees them; undo keeps copies); a
  // line vertex only when the operator agrees, and then for good.
  bool DeletePoint(CPointRecord* point);

  const std::vector<CPointRecord*>& GetMarked() const { return m_marked; }
  const std::vector<CPointRecord*>& GetDeleted() const { return m_deleted; }

 protected:
  // The last marked point is the pick; none clears it.
  void PickLastMarked();
  void FreeDeleted();
  // The last deleted record off the list, and whether its linked record lies before it.
  std::unique_ptr<CPointRecord> TakeLastDeleted(bool& withLinked);

  // Copies of the deleted records, owned and kept for undo (a linked record before its point).
  std::vector<CPointRecord*> m_deleted;
  std::vector<bool> m_followsItsLink;  // per deleted record: its linked record is the one before
  std::vector<CPointRecord*> m_marked;  // borrowed from the document
};

class CFSDeleteStakeoutPointsComponent : public CFSDeletePointsComponent {
 public:
  explicit CFSDeleteStakeoutPointsComponent(marvek::modes::CPickSource* source = nullptr);

  // Takes the marked points out of the stakeout point list; a marked point no longer listed is
  // reported and skipped.
  bool Finish() override;
  // Puts the last removed point back at the end of the stakeout point list.
  void UndoLast() override;
};

class CFSSelectAreaComponent : public CFSSelectPointComponent {
 public:
  using CFSSelectPointComponent::CFSSelectPointComponent;
  ~CFSSelectAreaComponent() override;

  // A vertex, the closing of the outline near its first vertex, or a whole line on an empty
  // outline; a tap on a closed outline starts a new one.
  virtual bool OnTap(const CLocation& position);
  bool PickFromList() override;
  bool EnterCoordinates() override { return false; }
  virtual void Clear();
  // Removes the last vertex, or only opens a closed outline.
  virtual void UndoLast();
  // Closes the outline; a self-crossing one is refused (text 5286) and stays open.
  virtual bool Finish();

  double GetArea() const { return m_area; }
  double GetPerimeter() const { return m_perimeter; }
  bool IsClosed() const { return m_closed; }
  const std::vector<CPointLocation>& GetVertices() const { return m_vertices; }
  const CMapObjectList& GetOutlineObjects() const { return m_outline; }

 private:
  bool TakeDesignPolyline(const CLocation& position);
  bool TakeSiteLine(const CLocation& position);
  // Adds the pick as a vertex, or closes the outline when `closes`; repeats of the last two
  // vertices are ignored.
  void AddVertex(const CPointLocation& pick, bool closes);
  void RebuildOutline();
  void Open();

  double m_area = kNullValue;
  double m_perimeter = kNullValue;
  bool m_closed = false;
  std::vector<CPointLocation> m_vertices;
  CMapObjectList m_outline;
};

// The area (square metres) and the perimeter (metres) of a closed outline: 0 and 0 below two
// vertices; two vertices give area 0 and the one edge as perimeter.
void OutlineAreaAndPerimeter(const std::vector<CLocation>& vertices, double& area, double& perimeter);
// True when two edges of the outline that share no end cross within both (the closing edge
// counts when `closed` and there are three vertices or more).
bool OutlineCrossesItself(const std::vector<CLocation>& vertices, bool closed);
