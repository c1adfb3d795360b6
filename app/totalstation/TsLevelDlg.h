#pragma once
// The instrument's electronic level: a circular bubble and two vials moved by the instrument's
// two tilt readings while it streams levelling data, the readings as angles, and the choice to
// switch the instrument's compensator on or off (applied on OK). Tilts are radians.
//
// User-interface thread only.

#include "app/totalstation/TsConnection.h"
#include "app/ui/controls/ZtBitmap.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Rect.h"

class CFSTSLevelDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20618;
  // The level image's centre, the circle the circular bubble stays on, and the clamp of a tilt.
  static constexpr int kCentre = 66;
  static constexpr int kCircleCentre = 65, kCircleRadius = 35;
  static constexpr double kClampGons = 0.28;

  // The off-screen surface of the paint: a context compatible with the window's holding a
  // bitmap of the given size; its state and bitmap are given back when it goes.
  class CBufferDC : public CDC {
   public:
    CBufferDC(CDC* window, int width, int height);
    ~CBufferDC() override;

   private:
    CBitmap m_bitmap;
    int m_saved = 0;
  };

  explicit CFSTSLevelDlg(CWnd* parent = nullptr);
  ~CFSTSLevelDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  void OnPageHidden() override;
  void OnOK() override;
  void OnCancel() override;

  // The bubble's centre in the level image for the two tilts (a null tilt counts as the clamp).
  static CPoint BubblePosition(double trunnion, double sighting);
  // The circular bubble's centre: the bubble's own, or on the circle when it lies beyond it.
  static CPoint CircularBubble(CPoint bubble);
  // The vials' bubbles along their scales, for images of height `height`.
  static int VerticalVialY(int bubbleY, int height);
  static int HorizontalVialX(int bubbleX, int height);
  // The two parts of the client area a new reading repaints.
  static void RepaintRects(int clientHeight, RECT& left, RECT& right);

  int m_compensatorChoice = 0;  // 0 on, 1 off
  double m_trunnion = 0.0, m_sighting = 0.0;
  CPoint m_bubble{kCentre, kCentre};
  bool m_compensatorDisplay = true;
  int m_repaints = 0;  // repaints asked for by the instrument's readings

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnDestroy() override;

 private:
  void OnDataChanged(int code);
  void Repaint(bool erase);
  void StopLeveling();
  void Draw(CDC& dc, int width, int height);
  void DrawOffNotice(CDC& dc, const RECT& client);
  // Switches the compensator on, the lock, laser and Vistrel of an older instrument off around it.
  bool SwitchCompensatorOn(TSConnection& connection);

  TsOperationPtr m_leveling;
  ZtBitmap m_background, m_circleBubble, m_verticalBubble, m_horizontalBubble;
  bool m_registered = false;
};
