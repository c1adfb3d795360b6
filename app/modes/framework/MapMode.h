#pragma once
// The base of every mode that works on the map: it keeps the mode's temporary map objects and
// hands them to the plan or the cross-section map according to its view state, and it keeps the
// view state the dialog shows while the mode is current.
//
// View states: 0 map hidden, 1 plan view, 2 cross-section view, 3 current view kept (the mode
// publishes its objects itself), 5 the dialog's active view re-applied. The view flags go with
// state 1: 1 shows the target arrow, 4 the target line.

#include <cstdint>

#include "app/modes/framework/BaseMode.h"

class CMapObject;
class CMapPointObj;
class CMapLineObj;
class CMapInfiniteLineObj;
struct CLocation;
using CMapObjectList = ZtRefPtrArray<CMapObject>;

class CFSMapMode : public CFSBaseMode {
 public:
  static constexpr int kViewHidden = 0;
  static constexpr int kViewPlan = 1;
  static constexpr int kViewSection = 2;
  static constexpr int kViewKept = 3;
  static constexpr int kViewActive = 5;

  CFSMapMode();
  ~CFSMapMode() override;

  bool Create() override;
  // Clears the host table and releases the temporary map objects.
  bool Exit() override;
  // Shows the mode's view state, then resets the view (a cross-section view returns to plan).
  bool Enter(CFSBaseMode* previous) override;
  // Shows the mode's view state and publishes its objects again.
  bool Resume() override;
  // The plan map forgets the mode's objects and the alignment layer its object.
  bool Deactivate() override;
  // 13907 posts the map button's window command; 13920, 13921, 13922 reach the option-menu and
  // map-command hooks; taps (20486) and keys (20499) answer false; 20505 follows the view the
  // user chose on the map (0 plan, 1 cross-section) without calling the dialog.
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  void ResetView() override;

  virtual void OnPublishPlanObjects() {}
  virtual void OnPublishSectionObjects() {}
  virtual void OnPublishOtherObjects() {}
  // Any item of any left bar has a help text.
  virtual bool HasHelpItem();
  // `menu` is the dialog's option menu being filled; a mode may add items.
  virtual void OnOptionMenu(std::intptr_t menu) { (void)menu; }
  virtual void OnBeforeMapCommand() {}
  virtual void OnAfterMapCommand() {}

  // The state in force becomes the saved one (unless the map is hidden); the dialog is told.
  void SetViewState(int state, int flags);
  // A flag and a design object for the dialog's alignment layer (held across the call); null
  // clears the layer.
  std::intptr_t SetAlignmentLayerObject(int flag, ZtRefCount* object);

  // Temporary map objects: each factory appends to the mode's list and returns the object, null
  // when the map objects refuse it (an unset position).
  ZtRefPtr<CMapPointObj> AddMapPoint(const CLocation& position, int size, bool selected, std::uint32_t colour);
  // A selected point in blue.
  ZtRefPtr<CMapPointObj> AddMapMarker(const CLocation& position, int size);
  ZtRefPtr<CMapLineObj> AddMapLine(const CLocation& start, const CLocation& end, std::uint32_t colour, int penWidth,
                                   bool selected, bool arrow);
  ZtRefPtr<CMapInfiniteLineObj> AddMapInfiniteLine(const CLocation& anchor, double direction, int penWidth,
                                                   bool selected);
  // Appends every object of the list, each with a reference of the mode's own.
  void AddMapObjects(const CMapObjectList& objects);
  // Releases every object and publishes the empty list.
  void ClearMapObjects();
  // Hands the list over by view state: plan map (1), cross-section map (2), the mode's own
  // publishing (3); nothing in the other states.
  void PublishMapObjects();

  const CMapObjectList& MapObjects() const { return *m_objects; }
  int ViewState() const { return m_viewState; }
  int ViewFlags() const { return m_viewFlags; }
  int SavedViewState() const { return m_savedViewState; }
  int SavedViewFlags() const { return m_savedViewFlags; }

 protected:
  std::unique_ptr<CMapObjectList> m_objects;
  int m_viewState = kViewPlan;
  int m_viewFlags = 0;
  int m_savedViewState = kViewPlan;
  int m_savedViewFlags = 0;
};
