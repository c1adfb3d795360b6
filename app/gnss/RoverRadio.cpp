/*
 * Sends the site's radio settings to the rover's radio through the receiver library, reporting
 * success only when each call returned 1.
 */
#include "app/gnss/RoverRadio.h"

#include "app/foundation/settings/SiteSettings.h"

namespace marvek::gnss {

namespace {
constexpr int kReceive = 0;
}  // namespace

bool SetUpRoverRadioKind1(RTK_HRECEIVER receiver, int first, int second, void* radio) {
  (void)first;
  (void)second;
  if (receiver == nullptr || radio == nullptr) return false;
  const auto& r = gSite.Receiver;
  // The calls stop at the first refusal: if the channel is refused, the mode stays set and the
  // network number is not sent.
  return rtkSetRadioMode(radio, kReceive, r.RadioMode) == 1 && rtkSetCurrentRadioChannel(radio, r.RadioChannel) == 1 &&
         rtkSetCurrentRadioNetworkNumber(radio, r.RadioNetwork) == 1;
}

bool SetUpRoverRadio(RTK_HRECEIVER receiver, int first, int second, void* radio) {
  (void)first;
  (void)second;
  if (receiver == nullptr || radio == nullptr) return false;
  return rtkSetCurrentRadioChannel(radio, gSite.Receiver.RadioChannel) == 1;
}

}  // namespace marvek::gnss
