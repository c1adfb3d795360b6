#pragma once
// The program's answers to what the lower layers ask of the instruments, above both the GNSS
// operation and the total-station operation: the shell's and the toolkit's hooks, installed for
// the program's life (ProgramAssembly), and the settings setters' hooks, which start-up installs
// (StartupOptions::settingsHooks). Their GNSS members forward to app/gnss; the members not
// answered here keep the shell's quiet defaults.
//
// User-interface thread only, as the hooks it answers.

#include "app/gnss/MeasuringMethods.h"
#include "app/program/ProgramMap.h"

namespace marvek::program {

// Over the map's part of the shell's hooks (ProgramMap.h).
class ProgramInstrumentHooks : public ProgramShellHooks {
 public:
  // ---- height bar: the height slot in use ----
  unsigned GetHeightBitmapId(bool selected) override;
  double GetCurrentAntennaHeight() override;

  // ---- GNSS ----
  void SetMeasurementMode(int mode) override;
};

// The settings setters' hooks: the GNSS operation's (the height slot in use, the rover antenna
// height) over the shell's.
class ProgramSettingsHooks : public gnss::GnssSettingsHooks {};

}  // namespace marvek::program
