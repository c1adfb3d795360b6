// Calibration point pairs and a site's collection of them.

#include "outside/csdb/CalibrationPoints.h"

#include "outside/csdb/Record.h"

namespace marvek::csdb {

namespace {

// Reaches the values behind a pair object of this component.
struct IPairSelf : IUnknown {
  // Serves as a type tag: PointPair answers this identifier, and ValuesOf takes any object that
  // does not for a foreign one.
  static constexpr IID iid = MakeGuid("6A3B0E16-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual PointPairValues& Values() = 0;
 protected:
  ~IPairSelf() = default;
};

// Allocates a new BSTR that the caller must free. Empty text gives an empty BSTR, not null, so
// null can only mean that memory ran out.
HRESULT GiveText(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A null BSTR counts as empty text, and the explicit length keeps embedded null characters.
std::u16string TextOf(BSTR text) { return std::u16string(text ? text : u"", SysStringLen(text)); }

class PointPair : public ICalibrationPointPair, public IPointPairCreation, public IPairSelf {
 public:
  PointPair() = default;
  explicit PointPair(const PointPairValues& values) : m_values(values) {}
  void* InterfaceFor(REFIID iid) {
    // Each interface base sits at its own place in the object, so the pointer must be cast to
    // exactly the one asked for; a bare `this` would lead callers to the wrong method table.
    if (iid == ICalibrationPointPair::iid) return static_cast<ICalibrationPointPair*>(this);
    if (iid == IPointPairCreation::iid) return static_cast<IPointPairCreation*>(this);
    if (iid == IPairSelf::iid) return static_cast<IPairSelf*>(this);
    return nullptr;
  }
  HRESULT get_FirstName(BSTR* name) override { return GiveText(m_values.firstName, name); }
  HRESULT put_FirstName(BSTR name) override {
    m_values.firstName = TextOf(name);
    return S_OK;
  }
  HRESULT get_SecondName(BSTR* name) override { return GiveText(m_values.secondName, name); }
  HRESULT put_SecondName(BSTR name) override {
    m_values.secondName = TextOf(name);
    return S_OK;
  }
  HRESULT GetCoordinates(double* a1, double* a2, double* a3, double* b1, double* b2, double* b3) override {
    // All six pointers are checked before the first write, so a failed call leaves no half-filled
    // result.
    if (!a1 || !a2 || !a3 || !b1 || !b2 || !b3) return E_POINTER;
    *a1 = m_values.a[0];
    *a2 = m_values.a[1];
    *a3 = m_values.a[2];
    *b1 = m_values.b[0];
    *b2 = m_values.b[1];
    *b3 = m_values.b[2];
    return S_OK;
  }
  HRESULT SetCoordinates(double a1, double a2, double a3, double b1, double b2, double b3) override {
    m_values.a = {a1, a2, a3};
    m_values.b = {b1, b2, b3};
    return S_OK;
  }
  HRESULT get_Flag(VARIANT_BOOL* flag) override {
    if (!flag) return E_POINTER;
    *flag = com::ToVariantBool(m_values.flag);
    return S_OK;
  }
  HRESULT put_Flag(VARIANT_BOOL flag) override {
    // Any nonzero value counts as true, not only VARIANT_TRUE.
    m_values.flag = flag != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Code(LONG* code) override {
    if (!code) return E_POINTER;
    *code = m_values.code;
    return S_OK;
  }
  HRESULT put_Code(LONG code) override {
    // A refused code leaves the stored one unchanged.
    if (code < 0 || code > 255) return E_INVALIDARG;
    m_values.code = static_cast<int>(code);
    return S_OK;
  }
  PointPairValues& Values() override { return m_values; }

 private:
  PointPairValues m_values;
};

// The result is borrowed: it points into the pair and is valid only while the caller keeps that
// pair alive. Null stands for a null pair as well as a foreign object.
PointPairValues* ValuesOf(IUnknown* pair) {
  if (!pair) return nullptr;
  IPairSelf* self = nullptr;
  if (FAILED(pair->QueryInterface(IPairSelf::iid, reinterpret_cast<void**>(&self)))) return nullptr;
  PointPairValues* values = &self->Values();
  // Gives back only the reference QueryInterface added; the caller's own still holds the object.
  self->Release();
  return values;
}

}  // namespace

HRESULT CreatePointPair(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<PointPair>(outer, riid, object);
}

HRESULT MakePointPair(const PointPairValues& values, com::ComPtr<ICalibrationPointPair>& pair) {
  return com::CreateComObject<PointPair>(nullptr, ICalibrationPointPair::iid, pair.PutVoid(), values);
}

bool PointPairValuesOf(IUnknown* pair, PointPairValues& values) {
  const PointPairValues* found = ValuesOf(pair);
  if (!found) return false;
  values = *found;
  return true;
}

HRESULT CopyPointPair(IUnknown* pair, com::ComPtr<ICalibrationPointPair>& copy) {
  const PointPairValues* values = ValuesOf(pair);
  if (!values) return E_INVALIDARG;
  return MakePointPair(*values, copy);
}

bool SamePointPair(IUnknown* a, IUnknown* b) {
  const PointPairValues* x = ValuesOf(a);
  const PointPairValues* y = ValuesOf(b);
  // A null or foreign object equals nothing, not even itself.
  return x && y && *x == *y;
}

// ---- a site's collection ----------------------------------------------------------------------

HRESULT CalibrationPointsFace::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(m_owner.CalibrationPoints().size());
  return S_OK;
}

HRESULT CalibrationPointsFace::get_Item(LONG index, ICalibrationPointPair** pair) {
  if (!pair) return E_POINTER;
  *pair = nullptr;
  auto& points = m_owner.CalibrationPoints();
  // With three points, indexes 1 to 3 are accepted and 1 reads element 0.
  if (index < 1 || index > static_cast<LONG>(points.size())) return E_INVALIDARG;
  ICalibrationPointPair* item = points[static_cast<std::size_t>(index - 1)].Get();
  // The caller gets a reference of its own, so the pair stays valid even after RemoveAll.
  item->AddRef();
  *pair = item;
  return S_OK;
}

HRESULT CalibrationPointsFace::Add(IUnknown* pair) {
  com::ComPtr<ICalibrationPointPair> copy;
  // A failed copy returns before the list is touched.
  if (HRESULT hr = CopyPointPair(pair, copy); FAILED(hr)) return hr;
  m_owner.CalibrationPoints().push_back(std::move(copy));
  return S_OK;
}

HRESULT CalibrationPointsFace::TakeOver(IUnknown* points) {
  Record* other = RecordOf(points);
  // RecordOf may find a record of another family, which has no calibration points to give.
  if (!other || other->GetFamily() != Family::kSite) return E_INVALIDARG;
  // Taking over its own points would append a copy of each and double the list.
  if (other == &m_owner) return S_OK;
  // All copies are made before the first is added. If the third of five fails, the site keeps
  // exactly the points it had.
  std::vector<com::ComPtr<ICalibrationPointPair>> copies;
  for (const auto& point : other->CalibrationPoints()) {
    com::ComPtr<ICalibrationPointPair> copy;
    if (HRESULT hr = CopyPointPair(point.Get(), copy); FAILED(hr)) return hr;
    copies.push_back(std::move(copy));
  }
  // Appends behind the existing points and keeps the order: two of its own and three taken over
  // make five.
  for (auto& copy : copies) m_owner.CalibrationPoints().push_back(std::move(copy));
  return S_OK;
}

HRESULT CalibrationPointsFace::RemoveAll() {
  m_owner.CalibrationPoints().clear();
  return S_OK;
}

}  // namespace marvek::csdb
