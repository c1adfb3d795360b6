#pragma once
// The rows of the products section: where each of the maker's products is installed and which
// version it has. Each returns the row's text.

#include "platform/core/CString.h"
#include "tools/healthlog/ReportCatalogue.h"

namespace marvek::healthlog {

// A product found through its App Paths entry (`program`, may be null), else at `fallbackPath`.
CString CheckAppPathProduct(const char16_t* program, const char16_t* fallbackPath, const char16_t* title);
// An add-in in its CAD host's folder.
CString CheckCadAddInProduct(const CadAddInProduct& product = kCatalogue.cadAddIn);
// A program and the link library in its folder.
CString CheckProgramAndLinkProduct(const ProgramAndLinkProduct& product = kCatalogue.dataTransfer);
// A product whose installed version is recorded in the machine's settings.
CString CheckVersionKeyProduct(const VersionKeyProduct& product = kCatalogue.machineOffice);

}  // namespace marvek::healthlog
