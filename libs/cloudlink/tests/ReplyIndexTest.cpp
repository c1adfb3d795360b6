// The indexed walk gives every object of a reply the pairs the walk from the start gives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "libs/cloudlink/ReplyScanner.h"
#include "platform/testing/TestSupport.h"

namespace cloudlink {
namespace {

// Each object's pairs as texts, scanning objects 0..n in order over one buffer, as a list fill does.
using ObjectPairs = std::vector<std::vector<std::pair<std::string, std::string>>>;

template <typename ScanOne>
ObjectPairs ScanAll(std::string reply, ScanOne&& scanOne) {
  const int objects = reply_count_elements(reply.data(), static_cast<int>(reply.size())) + 2;
  ObjectPairs all;
  for (int i = 0; i < objects; ++i) {
    PairTable table;
    const int n = scanOne(reply, table, i);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int k = 0; k < n && k < kMaxPairs; ++k) {
      const ReplyPair& pair = table.pairs[k];
      pairs.emplace_back(pair.key >= 0 ? reply.data() + pair.key : "<none>",
                         pair.value >= 0 ? reply.data() + pair.value : "<none>");
    }
    all.push_back(pairs);
  }
  return all;
}

void ExpectSameWalk(const std::string& reply) {
  const ObjectPairs walked = ScanAll(reply, [](std::string& text, PairTable& table, int i) {
    return reply_scan_object(text.data(), table, static_cast<int>(text.size()), i);
  });
  std::string copy = reply;
  const ReplyIndex index(copy.data(), static_cast<int>(copy.size()));
  const ObjectPairs indexed = ScanAll(reply, [&](std::string& text, PairTable& table, int i) {
    return index.Scan(text.data(), table, i);
  });
  EXPECT_EQ(indexed, walked) << reply.substr(0, 400);
}

// A listing as the service writes it, with the oddities the walker meets: braces and brackets in
// names, unquoted values, nested objects, a '{' right after a colon, deep nesting.
std::string GeneratedListing(std::mt19937& random, int entries) {
  const char* names[] = {"plain.dxf", "a{b.txt", "c}d.txt", "e[f].txt", "Work Orders", "x,y", "g\\h"};
  std::string reply = "{\n \"success\": \"true\",\n \"entries\": [\n";
  for (int i = 0; i < entries; ++i) {
    reply += "  {\n   \"entryName\": \"" + std::string(names[random() % std::size(names)]) + "\",\n";
    reply += "   \"size\": " + std::to_string(random() % 100000) + ",\n";
    switch (random() % 5) {
      case 0: reply += "   \"meta\": {\n    \"k\": \"v\"\n   },\n"; break;
      case 1: reply += "   \"meta\": [{\"k\": \"v\"}, {\"l\": 1}],\n"; break;
      case 2: reply += "   \"deep\": " + std::string(40, '{') + std::string(40, '}') + ",\n"; break;
      default: break;
    }
    reply += "   \"isFolder\": \"" + std::string(random() % 2 ? "true" : "false") + "\"\n  }";
    reply += i + 1 < entries ? ",\n" : "\n";
  }
  return reply + " ]\n}";
}

TEST(ReplyIndex, GivesThePairsOfTheWalkFromTheStartForGeneratedListings) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) ExpectSameWalk(GeneratedListing(random, 1 + round % 12));
}

TEST(ReplyIndex, GivesThePairsOfTheWalkFromTheStartForTheFuzzSeeds) {
  const std::filesystem::path corpus = marvek::testing::SourceDir() / "fuzz/corpus/cloudlink_reply";
  ASSERT_TRUE(std::filesystem::is_directory(corpus));
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    ExpectSameWalk(marvek::testing::ReadFile(entry.path()));
    ++seeds;
  }
  EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace cloudlink
