// Ellipsoids, datums and geoids: their values by name, the seven-parameter inverse, and the
// WGS 1984 datum record that comes with its own ellipsoid.

#include <algorithm>
#include <cmath>

#include "outside/csdb/Record.h"

namespace marvek::csdb {

namespace {

constexpr std::u16string_view kSemiMajorAxis = u"Semi-Major Axis";
constexpr std::u16string_view kForm = u"Ellipsoid Form";
constexpr std::u16string_view kSecond = u"Second Parameter";
constexpr std::u16string_view kDirection = u"Direction";
constexpr std::u16string_view kPreferred = u"Preferred Method";
constexpr std::u16string_view kEllipsoidRole = u"Ellipsoid";

// The WGS 84 ellipsoid as the geodetic library defines it: b is exact, not derived from 1/f.
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.3142;

const com::Variant* Find(Record& r, std::u16string_view name) {
  auto it = r.Values().find(std::u16string(name));
  return it == r.Values().end() ? nullptr : &it->second;
}

double Number(Record& r, std::u16string_view name, double fallback) {
  const com::Variant* v = Find(r, name);
  return v && v->vt == VT_R8 ? v->dblVal : fallback;
}

// The flattening from a form and its second value; false for values no ellipsoid has.
bool Flattening(double a, LONG form, double second, double& f) {
  if (!(a > 0) || !std::isfinite(a) || !std::isfinite(second)) return false;
  switch (form) {
    case 1: case 3:
      if (second == 0) {
        f = 0;  // a sphere
        return true;
      }
      if (!(second > 1)) return false;
      f = 1 / second;
      return true;
    case 2:
      if (!(second > 0 && second <= a)) return false;
      f = (a - second) / a;
      return true;
    case 4:
      if (!(second >= 0 && second < 1)) return false;
      f = second;
      return true;
    case 5: case 6: {
      const double e2 = form == 5 ? second : second * second;
      if (!(second >= 0 && e2 < 1)) return false;
      f = 1 - std::sqrt(1 - e2);
      return true;
    }
    case 7: {
      if (!(second >= 0)) return false;
      const double e2 = second / (1 + second);
      f = 1 - std::sqrt(1 - e2);
      return true;
    }
    default:
      return false;
  }
}

// The turning of seven parameters as the geodetic library applies it, X' = T + s R X, with
// R = Rz(rz) Ry(ry) Rx(rx) in the coordinate-frame sense.
struct Turning {
  double r[3][3];
};

Turning TurningOf(double rx, double ry, double rz) {
  const double cx = std::cos(rx), sx = std::sin(rx);
  const double cy = std::cos(ry), sy = std::sin(ry);
  const double cz = std::cos(rz), sz = std::sin(rz);
  return {{{cy * cz, sz * cx + cz * sy * sx, sz * sx - cz * sy * cx},
           {-sz * cy, cz * cx - sz * sy * sx, cz * sx + sz * sy * cx},
           {sy, -cy * sx, cx * cy}}};
}

HRESULT GiveText(Record& r, std::u16string_view name, BSTR* text) {
  if (!text) return E_POINTER;
  const com::Variant* v = Find(r, name);
  const std::u16string_view value = v && v->vt == VT_BSTR ? std::u16string_view(v->bstrVal, SysStringLen(v->bstrVal))
                                                          : std::u16string_view();
  *text = SysAllocStringLen(value.data() ? value.data() : u"", static_cast<UINT>(value.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT TakeText(Record& r, std::u16string_view name, BSTR text) {
  r.Values()[std::u16string(name)] = com::Variant(std::u16string_view(text ? text : u"", SysStringLen(text)));
  return S_OK;
}

HRESULT GiveEllipsoid(Record& r, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Record* ellipsoid = r.Reference(kEllipsoidRole);
  if (!ellipsoid) return S_FALSE;
  ellipsoid->AsRecord()->AddRef();
  *out = ellipsoid->AsRecord();
  return S_OK;
}

HRESULT TakeEllipsoid(Record& r, IUnknown* object) {
  if (r.Kind().typeCode == kWgs84DatumCode) return S_OK;  // WGS 1984 keeps its own
  if (!object) {
    r.SetReference(kEllipsoidRole, nullptr);
    return S_OK;
  }
  Record* ellipsoid = RecordOf(object);
  if (!ellipsoid || ellipsoid->GetFamily() != Family::kEllipsoid) return E_INVALIDARG;
  r.SetReference(kEllipsoidRole, ellipsoid->AsRecord());
  return S_OK;
}

HRESULT GiveFlag(Record& r, std::u16string_view name, VARIANT_BOOL* on, bool fallback) {
  if (!on) return E_POINTER;
  const com::Variant* v = Find(r, name);
  *on = com::ToVariantBool(v && v->vt == VT_BOOL ? v->boolVal != 0 : fallback);
  return S_OK;
}

HRESULT TakeFlag(Record& r, std::u16string_view name, VARIANT_BOOL on) {
  r.Values()[std::u16string(name)] = com::Variant::Bool(on != VARIANT_FALSE);
  return S_OK;
}

}  // namespace

// ---- ellipsoid ------------------------------------------------------------------------------------

HRESULT EllipsoidFace::get_SemiMajorAxis(double* a) {
  if (!a) return E_POINTER;
  if (!Find(m_owner, kSemiMajorAxis)) return E_FAIL;
  *a = Number(m_owner, kSemiMajorAxis, 0);
  return S_OK;
}

HRESULT EllipsoidFace::get_DefinitionKind(LONG* kind) {
  if (!kind) return E_POINTER;
  const com::Variant* v = Find(m_owner, kForm);
  if (!v || v->vt != VT_I4) return E_FAIL;
  *kind = v->lVal;
  return S_OK;
}

HRESULT EllipsoidFace::ValueOfKind(LONG kind, double* value) {
  if (!value) return E_POINTER;
  LONG form = 0;
  double a = 0, f = 0;
  if (FAILED(get_DefinitionKind(&form)) || FAILED(get_SemiMajorAxis(&a)) || !Find(m_owner, kSecond)) return E_FAIL;
  const double second = Number(m_owner, kSecond, 0);
  const auto inverse = [](LONG k) { return k == 1 || k == 3; };
  if (kind == form || (inverse(kind) && inverse(form))) {
    *value = second;  // as defined, not rounded through the flattening
    return S_OK;
  }
  if (!Flattening(a, form, second, f)) return E_FAIL;
  const double e2 = f * (2 - f);
  switch (kind) {
    case 1: case 3: *value = f == 0 ? 0 : 1 / f; return S_OK;
    case 2: *value = a * (1 - f); return S_OK;
    case 4: *value = f; return S_OK;
    case 5: *value = e2; return S_OK;
    case 6: *value = std::sqrt(e2); return S_OK;
    case 7: *value = e2 / (1 - e2); return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT EllipsoidFace::Define(double a, LONG form, double second) {
  double f = 0;
  if (!Flattening(a, form, second, f)) return E_INVALIDARG;
  m_owner.Values()[std::u16string(kSemiMajorAxis)] = com::Variant(a);
  m_owner.Values()[std::u16string(kForm)] = com::Variant(form);
  m_owner.Values()[std::u16string(kSecond)] = com::Variant(second);
  return S_OK;
}

// ---- datums ----------------------------------------------------------------------------------------

HRESULT DatumFace::get_Ellipsoid(IUnknown** ellipsoid) { return GiveEllipsoid(m_owner, ellipsoid); }
HRESULT DatumFace::put_Ellipsoid(IUnknown* ellipsoid) { return TakeEllipsoid(m_owner, ellipsoid); }
HRESULT DatumFace::get_PreferredMethod(VARIANT_BOOL* preferred) { return GiveFlag(m_owner, kPreferred, preferred, false); }
HRESULT DatumFace::put_PreferredMethod(VARIANT_BOOL preferred) { return TakeFlag(m_owner, kPreferred, preferred); }

HRESULT DatumFace::get_Direction(LONG* direction) {
  if (!direction) return E_POINTER;
  const com::Variant* v = Find(m_owner, kDirection);
  *direction = v && v->vt == VT_I4 ? v->lVal : 1;
  return S_OK;
}

HRESULT DatumFace::put_Direction(LONG direction) {
  m_owner.Values()[std::u16string(kDirection)] = com::Variant(LONG{direction != 0 ? 1 : 0});
  return S_OK;
}

HRESULT DatumFace::Get(std::u16string_view name, double* value) {
  if (!value) return E_POINTER;
  *value = Number(m_owner, name, name == u"Scale" ? 1 : 0);  // the scale is a factor
  return S_OK;
}

HRESULT DatumFace::Put(std::u16string_view name, double value) {
  m_owner.Values()[std::u16string(name)] = com::Variant(value);
  return S_OK;
}

HRESULT DatumFace::Inverse(double tx, double ty, double tz, double rx, double ry, double rz, double scale, double* itx,
                           double* ity, double* itz, double* irx, double* iry, double* irz, double* iscale) {
  if (!itx || !ity || !itz || !irx || !iry || !irz || !iscale) return E_POINTER;
  const double m = scale;  // a factor
  if (!(m > 0) || !std::isfinite(m)) return E_INVALIDARG;
  // X = (1/s) R^T (X' - T): translation -(1/s) R^T T, scale 1/s, and the three angles whose
  // turning is R^T (read back from its third row and first column).
  const Turning turning = TurningOf(rx, ry, rz);
  double t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = turning.r[j][i];
  const double translation[3] = {tx, ty, tz};
  double turned[3];
  for (int i = 0; i < 3; ++i) turned[i] = t[i][0] * translation[0] + t[i][1] * translation[1] + t[i][2] * translation[2];
  *itx = -turned[0] / m;
  *ity = -turned[1] / m;
  *itz = -turned[2] / m;
  *iry = std::asin(std::clamp(t[2][0], -1.0, 1.0));
  *irx = std::atan2(-t[2][1], t[2][2]);
  *irz = std::atan2(-t[1][0], t[0][0]);
  *iscale = 1 / m;
  return S_OK;
}

HRESULT GridDatumFace::get_Ellipsoid(IUnknown** ellipsoid) { return GiveEllipsoid(m_owner, ellipsoid); }
HRESULT GridDatumFace::put_Ellipsoid(IUnknown* ellipsoid) { return TakeEllipsoid(m_owner, ellipsoid); }
HRESULT GridDatumFace::get_PreferredMethod(VARIANT_BOOL* preferred) { return GiveFlag(m_owner, kPreferred, preferred, false); }
HRESULT GridDatumFace::put_PreferredMethod(VARIANT_BOOL preferred) { return TakeFlag(m_owner, kPreferred, preferred); }
HRESULT GridDatumFace::get_UsesHeightGrid(VARIANT_BOOL* uses) { return GiveFlag(m_owner, u"Uses Height Grid", uses, false); }
HRESULT GridDatumFace::put_UsesHeightGrid(VARIANT_BOOL uses) { return TakeFlag(m_owner, u"Uses Height Grid", uses); }
HRESULT GridDatumFace::GetText(std::u16string_view name, BSTR* text) { return GiveText(m_owner, name, text); }
HRESULT GridDatumFace::PutText(std::u16string_view name, BSTR text) { return TakeText(m_owner, name, text); }

HRESULT RegressionDatumFace::get_Ellipsoid(IUnknown** ellipsoid) { return GiveEllipsoid(m_owner, ellipsoid); }
HRESULT RegressionDatumFace::put_Ellipsoid(IUnknown* ellipsoid) { return TakeEllipsoid(m_owner, ellipsoid); }
HRESULT RegressionDatumFace::get_PreferredMethod(VARIANT_BOOL* preferred) {
  return GiveFlag(m_owner, kPreferred, preferred, false);
}
HRESULT RegressionDatumFace::put_PreferredMethod(VARIANT_BOOL preferred) { return TakeFlag(m_owner, kPreferred, preferred); }
HRESULT RegressionDatumFace::get_ParametersFile(BSTR* file) { return GiveText(m_owner, u"Parameters File Name", file); }
HRESULT RegressionDatumFace::put_ParametersFile(BSTR file) { return TakeText(m_owner, u"Parameters File Name", file); }

// ---- geoids --------------------------------------------------------------------------------------

HRESULT GridGeoidFace::get_GridFile(BSTR* file) { return GiveText(m_owner, u"Grid File Name", file); }
HRESULT GridGeoidFace::put_GridFile(BSTR file) { return TakeText(m_owner, u"Grid File Name", file); }

// The plane's values are null (1e308) until set.
HRESULT CalibratedGeoidFace::Get(std::u16string_view name, double* value) {
  if (!value) return E_POINTER;
  *value = Number(m_owner, name, 1e308);
  return S_OK;
}

HRESULT CalibratedGeoidFace::Put(std::u16string_view name, double value) {
  m_owner.Values()[std::u16string(name)] = com::Variant(value);
  return S_OK;
}

HRESULT SeparationFace::get_Separation(double* metres) {
  if (!metres) return E_POINTER;
  if (!Find(m_owner, u"Separation")) return E_FAIL;
  *metres = Number(m_owner, u"Separation", 0);
  return S_OK;
}

HRESULT SeparationFace::put_Separation(double metres) {
  if (!std::isfinite(metres)) return E_INVALIDARG;
  m_owner.Values()[u"Separation"] = com::Variant(metres);
  return S_OK;
}

// ---- WGS 1984 ----------------------------------------------------------------------------------------

HRESULT SeedWgs84Datum(Record& datum) {
  datum.SetNames(u"WGS 1984", u"WGS 1984");
  datum.SetCommon(u"", false, true, kWgs84SystemNumber);
  com::ComPtr<IEllipsoidRecord> ellipsoid;
  if (HRESULT hr = CreateRecord(*FindKindByWord(u"EllipsoidRecord"), nullptr, IEllipsoidRecord::iid, ellipsoid.PutVoid());
      FAILED(hr))
    return hr;
  Record& e = *RecordOf(ellipsoid.Get());
  e.SetNames(u"World Geodetic System 1984", u"World Geodetic System 1984");
  e.SetCommon(u"", false, true, kWgs84EllipsoidSystemNumber);
  if (HRESULT hr = ellipsoid->Define(kWgs84A, 2, kWgs84B); FAILED(hr)) return hr;
  datum.SetReference(kEllipsoidRole, e.AsRecord());
  return S_OK;
}

}  // namespace marvek::csdb
