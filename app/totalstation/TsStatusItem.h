#pragma once
// The total station's status item of the key bar: the instrument family's icon (link lost, idle
// or active), the blinking search mark while the servo searches for its target, the EDM mode of
// manual shots, the laser or lock line, the prism signal's "*" and the instrument's battery. A
// tap on the battery shows its level, a tap on the icon opens the robotic control panel (or asks
// to reconnect a lost link); an item marked busy (its dialog drives the instrument itself) shows
// message 6059 instead.
//
// User-interface thread only.

#include <cstdint>

#include "app/ui/bars/StatusItem.h"

class CFSDialog;
class TSConnection;

class CFSTSStatusItem : public CFSHardwareStatusItem {
 public:
  static constexpr UINT kSearchBlinkTimer = 21650;
  static constexpr UINT kSearchBlinkMs = 750;
  // State bits.
  static constexpr std::uint16_t kIdle = 0x01, kActive = 0x02, kPrismSignal = 0x04, kLocked = 0x08, kLaser = 0x20,
                                 kSearching = 0x40, kNothing = 0x8000;
  // The radio firmware a remote radio must exceed (as text) for the battery to show.
  static constexpr const char16_t* kBatteryRadioFirmware = u"418-08.00";
  // The bitmaps: per family (older, newer, capability 26) link lost, idle and active; the search
  // mark's two phases; external power.
  static constexpr unsigned kLinkLostIcons[3] = {21651, 21652, 21653};
  static constexpr unsigned kIdleIcons[3] = {21654, 21655, 21656};
  static constexpr unsigned kActiveIcons[3] = {21657, 21658, 21659};
  static constexpr unsigned kSearchIcons[2] = {21660, 21661};
  static constexpr unsigned kExternalPowerIcon = 21662;

  CFSTSStatusItem();
  ~CFSTSStatusItem() override;

  void Attach(CFSToolbar* bar) override;
  void Detach() override;
  void Draw(CDC* dc) override;
  void OnTimer(UINT id) override;
  void OnLButtonDown(POINT* point) override;
  void GetBatteryPos(POINT* out, BOOL flag) override;

  // The state from the current connection; starts or stops the search mark's blink.
  void UpdateState();
  // The instrument's family: 2 with capability 26, 1 a newer instrument, else 0.
  static int FamilyOf(TSConnection& connection);
  // The battery is drawn: not while searching, nor for a remote radio whose firmware hides it.
  bool BatteryShown(TSConnection& connection) const;
  // The EDM mode text of manual shots (17720, 17721, 17723 for modes 0, 1, 3, else "?").
  static CString EdmModeText();

  std::uint16_t m_state = kNothing;
  bool m_blinkPhase = false;
  bool m_external = false;
  bool m_blinkRunning = false;
  // Its dialog drives the instrument: a tap shows 6059 rather than the control panel.
  bool m_busy = false;

  // Message 6059 is showing (process-wide).
  static bool s_busyMessageShowing;

 private:
  static void OnTsEvent(TSConnection* connection, int event, std::intptr_t value, void* user);
  bool m_handler = false;
};

// The total-station status item of the dialog's key bar marked busy (nothing when it has none).
void MarkTsStatusItemBusy(CFSDialog& dialog);

// Runs the robotic control panel (the status item's tap); installed by the panel.
void RunTsControlPanel();
