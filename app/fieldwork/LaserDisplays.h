#pragma once
// Two large displays for grading by eye and ear. FSLaserCutFillBar is a vertical light bar: an
// upper arrow stack lit red above grade, a centre bar lit green on grade, a lower arrow stack lit
// blue below grade; within 0.3 m of the tolerance it blinks (and beeps) faster the nearer the
// side, and sounds a steady tone on grade. CGLaserCutFillTextDisplay shows cut/fill, measured
// and design elevation in large type. Both are owners of the field-work values' events 1024 and
// 2048. User-interface thread only.

#include <array>
#include <memory>

#include "app/fieldwork/CutFillBar.h"
#include "app/ui/bars/Toolbar.h"

class CFieldWorkValues;

inline namespace marvek_platform {
class CFont;
}

// A cut/fill item with colours of its own: the laser bar holds its value in one, the text
// display draws "<Cut|Fill>   <value>" in it.
class CGLaserCutFillItem : public CFSCutFillItem {
 public:
  void Draw(CDC* dc) override;
  COLORREF m_backgroundColour = 0xffffff;
  COLORREF m_textColour = 0;
};

// Only the side of grade: "Cut", "Fill" or the no-value text.
class CGLaserCutFillItemText : public CFSCutFillItem {
 public:
  void Draw(CDC* dc) override;
  CString SideText() const;
  COLORREF m_backgroundColour = 0xffffff;
  COLORREF m_textColour = 0;
};

// "<Design|Elevation>   <value>", and for kinds 0 and 3 the vertical offset on a second line.
class CGLaserGradeItem : public CFSGradeItem {
 public:
  void Draw(CDC* dc) override;
  COLORREF m_backgroundColour = 0xffffff;
  COLORREF m_textColour = 0;
};

// The light bar's shapes in client pixels (every coordinate truncated toward zero).
struct LightBarShapes {
  // Corners in drawing order: the two on the side of the arrow's start (left, right), then the
  // two towards its apex (right, left).
  using Quad = std::array<POINT, 4>;
  using Triangle = std::array<POINT, 3>;
  RECT topBar{}, centreBar{}, bottomBar{};
  std::array<Quad, 4> cutBands{};   // k = 2 to 5, top down
  Triangle cutHead{};               // base left, base right, tip
  std::array<Quad, 4> fillBands{};  // k = 2 to 5, bottom up
  Triangle fillHead{};
};
LightBarShapes ComputeLightBarShapes(int width, int height);

class FSLaserCutFillBar : public CFSToolbar {
 public:
  // Blink states: none, on grade, below tolerance, above tolerance.
  enum BlinkState : int { kNoBlink = 0, kOnGrade = 1, kBelow = 5, kAbove = 6 };
  static constexpr UINT kBelowTimer = 5, kAboveTimer = 6, kOnGradeTimer = 1;
  static constexpr UINT_PTR kIdleTimer = static_cast<UINT_PTR>(-1);
  static constexpr double kBlinkBand = 0.3;  // metres beyond the tolerance that still blink

  explicit FSLaserCutFillBar(BOOL textDisplayInUse);
  ~FSLaserCutFillBar() override;

  // Becomes the values' owner of event 1024.
  void AttachValues(CFieldWorkValues* values);
  static void OnOwnerEvent(UINT event, void* bar);
  // Stops the looping tone at once; no sound until Unmute.
  void Mute();
  void Unmute();
  BOOL IsMuted() const { return m_mute; }
  int GetBlinkState() const { return m_blinkState; }
  int GetBlinkPhase() const { return m_blinkPhase; }
  const LightBarShapes& GetShapes() const { return m_shapes; }
  CGLaserCutFillItem& GetCutFillItem() { return m_cutFillItem; }

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;

 private:
  bool IsSilent() const;
  void RequestSound(int type);

  std::unique_ptr<CFont> m_font;
  CGLaserCutFillItem m_cutFillItem;
  CGLaserCutFillItemText m_sideText;
  LightBarShapes m_shapes;
  int m_blinkState = kNoBlink;
  BOOL m_mute = FALSE;
  short m_blinkPhase = 0;
  [[maybe_unused]] BOOL m_textDisplayInUse;
  CFieldWorkValues* m_values = nullptr;
  bool m_soundRequested = false;
};

namespace marvek::fieldwork {
// The laser bar of the field-work mode now active (null when none): the mode dialog's mute of
// its side panel's beeps reaches it here.
void SetActiveLaserBar(FSLaserCutFillBar* bar);
FSLaserCutFillBar* ActiveLaserBar();
void MuteActiveLaserBar();
void UnmuteActiveLaserBar();
}  // namespace marvek::fieldwork

class CGLaserCutFillTextDisplay : public CFSToolbar {
 public:
  CGLaserCutFillTextDisplay();
  ~CGLaserCutFillTextDisplay() override;

  // Becomes the values' owner of event 2048.
  void AttachValues(CFieldWorkValues* values);
  static void OnOwnerEvent(UINT event, void* display);
  void SetValues(double cutFill, double designElevation, double measuredElevation, double offset);

  CGLaserCutFillItem m_cutFillItem;
  CGLaserGradeItem m_measuredItem;
  CGLaserGradeItem m_designItem;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  std::unique_ptr<CFont> m_font;
  CFieldWorkValues* m_values = nullptr;
  RECT m_popupRect{};
};
