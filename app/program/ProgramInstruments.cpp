#include "app/program/ProgramInstruments.h"

#include "app/gnss/MeasuringMethods.h"

namespace marvek::program {

unsigned ProgramInstrumentHooks::GetHeightBitmapId(bool selected) { return ::GetHeightBitmapId(selected); }

double ProgramInstrumentHooks::GetCurrentAntennaHeight() { return ::GetCurrentAntennaHeight(); }

void ProgramInstrumentHooks::SetMeasurementMode(int mode) { ::SetMeasurementMode(mode); }

}  // namespace marvek::program
