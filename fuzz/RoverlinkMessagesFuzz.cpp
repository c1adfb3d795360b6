// Feeds an arbitrary reply to every decoder of the receiver messages: the first byte chooses the
// reply type and the side data (model, binary form, valid flags), the rest is the data field.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/RtkRecords.h"

// Builds one reply by hand, with the type at 1, the length at 2 and the data from 3, and runs the
// decoders over it one after another whatever its type. Their results are ignored, so only a fault
// or a sanitizer report counts as a finding. The option pages at the end get a copy of the same
// packet.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  marvek::fuzz::Reached();
  const uint8_t control = data[0];
  const uint8_t type = data[1];
  // The length must fit one byte: 300 input bytes leave 298, cut to 255, while 2 input bytes give
  // an empty data field.
  const size_t n = size - 2 > 255 ? 255 : size - 2;
  CCorvaneMessage m(nullptr);
  m.packet[0] = control;
  m.packet[1] = type;
  m.packet[2] = static_cast<uint8_t>(n);
  std::memcpy(m.packet + 3, data + 2, n);
  // The low five bits give models -1 to 30, so the calls taking a model also meet a negative one.
  const int32_t model = (control & 0x1F) - 1;
  std::memcpy(m.extra, &model, 4);
  m.SerialNumber();
  m.FirmwareText();
  m.FirmwareNumber();
  // Replaces only the first byte of the model stored above, so the serial and firmware calls must
  // come before it.
  m.extra[0] = control & 1;

  RTK_SATINFO sats = {};
  sats.count = 60;  // more than the list holds: the decoder must keep to 50
  for (int i = 0; i < 50; ++i) sats.entries[i].prn = i + 1;
  CorvanePositionReply position;
  m.DecodePosition(&position, &sats);
  RTK_RECEIVERSTATUS status;
  m.DecodeStatus(&status);
  bool flag;
  m.DecodeBaseModeActive(&flag);
  CorvaneModeTests tests;
  m.DecodeModeTests(&tests);
  RTK_BASELIST list;
  m.DecodeBaseList(&list);
  CorvaneBaseReply base;
  m.DecodeBaseStation(&base);
  CorvaneBaseRecord record;
  m.DecodeBaseRecord(&record);
  m.DecodeSatellites(&sats);
  for (int s = 0; s <= 80; ++s) m.IsSvEnabled(s);
  int a, b, c;
  uint32_t f;
  m.DecodeGpsUtcOffset(&a);
  uint8_t image[160], byte;
  m.DecodePanelImage(image, &byte);
  m.DecodeAutoBaseFlag(&flag);
  uint8_t four[4];
  m.DecodeRecord23(four);
  m.DecodeRadioChannel(&a, &f, &b, &c);
  m.DecodeRadioFrequency(&f, &a);
  m.DecodeRadioValue(&a);
  m.DecodeRadioCanTransmit(&flag);
  bool modes[7] = {};
  m.DecodeRadioBaseModes(modes);
  m.DecodeRadioMode(&a, &b);
  CString text;
  m.DecodeRadioIdentification(&text);
  m.DecodeRadioVersion(&text);
  CorvanePortSettings settings;
  m.DecodePortSettings(&settings, true);
  m.DecodePortSettings(&settings, false);
  int d;
  m.DecodeArveloEngineState(&flag, &a, &b, &d);

  COptionsMsg page0(nullptr);
  CExtOptionsPage1Msg page1(nullptr);
  CExtOptionsPage2Msg page2(nullptr);
  for (COptionsBaseMsg* page : {static_cast<COptionsBaseMsg*>(&page0), static_cast<COptionsBaseMsg*>(&page1),
                                static_cast<COptionsBaseMsg*>(&page2)}) {
    // Each page is filled and marked valid directly; k then runs to 259, past the largest length a
    // packet can state.
    std::memcpy(page->message.packet, m.packet, sizeof m.packet);
    page->valid = true;
    for (int k = 0; k < 260; ++k) page->Bit(k, k % 8);
  }
  page0.MemorySize(model);
  page0.MemoryUsedBytes(model);
  page1.OptionBit4();
  page2.RateClass();
  return 0;
}
