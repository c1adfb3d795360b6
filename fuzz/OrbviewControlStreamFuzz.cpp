// Feeds arbitrary bytes as a stored globe control. No input may fault or allocate without bound;
// a stream that loads saves again, and what it saves loads and saves to the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/orbview/control/GlobeView.h"
#include "fuzz/FuzzSupport.h"
#include "platform/control/Streams.h"

namespace {

using marvek::com::ComPtr;
using marvek::fuzz::Require;

ComPtr<IPersistStreamInit> NewGlobe() {
  ComPtr<IPersistStreamInit> globe;
  Require(SUCCEEDED(marvek::orbview::CreateGlobeView(nullptr, IPersistStreamInit::iid, globe.PutVoid())));
  return globe;
}

HRESULT Load(IPersistStreamInit* globe, std::vector<uint8_t> bytes) {
  ComPtr<IStream> stream;
  Require(SUCCEEDED(marvek::control::CreateMemoryStream(stream.Put(), std::move(bytes))));
  return globe->Load(stream.Get());
}

std::vector<uint8_t> Save(IPersistStreamInit* globe) {
  ComPtr<IStream> stream;
  Require(SUCCEEDED(marvek::control::CreateMemoryStream(stream.Put())));
  Require(SUCCEEDED(globe->Save(stream.Get(), TRUE)));
  return marvek::control::StreamBytes(stream.Get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto globe = NewGlobe();
  if (FAILED(Load(globe.Get(), std::vector<uint8_t>(data, data + size)))) return 0;
  marvek::fuzz::Reached();
  const std::vector<uint8_t> saved = Save(globe.Get());
  auto again = NewGlobe();
  Require(SUCCEEDED(Load(again.Get(), saved)));
  Require(Save(again.Get()) == saved);
  return 0;
}
