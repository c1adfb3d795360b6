#pragma once
// The record of the hook and service defaults that ran: every default body of a hook or service
// method of the program notes its name here, so that the program's tests can tell which answers
// the program left on their defaults. A note counts while recording is on (the tests, or a run
// with MARVEK_DEFAULTS_RAN=1) and the program's assembly is in force; otherwise it costs one
// flag test.

#include <string>
#include <vector>

namespace marvek {

// Notes that the default of `method` ("Interface::Method") ran.
void NoteDefaultRan(const char* method);

// Turns recording on or off; what was noted stays.
void RecordDefaultsRan(bool on);
// The program's assembly comes into force (true) or goes (false); nested assemblies count.
void NoteAssemblyInForce(bool inForce);
// The methods noted since the last clear, sorted, each once.
std::vector<std::string> DefaultsRan();
void ClearDefaultsRan();

}  // namespace marvek
