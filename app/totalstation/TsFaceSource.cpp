/*
 * Lets the face change drive the connected instrument through a narrow interface. A single adapter
 * is handed out, and it looks up the manager's connection on each call, answering false when there
 * is none.
 */
#include "app/totalstation/TsFaceSource.h"

#include "app/coordsys/services/TsFaceChange.h"
#include "app/totalstation/TsManager.h"

namespace {

// Forwards to whichever connection is current at the call.
class CurrentFaceInstrument : public marvek::coordsys::TsFaceInstrument {
 public:
  bool Flip(bool flag) override { return Connection() && Connection()->Flip(flag); }
  bool IsNerixInstrument() override { return Connection() && Connection()->IsNerixInstrument(); }
  bool ClearDisplay() override { return Connection() && Connection()->ClearDisplay(); }
  bool UpdateDisplay() override { return Connection() && Connection()->UpdateDisplay(); }
  bool DrawBitmapOnDisplay(int x, int y, int width, int height, const std::uint8_t* bytes) override {
    return Connection() && Connection()->DrawBitmapOnDisplay(x, y, width, height, bytes);
  }

 private:
  static TSConnection* Connection() { return CTsManager::CurrentConnection(); }
};

}  // namespace

marvek::coordsys::TsFaceInstrument* CurrentConnectionAsFaceInstrument() {
  // Holds no connection of its own, so a pointer kept across a disconnect or reconnect stays valid
  // and follows the current instrument.
  static CurrentFaceInstrument instrument;
  return CTsManager::CurrentConnection() ? &instrument : nullptr;
}
