/*
 * Keeps the sinks connected to a control's outgoing interfaces and calls them when events fire or
 * properties change. A container finds a point by interface id; Advise on that point asks the sink
 * for the interface, stores the reference and hands out a cookie, and Unadvise gives the reference
 * back. The firing functions walk a referenced copy of the list from Sinks, so a sink may connect
 * or disconnect during a call. Points have no count of their own: they live in their owner and
 * forward to it.
 */
#include "platform/control/ConnectionPoints.h"

#include <algorithm>
#include <new>

namespace marvek::control {

ConnectionPoint::~ConnectionPoint() {
  // Gives back the reference that Advise got from QueryInterface for each connection still open.
  for (const Connection& c : m_connections) c.sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IUnknown::iid && riid != IConnectionPoint::iid) return E_NOINTERFACE;
  *object = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

ULONG ConnectionPoint::AddRef() { return m_owner.AddRef(); }
ULONG ConnectionPoint::Release() { return m_owner.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = m_iid;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = &m_owner;
  m_owner.AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  void* asked = nullptr;
  // The query both checks that the sink speaks the interface and yields the reference that the
  // connection keeps.
  if (FAILED(sink->QueryInterface(m_iid, &asked)) || !asked) return CONNECT_E_CANNOTCONNECT;
  // m_nextCookie starts at 1, wraps to 0 after 0xFFFFFFFF and then stays 0, so later calls end
  // here; the reference from the query goes back first.
  if (m_nextCookie == 0) {  // every cookie handed out: none is ever given twice
    static_cast<IUnknown*>(asked)->Release();
    return CONNECT_E_ADVISELIMIT;
  }
  m_connections.push_back({m_nextCookie, static_cast<IUnknown*>(asked)});
  *cookie = m_nextCookie++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  auto found = std::find_if(m_connections.begin(), m_connections.end(),
                            [cookie](const Connection& c) { return c.cookie == cookie; });
  if (found == m_connections.end()) return CONNECT_E_NOCONNECTION;
  IUnknown* sink = found->sink;
  // The entry goes before the release: releasing may destroy the sink, whose cleanup may call back
  // into this point and must not find the old entry.
  m_connections.erase(found);
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections) *connections = nullptr;
  return E_NOTIMPL;
}

std::vector<com::ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
  std::vector<com::ComPtr<IUnknown>> sinks;
  sinks.reserve(m_connections.size());
  for (const Connection& c : m_connections) {
    // Attach takes over a reference without adding one, so it is added here.
    c.sink->AddRef();
    sinks.push_back(com::ComPtr<IUnknown>::Attach(c.sink));
  }
  return sinks;
}

namespace {

// Enumerates the points of one container, holding a reference on it.
class PointEnumerator : public IEnumConnectionPoints {
 public:
  PointEnumerator(IConnectionPointContainer* owner, std::vector<IConnectionPoint*> points, size_t next)
      : m_points(std::move(points)), m_next(next) {
    // The points are plain pointers into the owner; this reference keeps them valid.
    owner->AddRef();
    m_owner = com::ComPtr<IConnectionPointContainer>::Attach(owner);
  }
  void* InterfaceFor(REFIID riid) {
    return riid == IEnumConnectionPoints::iid ? static_cast<IEnumConnectionPoints*>(this) : nullptr;
  }
  HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
    if (!points || (count > 1 && !fetched)) return E_POINTER;
    ULONG given = 0;
    // With 1 point left, Next(2) gives that one, sets `fetched` to 1 and answers S_FALSE.
    while (given < count && m_next < m_points.size()) {
      points[given] = m_points[m_next++];
      points[given]->AddRef();
      ++given;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // With 3 points and m_next at 1, Skip(5) moves to 3, the end, and answers S_FALSE.
    const size_t left = m_points.size() - m_next;
    m_next += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_next = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumConnectionPoints** copy) override {
    return com::CreateComObject<PointEnumerator>(nullptr, IEnumConnectionPoints::iid, reinterpret_cast<void**>(copy),
                                                 m_owner.Get(), m_points, m_next);
  }

 private:
  com::ComPtr<IConnectionPointContainer> m_owner;
  std::vector<IConnectionPoint*> m_points;
  size_t m_next;
};

}  // namespace

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (!points) return E_POINTER;
  std::vector<IConnectionPoint*> list(m_points.begin(), m_points.end());
  return com::CreateComObject<PointEnumerator>(nullptr, IEnumConnectionPoints::iid, reinterpret_cast<void**>(points),
                                               static_cast<IConnectionPointContainer*>(this), std::move(list),
                                               size_t{0});
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  for (ConnectionPoint* p : m_points) {
    if (p->Interface() == riid) {
      *point = p;
      p->AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

void FireEvent(const ConnectionPoint& point, DISPID id, std::span<VARIANT> arguments) {
  // DISPPARAMS holds arguments last first: (a, b) goes out as rgvarg[0] = b, rgvarg[1] = a. The
  // copies are shallow, so the caller still owns the values.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  for (const com::ComPtr<IUnknown>& sink : point.Sinks()) {
    // The sink was asked for the point's interface at Advise: it is a dispatch interface.
    auto* dispatch = reinterpret_cast<IDispatch*>(sink.Get());
    DISPPARAMS params{};
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
    VARIANT result;
    VariantInit(&result);
    dispatch->Invoke(id, IID_NULL, 1024, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
  }
}

// The VARIANT stores only the address, so `value` must outlive the event call.
VARIANT ByReference(short& value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2 | VT_BYREF;
  v.piVal = &value;
  return v;
}

bool RequestEdit(const ConnectionPoint& point, DISPID id) {
  for (const com::ComPtr<IUnknown>& sink : point.Sinks()) {
    // The first refusal ends the asking, and later sinks are not asked. Only S_FALSE refuses, so
    // an error code counts as consent.
    if (reinterpret_cast<IPropertyNotifySink*>(sink.Get())->OnRequestEdit(id) == S_FALSE) return false;
  }
  return true;
}

void Changed(const ConnectionPoint& point, DISPID id) {
  for (const com::ComPtr<IUnknown>& sink : point.Sinks()) reinterpret_cast<IPropertyNotifySink*>(sink.Get())->OnChanged(id);
}

}  // namespace marvek::control
