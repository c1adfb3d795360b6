#pragma once
// The instrument status item of the soft-key bar: the field computer's battery (or mains power)
// at its right end inside a frame. The GNSS and total-station subsystems derive their items from
// it and draw their instrument marks at its left (DrawInstrumentMark).

#include "app/ui/bars/Toolbar.h"
#include "platform/core/system/Power.h"

class CFSHardwareStatusItem : public CFSToolbarItem {
 public:
  static constexpr UINT kBlinkTimer = 17185;

  CFSHardwareStatusItem();
  ~CFSHardwareStatusItem() override;

  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;
  void OnTimer(UINT id) override;
  // Reads the power status and listens to the application's events until Detach.
  void Attach(CFSToolbar* bar) override;
  void Detach() override;
  // Event 0: a new power status (relays the bar out when the mains state changed); event 5: the
  // key bar switches between its receiver and total-station items.
  virtual void OnAppNotify(UINT event, void* data);
  // The top-left corner of the battery picture.
  virtual void GetBatteryPos(POINT* out, BOOL flag);

  void StartBlink();
  void StopBlink();
  // The device-type bitmap and "?" at the item's left while the blink flag is set.
  void DrawInstrumentMark(CDC* dc);
  // A tap on the battery picture shows the battery level; FALSE when the tap lies left of it.
  BOOL OnBatteryTap(POINT* point);

  marvek::PowerStatus m_power{0, 0, 0, 0, 0};
  BOOL m_blink = TRUE;

 private:
  static void Notify(unsigned event, void* data, void* context);
  bool m_listening = false;
};
