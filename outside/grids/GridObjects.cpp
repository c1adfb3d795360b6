// The grid-file wrapper and the projection and shift grid generators.

#include "outside/grids/GridObjects.h"

#include <optional>
#include <string>

#include "outside/grids/GridInterfaces.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace marvek::grids {

namespace {

// Serves the names of geoid grid files through one object, and the import, writing and reading of
// projection and shift grids through another. A generator holds two separate states: the imported
// node list, which a write takes its content from, and the summary of the open grid, which the
// getters read. An import fills both, Open touches the summary alone, and a successful write makes
// the summary anew from the import. A write therefore needs an import and a folder beforehand, in
// either order, while the getters need an import or an opened grid.
std::u16string_view View(BSTR text) { return {text ? text : u"", text ? SysStringLen(text) : 0}; }

// The caller owns the new string and frees it; when the allocation fails, the output is left null.
HRESULT PutText(std::string_view utf8, BSTR* out) {
  if (!out) return E_POINTER;
  const std::u16string text = Utf8ToUtf16(utf8);
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

class GridFileWrapper : public IGridFileWrapper {
 public:
  void* InterfaceFor(REFIID iid) { return iid == IGridFileWrapper::iid ? static_cast<IGridFileWrapper*>(this) : nullptr; }

  HRESULT Open(BSTR path) override {
    // Closed before the read, so a failed Open leaves no earlier grid's name to be returned.
    m_open = false;
    m_name.clear();
    const HRESULT hr = ReadGridName(NativePath(View(path)), m_name);
    // Only these two codes fail the Open. A grid file without a name gives E_FAIL here and still
    // counts as open; get_GridName reports the lack later.
    if (hr == kAsciiNotFound || hr == kBadAsciiFormat) return hr;
    m_open = true;
    m_hasName = SUCCEEDED(hr);
    return S_OK;
  }
  HRESULT get_GridName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!m_open) return E_UNEXPECTED;
    if (!m_hasName) return E_FAIL;
    return PutText(m_name, name);
  }

 private:
  bool m_open = false;
  bool m_hasName = false;
  std::string m_name;
};

class GridGenerator : public IGridGenerator,
                      public IGridDescription,
                      public IProjectionGridProperties,
                      public IShiftGridProperties {
 public:
  explicit GridGenerator(GridKind kind) : m_kind(kind) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IGridGenerator::iid) return static_cast<IGridGenerator*>(this);
    if (iid == IGridDescription::iid) return static_cast<IGridDescription*>(this);
    // The object implements both property interfaces with one set of getters, but each kind hands
    // out only its own, so a caller can tell limits in degrees from limits in metres by the
    // interface it gets.
    if (iid == IProjectionGridProperties::iid && m_kind == GridKind::kProjection)
      return static_cast<IProjectionGridProperties*>(this);
    if (iid == IShiftGridProperties::iid && m_kind == GridKind::kShift) return static_cast<IShiftGridProperties*>(this);
    return nullptr;
  }

  HRESULT Open(BSTR pathWithoutExtension) override {
    // A failed Open leaves no grid open. The imported list stays, so Create still works
    // afterwards.
    m_open.reset();
    std::filesystem::path path = NativePath(View(pathWithoutExtension));
    // Appends to the base name itself: "QUARRY" becomes "QUARRY.pjg", and a dot already in the
    // name stays.
    path += Extension();
    const std::optional<std::filesystem::path> found = ResolveNoCase(path);
    if (!found) return E_FAIL;
    GridSummary summary;
    if (m_kind == GridKind::kProjection) {
      std::string bytes;
      // A projection grid is judged by its own bytes; a shift grid is read by path, since the two
      // grids its list names must be found beside it.
      if (!ReadWholeFile(*found, bytes) || !DecodeProjectionGrid(bytes, summary)) return E_FAIL;
    } else if (!ReadShiftGrid(*found, summary)) {
      return E_FAIL;
    }
    m_open = std::move(summary);
    return S_OK;
  }

  HRESULT ImportAscii(BSTR path) override {
    NodeGrid grid;
    // Parsed into a local, so a failed import keeps the previous import and the open summary.
    if (HRESULT hr = ImportAsciiGrid(NativePath(View(path)), m_kind, grid); FAILED(hr)) return hr;
    m_imported = std::move(grid);
    m_open = SummaryOf(*m_imported, "");
    return S_OK;
  }

  HRESULT put_Folder(BSTR folder) override {
    // Stored without a check; a folder that does not exist shows only when a grid is written.
    m_folder = NativePath(View(folder));
    return S_OK;
  }

  HRESULT Create(BSTR name, VARIANT_BOOL overwrite) override { return Write(View(name), u"", overwrite); }
  HRESULT CreateWithDescription(BSTR name, BSTR description, VARIANT_BOOL overwrite) override {
    return Write(View(name), View(description), overwrite);
  }
  HRESULT get_Description(BSTR* description) override {
    if (!description) return E_POINTER;
    *description = nullptr;
    if (!m_open) return E_UNEXPECTED;
    return PutText(m_open->description, description);
  }

  HRESULT get_SouthPositive(VARIANT_BOOL* value) override { return Flag(&GridSummary::southPositive, value); }
  HRESULT get_WestPositive(VARIANT_BOOL* value) override { return Flag(&GridSummary::westPositive, value); }
  HRESULT GetValues(double* v1, double* v2, double* v3, double* v4) override {
    if (!v1 || !v2 || !v3 || !v4) return E_POINTER;
    if (!m_open) return E_UNEXPECTED;
    // A grid can be open without limits; the outputs are then left as they were.
    if (!m_open->hasValues) return E_FAIL;
    *v1 = m_open->values[0];
    *v2 = m_open->values[1];
    *v3 = m_open->values[2];
    *v4 = m_open->values[3];
    return S_OK;
  }

 private:
  const char* Extension() const { return m_kind == GridKind::kProjection ? ".pjg" : ".sgf"; }

  static GridSummary SummaryOf(const NodeGrid& grid, std::string description) {
    GridSummary s;
    s.description = std::move(description);
    s.southPositive = grid.southPositive;
    s.westPositive = grid.westPositive;
    s.hasValues = true;
    // The order of GridSummary::values, which GetValues hands out by index.
    const double values[4] = {grid.south, grid.north, grid.west, grid.east};
    std::copy(std::begin(values), std::end(values), s.values);
    return s;
  }

  // Takes a pointer to the member so that both direction getters share the same checks.
  HRESULT Flag(bool GridSummary::*member, VARIANT_BOOL* value) const {
    if (!value) return E_POINTER;
    if (!m_open) return E_UNEXPECTED;
    *value = (*m_open).*member ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  // Writes the imported grid as `name` in the folder, each file replaced whole or not at all;
  // the list of a shift grid last, so that it never names grids not yet written.
  HRESULT Write(std::u16string_view name, std::u16string_view description, VARIANT_BOOL overwrite) {
    if (!m_imported) return E_UNEXPECTED;
    // Checked before the name becomes part of a path: "../G1" fails on its dots and slash, so no
    // write leaves the folder.
    if (!IsGridName(name)) return E_INVALIDARG;
    if (m_folder.empty() || !FolderExists(m_folder)) return kCannotWrite;
    const std::string base = Utf16ToUtf8(name);
    const std::string file = base + Extension();
    int error = 0;
    // Matches in any letter case, so "g1" finds an existing "G1.pjg".
    const std::optional<std::filesystem::path> existing = FindNoCase(m_folder, file, &error);
    if (existing && overwrite == VARIANT_FALSE) return kGridExists;
    // A lookup that ended in an error does not prove the name free, so nothing is written.
    if (!existing && error != 0) return kCannotWrite;
    // An overwritten grid keeps its spelling on disk; using the requested one could leave "g1.pjg"
    // beside "G1.pjg".
    const std::filesystem::path target = existing ? *existing : m_folder / file;
    const std::string text = Utf16ToUtf8(description);
    auto replace = [](const std::filesystem::path& path, const std::string& content) {
      return ReplaceFileAtomicallyWith(path, [&](File& out) { return out.Write(content); });
    };
    if (m_kind == GridKind::kProjection) {
      if (!replace(target, EncodeProjectionGrid(*m_imported, text))) return kCannotWrite;
    } else {
      // Taken from the target and not from the request: writing "site" over "SITE.sgf" replaces
      // "SITE_n.grd" and "SITE_e.grd", the names the list then holds.
      const std::string stem = target.stem().string();
      if (!replace(m_folder / ShiftGridNorthFile(stem), EncodeValueGrid(*m_imported, false, true)) ||
          !replace(m_folder / ShiftGridEastFile(stem), EncodeValueGrid(*m_imported, true, true)) ||
          !replace(target, EncodeShiftGridList(stem, *m_imported, text)))
        return kCannotWrite;
    }
    // Reached only when every file was written, so a failed write leaves the open summary as it
    // was.
    m_open = SummaryOf(*m_imported, text.substr(0, 32));
    return S_OK;
  }

  GridKind m_kind;
  std::filesystem::path m_folder;
  // Survives Open and Create, so one import can be written under several names.
  std::optional<NodeGrid> m_imported;
  // Empty while no grid is open, which the getters report as E_UNEXPECTED.
  std::optional<GridSummary> m_open;
};

}  // namespace

HRESULT CreateGridFileWrapper(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<GridFileWrapper>(outer, riid, object);
}

// The kind is fixed for the object's life and decides its extension, file layout and properties
// interface.
HRESULT CreateGridGenerator(GridKind kind, IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<GridGenerator>(outer, riid, object, kind);
}

}  // namespace marvek::grids
