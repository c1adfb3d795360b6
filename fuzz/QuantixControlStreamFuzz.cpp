// Feeds arbitrary bytes as a stored edit control: the first byte chooses the kind, the rest is
// the stream. No input may fault or allocate without bound; a stream that loads saves again, and
// what it saves loads and saves to the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/quantix/controls/ConverterEdit.h"
#include "fuzz/FuzzSupport.h"
#include "platform/control/Streams.h"

namespace {

using marvek::com::ComPtr;
using marvek::fuzz::Require;

ComPtr<IPersistStreamInit> NewControl(const quantix::EditKind& kind) {
  ComPtr<IPersistStreamInit> control;
  Require(SUCCEEDED(quantix::CreateConverterEdit(kind, nullptr, IPersistStreamInit::iid, control.PutVoid())));
  return control;
}

HRESULT Load(IPersistStreamInit* control, std::vector<uint8_t> bytes) {
  ComPtr<IStream> stream;
  Require(SUCCEEDED(marvek::control::CreateMemoryStream(stream.Put(), std::move(bytes))));
  return control->Load(stream.Get());
}

std::vector<uint8_t> Save(IPersistStreamInit* control) {
  ComPtr<IStream> stream;
  Require(SUCCEEDED(marvek::control::CreateMemoryStream(stream.Put())));
  Require(SUCCEEDED(control->Save(stream.Get(), TRUE)));
  return marvek::control::StreamBytes(stream.Get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const quantix::EditKind& kind = quantix::EditKinds()[data[0] % quantix::EditKinds().size()];
  auto control = NewControl(kind);
  if (FAILED(Load(control.Get(), std::vector<uint8_t>(data + 1, data + size)))) return 0;
  marvek::fuzz::Reached();
  const std::vector<uint8_t> saved = Save(control.Get());
  auto again = NewControl(kind);
  Require(SUCCEEDED(Load(again.Get(), saved)));
  Require(Save(again.Get()) == saved);
  return 0;
}
