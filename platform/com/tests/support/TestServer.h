#pragma once
// The interface and identities of the test server library (comtestserver), shared by the server
// and the tests that load it.

#include "platform/com/ComBase.h"

struct ICounter : IUnknown {
  static constexpr IID iid = MakeGuid("5D0C7E21-7A31-4C55-9E0B-3C1B6D2A9F01");
  virtual LONG Next() = 0;
};

inline constexpr CLSID CLSID_TestCounter = MakeGuid("5D0C7E22-7A31-4C55-9E0B-3C1B6D2A9F01");
inline constexpr const char16_t* kTestCounterProgId = u"Marvek.TestServer.Counter.2";
inline constexpr const char16_t* kTestCounterIndependentProgId = u"Marvek.TestServer.Counter";

// The local test server's class (comlocaltestserver): dispatch objects with "Process", "Add",
// "Turn" and "Fail".
inline constexpr CLSID CLSID_LocalTestSample = MakeGuid("5D0C7E23-7A31-4C55-9E0B-3C1B6D2A9F01");
