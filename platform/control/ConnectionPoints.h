#pragma once
// Connection points of a control: the sinks connected to each outgoing interface with their
// cookies, the container that finds them, events fired as IDispatch calls by member id, and the
// property-change protocol (ask every IPropertyNotifySink before a change, tell them after).
//
// The points live inside the object that owns them and count their references on it:
//
//   class Widget : public IWidget, public ConnectionPointContainer {
//     ConnectionPoint m_events{*this, DIID_DWidgetEvents};
//     ConnectionPoint m_notify{*this, IPropertyNotifySink::iid};
//     Widget() { SetConnectionPoints({&m_events, &m_notify}); }
//   };

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/control/ControlInterfaces.h"

namespace marvek::control {

class ConnectionPointContainer;

class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(ConnectionPointContainer& owner, const IID& iid) : m_owner(owner), m_iid(iid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  ~ConnectionPoint();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

  const IID& Interface() const { return m_iid; }
  // The sinks connected now, each with a reference: a sink that disconnects during a call stays
  // alive until the caller is done with the list.
  std::vector<com::ComPtr<IUnknown>> Sinks() const;

 private:
  struct Connection {
    DWORD cookie;
    IUnknown* sink;  // holds a reference, asked for the point's interface
  };
  ConnectionPointContainer& m_owner;
  IID m_iid;
  std::vector<Connection> m_connections;
  DWORD m_nextCookie = 1;
};

// IConnectionPointContainer over the points of an object. The object's own IUnknown answers it
// (InterfaceFor) and serves the reference counts the points forward.
class ConnectionPointContainer : public IConnectionPointContainer {
 public:
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

 protected:
  ConnectionPointContainer() = default;
  ~ConnectionPointContainer() = default;
  void SetConnectionPoints(std::initializer_list<ConnectionPoint*> points) { m_points.assign(points); }

 private:
  std::vector<ConnectionPoint*> m_points;
};

// Calls member `id` of the dispatch interface on every sink of `point`, the arguments given in
// their natural order (a by-reference argument points at the caller's value, which a sink may
// change). The sinks' results are not used: an event reaches every sink whatever one answers.
void FireEvent(const ConnectionPoint& point, DISPID id, std::span<VARIANT> arguments);
inline void FireEvent(const ConnectionPoint& point, DISPID id) { FireEvent(point, id, {}); }

// A by-reference 16-bit argument of an event.
VARIANT ByReference(short& value);

// The property-change protocol over the IPropertyNotifySink sinks of `point`. RequestEdit is false
// when a sink refuses the change (answers S_FALSE); the change must then not be made. Changed
// tells every sink.
bool RequestEdit(const ConnectionPoint& point, DISPID id);
void Changed(const ConnectionPoint& point, DISPID id);

}  // namespace marvek::control
