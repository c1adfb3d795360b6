// Feeds arbitrary UTF-16 texts to the reader of the machines' network list file. Every entry it
// takes has a network from 1 to 255 and a name, the current network is none or from 1 to 255,
// and the text the writer makes of the list reads back to the same list.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/totalstation/TsNetworkList.h"
#include "fuzz/FuzzSupport.h"

using marvek::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  CRadioNetworkList list;
  ParseNetworkListText(text, list);
  Require(list.current == -1 || (list.current >= 1 && list.current <= 255));
  for (const auto& entry : list.entries) {
    Require(entry->network >= 1 && entry->network <= 255);
    Require(!entry->name.IsEmpty());
  }
  if (list.entries.empty()) return 0;
  marvek::fuzz::Reached();
  CRadioNetworkList again;
  ParseNetworkListText(NetworkListText(list), again);
  Require(again.current == list.current);
  Require(again.entries.size() == list.entries.size());
  for (std::size_t i = 0; i < list.entries.size() && i < again.entries.size(); ++i) {
    Require(again.entries[i]->name == list.entries[i]->name);
    Require(again.entries[i]->network == list.entries[i]->network);
  }
  return 0;
}
