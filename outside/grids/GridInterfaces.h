#pragma once
// The interfaces of the grid component, as the editor reaches them: the grid-file wrapper
// ("Corvane.GridFileWrapper"), which reads the name a geoid grid file holds, and the two grid
// generators ("Corvane.ProjectionGridGenerator.CombinedProjectionGridFile" and
// "...ShiftGridFile"), which open grids, import ASCII node lists and write grid files
// (formats in README.md). Paths may use "\" or "/".

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

namespace marvek::grids {

inline constexpr char16_t kWrapperProgId[] = u"Corvane.GridFileWrapper";
inline constexpr char16_t kProjectionGeneratorProgId[] = u"Corvane.ProjectionGridGenerator.CombinedProjectionGridFile";
inline constexpr char16_t kShiftGeneratorProgId[] = u"Corvane.ProjectionGridGenerator.ShiftGridFile";

// Failures the generators report.
inline constexpr HRESULT kBadAsciiFormat = static_cast<HRESULT>(0x81180001);
inline constexpr HRESULT kAsciiNotFound = static_cast<HRESULT>(0x81180002);
inline constexpr HRESULT kCannotWrite = static_cast<HRESULT>(0x81180005);
inline constexpr HRESULT kGridExists = static_cast<HRESULT>(0x80070050);  // the system's "file exists"

// A geoid grid file.
struct IGridFileWrapper : IUnknown {
  static constexpr IID iid = MakeGuid("038492C5-5634-4E1B-80C7-1DD8F3879829");
  // Opens a grid file by its full path: kAsciiNotFound when it cannot be read, kBadAsciiFormat
  // when its header is not a grid file's.
  virtual HRESULT Open(BSTR path) = 0;  // slot 3
  // The name the open grid holds; E_FAIL when it holds none, E_UNEXPECTED when nothing is open.
  virtual HRESULT get_GridName(BSTR* name) = 0;  // 4
 protected:
  ~IGridFileWrapper() = default;
};

// What both generators do.
struct IGridGenerator : IUnknown {
  static constexpr IID iid = MakeGuid("5B0E2F40-7A51-4C8E-9D1B-3E6F2A9C4D01");
  // Opens an existing grid: the folder, a separator and the base name, without extension.
  // E_FAIL when the grid cannot be read.
  virtual HRESULT Open(BSTR pathWithoutExtension) = 0;  // slot 3
  // Reads an ASCII node list by its path (kBadAsciiFormat, kAsciiNotFound).
  virtual HRESULT ImportAscii(BSTR path) = 0;  // 4
  // The folder grids are created in.
  virtual HRESULT put_Folder(BSTR folder) = 0;  // 5
  // Writes the imported grid as the name (1 to 8 letters, digits, "_" or "-") plus the
  // generator's extension in the folder: kGridExists when it is there and `overwrite` is off,
  // kCannotWrite when it cannot be written, E_UNEXPECTED before an import, E_INVALIDARG for
  // another name. The written grid is then the open one.
  virtual HRESULT Create(BSTR name, VARIANT_BOOL overwrite) = 0;  // 6
 protected:
  ~IGridGenerator() = default;
};

// A description of up to 32 characters kept with a created grid.
struct IGridDescription : IUnknown {
  static constexpr IID iid = MakeGuid("824EB295-5A0F-4FE2-8C9F-ABCE520F5939");
  virtual HRESULT CreateWithDescription(BSTR name, BSTR description, VARIANT_BOOL overwrite) = 0;  // slot 3
  virtual HRESULT get_Description(BSTR* description) = 0;                                          // 4
 protected:
  ~IGridDescription() = default;
};

// The open (or imported) grid's directions and limits: south, north, west and east.
struct IGridProperties : IUnknown {
  virtual HRESULT get_SouthPositive(VARIANT_BOOL* value) = 0;  // slot 3
  virtual HRESULT get_WestPositive(VARIANT_BOOL* value) = 0;   // 4
  // E_UNEXPECTED when no grid is open.
  virtual HRESULT GetValues(double* value1, double* value2, double* value3, double* value4) = 0;  // 5
 protected:
  ~IGridProperties() = default;
};

// A projection grid's properties; its limits are in degrees.
struct IProjectionGridProperties : IGridProperties {
  static constexpr IID iid = MakeGuid("A2F7ACB6-628C-4177-9EC5-C77B993A16A6");
 protected:
  ~IProjectionGridProperties() = default;
};

// A shift grid's properties; its limits are in metres of the coordinate system's grid.
struct IShiftGridProperties : IGridProperties {
  static constexpr IID iid = MakeGuid("C6DBE37C-60B4-4E66-8C56-1C0CDB8AF61C");
 protected:
  ~IShiftGridProperties() = default;
};

}  // namespace marvek::grids
