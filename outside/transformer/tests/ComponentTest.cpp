/*
 * Makes the transformer and geometry objects by program identifier through COM activation, not
 * through the factory functions, and joins them with Attach. The library has to be registered
 * first, because Create looks the identifier up before it can ask for an object.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/transformer/Transformer.h"
#include "platform/com/Activation.h"

namespace {

using namespace marvek::transformer;
using marvek::com::ComPtr;

HRESULT Create(const char16_t* progId, REFIID iid, void** object) {
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(progId, &clsid); FAILED(hr)) return hr;
  // Either server context will do, so the caller does not depend on whether the object lives in
  // this process or another.
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, iid, object);
}

TEST(TransformerComponentTest, BothProgIdsMakeTheirObjects) {
  std::string error;
  ASSERT_EQ(marvek::com::RegisterServerLibrary(MARVEK_TRANSFORMER_LIBRARY, false, &error), S_OK) << error;
  ComPtr<ICoordinateTransformer> transformer;
  ASSERT_EQ(Create(u"Corvane.Core.Geodetic.CoordinateTransformer", ICoordinateTransformer::iid, transformer.PutVoid()),
            S_OK);
  ComPtr<IGeometryAttach> a;
  ASSERT_EQ(Create(u"Corvane.Core.Geodetic.CoordinateGeometry", IGeometryAttach::iid, a.PutVoid()), S_OK);
  // Attach answers E_INVALIDARG for an object it does not know, so S_OK also shows that a
  // transformer made by activation is recognised.
  EXPECT_EQ(a->Attach(transformer.Get()), S_OK);
  // Geometry object B is made with its second interface and asked for the first.
  ComPtr<IGeometryMeasure> b;
  ASSERT_EQ(Create(u"Corvane.Core.Geodetic.CoordinateGeometry", IGeometryMeasure::iid, b.PutVoid()), S_OK);
  ComPtr<IGeometryAttach> viaB;
  ASSERT_EQ(b.As(viaB), S_OK);
  EXPECT_EQ(viaB->Attach(transformer.Get()), S_OK);
}

}  // namespace
