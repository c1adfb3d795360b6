#pragma once
// Local servers: classes served by another process of the same user.
//
// A class whose HKCR\CLSID\{clsid}\LocalServer32 names a program is made there when the caller
// allows CLSCTX_LOCAL_SERVER and no in-process server comes first. The client's class object
// connects to the socket "com-{clsid}" in the runtime folder (RuntimeFolder()); when nothing
// listens there it starts the program with "/Automation" and waits until the program has
// registered its class object (or ended: CO_E_SERVER_EXEC_FAILURE). One connection per object:
// the object the client gets is an IDispatch whose GetIDsOfNames and Invoke cross to the server
// (arguments by value, by reference written back after the call, the result and the exception
// information); its last Release closes the connection, and the server releases the object when
// a connection closes, also when the client died. The server answers only connections of its
// own user (the peer's credentials checked).
//
// The server registers its class objects with CoRegisterClassObject and serves the calls on the
// thread that calls `ServeLocalCalls`, one call at a time: a program serves them from its own
// loop, watching `LocalServerDescriptors()`.

#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/Automation.h"

inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

inline namespace marvek_platform {

// Listens for the class's clients; CO_E_WRONG_SERVER_IDENTITY-like failures as E_FAIL. A program
// started for a class tells its starter once the first class is registered.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, DWORD* cookie);
// Stops listening; the objects already made stay until their clients let them go.
HRESULT CoRevokeClassObject(DWORD cookie);

}  // inline namespace marvek_platform

namespace marvek::com {

// Serves what arrives within `timeoutMs` (-1: waits for something): new connections, calls,
// connections that closed. False when nothing arrived.
bool ServeLocalCalls(int timeoutMs);
// The objects clients hold now.
int LocalServerObjectCount();
// The clients connected now, those that have not asked for their object yet among them.
int LocalServerConnectionCount();
// The descriptors a program's loop watches for reading (the listening sockets and connections).
std::vector<int> LocalServerDescriptors();

// The client side, for activation: a class object that makes the class's objects in the program
// `program`, started when it is not running. Null when the class is not served that way.
IClassFactory* NewLocalClassFactory(const CLSID& clsid, const std::u16string& program);

}  // namespace marvek::com
