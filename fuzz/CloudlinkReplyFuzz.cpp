// Feeds arbitrary replies of the web file service through the reply scanner and the value
// readers: the element count, every object's scan (from the start and through the index, which
// must agree) and the readers of every key found.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "libs/cloudlink/ReplyScanner.h"
#include "libs/cloudlink/export/Cloudlink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  marvek::fuzz::Reached();
  std::string walked(reinterpret_cast<const char*>(data), size);
  std::string indexed = walked;
  const int length = static_cast<int>(size);
  const int elements = cloudlink::reply_count_elements(walked.data(), length);
  const cloudlink::ReplyIndex index(indexed.data(), length);
  for (int object = 0; object <= elements + 1 && object < 64; ++object) {
    cloudlink::PairTable fromStart;
    cloudlink::PairTable fromIndex;
    const int pairs = cloudlink::reply_scan_object(walked.data(), fromStart, length, object);
    marvek::fuzz::Require(pairs == index.Scan(indexed.data(), fromIndex, object));
    marvek::fuzz::Require(pairs >= 0 && pairs <= cloudlink::kMaxPairs);
    for (int i = 0; i < pairs; ++i) {
      marvek::fuzz::Require(fromStart.pairs[i].key == fromIndex.pairs[i].key &&
                            fromStart.pairs[i].value == fromIndex.pairs[i].value);
      if (fromStart.pairs[i].key < 0) continue;
      const std::string key = walked.data() + fromStart.pairs[i].key;
      char16_t text[16];
      std::int32_t number = 0;
      cloudlink::reply_get_text(text, walked.data(), fromStart, pairs, key.c_str(), sizeof text);
      cloudlink::reply_get_int(&number, walked.data(), fromStart, pairs, key.c_str());
      cloudlink::reply_get_bool(&number, walked.data(), fromStart, pairs, key.c_str());
    }
    VLT_RESULT result{};
    cloudlink::reply_copy_error(walked.data(), fromStart, pairs, result);
  }
  return 0;
}
