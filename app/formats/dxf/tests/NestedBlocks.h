#pragma once
// ASCII drawings of nested blocks for the reader's tests and benchmark. Block B0 holds the points
// (0, 0) and (3, 4); each block Bk inserts B(k-1) moved by (1, 2); the model space inserts the
// outermost block. The shallow drawing inserts B0 once, moved to where the nested one lands.
#include <string>

namespace marvek::testing {

inline std::string NestedBlocksDrawing(int levels, bool shallow = false) {
  std::string out = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n10\n0\n20\n0\n0\nPOINT\n10\n0\n20\n0\n"
                    "0\nPOINT\n10\n3\n20\n4\n0\nENDBLK\n";
  const int inner = shallow ? 0 : levels - 1;
  for (int k = 1; k <= inner; ++k) {
    out += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n10\n0\n20\n0\n0\nINSERT\n2\nB" + std::to_string(k - 1) +
           "\n10\n1\n20\n2\n0\nENDBLK\n";
  }
  const int shift = shallow ? levels - 1 : 0;
  out += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB" + std::to_string(inner) + "\n10\n" +
         std::to_string(shift) + "\n20\n" + std::to_string(2 * shift) + "\n0\nENDSEC\n0\nEOF\n";
  return out;
}

}  // namespace marvek::testing
