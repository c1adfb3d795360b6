/*
 * Answers the remote-radio question from three virtual queries.
 */
#include "app/totalstation/TsConnection.h"

TSConnection::~TSConnection() = default;

// A failed radio query counts as no.
bool TSConnection::HasTolbyRemoteRadio() {
  if (!IsKRXInstrument() || !IsRadioLink()) return false;
  bool answer = false;
  return IsRemoteRadioTolby(answer) && answer;
}
