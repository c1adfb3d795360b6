// The globe's events as IDispatch calls on every connected sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "components/orbview/control/DispatchEvents.h"
#include "platform/com/ComObject.h"

namespace marvek::orbview {
namespace {

// A sink that writes down each call: member id, locale, flags, named count, and the arguments
// in natural order; it writes 99 into a by-reference short.
class RecordingSink : public IDispatch {
 public:
  void* InterfaceFor(REFIID iid) { return iid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    std::string line = std::to_string(id) + " " + std::to_string(locale) + " " + std::to_string(flags) + " " +
                       std::to_string(p->cNamedArgs) + ":";
    for (UINT i = p->cArgs; i-- > 0;) {
      const VARIANT& a = p->rgvarg[i];
      char text[48];
      if (a.vt == (VT_I2 | VT_BYREF)) {
        std::snprintf(text, sizeof text, " &%d", *a.piVal);
        *a.piVal = 99;
      } else if (a.vt == VT_I2) {
        std::snprintf(text, sizeof text, " %d", a.iVal);
      } else if (a.vt == VT_R8) {
        std::snprintf(text, sizeof text, " %.2f", a.dblVal);
      } else {
        std::snprintf(text, sizeof text, " vt%d", a.vt);
      }
      line += text;
    }
    calls.push_back(line);
    return S_OK;
  }
  std::vector<std::string> calls;
};

TEST(OrbviewEvents, FiredToEverySinkByMemberId) {
  com::ComPtr<IDispatch> first, second;
  ASSERT_EQ(com::CreateComObject<RecordingSink>(nullptr, IDispatch::iid, first.PutVoid()), S_OK);
  ASSERT_EQ(com::CreateComObject<RecordingSink>(nullptr, IDispatch::iid, second.PutVoid()), S_OK);
  std::vector<bool> focus;
  DispatchGlobeEvents events([&] { return DispatchGlobeEvents::Sinks{first, nullptr, second}; },
                             [&](bool take) { focus.push_back(take); });
  short code = 65, ascii = 97;
  events.MouseDown(1, 2, 0.5, -0.25);
  events.MouseMove(3, 0, 10.0, 10.0);
  events.MouseUp(2, 1, 0.0, 0.0);
  events.Click();
  events.DblClick();
  events.KeyDown(code, 3);
  events.KeyPress(ascii);
  events.KeyUp(code, 0);
  events.Paint();
  events.RequestFocus(true);
  const std::vector<std::string> expected = {
      "1 1024 1 0: 1 2 0.50 -0.25", "2 1024 1 0: 3 0 10.00 10.00", "3 1024 1 0: 2 1 0.00 0.00", "-600 1024 1 0:",
      "-601 1024 1 0:",  "-602 1024 1 0: &65 3", "-603 1024 1 0: &97", "-604 1024 1 0: &65 0", "4 1024 1 0:"};
  // The second sink sees the control's key code, not what the first wrote; the control keeps its own.
  EXPECT_EQ(static_cast<RecordingSink*>(first.Get())->calls, expected);
  EXPECT_EQ(static_cast<RecordingSink*>(second.Get())->calls, expected);
  EXPECT_EQ(code, 65);
  EXPECT_EQ(focus, std::vector<bool>{true});
}

}  // namespace
}  // namespace marvek::orbview
