#pragma once
// What the tests' own computations print: the expected values come from small scripts beside the
// tests, run by Debian's Python with the folder of the demo site's script as their argument.

#include <string>
#include <vector>

// The lines that app/program/tests/<script> prints; a script that fails fails the case.
std::vector<std::string> ScriptLines(const std::string& script);

// The demo site made afresh by scripts/demo_site.py in the data folder of the tests' data root
// (TempDir()/data); false, the case failed, when the script fails.
bool WriteDemoSite();
