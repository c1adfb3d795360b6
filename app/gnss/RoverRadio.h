#pragma once
// The rover's correction radio set up from the site's "Receiver" section: the maker's radio (kind
// 1) receiving in "RadioMode" on "RadioChannel" in network "RadioNetwork"; any other radio on
// "RadioChannel".
//
// User-interface thread only.

#include "libs/roverlink/export/Roverlink.h"

namespace marvek::gnss {

// True when the radio took each setting; false without a receiver or a radio.
bool SetUpRoverRadioKind1(RTK_HRECEIVER receiver, int first, int second, void* radio);
bool SetUpRoverRadio(RTK_HRECEIVER receiver, int first, int second, void* radio);

}  // namespace marvek::gnss
