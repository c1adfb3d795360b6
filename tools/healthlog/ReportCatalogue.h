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

// ---- The shared components section -----------------------------------------------------------
// Rows of the section checked by the generic component checks, and the data of its dedicated
// rows. ProgID lists end with a null entry. Rows of the set's own libraries name the ProgIDs
// those libraries register (the converters, the globe, the transformer and the database
// stand-ins); the other rows are the maker's and the partner's components.
namespace marvek::healthlog {

struct ComponentRow {
  const char16_t* title;
  const char16_t* const* progIds;
};

inline constexpr const char16_t* kFirstConverters[] = {
    u"Corvane.Core.AngleConverter",     u"Corvane.Core.AzimuthConverter", u"Corvane.Core.DateTimeConverter",
    u"Corvane.Core.IntegerConverter",   u"Corvane.Core.LatitudeConverter", u"Corvane.Core.LengthConverter",
    u"Corvane.Core.LongitudeConverter", u"Corvane.Core.RealConverter",     nullptr};
inline constexpr const char16_t* kConverters[] = {
    u"Corvane.Core.Converter.Angle",      u"Corvane.Core.Converter.Area",        u"Corvane.Core.Converter.Azimuth",
    u"Corvane.Core.Converter.DateTime",   u"Corvane.Core.Converter.Duration",    u"Corvane.Core.Converter.Enum",
    u"Corvane.Core.Converter.GPSDateTime", u"Corvane.Core.Converter.Integer",    u"Corvane.Core.Converter.Latitude",
    u"Corvane.Core.Converter.Length",     u"Corvane.Core.Converter.Longitude",   u"Corvane.Core.Converter.Real",
    u"Corvane.Core.Converter.Speed",      u"Corvane.Core.Converter.Stationing",  nullptr};
inline constexpr const char16_t* kJobImport[] = {u"Corvane.JobImport.Reader", nullptr};
inline constexpr const char16_t* kGridEmbedding[] = {u"Corvane.GridEmbed.Document", u"Corvane.GridEmbed.View",
                                                     u"Corvane.GridEmbed.Properties", nullptr};
inline constexpr const char16_t* kFirstGeodetic[] = {u"Corvane.Geodetic.Transformer", u"Corvane.Geodetic.Geometry",
                                                     u"Corvane.Geodetic.Projection", nullptr};
// The transformer stand-in's classes.
inline constexpr const char16_t* kGeodetic[] = {u"Corvane.Core.Geodetic.CoordinateTransformer",
                                                u"Corvane.Core.Geodetic.CoordinateGeometry", nullptr};
inline constexpr const char16_t* kFirstDatabase[] = {
    u"Corvane.CSDB.Ellipsoid",       u"Corvane.CSDB.MolodenskyDatum",   u"Corvane.CSDB.RegressionDatum",
    u"Corvane.CSDB.SevenParamDatum", u"Corvane.CSDB.GridDatum",         u"Corvane.CSDB.WGS84Datum",
    u"Corvane.CSDB.GridGeoid",       u"Corvane.CSDB.ConstantGeoid",     u"Corvane.CSDB.CalibratedGeoid",
    u"Corvane.CSDB.AlbersZone",      u"Corvane.CSDB.CassiniZone",       u"Corvane.CSDB.KrovakZone",
    u"Corvane.CSDB.LambertOneZone",  u"Corvane.CSDB.MercatorZone",      u"Corvane.CSDB.NZMGZone",
    u"Corvane.CSDB.ObliqueCylZone",  u"Corvane.CSDB.ObliqueMercZone",   u"Corvane.CSDB.ObliqueStereoZone",
    u"Corvane.CSDB.PlaneZone",       u"Corvane.CSDB.StereoZone",        u"Corvane.CSDB.RDStereoZone",
    u"Corvane.CSDB.TMZone",          u"Corvane.CSDB.UKGridZone",        u"Corvane.CSDB.DenmarkZone",
    u"Corvane.CSDB.EOVZone",         u"Corvane.CSDB.LambertTwoZone",    u"Corvane.CSDB.ObliqueTwoPointZone",
    u"Corvane.CSDB.DoubleStereoZone", u"Corvane.CSDB.ZoneGroup",        u"Corvane.CSDB.ZoneSite",
    u"Corvane.CSDB.CalibratedSite",  u"Corvane.CSDB.WorkArea",          u"Corvane.CSDB.Database",
    u"Corvane.CSDB.File",            nullptr};
// The database stand-in's classes: one per record kind, then its other classes.
inline constexpr const char16_t* kDatabase[] = {
    u"Corvane.CoordinateSystemDatabase.EllipsoidRecord",
    u"Corvane.CoordinateSystemDatabase.MolodenskyDatumRecord",
    u"Corvane.CoordinateSystemDatabase.MultipleRegressionDatumRecord",
    u"Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord",
    u"Corvane.CoordinateSystemDatabase.GridDatumRecord",
    u"Corvane.CoordinateSystemDatabase.WGS84DatumRecord",
    u"Corvane.CoordinateSystemDatabase.GridGeoidRecord",
    u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord",
    u"Corvane.CoordinateSystemDatabase.SiteCalibratedGeoidRecord",
    u"Corvane.CoordinateSystemDatabase.AlbersEqualAreaConicZoneRecord",
    u"Corvane.CoordinateSystemDatabase.CassiniZoneRecord",
    u"Corvane.CoordinateSystemDatabase.KrovakZoneRecord",
    u"Corvane.CoordinateSystemDatabase.LambertConformalConicOneParallelZoneRecord",
    u"Corvane.CoordinateSystemDatabase.MercatorZoneRecord",
    u"Corvane.CoordinateSystemDatabase.NewZealandMapGridZoneRecord",
    u"Corvane.CoordinateSystemDatabase.ObliqueConformalCylindricalZoneRecord",
    u"Corvane.CoordinateSystemDatabase.ObliqueMercatorAzimuthZoneRecord",
    u"Corvane.CoordinateSystemDatabase.ObliqueStereographicZoneRecord",
    u"Corvane.CoordinateSystemDatabase.PlaneZoneRecord",
    u"Corvane.CoordinateSystemDatabase.StereographicZoneRecord",
    u"Corvane.CoordinateSystemDatabase.RDStereographicZoneRecord",
    u"Corvane.CoordinateSystemDatabase.TransverseMercatorZoneRecord",
    u"Corvane.CoordinateSystemDatabase.UnitedKingdomNationalGridZoneRecord",
    u"Corvane.CoordinateSystemDatabase.DenmarkZoneRecord",
    u"Corvane.CoordinateSystemDatabase.HungarianEOVZoneRecord",
    u"Corvane.CoordinateSystemDatabase.LambertConformalConicTwoParallelZoneRecord",
    u"Corvane.CoordinateSystemDatabase.ObliqueMercatorTwoPointsZoneRecord",
    u"Corvane.CoordinateSystemDatabase.DoubleStereographicZoneRecord",
    u"Corvane.CoordinateSystemDatabase.GridProjectionZoneRecord",
    u"Corvane.CoordinateSystemDatabase.ZoneGroupRecord",
    u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord",
    u"Corvane.CoordinateSystemDatabase.DirectCalibratedSiteRecord",
    u"Corvane.CoordinateSystemDatabase.Database",
    u"Corvane.CoordinateSystemDatabase.WorkAreaDatabase",
    u"Corvane.CoordinateSystemDatabase.CSDFile",
    u"Corvane.CoordinateSystemDatabase.CSDRegistry",
    u"Corvane.CoordinateSystemDatabase.CalibrationPointPair",
    u"Corvane.CoordinateSystemDatabase.CSIB",
    u"Corvane.CoordinateSystemDatabase.CSEFile",
    nullptr};
// The calibration calculator's point-pair class, served by the database component from 2.4.
inline constexpr char16_t kPointPairProgId[] = u"Corvane.Calibration.PointPair";
inline constexpr const char16_t* kCalibration[] = {u"Corvane.Calibration.Calculator", u"Corvane.Calibration.Solution",
                                                   u"Corvane.Calibration.Residuals", kPointPairProgId, nullptr};
inline constexpr const char16_t* kProjectionGrid[] = {u"Corvane.ProjectionGrid.Generator", nullptr};
// The coordinate-system file class (served by the database component from 2.4) and the class of
// the older file format, checked from 2.4 only.
inline constexpr char16_t kSystemFileProgId[] = u"Corvane.SystemFile.Document";
inline constexpr const char16_t* kSystemFile[] = {kSystemFileProgId, nullptr};
inline constexpr const char16_t* kSystemFileBoth[] = {kSystemFileProgId, u"Corvane.SystemFile.OldDocument", nullptr};
inline constexpr const char16_t* kSecondSystemFile[] = {u"Corvane.SystemFile2.Document", nullptr};
inline constexpr const char16_t* kSystemReport[] = {u"Corvane.SystemReport.Writer", nullptr};
inline constexpr const char16_t* kGlobe[] = {u"Corvane.Core.Globe", nullptr};
inline constexpr const char16_t* kAddWizard[] = {u"Corvane.SystemWizard.Add", nullptr};

inline constexpr ComponentRow kFirstConverterRow = {u"Converter Component (v1.0)", kFirstConverters};
inline constexpr ComponentRow kConverterRow = {u"Converter Component (v2.0)", kConverters};
inline constexpr ComponentRow kJobImportRow = {u"Job File Import Component (v1.0)", kJobImport};
inline constexpr ComponentRow kGridEmbeddingRow = {u"Grid File Embedding Component (v1.0)", kGridEmbedding};
inline constexpr ComponentRow kFirstGeodeticRow = {u"Geodetic Component (v1.0)", kFirstGeodetic};
inline constexpr ComponentRow kGeodeticRow = {u"Geodetic Component (v2.0)", kGeodetic};
inline constexpr ComponentRow kFirstDatabaseRow = {u"Coordinate System Database Component (v1.0)", kFirstDatabase};
inline constexpr ComponentRow kDatabaseRow = {u"Coordinate System Database Component (v2.0)", kDatabase};
inline constexpr ComponentRow kCalibrationRow = {u"Site Calibration Component", kCalibration};
inline constexpr ComponentRow kProjectionGridRow = {u"Projection Grid Component", kProjectionGrid};
inline constexpr const char16_t kSystemFileTitle[] = u"Coordinate System File Component";
inline constexpr ComponentRow kSecondSystemFileRow = {u"Coordinate System File Component (second format)",
                                                      kSecondSystemFile};
inline constexpr ComponentRow kSystemReportRow = {u"Coordinate System Report Component", kSystemReport};
inline constexpr ComponentRow kGlobeRow = {u"Globe (v1.0)", kGlobe};
inline constexpr ComponentRow kAddWizardRow = {u"Coordinate System Add Wizard", kAddWizard};

// The partner's communications component: four classes served by one program.
inline constexpr char16_t kPartnerCommsTitle[] = u"Halvard Machine Link Communications";
inline constexpr const char16_t* kPartnerComms[] = {u"Halvard.MachineLink.Session", u"Halvard.MachineLink.Port",
                                                    u"Halvard.MachineLink.Transfer", u"Halvard.MachineLink.Monitor",
                                                    nullptr};

// The shell extensions of the maker's job files; each class identifier is the extension's own.
struct ShellExtension {
  const char16_t* title;
  const char16_t* progId;
  const char16_t* clsid;  // the registry text of the class identifier
};
inline constexpr ShellExtension kPropertySheetExtension = {u"DC File Shell Extension", u"Corvane.DataCollectorFile.1",
                                                           u"{8E0B7A34-2C51-4D6F-9A13-5B7C0D2E4F61}"};
inline constexpr ShellExtension kContextMenuExtension = {u"W7Z File Shell Extension", u"Corvane.W7ZFileContextMenu.1",
                                                         u"{8E0B7A35-2C51-4D6F-9A13-5B7C0D2E4F61}"};

// ---- The device-manager product: its server, its drivers and their support files ------------------

enum class DriverSupport {
  kNone,
  kCommsAndUsb,       // the GPS comms library and the USB driver file, gated by the row's result
  kVendorApi,         // the vendor's API library beside the driver
  kConverter,         // the converter library, gated by the row's result
  kKermitIfVersion,   // the Kermit library, when the driver's file version can be read
  kKermitIfResult,    // the Kermit library, gated by the row's result
};

struct DriverRow {
  const char16_t* description;    // "<product> v2.x (<description>)"
  const char16_t* const* drivers;  // one ProgID is checked alone, more as a list
  const char16_t* const* deviceTypes;  // the device type served by each driver, in order
  const char16_t* const* properties;   // the property-page classes
  bool propertiesAsList;
  bool propertiesNotInstalled;
  DriverSupport support;
};

struct DeviceManagerProduct {
  const char16_t* name;
  const char16_t* progId;
  const char16_t* settingsKey;     // the product's settings tree below HKLM (and HKCU)
  const char16_t* converterKey;    // below the settings tree: the field-controller converter's key
  const char16_t* kermitKey;       // below the settings tree in HKCU: the field software's device key
  const char16_t* gisDriverKey;    // HKLM: the GIS office program's DeviceDriver key
  const char16_t* commsWord;       // the comms library's name in its not-found line
  const char16_t* commsNewLibrary;  // for drivers after 1.0.0.17
  const char16_t* commsOldLibrary;
  const char16_t* usbDriverFile;   // in "USBDriver" below the common files folder
  const char16_t* vendorApiLibrary;
  const char16_t* converterLibrary;
  const char16_t* kermitLibrary;
};

inline constexpr DeviceManagerProduct kDeviceManager = {
    u"Corvane Device Manager",
    u"Corvane.DeviceManager",
    u"Software\\Corvane\\Device Manager",
    u"\\Drivers\\Controller\\Converter",
    u"\\Devices\\Field Software",
    u"Software\\Corvane\\Field GIS Office\\DeviceDriver",
    u"GPS Comms",
    u"libgpscomms2.so",
    u"libgpscomms.so",
    u"usbgps.ko",
    u"libvendorapi.so",
    u"libcontrollerconv.so",
    u"libkermit.so",
};

// The first generation's drivers (the controller driver shares its ProgID with the second
// generation; a server file below version 2 is the first generation's).
inline constexpr char16_t kXModemDriver[] = u"Corvane.DeviceManager.XModem";
inline constexpr char16_t kXModemDescription[] = u"XModem Transfer";
inline constexpr char16_t kControllerDriver[] = u"Corvane.DeviceManager.Controller";
inline constexpr char16_t kControllerDescription[] = u"Field Controller over XModem";
inline constexpr char16_t kControllerDeviceType[] = u"Field Controller";
inline constexpr char16_t kControllerCardDriver[] = u"Corvane.DeviceManager.ControllerCard";
inline constexpr char16_t kControllerCardDeviceType[] = u"Field Controller PC Card";
inline constexpr char16_t kSelectionDialogs[] = u"Corvane.DeviceManager.Selection";
inline constexpr char16_t kSelectionDescription[] = u"Selection Dialogs";
inline constexpr char16_t kFileSelection[] = u"Corvane.DeviceManager.FileSelection";
inline constexpr const char16_t* kSelectionClasses[] = {kSelectionDialogs, kFileSelection, nullptr};

namespace device_rows {
inline constexpr const char16_t* kGps1[] = {u"Corvane.DeviceManager.GpsA", nullptr};
inline constexpr const char16_t* kGps1Types[] = {u"GPS Receiver A"};
inline constexpr const char16_t* kGps1Pages[] = {u"Corvane.DeviceManager.GpsAPage", u"Corvane.DeviceManager.GpsAPort", nullptr};
inline constexpr const char16_t* kGps2[] = {u"Corvane.DeviceManager.GpsB", nullptr};
inline constexpr const char16_t* kGps2Types[] = {u"GPS Receiver B"};
inline constexpr const char16_t* kGps2Pages[] = {u"Corvane.DeviceManager.GpsBPage", u"Corvane.DeviceManager.GpsBPort", nullptr};
inline constexpr const char16_t* kAscii[] = {u"Corvane.DeviceManager.AsciiA", u"Corvane.DeviceManager.AsciiB", nullptr};
inline constexpr const char16_t* kAsciiTypes[] = {u"Collector A", u"Collector B"};
inline constexpr const char16_t* kAsciiPages[] = {u"Corvane.DeviceManager.AsciiPage", u"Corvane.DeviceManager.AsciiPort", nullptr};
inline constexpr const char16_t* kLevel[] = {u"Corvane.DeviceManager.Level", nullptr};
inline constexpr const char16_t* kLevelTypes[] = {u"Digital Level"};
inline constexpr const char16_t* kLevelPages[] = {u"Corvane.DeviceManager.LevelPage", nullptr};
inline constexpr const char16_t* kStationA[] = {u"Corvane.DeviceManager.StationA", nullptr};
inline constexpr const char16_t* kStationATypes[] = {u"Total Station A"};
inline constexpr const char16_t* kStationAPages[] = {u"Corvane.DeviceManager.StationAPage", nullptr};
inline constexpr const char16_t* kStationB[] = {u"Corvane.DeviceManager.StationB", nullptr};
inline constexpr const char16_t* kStationBTypes[] = {u"Total Station B"};
inline constexpr const char16_t* kStationBPages[] = {u"Corvane.DeviceManager.StationBPage", nullptr};
inline constexpr const char16_t* kVendorGps[] = {u"Corvane.DeviceManager.VendorGps", nullptr};
inline constexpr const char16_t* kVendorGpsTypes[] = {u"Vendor GPS Receiver"};
inline constexpr const char16_t* kVendorGpsPages[] = {u"Corvane.DeviceManager.VendorGpsPage", nullptr};
inline constexpr const char16_t* kSecondFamily[] = {u"Corvane.DeviceManager.StationC", u"Corvane.DeviceManager.StationD", nullptr};
inline constexpr const char16_t* kSecondFamilyTypes[] = {u"Total Station C", u"Total Station D"};
inline constexpr const char16_t* kSecondFamilyPages[] = {u"Corvane.DeviceManager.StationCPage", nullptr};
inline constexpr const char16_t* kFieldSoftware[] = {u"Corvane.DeviceManager.FieldSoftA", u"Corvane.DeviceManager.FieldSoftB", nullptr};
inline constexpr const char16_t* kFieldSoftwareTypes[] = {u"Field Software A", u"Field Software B"};
inline constexpr const char16_t* kFieldSoftwarePages[] = {u"Corvane.DeviceManager.FieldSoftPage", u"Corvane.DeviceManager.FieldSoftPort", nullptr};
inline constexpr const char16_t* kThirdFamily[] = {u"Corvane.DeviceManager.StationE", u"Corvane.DeviceManager.StationF", nullptr};
inline constexpr const char16_t* kThirdFamilyTypes[] = {u"Total Station E", u"Total Station F"};
inline constexpr const char16_t* kThirdFamilyPages[] = {u"Corvane.DeviceManager.StationEPage", u"Corvane.DeviceManager.StationEPort", nullptr};
inline constexpr const char16_t* kFieldBook[] = {u"Corvane.DeviceManager.FieldBookA", u"Corvane.DeviceManager.FieldBookB", nullptr};
inline constexpr const char16_t* kFieldBookTypes[] = {u"Field Book A", u"Field Book B"};
inline constexpr const char16_t* kFieldBookPages[] = {u"Corvane.DeviceManager.FieldBookPage", u"Corvane.DeviceManager.FieldBookPort", nullptr};
inline constexpr const char16_t* kStationG[] = {u"Corvane.DeviceManager.StationG", nullptr};
inline constexpr const char16_t* kStationGTypes[] = {u"Total Station G"};
inline constexpr const char16_t* kStationGPages[] = {u"Corvane.DeviceManager.StationGPage", nullptr};
inline constexpr const char16_t* kXModem2[] = {u"Corvane.DeviceManager.XModem2", nullptr};
inline constexpr const char16_t* kControllers[] = {kControllerDriver, u"Corvane.DeviceManager.ControllerB",
                                                   u"Corvane.DeviceManager.ControllerC", nullptr};
inline constexpr const char16_t* kControllersTypes[] = {u"Field Controller", u"Field Controller B", u"Field Controller C"};
inline constexpr const char16_t* kControllersPages[] = {u"Corvane.DeviceManager.ControllerPage", u"Corvane.DeviceManager.ControllerPort",
                                                        u"Corvane.DeviceManager.ControllerFiles", nullptr};
inline constexpr const char16_t* kGisLogger[] = {u"Corvane.DeviceManager.GisXModem", u"Corvane.DeviceManager.GisCard",
                                                 u"Corvane.DeviceManager.GisFolder", nullptr};
inline constexpr const char16_t* kGisLoggerTypes[] = {u"GIS Datalogger XModem", u"GIS Datalogger PC Card", u"GIS Datalogger Folder"};
inline constexpr const char16_t* kGisLoggerPages[] = {u"Corvane.DeviceManager.GisPage", u"Corvane.DeviceManager.GisPort", nullptr};
inline constexpr const char16_t* kGisHandheld[] = {u"Corvane.DeviceManager.GisHandheld", nullptr};
inline constexpr const char16_t* kGisHandheldTypes[] = {u"GIS Handheld"};
inline constexpr const char16_t* kGisHandheldPages[] = {u"Corvane.DeviceManager.GisHandheldPage", nullptr};
}  // namespace device_rows

inline constexpr DriverRow kLandSurveyDrivers[] = {
    {u"GPS Receivers, first series", device_rows::kGps1, device_rows::kGps1Types, device_rows::kGps1Pages, true, false, DriverSupport::kNone},
    {u"GPS Receivers, second series", device_rows::kGps2, device_rows::kGps2Types, device_rows::kGps2Pages, true, false, DriverSupport::kCommsAndUsb},
    {u"ASCII Data Collectors", device_rows::kAscii, device_rows::kAsciiTypes, device_rows::kAsciiPages, true, false, DriverSupport::kNone},
    {u"Digital Levels", device_rows::kLevel, device_rows::kLevelTypes, device_rows::kLevelPages, false, false, DriverSupport::kNone},
    {u"Total Stations A", device_rows::kStationA, device_rows::kStationATypes, device_rows::kStationAPages, false, false, DriverSupport::kVendorApi},
    {u"Total Stations B", device_rows::kStationB, device_rows::kStationBTypes, device_rows::kStationBPages, false, false, DriverSupport::kVendorApi},
    {u"Vendor GPS Receivers", device_rows::kVendorGps, device_rows::kVendorGpsTypes, device_rows::kVendorGpsPages, false, false, DriverSupport::kVendorApi},
    {u"Total Stations C and D", device_rows::kSecondFamily, device_rows::kSecondFamilyTypes, device_rows::kSecondFamilyPages, true, false, DriverSupport::kConverter},
    {u"Field Software", device_rows::kFieldSoftware, device_rows::kFieldSoftwareTypes, device_rows::kFieldSoftwarePages, true, true, DriverSupport::kKermitIfVersion},
    {u"Total Stations E and F", device_rows::kThirdFamily, device_rows::kThirdFamilyTypes, device_rows::kThirdFamilyPages, true, true, DriverSupport::kKermitIfResult},
    {u"Field Books", device_rows::kFieldBook, device_rows::kFieldBookTypes, device_rows::kFieldBookPages, true, true, DriverSupport::kNone},
    {u"Total Station G", device_rows::kStationG, device_rows::kStationGTypes, device_rows::kStationGPages, false, false, DriverSupport::kNone},
    {u"XModem Transfer", device_rows::kXModem2, nullptr, nullptr, false, false, DriverSupport::kNone},
    {u"Field Controllers over XModem", device_rows::kControllers, device_rows::kControllersTypes, device_rows::kControllersPages, true, true, DriverSupport::kNone},
};
inline constexpr DriverRow kGisLoggerDrivers = {u"GIS Dataloggers", device_rows::kGisLogger, device_rows::kGisLoggerTypes,
                                                device_rows::kGisLoggerPages, true, true, DriverSupport::kNone};
inline constexpr DriverRow kGisHandheldDrivers = {u"GIS Handhelds", device_rows::kGisHandheld, device_rows::kGisHandheldTypes,
                                                  device_rows::kGisHandheldPages, false, false, DriverSupport::kNone};

// The GIS directory drivers, titled "<name> Device Driver", and the GIS office program's driver
// registrations (three of the six name the same directory driver).
struct NamedDriver {
  const char16_t* name;
  const char16_t* progId;
};
inline constexpr NamedDriver kGisDirectoryDrivers[] = {
    {u"GIS Directory", u"Corvane.DeviceManager.GisDirectory"},
    {u"GIS Card Directory", u"Corvane.DeviceManager.GisCardDirectory"},
    {u"GIS Network Directory", u"Corvane.DeviceManager.GisNetworkDirectory"},
    {u"GIS Removable Directory", u"Corvane.DeviceManager.GisRemovableDirectory"},
};
inline constexpr NamedDriver kGisDriverRegistrations[] = {
    {u"2", u"Corvane.DeviceManager.GisDirectory"},   {u"4", u"Corvane.DeviceManager.GisCardDirectory"},
    {u"7", u"Corvane.DeviceManager.GisDirectory"},   {u"9", u"Corvane.DeviceManager.GisNetworkDirectory"},
    {u"11", u"Corvane.DeviceManager.GisDirectory"},  {u"14", u"Corvane.DeviceManager.GisRemovableDirectory"},
};

}  // namespace marvek::healthlog
