#pragma once
// What the report looks for: the maker's desktop products of the products section (in their
// fixed order of kinds), the partner firm's products, and the settings roots the registry dump
// lists. Programs are named as Linux names them (no extension); folders are below the maker's
// program-files folder. Products of the set appear under their own names; the others are the
// names the maker's desktop programs are installed under.

namespace marvek::healthlog {

// A product found through its App Paths entry, else at its default place (kind A).
struct AppPathProduct {
  const char16_t* title;         // its title line, "\r\n" ended
  const char16_t* program;       // App Paths name, or null: only the default place is looked at
  const char16_t* relativePath;  // the program below the program-files folder
};

// A product that records its installation folder (kind E).
struct InstallFolderProduct {
  const char16_t* title;
  const char16_t* settingsKey;   // below "Software\Corvane\"; value "Last Full System directory"
  const char16_t* program;       // the program's file name in each installation folder
  const char16_t* folderPrefix;  // installation folders below the program-files folder begin so
};

// An add-in installed into a CAD host program (kind B).
struct CadAddInProduct {
  const char16_t* title;
  const char16_t* hostProgram;   // the host's App Paths name
  const char16_t* relativePath;  // the add-in's program below the host's folder
};

// A program with a link library beside it (kind C).
struct ProgramAndLinkProduct {
  const char16_t* title;
  const char16_t* program;       // App Paths name
  const char16_t* linkTitle;     // "\r\n<name> Link\r\n"
  const char16_t* library;       // the library's file name in the program's folder
};

// A product that records its installed version (kind D).
struct VersionKeyProduct {
  const char16_t* title;
  const char16_t* settingsKey;   // below "Software\Corvane\"; value "CurrentVersion"
  const char16_t* program;       // App Paths name
  const char16_t* secondProgram; // tried when the first has no entry
};

struct ReportCatalogue {
  AppPathProduct fieldProgram;        // A
  AppPathProduct coordinateEditor;    // A
  AppPathProduct officeProgram;       // A
  InstallFolderProduct reportProgram; // E
  AppPathProduct designConverter;     // A
  CadAddInProduct cadAddIn;           // B
  ProgramAndLinkProduct dataTransfer; // C
  VersionKeyProduct machineOffice;    // D
  const char16_t* partnerHeading;     // "\r\n<firm> Products\r\n===...\r\n"
  AppPathProduct partnerOffice;       // A
  // The partner's settings roots below HKLM and HKCU, listed by the registry dump.
  const char16_t* partnerOfficeSettings;
  const char16_t* partnerCommsSettings;
};

inline constexpr ReportCatalogue kCatalogue = {
    {u"Marvek Field Program\r\n", u"Marvek", u"Marvek/Marvek"},
    {u"Kartdb Coordinate System Editor\r\n", u"KartdbEdit", u"Kartdb/KartdbEdit"},
    {u"Corvane Site Office\r\n", u"SiteOffice", u"Site Office/SiteOffice"},
    {u"Healthlog Diagnostics\r\n", u"Healthlog", u"Healthlog", u"Healthlog"},
    {u"Corvane Design Converter\r\n", nullptr, u"Design Converter/DesignConverter"},
    {u"Corvane CAD Tools\r\n", u"CadHost", u"Support/Corvane/CorvaneCadTools"},
    {u"Corvane Data Transfer\r\n", u"DataTransfer", u"\r\nCorvane Data Transfer Link\r\n", u"libtransferlink.so"},
    {u"Corvane Machine Office\r\n", u"Machine Office", u"MachineOffice", u"MachineOfficeViewer"},
    u"\r\nHalvard Products\r\n================\r\n",
    {u"Halvard Control Office\r\n", u"HalvardOffice", u"Halvard/HalvardOffice"},
    u"Software\\Halvard\\Control Office",
    u"Software\\Halvard\\Machine Link",
};

}  // namespace marvek::healthlog
