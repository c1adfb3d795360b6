#pragma once
// A bar that holds several child bars and shows one of them at a time over its own area, with an
// arrow box at its right end that shows the next one. Commands of the child bars go on to the
// compound bar's parent. Subscribed to the field-work values, it hands every change to the child
// bar it shows, through the setter of that child's kind.
//
// The field-work values may change on any thread: the subscription only posts the event bit to
// the bar's window, and the values are read and shown on the user-interface thread.

#include <memory>
#include <vector>

#include "app/ui/bars/Toolbar.h"
#include "common/values/RefCount.h"

struct CLocation;

namespace marvek::ui {

// The field-work values a compound bar shows (the field-work subsystem's lock-guarded record
// answers them). Subscribers are called as callback(bit, context) from the thread that set the
// value, and only when the context bar's window exists and WantsEvent(bit) holds.
class FieldWorkValueSource {
 public:
  using Callback = void (*)(UINT bit, void* context);
  virtual ~FieldWorkValueSource();
  virtual void Subscribe(Callback callback, void* context) = 0;
  virtual BOOL Unsubscribe(void* context) = 0;

  virtual void GetNavigation(CLocation& first, CLocation& second, BYTE& flag) = 0;
  virtual double GetAheadBack() = 0;
  virtual double GetInOut() = 0;
  virtual ZtRefPtr<ZtRefCount> GetStationOffsetRecord() = 0;
  virtual double GetStation() = 0;
  virtual double GetOffset() = 0;
  virtual double GetCutFill() = 0;
  virtual double GetReferenceCutFill() = 0;
  virtual double GetDesignElevation() = 0;
  virtual double GetReferenceSurfaceElevation() = 0;
  virtual double GetDesignToReferenceHeight() = 0;
  virtual double GetMeasuredElevation() = 0;
  virtual double GetThicknessCheckElevation() = 0;
  virtual double GetVerticalOffset() = 0;
  virtual BYTE GetVerticalOffsetFlag() = 0;
  virtual double GetFirstExtraValue() = 0;
  virtual double GetSecondExtraValue() = 0;
};

// The setters of the child bars that show field-work values (the GNSS and field-work subsystems'
// bars implement them).
class NavigationValuesBar {
 public:
  virtual ~NavigationValuesBar();
  virtual void ShowNavigation(const CLocation& first, const CLocation& second, BOOL flag) = 0;
  virtual void ShowNavigationElevation(const CLocation& first, const CLocation& second, double elevation) = 0;
};
class AheadBackInOutValuesBar {
 public:
  virtual ~AheadBackInOutValuesBar();
  virtual void SetValues(double aheadBack, double inOut) = 0;
};
class StationOffsetValuesBar {
 public:
  virtual ~StationOffsetValuesBar();
  virtual void SetValues(ZtRefPtr<ZtRefCount> record, double station, double offset) = 0;
};
class CutFillValuesBar {
 public:
  virtual ~CutFillValuesBar();
  virtual void SetValues(double first, double second, double third) = 0;
  virtual int GetDisplayKind() const = 0;
};

}  // namespace marvek::ui

class IconHandle;

class CFSCompoundToolBar : public CFSToolbar {
 public:
  static constexpr UINT kFirstChildId = 1199;
  static constexpr int kArrowWidth = 25;
  static constexpr int kSecondBarWidth = 293;
  // Posted to the bar's window with an event bit of the field-work values.
  static constexpr UINT kMsgValuesChanged = 0xA7F0;

  explicit CFSCompoundToolBar(BOOL noArrow = FALSE);
  ~CFSCompoundToolBar() override;

  virtual BOOL HasArrow();
  // Refuses null; a bar already held is kept once. Child bars are not owned.
  virtual BOOL AddBar(CFSToolbar* bar);
  virtual void DrawArrow(CDC* dc, int x, int y);
  virtual void ShowBarAt(int index);
  // The current bar's active flag when it listens to every bit given.
  virtual BOOL WantsEvent(UINT bits);
  // Passes the item frame flag and colour to every child bar.
  virtual void SetItemFrame(BOOL flag, COLORREF colour);
  // The arrow box was tapped: it flashes and the next bar shows.
  virtual void OnButton();
  // The last entry of a bar that lists its children as a menu was chosen; nothing here.
  virtual void OnLastEntry() {}

  void ShowBar(CFSToolbar* bar);
  void ShowNextBar();
  int GetActiveBarIndex() const;
  int IndexOfBar(CFSToolbar* bar) const;
  BOOL RemoveBar(CFSToolbar* bar);
  void RemoveAllBars();
  BOOL DestroyWindow() override;
  CFSToolbar* GetCurrentBar() const { return m_currentBar; }
  CFSToolbar* GetBarAt(int index) const;
  int GetChildWidth() const { return m_childWidth; }
  int GetBarCount() const { return static_cast<int>(m_bars.size()); }

  void AttachValues(marvek::ui::FieldWorkValueSource* source);
  void DetachValues();
  // The subscription's callback: posts the bit to the bar's window (any thread).
  static void OnValuesChanged(UINT bit, CFSCompoundToolBar* bar);
  // Shows the values of one event bit in the current child bar (user-interface thread).
  virtual void ShowValues(UINT bit);

  // The two-value hook of the bars: passed on to every child bar.
  void OnValuesChanged(DWORD first, DWORD second) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // Inverts the arrow box for 100 ms.
  void FlashButton();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;

 private:
  void LayoutBars();
  void CreateChild(CFSToolbar* bar, int index);

  int m_childWidth;
  [[maybe_unused]] int m_childHeight = 26;
  std::vector<CFSToolbar*> m_bars;
  CFSToolbar* m_currentBar = nullptr;
  std::unique_ptr<IconHandle> m_arrow;
  BYTE m_noArrow;
  marvek::ui::FieldWorkValueSource* m_values = nullptr;
  bool m_subscribed = false;
};
