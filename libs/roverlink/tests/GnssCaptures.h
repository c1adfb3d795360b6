#pragma once
// Public receiver captures from the shared test data, read without their leading comment lines,
// and their reference decodings.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/testing/TestSupport.h"

namespace roverlink_test {

inline std::string ReadCapture(const std::string& name) {
  std::string bytes = marvek::testing::ReadFile(marvek::testing::TestDataDir() / "gnss" / name);
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] == '#') {
    const size_t eol = bytes.find('\n', pos);
    pos = eol == std::string::npos ? bytes.size() : eol + 1;
  }
  return bytes.substr(pos);
}

// The reference decoding of a capture: one JSON record a line in "<name>.chk".
inline std::vector<nlohmann::json> ReadReference(const std::string& name) {
  std::vector<nlohmann::json> out;
  std::ifstream chk(marvek::testing::TestDataDir() / "gnss" / (name + ".chk"));
  for (std::string line; std::getline(chk, line);)
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

// An RTCM 2 header as decoded (Z-count in units of 0.6 s).
struct Rtcm2Header {
  int type, station, zCount, sequence, words, health;
};

// True when the header is the reference record's.
inline bool MatchesReference(const Rtcm2Header& h, const nlohmann::json& j) {
  return h.type == j["type"].get<int>() && h.station == j["station_id"].get<int>() &&
         std::fabs(h.zCount * 0.6 - j["zcount"].get<double>()) < 1e-6 && h.sequence == j["seqnum"].get<int>() &&
         h.words == j["length"].get<int>() && h.health == j["station_health"].get<int>();
}

}  // namespace roverlink_test
