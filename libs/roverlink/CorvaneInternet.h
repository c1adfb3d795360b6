#pragma once
// The records of the receiver's internet client: its own cellular modem with an internet
// session, an NTRIP client feeding the receiver and NTRIP caster connections for a base.

#include <cstdint>

// The internet session (rtkStartPPP).
struct RTK_INTERNETSETTINGS {
  char16_t apn[100];
  char16_t user[100];
  char16_t password[100];
  int32_t context;  // sent as at most 2
};
static_assert(sizeof(RTK_INTERNETSETTINGS) == 604);

// A caster connection of a base (rtkSetNtripCaster).
struct RTK_NTRIPCASTERSETTINGS {
  int32_t keepText;  // nonzero: keep the caster text the receiver has
  int32_t caster;    // 1 to 3
  char16_t text[100];
  int32_t cmrOutput;   // 1 CMR+, 2 Pellum, other none
  int32_t rtcmOutput;  // 1 RTCM 3
};
static_assert(sizeof(RTK_NTRIPCASTERSETTINGS) == 216);

// The modem status (rtkGetZorlStatus): the receiver's five status values in order.
struct RTK_ZORLSTATUS {
  int32_t values[5];
};
static_assert(sizeof(RTK_ZORLSTATUS) == 20);

// The receiver's virtual port of caster 1, 2 or 3 (33 to 35; any other number: 33).
int ZorlCasterPort(int caster);
