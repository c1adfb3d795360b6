#pragma once
// The secret arguments of a modem's AT command line: SIM PINs and PUKs, facility passwords and
// their changes, packet-data user names and passwords, the charge meter's password, and raw SIM
// commands (which can carry a PIN). The receiver library's trace masks them; the settings keep
// them out of the command text they store and send.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/CString.h"

// Where a secret argument lies in a command line: from after the "=" of a secret-carrying command
// up to the next ";" outside quotes (the next command of the line) or the end.
struct ModemSecretArgument {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::u16string name;  // the command's name, upper case ("+CPIN")
};

// The secret arguments of `line` in order. A command whose name begins with one of "+CPIN",
// "+CPWD", "+CLCK", "+CGAUTH", "+CACM", "+CAMM", "+CPUC", "+CSIM" and "+CRSM" (any case) and that
// is followed by "=" carries one.
std::vector<ModemSecretArgument> FindModemSecretArguments(std::u16string_view line);

// The line with every secret argument emptied ("AT+CPIN=1234;+CFUN=1" gives "AT+CPIN=;+CFUN=1").
CString WithoutModemSecrets(const CString& line);

// True when a secret argument of the line is not empty.
bool HasModemSecrets(const CString& line);

// The line with each empty secret argument taken from `from`: the argument of the command of the
// same name there, the n-th for the n-th (arguments the line holds stay as they are).
CString WithModemSecretsOf(const CString& line, const CString& from);
